#pragma once
// A unit: anything on the map that has a type, buildings, resources, larvae, eggs and spell
// effects included.
//
// Identity: one Unit* and one id per unit for the whole match. The host allocates units in
// creation order and never frees or reuses one, so pointer order = id order = creation order,
// and a std::set<Unit*> walks in creation order. The same object lives on through morphs
// (Larva -> Egg -> unit, Drone -> building, geyser <-> refinery, Hatchery -> Lair -> Hive,
// Tank Mode <-> Siege Mode).
//
// Accessible: a player reads its own units always, other players' and neutral units while it
// sees them (and every neutral unit during frame 0). An inaccessible unit (out of sight, or
// dead once its death callbacks are over) answers:
//   exists() and isVisible(): false; getType(): UnitTypes::Unknown; getPlayer(): the neutral
//   player; getPosition()/getTilePosition(): Positions::Unknown/TilePositions::Unknown;
//   getTarget()/getOrderTarget(): null; other numbers 0; predicates false.
// getID(), getClientInfo() and the getInitial*() values stay readable. Commands are refused.
// During onUnitHide, onUnitEvade and onUnitDestroy the unit still reports its last type,
// player, position, tile, id and completion.
//
// Commands: every command goes through issueCommand, so the host sees one stream of
// UnitCommand values. Each returns whether it was accepted and sets Game::getLastError
// (Errors::None on success). An accepted command's order, target, training queue and price
// show at once in the issuing player's view.

#include <BWAPI/Order.h>
#include <BWAPI/Position.h>
#include <BWAPI/TechType.h>
#include <BWAPI/TilePosition.h>
#include <BWAPI/UnitCommand.h>
#include <BWAPI/UnitType.h>
#include <BWAPI/UpgradeType.h>
#include <BWAPI/WeaponType.h>

#include <list>
#include <set>

namespace BWAPI
{
class Player;

class Unit
{
public:
  // ---- Identity ----

  // Unique for the match, never reused, counted up in creation order.
  virtual int getID() const = 0;

  // The id in a replay; equal to getID() in a match.
  virtual int getReplayID() const = 0;

  // The owner; the neutral player when inaccessible.
  virtual Player* getPlayer() const = 0;

  // The current type; UnitTypes::Unknown when inaccessible.
  virtual UnitType getType() const = 0;

  // ---- Place and shape ----

  // The centre pixel.
  virtual Position getPosition() const = 0;

  // ((x - 16 * tileWidth) / 32, (y - 16 * tileHeight) / 32): a building's top-left tile; for
  // a lifted building the tile under it.
  virtual TilePosition getTilePosition() const = 0;

  // The facing, in radians.
  virtual double getAngle() const = 0;

  // Speed in pixels a frame.
  virtual double getVelocityX() const = 0;
  virtual double getVelocityY() const = 0;

  // The bounding box in pixels, inclusive: x - dimensionLeft, y - dimensionUp,
  // x + dimensionRight, y + dimensionDown.
  virtual int getLeft() const = 0;
  virtual int getTop() const = 0;
  virtual int getRight() const = 0;
  virtual int getBottom() const = 0;

  // ---- Points and resources ----

  // Current values; a building's hit points grow while it is constructed.
  virtual int getHitPoints() const = 0;
  virtual int getShields() const = 0;
  virtual int getEnergy() const = 0;

  // The amount left in a mineral field or geyser; 0 when inaccessible.
  virtual int getResources() const = 0;

  // The id of the resource cluster a mineral field or geyser belongs to.
  virtual int getResourceGroup() const = 0;

  // ---- Distances and paths ----

  // Edge to edge: the gap between the two boxes (0 when they overlap).
  virtual double getDistance(Unit* target) const = 0;

  // The gap from the box to the point (0 inside).
  virtual double getDistance(Position target) const = 0;

  // Static ground connectivity from this unit's place.
  virtual bool hasPath(Unit* target) const = 0;
  virtual bool hasPath(Position target) const = 0;

  // ---- Command history ----

  // The frame of the last accepted command.
  virtual int getLastCommandFrame() const = 0;

  // The last accepted command.
  virtual UnitCommand getLastCommand() const = 0;

  // The last player whose attack hit this unit; null when none.
  virtual Player* getLastAttackingPlayer() const = 0;

  // The owner's level of the upgrade, as it applies to this unit.
  virtual int getUpgradeLevel(UpgradeType upgrade) const = 0;

  // ---- Match-start values: readable for the whole match, also out of sight and dead ----

