/*
 * Checks the scores that the rush, air unit and Lurker scorers give a target. Each test builds its
 * own FakeWorld, adds units for one or more players, sets the state fields that matter and
 * compares all three scores at once through Scored. The cases cover the target's owner, its type,
 * what a worker is doing, the type held in its enemy record, and a cloned scorer.
 */
#include "FakeGame.h"

#include "records/Info.h"
#include "strategy/Priority.h"

#include <gtest/gtest.h>

#include <memory>

using namespace BWAPI;

namespace
{
// The tables fill this by position, and all three fields are int, so reordering them would still
// compile but compare the wrong scorers.
struct Scores
{
  int Rush, Air, Lurker;
};

Scores ScoreAll(Unit* target)
{
  return Scores{RushPriority().Evaluate(target), AirUnitPriority().Evaluate(target), LurkerPriority().Evaluate(target)};
}

::testing::AssertionResult Scored(Unit* target, Scores expected)
{
  const Scores got = ScoreAll(target);
  if (got.Rush == expected.Rush && got.Air == expected.Air && got.Lurker == expected.Lurker)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rush " << got.Rush << ", air " << got.Air << ", lurker " << got.Lurker;
}
} // namespace

TEST(TargetPriority, OnlyEnemiesOtherThanLarvaeScore)
{
  FakeWorld world;
  // A player apart from world.Own, Foe and Neutral: the zero for its Marine shows that not being
  // ours is not enough to score.
  FakePlayer ally;
  FakeUnit& own = world.Add(&world.Own, UnitTypes::Zerg_Zergling);
  FakeUnit& allied = world.Add(&ally, UnitTypes::Terran_Marine);
  FakeUnit& critter = world.Add(&world.Neutral, UnitTypes::Critter_Rhynadon);
  // It belongs to the foe, so its zero comes from the type alone.
  FakeUnit& larva = world.Add(&world.Foe, UnitTypes::Zerg_Larva);
  for (Unit* unit : {static_cast<Unit*>(&own), static_cast<Unit*>(&allied), static_cast<Unit*>(&critter),
                     static_cast<Unit*>(&larva)})
    EXPECT_TRUE(Scored(unit, {0, 0, 0})) << unit->getType().getName();
}

TEST(TargetPriority, ScoresByTypeAndState)
{
  FakeWorld world;
  FakeUnit& ownDrone = world.Add(&world.Own, UnitTypes::Zerg_Drone);
  struct Case
  {
    UnitType Type;
    // Picks the fields the loop sets; an empty word leaves the order at None and the flags as they
    // were.
    const char* State;
    Scores Expected;
  } cases[] = {
      {UnitTypes::Terran_Marine, "", {10, 10, 10}},
      {UnitTypes::Protoss_Zealot, "", {10, 35, 10}},
      {UnitTypes::Protoss_High_Templar, "", {10, 5, 40}},
      {UnitTypes::Protoss_Photon_Cannon, "", {10, 30, 10}},
      {UnitTypes::Protoss_Observer, "", {1000, 1000, 40}},
      {UnitTypes::Terran_Bunker, "", {10, 30, 40}},
      {UnitTypes::Terran_SCV, "mining", {1000, 1000, 1000}},
      {UnitTypes::Terran_SCV, "idle", {10, 1000, 60}},
      {UnitTypes::Terran_SCV, "holding", {10, 1000, 60}},
      {UnitTypes::Terran_SCV, "repairing", {10, 20, 20}},
      {UnitTypes::Terran_SCV, "constructing", {20, 100, 100}},
      {UnitTypes::Terran_SCV, "attacking", {10, 1000, 60}},
      {UnitTypes::Zerg_Hatchery, "", {30, 130, 120}},
      {UnitTypes::Terran_Command_Center, "", {1000, 1000, 1000}},
      {UnitTypes::Protoss_Nexus, "", {1000, 1000, 1000}},
      {UnitTypes::Terran_Barracks, "", {30, 130, 120}},
      {UnitTypes::Terran_Supply_Depot, "", {1000, 1000, 1000}},
      {UnitTypes::Protoss_Pylon, "", {20, 120, 80}},
  };
  for (const Case& c : cases)
  {
    FakeUnit& unit = world.Add(&world.Foe, c.Type);
    const std::string state = c.State;
    unit.CurrentOrder = state == "idle" ? Orders::PlayerGuard : state == "holding" ? Orders::HoldPosition : Orders::None;
    unit.GatheringMinerals = state == "mining";
    unit.Repairing = state == "repairing";
    unit.Constructing = state == "constructing";
    if (state == "attacking")
    {
      unit.Attacking = true;
      // The target has to be an own unit: an SCV attacking one of its own side scores 1000
      // throughout, as a mining one does.
      unit.OrderTarget = &ownDrone;
    }
    EXPECT_TRUE(Scored(&unit, c.Expected)) << c.Type.getName() << " " << state;
  }
}

// The type the enemy record remembers scores, not the one the unit shows now.
TEST(TargetPriority, ScoresTheTypeTheEnemyRecordHolds)
{
  FakeWorld world;
  FakeUnit& egg = world.Add(&world.Foe, UnitTypes::Zerg_Lurker_Egg);
  ASSERT_TRUE(Scored(&egg, {1000, 1000, 1000}));
  EnemyInfo record(&egg);
  record.Type = UnitTypes::Zerg_Hydralisk; // last seen before it began to morph
  egg.ClientInfo = static_cast<Info*>(&record);
  EXPECT_TRUE(Scored(&egg, {10, 10, 10}));
  // The record is a local that dies before the world, so the egg must not keep a pointer to it.
  egg.ClientInfo = nullptr;
}

TEST(TargetPriority, WorkerAttackingAnotherEnemyIsNoThreat)
{
  FakeWorld world;
  FakeUnit& other = world.Add(&world.Foe, UnitTypes::Terran_Marine);
  FakeUnit& scv = world.Add(&world.Foe, UnitTypes::Terran_SCV);
  scv.Attacking = true;
  scv.OrderTarget = &other;
  EXPECT_TRUE(Scored(&scv, {1000, 1000, 1000}));
}

TEST(TargetPriority, CloneKeepsTheScorer)
{
  FakeWorld world;
  FakeUnit& templar = world.Add(&world.Foe, UnitTypes::Protoss_High_Templar);
  const AirUnitPriority air;
  std::unique_ptr<Priority> copy(air.Clone());
  // The rush scorer gives a High Templar 10 and the Lurker scorer 40, so 5 can only come from a
  // copy that is still the air scorer.
  EXPECT_EQ(copy->Evaluate(&templar), 5);
}
