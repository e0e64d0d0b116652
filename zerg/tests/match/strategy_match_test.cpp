// Whole matches against a scripted opponent on a shipped map: the army gathers and razes an idle
// opponent's base, and the plan falls back to defence when an attack outpowers it.
#include "FreshProcess.h"
#include "module/Global.h"
#include "module/TestAI.h"
#include "strategy/OrderAssignment.h"

#include "MapMatch.h"

#include <BWAPI.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace BWAPI;

namespace
{
class StrategyMatch : public ::testing::Test
{
protected:
  StrategyMatch() : Match(bwsim::Terrain::load(std::string(TARNWHEEL_MAPS_DIR) + "/Crossing.map"))
  {
    // The set outlives a match; an earlier match in this process left its units in it.
    IncompleteUnits.clear();
    Me = Match.addPlayer({"me", Races::Zerg});
    Foe = Match.addPlayer({"enemy", Races::Terran});
    PlayTestAI(Match, Me, Module);
    Match.start();
  }
  ~StrategyMatch() override { Match.end(); }

  int Plan() const { return TheGlobal->Strategy.CombatPlan.Value; }

  // Steps until the plan is the one asked for, at most the given number of frames. On the way no
  // command is queued behind what a unit was doing, but a Lurker's move behind its unburrow.
  bool RunUntilPlan(int plan, int frames)
  {
    for (int i = 0; i < frames && !Match.over(); ++i)
    {
      Match.step();
      for (Unit* unit : Match.view(Me).self()->getUnits())
      {
        const UnitCommand last = unit->getLastCommand();
        const bool lurkerMove = unit->getType() == UnitTypes::Zerg_Lurker && last.getType() == UnitCommandTypes::Move;
        if (last.isQueued() && !lurkerMove)
        {
          ADD_FAILURE() << unit->getType().getName() << " given a queued " << last.getType().getName();
          return false;
        }
      }
      if (!Match.over() && Plan() == plan)
        return true;
    }
    return false;
  }

  int Buildings(int player)
  {
    int count = 0;
    for (Unit* unit : Match.view(player).self()->getUnits())
      count += unit->getType().isBuilding() ? 1 : 0;
    return count;
  }

  int MarineHitPoints()
  {
    int total = 0;
    for (Unit* unit : Match.view(Foe).self()->getUnits())
      total += unit->getType() == UnitTypes::Terran_Marine ? unit->getHitPoints() : 0;
    return total;
  }

  std::unique_ptr<TestAI> Module;
  bwsim::TestMatch Match;
  int Me = 0;
  int Foe = 0;
};

TEST_F(StrategyMatch, ArmyGathersAndRazesAnIdleBase)
{
  tarnwheel_fresh::InFreshProcess([&] {
    ASSERT_TRUE(RunUntilPlan(ECombatPlan::Attack, 8000)) << "no enemy building found";
    const int attackFrame = Broodwar->getFrameCount();
    std::size_t largestGroup = 0;
    int attackers = 0;
    while (!Match.over() && Broodwar->getFrameCount() < attackFrame + 6000)
    {
      Match.step();
      if (Match.over())
        break;
      largestGroup = std::max(largestGroup, TheGlobal->Group.Members.size());
      int now = 0;
      for (Unit* unit : Broodwar->self()->getUnits())
        now += GetPriorityAttackOrder(unit) != nullptr ? 1 : 0;
      attackers = std::max(attackers, now);
    }
    RecordProperty("attack_frame", attackFrame);
    RecordProperty("end_frame", Broodwar->getFrameCount());
    // Winning ends the match: the opponent has nothing left.
    EXPECT_GT(largestGroup, 0u);
    EXPECT_GT(attackers, 0);
    EXPECT_EQ(Buildings(Foe), 0) << "by frame " << Broodwar->getFrameCount();
    EXPECT_GT(Buildings(Me), 0);
  });
}

TEST_F(StrategyMatch, FallsBackWhenAnAttackOutpowersTheArmy)
{
  tarnwheel_fresh::InFreshProcess([&] {
    ASSERT_TRUE(RunUntilPlan(ECombatPlan::Attack, 8000)) << "no enemy building found";
    // Thirty Marines (1500 power) appear next to the own main and attack it.
    const Position home(Broodwar->self()->getStartLocation().x() * 32 + 64, Broodwar->self()->getStartLocation().y() * 32 + 48);
    for (int i = 0; i < 30; ++i)
      Match.place(Foe, UnitTypes::Terran_Marine, home.x() + 40 + (i % 6) * 20, home.y() + 120 + (i / 6) * 20);
    Match.step();
    for (Unit* marine : Match.view(Foe).self()->getUnits())
      if (marine->getType() == UnitTypes::Terran_Marine)
        Match.command(Foe, UnitCommand::attack(marine, home));
    ASSERT_TRUE(RunUntilPlan(ECombatPlan::Defend, 200)) << "still " << Plan();
    EXPECT_EQ(TheGlobal->Group.State.Value, EGroupState::Gather);
    // Every attacker was called back.
    for (Unit* unit : Broodwar->self()->getUnits())
    {
      EXPECT_EQ(GetPriorityAttackOrder(unit), nullptr) << unit->getType().getName();
    }
    // The defence plays on, and fights: armed defenders go at the Marines and the Marines are
    // hurt. The defenders come back from the enemy's base one or two at a time and fall to
    // thirty Marines before they reach them; a fight in which nothing is hurt would be a fault.
    int armed = 0;
    for (Unit* unit : Match.view(Me).self()->getUnits())
      armed += unit->getType().canAttack() && !unit->getType().isWorker() && !unit->getType().isBuilding() ? 1 : 0;
    ASSERT_GT(armed, 0);
    const int ownBefore = static_cast<int>(Match.view(Me).self()->getUnits().size());
    const int marineHpBefore = MarineHitPoints();
    bool defenderAttacked = false;
    for (int i = 0; i < 1200 && !Match.over(); ++i)
    {
      Match.step();
      for (Unit* unit : Match.view(Me).self()->getUnits())
      {
        const Unit* target = unit->getOrderTarget();
        defenderAttacked |= unit->getType().canAttack() && !unit->getType().isWorker() &&
                            unit->getOrder() == Orders::AttackUnit && target != nullptr &&
                            target->getType() == UnitTypes::Terran_Marine;
      }
    }
    EXPECT_TRUE(defenderAttacked);
    EXPECT_LT(MarineHitPoints(), marineHpBefore);
    RecordProperty("own_units_before", ownBefore);
    RecordProperty("own_units_after", static_cast<int>(Match.view(Me).self()->getUnits().size()));
    RecordProperty("marine_hit_points_lost", marineHpBefore - MarineHitPoints());
  });
}

} // namespace
