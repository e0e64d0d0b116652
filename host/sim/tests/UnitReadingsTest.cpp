// A unit's readings that the other tests do not look at: work left, where it came from, how it
// moves, and what it reads once out of sight.
#include "Fixtures.h"

#include <BWAPI/Game.h>
#include <BWAPI/Player.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <vector>

using namespace BWAPI;
using namespace bwsim;
using bwsim::test::Fight;

namespace
{
using test::Scene;

// Training, research and upgrades each count down a frame at a time to 0, and read 0 when idle.
TEST(UnitReadings, WorkLeftCountsDownToZero)
{
  Scene s(Races::Terran);
  Unit* cc = s.first(UnitTypes::Terran_Command_Center);
  Unit* academy = s.place(UnitTypes::Terran_Academy, 20, 14);
  Unit* bay = s.place(UnitTypes::Terran_Engineering_Bay, 26, 14);
  for (Unit* u : {cc, academy, bay})
  {
    EXPECT_EQ(u->getRemainingTrainTime(), 0);
    EXPECT_EQ(u->getRemainingResearchTime(), 0);
    EXPECT_EQ(u->getRemainingUpgradeTime(), 0);
    EXPECT_EQ(u->getUpgrade(), UpgradeTypes::None);
  }
  ASSERT_TRUE(cc->train(UnitTypes::Terran_SCV));
  ASSERT_TRUE(academy->research(TechTypes::Stim_Packs));
  ASSERT_TRUE(bay->upgrade(UpgradeTypes::Terran_Infantry_Weapons));
  EXPECT_EQ(bay->getUpgrade(), UpgradeTypes::Terran_Infantry_Weapons);  // at once, before the world applies it
  s.m.step();
  const int train = cc->getRemainingTrainTime(), research = academy->getRemainingResearchTime(),
            upgrade = bay->getRemainingUpgradeTime();
  // The frame the work began counts as its first.
  EXPECT_EQ(train, UnitTypes::Terran_SCV.buildTime() - 1);
  EXPECT_EQ(research, TechTypes::Stim_Packs.researchTime() - 1);
  EXPECT_EQ(upgrade, UpgradeTypes::Terran_Infantry_Weapons.upgradeTime() - 1);
  EXPECT_EQ(bay->getUpgrade(), UpgradeTypes::Terran_Infantry_Weapons);
  s.m.step(100);
  EXPECT_EQ(cc->getRemainingTrainTime(), train - 100);
  EXPECT_EQ(academy->getRemainingResearchTime(), research - 100);
  EXPECT_EQ(bay->getRemainingUpgradeTime(), upgrade - 100);
  s.m.step(train - 100);
  EXPECT_FALSE(cc->isTraining());
  EXPECT_EQ(cc->getRemainingTrainTime(), 0);
  s.m.step(research - train);
  EXPECT_EQ(academy->getRemainingResearchTime(), 0);
  EXPECT_TRUE(s.v().self()->hasResearched(TechTypes::Stim_Packs));
  s.m.step(upgrade - research);
  EXPECT_EQ(bay->getRemainingUpgradeTime(), 0);
  EXPECT_EQ(bay->getUpgrade(), UpgradeTypes::None);
  EXPECT_EQ(s.v().self()->getUpgradeLevel(UpgradeTypes::Terran_Infantry_Weapons), 1);
}

// What a unit was at the start is known for the map's units only; a larva names its Hatchery.
TEST(UnitReadings, TheStartingStateAndALarvasHatchery)
{
  Scene s(Races::Zerg);
  Unit* hatchery = s.first(UnitTypes::Zerg_Hatchery);
  Unit* drone = s.first(UnitTypes::Zerg_Drone);
  Unit* larva = s.first(UnitTypes::Zerg_Larva);
  ASSERT_NE(larva, nullptr);
  EXPECT_EQ(larva->getHatchery(), hatchery);
  EXPECT_EQ(drone->getHatchery(), nullptr);
  EXPECT_EQ(hatchery->getHatchery(), nullptr);
  // Once it morphs it is a larva no more, and names none.
  ASSERT_TRUE(larva->morph(UnitTypes::Zerg_Drone)) << s.v().getLastError().getName();
  s.m.step();
  ASSERT_EQ(larva->getType(), UnitTypes::Zerg_Egg);
  EXPECT_EQ(larva->getHatchery(), nullptr);
  Unit* field = *s.v().getStaticMinerals().begin();
  EXPECT_EQ(field->getInitialType(), UnitTypes::Resource_Mineral_Field);
  EXPECT_EQ(field->getInitialResources(), 1500);
  EXPECT_EQ(field->getInitialPosition(), field->getPosition());
  EXPECT_EQ(field->getResourceGroup(), 0);
  EXPECT_TRUE(field->isInvincible());
  EXPECT_FALSE(drone->isInvincible());
  // The fields by the other start are of group 1, as the player there sees them.
  int seen = 0;
  for (Unit* other : s.m.view(s.enemy).getStaticMinerals())
    if (other->exists())
    {
      ++seen;
      EXPECT_EQ(other->getResourceGroup(), other->getTilePosition().y() > 32 ? 1 : 0);
    }
  EXPECT_GT(seen, 0);
  Unit* pool = s.place(UnitTypes::Zerg_Spawning_Pool, 14, 11);
  EXPECT_EQ(pool->getInitialType(), UnitTypes::None);
  EXPECT_EQ(pool->getInitialPosition(), Positions::None);
  EXPECT_EQ(pool->getInitialHitPoints(), 0);
  EXPECT_EQ(pool->getInitialTilePosition(), TilePositions::None);
  EXPECT_EQ(pool->getInitialResources(), 0);
  // A start unit's first tile is its top left one, whatever its size.
  EXPECT_EQ(field->getInitialTilePosition(), field->getTilePosition());
  EXPECT_EQ(hatchery->getInitialTilePosition(), hatchery->getTilePosition());
  EXPECT_EQ(hatchery->getInitialHitPoints(), UnitTypes::Zerg_Hatchery.maxHitPoints());
}

// A building ordered this frame reads as the worker's build type at once, before the world has
// the order.
TEST(UnitReadings, TheBuildTypeOfAnOrderGivenThisFrameReadsAtOnce)
{
  Scene s(Races::Terran);
  Unit* scv = s.first(UnitTypes::Terran_SCV);
  EXPECT_EQ(scv->getBuildType(), UnitTypes::None);
  ASSERT_TRUE(scv->build(TilePosition(20, 14), UnitTypes::Terran_Supply_Depot)) << s.v().getLastError().getName();
  EXPECT_EQ(scv->getBuildType(), UnitTypes::Terran_Supply_Depot);
  EXPECT_EQ(s.m.world().unit(scv->getID()).buildType, UnitTypes::None);
  s.m.step();
  EXPECT_EQ(scv->getBuildType(), UnitTypes::Terran_Supply_Depot);
}

// A walking unit reads its velocity, its target and the frame of its last command.
TEST(UnitReadings, AWalkingUnitsVelocityTargetAndLastCommand)
{
  Scene s(Races::Terran);
  Unit* scv = s.first(UnitTypes::Terran_SCV);
  EXPECT_FALSE(scv->isAccelerating());
  EXPECT_EQ(scv->getSecondaryOrder(), Orders::Nothing);
  EXPECT_TRUE(scv->isInterruptible());
  s.m.step(5);
  const int frame = s.v().getFrameCount();
  const Position to(scv->getPosition().x(), scv->getPosition().y() + 600);
  ASSERT_TRUE(scv->move(to));
  s.m.step(10);
  // Given at this frame, taken by the world at the next.
  EXPECT_GE(scv->getLastCommandFrame(), frame);
  EXPECT_LE(scv->getLastCommandFrame(), frame + 1);
  EXPECT_EQ(scv->getOrderTargetPosition(), to);
  EXPECT_TRUE(scv->isAccelerating());
  EXPECT_GT(scv->getVelocityY(), 0.5);
  EXPECT_NEAR(scv->getVelocityX(), 0.0, 1e-9);
  EXPECT_NEAR(scv->getAngle(), M_PI / 2, 1e-9);  // straight south, along one axis
  EXPECT_FALSE(scv->isStuck());

  // Out of sight, nothing of it is read.
  Unit* enemyScv = nullptr;
  for (Unit* u : s.m.view(s.enemy).self()->getUnits())
    if (u->getType() == UnitTypes::Terran_SCV)
      enemyScv = u;
  ASSERT_NE(enemyScv, nullptr);
  Unit* unseen = s.v().getUnit(enemyScv->getID());
  ASSERT_FALSE(unseen->exists());
  EXPECT_EQ(unseen->getSecondaryOrder(), Orders::None);
  EXPECT_FALSE(unseen->isInterruptible());
  EXPECT_EQ(unseen->getLastCommandFrame(), 0);
  EXPECT_EQ(unseen->getResourceGroup(), 0);
  EXPECT_EQ(unseen->getRemainingTrainTime(), 0);
  // Whatever it holds in truth.
  UnitState& truth = s.m.world().unit(enemyScv->getID());
  truth.velocityX256 = truth.velocityY256 = 512;
  truth.energy = truth.shields = truth.orderTimer = 7;
  truth.remainingBuildTime = truth.remainingTrainTime = 9;
  truth.remainingResearchTime = truth.remainingUpgradeTime = 9;
  truth.lastCommandFrame = 3;
  EXPECT_EQ(unseen->getVelocityX(), 0.0);
  EXPECT_EQ(unseen->getVelocityY(), 0.0);
  const std::pair<const char*, int> readings[] = {
      {"hit points", unseen->getHitPoints()},       {"shields", unseen->getShields()},
      {"energy", unseen->getEnergy()},              {"resources", unseen->getResources()},
      {"order timer", unseen->getOrderTimer()},     {"build time", unseen->getRemainingBuildTime()},
      {"train time", unseen->getRemainingTrainTime()}, {"research time", unseen->getRemainingResearchTime()},
      {"upgrade time", unseen->getRemainingUpgradeTime()}, {"last command", unseen->getLastCommandFrame()},
      {"interceptors", unseen->getInterceptorCount()}, {"scarabs", unseen->getScarabCount()},
  };
  for (const auto& [name, value] : readings)
    EXPECT_EQ(value, 0) << name;
  EXPECT_EQ(unseen->getLeft(), Positions::Unknown.x());
  EXPECT_EQ(unseen->getTop(), Positions::Unknown.y());
  EXPECT_EQ(unseen->getRight(), Positions::Unknown.x());
  EXPECT_EQ(unseen->getBottom(), Positions::Unknown.y());
  EXPECT_EQ(unseen->getBuildUnit(), nullptr);
  EXPECT_EQ(unseen->getAddon(), nullptr);
  EXPECT_EQ(unseen->getRallyUnit(), nullptr);
  // Nor its type, place, work or state.
  truth.order = Orders::Move;
  truth.target = truth.orderTarget = scv->getID();
  truth.moving = true;
  EXPECT_EQ(unseen->getPlayer(), s.v().neutral());
  EXPECT_EQ(unseen->getType(), UnitTypes::Unknown);
  EXPECT_EQ(unseen->getPosition(), Positions::Unknown);
  EXPECT_EQ(unseen->getTilePosition(), TilePositions::Unknown);
  EXPECT_EQ(unseen->getAngle(), 0.0);
  EXPECT_EQ(unseen->getDistance(scv), std::numeric_limits<int>::max());
  EXPECT_EQ(scv->getDistance(unseen), std::numeric_limits<int>::max());
  EXPECT_EQ(unseen->getDistance(scv->getPosition()), std::numeric_limits<int>::max());
  EXPECT_FALSE(unseen->hasPath(scv->getPosition()));
  EXPECT_EQ(unseen->getBuildType(), UnitTypes::None);
  EXPECT_TRUE(unseen->getTrainingQueue().empty());
  EXPECT_EQ(unseen->getTech(), TechTypes::None);
  EXPECT_EQ(unseen->getUpgrade(), UpgradeTypes::None);
  EXPECT_EQ(unseen->getOrder(), Orders::None);
  EXPECT_EQ(unseen->getTarget(), nullptr);
  EXPECT_EQ(unseen->getOrderTarget(), nullptr);
  EXPECT_EQ(unseen->getTargetPosition(), Positions::Unknown);
  EXPECT_EQ(unseen->getOrderTargetPosition(), Positions::Unknown);
  EXPECT_EQ(unseen->getRallyPosition(), Positions::None);
  EXPECT_EQ(unseen->getCarrier(), nullptr);
  EXPECT_EQ(unseen->getHatchery(), nullptr);
  EXPECT_TRUE(unseen->getInterceptors().empty());
  EXPECT_TRUE(unseen->getLarva().empty());
  EXPECT_TRUE(unseen->getUnitsInRadius(2000).empty());
  EXPECT_TRUE(unseen->getLoadedUnits().empty());
  const std::pair<const char*, bool (Unit::*)() const> states[] = {
      {"accelerating", &Unit::isAccelerating},   {"being constructed", &Unit::isBeingConstructed},
      {"being gathered", &Unit::isBeingGathered}, {"carrying gas", &Unit::isCarryingGas},
      {"carrying minerals", &Unit::isCarryingMinerals}, {"completed", &Unit::isCompleted},
      {"constructing", &Unit::isConstructing},   {"detected", &Unit::isDetected},
      {"following", &Unit::isFollowing},         {"gathering gas", &Unit::isGatheringGas},
      {"gathering minerals", &Unit::isGatheringMinerals}, {"holding", &Unit::isHoldingPosition},
      {"idle", &Unit::isIdle},                   {"invincible", &Unit::isInvincible},
      {"lifted", &Unit::isLifted},               {"morphing", &Unit::isMorphing},
      {"moving", &Unit::isMoving},               {"patrolling", &Unit::isPatrolling},
      {"repairing", &Unit::isRepairing},         {"researching", &Unit::isResearching},
      {"sieged", &Unit::isSieged},               {"training", &Unit::isTraining},
      {"unpowered", &Unit::isUnpowered},         {"upgrading", &Unit::isUpgrading},
      {"visible", &Unit::isVisible},             {"attacking", &Unit::isAttacking},
      {"cloaked", &Unit::isCloaked},             {"being healed", &Unit::isBeingHealed},
      {"hallucination", &Unit::isHallucination}, {"loaded", &Unit::isLoaded},
  };
  for (const auto& [name, read] : states)
    EXPECT_FALSE((unseen->*read)()) << name;
  EXPECT_FALSE(unseen->isInWeaponRange(scv));
  EXPECT_FALSE(scv->isInWeaponRange(unseen));
}
}  // namespace

