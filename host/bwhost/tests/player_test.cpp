// What a player process is told of its match: the setup keeps what defines the game, whatever
// the paths and the observing options, and builds in the player the world bwhost builds; a
// report goes out through one reserved buffer.
#include "MatchSetup.h"
#include "PlayerSetup.h"
#include "Protocol.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>
#include <unistd.h>

using namespace bwhost;
namespace fs = std::filesystem;

namespace
{
const std::string kMaps = BWHOST_MAPS;
const std::string kIdentity = BWHOST_IDENTITY;

Options duel(const std::string& map, const std::string& module)
{
  Options o;
  o.map = map;
  o.scenario = kIdentity + "/fight-zerg-terran.scenario";
  o.players = {PlayerSpec{"zerg", module, 1, false}, PlayerSpec{"terran", "idle", 2, false},
               PlayerSpec{"random", module, -1, true}};
  o.frames = 400;
  o.seed = 77;
  o.says = {SaySpec{0, 5, "hello"}, SaySpec{1, 6, "not for player 0"}, SaySpec{0, 9, "again"}};
  return o;
}

// The duel on Crossing with `scenario` in place of the file's.
MatchConfig onCrossing(const std::string& scenario)
{
  const std::string map = kMaps + "/Crossing.map";
  Options o = duel(map, map);
  o.scenario.clear();
  MatchConfig config = prepareMatch(o, map);
  config.scenario = parseScenario(scenario, "inline");
  return config;
}

// A copy of `file` at a path `extra` characters longer than the temporary folder's.
std::string copyDeeper(const std::string& file, size_t extra)
{
  fs::path dir = fs::path(testing::TempDir()) / ("bwhost_setup_" + std::to_string(getpid()) + std::string(extra, 'd'));
  fs::create_directories(dir);
  fs::path to = dir / fs::path(file).filename();
  fs::copy_file(file, to, fs::copy_options::overwrite_existing);
  return to.string();
}
}  // namespace

TEST(PlayerSetup, CarriesNoPathAndNoObservingOption)
{
  const std::string map = kMaps + "/fixtures/open-duel.map";
  const std::string library = kMaps + "/Crossing.map";  // only read as a file here
  MatchConfig plain = prepareMatch(duel(map, library), map);

  const std::string deepMap = copyDeeper(map, 100), deepLibrary = copyDeeper(library, 150);
  struct RemovedAtEnd
  {
    std::vector<fs::path> dirs;
    ~RemovedAtEnd()
    {
      for (const fs::path& dir : dirs)
        fs::remove_all(dir);
    }
  } copies{{fs::path(deepMap).parent_path(), fs::path(deepLibrary).parent_path()}};
  Options watched = duel(deepMap, deepLibrary);
  watched.json = testing::TempDir() + std::string(120, 'j') + ".json";
  watched.snapshots = {SnapshotSpec{0, testing::TempDir() + "a.png"}, SnapshotSpec{300, testing::TempDir() + "b.png"}};
  watched.hashTrace = testing::TempDir() + "trace";
  watched.hashEvery = 1;
  watched.quiet = true;
  watched.timeLimits = {TimeLimit{5, 1}};
  watched.gameDir = testing::TempDir() + "games";
  watched.keepCaches = testing::TempDir() + "caches";
  MatchConfig other = prepareMatch(watched, map);
  ASSERT_NE(plain.modules[0], other.modules[0]);

  for (int slot : {0, 2})
  {
    std::string bytes = encode(playerSetup(plain, slot));
    EXPECT_EQ(bytes, encode(playerSetup(other, slot))) << "slot " << slot;
    EXPECT_EQ(bytes.find(kMaps), std::string::npos);
    EXPECT_EQ(bytes.find(fs::path(testing::TempDir()).filename().string() + "/"), std::string::npos);
  }
  PlayerSetup s = playerSetup(plain, 0);
  ASSERT_EQ(s.says.size(), 2u);  // only its own
  EXPECT_EQ(s.says[1].text, "again");
}

