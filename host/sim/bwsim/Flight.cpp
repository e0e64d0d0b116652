/*
 * Carries out lift-off, flight and landing for buildings that can fly. handles() says whether a
 * command belongs here, check() accepts or refuses it, apply() sets the order and its timer, and
 * step() then does the work frame by frame. The state lies in order, orderTimer and lifted: under
 * BuildingLand a zero timer means flying to the site and a positive one setting down. lifted
 * changes in step() and not in apply(), so a rising building still counts as standing on the
 * ground.
 */
#include "bwsim/Flight.h"

#include "bwsim/Construction.h"
#include "bwsim/Movement.h"
#include "bwsim/World.h"

#include <algorithm>

using namespace BWAPI;

namespace bwsim
{
namespace flight
{
namespace
{
bool rising(const UnitState& u)
{
  return u.order == Orders::LiftingOff;
}

bool settingDown(const UnitState& u)
{
  return u.order == Orders::BuildingLand && u.orderTimer > 0;
}

// In the air and free to take a new order.
bool airborne(const UnitState& u)
{
  return u.lifted && !settingDown(u);
}

// Tiles are 32 pixels wide and half a tile is 16: a building 4 tiles wide at tile 10 has its
// centre at 320 + 64 = 384.
int siteCentreX(const UnitState& u, int tx)
{
  return tx * 32 + u.type.tileWidth() * 16;
}

int siteCentreY(const UnitState& u, int ty)
{
  return ty * 32 + u.type.tileHeight() * 16;
}

// apply() calls this before it sets a new order, because the cleared timer is what marks the
// flight leg of a landing. lifted is left as it is.
void rest(UnitState& u)
{
  movement::halt(u);
  u.order = Orders::Nothing;
  u.orderTimer = 0;
  u.target = u.orderTarget = kNoUnit;
}

// The add-on stays where it stands and goes to the neutral player.
void detachAddon(World& world, UnitState& b)
{
  if (!world.validUnit(b.addon))
    return;
  UnitState& a = world.unit(b.addon);
  // The building's side of the link is cleared even when the add-on is already dead, so no stale
  // id is left behind.
  b.addon = kNoUnit;
  if (!a.alive)
    return;
  a.addonParent = kNoUnit;
  a.buildUnit = kNoUnit;
  a.order = Orders::Nothing;
  world.changeOwner(a.id, world.neutralPlayer());
}

// A free add-on the building makes, at the add-on place of where it stands now.
void attachAddon(World& world, UnitState& b)
{
  // A building at tile (10, 20) looks for an add-on whose corner is at (14, 21). The first match
  // that has no parent is taken.
  const int tx = b.tileX() + 4, ty = b.tileY() + 1;
  for (int id : world.live())
  {
    UnitState& a = world.unit(id);
    if (!a.alive || !a.type.isAddon() || a.type.whatBuilds().first != b.type || a.addonParent != kNoUnit ||
        a.tileX() != tx || a.tileY() != ty)
      continue;
    if (a.player != b.player)
      world.changeOwner(id, b.player);
    a.addonParent = b.id;
    world.unit(b.id).addon = id;
    return;
  }
}

bool isMove(int type)
{
  return type == kMove || type == kRightClickPosition;
}

bool isFollow(int type)
{
  return type == kFollow || type == kRightClickUnit;
}
}  // namespace

bool handles(const World& world, const Command& c)
{
  if (c.type == kLift || c.type == kLand)
    return true;
  if (!world.validUnit(c.unit) || c.type == kSetRallyPosition || c.type == kSetRallyUnit)
    return false;
  const UnitState& u = world.unit(c.unit);
  // These states are claimed for every other kind of command too, so that check() can refuse what
  // a building cannot do off the ground.
  return u.type.isBuilding() && (u.lifted || rising(u) || u.order == Orders::BuildingLand);
}

Error check(const World& world, const Command& c)
{
  const UnitState& u = world.unit(c.unit);
  if (c.type == kLift || c.type == kLand)
  {
    if (!u.type.isFlyingBuilding())
      return Errors::Incompatible_UnitType;
    if (c.type == kLand)
    {
      // A building still flying to its site may be given another one; once it is setting down it
      // may not.
      if (!airborne(u))
        return Errors::Incompatible_State;
      return construction::canBuildHere(world, u.player, u.id, c.x, c.y, u.type, false);
    }
    if (u.lifted || rising(u))
      return Errors::Incompatible_State;
    // An add-on is linked to its building before it is finished, so the link alone does not show
    // whether the work is done.
    const bool addonUnderway = world.validUnit(u.addon) && !world.unit(u.addon).completed;
    if (!u.completed || u.queueSize > 0 || u.tech != TechTypes::None || u.upgrade != UpgradeTypes::None ||
        u.morphFrom != UnitTypes::None || addonUnderway || u.order == Orders::BuildAddon)
      return Errors::Unit_Busy;
    return Errors::None;
  }
  // A building on its way up or down takes nothing; in the air it moves, follows and stops.
  if (!airborne(u))
    return Errors::Incompatible_State;
  if (isFollow(c.type))
  {
    if (!world.validUnit(c.target) || !world.unit(c.target).alive)
      return Errors::Unit_Does_Not_Exist;
    return c.target == u.id ? Errors::Invalid_Parameter : Errors::None;
  }
  return isMove(c.type) || c.type == kStop ? Errors::None : Errors::Incompatible_State;
}

// Expects a command that check() has accepted: whatever is not a lift, land, stop or follow is
// treated as a move.
void apply(World& world, const Command& c)
{
  UnitState& u = world.unit(c.unit);
  if (c.type == kLift)
  {
    // The add-on is given up as the rise begins, not when the building is in the air.
    detachAddon(world, u);
    rest(u);
    u.order = Orders::LiftingOff;
    u.orderTimer = kLiftFrames;
    return;
  }
  if (c.type == kLand)
  {
    rest(u);
    u.order = Orders::BuildingLand;
    u.siteX = c.x;
    u.siteY = c.y;
    u.hasTargetPosition = true;
    u.targetX = siteCentreX(u, c.x);
    u.targetY = siteCentreY(u, c.y);
    movement::moveTo(world, u, u.targetX, u.targetY);
    return;
  }
  if (c.type == kStop)
  {
    rest(u);
    return;
  }
  rest(u);
  if (isFollow(c.type))
  {
    const UnitState& t = world.unit(c.target);
    u.order = Orders::Follow;
    u.target = u.orderTarget = c.target;
    movement::moveTo(world, u, t.x(), t.y());
    return;
  }
  u.order = Orders::Move;
  u.hasTargetPosition = true;
  // Keeps the target on the map: with a width of 64 tiles x ends up between 0 and 2047.
  u.targetX = std::clamp(c.x, 0, world.terrain().width() * 32 - 1);
  u.targetY = std::clamp(c.y, 0, world.terrain().height() * 32 - 1);
  movement::moveTo(world, u, u.targetX, u.targetY);
}

void step(World& world)
{
  for (int id : world.live())
  {
    UnitState& u = world.unit(id);
    if (!u.alive || !u.type.isFlyingBuilding())
      continue;
    if (rising(u))
    {
      if (--u.orderTimer <= 0)
      {
        u.lifted = true;
        rest(u);
      }
      continue;
    }
    if (u.order == Orders::BuildingLand)
    {
      if (u.orderTimer == 0)
      {
        // A building that has stopped may have stopped short of the site, which is why its
        // position is compared exactly before the descent starts.
        if (u.moving)
          continue;
        // Over the site: it sets down if the site is still free, else it stays up.
        if (u.x() != siteCentreX(u, u.siteX) || u.y() != siteCentreY(u, u.siteY) ||
            construction::canBuildHere(world, u.player, id, u.siteX, u.siteY, u.type, false) != Errors::None)
          rest(u);
        else
          u.orderTimer = kLandFrames;
        continue;
      }
      if (--u.orderTimer > 0)
        continue;
      // The site is tested a second time because something may have come to stand on it during the
      // 32 frames of the descent. If it is blocked, the building is put to rest with lifted still
      // set and stays in the air.
      const bool free =
          construction::canBuildHere(world, u.player, id, u.siteX, u.siteY, u.type, false) == Errors::None;
      rest(u);
      if (free)
      {
        u.lifted = false;
        attachAddon(world, u);
      }
      continue;
    }
    // A finished walk or a stop leaves a building in the air at rest, not on guard.
    if (u.lifted && (u.order == Orders::PlayerGuard || u.order == Orders::Stop))
      rest(u);
  }
}
}  // namespace flight
}  // namespace bwsim
