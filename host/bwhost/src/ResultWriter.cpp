/*
 * Renders a finished MatchResult in two forms: resultJson gives one JSON object, resultSummary
 * plain text with a line for the match and one for each player. Both only read the result, so
 * playMatch must have filled it in first. The JSON is written strictly in order through one
 * JsonWriter that the helpers share, so each key needs its value, and each begin its end, before
 * the next key follows. Neither form carries writeErrors.
 */
#include "ResultWriter.h"

#include "Json.h"

#include <cstdio>

namespace bwhost
{
namespace
{
// Chat is written with to_allies; screen lines go without it, as playMatch sets it to false for
// all of them.
void textLines(JsonWriter& j, const char* name, const std::vector<TextLine>& lines, bool withAllies)
{
  j.key(name).beginArray();
  for (const TextLine& l : lines)
  {
    j.beginObject().key("frame").value(l.frame).key("player").value(l.player).key("text").value(l.text);
    if (withAllies)
      j.key("to_allies").value(l.toAllies);
    j.endObject();
  }
  j.endArray();
}

// The map iterates in key order, so equal counts give the same text whatever order they were
// gathered in.
void counts(JsonWriter& j, const char* name, const std::map<std::string, int>& m)
{
  j.key(name).beginObject();
  for (const auto& kv : m)
    j.key(kv.first).value(kv.second);
  j.endObject();
}
}  // namespace

std::string resultJson(const MatchResult& r)
{
  JsonWriter j;
  j.beginObject();
  j.key("map").value(r.map).key("map_hash").value(r.mapHash).key("seed").value(r.seed).key("frames").value(r.frames);
  j.key("end").value(r.end).key("winner");
  // The key is already out, so both branches must supply a value: player 0 is a real winner and
  // gives 0, while -1 gives null.
  if (r.winner >= 0)
    j.value(r.winner);
  else
    j.null();
  j.key("players").beginArray();
  for (const PlayerResult& p : r.players)
  {
    j.beginObject();
    j.key("index").value(p.index).key("name").value(p.name).key("race").value(p.race).key("module").value(p.module);
    j.key("result").value(p.result).key("crashed").value(p.crashed).key("left").value(p.left).key("reason");
    if (p.why.empty())
      j.null();
    else
      j.value(p.why);
    j.key("frame_time_ms").beginObject();
    j.key("mean").value(p.times.meanMs(), 3).key("p99").value(p.times.p99Ms(), 3).key("max").value(p.times.maxMs(), 3);
    j.endObject();
    j.key("start_time_ms").value(p.times.startMs(), 3);
    j.key("frames_over_55ms").value(p.times.framesOver(55));
    j.key("frames_over_1s").value(p.times.framesOver(1000));
    j.key("frames_over_10s").value(p.times.framesOver(10000));
    j.key("minerals_gathered").value(p.mineralsGathered).key("gas_gathered").value(p.gasGathered);
    j.key("kills").value(p.kills).key("units_lost").value(p.unitsLost).key("supply_used").value(p.supplyUsed);
    // The maps written here differ in meaning: first_completed holds frame numbers and upgraded
    // holds levels, while the others count units.
    counts(j, "completed", p.completed);
    counts(j, "first_completed", p.firstCompleted);
    j.key("researched").beginArray();
    for (const std::string& t : p.researched)
      j.value(t);
    j.endArray();
    counts(j, "upgraded", p.upgraded);
    counts(j, "alive", p.alive);
    counts(j, "lost", p.lost);
    j.endObject();
  }
  j.endArray();
  textLines(j, "chat", r.chat, true);
  textLines(j, "screen", r.screen, false);
  j.endObject();
  return j.text();
}

std::string resultSummary(const MatchResult& r)
{
  std::string s;
  char buf[512];
  if (r.winner >= 0)
    std::snprintf(buf, sizeof buf, "%s: %s (player %d) won by %s at frame %d\n", r.map.c_str(),
                  r.players[r.winner].name.c_str(), r.winner, r.end.c_str(), r.frames);
  else
    std::snprintf(buf, sizeof buf, "%s: no winner (%s) at frame %d\n", r.map.c_str(), r.end.c_str(), r.frames);
  s += buf;
  for (const PlayerResult& p : r.players)
  {
    // The last two strings are empty without a reason; with one, the line ends like "0/0/0: left
    // the game".
    std::snprintf(buf, sizeof buf,
                  "  %d %-20s %-7s %-4s frame ms mean %.2f p99 %.2f max %.2f, onStart %.1f ms, over 55ms/1s/10s %d/%d/%d%s%s\n",
                  p.index, p.name.c_str(), p.race.c_str(), p.result.c_str(), p.times.meanMs(), p.times.p99Ms(),
                  p.times.maxMs(), p.times.startMs(), p.times.framesOver(55), p.times.framesOver(1000),
                  p.times.framesOver(10000), p.why.empty() ? "" : ": ", p.why.c_str());
    s += buf;
  }
  return s;
}
}  // namespace bwhost