namespace
{
// A finished unit with nothing to do is idle by its order alone: a table of the orders that
// read so and of some that do not.
TEST(UnitReadings, IdleByTheOrdersOfAUnitWithNothingToDo)
{
  Scene s(Races::Terran);
  Unit* scv = s.first(UnitTypes::Terran_SCV);
  UnitState& u = s.m.world().unit(scv->getID());
  const Order idle[] = {Orders::PlayerGuard, Orders::Guard,      Orders::Stop,    Orders::Nothing, Orders::PickupIdle,
                        Orders::Larva,       Orders::Medic,      Orders::TowerGuard, Orders::Neutral, Orders::Critter};
  const Order busy[] = {Orders::Move, Orders::AttackUnit, Orders::AttackMove, Orders::HoldPosition,
                        Orders::Patrol, Orders::MoveToMinerals, Orders::Follow, Orders::Repair};
  for (Order o : idle)
  {
    u.order = o;
    EXPECT_TRUE(scv->isIdle()) << o.getName();
  }
  for (Order o : busy)
  {
    u.order = o;
    EXPECT_FALSE(scv->isIdle()) << o.getName();
  }
  u.order = Orders::PlayerGuard;
  u.completed = false;
  EXPECT_FALSE(scv->isIdle());
}

// A finished building or hangar at work is not idle, whatever its order reads: training,
// researching, upgrading or morphing.
TEST(UnitReadings, AUnitAtWorkIsNotIdle)
{
  struct Case
  {
    Race race;
    UnitType building;
    std::function<bool(Unit*)> work;
  };
  const Case cases[] = {
      {Races::Terran, UnitTypes::Terran_Barracks, [](Unit* b) { return b->train(UnitTypes::Terran_Marine); }},
      {Races::Terran, UnitTypes::Terran_Academy, [](Unit* b) { return b->research(TechTypes::Stim_Packs); }},
      {Races::Terran, UnitTypes::Terran_Engineering_Bay,
       [](Unit* b) { return b->upgrade(UpgradeTypes::Terran_Infantry_Weapons); }},
      {Races::Zerg, UnitTypes::Zerg_Hatchery, [](Unit* b) { return b->morph(UnitTypes::Zerg_Lair); }},
      // Told to stop, it goes on with its Scarab.
      {Races::Protoss, UnitTypes::Protoss_Reaver,
       [](Unit* r) { return r->train(UnitTypes::Protoss_Scarab) && r->stop(); }},
  };
  for (const Case& c : cases)
  {
    Scene s(c.race);
    s.place(c.race == Races::Zerg ? UnitTypes::Zerg_Spawning_Pool : UnitTypes::Terran_Barracks, 14, 11);
    Unit* b = s.place(c.building, 20, 14);
    EXPECT_TRUE(b->isIdle()) << c.building.getName();
    ASSERT_TRUE(c.work(b)) << c.building.getName() << ": " << s.v().getLastError().getName();
    s.m.step();
    EXPECT_FALSE(b->isIdle()) << c.building.getName() << " " << b->getOrder().getName();
  }
}
}  // namespace