TEST(PlayerSetup, BuildsTheWorldBwhostBuildsFrameByFrame)
{
  MatchConfig config = onCrossing("bwscenario 1\nunit 0 Zerg_Zergling 700 700 10\nattack 1 0 2000 2000\n"
                                  "spawn 20 1 Terran_Marine 900 900 5\n");
  PlayerSetup decoded = decodePlayerSetup(encode(playerSetup(config, 2)));
  EXPECT_EQ(decoded.slot, 2);
  EXPECT_EQ(decoded.seed, 77u);
  EXPECT_EQ(decoded.divergeAt, -1);
  ASSERT_EQ(decoded.players.size(), 3u);
  EXPECT_EQ(decoded.players[2].name, config.setups[2].name);
  EXPECT_EQ(decoded.players[2].race, config.setups[2].race);
  EXPECT_TRUE(decoded.players[2].observer);
  EXPECT_EQ(decoded.randomRace, config.randomRace);

  const bwsim::Terrain& a = config.terrain;
  const bwsim::Terrain& b = decoded.terrain;
  ASSERT_EQ(a.width(), b.width());
  ASSERT_EQ(a.height(), b.height());
  EXPECT_EQ(a.fileName, b.fileName);
  EXPECT_EQ(a.hash, b.hash);
  int walkDiffers = 0, tileDiffers = 0, linkDiffers = 0;
  for (int wy = 0; wy < a.height() * 4; ++wy)
    for (int wx = 0; wx < a.width() * 4; ++wx)
    {
      walkDiffers += a.walkable(wx, wy) != b.walkable(wx, wy);
      linkDiffers += a.connected(wx, wy, 40, 40) != b.connected(wx, wy, 40, 40);
    }
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      tileDiffers += a.buildable(x, y) != b.buildable(x, y) || a.groundHeight(x, y) != b.groundHeight(x, y);
  EXPECT_EQ(walkDiffers + tileDiffers + linkDiffers, 0);

  MatchConfig rebuilt = matchConfig(decoded);
  std::unique_ptr<bwsim::World> host = makeWorld(config), player = makeWorld(rebuilt);
  for (int frame = 1; frame <= 300; ++frame)
  {
    host->step();
    player->step();
    applyScenario(*host, config.scenario, host->frame());
    applyScenario(*player, rebuilt.scenario, player->frame());
    ASSERT_EQ(host->stateHash(), player->stateHash()) << "frame " << frame;
  }
  EXPECT_GT(host->unitCount(), 10 + static_cast<int>(a.resources.size()));
}

// An order for one type reaches that type's units and no other.
TEST(PlayerSetup, ScenarioOrderForATypeMovesOnlyThatType)
{
  MatchConfig config = onCrossing("bwscenario 1\nunit 0 Zerg_Zergling 700 700 3\nunit 0 Zerg_Hydralisk 700 800 3\n"
                                  "move 1 0 2000 700 Zerg_Zergling\n");
  std::unique_ptr<bwsim::World> world = makeWorld(config);
  for (int frame = 1; frame <= 3; ++frame)
  {
    world->step();
    applyScenario(*world, config.scenario, world->frame());
  }
  world->step();
  int lings = 0, others = 0;
  for (int id = 0; id < world->unitCount(); ++id)
  {
    const bwsim::UnitState& u = world->unit(id);
    if (!u.alive || u.player != 0 || u.type.isBuilding())
      continue;
    const bool ordered = u.order == BWAPI::Orders::Move;
    if (u.type == BWAPI::UnitTypes::Zerg_Zergling)
      lings += ordered;
    else
      others += ordered;
  }
  EXPECT_EQ(lings, 3);
  EXPECT_EQ(others, 0);
}

// An order for all a player's units moves none of another player's, nor a building of its own,
// even one lifted off and free to fly.
TEST(PlayerSetup, ScenarioOrderMovesOnlyThePlayersOwnUnitsThatWalk)
{
  MatchConfig config = onCrossing("bwscenario 1\nunit 0 Terran_Barracks 700 700\nunit 0 Terran_Marine 700 900 2\n"
                                  "unit 1 Zerg_Zergling 900 900 2\nmove 60 0 2000 700\n");
  std::unique_ptr<bwsim::World> world = makeWorld(config);
  int barracks = -1;
  for (int id = 0; id < world->unitCount(); ++id)
    if (world->unit(id).type == BWAPI::UnitTypes::Terran_Barracks)
      barracks = id;
  ASSERT_GE(barracks, 0);
  bwsim::Command lift;
  lift.player = 0;
  lift.unit = barracks;
  lift.type = bwsim::kLift;
  world->submit(lift);
  for (int frame = 1; frame <= 60; ++frame)
  {
    world->step();
    applyScenario(*world, config.scenario, world->frame());
  }
  ASSERT_TRUE(world->unit(barracks).lifted);
  world->step();
  int marines = 0, strays = 0;
  for (int id = 0; id < world->unitCount(); ++id)
  {
    const bwsim::UnitState& u = world->unit(id);
    if (!u.alive || u.order != BWAPI::Orders::Move)
      continue;
    marines += u.player == 0 && u.type == BWAPI::UnitTypes::Terran_Marine;
    strays += u.player != 0 || u.type.isBuilding();
  }
  EXPECT_EQ(marines, 2);
  EXPECT_EQ(strays, 0);
  EXPECT_EQ(world->unit(barracks).x(), 700);
}

