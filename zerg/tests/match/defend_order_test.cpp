// The defend order in simulated fights: which targets it takes and lets go, and a Lurker's burrow.
#include "FreshProcess.h"
#include "orders/OrderDefend.h"
#include "records/Info.h"
#include "strategy/Priority.h"

#include "FightMatch.h"

#include <BWAPI.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace BWAPI;

namespace
{
// The held place: the middle of the field, halfway between the two starts.
const Position Held(31 * 32 + 16, 20 * 32 + 16);

class DefendMatch : public FightMatch
{
protected:
  // A unit of ours at the held place, defending it, once it stands there.
  Unit* Defender(UnitType type)
  {
    TheGlobal->Enemy.DefendPosition = Held; // no own building: the tracker keeps it
    Unit* unit = Place(Me, type, Held.x(), Held.y());
    EXPECT_NE(unit, nullptr);
    SetUnitOrder(unit, OrderDefend(RushPriority()));
    OrderDefend* order = OrderOf<OrderDefend>(unit);
    EXPECT_TRUE(RunUntil(30, [&] { return order->State == EOrderDefendState::Holding; }));
    EXPECT_EQ(order->PrimaryLocation, Held);
    return unit;
  }

  // An enemy unit that stays where it is put.
  Unit* Standing(UnitType type, int x, int y)
  {
    Unit* unit = Place(Foe, type, x, y);
    EXPECT_NE(unit, nullptr);
    EXPECT_TRUE(Theirs(unit)->holdPosition());
    return unit;
  }

