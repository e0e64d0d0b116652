/*
 * Lets a test run code written against Game and Unit with no game running, then inspect what that
 * code asked for. A test sets the public frame and map size fields, hands the object over as a
 * Game or Unit, and afterwards reads the recording vectors. Calls append to those vectors in call
 * order and nothing here clears them, so an object collects everything over its lifetime. Queries
 * with no field or rule behind them answer a value-initialised result, such as zero, false, null
 * or an empty set. Commands are the exception to watch: the game double refuses them, the unit
 * double accepts them.
 */
#pragma once
// Test doubles of the game interfaces: every query answers its empty value, and what the tests
// look at is recorded. They also prove that a host can implement every pure call.

#include <BWAPI.h>

#include <string>
#include <vector>

namespace bwtest
{
using namespace BWAPI;

// A Game that records the text reaching its hooks and the tile queries made of it.
class StubGame : public Game
{
public:
  // One drawTextRaw call. The record is filled from a braced list in field order, so swapping two
  // of the ints here still compiles but changes what a test reads.
  struct DrawnText
  {
    int ctype;
    int x;
    int y;
    // An owned copy of the characters, so the record stays readable after the caller's buffer is
    // gone.
    std::string text;
  };
  // One drawCircle call, filled by position like DrawnText. The call's last bool has no field
  // here, so a test cannot tell two circles apart by it.
  struct DrawnCircle
  {
    int ctype;
    int x;
    int y;
    int radius;
    Color color;
  };
  // One sendChatText call. It is kept apart from printed, so a test can check which of the two
  // routes a message took.
  struct ChatLine
  {
    bool toAllies;
    std::string text;
  };

  // Texts given to printText, oldest first, with repeats kept.
  std::vector<std::string> printed;
  std::vector<ChatLine> chat;
  std::vector<DrawnText> drawn;
  std::vector<DrawnCircle> circles;
  // Tiles asked about through the two-int isVisible, as (x, y) pairs. Repeats are kept, so the
  // size is the number of queries made.
  std::vector<std::pair<int, int>> visibleQueries;
  // The answer of getFrameCount. It does not advance by itself: a test that needs time to pass
  // changes it between calls, for example from 0 to 24.
  int frame = 0;
  // The answers of mapWidth and mapHeight, to be set before the code under test reads them.
  // Nothing ties them to isVisible, which takes coordinates outside this size as well.
  int tileWidth = 128;
  int tileHeight = 128;

  // The text must not be null, because a std::string is built from it. It is stored as it arrives,
  // so a percent sign in it stays a percent sign.
  void printText(const char* text) override { printed.emplace_back(text); }
  void sendChatText(bool toAllies, const char* text) override { chat.push_back({toAllies, text}); }
  // Takes the text as plain characters and does no formatting of its own, so a test sees exactly
  // what reached this hook. As with printText, the pointer must not be null.
  void drawTextRaw(int ctype, int x, int y, const char* text) override
  {
    drawn.push_back({ctype, x, y, text});
  }
  // Reads the field on each call, so a change made by the test shows at once.
  int getFrameCount() override { return frame; }
  int mapWidth() override { return tileWidth; }
  int mapHeight() override { return tileHeight; }
  // Overriding this one overload would hide the other isVisible overloads of Game from callers
  // that hold a StubGame. The using declaration below brings them back.
  bool isVisible(int tileX, int tileY) override
  {
    // Recorded before the answer is worked out, so queries that answer false are seen too.
    visibleQueries.emplace_back(tileX, tileY);
    // One visible tile with unequal coordinates exposes swapped arguments: (3, 4) answers true,
    // while (4, 3) answers false.
    return tileX == 3 && tileY == 4;
  }
  // Group commands are refused and leave no record. A test that wants to see commands has to send
  // them through StubUnit.
  bool issueCommand(const std::set<Unit*>&, UnitCommand) override { return false; }
  using Game::isVisible;