namespace
{
// A unit with a target attacks within two of its cooldowns and two frames of its last shot, or
// while it is ordered onto the target; by its order only when that is a fighting one.
TEST_F(Fight, AttackingWithinTwoCooldownsOfTheLastShotOrOnAnAttackOrder)
{
  const int marine = place(me, UnitTypes::Terran_Marine, 300, 300);
  const int ling = place(foe, UnitTypes::Zerg_Zergling, 700, 300);
  m.step(100);
  const int cycle = 2 * UnitTypes::Terran_Marine.groundWeapon().damageCooldown() + 2;
  struct Case
  {
    Order order;
    int sinceShot;
    bool attacking;
  };
  const Case cases[] = {
      {Orders::PlayerGuard, cycle, true},      {Orders::PlayerGuard, cycle + 1, false},
      {Orders::HoldPosition, 0, true},         {Orders::AttackMove, cycle, true},
      {Orders::Patrol, cycle + 1, false},      {Orders::AttackUnit, cycle + 50, true},
      {Orders::Move, 0, false},                {Orders::Nothing, 1, true},
      {Orders::Guard, cycle, true},            {Orders::Guard, cycle + 1, false},
      {Orders::Patrol, cycle, true},           {Orders::HoldPosition, cycle + 1, false},
      {Orders::Stop, 0, false},                {Orders::Follow, 0, false},
  };
  UnitState& u = m.world().unit(marine);
  for (const Case& c : cases)
  {
    u.target = ling;
    u.order = c.order;
    u.status.attackFrame = m.world().frame() - c.sinceShot;
    EXPECT_EQ(mine(marine)->isAttacking(), c.attacking) << c.order.getName() << " " << c.sinceShot;
  }
  u.target = kNoUnit;
  u.order = Orders::AttackUnit;
  EXPECT_FALSE(mine(marine)->isAttacking());
}
}  // namespace