  virtual UnitType getInitialType() const = 0;
  virtual Position getInitialPosition() const = 0;
  virtual TilePosition getInitialTilePosition() const = 0;
  virtual int getInitialHitPoints() const = 0;
  virtual int getInitialResources() const = 0;

  // ---- Counters and timers (frames left; 0 when the status is absent) ----

  virtual int getKillCount() const = 0;
  virtual int getAcidSporeCount() const = 0;
  virtual int getInterceptorCount() const = 0;
  virtual int getScarabCount() const = 0;
  virtual int getSpiderMineCount() const = 0;
  // Count down to 0.
  virtual int getGroundWeaponCooldown() const = 0;
  virtual int getAirWeaponCooldown() const = 0;
  virtual int getSpellCooldown() const = 0;
  virtual int getDefenseMatrixPoints() const = 0;
  virtual int getDefenseMatrixTimer() const = 0;
  virtual int getEnsnareTimer() const = 0;
  virtual int getIrradiateTimer() const = 0;
  virtual int getLockdownTimer() const = 0;
  virtual int getMaelstromTimer() const = 0;
  // Above 0 while a worker mines or harvests.
  virtual int getOrderTimer() const = 0;
  virtual int getPlagueTimer() const = 0;
  virtual int getRemoveTimer() const = 0;
  virtual int getStasisTimer() const = 0;
  virtual int getStimTimer() const = 0;

  // ---- Production ----

  // What an egg, cocoon, Lurker Egg or morphing building becomes, or the building a worker
  // placing one will make; UnitTypes::None otherwise.
  virtual UnitType getBuildType() const = 0;

  // The types queued; the unit in production is the first.
  virtual std::list<UnitType> getTrainingQueue() const = 0;

  // The research or upgrade in progress, else TechTypes::None / UpgradeTypes::None.
  virtual TechType getTech() const = 0;
  virtual UpgradeType getUpgrade() const = 0;

  // Frames left of the work in progress.
  virtual int getRemainingBuildTime() const = 0;
  virtual int getRemainingTrainTime() const = 0;
  virtual int getRemainingResearchTime() const = 0;
  virtual int getRemainingUpgradeTime() const = 0;

  // Producer <-> trainee, and SCV <-> building under construction; null otherwise.
  virtual Unit* getBuildUnit() const = 0;

  // ---- Orders and targets ----

  // The unit's target; may be a unit that is no longer accessible (it reads as Unknown).
  virtual Unit* getTarget() const = 0;

  // The destination of the current or last move or attack-move; the unit's own position when
  // it never had one.
  virtual Position getTargetPosition() const = 0;

  virtual Order getOrder() const = 0;
  virtual Order getSecondaryOrder() const = 0;
  virtual Unit* getOrderTarget() const = 0;
  virtual Position getOrderTargetPosition() const = 0;

  virtual Position getRallyPosition() const = 0;
  virtual Unit* getRallyUnit() const = 0;

  // ---- Related units ----

  // Parent -> attached add-on; null when none.
  virtual Unit* getAddon() const = 0;
  virtual Unit* getNydusExit() const = 0;
  virtual Unit* getPowerUp() const = 0;

  // The transport or Bunker carrying this unit; null when not loaded.
  virtual Unit* getTransport() const = 0;

  // The cargo of a transport or Bunker, in pointer order.
  virtual std::set<Unit*> getLoadedUnits() const = 0;

  // An Interceptor's Carrier, and a Carrier's Interceptors.
  virtual Unit* getCarrier() const = 0;
  virtual std::set<Unit*> getInterceptors() const = 0;

  // A larva's depot, and the larvae belonging to a depot.
  virtual Unit* getHatchery() const = 0;
  virtual std::set<Unit*> getLarva() const = 0;

  // The accessible units u != this with getDistance(u) <= radius, in pointer order.
  virtual std::set<Unit*> getUnitsInRadius(int radius) const = 0;

  // The accessible units the weapon could hit from here, in pointer order.
  virtual std::set<Unit*> getUnitsInWeaponRange(WeaponType weapon) const = 0;

  // ---- Client information ----

  // One pointer per unit for the module's own use: null at first, never touched by the host,
  // kept after death.
  virtual void* getClientInfo() const = 0;
  virtual void setClientInfo(void* clientInfo) = 0;

  // ---- State (false on an inaccessible unit unless stated) ----