  // The result is a reference, so it needs a set that outlives the call. A function-local static
  // gives that, and being const it stays empty for every StubGame that shares it. The other set
  // getters returning references work the same way, each with its own static.
  const std::set<Force*>& getForces() override { static const std::set<Force*> empty; return empty; }
  const std::set<Player*>& getPlayers() override { static const std::set<Player*> empty; return empty; }
  // Braces for a pointer result give null, whatever id is asked for.
  Force* getForce(int) override { return {}; }
  Player* getPlayer(int) override { return {}; }
  // There is no own player, so code under test that follows this pointer needs a null check before
  // it runs on this double.
  Player* self() override { return {}; }
  Player* enemy() override { return {}; }
  Player* neutral() override { return {}; }
  const std::set<Player*>& allies() override { static const std::set<Player*> empty; return empty; }
  const std::set<Player*>& enemies() override { static const std::set<Player*> empty; return empty; }
  const std::set<Player*>& observers() override { static const std::set<Player*> empty; return empty; }
  const std::set<Unit*>& getAllUnits() override { static const std::set<Unit*> empty; return empty; }
  const std::set<Unit*>& getMinerals() override { static const std::set<Unit*> empty; return empty; }
  const std::set<Unit*>& getGeysers() override { static const std::set<Unit*> empty; return empty; }
  const std::set<Unit*>& getNeutralUnits() override { static const std::set<Unit*> empty; return empty; }
  const std::set<Unit*>& getStaticMinerals() override { static const std::set<Unit*> empty; return empty; }
  const std::set<Unit*>& getStaticGeysers() override { static const std::set<Unit*> empty; return empty; }
  const std::set<Unit*>& getStaticNeutralUnits() override { static const std::set<Unit*> empty; return empty; }
  const std::set<Unit*>& getSelectedUnits() override { static const std::set<Unit*> empty; return empty; }
  const std::set<Position>& getNukeDots() override { static const std::set<Position> empty; return empty; }
  Unit* getUnit(int) override { return {}; }
  Unit* indexToUnit(int) override { return {}; }
  // The area queries return their set by value, so unlike the getters above they need no static
  // behind them.
  std::set<Unit*> getUnitsOnTile(int, int) override { return {}; }
  std::set<Unit*> getUnitsInRectangle(int, int, int, int) override { return {}; }
  std::set<Unit*> getUnitsInRadius(Position, int) override { return {}; }
  // Clock and latency queries answer zero and do not follow the frame field. Raising frame moves
  // getFrameCount alone.
  int elapsedTime() override { return {}; }
  int countdownTimer() override { return {}; }
  int getFPS() override { return {}; }
  double getAverageFPS() override { return {}; }
  int getLatency() override { return {}; }
  int getLatencyFrames() override { return {}; }
  int getLatencyTime() override { return {}; }
  int getRemainingLatencyFrames() override { return {}; }
  int getRemainingLatencyTime() override { return {}; }
  int getLastEventTime() override { return {}; }
  int getAPM(bool) override { return {}; }
  int getRevision() override { return {}; }
  int getInstanceNumber() override { return {}; }
  bool isDebug() override { return {}; }
  GameType getGameType() override { return {}; }
  // Code that stops early when no match is running will do so with this double, and its recording
  // vectors then stay empty.
  bool isInGame() override { return {}; }
  bool isMultiplayer() override { return {}; }
  bool isBattleNet() override { return {}; }
  bool isReplay() override { return {}; }
  bool isPaused() override { return {}; }
  std::string mapFileName() override { return {}; }
  std::string mapPathName() override { return {}; }
  std::string mapName() override { return {}; }
  std::string mapHash() override { return {}; }
  // The terrain queries describe a closed map: nothing is walkable, buildable, explored, powered
  // or reachable, and the ground height is 0. This holds for tile (3, 4) too, which isVisible
  // reports as visible.
  bool isWalkable(int, int) override { return {}; }
  int getGroundHeight(int, int) override { return {}; }
  bool isBuildable(int, int, bool) override { return {}; }
  bool isExplored(int, int) override { return {}; }
  bool hasCreep(int, int) override { return {}; }
  bool hasPower(int, int, int, int, UnitType) override { return {}; }
  bool hasPowerPrecise(int, int, UnitType) override { return {}; }
  bool hasPath(Position, Position) override { return {}; }
  const std::set<TilePosition>& getStartLocations() override { static const std::set<TilePosition> empty; return empty; }
  // The permission checks refuse everything, so code that asks before it acts takes its refusal
  // path.
  bool canBuildHere(const Unit*, TilePosition, UnitType, bool) override { return {}; }
  bool canMake(const Unit*, UnitType) override { return {}; }
  bool canResearch(const Unit*, TechType) override { return {}; }
  bool canUpgrade(const Unit*, UpgradeType) override { return {}; }
  // Answers a default-constructed Error each time, unaffected by setLastError.
  Error getLastError() override { return {}; }
  // Drops the error and returns false, so a value set here cannot be read back.
  bool setLastError(Error) override { return {}; }
  // The match controls do nothing and leave no trace, so a test cannot tell whether they were
  // called.
  void changeRace(Race) override {}
  void startGame() override {}
  void pauseGame() override {}
  void resumeGame() override {}
  void leaveGame() override {}
  void restartGame() override {}
  bool setMap(const char*) override { return {}; }
  void setLocalSpeed(int) override {}
  void setFrameSkip(int) override {}
  // Switches are not remembered: after setGUI(true) this still answers false. The latency
  // compensation and flag pairs below behave alike.
  bool isGUIEnabled() override { return {}; }
  void setGUI(bool) override {}
  bool isLatComEnabled() override { return {}; }
  void setLatCom(bool) override {}
  void setCommandOptimizationLevel(int) override {}
  bool isFlagEnabled(int) override { return {}; }
  void enableFlag(int) override {}
  bool setAlliance(Player*, bool, bool) override { return {}; }
  bool setVision(Player*, bool) override { return {}; }
  bool setReplayVision(Player*, bool) override { return {}; }
  bool setRevealAll(bool) override { return {}; }
  Position getMousePosition() override { return {}; }
  bool getMouseState(int) override { return {}; }
  bool getKeyState(int) override { return {}; }
  Position getScreenPosition() override { return {}; }
  void setScreenPosition(int, int) override {}
  void pingMinimap(int, int) override {}
  void setTextSize(int) override {}
  // Of the shapes, circles alone are recorded. Boxes, triangles, ellipses, dots and lines are
  // dropped, so a test of those needs a record type and vector added first.
  void drawBox(int, int, int, int, int, Color, bool) override {}
  void drawTriangle(int, int, int, int, int, int, int, Color, bool) override {}
  // The unnamed last argument is ignored. The rest is stored unchanged, with no clipping to the
  // screen or map.
  void drawCircle(int ctype, int x, int y, int radius, Color color, bool) override
  {
    circles.push_back({ctype, x, y, radius, color});
  }
  void drawEllipse(int, int, int, int, int, Color, bool) override {}
  void drawDot(int, int, int, Color) override {}
  void drawLine(int, int, int, int, int, Color) override {}
};

// A Unit that records the commands reaching issueCommand.
class StubUnit : public Unit
{
public:
  // Accepted commands, oldest first. Two identical commands give two entries, so a test can detect
  // a repeated order.
  std::vector<UnitCommand> commands;