namespace
{
// A worker constructs by its order: on the way to place a building, building it, or inside the
// Drone's building; no other order reads so.
TEST(UnitReadings, AWorkerConstructsByItsOrder)
{
  Scene s(Races::Terran);
  Unit* scv = s.first(UnitTypes::Terran_SCV);
  UnitState& u = s.m.world().unit(scv->getID());
  const std::pair<Order, bool> cases[] = {
      {Orders::PlaceBuilding, true}, {Orders::ConstructingBuilding, true}, {Orders::IncompleteBuilding, true},
      {Orders::Move, false},         {Orders::MoveToMinerals, false},      {Orders::PlayerGuard, false},
      {Orders::Repair, false},
  };
  for (const auto& [order, constructing] : cases)
  {
    u.order = order;
    EXPECT_EQ(scv->isConstructing(), constructing) << order.getName();
  }
  // Sent elsewhere this frame, it is constructing no more at once, whatever the world still holds.
  u.order = Orders::PlaceBuilding;
  ASSERT_TRUE(scv->move(Position(300, 300))) << s.v().getLastError().getName();
  EXPECT_FALSE(scv->isConstructing());
}

// A command reads at once, in the issuing player's view, as the order and order target the
// world gives the unit when it applies the command: a module that checks its order in the same
// frame must not see the old one.
TEST(UnitReadings, AnOrderReadsAtOnceAsTheWorldThenHasIt)
{
  struct Case
  {
    const char* name;
    int carrying;  // what the SCV holds before the command
    Order order;
    // Gives the command; returns the unit expected as the order target (null for none).
    std::function<Unit*(Scene& s, Unit* scv)> give;
  };
  auto cc = [](Scene& s) { return s.first(UnitTypes::Terran_Command_Center); };
  auto field = [](Scene& s) { return *s.v().getMinerals().begin(); };
  // Right-clicks an enemy unit once the player sees it.
  auto clickSeen = [](Scene& s, Unit* scv, int enemyId) {
    s.m.step();
    Unit* seen = s.m.unit(s.me, enemyId);
    EXPECT_TRUE(seen && seen->exists());
    return scv->rightClick(seen) ? seen : nullptr;
  };
  const Case cases[] = {
      {"move", 0, Orders::Move, [](Scene&, Unit* scv) { return scv->move(Position(600, 600)) ? nullptr : scv; }},
      {"attack move", 0, Orders::AttackMove,
       [](Scene&, Unit* scv) { return scv->attack(Position(600, 600)) ? nullptr : scv; }},
      {"patrol", 0, Orders::Patrol, [](Scene&, Unit* scv) { return scv->patrol(Position(600, 600)) ? nullptr : scv; }},
      {"hold", 0, Orders::HoldPosition, [](Scene&, Unit* scv) { return scv->holdPosition() ? nullptr : scv; }},
      {"gather", 0, Orders::MoveToMinerals,
       [&](Scene& s, Unit* scv) { return scv->gather(field(s)) ? field(s) : nullptr; }},
      {"click a field", 0, Orders::MoveToMinerals,
       [&](Scene& s, Unit* scv) { return scv->rightClick(field(s)) ? field(s) : nullptr; }},
      {"gather with minerals", 1, Orders::ReturnMinerals,
       [&](Scene& s, Unit* scv) { return scv->gather(field(s)) ? cc(s) : nullptr; }},
      {"gather with gas", 2, Orders::ReturnGas,
       [&](Scene& s, Unit* scv) { return scv->gather(field(s)) ? cc(s) : nullptr; }},
      {"click the depot with minerals", 1, Orders::ReturnMinerals,
       [&](Scene& s, Unit* scv) { return scv->rightClick(cc(s)) ? cc(s) : nullptr; }},
      {"click the depot with gas", 2, Orders::ReturnGas,
       [&](Scene& s, Unit* scv) { return scv->rightClick(cc(s)) ? cc(s) : nullptr; }},
      {"return minerals", 1, Orders::ReturnMinerals,
       [&](Scene& s, Unit* scv) { return scv->returnCargo() ? cc(s) : nullptr; }},
      {"return gas", 2, Orders::ReturnGas, [&](Scene& s, Unit* scv) { return scv->returnCargo() ? cc(s) : nullptr; }},
      {"click the depot empty", 0, Orders::Follow,
       [&](Scene& s, Unit* scv) { return scv->rightClick(cc(s)) ? cc(s) : nullptr; }},
      {"click an own unit", 0, Orders::Follow,
       [](Scene& s, Unit* scv) {
         Unit* marine = s.place(UnitTypes::Terran_Marine, 12, 14);
         return scv->rightClick(marine) ? marine : nullptr;
       }},
      {"follow", 0, Orders::Follow,
       [](Scene& s, Unit* scv) {
         Unit* marine = s.place(UnitTypes::Terran_Marine, 12, 14);
         return scv->follow(marine) ? marine : nullptr;
       }},
      {"click an unfinished building", 0, Orders::ConstructingBuilding,
       [](Scene& s, Unit* scv) {
         Unit* depot = s.place(UnitTypes::Terran_Supply_Depot, 14, 12, false);
         return scv->rightClick(depot) ? depot : nullptr;
       }},
      {"click an enemy", 0, Orders::AttackUnit,
       [&](Scene& s, Unit* scv) {
         return clickSeen(s, scv, s.m.place(s.enemy, UnitTypes::Zerg_Zergling, 420, 380));
       }},
      {"click an enemy depot with minerals", 1, Orders::AttackUnit,
       [&](Scene& s, Unit* scv) {
         return clickSeen(s, scv, s.m.placeAtTile(s.enemy, UnitTypes::Terran_Command_Center, 15, 9));
       }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Scene s(Races::Terran);
    Unit* scv = s.first(UnitTypes::Terran_SCV);
    s.m.world().unit(scv->getID()).carrying = c.carrying;
    Unit* target = c.give(s, scv);
    EXPECT_EQ(scv->getOrder(), c.order);
    EXPECT_EQ(scv->getOrderTarget(), target);
    s.m.step();
    EXPECT_EQ(scv->getOrder(), c.order);
    EXPECT_EQ(scv->getOrderTarget(), target);
  }
}
}  // namespace

namespace
{
// A unit's neighbours are the others whose box comes within the radius of its own box, edge to
// edge and by straight line, whoever owns them; the unit is never among them.
TEST_F(Fight, AUnitsNeighboursAreTheOthersWithinTheRadiusOfItsEdges)
{
  const int scv = place(me, UnitTypes::Terran_SCV, 600, 600);
  const int others[] = {
      place(me, UnitTypes::Terran_SCV, 660, 600),           // beside it
      place(me, UnitTypes::Terran_SCV, 600, 480),           // above it
      place(me, UnitTypes::Terran_Supply_Depot, 760, 760),  // off a corner
      place(foe, UnitTypes::Zerg_Overlord, 470, 690),       // an enemy off the other corner
      place(me, UnitTypes::Terran_Supply_Depot, 600, 700),  // below it
  };
  m.step();
  Unit* centre = mine(scv);
  ASSERT_TRUE(centre && centre->exists());
  auto distance = [&](Unit* o) {
    const int dx = std::max({0, o->getLeft() - centre->getRight(), centre->getLeft() - o->getRight()});
    const int dy = std::max({0, o->getTop() - centre->getBottom(), centre->getTop() - o->getBottom()});
    return std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  };
  std::vector<int> radii = {0};
  for (int id : others)
  {
    Unit* o = mine(id);
    ASSERT_TRUE(o && o->exists()) << id;
    const int reach = static_cast<int>(std::ceil(distance(o)));
    radii.insert(radii.end(), {reach - 1, reach});
  }
  for (int radius : radii)
  {
    std::set<Unit*> expected;
    for (int id : others)
      if (distance(mine(id)) <= radius)
        expected.insert(mine(id));
    EXPECT_EQ(centre->getUnitsInRadius(radius), expected) << "radius " << radius;
  }
  // A weapon's reach is its longest range.
  const WeaponType gun = UnitTypes::Terran_Marine.groundWeapon();
  std::set<Unit*> inRange;
  for (int id : others)
    if (distance(mine(id)) <= gun.maxRange())
      inRange.insert(mine(id));
  EXPECT_EQ(centre->getUnitsInWeaponRange(gun), inRange);
}
}  // namespace

namespace
{
// Each timer and count of a unit's status reads as the world holds it, and its flag is set from
// the first frame left; a unit out of sight reads none of them.
TEST_F(Fight, EachStatusTimerAndCountReadsAsTheWorldHoldsIt)
{
  struct Case
  {
    const char* name;
    int UnitStatus::*field;
    int (Unit::*read)() const;
    bool (Unit::*flag)() const;  // null: no flag
  };
  const Case cases[] = {
      {"kills", &UnitStatus::killCount, &Unit::getKillCount, nullptr},
      {"mines", &UnitStatus::spiderMines, &Unit::getSpiderMineCount, nullptr},
      {"ground cooldown", &UnitStatus::groundCooldown, &Unit::getGroundWeaponCooldown, nullptr},
      {"air cooldown", &UnitStatus::airCooldown, &Unit::getAirWeaponCooldown, nullptr},
      {"spell cooldown", &UnitStatus::spellCooldown, &Unit::getSpellCooldown, nullptr},
      {"matrix", &UnitStatus::matrixTimer, &Unit::getDefenseMatrixTimer, &Unit::isDefenseMatrixed},
      {"ensnare", &UnitStatus::ensnareTimer, &Unit::getEnsnareTimer, &Unit::isEnsnared},
      {"irradiate", &UnitStatus::irradiateTimer, &Unit::getIrradiateTimer, &Unit::isIrradiated},
      {"lockdown", &UnitStatus::lockdownTimer, &Unit::getLockdownTimer, &Unit::isLockedDown},
      {"maelstrom", &UnitStatus::maelstromTimer, &Unit::getMaelstromTimer, &Unit::isMaelstrommed},
      {"plague", &UnitStatus::plagueTimer, &Unit::getPlagueTimer, &Unit::isPlagued},
      {"remove", &UnitStatus::removeTimer, &Unit::getRemoveTimer, nullptr},
      {"stasis", &UnitStatus::stasisTimer, &Unit::getStasisTimer, &Unit::isStasised},
      {"stim", &UnitStatus::stimTimer, &Unit::getStimTimer, &Unit::isStimmed},
  };
  const int marine = place(me, UnitTypes::Terran_Marine, 300, 300);
  const int ling = place(foe, UnitTypes::Zerg_Zergling, 1100, 1100);
  m.step();
  ASSERT_FALSE(mine(ling)->exists());
  for (const Case& c : cases)
    for (int value : {0, 1, 37})
    {
      m.world().unit(marine).status.*c.field = value;
      m.world().unit(ling).status.*c.field = value;
      EXPECT_EQ((mine(marine)->*c.read)(), value) << c.name;
      EXPECT_EQ((theirs(ling)->*c.read)(), value) << c.name << ", the owner's";
      EXPECT_EQ((mine(ling)->*c.read)(), 0) << c.name << ", out of sight";
      if (c.flag != nullptr)
      {
        EXPECT_EQ((mine(marine)->*c.flag)(), value > 0) << c.name << " " << value;
        EXPECT_FALSE((mine(ling)->*c.flag)()) << c.name << ", out of sight";
      }
      m.world().unit(marine).status.*c.field = 0;
      m.world().unit(ling).status.*c.field = 0;
    }

  struct Flag
  {
    const char* name;
    bool UnitStatus::*field;
    bool (Unit::*read)() const;
  };
  const Flag flags[] = {{"blind", &UnitStatus::blind, &Unit::isBlind},
                        {"burrowed", &UnitStatus::burrowed, &Unit::isBurrowed},
                        {"parasited", &UnitStatus::parasited, &Unit::isParasited},
                        {"stuck", &UnitStatus::stuck, &Unit::isStuck}};
  for (const Flag& f : flags)
  {
    EXPECT_FALSE((mine(marine)->*f.read)()) << f.name;
    m.world().unit(marine).status.*f.field = true;
    m.world().unit(ling).status.*f.field = true;
    EXPECT_TRUE((mine(marine)->*f.read)()) << f.name;
    EXPECT_FALSE((mine(ling)->*f.read)()) << f.name << ", out of sight";
    m.world().unit(marine).status.*f.field = false;
    m.world().unit(ling).status.*f.field = false;
  }

  // Only its owner knows a hallucination for one.
  const int overlord = place(foe, UnitTypes::Zerg_Overlord, 340, 300);
  m.step();
  ASSERT_TRUE(theirs(marine)->exists());
  m.world().unit(marine).status.hallucination = true;
  m.world().unit(overlord).status.hallucination = true;
  EXPECT_TRUE(mine(marine)->isHallucination());
  EXPECT_FALSE(theirs(marine)->isHallucination());
  EXPECT_TRUE(theirs(overlord)->isHallucination());
  EXPECT_FALSE(mine(overlord)->isHallucination());
}

// A matrix's points read whole, rounded up, and only while its time lasts.
TEST_F(Fight, AMatrixsPointsReadRoundedUpWhileItsTimeLasts)
{
  const int marine = place(me, UnitTypes::Terran_Marine, 300, 300);
  m.step();
  struct Case
  {
    int timer, points256, read;
  };
  const Case cases[] = {{1, 256, 1}, {1, 257, 2}, {1, 1, 1}, {1, 0, 0}, {0, 256, 0}, {40, 512, 2}};
  for (const Case& c : cases)
  {
    m.world().unit(marine).status.matrixTimer = c.timer;
    m.world().unit(marine).status.matrixPoints256 = c.points256;
    EXPECT_EQ(mine(marine)->getDefenseMatrixPoints(), c.read) << c.timer << " " << c.points256;
  }
}

// Under attack for 32 frames from the last hit; the attack frame runs from its start through
// its end; the attack starts only on its first frame.
TEST_F(Fight, UnderAttackAndAttackFramesHoldForTheirFrames)
{
  const int marine = place(me, UnitTypes::Terran_Marine, 300, 300);
  m.step(5);
  const int now = m.world().frame();
  UnitStatus& s = m.world().unit(marine).status;
  Unit* u = mine(marine);
  struct Case
  {
    int hit, attackStart, attackEnd;
    bool underAttack, attackFrame, starting;
  };
  const Case cases[] = {
      {now, now, now, true, true, true},
      {now - 31, now - 1, now, true, true, false},
      {now - 32, now + 1, now + 4, false, false, false},
      {now + 3, now - 3, now - 1, true, false, false},
  };
  for (const Case& c : cases)
  {
    s.hitFrame = c.hit;
    s.attackFrame = c.attackStart;
    s.attackFrameEnd = c.attackEnd;
    EXPECT_EQ(u->isUnderAttack(), c.underAttack) << c.hit - now;
    EXPECT_EQ(u->isAttackFrame(), c.attackFrame) << c.attackStart - now << ".." << c.attackEnd - now;
    EXPECT_EQ(u->isStartingAttack(), c.starting) << c.attackStart - now;
  }
  // A unit out of sight reads none of it.
  const int ling = place(foe, UnitTypes::Zerg_Zergling, 1100, 1100);
  m.step();
  UnitStatus& hidden = m.world().unit(ling).status;
  hidden.hitFrame = hidden.attackFrame = hidden.attackFrameEnd = m.world().frame();
  EXPECT_TRUE(theirs(ling)->isStartingAttack());
  EXPECT_FALSE(mine(ling)->isUnderAttack());
  EXPECT_FALSE(mine(ling)->isAttackFrame());
  EXPECT_FALSE(mine(ling)->isStartingAttack());
}
}  // namespace

namespace
{
// A unit is being healed while a living Medic heals it, by either healing order, and no other.
TEST_F(Fight, BeingHealedWhileALivingMedicsHealingOrderTargetsIt)
{
  const int hurt = place(me, UnitTypes::Terran_Marine, 300, 300);
  const int other = place(me, UnitTypes::Terran_Marine, 340, 300);
  const int medic = place(me, UnitTypes::Terran_Medic, 320, 340);
  m.step();
  struct Case
  {
    Order order;
    int target;
    bool alive;
    bool healed;
  };
  const Case cases[] = {
      {Orders::MedicHeal1, hurt, true, true},  {Orders::MedicHeal2, hurt, true, true},
      {Orders::Medic, hurt, true, false},      {Orders::PlayerGuard, hurt, true, false},
      {Orders::MedicHeal1, other, true, false}, {Orders::MedicHeal1, hurt, false, false},
  };
  UnitState& healer = m.world().unit(medic);
  for (const Case& c : cases)
  {
    healer.order = c.order;
    healer.status.healTarget = c.target;
    healer.alive = c.alive;
    EXPECT_EQ(mine(hurt)->isBeingHealed(), c.healed) << c.order.getName() << " " << c.target << " " << c.alive;
    EXPECT_EQ(mine(other)->isBeingHealed(), c.target == other && c.alive && c.order == Orders::MedicHeal1)
        << c.order.getName();
  }
  healer.alive = true;
}
}  // namespace

namespace
{
// A unit's angle runs from 0 (east) round through south (pi / 2) to just under 2 pi, by its
// velocity while it moves and by its heading at rest.
TEST_F(Fight, AnAngleRunsRoundFromEastThroughSouthByVelocityOrHeading)
{
  const int marine = place(me, UnitTypes::Terran_Marine, 300, 300);
  m.step();
  struct Case
  {
    int velocityX, velocityY, headingX, headingY;
    double angle;
  };
  const Case cases[] = {
      {0, 0, 4, 0, 0.0},         {0, 0, 0, 3, M_PI / 2},        {0, 0, -2, 0, M_PI},
      {0, 0, 0, -5, 1.5 * M_PI}, {0, 0, 3, -3, 1.75 * M_PI},    {0, 0, 0, 0, 0.0},
      {256, 0, 0, -5, 0.0},      {-128, -128, 4, 0, 1.25 * M_PI}, {0, 200, -1, 0, M_PI / 2},
  };
  UnitState& u = m.world().unit(marine);
  for (const Case& c : cases)
  {
    u.velocityX256 = c.velocityX;
    u.velocityY256 = c.velocityY;
    u.status.headingX = c.headingX;
    u.status.headingY = c.headingY;
    EXPECT_NEAR(mine(marine)->getAngle(), c.angle, 1e-9)
        << c.velocityX << "," << c.velocityY << " heading " << c.headingX << "," << c.headingY;
  }
  u.velocityX256 = u.velocityY256 = 0;
}

// Only an unfinished building is being constructed; a finished one of any race is not.
TEST_F(Fight, OnlyAnUnfinishedBuildingIsBeingConstructed)
{
  const int done = place(me, UnitTypes::Protoss_Pylon, 300, 300);
  const int started = m.place(me, UnitTypes::Protoss_Pylon, 400, 300, false);
  const int depot = place(me, UnitTypes::Terran_Supply_Depot, 500, 300);
  m.step();
  EXPECT_FALSE(mine(done)->isBeingConstructed());
  EXPECT_TRUE(mine(started)->isBeingConstructed());
  EXPECT_FALSE(mine(depot)->isBeingConstructed());
}
// Braking, selection and acid spores are not kept by the host: they read none, on a walk and
// as the walk ends alike.
TEST(UnitReadings, StatesTheHostDoesNotKeepReadNone)
{
  Scene s(Races::Terran);
  Unit* scv = s.first(UnitTypes::Terran_SCV);
  ASSERT_TRUE(scv->move(Position(scv->getPosition().x(), scv->getPosition().y() + 300)));
  for (int frame = 0; frame < 40; ++frame)
  {
    s.m.step();
    if (frame == 20)
    {
      ASSERT_TRUE(scv->stop());
    }
    ASSERT_FALSE(scv->isBraking()) << frame;
    ASSERT_FALSE(scv->isSelected()) << frame;
    ASSERT_EQ(scv->getAcidSporeCount(), 0) << frame;
  }
}
// Only minerals and geysers hold resources; a unit or building of a player reads none.
TEST(UnitReadings, OnlyResourceUnitsHoldResources)
{
  Scene s(Races::Terran);
  Unit* placed = s.place(UnitTypes::Terran_Barracks, 20, 14);
  s.m.step();
  for (Unit* u : {s.first(UnitTypes::Terran_SCV), s.first(UnitTypes::Terran_Command_Center), placed})
    EXPECT_EQ(u->getResources(), 0) << u->getType().getName();
  const int created = s.m.place(s.me, UnitTypes::Terran_Marine, 600, 600);
  s.m.step();
  EXPECT_EQ(s.v().getUnit(created)->getResources(), 0);
  EXPECT_EQ((*s.v().getStaticMinerals().begin())->getResources(), 1500);
}
// A producer reads as training from the frame its first unit is queued; another command of this
// frame, a rally point, makes it no trainer.
TEST(UnitReadings, TrainingFromTheFrameAUnitIsQueued)
{
  Scene s(Races::Terran);
  Unit* cc = s.first(UnitTypes::Terran_Command_Center);
  EXPECT_FALSE(cc->isTraining());
  EXPECT_EQ(cc->getOrderTimer(), 0);
  ASSERT_TRUE(cc->setRallyPoint(Position(500, 500))) << s.v().getLastError().getName();
  EXPECT_FALSE(cc->isTraining());
  s.m.step();
  EXPECT_FALSE(cc->isTraining());
  ASSERT_TRUE(cc->train(UnitTypes::Terran_SCV)) << s.v().getLastError().getName();
  EXPECT_TRUE(cc->isTraining());
  s.m.step();
  EXPECT_TRUE(cc->isTraining());
}
}  // namespace