  // False after death and while inaccessible.
  virtual bool exists() const = 0;
  virtual bool hasNuke() const = 0;
  virtual bool isAccelerating() const = 0;
  virtual bool isAttacking() const = 0;
  virtual bool isAttackFrame() const = 0;
  // Terran: only while an SCV builds; Zerg and Protoss: while incomplete.
  virtual bool isBeingConstructed() const = 0;
  // A mineral field or refinery being worked.
  virtual bool isBeingGathered() const = 0;
  virtual bool isBeingHealed() const = 0;
  virtual bool isBlind() const = 0;
  virtual bool isBraking() const = 0;
  virtual bool isBurrowed() const = 0;
  // From the end of the work until delivery.
  virtual bool isCarryingGas() const = 0;
  virtual bool isCarryingMinerals() const = 0;
  virtual bool isCloaked() const = 0;
  // False in the event that creates or hatches an incomplete unit; a morphing Zerg building
  // stays completed.
  virtual bool isCompleted() const = 0;
  // A worker from an accepted build until it hands over, and every incomplete building.
  virtual bool isConstructing() const = 0;
  virtual bool isDefenseMatrixed() const = 0;
  virtual bool isDetected() const = 0;
  virtual bool isEnsnared() const = 0;
  virtual bool isFollowing() const = 0;
  // For the whole mining cycle, the return trip included.
  virtual bool isGatheringGas() const = 0;
  virtual bool isGatheringMinerals() const = 0;
  virtual bool isHallucination() const = 0;
  virtual bool isHoldingPosition() const = 0;
  // The order is PlayerGuard (or Guard) and nothing is training.
  virtual bool isIdle() const = 0;
  virtual bool isInterruptible() const = 0;
  // Untargetable.
  virtual bool isInvincible() const = 0;
  // With the weapon that matches the target (air or ground), edge to edge, minimum range
  // respected.
  virtual bool isInWeaponRange(Unit* target) const = 0;
  virtual bool isIrradiated() const = 0;
  virtual bool isLifted() const = 0;
  virtual bool isLoaded() const = 0;
  virtual bool isLockedDown() const = 0;
  virtual bool isMaelstrommed() const = 0;
  // From the accepted command to the end of the work, like isTraining, isResearching and
  // isUpgrading.
  virtual bool isMorphing() const = 0;
  virtual bool isMoving() const = 0;
  virtual bool isParasited() const = 0;
  virtual bool isPatrolling() const = 0;
  virtual bool isPlagued() const = 0;
  virtual bool isRepairing() const = 0;
  virtual bool isResearching() const = 0;
  // Always false: nothing is selected in a headless match.
  virtual bool isSelected() const = 0;
  virtual bool isSieged() const = 0;
  virtual bool isStartingAttack() const = 0;
  virtual bool isStasised() const = 0;
  virtual bool isStimmed() const = 0;
  virtual bool isStuck() const = 0;
  virtual bool isTraining() const = 0;
  virtual bool isUnderAttack() const = 0;
  virtual bool isUnderDarkSwarm() const = 0;
  virtual bool isUnderDisruptionWeb() const = 0;
  virtual bool isUnderStorm() const = 0;
  virtual bool isUnpowered() const = 0;
  virtual bool isUpgrading() const = 0;
  // Seen by Game::self() this frame; own units always.
  virtual bool isVisible() const = 0;
  // Seen by that player this frame.
  virtual bool isVisible(Player* player) const = 0;

  // ---- Commands ----

  // Whether the command would be accepted now; sets the last error like the command.
  virtual bool canIssueCommand(UnitCommand command) const = 0;

  // Carries out the command (its unit must be this one); the one path of every command below.
  virtual bool issueCommand(UnitCommand command) = 0;