  // The single-unit counterpart of the game's group call, with the opposite answer. Commands are
  // taken by value and stored whole, so later changes on the caller's side do not alter the
  // record.
  bool issueCommand(UnitCommand command) override
  {
    commands.push_back(command);
    // Reports success for any command, even though canIssueCommand answers false. Code that checks
    // first may therefore record nothing where code that issues directly records a command.
    return true;
  }

  // Every StubUnit has id 0, so two of them can be told apart by address but not by id.
  int getID() const override { return {}; }
  int getReplayID() const override { return {}; }
  // The owner is null, so code under test must not follow it unchecked.
  Player* getPlayer() const override { return {}; }
  UnitType getType() const override { return {}; }
  Position getPosition() const override { return {}; }
  TilePosition getTilePosition() const override { return {}; }
  double getAngle() const override { return {}; }
  double getVelocityX() const override { return {}; }
  double getVelocityY() const override { return {}; }
  int getLeft() const override { return {}; }
  int getTop() const override { return {}; }
  int getRight() const override { return {}; }
  int getBottom() const override { return {}; }
  int getHitPoints() const override { return {}; }
  int getShields() const override { return {}; }
  int getEnergy() const override { return {}; }
  int getResources() const override { return {}; }
  int getResourceGroup() const override { return {}; }
  // Distances are 0 to any target, so a range check of the form "distance <= range" passes for any
  // range from 0 up.
  double getDistance(Unit*) const override { return {}; }
  double getDistance(Position) const override { return {}; }
  bool hasPath(Unit*) const override { return {}; }
  bool hasPath(Position) const override { return {}; }
  int getLastCommandFrame() const override { return {}; }
  // Does not reflect the commands vector: it answers a default-constructed command even after
  // issueCommand has recorded one.
  UnitCommand getLastCommand() const override { return {}; }
  Player* getLastAttackingPlayer() const override { return {}; }
  int getUpgradeLevel(UpgradeType) const override { return {}; }
  UnitType getInitialType() const override { return {}; }
  Position getInitialPosition() const override { return {}; }
  TilePosition getInitialTilePosition() const override { return {}; }
  int getInitialHitPoints() const override { return {}; }
  int getInitialResources() const override { return {}; }
  int getKillCount() const override { return {}; }
  int getAcidSporeCount() const override { return {}; }
  int getInterceptorCount() const override { return {}; }
  int getScarabCount() const override { return {}; }
  int getSpiderMineCount() const override { return {}; }
  int getGroundWeaponCooldown() const override { return {}; }
  int getAirWeaponCooldown() const override { return {}; }
  int getSpellCooldown() const override { return {}; }
  int getDefenseMatrixPoints() const override { return {}; }
  int getDefenseMatrixTimer() const override { return {}; }
  int getEnsnareTimer() const override { return {}; }
  int getIrradiateTimer() const override { return {}; }
  int getLockdownTimer() const override { return {}; }
  int getMaelstromTimer() const override { return {}; }
  int getOrderTimer() const override { return {}; }
  int getPlagueTimer() const override { return {}; }
  int getRemoveTimer() const override { return {}; }
  int getStasisTimer() const override { return {}; }
  int getStimTimer() const override { return {}; }
  UnitType getBuildType() const override { return {}; }
  // The containers here are returned by value, so each call makes a fresh empty one that the
  // caller may change freely.
  std::list<UnitType> getTrainingQueue() const override { return {}; }
  TechType getTech() const override { return {}; }
  UpgradeType getUpgrade() const override { return {}; }
  int getRemainingBuildTime() const override { return {}; }
  int getRemainingTrainTime() const override { return {}; }
  int getRemainingResearchTime() const override { return {}; }
  int getRemainingUpgradeTime() const override { return {}; }
  Unit* getBuildUnit() const override { return {}; }
  Unit* getTarget() const override { return {}; }
  Position getTargetPosition() const override { return {}; }
  Order getOrder() const override { return {}; }
  Order getSecondaryOrder() const override { return {}; }
  Unit* getOrderTarget() const override { return {}; }
  Position getOrderTargetPosition() const override { return {}; }
  Position getRallyPosition() const override { return {}; }
  Unit* getRallyUnit() const override { return {}; }
  Unit* getAddon() const override { return {}; }
  Unit* getNydusExit() const override { return {}; }
  Unit* getPowerUp() const override { return {}; }
  Unit* getTransport() const override { return {}; }
  std::set<Unit*> getLoadedUnits() const override { return {}; }
  Unit* getCarrier() const override { return {}; }
  std::set<Unit*> getInterceptors() const override { return {}; }
  Unit* getHatchery() const override { return {}; }
  std::set<Unit*> getLarva() const override { return {}; }
  std::set<Unit*> getUnitsInRadius(int) const override { return {}; }
  std::set<Unit*> getUnitsInWeaponRange(WeaponType) const override { return {}; }
  // Stays null even after setClientInfo, which discards its pointer. Code that keeps its own data
  // on a unit will not find it again here.
  void* getClientInfo() const override { return {}; }
  void setClientInfo(void*) override {}
  // The unit claims not to exist, so code that skips such units skips this one. A test of that
  // code has to override this in a subclass.
  bool exists() const override { return {}; }
  bool hasNuke() const override { return {}; }
  bool isAccelerating() const override { return {}; }
  bool isAttacking() const override { return {}; }
  bool isAttackFrame() const override { return {}; }
  bool isBeingConstructed() const override { return {}; }
  bool isBeingGathered() const override { return {}; }
  bool isBeingHealed() const override { return {}; }
  bool isBlind() const override { return {}; }
  bool isBraking() const override { return {}; }
  bool isBurrowed() const override { return {}; }
  bool isCarryingGas() const override { return {}; }
  bool isCarryingMinerals() const override { return {}; }
  bool isCloaked() const override { return {}; }
  bool isCompleted() const override { return {}; }
  bool isConstructing() const override { return {}; }
  bool isDefenseMatrixed() const override { return {}; }
  bool isDetected() const override { return {}; }
  bool isEnsnared() const override { return {}; }
  bool isFollowing() const override { return {}; }
  bool isGatheringGas() const override { return {}; }
  bool isGatheringMinerals() const override { return {}; }
  bool isHallucination() const override { return {}; }
  bool isHoldingPosition() const override { return {}; }
  bool isIdle() const override { return {}; }
  bool isInterruptible() const override { return {}; }
  bool isInvincible() const override { return {}; }
  bool isInWeaponRange(Unit*) const override { return {}; }
  bool isIrradiated() const override { return {}; }
  bool isLifted() const override { return {}; }
  bool isLoaded() const override { return {}; }
  bool isLockedDown() const override { return {}; }
  bool isMaelstrommed() const override { return {}; }
  bool isMorphing() const override { return {}; }
  bool isMoving() const override { return {}; }
  bool isParasited() const override { return {}; }
  bool isPatrolling() const override { return {}; }
  bool isPlagued() const override { return {}; }
  bool isRepairing() const override { return {}; }
  bool isResearching() const override { return {}; }
  bool isSelected() const override { return {}; }
  bool isSieged() const override { return {}; }
  bool isStartingAttack() const override { return {}; }
  bool isStasised() const override { return {}; }
  bool isStimmed() const override { return {}; }
  bool isStuck() const override { return {}; }
  bool isTraining() const override { return {}; }
  bool isUnderAttack() const override { return {}; }
  bool isUnderDarkSwarm() const override { return {}; }
  bool isUnderDisruptionWeb() const override { return {}; }
  bool isUnderStorm() const override { return {}; }
  bool isUnpowered() const override { return {}; }
  bool isUpgrading() const override { return {}; }
  // Both overloads are overridden, so neither is hidden and no using declaration is needed here,
  // unlike in StubGame.
  bool isVisible() const override { return {}; }
  bool isVisible(Player*) const override { return {}; }
  // Refuses every command independently of issueCommand, which accepts them.
  bool canIssueCommand(UnitCommand) const override { return {}; }
};
}