  int Level(TilePosition tile) { return TheGlobal->Enemy.Distance.At(tile.x(), tile.y()); }
};

TEST_F(DefendMatch, NewcomerMustBeatTheTargetByMoreThanSixteen)
{
  // A burrowed Lurker cannot move, so the distances stay as placed.
  Unit* lurker = Defender(UnitTypes::Zerg_Lurker);
  OrderDefend* order = OrderOf<OrderDefend>(lurker);
  ASSERT_NE(order, nullptr);
  ASSERT_TRUE(lurker->burrow());
  ASSERT_TRUE(RunUntil(30, [&] { return lurker->isBurrowed(); }));
  const UnitType type = UnitTypes::Zerg_Lurker, scv = UnitTypes::Terran_SCV;
  const int lx = lurker->getPosition().x(), ly = lurker->getPosition().y();

  // Idle SCVs on hold score 10 x 1000 plus their distance, edge to edge: 100 pixels to the
  // right, then 84 to the left, then in its place one pixel nearer.
  Unit* first = Standing(scv, lx + type.dimensionRight() + scv.dimensionLeft() + 100, ly);
  ASSERT_EQ(lurker->getDistance(first), 100);
  EXPECT_EQ(order->Target, first);
  EXPECT_EQ(order->TargetScore, 10 * 1000 + 100);
  EXPECT_EQ(order->State, EOrderDefendState::Attacking);

  const int left = lx - type.dimensionLeft() - scv.dimensionRight();
  Unit* slightlyBetter = Standing(scv, left - 84, ly);
  ASSERT_EQ(lurker->getDistance(slightlyBetter), 84);
  Match.step(3);
  EXPECT_EQ(order->Target, first);

  Match.world().killUnit(slightlyBetter->getID());
  Match.step();
  Unit* better = Standing(scv, left - 83, ly);
  ASSERT_EQ(lurker->getDistance(better), 83);
  EXPECT_EQ(order->Target, better);
  EXPECT_EQ(order->TargetScore, 10 * 1000 + 83);

  // The defend position moves on: the attack goes on where it is.
  TheGlobal->Enemy.DefendPosition = Held + Position(320, 0);
  Match.step(3);
  EXPECT_EQ(order->State, EOrderDefendState::Attacking);
  EXPECT_EQ(order->Target, better);
  EXPECT_EQ(order->PrimaryLocation, Held);
}

// A better target is attacked in the frame it is taken, though the last attack command went to
// the old one only a frame before.
TEST_F(DefendMatch, AttacksANewTargetAtOnce)
{
  Unit* hydralisk = Defender(UnitTypes::Zerg_Hydralisk);
  OrderDefend* order = OrderOf<OrderDefend>(hydralisk);
  ASSERT_NE(order, nullptr);
  Unit* far = Standing(UnitTypes::Terran_SCV, Held.x() + 190, Held.y());
  ASSERT_TRUE(RunUntil(5, [&] { return hydralisk->getLastCommand().getTarget() == far; }));
  Unit* near = Standing(UnitTypes::Terran_SCV, Held.x() - 40, Held.y());
  ASSERT_EQ(order->Target, near);
  EXPECT_TRUE(RunUntil(2, [&] { return hydralisk->getLastCommand().getTarget() == near; }));
}

TEST_F(DefendMatch, LetsGoOfATargetItCanNoLongerAttack)
{
  Match.world().player(Foe).researched[TechTypes::Personnel_Cloaking.getID()] = 1;
  Unit* hydralisk = Defender(UnitTypes::Zerg_Hydralisk);
  OrderDefend* order = OrderOf<OrderDefend>(hydralisk);
  ASSERT_NE(order, nullptr);
  Unit* ghost = Standing(UnitTypes::Terran_Ghost, Held.x() + 120, Held.y());
  Match.step();
  ASSERT_EQ(order->Target, ghost);
  // Attack commands come at most every 10 frames, and none while the unit is in its attack
  // frame (it may have begun to shoot on its own).
  ASSERT_TRUE(RunUntil(20, [&] { return hydralisk->getLastCommand().getType() == UnitCommandTypes::Attack_Unit; }));
  std::vector<int> commandFrames;
  for (int i = 0; i < 45; ++i)
  {
    Match.step();
    const int frame = hydralisk->getLastCommandFrame(); // when the game carried it out
    if (commandFrames.empty() || commandFrames.back() != frame)
      commandFrames.push_back(frame);
    EXPECT_EQ(hydralisk->getLastCommand().getType(), UnitCommandTypes::Attack_Unit);
  }
  ASSERT_GE(commandFrames.size(), 3u);
  for (std::size_t i = 1; i < commandFrames.size(); ++i)
    EXPECT_GE(commandFrames[i] - commandFrames[i - 1], 10);

  // Cloaked and not detected, the Ghost is out of reach, though still in sight beside the held place.
  ASSERT_TRUE(Theirs(ghost)->cloak());
  ASSERT_TRUE(RunUntil(5, [&] { return ghost->isCloaked(); }));
  EXPECT_FALSE(ghost->isDetected());
  EXPECT_EQ(order->Target, nullptr);
  EXPECT_EQ(order->TargetScore, 0);
  EXPECT_EQ(order->State, EOrderDefendState::Moving);
  EXPECT_EQ(hydralisk->getLastCommand().getType(), UnitCommandTypes::Move);
  EXPECT_EQ(hydralisk->getLastCommand().getTargetPosition(), Held);
  ASSERT_TRUE(RunUntil(30, [&] { return order->State == EOrderDefendState::Holding; }));
  EXPECT_EQ(order->Target, nullptr);
  EXPECT_TRUE(ghost->exists());
}

TEST_F(DefendMatch, LetsGoOfATargetMoreThanFiveLevelsAhead)
{
  tarnwheel_fresh::InFreshProcess([&] {
    Unit* zergling = Defender(UnitTypes::Zerg_Zergling);
    OrderDefend* order = OrderOf<OrderDefend>(zergling);
    ASSERT_NE(order, nullptr);
    // The wave runs from the enemy's start, one end of the field; "ahead" is towards it.
    const TilePosition heldTile(Held.x() / 32, Held.y() / 32);
    ASSERT_TRUE(RunUntil(400, [&] { return Level(heldTile) > 0; })); // the tracker's first fill
    const int heldLevel = Level(heldTile);
    ASSERT_GT(heldLevel, 10);
    const int ahead = Level(heldTile + TilePosition(1, 0)) < heldLevel ? 1 : -1;

    Unit* vulture = Place(Foe, UnitTypes::Terran_Vulture, Held.x() + ahead * 64, Held.y());
    ASSERT_NE(vulture, nullptr);
    Match.step();
    ASSERT_EQ(order->Target, vulture);
    // It outruns the Zergling towards the enemy's start.
    ASSERT_TRUE(Theirs(vulture)->move(Position(Held.x() + ahead * 800, Held.y())));
    int levelsAhead = 0;
    ASSERT_TRUE(RunUntil(200, [&] {
      const EnemyInfo* info = GetInfoAs<EnemyInfo>(vulture);
      if (info == nullptr)
        return true;
      levelsAhead = heldLevel - Level(info->LastTilePosition);
      if (order->Target == nullptr)
        return true;
      // Kept while within five levels (beyond, it may still be taken again near the held place).
      EXPECT_TRUE(levelsAhead > 5 || order->Target == vulture) << levelsAhead;
      return false;
    }));
    EXPECT_EQ(order->Target, nullptr);
    EXPECT_EQ(levelsAhead, 6); // let go at the first level beyond five
    EXPECT_EQ(order->State, EOrderDefendState::Moving);
    EXPECT_EQ(zergling->getLastCommand().getType(), UnitCommandTypes::Move);
    EXPECT_EQ(zergling->getLastCommand().getTargetPosition(), Held);
  });
}

TEST_F(DefendMatch, BurrowsALurkerBeforeItAttacks)
{
  Unit* lurker = Defender(UnitTypes::Zerg_Lurker);
  OrderDefend* order = OrderOf<OrderDefend>(lurker);
  ASSERT_NE(order, nullptr);
  Unit* marine = Standing(UnitTypes::Terran_Marine, Held.x() + 150, Held.y());
  Match.step();
  ASSERT_EQ(order->Target, marine);
  EXPECT_EQ(order->State, EOrderDefendState::Attacking);
  // The attack command that follows the burrow does not undo it.
  EXPECT_EQ(lurker->getOrder(), Orders::Burrowing);
  ASSERT_TRUE(RunUntil(30, [&] { return lurker->isBurrowed(); }));
  ASSERT_TRUE(RunUntil(100, [&] { return !marine->exists() || marine->getHitPoints() < 40; }));
  EXPECT_TRUE(lurker->isBurrowed());
}

TEST_F(DefendMatch, StepsOffTilesKeptForABuilding)
{
  Unit* hydralisk = Defender(UnitTypes::Zerg_Hydralisk);
  OrderDefend* order = OrderOf<OrderDefend>(hydralisk);
  ASSERT_NE(order, nullptr);
  MapData& map = TheGlobal->Map;
  const TilePosition tile = hydralisk->getTilePosition();
  ASSERT_EQ(TilePosition(hydralisk->getLeft() / 32, hydralisk->getTop() / 32), tile); // one tile under it
  ASSERT_EQ(TilePosition(hydralisk->getRight() / 32, hydralisk->getBottom() / 32), tile);

  // Its tile and three others kept: it steps to the first free neighbour, up and left.
  map.Reserve(tile, UnitTypes::Zerg_Creep_Colony);
  const Position before = hydralisk->getPosition();
  Match.step();
  EXPECT_EQ(order->State, EOrderDefendState::Moving);
  EXPECT_EQ(hydralisk->getLastCommand().getType(), UnitCommandTypes::Move);
  EXPECT_EQ(hydralisk->getLastCommand().getTargetPosition(), before + Position(-32, -32));
  ASSERT_TRUE(RunUntil(50, [&] { return order->State == EOrderDefendState::Holding; }));
  EXPECT_EQ(hydralisk->getTilePosition(), tile + TilePosition(-1, -1));
  // There it stays: the defend position has not moved.
  Match.step(30);
  EXPECT_EQ(order->State, EOrderDefendState::Holding);
  EXPECT_EQ(hydralisk->getTilePosition(), tile + TilePosition(-1, -1));
  map.Unreserve(tile, UnitTypes::Zerg_Creep_Colony);

  // Every neighbour kept as well: one tile along its facing.
  const TilePosition now = hydralisk->getTilePosition();
  map.Reserve(now + TilePosition(-1, -1), UnitTypes::Zerg_Hatchery);
  Match.step();
  const double angle = hydralisk->getAngle();
  const Position facing(static_cast<int>(std::cos(angle) * 32), static_cast<int>(std::sin(angle) * 32));
  EXPECT_EQ(order->State, EOrderDefendState::Moving);
  EXPECT_EQ(hydralisk->getLastCommand().getTargetPosition(), hydralisk->getPosition() + facing);
}

} // namespace
