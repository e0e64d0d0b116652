// Whole matches on the shipped maps against an idle opponent: the module's scouts, sent by the
// order assignment while the plan is to scout, find the enemy's base.
#include "module/Global.h"
#include "module/TestAI.h"
#include "records/Info.h"

#include "MapMatch.h"

#include <BWAPI.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

using namespace BWAPI;

namespace
{
// The map's file name under TARNWHEEL_MAPS_DIR and the enemy's race. The test's name is built from
// both, so each pair may be listed once only.
typedef std::tuple<std::string, Race> MatchCase;

class ScoutsFindTheEnemy : public ::testing::TestWithParam<MatchCase>
{
protected:
  ScoutsFindTheEnemy()
      : Match(bwsim::Terrain::load(std::string(TARNWHEEL_MAPS_DIR) + "/" + std::get<0>(GetParam())))
  {
    Me = Match.addPlayer({"me", Races::Zerg});
    Foe = Match.addPlayer({"enemy", std::get<1>(GetParam())});
    PlayTestAI(Match, Me, Module);
  }
  // Runs even when a failed ASSERT leaves the test early, and while Module still exists, since
  // members are destroyed after this body.
  ~ScoutsFindTheEnemy() override { Match.end(); }

  // Declared before Match so that it is destroyed after it.
  std::unique_ptr<TestAI> Module;
  bwsim::TestMatch Match;
  int Me = 0;
  int Foe = 0;
};

TEST_P(ScoutsFindTheEnemy, ByTheirOwnDepot)
{
  Match.start();
  ASSERT_NE(TheGlobal, nullptr);
  // Asked of the enemy's own view, so the expected place does not depend on what the scouts have
  // seen.
  const TilePosition enemyStart = Match.view(Foe).self()->getStartLocation();
  int frame = 0;
  // Ends at the first known building or at the frame limit; the next check tells the two apart. A
  // building found during the third step leaves frame at 3.
  for (; frame < 12000 && TheGlobal->Scouting.EnemyBuildings.empty(); ++frame)
    Match.step();
  ASSERT_FALSE(TheGlobal->Scouting.EnemyBuildings.empty()) << "no enemy building found in " << frame << " frames";
  RecordProperty("frames", frame);
  // What was found is the enemy's main: its depot stands at its start.
  const TilePosition target = TheGlobal->Scouting.GetAttackPosition();
  ASSERT_TRUE(target.isValid());
  EXPECT_LE(target.getDistance(enemyStart), 12.0) << target.x() << "," << target.y();
  EXPECT_FALSE(Match.over());
}

INSTANTIATE_TEST_SUITE_P(ShippedMaps, ScoutsFindTheEnemy,
                         ::testing::Values(MatchCase("Crossing.map", Races::Terran), MatchCase("Quadrant.map", Races::Protoss),
                                           MatchCase("Alliance.map", Races::Zerg), MatchCase("Outpost.map", Races::Terran),
                                           MatchCase("Quadrant.map", Races::Zerg), MatchCase("Crossing.map", Races::Protoss)),
                         [](const ::testing::TestParamInfo<MatchCase>& param) {
                           // Test names may not contain a dot, so the extension is cut:
                           // "Crossing.map" against Terran becomes "CrossingTerran".
                           std::string map = std::get<0>(param.param);
                           return map.substr(0, map.find('.')) + std::get<1>(param.param).getName();
                         });

} // namespace
