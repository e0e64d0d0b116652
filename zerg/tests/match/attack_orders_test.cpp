// The two attack orders in simulated fights: the Lurker's burrowing rules, and how the priority
// attack order gathers and holds while the group regroups.
#include "orders/OrderLurkerAttack.h"
#include "orders/OrderPriorityAttack.h"
#include "strategy/Priority.h"

#include "FightMatch.h"

#include <BWAPI.h>

#include <gtest/gtest.h>

#include <vector>

using namespace BWAPI;

namespace
{
const Position Middle(31 * 32 + 16, 20 * 32 + 16);

class AttackMatch : public FightMatch
{
protected:
  Unit* Standing(UnitType type, int x, int y)
  {
    Unit* unit = Place(Foe, type, x, y);
    EXPECT_NE(unit, nullptr);
    EXPECT_TRUE(Theirs(unit)->holdPosition());
    return unit;
  }
};

TEST_F(AttackMatch, LurkerBurrowsOnlyInWeaponRange)
{
  Unit* lurker = Place(Me, UnitTypes::Zerg_Lurker, Middle.x(), Middle.y());
  ASSERT_NE(lurker, nullptr);
  Unit* marine = Standing(UnitTypes::Terran_Marine, Middle.x() + 240, Middle.y());
  ASSERT_FALSE(lurker->isInWeaponRange(marine));
  SetUnitOrder(lurker, OrderLurkerAttack(Middle, LurkerPriority()));
  OrderLurkerAttack* order = OrderOf<OrderLurkerAttack>(lurker);
  ASSERT_NE(order, nullptr);

  // Chosen out of reach: the score holds 40 on top of the distance.
  Match.step();
  ASSERT_EQ(order->Target, marine);
  EXPECT_EQ(order->TargetScore % 1000, static_cast<int>(lurker->getDistance(marine)) + 40);
  // It walks up to the Marine and burrows at the first frame its spines would reach it.
  bool walked = false;
  ASSERT_TRUE(RunUntil(200, [&] {
    const UnitCommandType command = lurker->getLastCommand().getType();
    if (command == UnitCommandTypes::Burrow)
      return true;
    walked = walked || command == UnitCommandTypes::Move;
    EXPECT_FALSE(lurker->isInWeaponRange(marine));
    EXPECT_FALSE(lurker->isBurrowed());
    EXPECT_EQ(order->Target, marine);
    EXPECT_EQ(order->State, EOrderLurkerAttackState::TargetFound);
    return false;
  }));
  EXPECT_TRUE(walked);
  EXPECT_TRUE(lurker->isInWeaponRange(marine));
  EXPECT_EQ(Frame(), order->BurrowFrame);
  EXPECT_EQ(order->State, EOrderLurkerAttackState::Attacking);
  ASSERT_TRUE(RunUntil(30, [&] { return lurker->isBurrowed(); }));
  ASSERT_TRUE(RunUntil(150, [&] { return !marine->exists() || marine->getHitPoints() < 40; }));
}

TEST_F(AttackMatch, LurkerUnburrowsOnlyAfterMoreThanSeventyFrames)
{
  Unit* lurker = Place(Me, UnitTypes::Zerg_Lurker, Middle.x(), Middle.y());
  ASSERT_NE(lurker, nullptr);
  // An idle SCV in reach is a poor target (60), but the only one.
  Unit* scv = Standing(UnitTypes::Terran_SCV, Middle.x() - 100, Middle.y());
  SetUnitOrder(lurker, OrderLurkerAttack(Middle, LurkerPriority()));
  OrderLurkerAttack* order = OrderOf<OrderLurkerAttack>(lurker);
  ASSERT_NE(order, nullptr);
  ASSERT_TRUE(RunUntil(30, [&] { return lurker->isBurrowed(); }));
  EXPECT_EQ(order->Target, scv);
  const int burrowFrame = order->BurrowFrame;

  // A Marine out of reach but well ahead on score makes it come up, only once 70 frames passed.
  Unit* marine = Standing(UnitTypes::Terran_Marine, Middle.x() + 240, Middle.y());
  ASSERT_LT(Frame() - burrowFrame, 40);
  ASSERT_FALSE(lurker->isInWeaponRange(marine));
  ASSERT_TRUE(RunUntil(100, [&] {
    if (lurker->getLastCommand().getType() == UnitCommandTypes::Unburrow)
      return true;
    EXPECT_TRUE(lurker->isBurrowed());
    EXPECT_EQ(order->Target, marine);
    return false;
  }));
  EXPECT_EQ(Frame(), burrowFrame + 71);
  EXPECT_EQ(order->BurrowFrame, burrowFrame);

  // Up again, it walks to the Marine and burrows in reach.
  ASSERT_TRUE(RunUntil(200, [&] { return order->BurrowFrame != burrowFrame; }));
  EXPECT_TRUE(lurker->isInWeaponRange(marine));
  EXPECT_EQ(order->Target, marine);
}

TEST_F(AttackMatch, WithoutAnAttackTargetTheOrderFinishes)
{
  // No enemy building is known, so the group has no attack target.
  Unit* hydralisk = Place(Me, UnitTypes::Zerg_Hydralisk, Middle.x(), Middle.y());
  ASSERT_NE(hydralisk, nullptr);
  SetUnitOrder(hydralisk, OrderPriorityAttack(Middle, RushPriority()));
  OrderPriorityAttack* order = OrderOf<OrderPriorityAttack>(hydralisk);
  ASSERT_NE(order, nullptr);
  Match.step();
  EXPECT_EQ(order->State, EOrderPriorityAttackState::Advance);
  EXPECT_FALSE(order->PrimaryLocation.isValid());
  Match.step();
  EXPECT_TRUE(order->IsFinished());
  EXPECT_EQ(hydralisk->getLastCommand().getType(), UnitCommandTypes::Stop);
}

TEST_F(AttackMatch, RegroupingFlyersAreSentBackWhileGroundUnitsHold)
{
  CombatGroup& group = TheGlobal->Group;
  group.State = EGroupState::Regroup;
  group.GatherPoint = Middle;
  group.TargetChanged = false;
  Unit* hydralisk = Place(Me, UnitTypes::Zerg_Hydralisk, Middle.x() - 60, Middle.y());
  Unit* mutalisk = Place(Me, UnitTypes::Zerg_Mutalisk, Middle.x() + 60, Middle.y());
  ASSERT_NE(hydralisk, nullptr);
  ASSERT_NE(mutalisk, nullptr);
  SetUnitOrder(hydralisk, OrderPriorityAttack(Middle, RushPriority()));
  SetUnitOrder(mutalisk, OrderPriorityAttack(Middle, AirUnitPriority()));
  OrderPriorityAttack* ground = OrderOf<OrderPriorityAttack>(hydralisk);
  OrderPriorityAttack* air = OrderOf<OrderPriorityAttack>(mutalisk);
  ASSERT_NE(ground, nullptr);
  ASSERT_NE(air, nullptr);
  Match.step();
  EXPECT_EQ(ground->GroupAt, Middle);
  EXPECT_EQ(ground->State, EOrderPriorityAttackState::Regroup);
  EXPECT_EQ(mutalisk->getLastCommand().getType(), UnitCommandTypes::Move);
  // On their way to the point they look for no enemy, even one in reach.
  Unit* marine = Standing(UnitTypes::Terran_Marine, Middle.x() - 60, Middle.y() + 180);
  EXPECT_EQ(ground->State, EOrderPriorityAttackState::Regroup);
  EXPECT_EQ(ground->Target, nullptr);
  EXPECT_EQ(air->Target, nullptr);
  Match.world().killUnit(marine->getID());

  ASSERT_TRUE(RunUntil(100, [&] {
    return ground->State == EOrderPriorityAttackState::Holding && air->State == EOrderPriorityAttackState::Holding;
  }));
  Match.step();
  EXPECT_EQ(hydralisk->getLastCommand().getType(), UnitCommandTypes::Hold_Position);
  const int holdFrame = hydralisk->getLastCommandFrame();
  std::vector<int> flyerMoves;
  for (int i = 0; i < 61; ++i)
  {
    Match.step();
    if (mutalisk->getLastCommand().getType() == UnitCommandTypes::Move &&
        (flyerMoves.empty() || flyerMoves.back() != mutalisk->getLastCommandFrame()))
      flyerMoves.push_back(mutalisk->getLastCommandFrame());
  }
  EXPECT_EQ(hydralisk->getLastCommandFrame(), holdFrame);
  ASSERT_GE(flyerMoves.size(), 3u);
  for (std::size_t i = 1; i < flyerMoves.size(); ++i)
    EXPECT_EQ(flyerMoves[i] - flyerMoves[i - 1], 20);

  // Holding, they look for enemies again.
  Unit* goliath = Standing(UnitTypes::Terran_Goliath, Middle.x(), Middle.y() + 110); // in the Hydralisk's reach
  Match.step();
  EXPECT_EQ(ground->Target, goliath);
  EXPECT_EQ(ground->State, EOrderPriorityAttackState::Attacking);
  EXPECT_EQ(air->Target, goliath);
  ASSERT_EQ(hydralisk->getLastCommand().getType(), UnitCommandTypes::Attack_Unit);
  // Shooting from where it stands, it does not come nearer, so the target is not chosen afresh.
  ASSERT_TRUE(hydralisk->isInWeaponRange(goliath));
  std::vector<int> attacks;
  for (int i = 0; i < 50; ++i)
  {
    Match.step();
    ASSERT_EQ(ground->Target, goliath);
    const int frame = hydralisk->getLastCommandFrame(); // when the game carried it out
    if (attacks.empty() || attacks.back() != frame)
      attacks.push_back(frame);
  }
  // The first renewal follows the choice once the attack frame is over; the rest wait 15 frames.
  ASSERT_GE(attacks.size(), 4u);
  for (std::size_t i = 2; i < attacks.size(); ++i)
    EXPECT_GE(attacks[i] - attacks[i - 1], 15);
}

TEST_F(AttackMatch, RegroupingLurkerComesUpFirstOnlyWhenLongBurrowed)
{
  Unit* lurker = Place(Me, UnitTypes::Zerg_Lurker, Middle.x(), Middle.y());
  ASSERT_NE(lurker, nullptr);
  Unit* goliath = Standing(UnitTypes::Terran_Goliath, Middle.x() + 150, Middle.y());
  SetUnitOrder(lurker, OrderLurkerAttack(Middle, LurkerPriority()));
  OrderLurkerAttack* order = OrderOf<OrderLurkerAttack>(lurker);
  ASSERT_NE(order, nullptr);
  ASSERT_TRUE(RunUntil(30, [&] { return lurker->isBurrowed(); }));
  ASSERT_EQ(order->Target, goliath);
  const int burrowFrame = order->BurrowFrame;
  CombatGroup& group = TheGlobal->Group;
  group.State = EGroupState::Regroup;
  group.TargetChanged = false;

  // Burrowed for 70 frames or less: a plain move, which a burrowed Lurker cannot follow.
  group.GatherPoint = Position(Middle.x() - 200, Middle.y());
  Match.step();
  ASSERT_LE(Frame() - burrowFrame, 70);
  EXPECT_EQ(order->State, EOrderLurkerAttackState::Regroup);
  EXPECT_EQ(order->GroupAt, group.GatherPoint);
  Match.step(5);
  EXPECT_TRUE(lurker->isBurrowed());
  EXPECT_EQ(lurker->getLastCommand().getType(), UnitCommandTypes::Burrow);

  // Longer: it comes up, the move queued behind.
  ASSERT_TRUE(RunUntil(80, [&] { return Frame() - burrowFrame > 71; }));
  group.GatherPoint = Position(Middle.x() - 300, Middle.y());
  Match.step();
  EXPECT_EQ(order->GroupAt, group.GatherPoint);
  const UnitCommand last = lurker->getLastCommand();
  EXPECT_EQ(last.getType(), UnitCommandTypes::Move);
  EXPECT_TRUE(last.isQueued());
  EXPECT_EQ(last.getTargetPosition(), group.GatherPoint);
  ASSERT_TRUE(RunUntil(200, [&] { return order->State == EOrderLurkerAttackState::Holding; }));
  EXPECT_FALSE(lurker->isBurrowed());
  EXPECT_LT(lurker->getDistance(group.GatherPoint), 16);
  EXPECT_EQ(lurker->getLastCommand().getType(), UnitCommandTypes::Hold_Position);
}

TEST_F(AttackMatch, SecondLurkerKeepsOffABurrowedOneUnlessTheTargetIsClose)
{
  Unit* goliath = Standing(UnitTypes::Terran_Goliath, Middle.x() + 150, Middle.y());
  Unit* first = Place(Me, UnitTypes::Zerg_Lurker, Middle.x(), Middle.y());
  ASSERT_NE(first, nullptr);
  SetUnitOrder(first, OrderLurkerAttack(Middle, LurkerPriority()));
  ASSERT_TRUE(RunUntil(30, [&] { return first->isBurrowed(); }));

  // Beside the burrowed one and in reach of the Goliath, the second walks on towards it.
  Unit* second = Place(Me, UnitTypes::Zerg_Lurker, Middle.x(), Middle.y() + 40);
  ASSERT_NE(second, nullptr);
  ASSERT_LE(second->getDistance(first), 32);
  ASSERT_TRUE(second->isInWeaponRange(goliath));
  SetUnitOrder(second, OrderLurkerAttack(Middle, LurkerPriority()));
  OrderLurkerAttack* order = OrderOf<OrderLurkerAttack>(second);
  ASSERT_NE(order, nullptr);
  Match.step();
  EXPECT_EQ(order->Target, goliath);
  EXPECT_EQ(order->State, EOrderLurkerAttackState::TargetFound);
  EXPECT_EQ(second->getLastCommand().getType(), UnitCommandTypes::Move);
  EXPECT_EQ(second->getLastCommand().getTargetPosition(), goliath->getPosition());
  // It burrows once clear of the first, or right by the Goliath.
  ASSERT_TRUE(RunUntil(200, [&] { return order->State == EOrderLurkerAttackState::Attacking; }));
  EXPECT_TRUE(second->getDistance(first) > 32 || second->getDistance(goliath) < 40);
}

} // namespace
