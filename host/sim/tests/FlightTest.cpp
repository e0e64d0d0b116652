/*
 * Drives Terran buildings through rising, flying and landing in a simulated match, and checks
 * orders, errors, positions and add-on ownership along the way. Each test builds its own Scene,
 * gives orders through unit handles, steps frames so that the world acts on them, and then reads
 * the player's view or, for details the view does not give, the world itself. Tests that only need
 * a building in the air or back on the ground go through liftUp and setDown; those about the
 * transition itself call lift or land directly.
 */
#include "Fixtures.h"

#include "bwsim/Flight.h"

#include <BWAPI/Game.h>
#include <BWAPI/Player.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace BWAPI;
using namespace bwsim;
using test::Scene;

namespace
{
// Lifts the building and waits until it is in the air.
void liftUp(Scene& s, Unit* b)
{
  // A failed ASSERT returns from this helper only; the test that called it runs on.
  ASSERT_TRUE(b->lift()) << s.v().getLastError().getName();
  // One frame to take the order and kLiftFrames to rise bring it up, so this limit leaves a frame
  // to spare.
  ASSERT_TRUE(test::runUntil(s.m, flight::kLiftFrames + 2, [&] { return b->isLifted(); }));
}

// Lands it and waits until it stands.
void setDown(Scene& s, Unit* b, TilePosition tile)
{
  ASSERT_TRUE(b->land(tile)) << s.v().getLastError().getName();
  // The limit covers the flight to the site as well as the descent, so a distant tile uses up more
  // of it.
  ASSERT_TRUE(test::runUntil(s.m, 2000, [&] { return !b->isLifted(); }));
}

TEST(Lift, TheBuildingRisesFliesStraightAndLandsOnItsFootprint)
{
  Scene s(Races::Terran);
  Unit* barracks = s.place(UnitTypes::Terran_Barracks, 16, 14);
  ASSERT_TRUE(barracks->lift());
  EXPECT_EQ(barracks->getOrder(), Orders::LiftingOff);
  s.m.step();
  EXPECT_EQ(barracks->getOrder(), Orders::LiftingOff);
  EXPECT_FALSE(barracks->isLifted());
  // The third argument makes the check count buildings, so the tile stays blocked until the rise
  // is over.
  EXPECT_FALSE(s.v().isBuildable(16, 14, true));  // still on the ground while it rises
  s.m.step(flight::kLiftFrames);
  EXPECT_TRUE(barracks->isLifted());
  EXPECT_EQ(barracks->getOrder(), Orders::Nothing);
  EXPECT_TRUE(barracks->isIdle());
  EXPECT_EQ(barracks->getType(), UnitTypes::Terran_Barracks);
  // In the air it blocks no placement and makes nothing.
  EXPECT_TRUE(s.v().isBuildable(16, 14, true));
  EXPECT_TRUE(s.v().canBuildHere(s.first(UnitTypes::Terran_SCV), TilePosition(16, 14), UnitTypes::Terran_Barracks));
  // A completed Barracks with plenty of money is refused here only for being in the air; the same
  // call succeeds at the end, once it has landed.
  EXPECT_FALSE(barracks->train(UnitTypes::Terran_Marine));
  EXPECT_EQ(s.v().getLastError(), Errors::Incompatible_State);
  EXPECT_FALSE(barracks->attack(Position(100, 100)));

  // It flies straight over what a ground unit would walk around.
  s.place(UnitTypes::Terran_Command_Center, 26, 14);
  // The centre starts at (16 * 32 + 64, 14 * 32 + 48) = (576, 496). The goal has the same y, so
  // any change of y would show a detour around the Command Center, which stands on the same rows.
  const Position from = barracks->getPosition();
  ASSERT_TRUE(barracks->move(Position(1400, from.y())));
  EXPECT_EQ(barracks->getOrder(), Orders::Move);
  s.m.step(500);
  EXPECT_EQ(barracks->getPosition().y(), from.y());
  // The Command Center covers columns 26 to 29, so its right edge is at 30 * 32 = 960. The goal is
  // 1400 - 576 = 824 pixels from the start, far enough that the building is still on its way after
  // 500 frames.
  EXPECT_GT(barracks->getLeft(), 30 * 32);  // past the Command Center
  EXPECT_TRUE(barracks->isMoving());
  EXPECT_NEAR(barracks->getPosition().x(), from.x() + 500 * UnitTypes::Terran_Barracks.topSpeed(), 16);
  // The tile under it, by the footprint rule.
  const Position p = barracks->getPosition();
  // A Barracks is 4 x 3 tiles, so its top left corner lies 64 pixels left of and 48 above its
  // centre: (576, 496) gives tile (16, 14).
  EXPECT_EQ(barracks->getTilePosition(), TilePosition((p.x() - 64) / 32, (p.y() - 48) / 32));

  ASSERT_TRUE(barracks->land(TilePosition(40, 20)));
  EXPECT_EQ(barracks->getOrder(), Orders::BuildingLand);
  // It aims at the centre of the footprint it lands on, read so at once and from the next frame.
  const Position site(40 * 32 + 64, 20 * 32 + 48);
  EXPECT_EQ(barracks->getTargetPosition(), site);
  s.m.step();
  EXPECT_EQ(barracks->getOrder(), Orders::BuildingLand);
  EXPECT_EQ(barracks->getTargetPosition(), site);
  ASSERT_TRUE(test::runUntil(s.m, 2000, [&] { return !barracks->isLifted(); }));
  EXPECT_EQ(barracks->getTilePosition(), TilePosition(40, 20));
  EXPECT_EQ(barracks->getPosition(), site);
  EXPECT_EQ(barracks->getOrder(), Orders::Nothing);
  // Tile (41, 21) is inside the footprint that starts at (40, 20), so the landed building blocks
  // placement again.
  EXPECT_FALSE(s.v().isBuildable(41, 21, true));
  EXPECT_TRUE(barracks->train(UnitTypes::Terran_Marine)) << s.v().getLastError().getName();
}

// A flight past the map's edge aims at, and ends on, the nearest pixel of the map.
TEST(Lift, AFlightPastTheMapsEdgeEndsOnItsLastPixel)
{
  Scene s(Races::Terran);
  Unit* barracks = s.place(UnitTypes::Terran_Barracks, 30, 30);
  liftUp(s, barracks);
  // The map is 64 tiles of 32 pixels, so coordinates run from 0 to 2047.
  const int last = 64 * 32 - 1;
  for (const Position far : {Position(5000, 9000), Position(-700, -300)})
  {
    // Both goals are off the map on both axes, so each coordinate clamps to one end: (5000, 9000)
    // gives (2047, 2047) and (-700, -300) gives (0, 0). A goal with a coordinate inside the map
    // would need a real clamp here.
    const Position end(far.x() < 0 ? 0 : last, far.y() < 0 ? 0 : last);
    ASSERT_TRUE(barracks->move(far)) << s.v().getLastError().getName();
    s.m.step();
    EXPECT_EQ(barracks->getTargetPosition(), end);
    // The second leg crosses the whole map diagonally, about 2900 pixels, hence the high limit.
    ASSERT_TRUE(test::runUntil(s.m, 6000, [&] { return !barracks->isMoving(); }));
    EXPECT_EQ(barracks->getPosition(), end);
  }
}

TEST(Lift, InTheAirOnlyAirWeaponsReachItAndScvsRepairIt)
{
  Scene s(Races::Terran);
  Unit* barracks = s.place(UnitTypes::Terran_Barracks, 30, 30);
  liftUp(s, barracks);
  const Position p = barracks->getPosition();
  const int hp = barracks->getHitPoints();
  // The Zergling stands 60 pixels below the centre, just past the 48 of the building's lower half.
  // It is close enough to attack at once if it could, so unchanged hit points and a null target
  // show that the building is out of its reach.
  const int ling = s.m.place(s.enemy, UnitTypes::Zerg_Zergling, p.x(), p.y() + 60);
  s.m.step(100);
  EXPECT_EQ(barracks->getHitPoints(), hp);
  EXPECT_EQ(s.m.view(s.enemy).getUnit(ling)->getTarget(), nullptr);
  const int marine = s.m.place(s.enemy, UnitTypes::Terran_Marine, p.x() + 20, p.y() + 60);
  s.m.step(100);
  EXPECT_LT(barracks->getHitPoints(), hp);
  EXPECT_TRUE(barracks->isUnderAttack());
  // Both attackers go before the repair, so that further damage cannot hide the hit points it
  // restores.
  s.m.world().killUnit(marine);
  s.m.world().killUnit(ling);
  const int damaged = barracks->getHitPoints();
  Unit* scv = s.first(UnitTypes::Terran_SCV);
  ASSERT_TRUE(scv->repair(barracks)) << s.v().getLastError().getName();
  // The time includes the SCV's way from the start base to the building.
  s.m.step(400);
  EXPECT_GT(barracks->getHitPoints(), damaged);
  // Repair is paid for, and the player's statistics count the minerals spent on it.
  EXPECT_GT(s.v().self()->repairedMinerals(), 0);
}

TEST(Lift, WorkersHoldTheirCargoWhileTheCommandCenterIsInTheAir)
{
  Scene s(Races::Terran);
  Unit* cc = s.first(UnitTypes::Terran_Command_Center);
  Unit* scv = s.first(UnitTypes::Terran_SCV);
  ASSERT_TRUE(scv->gather(*s.v().getMinerals().begin()));
  ASSERT_TRUE(test::runUntil(s.m, 400, [&] { return scv->isCarryingMinerals(); }));
  liftUp(s, cc);
  ASSERT_TRUE(scv->rightClick(cc));
  // The order is checked before and after a step: first as the unit reports it right after the
  // call, then as the world carries it out.
  EXPECT_EQ(scv->getOrder(), Orders::Follow);  // no delivery to a building in the air
  s.m.step();
  EXPECT_EQ(scv->getOrder(), Orders::Follow);  // as the world takes it
  s.m.step(299);
  // The count stands at 50 before anything is delivered, so 50 after 300 frames of following means
  // that the load was not handed in.
  EXPECT_EQ(s.v().self()->gatheredMinerals(), 50);
  EXPECT_TRUE(scv->isCarryingMinerals());
  // The order is accepted while the Command Center is still in the air; the delivery itself has to
  // wait for the landing.
  ASSERT_TRUE(scv->returnCargo());
  setDown(s, cc, TilePosition(24, 14));
  ASSERT_TRUE(test::runUntil(s.m, 600, [&] { return s.v().self()->gatheredMinerals() > 50; }));
  // One load of 8 minerals on top of the 50. The wait above ends at the first increase, so a load
  // counted in parts or twice would show here.
  EXPECT_EQ(s.v().self()->gatheredMinerals(), 58);
}

// One way for lift to be refused: setUp brings a fresh, completed building into the state in
// question, and error is what the refused call must leave behind. The name becomes part of the
// test's name, so it may hold only characters that are valid in an identifier.
struct LiftRefusalCase
{
  const char* name;
  UnitType building;
  std::function<void(Scene&, Unit*)> setUp;
  Error error;
};

class LiftRefusal : public ::testing::TestWithParam<LiftRefusalCase>
{
};

TEST_P(LiftRefusal, SetsTheGamesError)
{
  const LiftRefusalCase& c = GetParam();
  Scene s(Races::Terran);
  Unit* b = s.place(c.building, 16, 14);
  c.setUp(s, b);
  EXPECT_FALSE(b->lift());
  EXPECT_EQ(s.v().getLastError(), c.error);
  // A busy building must also stay down: this is long enough for a lift to finish, so an order
  // that was refused but still carried out would show. The case that is already rising is left out
  // by its error, since its first lift does succeed.
  if (c.error == Errors::Unit_Busy)
  {
    s.m.step(flight::kLiftFrames + 1);
    EXPECT_FALSE(b->isLifted());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LiftRefusal,
    ::testing::Values(
        LiftRefusalCase{"Training", UnitTypes::Terran_Barracks,
                    [](Scene& s, Unit* b) {
                      // This and the other set-ups that give an order step one frame, so that the
                      // world has taken it before lift is tried.
                      ASSERT_TRUE(b->train(UnitTypes::Terran_Marine));
                      s.m.step();
                    },
                    Errors::Unit_Busy},
        LiftRefusalCase{"Upgrading", UnitTypes::Terran_Engineering_Bay,
                    [](Scene& s, Unit* b) {
                      ASSERT_TRUE(b->upgrade(UpgradeTypes::Terran_Infantry_Armor));
                      s.m.step();
                    },
                    Errors::Unit_Busy},
        LiftRefusalCase{"Researching", UnitTypes::Terran_Science_Facility,
                    [](Scene& s, Unit* b) {
                      ASSERT_TRUE(b->research(TechTypes::Irradiate));
                      s.m.step();
                    },
                    Errors::Unit_Busy},
        LiftRefusalCase{"BuildingAnAddon", UnitTypes::Terran_Factory,
                    [](Scene& s, Unit* b) {
                      ASSERT_TRUE(b->buildAddon(UnitTypes::Terran_Machine_Shop));
                      s.m.step();
                    },
                    Errors::Unit_Busy},
        LiftRefusalCase{"AlreadyRising", UnitTypes::Terran_Starport,
                    [](Scene& s, Unit* b) {
                      // The first lift is accepted; the one under test is the second, given while
                      // the building is on its way up.
                      ASSERT_TRUE(b->lift());
                      s.m.step();
                    },
                    Errors::Incompatible_State},
        LiftRefusalCase{"NotAFlyingBuilding", UnitTypes::Terran_Academy, [](Scene&, Unit*) {},
                    Errors::Incompatible_UnitType}),
    [](const ::testing::TestParamInfo<LiftRefusalCase>& i) { return std::string(i.param.name); });

// On its way up, and through every frame of setting down, a building takes no order; in the air
// between the two it takes any.
TEST(Lift, RisingOrSettingDownItTakesNoOrder)
{
  Scene s(Races::Terran);
  Unit* b = s.place(UnitTypes::Terran_Barracks, 16, 14);
  // The descent is followed in the world's own state, which has the order timer. The reference is
  // held across many steps, so it must stay valid while the match runs.
  const UnitState& state = s.m.world().unit(b->getID());
  // The error is read straight after a call because the next call sets it anew.
  const auto refusesAll = [&] {
    EXPECT_FALSE(b->move(Position(900, 900)));
    EXPECT_EQ(s.v().getLastError(), Errors::Incompatible_State);
    EXPECT_FALSE(b->stop());
    EXPECT_FALSE(b->land(TilePosition(40, 40)));
    EXPECT_EQ(s.v().getLastError(), Errors::Incompatible_State);
  };
  ASSERT_TRUE(b->lift());
  s.m.step();
  refusesAll();
  ASSERT_TRUE(test::runUntil(s.m, flight::kLiftFrames + 2, [&] { return b->isLifted(); }));
  EXPECT_TRUE(b->stop()) << s.v().getLastError().getName();
  s.m.step();
  ASSERT_TRUE(b->land(TilePosition(22, 14))) << s.v().getLastError().getName();
  // Flying to the site leaves the timer at zero; it becomes positive when the building starts to
  // set down, and the count below begins there.
  ASSERT_TRUE(test::runUntil(s.m, 2000, [&] { return state.orderTimer > 0; }));
  int frames = 0;
  // The building still counts as lifted during the descent, so the loop takes one step for each of
  // its frames. The limit of 100 ends the loop if it never comes down.
  while (state.lifted && frames < 100)
  {
    ASSERT_EQ(state.order, Orders::BuildingLand);
    refusesAll();
    s.m.step();
    ++frames;
  }
  EXPECT_EQ(frames, flight::kLandFrames);
  EXPECT_EQ(b->getTilePosition(), TilePosition(22, 14));
}

TEST(Lift, AnIncompleteBuildingCannotLift)
{
  Scene s(Races::Terran);
  Unit* cc = s.place(UnitTypes::Terran_Command_Center, 30, 30, false);
  EXPECT_FALSE(cc->lift());
  // An unfinished building counts as busy, unlike one already in the air or rising, which gives
  // Incompatible_State.
  EXPECT_EQ(s.v().getLastError(), Errors::Unit_Busy);
}

TEST(Land, FollowsThePlacementRulesAndRefusesConstantTiles)
{
  Scene s(Races::Terran);
  Unit* cc = s.place(UnitTypes::Terran_Command_Center, 30, 30);
  EXPECT_FALSE(cc->land(TilePosition(40, 40)));
  EXPECT_EQ(s.v().getLastError(), Errors::Incompatible_State);  // not in the air
  liftUp(s, cc);
  s.place(UnitTypes::Terran_Marine, 45, 45);
  struct Case
  {
    TilePosition tile;
    Error error;
  };
  // The constants and the negative tile are refused as positions, before any placement rule. A
  // tile on the map with a bad footprint is Unbuildable_Location instead: from (62, 30) the four
  // columns would reach 65, while the last is 63, and from (44, 44) the footprint covers the
  // Marine's tile (45, 45).
  const Case cases[] = {
      {TilePositions::None, Errors::Invalid_Tile_Position},
      {TilePositions::Unknown, Errors::Invalid_Tile_Position},
      {TilePositions::Invalid, Errors::Invalid_Tile_Position},
      {TilePosition(-1, 5), Errors::Invalid_Tile_Position},
      {TilePosition(62, 30), Errors::Unbuildable_Location},  // off the map's edge
      {TilePosition(7, 8), Errors::Unbuildable_Location},    // on the start Command Center
      {TilePosition(44, 44), Errors::Unbuildable_Location},  // on the Marine
      {TilePosition(5, 12), Errors::Unbuildable_Location},   // 3 tiles from the geyser
      {TilePosition(30, 30), Errors::None},                  // where it stood
      {TilePosition(36, 36), Errors::None},
  };
  // No frame passes between the cases, so an accepted landing does not move the building before
  // the next one is tried.
  for (const Case& c : cases)
  {
    EXPECT_EQ(cc->land(c.tile), c.error == Errors::None) << c.tile.x() << "," << c.tile.y();
    // A successful call must clear the error that the refused one before it left.
    EXPECT_EQ(s.v().getLastError(), c.error) << c.tile.x() << "," << c.tile.y();
  }
  // A site taken while it flies there: it stays up, at rest.
  ASSERT_TRUE(cc->land(TilePosition(20, 40)));
  s.m.step();
  // Pixel (680, 1320) is in tile (21, 41), inside the footprint at (20, 40). The step before it
  // lets the landing get under way while the site is still free.
  s.m.place(s.me, UnitTypes::Terran_Marine, 20 * 32 + 40, 40 * 32 + 40);
  // The wait is for the order to end, not for the building to be down, as it is expected to stay
  // up.
  ASSERT_TRUE(test::runUntil(s.m, 2000, [&] { return cc->getOrder() != Orders::BuildingLand; }));
  EXPECT_TRUE(cc->isLifted());
  EXPECT_EQ(cc->getOrder(), Orders::Nothing);
}

TEST(Addon, StaysBehindNeutralAndAttachesToTheNextFactoryThatLandsBesideIt)
{
  Scene s(Races::Terran);
  Unit* factory = s.place(UnitTypes::Terran_Factory, 16, 14);
  ASSERT_TRUE(factory->buildAddon(UnitTypes::Terran_Machine_Shop));
  s.m.step(UnitTypes::Terran_Machine_Shop.buildTime() + 2);
  Unit* shop = factory->getAddon();
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(shop->isCompleted());
  const TilePosition shopTile = shop->getTilePosition();
  // Counting from here lets the checks below show that each change of owner adds exactly one event
  // and that nothing else does.
  const size_t before = s.rec.of(shop->getID()).size();

  liftUp(s, factory);
  EXPECT_EQ(factory->getAddon(), nullptr);
  EXPECT_TRUE(shop->exists());
  EXPECT_EQ(shop->getPlayer(), s.v().neutral());
  EXPECT_EQ(shop->getTilePosition(), shopTile);
  EXPECT_EQ(s.rec.of(shop->getID()).size(), before + 1);
  EXPECT_EQ(s.rec.of(shop->getID()).back(), "renegade");
  // The tank needs a Machine Shop attached to this very Factory, so losing it takes the unit away
  // at once.
  EXPECT_FALSE(s.v().canMake(factory, UnitTypes::Terran_Siege_Tank_Tank_Mode));
  EXPECT_EQ(s.v().self()->completedUnitCount(UnitTypes::Terran_Machine_Shop), 0);

  // A Starport landing there leaves it: it makes other add-ons.
  Unit* starport = s.place(UnitTypes::Terran_Starport, 30, 30);
  liftUp(s, starport);
  setDown(s, starport, TilePosition(shopTile.x() - 4, shopTile.y() - 1));
  // The Starport stands exactly where the shop's Factory stood: an add-on sits 4 columns right of
  // and 1 row below its parent, so the shop at (20, 15) belongs to a site at (16, 14). Only the
  // building's type can be what keeps them apart.
  EXPECT_EQ(starport->getAddon(), nullptr);
  EXPECT_EQ(shop->getPlayer(), s.v().neutral());
  // The Starport leaves again to free the site for the second Factory.
  liftUp(s, starport);
  ASSERT_TRUE(starport->move(Position(40 * 32, 40 * 32)));

  // A Factory in line with the shop but rows above it leaves it.
  setDown(s, factory, TilePosition(shopTile.x() - 4, shopTile.y() - 4));
  // From (16, 11) the Factory's add-on place is (20, 12), three rows above the shop, so sharing
  // the column is not enough.
  EXPECT_EQ(factory->getAddon(), nullptr);
  EXPECT_EQ(shop->getPlayer(), s.v().neutral());
  liftUp(s, factory);

  // Another Factory landing at the shop's parent site takes it over.
  Unit* second = s.place(UnitTypes::Terran_Factory, 30, 20);
  liftUp(s, second);
  setDown(s, second, TilePosition(shopTile.x() - 4, shopTile.y() - 1));
  EXPECT_EQ(second->getAddon(), shop);
  EXPECT_EQ(shop->getPlayer(), s.v().self());
  EXPECT_EQ(shop->getBuildUnit(), nullptr);  // built long ago
  EXPECT_EQ(s.rec.of(shop->getID()).back(), "renegade");
  // Two events since the count was taken, one to neutral and one back; the two landings that left
  // the shop alone added none.
  EXPECT_EQ(s.rec.of(shop->getID()).size(), before + 2);
  EXPECT_TRUE(s.v().canMake(second, UnitTypes::Terran_Siege_Tank_Tank_Mode)) << s.v().getLastError().getName();
  // The first Factory lands bare elsewhere.
  setDown(s, factory, TilePosition(40, 12));
  EXPECT_EQ(factory->getAddon(), nullptr);
  // The player owns a Machine Shop again, but it is attached to the other Factory.
  EXPECT_FALSE(s.v().canMake(factory, UnitTypes::Terran_Siege_Tank_Tank_Mode));
}

TEST(Addon, AnEnemyAddonGoesToTheLanderWithItsEvents)
{
  Scene s(Races::Terran);
  // The enemy's Factory and Machine Shop, in the player's sight.
  const int enemyFactory = s.m.placeAtTile(s.enemy, UnitTypes::Terran_Factory, 20, 20);
  const int shopId = s.m.placeAtTile(s.enemy, UnitTypes::Terran_Machine_Shop, 24, 21);
  // The two are placed as separate units, so the link is written by hand, and on both sides.
  s.m.world().unit(enemyFactory).addon = shopId;
  s.m.world().unit(shopId).addonParent = enemyFactory;
  s.place(UnitTypes::Terran_Marine, 31, 22);  // sees the shop, out of reach of the Factory
  Unit* theirs = s.m.view(s.enemy).getUnit(enemyFactory);
  liftUp(s, theirs);
  Unit* shop = s.v().getUnit(shopId);
  EXPECT_EQ(shop->getPlayer(), s.v().neutral());
  ASSERT_TRUE(theirs->move(Position(50 * 32, 20 * 32)));
  s.m.step(300);

  Unit* mine = s.place(UnitTypes::Terran_Factory, 30, 30);
  liftUp(s, mine);
  // Tile (20, 20) is the enemy Factory's old site, which puts the add-on place at (24, 21), where
  // the shop stands.
  setDown(s, mine, TilePosition(20, 20));
  EXPECT_EQ(mine->getAddon(), shop);
  EXPECT_EQ(shop->getPlayer(), s.v().self());
  const std::vector<std::string> events = s.rec.of(shopId);
  // The shop stays one and the same unit throughout: it is seen once, then changes owner twice,
  // first to neutral and then to the player, with no destroy or create between.
  EXPECT_EQ(events, (std::vector<std::string>{"discover", "show", "renegade", "renegade"}));
  // The enemy's view is separate and still shows the shop as neutral after the player has taken
  // it.
  EXPECT_EQ(s.m.view(s.enemy).getUnit(shopId)->getPlayer(), s.m.view(s.enemy).neutral());
}

// In the air a building follows a unit, flying after it and stopping near it; it
// cannot follow itself.
TEST(Lift, InTheAirItFollowsAUnitButNotItself)
{
  Scene s(Races::Terran);
  Unit* barracks = s.place(UnitTypes::Terran_Barracks, 16, 14);
  liftUp(s, barracks);
  EXPECT_FALSE(barracks->follow(barracks));
  EXPECT_EQ(s.v().getLastError(), Errors::Invalid_Parameter);
  const Position from = barracks->getPosition();
  const int leader = s.m.place(s.me, UnitTypes::Terran_Marine, from.x() + 400, from.y() + 200);
  // The frame lets the player's view learn of the Marine, without which there is no unit to
  // follow.
  s.m.step();
  Unit* leaderUnit = s.v().getUnit(leader);
  ASSERT_NE(leaderUnit, nullptr);
  ASSERT_TRUE(barracks->follow(leaderUnit)) << s.v().getLastError().getName();
  s.m.step();
  EXPECT_EQ(barracks->getOrder(), Orders::Follow);
  EXPECT_EQ(barracks->getOrderTarget(), leaderUnit);
  EXPECT_TRUE(barracks->isMoving());
  ASSERT_TRUE(test::runUntil(s.m, 600, [&] { return !barracks->isMoving(); }));
  // Coming to rest near the leader does not end the order.
  EXPECT_EQ(barracks->getOrder(), Orders::Follow);
  // It came from the left, so its centre must not have passed the leader's x.
  EXPECT_LE(s.m.world().unit(barracks->getID()).x(), from.x() + 400);
  EXPECT_LE(barracks->getDistance(leaderUnit), 40);
  EXPECT_TRUE(barracks->isLifted());
}

// What stands on the add-on place of a landing Factory is taken only if it is an add-on: a
// Vulture there, made by Factories too, stays a unit of its own.
TEST(Addon, ALandingFactoryTakesNoUnitThatIsNotAnAddon)
{
  Scene s(Races::Terran);
  Unit* factory = s.place(UnitTypes::Terran_Factory, 16, 14);
  liftUp(s, factory);
  const TilePosition site(30, 20);
  const int vulture = s.m.placeAtTile(s.me, UnitTypes::Terran_Vulture, site.x() + 4, site.y() + 1);
  s.m.step();
  // These two checks make sure that the Vulture really is on the add-on place, (34, 21) for a
  // Factory at (30, 20); anywhere else the test would pass without trying anything.
  ASSERT_EQ(s.m.world().unit(vulture).tileX(), site.x() + 4);
  ASSERT_EQ(s.m.world().unit(vulture).tileY(), site.y() + 1);
  setDown(s, factory, site);
  // The footprint covers columns 30 to 33, so the Vulture in column 34 does not stop the landing.
  EXPECT_EQ(factory->getTilePosition(), site);
  EXPECT_EQ(factory->getAddon(), nullptr);
  // The world's own link is checked too, since the Factory's side alone would not show a parent
  // set on the Vulture.
  EXPECT_EQ(s.m.world().unit(vulture).addonParent, kNoUnit);
}
}  // namespace
