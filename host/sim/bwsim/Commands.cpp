// World::check and World::apply: a command record's checks and its execution, dispatched to
// the rule that owns it. The same check runs at the call in the issuing view and again when
// the world applies the record.
#include "bwsim/Abilities.h"
#include "bwsim/Construction.h"
#include "bwsim/Economy.h"
#include "bwsim/Flight.h"
#include "bwsim/Merge.h"
#include "bwsim/Movement.h"
#include "bwsim/Production.h"
#include "bwsim/Research.h"
#include "bwsim/World.h"

#include <algorithm>

using namespace BWAPI;

namespace bwsim
{
namespace
{
// What a right click can turn into. World::check and World::apply each switch on the same
// classification, so a new value needs a branch in both. In check the default branch takes Attack
// and Follow, the two that become a walk.
enum class Click
{
  None, Gather, ReturnCargo, Resume, Attack, Follow
};

// What a right click on a unit means for this unit.
Click classifyClick(const World& world, const UnitState& u, const UnitState& t)
{
  if (!t.alive)
    return Click::None;
  // Workers are tested before the enemy test, so mineral fields and the player's own refineries
  // and depots get their special meaning. A case that matches nothing here falls through: a worker
  // clicking an enemy refinery ends in Attack, as the owner test fails.
  if (u.type.isWorker())
  {
    // Before gathering: an SCV resumes an abandoned Refinery as any other Terran building.
    if (u.type == UnitTypes::Terran_SCV && t.player == u.player && !t.completed && t.type.isBuilding() &&
        t.type.getRace() == Races::Terran)
      return Click::Resume;
    // Mineral fields match whoever owns them, a refinery only when it is the worker's own. An
    // unfinished Assimilator also gives Gather, so economy::checkGather has the last word on it.
    if (t.type.isMineralField() || (t.type.isRefinery() && t.player == u.player))
      return Click::Gather;
    // Needs cargo in hand: with carrying at 0, a click on the player's own depot falls through to
    // Follow.
    if (t.type.isResourceDepot() && t.player == u.player && t.completed && !t.lifted && u.carrying != 0)
      return Click::ReturnCargo;
  }
  if (world.isEnemy(u.player, t.player))
    return Click::Attack;
  // Everything not hostile ends here, own and allied units and buildings alike.
  return Click::Follow;
}

// The gate for orders that apply carries out through setMove: the type must be mobile, finished,
// and not inside another unit.
bool canMoveNow(const UnitState& u)
{
  return u.type.canMove() && u.completed && !u.inside;
}

// Ends what the unit was doing before a new order: a trip, a walk to a site, a construction.
void interrupt(World& world, UnitState& u)
{
  economy::leaveTrip(world, u);
  // Reads the order still in force, so interrupt must run before the caller writes the new one;
  // otherwise the construction would not be halted.
  if (u.order == Orders::ConstructingBuilding && u.buildUnit != kNoUnit)
    construction::halt(world, u.id);
  // On the way to a site nothing is under construction yet, so forgetting the planned type is
  // enough.
  if (u.order == Orders::PlaceBuilding)
    u.buildType = UnitTypes::None;
  u.orderTimer = 0;
}

// Shared start of every order that walks. For Follow and AttackUnit, x and y are the target's
// position at the moment the command is applied; the id is kept in both orderTarget and target.
void setMove(World& world, UnitState& u, Order order, int x, int y, int target)
{
  // Must come first: it decides what to wind down from u.order, which the next line overwrites.
  interrupt(world, u);
  u.order = order;
  u.orderTarget = target;
  u.target = target;
  u.hasTargetPosition = true;
  u.targetX = x;
  u.targetY = y;
  movement::moveTo(world, u, x, y);
}

// Brings a pixel position into the map, in place. Terrain sizes are in tiles of 32 pixels: on a
// map 128 tiles wide, x = 5000 becomes 4095 and x = -10 becomes 0.
void clampToMap(const World& world, int& x, int& y)
{
  x = std::clamp(x, 0, world.terrain().width() * 32 - 1);
  y = std::clamp(y, 0, world.terrain().height() * 32 - 1);
}
}  // namespace

// Goes from general to specific: the leave record first, since it has no unit, then existence,
// ownership, the rules that claim a command for themselves, and the switch last. The budget in
// committed reaches just the cases that build, train, morph, research or upgrade.
Error World::check(const Command& c, const Budget& committed) const
{
  if (c.type == kCommandLeaveGame)
    return Errors::None;
  if (!validUnit(c.unit) || !units_[c.unit].alive)
    return Errors::Unit_Does_Not_Exist;
  const UnitState& u = units_[c.unit];
  if (u.player != c.player)
    return Errors::Unit_Not_Owned;
  // Flight, merge and abilities are asked in this order, and apply asks in the same order, so a
  // command is checked and executed by the same rule.
  if (flight::handles(*this, c))
    return flight::check(*this, c);
  if (merge::handles(c))
    return merge::check(*this, c);
  if (abilities::handles(*this, c))
    return abilities::check(*this, c);
  // Stays null for an id out of range. The cases below that dereference t rely on their type being
  // listed in targetNeeded, so a new case that uses t must be added there too.
  const UnitState* t = validUnit(c.target) ? &units_[c.target] : nullptr;
  bool targetNeeded = c.type == kAttackUnit || c.type == kFollow || c.type == kGather ||
                      c.type == kRightClickUnit || c.type == kRepair || c.type == kLoad ||
                      c.type == kUnload || c.type == kSetRallyUnit;
  if (targetNeeded && (t == nullptr || !t->alive))
    return Errors::Unit_Does_Not_Exist;
  switch (c.type)
  {
  case kMove:
  case kAttackMove:
  case kPatrol:
  case kRightClickPosition:
  case kFollow:
  case kAttackUnit:
    return canMoveNow(u) ? Errors::None : Errors::Incompatible_UnitType;
  case kStop:
  case kHoldPosition:
    // Asks for no mobility, unlike the walking orders: a finished unit that cannot move may still
    // be told to stop or hold.
    return u.completed && !u.type.isBuilding() ? Errors::None : Errors::Incompatible_UnitType;
  case kRightClickUnit:
    switch (classifyClick(*this, u, *t))
    {
    case Click::Gather: return economy::checkGather(*this, u, *t);
    case Click::ReturnCargo: return economy::checkReturnCargo(*this, u);
    case Click::Resume: return construction::checkResume(*this, u.id, t->id);
    case Click::None: return Errors::Unit_Does_Not_Exist;
    // Attack and Follow: both become a walk, so they pass the same gate as kMove.
    default: return canMoveNow(u) ? Errors::None : Errors::Incompatible_UnitType;
    }
  case kGather: return economy::checkGather(*this, u, *t);
  case kReturnCargo: return economy::checkReturnCargo(*this, u);
  case kBuild: return construction::checkBuild(*this, u.id, c.x, c.y, UnitType(c.extra), committed);
  case kBuildAddon: return production::checkBuildAddon(*this, u.id, UnitType(c.extra), committed);
  case kTrain: return production::checkTrain(*this, u.id, UnitType(c.extra), committed);
  case kMorph: return production::checkMorph(*this, u.id, UnitType(c.extra), committed);
  case kResearch: return research::checkResearch(*this, c.player, u.id, TechType(c.extra), committed);
  case kUpgrade: return research::checkUpgradeOrder(*this, c.player, u.id, UpgradeType(c.extra), committed);
  case kCancelTrain: return production::checkCancelTrain(*this, u.id, -2);
  case kCancelTrainSlot: return production::checkCancelTrain(*this, u.id, c.extra);
  case kCancelMorph: return production::checkCancelMorph(*this, u.id);
  case kCancelAddon: return production::checkCancelAddon(*this, u.id);
  case kCancelResearch: return research::checkCancelResearch(*this, u.id);
  case kCancelUpgrade: return research::checkCancelUpgrade(*this, u.id);
  case kCancelConstruction: return construction::checkCancelConstruction(*this, u.id);
  case kHaltConstruction: return construction::checkHalt(*this, u.id);
  case kSetRallyPosition:
  case kSetRallyUnit:
    // The position itself is not checked, because apply clamps it to the map.
    return u.type.canProduce() && u.type.isBuilding() ? Errors::None : Errors::Incompatible_UnitType;
  default:
    // Movement, combat and abilities come with their own rules.
    return Errors::Incompatible_State;
  }
}

void World::apply(const Command& c)
{
  if (c.type == kCommandLeaveGame)
  {
    // The range test keeps the index inside the real players, and the left test makes a repeated
    // record harmless: leftFrame keeps the frame of the first one.
    if (c.player >= 0 && c.player < neutralPlayer() && !players_[c.player].left)
    {
      players_[c.player].left = true;
      players_[c.player].leftFrame = frame_;
    }
    return;
  }
  // Records applied earlier may have changed the world since the call, so the check runs again. A
  // record that fails is dropped whole, before lastCommandFrame is touched.
  if (check(c) != Errors::None)
    return;
  UnitState& u = units_[c.unit];
  u.lastCommandFrame = frame_;
  if (flight::handles(*this, c))
  {
    flight::apply(*this, c);
    recount();
    commandsCounted_ = true;
    return;
  }
  if (merge::handles(c))
  {
    merge::apply(*this, c);
    commandsCounted_ = false;  // a merge recounts only at the next count
    return;
  }
  if (abilities::handles(*this, c))
  {
    abilities::apply(*this, c);
    recount();
    commandsCounted_ = true;
    return;
  }
  // Copies, because the record is const and clampToMap writes to its arguments. Only map positions
  // in pixels are clamped; kBuild passes c.x and c.y on untouched.
  int x = c.x, y = c.y;
  switch (c.type)
  {
  case kMove:
  case kRightClickPosition:
    clampToMap(*this, x, y);
    setMove(*this, u, Orders::Move, x, y, kNoUnit);
    break;
  case kAttackMove:
    clampToMap(*this, x, y);
    setMove(*this, u, Orders::AttackMove, x, y, kNoUnit);
    break;
  case kPatrol:
    clampToMap(*this, x, y);
    setMove(*this, u, Orders::Patrol, x, y, kNoUnit);
    u.status.patrolX = u.x();  // the first leg's start is the second leg's end
    u.status.patrolY = u.y();
    break;
  case kAttackUnit:
    // Indexing by c.target is sound here because check has just refused a missing or dead target.
    setMove(*this, u, Orders::AttackUnit, units_[c.target].x(), units_[c.target].y(), c.target);
    break;
  case kFollow:
    setMove(*this, u, Orders::Follow, units_[c.target].x(), units_[c.target].y(), c.target);
    break;
  case kStop:
    interrupt(*this, u);
    movement::halt(u);
    u.order = Orders::Stop;
    u.target = u.orderTarget = kNoUnit;
    break;
  case kHoldPosition:
    interrupt(*this, u);
    movement::halt(u);
    u.order = Orders::HoldPosition;
    u.target = u.orderTarget = kNoUnit;
    break;
  case kRightClickUnit:
    // Classified afresh from the present state, not from the state at the call: a worker that has
    // delivered its cargo in between now gets Follow where it would have had ReturnCargo.
    switch (classifyClick(*this, u, units_[c.target]))
    {
    case Click::Gather: interrupt(*this, u); economy::gather(*this, u.id, c.target); break;
    case Click::ReturnCargo: interrupt(*this, u); economy::returnCargo(*this, u.id); break;
    case Click::Resume: interrupt(*this, u); construction::resume(*this, u.id, c.target); break;
    case Click::Attack:
      setMove(*this, u, Orders::AttackUnit, units_[c.target].x(), units_[c.target].y(), c.target);
      break;
    case Click::Follow:
      setMove(*this, u, Orders::Follow, units_[c.target].x(), units_[c.target].y(), c.target);
      break;
    case Click::None: break;
    }
    break;
  case kGather: interrupt(*this, u); economy::gather(*this, u.id, c.target); break;
  case kReturnCargo: interrupt(*this, u); economy::returnCargo(*this, u.id); break;
  case kBuild: interrupt(*this, u); construction::build(*this, u.id, c.x, c.y, UnitType(c.extra)); break;
  case kBuildAddon: production::buildAddon(*this, u.id, UnitType(c.extra)); break;
  // Training, add-ons and research leave the current order alone, whereas build, morph, gather and
  // return cargo interrupt it first.
  case kTrain: production::train(*this, u.id, UnitType(c.extra)); break;
  case kMorph: interrupt(*this, u); production::morph(*this, u.id, UnitType(c.extra)); break;
  case kResearch: research::research(*this, u.id, TechType(c.extra)); break;
  case kUpgrade: research::upgrade(*this, u.id, UpgradeType(c.extra)); break;
  case kCancelTrain: production::cancelTrain(*this, u.id, -2); break;
  case kCancelTrainSlot: production::cancelTrain(*this, u.id, c.extra); break;
  case kCancelMorph: production::cancelMorph(*this, u.id); break;
  case kCancelAddon: production::cancelAddon(*this, u.id); break;
  case kCancelResearch: research::cancelResearch(*this, u.id); break;
  case kCancelUpgrade: research::cancelUpgrade(*this, u.id); break;
  case kCancelConstruction: construction::cancelConstruction(*this, u.id); break;
  case kHaltConstruction: construction::halt(*this, u.id); break;
  case kSetRallyPosition:
    clampToMap(*this, x, y);
    u.hasRally = true;
    u.rallyX = x;
    u.rallyY = y;
    // A rally point is either a position or a unit: setting one clears the other. In the unit case
    // rallyX and rallyY keep old values, so hasRally must be read before them.
    u.rallyUnit = kNoUnit;
    break;
  case kSetRallyUnit:
    u.hasRally = false;
    u.rallyUnit = c.target;
    break;
  default:
    break;
  }
  // Orders, walks, trips and rally points move no count: once this frame's commands have
  // counted the units (units made before them, by a test or a scenario, were not), they skip it.
  switch (c.type)
  {
  case kMove: case kRightClickPosition: case kAttackMove: case kPatrol: case kAttackUnit: case kFollow:
  case kStop: case kHoldPosition: case kRightClickUnit: case kGather: case kReturnCargo: case kSetRallyPosition:
  case kSetRallyUnit:
    // After a kTrain the flag is true and a following kMove skips the count; after a merge it is
    // false, so the next kMove counts once and later ones skip again. A command whose effect
    // changes the counts must not join this list, or they would go stale.
    if (!commandsCounted_)
      recount();
#ifdef BWSIM_SELF_CHECKS
    checkCountsUnmoved();
#endif
    commandsCounted_ = true;
    return;
  default:
    // Anything that may create, cancel or change units counts again each time, whatever the flag
    // says.
    recount();
    commandsCounted_ = true;
  }
}
}  // namespace bwsim