  bool attack(Position target, bool shiftQueueCommand = false)
  {
    return issueCommand(UnitCommand::attack(this, target, shiftQueueCommand));
  }
  // Own units may be attacked too.
  bool attack(Unit* target, bool shiftQueueCommand = false)
  {
    return issueCommand(UnitCommand::attack(this, target, shiftQueueCommand));
  }
  bool build(TilePosition target, UnitType type)
  {
    return issueCommand(UnitCommand::build(this, target, type));
  }
  bool buildAddon(UnitType type) { return issueCommand(UnitCommand::buildAddon(this, type)); }
  bool train(UnitType type) { return issueCommand(UnitCommand::train(this, type)); }
  bool morph(UnitType type) { return issueCommand(UnitCommand::morph(this, type)); }
  bool research(TechType tech) { return issueCommand(UnitCommand::research(this, tech)); }
  bool upgrade(UpgradeType upgrade) { return issueCommand(UnitCommand::upgrade(this, upgrade)); }
  bool setRallyPoint(Position target)
  {
    return issueCommand(UnitCommand::setRallyPoint(this, target));
  }
  bool setRallyPoint(Unit* target) { return issueCommand(UnitCommand::setRallyPoint(this, target)); }
  bool move(Position target, bool shiftQueueCommand = false)
  {
    return issueCommand(UnitCommand::move(this, target, shiftQueueCommand));
  }
  bool patrol(Position target, bool shiftQueueCommand = false)
  {
    return issueCommand(UnitCommand::patrol(this, target, shiftQueueCommand));
  }
  bool holdPosition(bool shiftQueueCommand = false)
  {
    return issueCommand(UnitCommand::holdPosition(this, shiftQueueCommand));
  }
  bool stop(bool shiftQueueCommand = false)
  {
    return issueCommand(UnitCommand::stop(this, shiftQueueCommand));
  }
  bool follow(Unit* target, bool shiftQueueCommand = false)
  {
    return issueCommand(UnitCommand::follow(this, target, shiftQueueCommand));
  }
  bool gather(Unit* target, bool shiftQueueCommand = false)
  {
    return issueCommand(UnitCommand::gather(this, target, shiftQueueCommand));
  }
  bool returnCargo(bool shiftQueueCommand = false)
  {
    return issueCommand(UnitCommand::returnCargo(this, shiftQueueCommand));
  }
  bool repair(Unit* target, bool shiftQueueCommand = false)
  {
    return issueCommand(UnitCommand::repair(this, target, shiftQueueCommand));
  }
  bool burrow() { return issueCommand(UnitCommand::burrow(this)); }
  bool unburrow() { return issueCommand(UnitCommand::unburrow(this)); }
  bool cloak() { return issueCommand(UnitCommand::cloak(this)); }
  bool decloak() { return issueCommand(UnitCommand::decloak(this)); }
  bool siege() { return issueCommand(UnitCommand::siege(this)); }
  bool unsiege() { return issueCommand(UnitCommand::unsiege(this)); }
  bool lift() { return issueCommand(UnitCommand::lift(this)); }
  bool land(TilePosition target) { return issueCommand(UnitCommand::land(this, target)); }
  bool load(Unit* target, bool shiftQueueCommand = false)
  {
    return issueCommand(UnitCommand::load(this, target, shiftQueueCommand));
  }
  bool unload(Unit* target) { return issueCommand(UnitCommand::unload(this, target)); }
  bool unloadAll(bool shiftQueueCommand = false)
  {
    return issueCommand(UnitCommand::unloadAll(this, shiftQueueCommand));
  }
  bool unloadAll(Position target, bool shiftQueueCommand = false)
  {
    return issueCommand(UnitCommand::unloadAll(this, target, shiftQueueCommand));
  }
  // A position moves; a resource is gathered; an own depot takes the cargo back; an enemy is
  // attacked; an own transport or Bunker loads; an own unit is followed.
  bool rightClick(Position target, bool shiftQueueCommand = false)
  {
    return issueCommand(UnitCommand::rightClick(this, target, shiftQueueCommand));
  }
  bool rightClick(Unit* target, bool shiftQueueCommand = false)
  {
    return issueCommand(UnitCommand::rightClick(this, target, shiftQueueCommand));
  }
  bool haltConstruction() { return issueCommand(UnitCommand::haltConstruction(this)); }
  bool cancelConstruction() { return issueCommand(UnitCommand::cancelConstruction(this)); }
  bool cancelAddon() { return issueCommand(UnitCommand::cancelAddon(this)); }
  // slot indexes getTrainingQueue(): 0 is the unit in production, -2 the last entry.
  bool cancelTrain(int slot = -2) { return issueCommand(UnitCommand::cancelTrain(this, slot)); }
  bool cancelMorph() { return issueCommand(UnitCommand::cancelMorph(this)); }
  bool cancelResearch() { return issueCommand(UnitCommand::cancelResearch(this)); }
  bool cancelUpgrade() { return issueCommand(UnitCommand::cancelUpgrade(this)); }
  bool useTech(TechType tech) { return issueCommand(UnitCommand::useTech(this, tech)); }
  bool useTech(TechType tech, Position target)
  {
    return issueCommand(UnitCommand::useTech(this, tech, target));
  }
  bool useTech(TechType tech, Unit* target)
  {
    return issueCommand(UnitCommand::useTech(this, tech, target));
  }
  bool placeCOP(TilePosition target) { return issueCommand(UnitCommand::placeCOP(this, target)); }

protected:
  // Units belong to the host; a module never deletes one.
  virtual ~Unit() = default;
};
}
