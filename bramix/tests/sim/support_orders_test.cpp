// SCVs repairing their neighbours and Medics retreating and healing, in scripted scenes.
#include "OrderScene.h"

#include "core/GroundDistanceCache.h"
#include "core/UnitGroup.h"

using namespace BWAPI;

namespace
{
class BramixSupportOrders : public OrderScene
{
protected:
  static bool Is(const bwsim::Command& command, int type, int target)
  {
    return command.type == type && command.target == target;
  }
  // The order given before applied and undone: the Medic standing at (x, y), aiming nowhere.
  void Stand(int medic, int x, int y)
  {
    Match.step(1);
    S(medic).x256 = x * 256;
    S(medic).y256 = y * 256;
    S(medic).order = Orders::PlayerGuard;
    S(medic).moving = false;
    S(medic).hasTargetPosition = false;
    Refresh();
  }
};

TEST_F(BramixSupportOrders, AnScvRepairsEveryDamagedNeighbourAndIsLookedAtAgain48FramesLater)
{
  const int scv = Add(Me, UnitTypes::Terran_SCV, 600, 600);
  const int first = Add(Me, UnitTypes::Terran_SCV, 630, 600);
  const int second = Add(Me, UnitTypes::Terran_SCV, 600, 630);
  Add(Me, UnitTypes::Terran_SCV, 570, 600);  // not damaged
  const int lonely = Add(Me, UnitTypes::Terran_SCV, 600, 1400);
  Ready();
  Hp(first, 30);
  Hp(second, 40);

  EXPECT_FALSE(UnitGroup().repairDamaged());
  At(1000);
  EXPECT_TRUE(makeUnitGroup(U(scv)).repairDamaged());
  const auto issued = Issued();
  ASSERT_EQ(issued.size(), 2u);
  EXPECT_TRUE(Is(issued[0], bwsim::kRepair, first));
  EXPECT_TRUE(Is(issued[1], bwsim::kRepair, second));

  // The repair done, it stands again: nothing until 48 frames on.
  Match.step(1);
  Refresh();
  S(scv).order = Orders::PlayerGuard;
  At(1047);
  EXPECT_FALSE(makeUnitGroup(U(scv)).repairDamaged());
  EXPECT_TRUE(Issued().empty());
  At(1048);
  EXPECT_TRUE(makeUnitGroup(U(scv)).repairDamaged());
  EXPECT_EQ(Issued().size(), 2u);
  // Repairing already: true without a new order.
  Match.step(1);
  Refresh();
  ASSERT_TRUE(U(scv)->isRepairing());
  At(2000);
  EXPECT_TRUE(makeUnitGroup(U(scv)).repairDamaged());
  EXPECT_TRUE(Issued().empty());

  // Nobody beside it: false, and looked at again 24 frames later.
  At(1000);
  EXPECT_FALSE(makeUnitGroup(U(lonely)).repairDamaged());
  Hp(lonely, 10);
  At(1023);
  EXPECT_FALSE(makeUnitGroup(U(lonely)).repairDamaged());
  At(1024);
  EXPECT_FALSE(makeUnitGroup(U(lonely)).repairDamaged());
  EXPECT_TRUE(Issued().empty());
}

TEST_F(BramixSupportOrders, ARefusedRepairBecomesARightClick)
{
  const int scv = Add(Me, UnitTypes::Terran_SCV, 600, 600);
  const int damaged = Add(Me, UnitTypes::Terran_SCV, 630, 600);
  Ready();
  Hp(damaged, 30);
  // Locked down, the game refuses the repair; the simulation still takes the right-click.
  S(scv).status.lockdownTimer = 100;
  At(1000);
  EXPECT_TRUE(makeUnitGroup(U(scv)).repairDamaged());
  const auto issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_TRUE(Is(issued[0], bwsim::kRightClickUnit, damaged));
}

TEST_F(BramixSupportOrders, AMedicUnderFireGoesToTheFightersOnlyWhenNoneIsClose)
{
  const int staying = Add(Me, UnitTypes::Terran_Medic, 400, 1600);
  Add(Me, UnitTypes::Terran_Marine, 400, 1716);  // about 100 px apart
  const int leaving = Add(Me, UnitTypes::Terran_Medic, 1500, 400);
  const int marine = Add(Me, UnitTypes::Terran_Marine, 1500, 616);  // about 200 px apart
  Ready();
  At(1000);
  UnitGroup medics;
  medics.push_back(U(staying));
  medics.push_back(U(leaving));
  medics.retreatToNearbyFighters();
  auto issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].unit, leaving);
  EXPECT_EQ(issued[0].type, bwsim::kRightClickPosition);
  EXPECT_EQ(Position(issued[0].x, issued[0].y), U(marine)->getPosition());

  At(1071);
  medics.retreatToNearbyFighters();
  EXPECT_TRUE(Issued().empty());
  At(1072);
  medics.retreatToNearbyFighters();
  issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].unit, leaving);
}

