#pragma once
// UnitView: one world unit as one player's game view shows it (BWAPI::Unit). One object per
// world unit per view, created in the unit's creation order in the view's arena and never
// freed during the match, so the same Unit* stands for the unit all match long.
//
// While the unit is accessible to the viewing player it answers from the world (with the
// view's immediate command observables on top). During the hide, evade and destroy callbacks
// it answers from the last state the player saw. Otherwise it answers as the game does for an
// unseen or dead unit: exists() false, type Unknown, the neutral player, position Unknown,
// null targets, zero numbers; id, client info and the initial values stay readable.
#include <BWAPI/Unit.h>

namespace bwsim
{
class GameView;
struct UnitState;
struct UnitStatus;

class UnitView final : public BWAPI::Unit
{
public:
  UnitView(GameView& view, int id) : view_(view), id_(id) {}
  ~UnitView() override = default;

  int worldId() const { return id_; }

  int getID() const override { return id_; }
  int getReplayID() const override { return id_; }
  BWAPI::Player* getPlayer() const override;
  BWAPI::UnitType getType() const override;
  BWAPI::Position getPosition() const override;
  BWAPI::TilePosition getTilePosition() const override;
  double getAngle() const override;
  double getVelocityX() const override;
  double getVelocityY() const override;
  int getLeft() const override;
  int getTop() const override;
  int getRight() const override;
  int getBottom() const override;
  int getHitPoints() const override;
  int getShields() const override;
  int getEnergy() const override;
  int getResources() const override;
  int getResourceGroup() const override;
  double getDistance(BWAPI::Unit* target) const override;
  double getDistance(BWAPI::Position target) const override;
  bool hasPath(BWAPI::Unit* target) const override;
  bool hasPath(BWAPI::Position target) const override;
  int getLastCommandFrame() const override;
  BWAPI::UnitCommand getLastCommand() const override { return lastCommand_; }
  BWAPI::Player* getLastAttackingPlayer() const override { return nullptr; }
  int getUpgradeLevel(BWAPI::UpgradeType upgrade) const override;
  BWAPI::UnitType getInitialType() const override;
  BWAPI::Position getInitialPosition() const override;
  BWAPI::TilePosition getInitialTilePosition() const override;
  int getInitialHitPoints() const override;
  int getInitialResources() const override;
  int getKillCount() const override;
  int getAcidSporeCount() const override { return 0; }
  int getInterceptorCount() const override;
  int getScarabCount() const override;
  int getSpiderMineCount() const override;
  int getGroundWeaponCooldown() const override;
  int getAirWeaponCooldown() const override;
  int getSpellCooldown() const override;
  int getDefenseMatrixPoints() const override;
  int getDefenseMatrixTimer() const override;
  int getEnsnareTimer() const override;
  int getIrradiateTimer() const override;
  int getLockdownTimer() const override;
  int getMaelstromTimer() const override;
  int getOrderTimer() const override;
  int getPlagueTimer() const override;
  int getRemoveTimer() const override;
  int getStasisTimer() const override;
  int getStimTimer() const override;
  BWAPI::UnitType getBuildType() const override;
  std::list<BWAPI::UnitType> getTrainingQueue() const override;
  BWAPI::TechType getTech() const override;
  BWAPI::UpgradeType getUpgrade() const override;
  int getRemainingBuildTime() const override;
  int getRemainingTrainTime() const override;
  int getRemainingResearchTime() const override;
  int getRemainingUpgradeTime() const override;
  BWAPI::Unit* getBuildUnit() const override;
  BWAPI::Unit* getTarget() const override;
  BWAPI::Position getTargetPosition() const override;
  BWAPI::Order getOrder() const override;
  BWAPI::Order getSecondaryOrder() const override;
  BWAPI::Unit* getOrderTarget() const override;
  BWAPI::Position getOrderTargetPosition() const override;
  BWAPI::Position getRallyPosition() const override;
  BWAPI::Unit* getRallyUnit() const override;
  BWAPI::Unit* getAddon() const override;
  BWAPI::Unit* getNydusExit() const override { return nullptr; }
  BWAPI::Unit* getPowerUp() const override { return nullptr; }
  BWAPI::Unit* getTransport() const override;
  std::set<BWAPI::Unit*> getLoadedUnits() const override;
  BWAPI::Unit* getCarrier() const override;
  std::set<BWAPI::Unit*> getInterceptors() const override;
  BWAPI::Unit* getHatchery() const override;
  std::set<BWAPI::Unit*> getLarva() const override;
  std::set<BWAPI::Unit*> getUnitsInRadius(int radius) const override;
  std::set<BWAPI::Unit*> getUnitsInWeaponRange(BWAPI::WeaponType weapon) const override;
  void* getClientInfo() const override { return clientInfo_; }
  void setClientInfo(void* clientInfo) override { clientInfo_ = clientInfo; }

  bool exists() const override;
  bool hasNuke() const override;
  bool isAccelerating() const override;
  bool isAttacking() const override;
  bool isAttackFrame() const override;
  bool isBeingConstructed() const override;
  bool isBeingGathered() const override;
  bool isBeingHealed() const override;
  bool isBlind() const override;
  bool isBraking() const override { return false; }
  bool isBurrowed() const override;
  bool isCarryingGas() const override;
  bool isCarryingMinerals() const override;
  bool isCloaked() const override;
  bool isCompleted() const override;
  bool isConstructing() const override;
  bool isDefenseMatrixed() const override;
  bool isDetected() const override;
  bool isEnsnared() const override;
  bool isFollowing() const override;
  bool isGatheringGas() const override;
  bool isGatheringMinerals() const override;
  bool isHallucination() const override;
  bool isHoldingPosition() const override;
  bool isIdle() const override;
  bool isInterruptible() const override;
  bool isInvincible() const override;
  bool isInWeaponRange(BWAPI::Unit* target) const override;
  bool isIrradiated() const override;
  bool isLifted() const override;
  bool isLoaded() const override;
  bool isLockedDown() const override;
  bool isMaelstrommed() const override;
  bool isMorphing() const override;
  bool isMoving() const override;
  bool isParasited() const override;
  bool isPatrolling() const override;
  bool isPlagued() const override;
  bool isRepairing() const override;
  bool isResearching() const override;
  bool isSelected() const override { return false; }
  bool isSieged() const override;
  bool isStartingAttack() const override;
  bool isStasised() const override;
  bool isStimmed() const override;
  bool isStuck() const override;
  bool isTraining() const override;
  bool isUnderAttack() const override;
  bool isUnderDarkSwarm() const override { return false; }
  bool isUnderDisruptionWeb() const override { return false; }
  bool isUnderStorm() const override { return false; }
  bool isUnpowered() const override;
  bool isUpgrading() const override;
  bool isVisible() const override;
  bool isVisible(BWAPI::Player* player) const override;

  bool canIssueCommand(BWAPI::UnitCommand command) const override;
  bool issueCommand(BWAPI::UnitCommand command) override;

private:
  // The state to answer from: the world, the last seen state, or null when inaccessible.
  const UnitState* state() const;
  // Its combat and ability state; null when inaccessible.
  const UnitStatus* status() const;

  GameView& view_;
  const int id_;
  void* clientInfo_ = nullptr;
  BWAPI::UnitCommand lastCommand_;
};
}  // namespace bwsim
