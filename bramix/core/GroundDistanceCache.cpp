/*
 * Answers ground distance questions from a two-level map and asks the terrain analysis only on a
 * miss, storing the result. The map is loaded from a text file at the start and written back at
 * the end of the match, so it grows from match to match. The constructor must run before the load
 * because it publishes the cache and names the file. The game state must exist before that, or the
 * map size is not set.
 */
#include "core/GroundDistanceCache.h"

#include "core/CacheFile.h"
#include "core/GameState.h"
#include "core/Walkability.h"

#include <BWTA.h>

#include <charconv>
#include <string>
#include <string_view>

using namespace BWAPI;

GroundDistanceCache* groundDistanceCache = nullptr;
int groundMapWidth = 0;
int groundMapHeight = 0;
char groundDistanceFilePath[1000] = "";

namespace
{
// Bounds the file, and the cache a load may bring: a file of this size loads in a few
// milliseconds, where a match leaves a few hundred bytes.
constexpr std::size_t MaxDistanceFileBytes = std::size_t(1) << 20;
// Counts distinct source tiles, not pairs.
constexpr std::size_t MaxSources = 8000;

int askTerrain(TilePosition from, TilePosition to)
{
  // The cast drops the fraction, so 812.7 becomes 812.
  return static_cast<int>(BWTA::getGroundDistance(from, to));
}

void appendInt(std::string& text, int value)
{
  // The longest 32-bit value, -2147483648, takes 11 characters, so the conversion cannot run out
  // of room. to_chars writes no terminator, hence the append by pointer range.
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, result.ptr);
  text += '\n';
}
}  // namespace

GroundDistanceCache::GroundDistanceCache()
{
  groundDistanceCache = this;
  cacheFileName(groundDistanceFilePath, "_grnd_dst.bwta");
  if (gameState != nullptr)
  {
    groundMapWidth = gameState->mapWidth;
    groundMapHeight = gameState->mapHeight;
  }
}

int getGroundDistance(TilePosition from, TilePosition to)
{
  // Without a cache the question goes straight to the terrain analysis: nothing is stored and the
  // cheap tests are skipped.
  if (groundDistanceCache == nullptr)
    return askTerrain(from, to);
  auto& distances = groundDistanceCache->distances;
  const auto source = distances.find(from);
  if (source != distances.end())
  {
    const auto known = source->second.find(to);
    if (known != source->second.end())
      return known->second;
    return source->second[to] = askTerrain(from, to);
  }
  // A source's first question is screened by the cheap tests first.
  const bool worthAsking =
      isWalkableTile(walkabilityGrid, to.x(), to.y()) &&
      Broodwar->hasPath(Position(from.x() * 32, from.y() * 32), Position(to.x() * 32, to.y() * 32));
  const int distance = worthAsking ? askTerrain(from, to) : -1;
  // A -1 is stored too, so this pair is not tested again. The source now has an entry, so its next
  // new destination takes the branch above.
  distances[from][to] = distance;
  return distance;
}

void loadGroundDistances()
{
  if (groundDistanceCache == nullptr)
    return;
  const std::optional<std::string> file = readCacheFile(groundDistanceFilePath, MaxDistanceFileBytes);
  if (!file)
    return;
  std::string_view text(*file);
  auto& distances = groundDistanceCache->distances;
  int version = 0;
  const CacheToken first = readCacheInt(text, version);
  if (first == CacheToken::End)
    return;
  if (first == CacheToken::Integer && version != 1)
  {
    reportCacheFile(groundDistanceFilePath, ("version " + std::to_string(version) + " unknown, ignored").c_str());
    return;
  }
  const char* stop = first == CacheToken::Other ? "no version number, ignored" : nullptr;
  while (stop == nullptr)
  {
    int values[5];
    CacheToken token = CacheToken::Integer;
    int read = 0;
    while (read < 5 && (token = readCacheInt(text, values[read])) == CacheToken::Integer)
      ++read;
    // Running out of text before the first number of a group is the normal end. If it runs out
    // after three numbers, read is 3 and the pair counts as cut short.
    if (read == 0 && token == CacheToken::End)
      break;
    if (token == CacheToken::Other)
      stop = "reading stopped at a token that is no integer";
    else if (read < 5)
      stop = "reading stopped at a pair cut short";
    else if (values[4] < -1)
      stop = "reading stopped at a distance below -1";
    else
    {
      const TilePosition source(values[0], values[1]);
      // With 7999 sources held, another pair of a known source is accepted, but a new source would
      // be the 8000th and empties the cache.
      if (distances.size() + 1 >= MaxSources && distances.count(source) == 0)
      {
        // Too many sources to carry on: start afresh this match.
        distances.clear();
        return;
      }
      distances[source][TilePosition(values[2], values[3])] = values[4];
    }
  }
  if (stop != nullptr)
    reportCacheFile(groundDistanceFilePath, stop);
}

void saveGroundDistances()
{
  if (groundDistanceCache == nullptr || groundDistanceFilePath[0] == '\0')
    return;
  // Must stay the version number that loadGroundDistances accepts, or the next match ignores the
  // file.
  std::string text = "1\n";
  for (const auto& [source, destinations] : groundDistanceCache->distances)
    for (const auto& [destination, distance] : destinations)
    {
      // The order of these five must match values[0] to values[4] in the loader.
      appendInt(text, source.x());
      appendInt(text, source.y());
      appendInt(text, destination.x());
      appendInt(text, destination.y());
      appendInt(text, distance);
    }
  writeCacheFile(groundDistanceFilePath, text);
}
