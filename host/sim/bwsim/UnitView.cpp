/*
 * Answers a player's questions about one unit from the world's record of it. The usual reading
 * starts at state(), which asks the view for the record by id; on null it returns a neutral or
 * unknown value. Readings of orders, targets, production and research also consult the view's
 * overlay for the id, whose values replace or add to those in the record. The initial values skip
 * state() and come straight from the world. Commands go the other way: issueCommand hands them to
 * the view and remembers the last one accepted.
 */
#include "bwsim/UnitView.h"

#include "bwsim/Combat.h"
#include "bwsim/Construction.h"
#include "bwsim/Economy.h"
#include "bwsim/GameView.h"
#include "bwsim/Hangar.h"
#include "bwsim/World.h"

#include <cmath>
#include <limits>

using namespace BWAPI;

namespace bwsim
{
// The gate for what this player may read: the record comes from the view, not from the world
// directly. The result can be null, so callers must test it before use.
const UnitState* UnitView::state() const
{
  return view_.source(id_);
}

Player* UnitView::getPlayer() const
{
  // A unit this view cannot read is reported as the neutral player's, so callers get a player view
  // rather than a missing one.
  const UnitState* s = state();
  return view_.playerView(s ? s->player : view_.world().neutralPlayer());
}

UnitType UnitView::getType() const
{
  const UnitState* s = state();
  return s ? s->type : UnitTypes::Unknown;
}

Position UnitView::getPosition() const
{
  const UnitState* s = state();
  return s ? Position(s->x(), s->y()) : Positions::Unknown;
}

TilePosition UnitView::getTilePosition() const
{
  const UnitState* s = state();
  return s ? TilePosition(s->tileX(), s->tileY()) : TilePositions::Unknown;
}

double UnitView::getAngle() const
{
  const UnitState* s = state();
  if (!s)
    return 0.0;
  // Moving: its velocity; at rest: the way it last moved or fired.
  const bool moving = s->velocityX256 != 0 || s->velocityY256 != 0;
  const double x = moving ? s->velocityX256 : s->status.headingX;
  const double y = moving ? s->velocityY256 : s->status.headingY;
  if (x == 0 && y == 0)
    return 0.0;
  // atan2 answers in -pi to pi, so negative angles are moved up a full turn. Y grows downward: a
  // unit moving straight up has velocity (0, -256), which gives -pi/2 and becomes 3 * pi/2.
  double a = std::atan2(y, x);
  return a < 0 ? a + 2 * M_PI : a;
}

double UnitView::getVelocityX() const
{
  const UnitState* s = state();
  // Velocity is stored in 1/256 pixels a frame: 640 reads as 2.5.
  return s ? s->velocityX256 / 256.0 : 0.0;
}

double UnitView::getVelocityY() const
{
  const UnitState* s = state();
  return s ? s->velocityY256 / 256.0 : 0.0;
}

int UnitView::getLeft() const
{
  const UnitState* s = state();
  return s ? s->left() : Positions::Unknown.x();
}

int UnitView::getTop() const
{
  const UnitState* s = state();
  return s ? s->top() : Positions::Unknown.y();
}

int UnitView::getRight() const
{
  const UnitState* s = state();
  return s ? s->right() : Positions::Unknown.x();
}

int UnitView::getBottom() const
{
  const UnitState* s = state();
  return s ? s->bottom() : Positions::Unknown.y();
}

int UnitView::getHitPoints() const
{
  const UnitState* s = state();
  return s ? s->hitPoints() : 0;
}

int UnitView::getShields() const
{
  const UnitState* s = state();
  return s ? s->shields : 0;
}

int UnitView::getEnergy() const
{
  const UnitState* s = state();
  return s ? s->energy : 0;
}

int UnitView::getResources() const
{
  const UnitState* s = state();
  return s ? s->resources : 0;
}

int UnitView::getResourceGroup() const
{
  const UnitState* s = state();
  return s ? s->resourceGroup : 0;
}

double UnitView::getDistance(Unit* target) const
{
  // Both units must be readable by this view; otherwise the distance is the largest int, so that
  // range tests fail instead of passing at 0. Measured between the boxes, not the centres: gaps of
  // 30 and 40 pixels give 50, and overlapping boxes give 0.
  const UnitState* s = state();
  const UnitState* t = target ? view_.source(target->getID()) : nullptr;
  if (!s || !t)
    return std::numeric_limits<int>::max();
  return edgeDistance(*s, *t);
}

double UnitView::getDistance(Position target) const
{
  // The unit's box is measured to a bare point. A marker position is no place on the map, so it
  // counts as out of reach.
  const UnitState* s = state();
  if (!s || target.isMarker())
    return std::numeric_limits<int>::max();
  return edgeDistance(*s, target.x(), target.y());
}

bool UnitView::hasPath(Unit* target) const
{
  // Goes by the target's centre as this view reports it, so the size of the target plays no part.
  return target != nullptr && hasPath(target->getPosition());
}

bool UnitView::hasPath(Position target) const
{
  const UnitState* s = state();
  if (!s || target.isMarker())
    return false;
  // Flyers and lifted buildings ignore the ground, so the terrain is not asked.
  if (s->flies())
    return true;
  // Terrain connections are looked up in 8-pixel steps: x 100 falls in column 12.
  return view_.world().terrain().connected(s->x() / 8, s->y() / 8, target.x() / 8, target.y() / 8);
}

int UnitView::getLastCommandFrame() const
{
  const UnitState* s = state();
  return s ? s->lastCommandFrame : 0;
}

int UnitView::getUpgradeLevel(UpgradeType upgrade) const
{
  // Levels are told for the player's own units only. The range test keeps the id within 0 to 63
  // before it is used as an index.
  const UnitState* s = state();
  if (!s || s->player != view_.selfSlot() || upgrade.getID() < 0 || upgrade.getID() >= 64)
    return 0;
  return view_.world().player(s->player).upgradeLevel[upgrade.getID()];
}

UnitType UnitView::getInitialType() const
{
  // Reads the world directly instead of through state(), so the answer does not depend on whether
  // the view can read the unit now. The same holds for the other initial values; presentAtStart
  // limits them to units that were there when the match began.
  const UnitState& u = view_.world().unit(id_);
  return u.presentAtStart ? u.initialType : UnitTypes::None;
}

Position UnitView::getInitialPosition() const
{
  const UnitState& u = view_.world().unit(id_);
  return u.presentAtStart ? Position(u.initialX, u.initialY) : Positions::None;
}

TilePosition UnitView::getInitialTilePosition() const
{
  const UnitState& u = view_.world().unit(id_);
  if (!u.presentAtStart)
    return TilePositions::None;
  // Turns the centre into the top left tile by stepping back half the size, 16 pixels for each
  // tile. For a type 4 tiles wide centred at x 320, (320 - 64) / 32 = 8. It uses the initial type,
  // since the unit may have become another type of a different size.
  return TilePosition((u.initialX - 16 * u.initialType.tileWidth()) / 32,
                      (u.initialY - 16 * u.initialType.tileHeight()) / 32);
}

int UnitView::getInitialHitPoints() const
{
  const UnitState& u = view_.world().unit(id_);
  return u.presentAtStart ? u.initialHitPoints : 0;
}

int UnitView::getInitialResources() const
{
  const UnitState& u = view_.world().unit(id_);
  return u.presentAtStart ? u.initialResources : 0;
}

int UnitView::getOrderTimer() const
{
  const UnitState* s = state();
  return s ? s->orderTimer : 0;
}

UnitType UnitView::getBuildType() const
{
  const UnitState* s = state();
  if (!s)
    return UnitTypes::None;
  // A build type in the overlay wins; None there means it has nothing to say, and the record
  // answers.
  const UnitOverlay* o = view_.overlay(id_);
  if (o && o->buildType != UnitTypes::None)
    return o->buildType;
  return s->buildType;
}

std::list<UnitType> UnitView::getTrainingQueue() const
{
  std::list<UnitType> queue;
  const UnitState* s = state();
  if (!s)
    return queue;
  // Only the first queueSize slots of the fixed array are in use. The overlay's entries follow
  // them, so the list can be longer than the record's own queue.
  for (int i = 0; i < s->queueSize; ++i)
    queue.push_back(s->queue[i]);
  if (const UnitOverlay* o = view_.overlay(id_))
    queue.insert(queue.end(), o->queued.begin(), o->queued.end());
  return queue;
}

TechType UnitView::getTech() const
{
  const UnitState* s = state();
  if (!s)
    return TechTypes::None;
  // The overlay's tech comes before the record's. isResearching() relies on this result, so it
  // turns true as soon as the overlay names a tech.
  const UnitOverlay* o = view_.overlay(id_);
  return o && o->tech != TechTypes::None ? o->tech : s->tech;
}

UpgradeType UnitView::getUpgrade() const
{
  const UnitState* s = state();
  if (!s)
    return UpgradeTypes::None;
  const UnitOverlay* o = view_.overlay(id_);
  return o && o->upgrade != UpgradeTypes::None ? o->upgrade : s->upgrade;
}

int UnitView::getRemainingBuildTime() const
{
  const UnitState* s = state();
  // A countdown below zero is reported as 0.
  return s ? std::max(0, s->remainingBuildTime) : 0;
}

int UnitView::getRemainingTrainTime() const
{
  const UnitState* s = state();
  return s ? std::max(0, s->remainingTrainTime) : 0;
}

int UnitView::getRemainingResearchTime() const
{
  const UnitState* s = state();
  return s ? std::max(0, s->remainingResearchTime) : 0;
}

int UnitView::getRemainingUpgradeTime() const
{
  const UnitState* s = state();
  return s ? std::max(0, s->remainingUpgradeTime) : 0;
}

Unit* UnitView::getBuildUnit() const
{
  const UnitState* s = state();
  return s ? view_.unitView(s->buildUnit) : nullptr;
}

Unit* UnitView::getTarget() const
{
  const UnitState* s = state();
  if (!s)
    return nullptr;
  // The switch is on hasOrder, not on the target: an overlay order without a target hides the
  // record's old one instead of letting it show through.
  const UnitOverlay* o = view_.overlay(id_);
  return view_.unitView(o && o->hasOrder ? o->target : s->target);
}

Position UnitView::getTargetPosition() const
{
  const UnitState* s = state();
  if (!s)
    return Positions::Unknown;
  // Three sources in turn: the overlay's position, the record's target position, and last the
  // unit's own position, so a readable unit without a target points at itself.
  const UnitOverlay* o = view_.overlay(id_);
  if (o && o->hasTargetPosition)
    return Position(o->targetX, o->targetY);
  return s->hasTargetPosition ? Position(s->targetX, s->targetY) : Position(s->x(), s->y());
}

Order UnitView::getOrder() const
{
  const UnitState* s = state();
  if (!s)
    return Orders::None;
  // The order readings below, such as isFollowing() and isIdle(), go through here, so an order in
  // the overlay changes them before the record does.
  const UnitOverlay* o = view_.overlay(id_);
  return o && o->hasOrder ? o->order : s->order;
}

Order UnitView::getSecondaryOrder() const
{
  // Secondary orders are not tracked: a readable unit reports Nothing, and None is left for one
  // that cannot be read.
  const UnitState* s = state();
  return s ? Orders::Nothing : Orders::None;
}

Unit* UnitView::getOrderTarget() const
{
  const UnitState* s = state();
  if (!s)
    return nullptr;
  const UnitOverlay* o = view_.overlay(id_);
  return view_.unitView(o && o->hasOrder ? o->target : s->orderTarget);
}

Position UnitView::getOrderTargetPosition() const
{
  return getTargetPosition();
}

Position UnitView::getRallyPosition() const
{
  const UnitState* s = state();
  if (!s)
    return Positions::None;
  // Rallied to a unit: where that unit stands, as far as this player can see it.
  if (s->rallyUnit != kNoUnit)
  {
    const UnitState* r = view_.source(s->rallyUnit);
    return r ? Position(r->x(), r->y()) : Positions::Unknown;
  }
  // Without a rally point the producer's own position is returned.
  return s->hasRally ? Position(s->rallyX, s->rallyY) : Position(s->x(), s->y());
}

Unit* UnitView::getRallyUnit() const
{
  const UnitState* s = state();
  return s ? view_.unitView(s->rallyUnit) : nullptr;
}

int UnitView::getInterceptorCount() const
{
  const UnitState* s = state();
  // The type test keeps the two counts apart: a Reaver's Scarabs sit behind the same hangar count
  // but never show up as Interceptors.
  return s && s->type == UnitTypes::Protoss_Carrier ? hangar::count(view_.world(), id_) : 0;
}

int UnitView::getScarabCount() const
{
  const UnitState* s = state();
  return s && s->type == UnitTypes::Protoss_Reaver ? hangar::count(view_.world(), id_) : 0;
}

Unit* UnitView::getCarrier() const
{
  const UnitState* s = state();
  return s && s->type == UnitTypes::Protoss_Interceptor ? view_.unitView(s->hangar) : nullptr;
}

std::set<Unit*> UnitView::getInterceptors() const
{
  std::set<Unit*> out;
  const UnitState* s = state();
  if (!s || s->type != UnitTypes::Protoss_Carrier)
    return out;
  // Interceptors point to their Carrier, so they are found by searching the units for this id.
  // Dead ones are skipped because their records keep the link, and those the view cannot access
  // are left out.
  const World& w = view_.world();
  for (int id = 0; id < w.unitCount(); ++id)
    if (w.unit(id).alive && w.unit(id).hangar == id_ && view_.accessible(id))
      out.insert(out.end(), view_.unitView(id));
  return out;
}

bool UnitView::isLifted() const
{
  const UnitState* s = state();
  return s && s->lifted;
}

Unit* UnitView::getAddon() const
{
  const UnitState* s = state();
  return s ? view_.unitView(s->addon) : nullptr;
}

Unit* UnitView::getHatchery() const
{
  const UnitState* s = state();
  return s && s->type == UnitTypes::Zerg_Larva ? view_.unitView(s->hatchery) : nullptr;
}

std::set<Unit*> UnitView::getLarva() const
{
  std::set<Unit*> larvae;
  const UnitState* s = state();
  if (!s || !s->type.producesLarva())
    return larvae;
  // Looks only through the units of the depot's owner, as that player's view lists them, and keeps
  // the living larvae tied to this depot. An egg no longer counts, because its type has changed.
  for (Unit* u : view_.playerView(s->player)->getUnits())
  {
    const UnitState& l = view_.world().unit(u->getID());
    if (l.alive && l.type == UnitTypes::Zerg_Larva && l.hatchery == id_)
      larvae.insert(larvae.end(), u);
  }
  return larvae;
}

std::set<Unit*> UnitView::getUnitsInRadius(int radius) const
{
  const UnitState* s = state();
  if (!s)
    return {};
  return view_.unitsNearBox(*s, radius, this);
}

std::set<Unit*> UnitView::getUnitsInWeaponRange(WeaponType weapon) const
{
  // Only the weapon's maximum range is used; a minimum range or the kind of target it can hit
  // plays no part.
  return getUnitsInRadius(weapon.maxRange());
}

bool UnitView::exists() const
{
  return view_.accessible(id_);
}

bool UnitView::isAccelerating() const
{
  const UnitState* s = state();
  return s && s->moving;
}

bool UnitView::isBeingConstructed() const
{
  const UnitState* s = state();
  // A morph from another building is not construction, although it too may be incomplete.
  if (!s || !s->type.isBuilding() || s->completed || s->morphFrom != UnitTypes::None)
    return false;
  // Buildings of other races and add-ons need no builder at work, so being incomplete is enough.
  if (s->type.getRace() != Races::Terran || s->addonParent != kNoUnit)
    return true;
  // Other Terran buildings advance only under a builder, so the reading checks it: it must be
  // alive, name this building as its buildUnit, have the construction order and stand still. A
  // builder that has left or is still walking makes this false. The id is validated first, since
  // buildUnit may be kNoUnit.
  const World& w = view_.world();
  if (!w.validUnit(s->buildUnit))
    return false;
  const UnitState& scv = w.unit(s->buildUnit);
  return scv.alive && scv.buildUnit == id_ && scv.order == Orders::ConstructingBuilding && !scv.moving;
}

bool UnitView::isBeingGathered() const
{
  const UnitState* s = state();
  // Set on the resource, not on the worker: this is true for a mineral field or refinery being
  // worked.
  return s && s->gatheredBy != kNoUnit;
}

bool UnitView::isCarryingGas() const
{
  const UnitState* s = state();
  return s && s->carrying == 2;
}

bool UnitView::isCarryingMinerals() const
{
  const UnitState* s = state();
  return s && s->carrying == 1;
}

bool UnitView::isCompleted() const
{
  const UnitState* s = state();
  return s && s->completed;
}

bool UnitView::isConstructing() const
{
  const UnitState* s = state();
  if (!s)
    return false;
  // The overlay is asked first: its constructing flag settles the matter as true, and any other
  // order in it settles it as false, because the record's order is then out of date.
  const UnitOverlay* o = view_.overlay(id_);
  if (o && o->constructing)
    return true;
  if (o && o->hasOrder)
    return false;
  // A building constructs while it is itself unfinished, or while it makes an add-on. Other units
  // are judged by their order alone.
  if (s->type.isBuilding())
    return (!s->completed && s->morphFrom == UnitTypes::None) || s->order == Orders::BuildAddon;
  return s->order == Orders::PlaceBuilding || s->order == Orders::ConstructingBuilding ||
         s->order == Orders::IncompleteBuilding;
}

bool UnitView::isDetected() const
{
  const UnitState* s = state();
  // A player's own units count as detected, without asking for a detector.
  return s && (s->player == view_.selfSlot() || combat::detectedBy(*s, view_.selfSlot()));
}

bool UnitView::isFollowing() const
{
  return getOrder() == Orders::Follow;
}

bool UnitView::isGatheringGas() const
{
  const UnitState* s = state();
  if (!s)
    return false;
  Order o = getOrder();
  return o == Orders::MoveToGas || o == Orders::WaitForGas || o == Orders::HarvestGas || o == Orders::ReturnGas;
}

bool UnitView::isGatheringMinerals() const
{
  const UnitState* s = state();
  if (!s)
    return false;
  Order o = getOrder();
  return o == Orders::MoveToMinerals || o == Orders::WaitForMinerals || o == Orders::MiningMinerals ||
         o == Orders::ReturnMinerals;
}

bool UnitView::isHoldingPosition() const
{
  return getOrder() == Orders::HoldPosition;
}

bool UnitView::isIdle() const
{
  // Work is ruled out before the order is looked at, because a building that trains or researches
  // may still have a resting order. These tests and getOrder() include the overlay, so a unit
  // stops being idle as soon as the overlay gives it work.
  const UnitState* s = state();
  if (!s || !s->completed || isTraining() || isConstructing() || isMorphing() || isResearching() || isUpgrading())
    return false;
  Order o = getOrder();
  return o == Orders::PlayerGuard || o == Orders::Guard || o == Orders::Stop || o == Orders::Nothing ||
         o == Orders::PickupIdle || o == Orders::Larva || o == Orders::Medic || o == Orders::TowerGuard ||
         o == Orders::Neutral || o == Orders::Critter;
}

bool UnitView::isInterruptible() const
{
  return state() != nullptr;
}

bool UnitView::isInvincible() const
{
  const UnitState* s = state();
  return s && s->type.isInvincible();
}

bool UnitView::isInWeaponRange(Unit* target) const
{
  // Both records must be readable by this view before the combat rules are asked.
  const UnitState* s = state();
  const UnitState* t = target ? view_.source(target->getID()) : nullptr;
  return s && t && combat::inWeaponRange(view_.world(), *s, *t);
}

bool UnitView::isMorphing() const
{
  const UnitState* s = state();
  if (!s)
    return false;
  // Either source is enough: the overlay covers a morph the record does not show yet.
  const UnitOverlay* o = view_.overlay(id_);
  return (o && o->morphing) || s->isMorphing();
}

bool UnitView::isMoving() const
{
  const UnitState* s = state();
  return s && s->moving;
}

bool UnitView::isPatrolling() const
{
  return getOrder() == Orders::Patrol;
}

bool UnitView::isRepairing() const
{
  return getOrder() == Orders::Repair;
}

bool UnitView::isResearching() const
{
  return getTech() != TechTypes::None;
}

bool UnitView::isSieged() const
{
  const UnitState* s = state();
  return s && s->type == UnitTypes::Terran_Siege_Tank_Siege_Mode;
}

bool UnitView::isTraining() const
{
  const UnitState* s = state();
  if (!s)
    return false;
  const UnitOverlay* o = view_.overlay(id_);
  // Entries in the overlay count as training even while the record's queue is empty.
  return s->queueSize > 0 || (o && !o->queued.empty());
}

bool UnitView::isUnpowered() const
{
  // Types that need no psi, and units that are not buildings, are never unpowered. Power is tested
  // from the top left tile and the size in tiles.
  const UnitState* s = state();
  if (!s || !s->type.requiresPsi() || !s->type.isBuilding())
    return false;
  return !construction::hasPower(view_.world(), s->player, s->tileX(), s->tileY(), s->type.tileWidth(),
                                 s->type.tileHeight());
}

bool UnitView::isUpgrading() const
{
  return getUpgrade() != UpgradeTypes::None;
}

bool UnitView::isVisible() const
{
  // Access alone is not sight: another player's unit must also be seen by this player's vision.
  const UnitState* s = state();
  if (!s || !view_.accessible(id_))
    return false;
  return s->player == view_.selfSlot() || view_.world().vision().sees(view_.selfSlot(), id_, view_.world());
}

bool UnitView::isVisible(Player* player) const
{
  // Two players matter here: this view must have access to the unit, and the given player must own
  // it or see it.
  if (player == nullptr || !view_.accessible(id_))
    return false;
  const UnitState& s = view_.world().unit(id_);
  return s.player == player->getID() || view_.world().vision().sees(player->getID(), id_, view_.world());
}

bool UnitView::canIssueCommand(UnitCommand command) const
{
  // Only checks the command: nothing is issued, and lastCommand_ stays as it is.
  GameView& view = view_;
  return view.check(view.toRecord(*this, command));
}

bool UnitView::issueCommand(UnitCommand command)
{
  // lastCommand_ is written after the view has accepted the command, so a refused one leaves the
  // previous command in place.
  bool accepted = view_.issue(*this, command);
  if (accepted)
    lastCommand_ = command;
  return accepted;
}
}  // namespace bwsim
