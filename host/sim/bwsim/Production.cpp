/*
 * Makes units, add-ons and morphs, and spawns larvae. Requests come in pairs: a check tests one
 * without changing the world, and its partner charges the player and starts the work without
 * testing again, so the check must have passed first. After that step, called once a frame, counts
 * down training and morph timers and turns finished work into usable units. A trainee is a unit in
 * the world from the start, kept inside its producer, with buildUnit linking the two both ways.
 * Morphs keep the unit's id and change its type, with buildType holding the goal and morphFrom set
 * only for buildings.
 */
#include "bwsim/Production.h"

#include "bwsim/Construction.h"
#include "bwsim/Economy.h"
#include "bwsim/Hangar.h"
#include "bwsim/Movement.h"
#include "bwsim/Nuke.h"
#include "bwsim/World.h"

#include <algorithm>

using namespace BWAPI;

namespace bwsim
{
namespace production
{
namespace
{
// Tells a unit's morph from a building's: the egg shows in the type itself, while a morphing
// building is known by morphFrom.
bool isEggType(UnitType t)
{
  return t == UnitTypes::Zerg_Egg || t == UnitTypes::Zerg_Lurker_Egg || t == UnitTypes::Zerg_Cocoon;
}

bool isZergDepot(UnitType t)
{
  return t == UnitTypes::Zerg_Hatchery || t == UnitTypes::Zerg_Lair || t == UnitTypes::Zerg_Hive;
}

// What a unit becomes while it morphs into `type` from `from`.
UnitType cocoonFor(UnitType from)
{
  if (from == UnitTypes::Zerg_Larva)
    return UnitTypes::Zerg_Egg;
  if (from == UnitTypes::Zerg_Hydralisk)
    return UnitTypes::Zerg_Lurker_Egg;
  if (from == UnitTypes::Zerg_Mutalisk)
    return UnitTypes::Zerg_Cocoon;
  // None also serves as a test: checkMorph refuses a unit that has no cocoon.
  return UnitTypes::None;
}

// Supply the morph adds on top of the unit it starts from.
int addedSupply(UnitType from, UnitType to)
{
  if (from == UnitTypes::Zerg_Larva)
    return morphSupply(to);
  if (to.isBuilding())
    return 0;
  // Only the difference counts, since the old unit's supply is already in use: from 2 to 4 adds 2.
  // A producing building needs no supply, so its trainee counts in full.
  return std::max(0, to.supplyRequired() - from.supplyRequired());
}

// The add-on a producer of this type must carry for `type` (Machine Shop for a Siege Tank).
UnitType requiredAddon(UnitType producer, UnitType type)
{
  // Add-ons that belong to another kind of building are passed over: they need not be attached to
  // this producer, and checkMake tests them as ordinary requirements.
  for (const auto& req : type.requiredUnits())
    if (req.first.isAddon() && req.first.whatBuilds().first == producer)
      return req.first;
  return UnitTypes::None;
}

// A larva that turns into an egg drops out at once, as its type changes and morph clears its
// hatchery.
int larvaCount(const World& world, int depot)
{
  int n = 0;
  for (int id : world.live())
  {
    const UnitState& u = world.unit(id);
    if (u.alive && u.type == UnitTypes::Zerg_Larva && u.hatchery == depot)
      ++n;
  }
  return n;
}

// A new unit goes to the rally point it was made with: after a unit (a worker sent to a
// mineral field mines it), else to a position.
void toRally(World& world, UnitState& u, bool hasPosition, int x, int y, int unit)
{
  // A rally unit that has died, or is the new unit itself, is skipped and the position is used
  // instead.
  if (world.validUnit(unit) && world.unit(unit).alive && unit != u.id)
  {
    const UnitState& t = world.unit(unit);
    if (u.type.isWorker() && t.type.isMineralField())
    {
      economy::gather(world, u.id, unit);
      return;
    }
    u.order = Orders::Follow;
    u.target = u.orderTarget = unit;
    movement::moveTo(world, u, t.x(), t.y());
    return;
  }
  // With no rally at all the unit keeps the order its caller gave it.
  if (!hasPosition)
    return;
  u.order = Orders::Move;
  u.hasTargetPosition = true;
  u.targetX = x;
  u.targetY = y;
  movement::moveTo(world, u, x, y);
}

// Turns the first queue entry into an unfinished unit inside the producer. The queue must not be
// empty, and nothing is charged here because train took the price on queueing.
void startHead(World& world, UnitState& producer)
{
  UnitType type = producer.queue[0];
  int trainee = world.createUnit(type, producer.player, producer.x(), producer.y(), false);
  UnitState& t = world.unit(trainee);
  UnitState& p = world.unit(producer.id);  // createUnit may move nothing, but stay explicit
  t.inside = true;
  t.buildUnit = p.id;
  t.remainingBuildTime = type.buildTime();
  t.order = Orders::Nothing;
  p.buildUnit = trainee;
  // The producer's timer is the one that counts; step copies it to the trainee each frame.
  p.remainingTrainTime = type.buildTime();
  p.order = Orders::Train;
}

// Completes the trainee, sends it out or docks it, then moves the queue up and starts the next
// entry.
void finishHead(World& world, UnitState& producer)
{
  UnitState& t = world.unit(producer.buildUnit);
  t.inside = false;
  t.completed = true;
  t.remainingBuildTime = 0;
  t.buildUnit = kNoUnit;
  // Hit points are kept in 1/256 units, so 40 are stored as 10240. They are set to the full value
  // because the growth per frame in step is rounded down.
  t.hp256 = std::max(1, t.type.maxHitPoints()) << 8;
  t.shields = t.type.maxShields();
  t.order = Orders::PlayerGuard;
  // A hangar's trainee is docked, so it gets neither a place outside nor a rally order.
  if (hangar::isHangar(producer.type))
    hangar::dock(world, producer, t);
  else
  {
    // Out below the producer, then to its rally point.
    world.setPosition(t.id, producer.x(), producer.bottom() + t.type.dimensionUp() + 1);
    // Its destination becomes the spot where it stands, which holds if there is no rally point.
    t.targetX = t.x();
    t.targetY = t.y();
    toRally(world, t, producer.hasRally, producer.rallyX, producer.rallyY, producer.rallyUnit);
  }
  // Moves the head to the back, where the next line blanks it: A, B, None becomes B, None, A and
  // then B, None, None.
  std::rotate(producer.queue.begin(), producer.queue.begin() + 1, producer.queue.end());
  producer.queue[kQueueSize - 1] = UnitTypes::None;
  --producer.queueSize;
  producer.buildUnit = kNoUnit;
  producer.remainingTrainTime = 0;
  producer.order = Orders::Nothing;
  if (t.type == UnitTypes::Terran_Nuclear_Missile)
    nuke::store(world, producer.id, t.id);
  // Must come after the clearing above, which would otherwise wipe the next trainee's link, timer
  // and order.
  if (producer.queueSize > 0)
    startHead(world, producer);
}

// Turns the egg into its unit under the same id, and adds a second unit for types that come in
// pairs.
void hatch(World& world, UnitState& egg)
{
  UnitType type = egg.buildType;
  world.changeType(egg.id, type);
  egg.buildType = UnitTypes::None;
  egg.remainingBuildTime = 0;
  egg.completed = false;
  // Step completes the unit in the next frame: an egg that runs out in frame 400 gives a completed
  // unit in 401.
  egg.completeAtFrame = world.frame() + 1;
  egg.hp256 = std::max(1, type.maxHitPoints()) << 8;
  egg.order = Orders::PlayerGuard;
  // The egg kept its Hatchery's rally point.
  const bool hasRally = egg.hasRally;
  // Copied out before the fields are cleared, because the twin needs the same rally point.
  const int rallyX = egg.rallyX, rallyY = egg.rallyY, rallyUnit = egg.rallyUnit;
  egg.hasRally = false;
  egg.rallyUnit = kNoUnit;
  toRally(world, egg, hasRally, rallyX, rallyY, rallyUnit);
  if (type.isTwoUnitsInOneEgg())
  {
    // The twin stands a few pixels off so the two don't share a spot. It isn't charged: the price
    // covers the pair.
    int twin = world.createUnit(type, egg.player, egg.x() + 8, egg.y() + 4, false);
    world.unit(twin).completeAtFrame = world.frame() + 1;
    world.unit(twin).hp256 = std::max(1, type.maxHitPoints()) << 8;
    world.unit(twin).order = Orders::PlayerGuard;
    toRally(world, world.unit(twin), hasRally, rallyX, rallyY, rallyUnit);
  }
}
}  // namespace

// A Zergling needs 1, so its egg takes 2 for the pair.
int morphSupply(UnitType type)
{
  return type.supplyRequired() * (type.isTwoUnitsInOneEgg() ? 2 : 1);
}

// The tests shared by training, morphs and add-ons. The first failure is returned, so a request
// short of both money and tech reports the cost. Passing kNoUnit as builder skips the tests on the
// builder itself.
Error checkMake(const World& world, int player, int builder, UnitType type, const Budget& committed)
{
  UnitType builderType = type.whatBuilds().first;
  if (builder != kNoUnit)
  {
    if (!world.validUnit(builder) || !world.unit(builder).alive)
      return Errors::Unit_Does_Not_Exist;
    const UnitState& b = world.unit(builder);
    if (b.player != player)
      return Errors::Unit_Not_Owned;
    if (b.type != builderType)
      return Errors::Incompatible_UnitType;
    Error room = hangar::checkRoom(world, b, 0);
    if (room != Errors::None)
      return room;
    UnitType addon = requiredAddon(b.type, type);
    // The add-on must be finished and attached to this very builder; one on a neighbouring
    // building doesn't help.
    if (addon != UnitTypes::None &&
        !(world.validUnit(b.addon) && world.unit(b.addon).alive && world.unit(b.addon).completed &&
          world.unit(b.addon).type == addon))
      return Errors::Insufficient_Tech;
  }
  int supply = type.isBuilding() ? 0 : addedSupply(builderType, type);
  int minerals = type.mineralPrice(), gas = type.gasPrice();
  // The committed budget goes in too, so that requests already accepted but not yet charged can't
  // be paid for twice from one stock.
  Error cost = world.checkCost(player, minerals, gas, supply, type.getRace(), committed);
  if (cost != Errors::None)
    return cost;
  for (const auto& req : type.requiredUnits())
    if (!world.hasRequirement(player, req.first))
      return Errors::Insufficient_Tech;
  if (type == UnitTypes::Zerg_Greater_Spire && !world.hasRequirement(player, UnitTypes::Zerg_Hive))
    return Errors::Insufficient_Tech;
  TechType tech = type.requiredTech();
  // None and Unknown are sorted out first, as the tech id is used directly as an index.
  if (tech != TechTypes::None && tech != TechTypes::Unknown &&
      !world.player(player).researched[tech.getID()])
    return Errors::Insufficient_Tech;
  return Errors::None;
}

Error checkTrain(const World& world, int unit, UnitType type, const Budget& committed)
{
  const UnitState& u = world.unit(unit);
  // Larva types are made by morphing a larva; a depot picks one of its larvae.
  if (type.whatBuilds().first == UnitTypes::Zerg_Larva)
  {
    if (u.type == UnitTypes::Zerg_Larva)
      return checkMorph(world, unit, type, committed);
    // Takes the first larva in the world's order. The loop in train is the same, so both settle on
    // the same larva if nothing changed in between; keep them alike.
    if (isZergDepot(u.type))
    {
      for (int id : world.live())
        if (world.unit(id).alive && world.unit(id).type == UnitTypes::Zerg_Larva && world.unit(id).hatchery == unit)
          return checkMorph(world, id, type, committed);
      return Errors::Unit_Does_Not_Exist;
    }
    return Errors::Incompatible_UnitType;
  }
  if (type.isBuilding())
    return Errors::Incompatible_UnitType;
  if (!u.completed || u.type != type.whatBuilds().first)
    return u.completed ? Errors::Incompatible_UnitType : Errors::Unit_Busy;
  // A buildUnit with an empty queue means an add-on is being built, which blocks training just as
  // a full queue does.
  if (u.queueSize >= kQueueSize || (u.buildUnit != kNoUnit && u.queueSize == 0))
    return Errors::Unit_Busy;
  if (u.type == UnitTypes::Terran_Nuclear_Silo && (u.queueSize > 0 || nuke::missileIn(world, u) != kNoUnit))
    return Errors::Unit_Busy;  // a silo holds one missile
  return checkMake(world, u.player, unit, type, committed);
}

// Queues the type, or hands it to morph when it comes from a larva.
void train(World& world, int unit, UnitType type)
{
  UnitState& u = world.unit(unit);
  if (type.whatBuilds().first == UnitTypes::Zerg_Larva)
  {
    if (u.type == UnitTypes::Zerg_Larva)
    {
      morph(world, unit, type);
      return;
    }
    for (int id : world.live())
      if (world.unit(id).alive && world.unit(id).type == UnitTypes::Zerg_Larva && world.unit(id).hatchery == unit)
      {
        morph(world, id, type);
        return;
      }
    return;
  }
  // Each entry is paid for when queued, not when started, which is why cancelTrain refunds waiting
  // entries too.
  world.charge(u.player, type.mineralPrice(), type.gasPrice());
  u.queue[u.queueSize++] = type;
  // Later entries wait until finishHead or cancelTrain brings them to the front.
  if (u.queueSize == 1)
    startHead(world, u);
}

Error checkCancelTrain(const World& world, int unit, int slot)
{
  const UnitState& u = world.unit(unit);
  if (u.queueSize == 0)
    return Errors::Incompatible_State;
  // Slot -2 means the last entry, so it is valid whenever the queue isn't empty.
  if (slot == -2)
    return Errors::None;
  return slot >= 0 && slot < u.queueSize ? Errors::None : Errors::Invalid_Parameter;
}

void cancelTrain(World& world, int unit, int slot)
{
  UnitState& u = world.unit(unit);
  if (slot == -2)
    slot = u.queueSize - 1;
  UnitType type = u.queue[slot];
  world.refund(u.player, type.mineralPrice(), type.gasPrice());
  if (slot == 0 && u.buildUnit != kNoUnit)
  {
    int trainee = u.buildUnit;
    // The link is cut before the kill, so the producer no longer points at the trainee while it is
    // removed.
    u.buildUnit = kNoUnit;
    world.killUnit(trainee);
  }
  // Closes the gap: cancelling slot 1 of A, B, C leaves A, C, None.
  std::copy(u.queue.begin() + slot + 1, u.queue.end(), u.queue.begin() + slot);
  u.queue[kQueueSize - 1] = UnitTypes::None;
  --u.queueSize;
  // Only the head has a trainee and a timer. Cancelling a waiting entry leaves the head's progress
  // alone.
  if (slot == 0)
  {
    u.remainingTrainTime = 0;
    u.order = Orders::Nothing;
    if (u.queueSize > 0)
      startHead(world, u);
  }
}

Error checkMorph(const World& world, int unit, UnitType type, const Budget& committed)
{
  const UnitState& u = world.unit(unit);
  if (!u.completed || u.isMorphing())
    return Errors::Unit_Busy;
  // The exact type is needed: a Hive comes from a Lair, not from a Hatchery.
  if (u.type != type.whatBuilds().first)
    return Errors::Incompatible_UnitType;
  if (type.isBuilding() && !u.type.isBuilding())
    return Errors::Incompatible_UnitType;  // a Drone's buildings go through build()
  if (u.type.isBuilding() && (u.queueSize > 0 || u.tech != TechTypes::None || u.upgrade != UpgradeTypes::None))
    return Errors::Unit_Busy;
  // BWAPI names the High Templar as the maker of an Archon, for example, but it has no cocoon and
  // is refused here.
  if (!u.type.isBuilding() && cocoonFor(u.type) == UnitTypes::None)
    return Errors::Incompatible_UnitType;
  return checkMake(world, u.player, unit, type, committed);
}

// Starts a building's morph in place, or puts a unit into its egg.
void morph(World& world, int unit, UnitType type)
{
  UnitState& u = world.unit(unit);
  world.charge(u.player, type.mineralPrice(), type.gasPrice());
  movement::halt(u);
  u.buildType = type;
  u.remainingBuildTime = type.buildTime();
  if (u.type.isBuilding())
  {
    // A building keeps working as what it was, complete, while its type already reads the new one.
    u.morphFrom = u.type;
    // morphFrom has to be saved first, since this call overwrites the old type. It marks the
    // building morph for step and cancelMorph.
    world.changeType(unit, type);
    u.order = Orders::ZergBuildingMorph;
    return;
  }
  UnitType cocoon = cocoonFor(u.type);
  u.morphFrom = UnitTypes::None;
  // The egg takes its own copy of the rally point because the link to the hatchery is cut just
  // below; hatch reads it later.
  if (world.validUnit(u.hatchery))
  {
    const UnitState& h = world.unit(u.hatchery);
    u.hasRally = h.hasRally;
    u.rallyX = h.rallyX;
    u.rallyY = h.rallyY;
    u.rallyUnit = h.rallyUnit;
  }
  u.hatchery = kNoUnit;
  world.changeType(unit, cocoon);
  u.completed = false;
  u.hp256 = std::max(1, cocoon.maxHitPoints()) << 8;
  u.order = Orders::ZergUnitMorph;
  u.target = u.orderTarget = kNoUnit;
}

// Once a morph is over buildType is None, so there is nothing left to cancel.
Error checkCancelMorph(const World& world, int unit)
{
  const UnitState& u = world.unit(unit);
  return u.isMorphing() && u.buildType != UnitTypes::None ? Errors::None : Errors::Incompatible_State;
}

void cancelMorph(World& world, int unit)
{
  UnitState& u = world.unit(unit);
  UnitType target = u.buildType;
  // Neither mark is set for a building placed by a Drone, so construction deals with it, and this
  // must come before the refund below.
  if (u.morphFrom == UnitTypes::None && !isEggType(u.type))
  {
    // A Drone's building under construction.
    construction::cancelConstruction(world, unit);
    return;
  }
  world.refund(u.player, target.mineralPrice(), target.gasPrice());
  if (u.morphFrom != UnitTypes::None)
  {
    world.changeType(unit, u.morphFrom);
    // It regenerated toward the new type's maximum meanwhile.
    u.hp256 = std::min(u.hp256, std::max(1, u.type.maxHitPoints()) << 8);
    u.morphFrom = UnitTypes::None;
    u.order = Orders::Nothing;
  }
  else
  {
    // Goes back to the type it came from: a Lurker Egg gives a Hydralisk, an ordinary Egg a larva.
    UnitType back = target.whatBuilds().first;
    world.changeType(unit, back);
    u.completed = true;
    u.hp256 = std::max(1, back.maxHitPoints()) << 8;
    u.order = back == UnitTypes::Zerg_Larva ? Orders::Larva : Orders::PlayerGuard;
  }
  u.buildType = UnitTypes::None;
  u.remainingBuildTime = 0;
}

Error checkBuildAddon(const World& world, int unit, UnitType type, const Budget& committed)
{
  const UnitState& u = world.unit(unit);
  if (!type.isAddon() || u.type != type.whatBuilds().first)
    return Errors::Incompatible_UnitType;
  if (!u.completed || u.queueSize > 0 || u.addon != kNoUnit || u.tech != TechTypes::None ||
      u.upgrade != UpgradeTypes::None)
    return Errors::Unit_Busy;
  // The add-on sits at a fixed offset from the parent's top left tile: a parent at 10, 20 gets it
  // at 14, 21. buildAddon uses the same offset, and the two must agree.
  Error e = construction::canBuildHere(world, u.player, unit, u.tileX() + 4, u.tileY() + 1, type, false);
  if (e != Errors::None)
    return e;
  return checkMake(world, u.player, unit, type, committed);
}

void buildAddon(World& world, int unit, UnitType type)
{
  UnitState& u = world.unit(unit);
  world.charge(u.player, type.mineralPrice(), type.gasPrice());
  int addon = world.createAtTile(type, u.player, u.tileX() + 4, u.tileY() + 1, false);
  UnitState& a = world.unit(addon);
  // The parent is looked up again after the create, and the older reference isn't used past it.
  UnitState& p = world.unit(unit);
  a.addonParent = unit;
  a.buildUnit = unit;
  a.remainingBuildTime = type.buildTime();
  p.addon = addon;
  // With the queue empty, this link is what makes checkTrain report the parent as busy.
  p.buildUnit = addon;
  p.order = Orders::BuildAddon;
}

Error checkCancelAddon(const World& world, int unit)
{
  const UnitState& u = world.unit(unit);
  return world.validUnit(u.addon) && !world.unit(u.addon).completed ? Errors::None : Errors::Incompatible_State;
}

// Takes the parent's id and cancels the add-on attached to it.
void cancelAddon(World& world, int unit)
{
  construction::cancelConstruction(world, world.unit(unit).addon);
}

void spawnLarvae(World& world, int depot, int count)
{
  for (int i = 0; i < count; ++i)
  {
    // Looked up anew on each round, as the round before created a unit.
    const UnitState& d = world.unit(depot);
    // The first free place along the depot's lower edge.
    int slot = 0;
    for (; slot < kMaxLarvae; ++slot)
    {
      // Places are 32 pixels apart, starting left of the centre: a depot at x 500 has them at 468,
      // 500 and so on. A place is taken only if a larva stands at exactly that x.
      int x = d.x() - 32 + slot * 32;
      bool taken = false;
      for (int id : world.live())
      {
        const UnitState& l = world.unit(id);
        if (l.alive && l.type == UnitTypes::Zerg_Larva && l.hatchery == depot && l.x() == x)
          taken = true;
      }
      if (!taken)
        break;
    }
    // If no place is free, the larva shares the last one.
    int x = d.x() - 32 + std::min(slot, kMaxLarvae - 1) * 32;
    int y = d.bottom() + UnitTypes::Zerg_Larva.dimensionUp() + 1;
    int larva = world.createUnit(UnitTypes::Zerg_Larva, d.player, x, y, true);
    world.unit(larva).hatchery = depot;
  }
}

void step(World& world)
{
  // The count is fixed before the loop, so units added past it during this pass get their first
  // step in the next frame.
  const int count = world.unitCount();
  for (int id = 0; id < count; ++id)
  {
    UnitState& u = world.unit(id);
    if (!u.alive)
      continue;
    // A completeAtFrame of -1 means no completion is planned.
    if (!u.completed && u.completeAtFrame >= 0 && u.completeAtFrame <= world.frame())
    {
      u.completed = true;
      u.completeAtFrame = -1;
    }
    // A morph started this frame runs from the next: it lasts its whole build time.
    if (u.changedFrame == world.frame() && (isEggType(u.type) || u.morphFrom != UnitTypes::None))
      continue;
    if (isEggType(u.type) && u.buildType != UnitTypes::None)
    {
      // A build time of 300 started in frame 100 is first counted in 101 and hatches in 400.
      if (--u.remainingBuildTime <= 0)
        hatch(world, world.unit(id));
      continue;
    }
    if (u.morphFrom != UnitTypes::None)
    {
      if (--u.remainingBuildTime <= 0)
      {
        int oldMax = std::max(1, u.morphFrom.maxHitPoints());
        // Keeps the share of health, not the number: 625 of 1250 becomes 900 of 1800. The product
        // is formed in 64 bits so it can't overflow before the division.
        u.hp256 = static_cast<int>(static_cast<int64_t>(u.hp256) * std::max(1, u.type.maxHitPoints()) / oldMax);
        u.morphFrom = UnitTypes::None;
        u.buildType = UnitTypes::None;
        u.remainingBuildTime = 0;
        u.order = Orders::Nothing;
      }
      continue;
    }
    // Both are tested because a parent building an add-on also has buildUnit set, but an empty
    // queue.
    if (u.queueSize > 0 && u.buildUnit != kNoUnit)
    {
      UnitState& t = world.unit(u.buildUnit);
      --u.remainingTrainTime;
      t.remainingBuildTime = u.remainingTrainTime;
      int maxHp = std::max(1, t.type.maxHitPoints()) << 8;
      // Nine tenths of the maximum are spread over the build time, at least 1/256 point a frame.
      // For 40 hit points and 360 frames that is 9216 / 360, rounded down to 25.
      t.hp256 = std::min(maxHp, t.hp256 + std::max(1, maxHp * 9 / 10 / std::max(1, t.type.buildTime())));
      if (u.remainingTrainTime <= 0)
        finishHead(world, world.unit(id));
      continue;
    }
    if (u.completed && isZergDepot(u.type) && u.player != world.neutralPlayer())
    {
      // With a full set of larvae the timer is held at its start, so a whole interval passes after
      // one is used.
      if (larvaCount(world, id) >= kMaxLarvae)
        u.larvaTimer = kLarvaFrames;
      else if (--u.larvaTimer <= 0)
      {
        spawnLarvae(world, id, 1);
        world.unit(id).larvaTimer = kLarvaFrames;
      }
    }
  }
}
}  // namespace production
}  // namespace bwsim
