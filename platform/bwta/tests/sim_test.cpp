// The analysis inside a simulated match: read through a player's game view at onStart, as the
// modules do, then followed while the workers mine a base out.
#include "bwsim/TestMatch.h"

#include <BWAPI/AIModule.h>
#include <BWAPI/Unit.h>
#include <BWTA.h>

#include <gtest/gtest.h>

using BWAPI::TilePosition;

namespace
{

// Two halves of a 64 x 64 map, joined by a gap 3 tiles (96 px) wide in a 4-tile wall; a start
// in each, with eight fields of `fieldAmount` and a geyser.
bwsim::Terrain twoHalves(int fieldAmount)
{
  bwsim::Terrain t(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 30; x < 34; ++x)
    {
      // Rows 28, 29 and 30 stay open: 3 * 32 = 96 px, the width the chokepoint test expects.
      if (y >= 28 && y < 31)
        continue;
      t.setBuildable(x, y, false);
      // c counts the tile's 4 x 4 walk cells row by row: c = 6 is column 2, row 1.
      for (int c = 0; c < 16; ++c)
        t.setWalkable(4 * x + c % 4, 4 * y + c / 4, false);
    }
  t.computeComponents();
  for (bwsim::TileXY start : {bwsim::TileXY{8, 8}, bwsim::TileXY{50, 50}})
  {
    const int group = start.x == 8 ? 0 : 1;
    t.starts.push_back(start);
    // Two rows of four: the start at (8, 8) gets fields at x 5, 8, 11 and 14, on y 4 for i below 4
    // and on y 3 for the rest.
    for (int i = 0; i < 8; ++i)
      t.resources.push_back({BWAPI::UnitTypes::Resource_Mineral_Field.getID(),
                             {start.x - 3 + (i % 4) * 3, start.y - 4 - (i / 4)}, fieldAmount, group});
    t.resources.push_back({BWAPI::UnitTypes::Resource_Vespene_Geyser.getID(), {start.x - 8, start.y}, 5000, group});
  }
  return t;
}

class AnalysingModule : public BWAPI::AIModule
{
public:
  void onStart() override
  {
    BWTA::readMap();
    BWTA::analyze();
  }
};

class SimulatedMatch : public ::testing::Test
{
protected:
  // 8 minerals are one ordinary worker load, so a single trip can empty a field.
  SimulatedMatch() : match_(twoHalves(8))
  {
    me_ = match_.addPlayer({"me", BWAPI::Races::Terran});
    enemy_ = match_.addPlayer({"enemy", BWAPI::Races::Zerg});
    // The global is set before the module is handed over, because the analysis in onStart reads
    // the map through it.
    match_.setModule(me_, [this](BWAPI::Game* game) -> BWAPI::AIModule* {
      BWAPI::Broodwar = game;
      return &module_;
    });
    match_.start();
  }
  ~SimulatedMatch() override { BWAPI::Broodwar = nullptr; }

  // Declared before match_, so it is destroyed after it and the pointer given to the match stays
  // valid throughout.
  AnalysingModule module_;
  bwsim::TestMatch match_;
  int me_ = 0, enemy_ = 0;
};

TEST_F(SimulatedMatch, StartLocationsOfThePlayers)
{
  BWAPI::Game& game = match_.view(me_);
  ASSERT_EQ(BWTA::getRegions().size(), 2u);
  ASSERT_EQ(BWTA::getChokepoints().size(), 1u);
  EXPECT_DOUBLE_EQ((*BWTA::getChokepoints().begin())->getWidth(), 96.0);

  BWTA::BaseLocation* mine = BWTA::getStartLocation(game.self());
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->getTilePosition(), TilePosition(8, 8));
  EXPECT_EQ(mine->getTilePosition(), game.self()->getStartLocation());
  BWTA::BaseLocation* theirs = BWTA::getStartLocation(game.enemy());
  ASSERT_NE(theirs, nullptr);
  EXPECT_EQ(theirs->getTilePosition(), TilePosition(50, 50));
  EXPECT_EQ(BWTA::getStartLocation(game.neutral()), nullptr);
  // The straight line from (8, 8) to (50, 50) meets the wall at tile (31, 31), one row below the
  // gap, so the walk has to bend.
  EXPECT_GT(mine->getGroundDistance(theirs), mine->getAirDistance(theirs));

  // The base's resources are the game's own static units.
  EXPECT_EQ(mine->getStaticMinerals().size(), 8u);
  for (BWAPI::Unit* u : mine->getStaticMinerals())
    EXPECT_TRUE(game.getStaticMinerals().count(u));
  ASSERT_EQ(mine->getGeysers().size(), 1u);
  EXPECT_TRUE(game.getStaticGeysers().count(*mine->getGeysers().begin()));
}

TEST_F(SimulatedMatch, MinedOutFieldsLeaveTheBase)
{
  BWAPI::Game& game = match_.view(me_);
  BWTA::BaseLocation* mine = BWTA::getStartLocation(game.self());
  ASSERT_NE(mine, nullptr);
  std::vector<BWAPI::Unit*> fields(mine->getStaticMinerals().begin(), mine->getStaticMinerals().end());
  std::size_t next = 0;
  // Deals the fields out in turn, wrapping after the last, so the workers spread over them.
  for (BWAPI::Unit* u : game.self()->getUnits())
    if (u->getType().isWorker())
      u->gather(fields[next++ % fields.size()]);
  // Stops at the first field to vanish; the frame limit turns a match where nothing is mined out
  // into a failed expectation instead of an endless loop.
  for (int frame = 0; frame < 3000 && mine->getMinerals().size() == 8; ++frame)
    match_.step();
  EXPECT_LT(mine->getMinerals().size(), 8u);
  EXPECT_EQ(mine->getStaticMinerals().size(), 8u);
  for (BWAPI::Unit* u : mine->getMinerals())
    EXPECT_TRUE(u->exists());
}

} // namespace
