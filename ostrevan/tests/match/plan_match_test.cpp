// The game plan with the whole module in simulated matches against an idle opponent: the
// opening spread, what is asked for when, research and upgrades, the scouts and the tracker;
// each match stops once its checks hold.
#include "OstrevanMatch.h"

#include "agents/AgentManager.h"
#include "plan/EnemyBuildingTracker.h"
#include "plan/GamePlanManager.h"
#include "production/BuildOrderManager.h"
#include "units/UnitGroupManager.h"

#include <BWTA.h>

#include <cstdio>
#include <cstdlib>

using namespace BWAPI;

namespace
{
// The lookup returns a general manager pointer and the cast is unchecked, so the key and the type
// named here must belong together.
BuildOrderManager& queueOf(OstrevanMatch& m)
{
  return *static_cast<BuildOrderManager*>(m.module->getManager(ostrevan::AIModule::BuildOrderManagerKey));
}

bool asked(OstrevanMatch& m, int priority, UnitType type)
{
  return queueOf(m).findItem(priority, type) != nullptr;
}

// Plays one match up to the frame at which every milestone has been seen, or to frame 24000.
// Milestones are remembered as they appear, and the rules tied to them are checked in that same
// frame.
void playProductionGame(const std::string& map, Race enemyRace)
{
  // A fixed seed makes the random choices the same from run to run.
  std::srand(11);
  OstrevanMatch m(shippedMap(map), true, enemyRace, true);
  // Has to be set before the match starts.
  m.withPlan = true;
  m.match.start();
  m.match.step(3);  // frame 2's orders carried out
  std::set<Unit*> fields;
  int scvs = 0;
  for (Unit* unit : m.self()->getUnits())
    if (unit->getType() == UnitTypes::Terran_SCV)
    {
      ++scvs;
      // An assertion that fails here leaves this function at once, which is why it returns void.
      ASSERT_TRUE(unit->getOrderTarget() != nullptr && unit->getOrderTarget()->getType().isMineralField());
      fields.insert(unit->getOrderTarget());
    }
  // The set drops duplicates, so the sizes agree only if no two SCVs head for the same field.
  EXPECT_EQ(static_cast<int>(fields.size()), scvs) << "a field each";

  BWTA::BaseLocation* enemyStart = nullptr;
  // The opponent's own view tells where it started; matching that tile finds the base whose
  // discovery is checked later.
  for (BWTA::BaseLocation* start : BWTA::getStartLocations())
    if (start->getTilePosition() == m.match.view(m.foe).self()->getStartLocation())
      enemyStart = start;
  ASSERT_NE(enemyStart, nullptr);

  ostrevan::AgentManager& agents = *m.module->getAgentManager();
  EnemyBuildingTracker& tracker = *m.module->getEnemyBuildingTracker();
  GamePlanManager& plan = *m.module->getGamePlanManager();
  // Requests and drawn texts come and go, so each one is remembered once seen.
  bool academyAsked = false, bayAsked = false, twoScoutsDrawn = false, knowsEnemyStart = false;
  UnitType firstScout = UnitTypes::None;
  auto researched = [&] {
    Player* self = m.self();
    return self->hasResearched(TechTypes::Spider_Mines) && self->hasResearched(TechTypes::Tank_Siege_Mode) &&
           self->getUpgradeLevel(UpgradeTypes::Ion_Thrusters) >= 1;
  };
  auto done = [&] { return academyAsked && bayAsked && twoScoutsDrawn && knowsEnemyStart && researched(); };
  // Counts from 3 because three frames have already been played.
  for (int frame = 3; frame < 24000 && !done(); ++frame)
  {
    m.match.step();
    if (!academyAsked && (asked(m, 90, UnitTypes::Terran_Academy) || asked(m, 95, UnitTypes::Terran_Comsat_Station)))
    {
      academyAsked = true;
      // Checked once, in the first frame the request is seen, since the number of units may change
      // afterwards.
      EXPECT_GT(selectAllOwn()(82).size(), 4u) << "Academy asked at frame " << frame;
    }
    if (!bayAsked && asked(m, 90, UnitTypes::Terran_Engineering_Bay))
    {
      bayAsked = true;
      EXPECT_GE(selectAllOwn()(115)(13).size(), 1u) << "Engineering Bay asked at frame " << frame;
    }
    if (firstScout == UnitTypes::None && agents.scoutCount() > 0)
      for (const auto& held : agents.getAgents())
        firstScout = held.first->getType();
    // The scout count is read from the text drawn on the player's screen, so this also checks that
    // the display reports it.
    for (const bwsim::DrawRecord& record : m.match.view(m.me).drawings())
      twoScoutsDrawn = twoScoutsDrawn || (record.shape == bwsim::DrawRecord::Text && record.text == "Scouting agents: 2");
    // A known building within 300 px of the start's centre counts as having found the enemy base.
    for (Position known : tracker.knownBuildings())
      knowsEnemyStart = knowsEnemyStart || known.getDistance(enemyStart->getPosition()) < 300;
    // While the plan neither attacks nor defends, no agent may hold a target; checking every such
    // frame catches one left over from an earlier order.
    if (!plan.attacking && !plan.defendingBase)
    {
      for (const auto& held : agents.getAgents())
        ASSERT_EQ(held.second->getTargetPosition(), Positions::None) << "a target without an attack, frame " << frame;
    }
  }
  EXPECT_TRUE(academyAsked);
  EXPECT_TRUE(bayAsked);
  EXPECT_TRUE(twoScoutsDrawn);
  EXPECT_TRUE(knowsEnemyStart);
  EXPECT_TRUE(researched());
  EXPECT_TRUE(firstScout == UnitTypes::Terran_Marine || firstScout == UnitTypes::Terran_Vulture)
      << firstScout.getName();
  // The milestones must be reached while the match is still being played, not after it was
  // decided.
  EXPECT_FALSE(m.match.over());
  std::printf("checks held at frame %d\n", m.match.world().frame());
}

TEST(PlanMatch, CrossingAgainstAnIdleTerran)
{
  playProductionGame("Crossing", Races::Terran);
}

TEST(PlanMatch, QuadrantAgainstAnIdleZerg)
{
  playProductionGame("Quadrant", Races::Zerg);
}
} // namespace
