/*
 * Names, reads and writes the cache files kept for a map, and splits their text into integers. An
 * empty path from cacheFileName stands for no file: reading and writing both accept it and fail
 * quietly, so callers can pass the result on unchecked.
 */
#include "core/CacheFile.h"

#include <BWAPI.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <filesystem>

void cacheFileName(char (&path)[1000], const char* suffix)
{
  path[0] = '\0';
  const std::string hash = BWAPI::Broodwar->mapHash();
  if (hash.size() != 40)
    return;
  for (char c : hash)
    if (!std::isxdigit(static_cast<unsigned char>(c)))
      return;
  std::snprintf(path, sizeof path, "bwapi-data/BWTA/%s%s", hash.c_str(), suffix);
}

std::optional<std::string> readCacheFile(const char* path, std::size_t maxBytes)
{
  if (path[0] == '\0')
    return std::nullopt;
  // With an error_code a missing file, normal on a map's first match, gives an empty result
  // instead of an exception.
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error)
    return std::nullopt;
  if (size > maxBytes)
  {
    char reason[64];
    std::snprintf(reason, sizeof reason, "ignored, larger than %zu bytes", maxBytes);
    reportCacheFile(path, reason);
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

bool writeCacheFile(const char* path, const std::string& text)
{
  if (path[0] == '\0')
    return false;
  const std::string temporary = std::string(path) + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes what is still buffered, so a full disk shows in the stream's state only
    // after this; testing earlier could let a truncated file replace the good one.
    file.close();
    if (!file)
    {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path) != 0)
  {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

void reportCacheFile(const char* path, const char* reason)
{
  BWAPI::Broodwar->printf("Cache file %s: %s", path, reason);
}

CacheToken readCacheInt(std::string_view& text, int& value)
{
  std::size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
    ++start;
  if (start == text.size())
    return CacheToken::End;
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  // A number must end at white space or at the end of the text, so "12x" is Other, though value
  // then already holds 12. A number too large for int is Other as well.
  if (error != std::errc() || (end != last && !std::isspace(static_cast<unsigned char>(*end))))
    return CacheToken::Other;
  // From " 42 7" this leaves " 7", ready for the next call.
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return CacheToken::Integer;
}
