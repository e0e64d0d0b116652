/*
 * Checks building sites, sends workers to them and carries each building from placement to
 * completion, cancellation or a pause. The check functions take a const World and return a BWAPI
 * error; build, resume, cancelConstruction and halt act without repeating those checks, so a
 * caller runs the matching check first. build only stores the type and site on the worker; step,
 * run once per frame, notices the arrival, and the placement then tests site and price again. A
 * builder and its building name each other through buildUnit, and the code acts on that link only
 * where both sides agree.
 */
#include "bwsim/Construction.h"

#include "bwsim/Movement.h"
#include "bwsim/Production.h"
#include "bwsim/World.h"

#include <algorithm>
#include <stdexcept>

using namespace BWAPI;

namespace bwsim
{
namespace construction
{
namespace
{
// A resource depot keeps this many tiles (Chebyshev, 3 blocked, 4 allowed) from resources.
constexpr int kDepotResourceGap = 3;
// Pylon power: an ellipse of 8 by 5 tiles' radius around the Pylon's centre.
constexpr int64_t kPowerRadiusX = 256;
// Both radii are 64-bit because hasPowerAt multiplies them with squared pixel distances: a dx of
// 8000 gives 64,000,000 * 25,600, far past what an int holds.
constexpr int64_t kPowerRadiusY = 160;

bool isGeyser(const UnitState& u)
{
  return u.alive && u.type == UnitTypes::Resource_Vespene_Geyser;
}

// Bounds are inclusive, so boxes that share a single pixel column overlap. A box ending at 63 and
// one starting at 64 are only neighbours, which is why callers subtract 1 from right and bottom
// edges.
bool overlaps(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2)
{
  return l1 <= r2 && l2 <= r1 && t1 <= b2 && t2 <= b1;
}

// Whether the unit stands on tiles and blocks a building site.
bool blocksPlacement(const UnitState& u)
{
  return u.alive && !u.inside && !u.flies();
}

// The SCV must name the building back, so a builder that has since taken another job no longer
// counts. One still walking doesn't count either, so a resumed building waits for its arrival.
bool activeBuilder(const World& world, const UnitState& building)
{
  if (!world.validUnit(building.buildUnit))
    return false;
  const UnitState& scv = world.unit(building.buildUnit);
  return scv.alive && scv.order == Orders::ConstructingBuilding && scv.buildUnit == building.id && !scv.moving;
}

void growHitPoints(UnitState& b)
{
  int maxHp = std::max(1, b.type.maxHitPoints()) << 8;
  // A refinery or Drone-made building starts at a tenth of its hit points, so the other nine
  // tenths are spread over the build time. With 1000 hit points and 1200 frames that is 256000 * 9
  // / 10 / 1200 = 192, or three quarters of a point per frame.
  int perFrame = std::max(1, maxHp * 9 / 10 / std::max(1, b.type.buildTime()));
  b.hp256 = std::min(maxHp, b.hp256 + perFrame);
}

void complete(World& world, UnitState& b)
{
  b.completed = true;
  b.remainingBuildTime = 0;
  b.buildType = UnitTypes::None;
  b.shields = b.type.maxShields();
  b.order = Orders::Nothing;
  if (world.validUnit(b.buildUnit))
  {
    UnitState& other = world.unit(b.buildUnit);
    // A builder that no longer names this building keeps its present order.
    if (other.buildUnit == b.id)
    {
      other.buildUnit = kNoUnit;
      if (other.order == Orders::ConstructingBuilding)
      {
        other.order = Orders::PlayerGuard;
        other.target = other.orderTarget = kNoUnit;
      }
      else if (other.order == Orders::BuildAddon)
        other.order = Orders::Nothing;
    }
  }
  b.buildUnit = kNoUnit;
}

// The worker reached its site: the building starts, or the worker gives up.
void place(World& world, UnitState& w)
{
  UnitType type = w.buildType;
  int tx = w.siteX, ty = w.siteY;
  // The site was checked when the order was given, but the world may have changed during the walk.
  // Nothing has been charged yet, so a failure here needs no refund.
  if (canBuildHere(world, w.player, w.id, tx, ty, type, false) != Errors::None ||
      production::checkMake(world, w.player, kNoUnit, type, Budget()) != Errors::None)
  {
    w.order = Orders::PlayerGuard;
    w.buildType = UnitTypes::None;
    return;
  }
  world.charge(w.player, type.mineralPrice(), type.gasPrice());
  // The id is kept because the code below fetches both units afresh once the building exists, and
  // no longer uses the reference w.
  const int worker = w.id;
  int building;
  if (type.isRefinery())
  {
    // The geyser itself turns into the refinery and keeps its id. The lookup can't fail here,
    // since canBuildHere has just found a geyser on the same tile.
    building = geyserAt(world, tx, ty);
    world.changeOwner(building, w.player);
    world.changeType(building, type);
    UnitState& b = world.unit(building);
    b.completed = false;
    // A tenth of the maximum, but at least one whole point: 750 hit points give 192000 / 10 =
    // 19200, which is 75 points.
    b.hp256 = std::max(256, (std::max(1, type.maxHitPoints()) << 8) / 10);
  }
  else if (type.getRace() == Races::Zerg)
  {
    // The Drone itself becomes the building.
    building = worker;
    UnitState& b = world.unit(building);
    b.carrying = b.cargo = 0;
    // Positions are centres in pixels: a building of 3 by 2 tiles at tile (10, 20) is centred on
    // (320 + 48, 640 + 32) = (368, 672).
    world.setPosition(building, tx * 32 + type.tileWidth() * 16, ty * 32 + type.tileHeight() * 16);
    world.changeType(building, type);
    b.completed = false;
    b.hp256 = std::max(256, (std::max(1, type.maxHitPoints()) << 8) / 10);
    b.target = b.orderTarget = kNoUnit;
  }
  else
    building = world.createAtTile(type, w.player, tx, ty, false);

  UnitState& b = world.unit(building);
  UnitState& wk = world.unit(worker);
  b.remainingBuildTime = type.buildTime();
  b.buildType = type.getRace() == Races::Zerg ? type : UnitTypes::None;
  b.order = Orders::IncompleteBuilding;
  // Builder and building are the same unit here. Going on would let the Zerg branch below mark the
  // new building for removal on the next frame.
  if (building == worker)
    return;
  // Only a Zerg refinery gets here, because its building grew out of the geyser and the Drone is
  // still a separate unit.
  if (type.getRace() == Races::Zerg)
  {
    // The Drone stays for one frame in IncompleteBuilding, then is used up.
    wk.order = Orders::IncompleteBuilding;
    wk.buildType = UnitTypes::None;
    wk.removeAtFrame = world.frame() + 1;
    wk.usedUp = true;
    b.buildUnit = kNoUnit;
  }
  else if (type.getRace() == Races::Terran)
  {
    wk.order = Orders::ConstructingBuilding;
    wk.buildType = UnitTypes::None;
    wk.buildUnit = building;
    wk.target = wk.orderTarget = building;
    // With both directions set, activeBuilder accepts the SCV and step can advance the building.
    b.buildUnit = worker;
  }
  else
  {
    // A Probe only starts the warp-in.
    wk.order = Orders::PlayerGuard;
    wk.buildType = UnitTypes::None;
    wk.target = wk.orderTarget = kNoUnit;
    b.buildUnit = kNoUnit;
  }
}
}  // namespace

// A geyser that became a refinery has changed its type and is no longer found, which keeps a
// second refinery off it.
int geyserAt(const World& world, int tx, int ty)
{
  const auto at = [&](int id) {
    const UnitState& g = world.unit(id);
    return isGeyser(g) && g.tileX() == tx && g.tileY() == ty;
  };
  int found = kNoUnit;
  for (int id : world.geyserIds())
    if (at(id))
    {
      found = id;
      break;
    }
#ifdef BWSIM_SELF_CHECKS
  // The full search yields the lowest matching id, so the comparison also requires geyserIds to
  // offer that one first.
  int everywhere = kNoUnit;
  for (int id = 0; id < world.unitCount() && everywhere == kNoUnit; ++id)
    if (at(id))
      everywhere = id;
  if (found != everywhere)
    throw std::logic_error("construction: the kept geysers' answer differs from a search of every unit");
#endif
  return found;
}

bool hasPower(const World& world, int player, int tx, int ty, int width, int height)
{
  // Only the footprint's centre has to be powered, not each of its tiles.
  return hasPowerAt(world, player, tx * 32 + width * 16, ty * 32 + height * 16);
}

bool hasPowerAt(const World& world, int player, int x, int y)
{
  const int64_t cx = x, cy = y;
  for (int id : world.live())
  {
    const UnitState& p = world.unit(id);
    if (!p.alive || !p.completed || p.player != player || p.type != UnitTypes::Protoss_Pylon)
      continue;
    int64_t dx = cx - p.x(), dy = cy - p.y();
    // The ellipse equation is multiplied out to stay in whole numbers. The edge itself is
    // unpowered: dx = 256 with dy = 0 makes both sides equal and fails, while dx = 255 passes.
    if (dx * dx * kPowerRadiusY * kPowerRadiusY + dy * dy * kPowerRadiusX * kPowerRadiusX <
        kPowerRadiusX * kPowerRadiusX * kPowerRadiusY * kPowerRadiusY)
      return true;
  }
  return false;
}

// The first failed test decides the error. The bounds tests come first so that the tile loops
// below stay on the map.
Error canBuildHere(const World& world, int player, int builder, int tx, int ty, UnitType type, bool checkExplored)
{
  if (!type.isBuilding())
    return Errors::Incompatible_UnitType;
  const Terrain& map = world.terrain();
  if (tx < 0 || ty < 0 || tx >= map.width() || ty >= map.height())
    return Errors::Invalid_Tile_Position;
  const int w = type.tileWidth(), h = type.tileHeight();
  // A top-left tile off the map is an invalid position, while a footprint that merely runs over
  // the edge is an unbuildable location.
  if (tx + w > map.width() || ty + h > map.height())
    return Errors::Unbuildable_Location;
  int geyser = kNoUnit;
  if (type.isRefinery())
  {
    geyser = geyserAt(world, tx, ty);
    if (geyser == kNoUnit)
      return Errors::Unbuildable_Location;
  }
  else
  {
    for (int y = ty; y < ty + h; ++y)
      for (int x = tx; x < tx + w; ++x)
        if (!map.buildable(x, y))
          return Errors::Unbuildable_Location;
  }
  const int left = tx * 32, top = ty * 32, right = (tx + w) * 32 - 1, bottom = (ty + h) * 32 - 1;
  // Only a live unit blocks; any one blocker gives the same answer.
  for (int id : world.live())
  {
    const UnitState& u = world.unit(id);
    // The builder may stand on its own site, and a refinery has to overlap its geyser, so neither
    // counts as a blocker.
    if (id == builder || id == geyser || !blocksPlacement(u))
      continue;
    // A building takes its tiles (an add-on's box reaches past them toward its parent).
    const bool tiles = u.type.isBuilding();
    if (tiles ? overlaps(left, top, right, bottom, u.tileX() * 32, u.tileY() * 32,
                         (u.tileX() + u.type.tileWidth()) * 32 - 1, (u.tileY() + u.type.tileHeight()) * 32 - 1)
              : overlaps(left, top, right, bottom, u.left(), u.top(), u.right(), u.bottom()))
      return Errors::Unbuildable_Location;
    if (type.isResourceDepot() && (u.type.isMineralField() || u.type == UnitTypes::Resource_Vespene_Geyser ||
                                   u.type.isRefinery()))
    {
      int rx = u.tileX(), ry = u.tileY();
      // The gap is the difference between the nearest tile columns. A depot on columns 10 to 13
      // and a resource starting at 16 have a gap of 3 and are refused; one starting at 17 has 4
      // and passes if no other resource is near.
      int gapX = std::max({0, rx - (tx + w - 1), tx - (rx + u.type.tileWidth() - 1)});
      int gapY = std::max({0, ry - (ty + h - 1), ty - (ry + u.type.tileHeight() - 1)});
      if (std::max(gapX, gapY) <= kDepotResourceGap)
        return Errors::Unbuildable_Location;
    }
  }
  const bool zerg = type.getRace() == Races::Zerg;
  const bool needsCreep = zerg && type != UnitTypes::Zerg_Hatchery && !type.isRefinery();
  if (!type.isRefinery())
    for (int y = ty; y < ty + h; ++y)
      for (int x = tx; x < tx + w; ++x)
      {
        bool creep = world.creep().has(x, y);
        // A Hatchery meets neither condition, so it may stand on creep or off it. For other races
        // a single creep tile rules out the site.
        if ((needsCreep && !creep) || (!zerg && creep))
          return Errors::Unbuildable_Location;
      }
  if (type.requiresPsi() && !hasPower(world, player, tx, ty, w, h))
    return Errors::Unbuildable_Location;
  if (checkExplored)
    for (int y = ty; y < ty + h; ++y)
      for (int x = tx; x < tx + w; ++x)
        if (!world.vision().explored(player, x, y))
          return Errors::Unbuildable_Location;
  return Errors::None;
}

Error checkBuild(const World& world, int worker, int tx, int ty, UnitType type, const Budget& committed)
{
  const UnitState& w = world.unit(worker);
  if (!w.type.isWorker() || !type.isBuilding() || type.isAddon() || type.whatBuilds().first != w.type)
    return Errors::Incompatible_UnitType;
  if (!w.completed)
    return Errors::Unit_Busy;
  if (tx < 0 || ty < 0 || tx >= world.terrain().width() || ty >= world.terrain().height())
    return Errors::Invalid_Tile_Position;
  // The worker is passed as the builder so that its own body doesn't block the site.
  Error e = canBuildHere(world, w.player, worker, tx, ty, type, false);
  if (e != Errors::None)
    return e;
  return production::checkMake(world, w.player, kNoUnit, type, committed);
}

// Nothing is charged or reserved here. The worker carries the type and site until step sees that
// it has arrived.
void build(World& world, int worker, int tx, int ty, UnitType type)
{
  UnitState& w = world.unit(worker);
  w.order = Orders::PlaceBuilding;
  w.buildType = type;
  w.siteX = tx;
  w.siteY = ty;
  w.target = w.orderTarget = kNoUnit;
  // A refinery's builder stops beside the geyser: the footprint's centre lies inside it.
  const int geyser = type.isRefinery() ? geyserAt(world, tx, ty) : kNoUnit;
  int x = tx * 32 + type.tileWidth() * 16, y = ty * 32 + type.tileHeight() * 16;
  if (geyser != kNoUnit)
    movement::approachPoint(w, world.unit(geyser), x, y);
  movement::moveTo(world, w, x, y);
}

Error checkResume(const World& world, int worker, int building)
{
  const UnitState& w = world.unit(worker);
  const UnitState& b = world.unit(building);
  if (w.type != UnitTypes::Terran_SCV || !b.type.isBuilding() || b.type.getRace() != Races::Terran || b.type.isAddon())
    return Errors::Incompatible_UnitType;
  if (b.player != w.player)
    return Errors::Unit_Not_Owned;
  if (b.completed)
    return Errors::Incompatible_State;
  // Another worker holds the building only while it is alive and names it back, so a building
  // whose builder died or left can be taken over.
  if (world.validUnit(b.buildUnit) && b.buildUnit != worker && world.unit(b.buildUnit).alive &&
      world.unit(b.buildUnit).buildUnit == building)
    return Errors::Unit_Busy;
  return Errors::None;
}

void resume(World& world, int worker, int building)
{
  UnitState& w = world.unit(worker);
  UnitState& b = world.unit(building);
  w.order = Orders::ConstructingBuilding;
  w.buildUnit = building;
  w.target = w.orderTarget = building;
  // Hit points and remaining time stay as they were, so the work continues from there once the SCV
  // has stopped moving.
  b.buildUnit = worker;
  int x, y;
  movement::approachPoint(w, b, x, y);
  movement::moveTo(world, w, x, y);
}

Error checkCancelConstruction(const World& world, int building)
{
  const UnitState& b = world.unit(building);
  return b.type.isBuilding() && !b.completed ? Errors::None : Errors::Incompatible_State;
}

void cancelConstruction(World& world, int building)
{
  UnitState& b = world.unit(building);
  // Type and owner are copied first because the unit below is either changed into a Drone or
  // killed.
  UnitType type = b.type;
  const int player = b.player;
  // Three quarters of the price come back.
  world.refund(player, type.mineralPrice() * 3 / 4, type.gasPrice() * 3 / 4);
  if (world.validUnit(b.buildUnit))
  {
    UnitState& other = world.unit(b.buildUnit);
    if (other.buildUnit == building)
    {
      other.buildUnit = kNoUnit;
      if (other.order == Orders::ConstructingBuilding)
        other.order = Orders::PlayerGuard;
      else if (other.order == Orders::BuildAddon)
        other.order = Orders::Nothing;
    }
    b.buildUnit = kNoUnit;
  }
  // The parent forgets the add-on only if it still names this one.
  if (world.validUnit(b.addonParent) && world.unit(b.addonParent).addon == building)
    world.unit(b.addonParent).addon = kNoUnit;
  if (type.getRace() == Races::Zerg && !type.isRefinery())
  {
    // The Drone comes back where the building stood.
    world.changeType(building, UnitTypes::Zerg_Drone);
    UnitState& d = world.unit(building);
    d.completed = true;
    d.buildType = UnitTypes::None;
    d.remainingBuildTime = 0;
    // The building's partial hit points are replaced by a healthy Drone's, in 1/256 points.
    d.hp256 = UnitTypes::Zerg_Drone.maxHitPoints() << 8;
    d.order = Orders::PlayerGuard;
    return;
  }
  // The spot just below the building is read before the unit is killed.
  int x = b.x(), y = b.bottom() + 12;
  world.killUnit(building);
  // The Drone that started an Extractor was used up as a separate unit, so a new one is created
  // rather than the building changed back.
  if (type == UnitTypes::Zerg_Extractor)
  {
    const int drone = world.createUnit(UnitTypes::Zerg_Drone, player, x, y, true);
    world.unit(drone).cameBack = true;
  }
}

Error checkHalt(const World& world, int worker)
{
  const UnitState& w = world.unit(worker);
  return w.order == Orders::ConstructingBuilding ? Errors::None : Errors::Incompatible_State;
}

void halt(World& world, int worker)
{
  UnitState& w = world.unit(worker);
  // The building lets go of the SCV but keeps its progress, so checkResume accepts another worker
  // later.
  if (world.validUnit(w.buildUnit) && world.unit(w.buildUnit).buildUnit == worker)
    world.unit(w.buildUnit).buildUnit = kNoUnit;
  w.buildUnit = kNoUnit;
  w.order = Orders::PlayerGuard;
  w.target = w.orderTarget = kNoUnit;
  movement::halt(w);
}

void step(World& world)
{
  // The count is fixed before the loop, so ids added past it while placing are first handled in
  // the next step.
  const int count = world.unitCount();
  for (int id = 0; id < count; ++id)
  {
    UnitState& u = world.unit(id);
    if (!u.alive)
      continue;
    // A negative frame means no removal is due. A Drone used up on frame 100 carries 101 and is
    // killed by the next frame's step.
    if (u.removeAtFrame >= 0 && u.removeAtFrame <= world.frame())
    {
      u.removeAtFrame = -1;
      world.killUnit(id);
      continue;
    }
    if (u.order == Orders::PlaceBuilding)
    {
      if (movement::arrived(u))
        place(world, u);
      continue;
    }
    if (u.order == Orders::ConstructingBuilding && u.moving)
      continue;  // still walking to the building it resumes
    if (!u.type.isBuilding() || u.completed || u.morphFrom != UnitTypes::None)
      continue;
    // An add-on has a parent and grows without an SCV, as Zerg and Protoss buildings do. Other
    // Terran buildings stand still without an active builder.
    bool terran = u.type.getRace() == Races::Terran && u.addonParent == kNoUnit;
    if (terran && !activeBuilder(world, u))
      continue;
    growHitPoints(u);
    // Growth comes before the countdown, so the last frame still adds its hit points before the
    // building completes.
    if (--u.remainingBuildTime <= 0)
      complete(world, u);
  }
}
}  // namespace construction
}  // namespace bwsim