// A Medic goes to the fighters within 320 pixels of it unless one stands within 128 of its
// centre; the Marine is put straight below it at the distance the rule measures.
TEST_F(BramixSupportOrders, AMedicGoesToFightersWithin320UnlessOneIsWithin128)
{
  const int medic = Add(Me, UnitTypes::Terran_Medic, 1500, 400);
  const int marine = Add(Me, UnitTypes::Terran_Marine, 1500, 700);
  Ready();
  struct Case
  {
    int distance;
    bool toCentre;  // measured to the Medic's centre, else edge to edge
    bool goes;
  };
  const Case cases[] = {{128, true, false}, {129, true, true}, {320, false, true}, {321, false, false}};
  int frame = 1000;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.distance);
    const auto measured = [&] {
      return c.toCentre ? U(marine)->getDistance(U(medic)->getPosition()) : U(marine)->getDistance(U(medic));
    };
    for (int y = 400; y < 800 && measured() != c.distance; ++y)
      S(marine).y256 = y * 256;
    ASSERT_EQ(measured(), c.distance);
    At(frame += 100);
    makeUnitGroup(U(medic)).retreatToNearbyFighters();
    const auto issued = Issued();
    ASSERT_EQ(issued.size(), c.goes ? 1u : 0u);
    if (c.goes)
    {
      EXPECT_EQ(issued[0].type, bwsim::kRightClickPosition);
      EXPECT_EQ(Position(issued[0].x, issued[0].y), U(marine)->getPosition());
    }
  }
}

// A wounded Marine straight below the Medic, the ground distance between their tiles set:
// walked to beyond 64 pixels edge to edge, when within 256 of the Medic's centre and within 256
// by ground.
TEST_F(BramixSupportOrders, AMedicWalksToAWoundedUnitFrom65PixelsWithin256AndByGround)
{
  const int medic = Add(Me, UnitTypes::Terran_Medic, 1500, 400);
  const int marine = Add(Me, UnitTypes::Terran_Marine, 1500, 700);
  Ready();
  Hp(marine, 20);
  GroundDistanceCache distances;
  struct Case
  {
    int distance;
    bool toCentre;
    int ground;
    bool walks;
  };
  const Case cases[] = {
      {64, false, 100, false}, {65, false, 100, true},  {256, true, 100, true},   {257, true, 100, false},
      {150, false, 256, true}, {150, false, 257, false}, {150, false, -1, false},
  };
  int frame = 1000;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.distance << " " << c.ground);
    Stand(medic, 1500, 400);
    const auto measured = [&] {
      return c.toCentre ? U(marine)->getDistance(U(medic)->getPosition()) : U(marine)->getDistance(U(medic));
    };
    for (int y = 400; y < 800 && measured() != c.distance; ++y)
      S(marine).y256 = y * 256;
    ASSERT_EQ(measured(), c.distance);
    distances.distances[U(medic)->getTilePosition()][U(marine)->getTilePosition()] = c.ground;
    At(frame += 100);
    makeUnitGroup(U(medic)).healNearbyWounded();
    const auto issued = Issued();
    ASSERT_EQ(issued.size(), c.walks ? 1u : 0u);
    if (c.walks)
    {
      EXPECT_EQ(issued[0].type, bwsim::kAttackMove);
    }
  }
  groundDistanceCache = nullptr;
}

// A Medic looked at without an order is looked at again 24 frames later, after a walk 48 + 24; a
// Marine one hit point short of full is wounded.
TEST_F(BramixSupportOrders, AMedicIsLookedAtAgain24FramesAfterALookAnd72AfterAWalk)
{
  const int medic = Add(Me, UnitTypes::Terran_Medic, 1500, 400);
  const int marine = Add(Me, UnitTypes::Terran_Marine, 1500, 550);
  Ready();
  const int full = UnitTypes::Terran_Marine.maxHitPoints();
  const UnitGroup medics = makeUnitGroup(U(medic));
  struct Look
  {
    int frame;
    int hitPoints;
    bool walks;
  };
  const Look looks[] = {{1000, full, false}, {1023, full - 1, false}, {1024, full - 1, true},
                        {1095, full - 1, false}, {1096, full - 1, true}};
  for (const Look& look : looks)
  {
    SCOPED_TRACE(look.frame);
    Stand(medic, 1500, 400);
    Hp(marine, look.hitPoints);
    At(look.frame);
    medics.healNearbyWounded();
    const auto issued = Issued();
    ASSERT_EQ(issued.size(), look.walks ? 1u : 0u);
    if (look.walks)
    {
      EXPECT_EQ(issued[0].type, bwsim::kAttackMove);
    }
  }
}

TEST_F(BramixSupportOrders, AMedicWalksToTheFirstReachableWoundedUnitBeyond64Pixels)
{
  const int near = Add(Me, UnitTypes::Terran_Medic, 1700, 1000);
  const int close = Add(Me, UnitTypes::Terran_Marine, 1758, 1000);  // about 50 px apart
  const int medic = Add(Me, UnitTypes::Terran_Medic, PocketX + 160, PocketY);
  const int walled = Add(Me, UnitTypes::Terran_Marine, PocketX, PocketY);
  const int healthy = Add(Me, UnitTypes::Terran_Marine, PocketX + 160, PocketY - 60);
  const int reachable = Add(Me, UnitTypes::Terran_Marine, PocketX + 160, PocketY + 110);
  Ready();
  for (int marine : {close, walled, reachable})
    Hp(marine, 20);
  ASSERT_EQ(getGroundDistance(U(medic)->getTilePosition(), U(walled)->getTilePosition()), -1);
  EXPECT_FALSE(U(healthy)->getHitPoints() < 40);

  At(1000);
  UnitGroup medics;
  medics.push_back(U(near));
  medics.push_back(U(medic));
  medics.healNearbyWounded();
  auto issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].unit, medic);
  EXPECT_EQ(issued[0].type, bwsim::kAttackMove);
  const TilePosition tile = U(reachable)->getTilePosition();
  EXPECT_EQ(Position(issued[0].x, issued[0].y), Position(tile.x() * 32, tile.y() * 32));

  // On its way to that tile: no new order when it is looked at again.
  At(1071);
  medics.healNearbyWounded();
  At(1072);
  medics.healNearbyWounded();
  EXPECT_TRUE(Issued().empty());
}
}  // namespace