// A scenario's units count from the frame they appear, in the counts the players' views of that
// frame read, before any later step brings the counts up to date.
TEST(PlayerSetup, ScenarioUnitsCountFromTheFrameTheyAppear)
{
  MatchConfig config = onCrossing("bwscenario 1\nspawn 2 0 Zerg_Zergling 700 700 3\n");
  std::unique_ptr<bwsim::World> world = makeWorld(config);
  const int ling = BWAPI::UnitTypes::Zerg_Zergling.getID();
  for (int frame = 1; frame <= 2; ++frame)
  {
    world->step();
    EXPECT_EQ(world->player(0).completedCount[ling], 0) << "frame " << frame;
    applyScenario(*world, config.scenario, world->frame());
  }
  EXPECT_EQ(world->player(0).completedCount[ling], 3);
}

TEST(PlayerSetup, AnythingElseIsRefused)
{
  const std::string map = kMaps + "/Crossing.map";
  std::string bytes = encode(playerSetup(prepareMatch(duel(map, map), map), 0));
  for (std::string bad : {std::string(), bytes.substr(0, bytes.size() - 1), bytes + "x", "X" + bytes.substr(1)})
    EXPECT_THROW(decodePlayerSetup(bad), WireError);
}

// The slot names one of the match's players, the first to the last, and nothing past them.
TEST(PlayerSetup, ItsSlotIsOneOfThePlayers)
{
  const std::string map = kMaps + "/Crossing.map";
  PlayerSetup setup = playerSetup(prepareMatch(duel(map, map), map), 0);
  const int players = static_cast<int>(setup.players.size());
  ASSERT_EQ(players, 3);
  for (int slot : {-1, 0, players - 1, players})
  {
    setup.slot = slot;
    if (slot >= 0 && slot < players)
      EXPECT_EQ(decodePlayerSetup(encode(setup)).slot, slot);
    else
      EXPECT_THROW(decodePlayerSetup(encode(setup)), WireError) << slot;
  }
}

TEST(Report, GoesOutThroughOneReservedBufferWithTheDrawingsAsked)
{
  WireWriter out;
  out.reserve(1 << 16);
  const char* buffer = out.bytes().data();
  Report rep;
  rep.frame = 12;
  rep.hasHash = true;
  rep.hash = 99;
  rep.screen = {"a line"};
  std::vector<bwsim::DrawRecord> drawings(3);
  drawings[1].text = "second";
  drawings[2].shape = bwsim::DrawRecord::Line;
  for (size_t asked : {size_t(3), size_t(0), size_t(2)})
  {
    encode(rep, drawings.data(), asked, out);
    Report back = decodeReport(out.bytes());
    ASSERT_EQ(back.drawings.size(), asked);
    if (asked >= 2)
    {
      EXPECT_EQ(back.drawings[1].text, "second");
    }
    EXPECT_EQ(back.screen, rep.screen);
    EXPECT_EQ(back.hash, 99u);
    EXPECT_EQ(out.bytes().data(), buffer);
  }
}

// A map of up to 256 tiles each way comes through, one tile more is refused; so is a scenario
// action of a kind past the last.
TEST(PlayerSetup, ItsMapAndItsActionsStayWithinTheirBounds)
{
  const std::string map = kMaps + "/Crossing.map";
  const PlayerSetup setup = playerSetup(prepareMatch(duel(map, map), map), 0);
  ASSERT_FALSE(setup.actions.empty());
  struct Case
  {
    int width, height;
    bool taken;
  };
  for (const Case& c : {Case{256, 2, true}, Case{2, 256, true}, Case{0, 0, true}, Case{257, 2, false}, Case{2, 257, false}})
  {
    PlayerSetup s = setup;
    s.terrain = bwsim::Terrain(c.width, c.height);
    if (c.taken)
    {
      const PlayerSetup back = decodePlayerSetup(encode(s));
      EXPECT_EQ(back.terrain.width(), c.width);
      EXPECT_EQ(back.terrain.height(), c.height);
    }
    else
      EXPECT_THROW(decodePlayerSetup(encode(s)), WireError) << c.width << " x " << c.height;
  }
  PlayerSetup s = setup;
  s.actions[0].kind = ScenarioAction::Research;
  const std::string research = encode(s);
  EXPECT_EQ(decodePlayerSetup(research).actions[0].kind, ScenarioAction::Research);
  // No Kind holds a value past the last, so the byte is set in the message: the one where the
  // messages of two kinds differ.
  s.actions[0].kind = ScenarioAction::Move;
  const std::string move = encode(s);
  ASSERT_EQ(move.size(), research.size());
  std::size_t at = 0;
  while (at < research.size() && research[at] == move[at])
    ++at;
  ASSERT_LT(at, research.size());
  std::string unknown = research;
  unknown[at] = static_cast<char>(ScenarioAction::Research + 1);
  EXPECT_THROW(decodePlayerSetup(unknown), WireError);
}
