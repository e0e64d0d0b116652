// The agents in simulated scenes: a tank sieging beside an enemy cannon and unsieging once it
// is gone, a Vulture mining the way of an enemy Zergling, and the first Vultures scouting the
// enemy start on Crossing, where the tracker learns of the enemy's buildings. The units are
// placed before the start, so that the game reports them as created.
#include "OstrevanMatch.h"

#include "agents/AgentManager.h"
#include "agents/GroundScoutAgent.h"
#include "agents/TankAgent.h"
#include "agents/VultureAgent.h"
#include "plan/EnemyBuildingTracker.h"
#include "units/UnitGroupManager.h"

#include <BWTA.h>

#include <algorithm>
#include <cstdlib>

using namespace BWAPI;

namespace
{
class Scene : public ::testing::Test
{
protected:
  Scene() : m(bwsim::Terrain(64, 64), false, Races::Protoss)
  {
    // Buildings far away keep both sides in the match.
    m.match.placeAtTile(m.me, UnitTypes::Terran_Command_Center, 2, 2);
    m.match.placeAtTile(m.foe, UnitTypes::Protoss_Nexus, 56, 56);
  }
  void start(TechType tech)
  {
    m.match.start();
    m.match.world().player(m.me).researched[tech.getID()] = 1;
  }

  OstrevanMatch m;
};

TEST_F(Scene, ATankSiegesBesideAnEnemyCannonAfterAHundredFramesAndUnsiegesOnceItIsGone)
{
  const int tankId = m.match.place(m.me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 800, 1000);
  // Unpowered, so it does not shoot; 330 px away: beyond three quarters of siege range.
  const int cannon = m.match.place(m.foe, UnitTypes::Protoss_Photon_Cannon, 1130, 1000);
  start(TechTypes::Tank_Siege_Mode);
  m.match.step();
  Unit* tank = m.unit(tankId);
  ASSERT_NE(dynamic_cast<ostrevan::TankAgent*>(m.module->getAgentManager()->agentOf(tank)), nullptr);
  m.match.step(95);
  EXPECT_FALSE(tank->isSieged());
  ASSERT_TRUE(m.runUntil(100, [&] { return tank->isSieged(); }));

  m.match.world().killUnit(cannon);
  m.match.step(95);
  EXPECT_TRUE(tank->isSieged()) << "it waits more than a hundred frames";
  ASSERT_TRUE(m.runUntil(100, [&] { return tank->getType() == UnitTypes::Terran_Siege_Tank_Tank_Mode; }));
}

TEST_F(Scene, AVultureLaysAMineForAnEnemyZerglingAndNotASecondBesideIt)
{
  // The first two scout.
  m.match.place(m.me, UnitTypes::Terran_Vulture, 200, 1800);
  m.match.place(m.me, UnitTypes::Terran_Vulture, 200, 1900);
  const int vultureId = m.match.place(m.me, UnitTypes::Terran_Vulture, 1000, 1000);
  m.match.place(m.foe, UnitTypes::Zerg_Zergling, 1200, 1000);
  start(TechTypes::Spider_Mines);
  m.match.step();
  Unit* vulture = m.unit(vultureId);
  ASSERT_NE(dynamic_cast<ostrevan::VultureAgent*>(m.module->getAgentManager()->agentOf(vulture)), nullptr);
  auto mines = [&] { return selectAllOfType(UnitTypes::Terran_Vulture_Spider_Mine)(1).size(); };
  ASSERT_TRUE(m.runUntil(150, [&] { return mines() == 1; }));
  EXPECT_EQ(vulture->getSpiderMineCount(), 2);
  Unit* mine = *selectAllOfType(UnitTypes::Terran_Vulture_Spider_Mine)(1).begin();
  EXPECT_LT(mine->getDistance(Position(1000, 1000)), 50);
  m.match.step(150);
  EXPECT_EQ(vulture->getSpiderMineCount(), 2) << "no second mine within 50 of the first";
}

TEST(TrackerScene, OnQuadrantTheExploredOwnStartIsDroppedAndTheNextStartIsTheScoutTarget)
{
  bwsim::Terrain quadrant = shippedMap("Quadrant");
  // The first slot takes the first start; make it the analysis's first (by tile, x then y).
  std::sort(quadrant.starts.begin(), quadrant.starts.end(),
            [](const bwsim::TileXY& a, const bwsim::TileXY& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  OstrevanMatch m(std::move(quadrant));
  m.match.start();
  m.match.step();
  const std::set<BWTA::BaseLocation*>& starts = BWTA::getStartLocations();
  ASSERT_EQ(starts.size(), 4u);
  ASSERT_EQ((*starts.begin())->getTilePosition(), m.self()->getStartLocation());
  const Position second = (*std::next(starts.begin()))->getPosition();
  EnemyBuildingTracker* tracker = m.module->getEnemyBuildingTracker();
  EXPECT_EQ(tracker->nextScoutTarget(), second);
  EXPECT_EQ(tracker->nextScoutTarget(), second) << "until it is explored";
}

TEST(ScoutScene, TheFirstTwoVulturesScoutAndTheTrackerLearnsOfTheEnemyStart)
{
  std::srand(3);
  bwsim::Terrain crossing = shippedMap("Crossing");
  ASSERT_FALSE(crossing.starts.empty());
  const TilePosition home(crossing.starts[0].x, crossing.starts[0].y);  // the first slot's
  OstrevanMatch m(std::move(crossing));
  const Position near(home.x() * 32 + 64, home.y() * 32 + 160);
  int ids[3];
  for (int& id : ids)
    id = m.match.place(m.me, UnitTypes::Terran_Vulture, near.x(), near.y());
  m.match.start();
  ASSERT_EQ(m.self()->getStartLocation(), home);
  m.match.step();
  ostrevan::AgentManager* agents = m.module->getAgentManager();
  EXPECT_EQ(agents->scoutCount(), 2);
  EXPECT_EQ(dynamic_cast<ostrevan::GroundScoutAgent*>(agents->agentOf(m.unit(ids[2]))), nullptr);
  bool drawn = false;
  for (const bwsim::DrawRecord& record : m.match.view(m.me).drawings())
    drawn = drawn || (record.shape == bwsim::DrawRecord::Text && record.coords[0] == 10 && record.coords[1] == 30 &&
                      record.text == "Scouting agents: 2");
  EXPECT_TRUE(drawn);

  BWTA::BaseLocation* enemyStart = nullptr;
  for (BWTA::BaseLocation* start : BWTA::getStartLocations())
    if (start->getTilePosition() != home)
      enemyStart = start;
  ASSERT_NE(enemyStart, nullptr);
  EnemyBuildingTracker* tracker = m.module->getEnemyBuildingTracker();
  auto knowsEnemyStart = [&] {
    for (Position known : tracker->knownBuildings())
      if (known.getDistance(enemyStart->getPosition()) < 200)
        return true;
    return false;
  };
  ASSERT_TRUE(m.runUntil(4000, knowsEnemyStart));
  EXPECT_EQ(agents->scoutCount(), 2);
  EXPECT_FALSE(tracker->enemyHasFlyers);

  m.match.world().killUnit(ids[0]);
  m.match.step();
  bool announced = false;
  for (const bwsim::TextRecord& line : m.match.view(m.me).screen())
    announced = announced || line.text == "Scout agent destroyed.";
  EXPECT_TRUE(announced);
  EXPECT_EQ(agents->scoutCount(), 1);
}
} // namespace
