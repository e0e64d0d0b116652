// The fighting orders' debug text and copies.
#include "CommandedUnit.h"
#include "MatchFixture.h"

#include "orders/OrderDefend.h"
#include "orders/OrderLurkerAttack.h"
#include "orders/OrderPriorityAttack.h"
#include "strategy/Priority.h"

#include <boost/shared_ptr.hpp>

#include <memory>

using namespace BWAPI;

// An alias is enough because these tests add no state of their own; each still gets a fresh
// MatchFixture with its own World.
typedef MatchFixture FightOrders;

TEST_F(FightOrders, DebugTextNamesTheTargetOnlyWhenThereIsOne)
{
  // Tile (5, 6) begins at pixel (160,192). The text gives the middle of that 32-pixel tile, 16
  // further on both axes, hence (176,208).
  FakeUnit& marine = World.Add(&World.Foe, UnitTypes::Terran_Marine, true, TilePosition(5, 6));
  OrderDefend defend{RushPriority()};
  EXPECT_EQ(defend.ToString(), ":OrderDefend\n state: 1\n primary-location: (-1,-1)");
  defend.Target = &marine;
  defend.State = EOrderDefendState::Attacking;
  defend.PrimaryLocation = Position(40, 50);
  EXPECT_EQ(defend.ToString(), ":OrderDefend\n target: Terran Marine at (176,208)\n state: 5\n primary-location: (40,50)");

  // An unset group position is still printed, as (-1,-1), whereas the target line is left out
  // while Target is null.
  OrderPriorityAttack attack(Position(320, 64), RushPriority());
  EXPECT_EQ(attack.ToString(), ":OrderPriorityAttack\n primary-location: (320,64)\n group-at: (-1,-1)\n state: 1");
  attack.Target = &marine;
  EXPECT_EQ(attack.ToString(),
            ":OrderPriorityAttack\n target: Terran Marine at (176,208)\n primary-location: (320,64)\n group-at: (-1,-1)\n state: 1");

  OrderLurkerAttack lurker(Position(320, 64), LurkerPriority());
  lurker.State = EOrderLurkerAttackState::Finished;
  EXPECT_EQ(lurker.ToString(), ":OrderLurkerAttack\n primary-location: (320,64)\n group-at: (-1,-1)\n state: 9");
  // Only the lurker order was put into Finished; attack still has its initial state and defend is
  // Attacking.
  EXPECT_TRUE(lurker.IsFinished());
  EXPECT_FALSE(attack.IsFinished());
  EXPECT_FALSE(defend.IsFinished());
}

// A target the scorer gives 0 (an enemy larva) stays out, whatever its distance and the extra
// cost; any other gets its score in thousands plus both.
TEST_F(FightOrders, TargetScoredZeroIsNeverCounted)
{
  CommandedUnit zergling, larva, marine;
  Enlist(World, zergling, &World.Own, UnitTypes::Zerg_Zergling);
  Enlist(World, larva, &World.Foe, UnitTypes::Zerg_Larva);
  Enlist(World, marine, &World.Foe, UnitTypes::Terran_Marine);
  zergling.Distance = 70;
  RushPriority rush;
  EXPECT_EQ(ScoreTarget(&zergling, rush, &larva), 0);
  // The zero must win before anything is added: otherwise the larva would cost 70 + 50 = 120 and
  // count as a target.
  EXPECT_EQ(ScoreTarget(&zergling, rush, &larva, 50), 0);
  EXPECT_EQ(ScoreTarget(&zergling, rush, &marine, 50), 10 * 1000 + 70 + 50);
}

TEST_F(FightOrders, ClonesShareTheirScorer)
{
  OrderLurkerAttack lurker(Position(32, 32), LurkerPriority());
  lurker.BurrowFrame = 77;
  lurker.State = EOrderLurkerAttackState::Holding;
  // The caller owns the clone, so each one goes straight into a unique_ptr.
  std::unique_ptr<CustomOrder> copy(lurker.Clone());
  const OrderLurkerAttack& same = dynamic_cast<const OrderLurkerAttack&>(*copy);
  // Compares the pointers, not the scorers' contents: the copy must hold the very same object.
  EXPECT_EQ(same.Priority, lurker.Priority);
  EXPECT_EQ(same.BurrowFrame, 77);
  EXPECT_EQ(same.State, lurker.State);
  EXPECT_EQ(same.PrimaryLocation, Position(32, 32));
  // The order keeps the scorer under its full type; storing only a base part would make this cast
  // null.
  EXPECT_NE(dynamic_cast<LurkerPriority*>(same.Priority.get()), nullptr);

  OrderDefend defend{AirUnitPriority()};
  std::unique_ptr<CustomOrder> defendCopy(defend.Clone());
  EXPECT_EQ(dynamic_cast<const OrderDefend&>(*defendCopy).Priority, defend.Priority);
  EXPECT_NE(dynamic_cast<AirUnitPriority*>(defend.Priority.get()), nullptr);
  OrderPriorityAttack attack(Position(0, 0), RushPriority());
  std::unique_ptr<CustomOrder> attackCopy(attack.Clone());
  EXPECT_EQ(dynamic_cast<const OrderPriorityAttack&>(*attackCopy).Priority, attack.Priority);
  // One reference from attack and one from attackCopy, which must still be alive here; a deep copy
  // would leave the count at 1.
  EXPECT_EQ(attack.Priority.use_count(), 2);
}
