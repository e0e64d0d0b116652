/*
 * Turns a match's configuration into one player's setup, the setup into bytes, and those bytes
 * back into a setup and a configuration. playerSetup() and encode() make the message;
 * decodePlayerSetup() and matchConfig() undo it, so that play() can build its world from the
 * result. Each put helper has a get helper that reads the same fields in the same order. Nothing
 * in the bytes names a field, so a change to one side needs the same change on the other.
 * Malformed input ends in a WireError.
 */
#include "PlayerSetup.h"

#include "Wire.h"

namespace bwhost
{
namespace
{
constexpr int32_t kSetupMark = 0x53455455;  // "UTES": a setup, not some other message

void putTile(WireWriter& w, const bwsim::TileXY& t)
{
  w.i32(t.x);
  w.i32(t.y);
}

bwsim::TileXY getTile(WireReader& r)
{
  bwsim::TileXY t;
  t.x = r.i32();
  t.y = r.i32();
  return t;
}

void putPlaced(WireWriter& w, const std::vector<bwsim::PlacedUnit>& units)
{
  w.i32(static_cast<int32_t>(units.size()));
  for (const bwsim::PlacedUnit& u : units)
  {
    w.i32(u.typeId);
    putTile(w, u.tile);
    w.i32(u.amount);
    w.i32(u.group);
    w.i32(u.centerX);
    w.i32(u.centerY);
  }
}

std::vector<bwsim::PlacedUnit> getPlaced(WireReader& r)
{
  // 28 is the bytes of one record: seven i32 of four bytes each, the tile counting as two. A field
  // added to putPlaced changes it.
  std::vector<bwsim::PlacedUnit> units(r.count(28));
  for (bwsim::PlacedUnit& u : units)
  {
    u.typeId = r.i32();
    u.tile = getTile(r);
    u.amount = r.i32();
    u.group = r.i32();
    u.centerX = r.i32();
    u.centerY = r.i32();
  }
  return units;
}

// The terrain cell by cell, as Terrain::fromMap builds it from the map file.
void putTerrain(WireWriter& w, const bwsim::Terrain& t)
{
  w.str(t.name);
  w.str(t.fileName);
  w.str(t.hash);
  w.i32(t.width());
  w.i32(t.height());
  // Four walk cells to a tile each way, one byte a cell, row by row: a 128 by 128 map gives 512 *
  // 512 = 262,144 bytes here, then 2 * 16,384 for the tiles below.
  for (int wy = 0; wy < t.height() * 4; ++wy)
    for (int wx = 0; wx < t.width() * 4; ++wx)
      w.u8(t.walkable(wx, wy));
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
    {
      w.u8(t.buildable(x, y));
      w.u8(static_cast<uint8_t>(t.groundHeight(x, y)));
    }
  w.i32(static_cast<int32_t>(t.starts.size()));
  for (const bwsim::TileXY& s : t.starts)
    putTile(w, s);
  putPlaced(w, t.resources);
  putPlaced(w, t.neutrals);
}

bwsim::Terrain getTerrain(WireReader& r)
{
  // Separate declarators are initialised left to right, so these reads keep the wire's order; as
  // arguments of one call they could run in any order.
  std::string name = r.str(), fileName = r.str(), hash = r.str();
  int width = r.i32(), height = r.i32();
  // Checked before the Terrain is made, so a bad size never decides how much is allocated or how
  // long the loops run. 0 and 256 both pass.
  if (width < 0 || height < 0 || width > 256 || height > 256)
    throw WireError("bad map size");
  bwsim::Terrain t(width, height);
  t.name = name;
  t.fileName = fileName;
  t.hash = hash;
  for (int wy = 0; wy < height * 4; ++wy)
    for (int wx = 0; wx < width * 4; ++wx)
      t.setWalkable(wx, wy, r.u8() != 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
    {
      t.setBuildable(x, y, r.u8() != 0);
      t.setGroundHeight(x, y, r.u8());
    }
  t.starts.resize(r.count(8));
  for (bwsim::TileXY& s : t.starts)
    s = getTile(r);
  t.resources = getPlaced(r);
  t.neutrals = getPlaced(r);
  // The components are not sent but worked out again here, once the cells are filled in.
  t.computeComponents();
  return t;
}
}  // namespace

PlayerSetup playerSetup(const MatchConfig& config, int slot)
{
  PlayerSetup s;
  s.slot = slot;
  s.seed = config.options.seed;
  s.frames = config.options.frames;
  // When its world reaches this frame, play() gives the slot's player one extra mineral, which
  // sets that world apart from one stepped without it.
  s.divergeAt = testDivergenceFrame(slot);
  s.terrain = config.terrain;
  s.players = config.setups;
  s.randomRace = config.randomRace;
  s.actions = config.scenario.actions;
  // play() picks the lines to inject by frame alone, so another player's lines must be left out
  // here.
  for (const SaySpec& say : config.options.says)
    if (say.player == slot)
      s.says.push_back(say);
  return s;
}

// The slot and divergeAt have no place in a MatchConfig; play() takes them from the setup itself.
// The says are still this slot's only.
MatchConfig matchConfig(const PlayerSetup& setup)
{
  MatchConfig c;
  c.options.seed = setup.seed;
  c.options.frames = setup.frames;
  c.options.says = setup.says;
  c.terrain = setup.terrain;
  c.scenario.actions = setup.actions;
  c.setups = setup.players;
  c.randomRace = setup.randomRace;
  return c;
}

std::string encode(const PlayerSetup& s)
{
  WireWriter w;
  w.i32(kSetupMark);
  w.i32(s.slot);
  w.u64(s.seed);
  w.i32(s.frames);
  w.i32(s.divergeAt);
  putTerrain(w, s.terrain);
  w.i32(static_cast<int32_t>(s.players.size()));
  for (size_t i = 0; i < s.players.size(); ++i)
  {
    const bwsim::PlayerSetup& p = s.players[i];
    w.str(p.name);
    w.i32(p.race.getID());
    w.i32(p.team);
    w.u8(p.observer);
    w.u8(p.startUnits);
    // One flag goes out for each player even when randomRace is the shorter list: a missing entry
    // is sent as false, and the decoded list is as long as the players'.
    w.u8(i < s.randomRace.size() && s.randomRace[i]);
  }
  w.i32(static_cast<int32_t>(s.actions.size()));
  for (const ScenarioAction& a : s.actions)
  {
    w.u8(static_cast<uint8_t>(a.kind));
    w.i32(a.line);
    w.i32(a.frame);
    w.i32(a.player);
    w.i32(a.unitType);
    w.i32(a.x);
    w.i32(a.y);
    w.i32(a.count);
  }
  w.i32(static_cast<int32_t>(s.says.size()));
  for (const SaySpec& say : s.says)
  {
    w.i32(say.player);
    w.i32(say.frame);
    w.str(say.text);
  }
  return w.bytes();
}

PlayerSetup decodePlayerSetup(const std::string& bytes)
{
  WireReader r(bytes);
  if (r.i32() != kSetupMark)
    throw WireError("not a player setup");
  PlayerSetup s;
  s.slot = r.i32();
  // Sent as a u64, so the narrowing must match the width of the seed that encode() was given.
  s.seed = static_cast<uint32_t>(r.u64());
  s.frames = r.i32();
  s.divergeAt = r.i32();
  s.terrain = getTerrain(r);
  int players = r.count(11);
  for (int i = 0; i < players; ++i)
  {
    bwsim::PlayerSetup p;
    p.name = r.str();
    p.race = BWAPI::Race(r.i32());
    p.team = r.i32();
    p.observer = r.u8() != 0;
    p.startUnits = r.u8() != 0;
    s.randomRace.push_back(r.u8() != 0);
    s.players.push_back(p);
  }
  // 29 is one kind byte and seven i32. It follows the fields read below.
  s.actions.resize(r.count(29));
  for (ScenarioAction& a : s.actions)
  {
    uint8_t kind = r.u8();
    // Tested before the cast, so no number above Research becomes a Kind. A kind added after
    // Research needs this bound moved.
    if (kind > ScenarioAction::Research)
      throw WireError("bad scenario action");
    a.kind = static_cast<ScenarioAction::Kind>(kind);
    a.line = r.i32();
    a.frame = r.i32();
    a.player = r.i32();
    a.unitType = r.i32();
    a.x = r.i32();
    a.y = r.i32();
    a.count = r.i32();
  }
  s.says.resize(r.count(12));
  for (SaySpec& say : s.says)
  {
    say.player = r.i32();
    say.frame = r.i32();
    say.text = r.str();
  }
  // play() looks its player up by slot, so the slot must name one of those just read: with two
  // players, 0 or 1, and with none every slot is refused. Bytes left over mean that the two sides
  // disagree on the layout.
  if (s.slot < 0 || s.slot >= players || !r.done())
    throw WireError("a malformed player setup");
  return s;
}
}  // namespace bwhost
