#pragma once
// GameView: the game (BWAPI::Game) as one player sees it, over the world of its process.
//
// - Units: one UnitView per world unit in an arena filled in creation order, so every
//   std::set<Unit*> it returns walks in creation order; the player sets walk in slot order.
// - Fog of war: enemy and neutral units are accessible only while the player sees them (all
//   neutral units during frame 0); own units always. Queries see only accessible units.
// - Commands go through the world's checks at the call; an accepted one becomes a command
//   record for the world's next step (through the sink, so a lockstep host can exchange it)
//   and its immediate observables (order, target, queue, money) show in this view at once.
// - Events: after each world step sync() works out this player's unit events in the game's
//   order; deliverFrame() hands them to the module, then typed text, received chat and
//   onFrame.
// - Every text, drawing, ping, camera and setting call is recorded for tests and the host; the
//   text and drawings only for the frame being delivered, so a chatty module costs no memory.
#include "bwsim/Command.h"
#include "bwsim/Missiles.h"
#include "bwsim/PlayerView.h"
#include "bwsim/UnitArena.h"
#include "bwsim/UnitBuckets.h"
#include "bwsim/UnitState.h"
#include "bwsim/UnitView.h"

#include <BWAPI/AIModule.h>
#include <BWAPI/Game.h>
#include <BWAPI/GameType.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bwsim
{
class World;

// Where a view's command records and chat go: the local world, or the lockstep exchange.
class CommandSink
{
public:
  virtual ~CommandSink() = default;
  virtual void command(const Command& command) = 0;
  virtual void chat(int player, bool toAllies, const std::string& text) = 0;
};

enum class EventKind
{
  Discover, Show, Create, Renegade, Morph, Complete, Hide, Evade, Destroy
};
const char* eventName(EventKind kind);

struct UnitEvent
{
  int frame = 0;
  EventKind kind = EventKind::Create;
  int unit = -1;
};

struct TextRecord
{
  int frame = 0;
  std::string text;
  bool toAllies = false;
};

struct DrawRecord
{
  enum Shape { Text, Box, Triangle, Circle, Ellipse, Dot, Line };
  int frame = 0;
  Shape shape = Text;
  int ctype = 0;
  std::array<int, 6> coords{};
  int color = 0;
  bool solid = false;
  std::string text;
};

// The display and control settings a module asked for; none of them changes the simulation.
struct ViewSettings
{
  int localSpeed = -1;
  int frameSkip = 1;
  bool gui = true;
  bool latCom = true;
  int commandOptimization = 0;
  int textSize = 1;
  std::array<bool, 2> flags{};  // CompleteMapInformation, UserInput
  int screenX = 0, screenY = 0;
  std::vector<BWAPI::Position> pings;
  int leaveRequests = 0;
};

// What commands accepted this frame show before the world applies them.
struct UnitOverlay
{
  bool hasOrder = false;
  BWAPI::Order order = BWAPI::Orders::None;
  int target = kNoUnit;
  bool hasTargetPosition = false;
  int targetX = 0, targetY = 0;
  std::vector<BWAPI::UnitType> queued;
  int cancelled = 0;   // training entries cancelled from the end
  BWAPI::UnitType buildType = BWAPI::UnitTypes::None;
  bool morphing = false;
  bool constructing = false;
  BWAPI::TechType tech = BWAPI::TechTypes::None;
  BWAPI::UpgradeType upgrade = BWAPI::UpgradeTypes::None;
};

class GameView final : public BWAPI::Game
{
public:
  // The view of player `self` (a slot of the world); commands go to `sink`, or to the world.
  GameView(World& world, int self, CommandSink* sink = nullptr);
  ~GameView() override;
  // The address space a view reserves for its unit objects (committed only as they are made).
  static size_t reservedBytes();

  // ---- Host side ----
  World& world() const { return world_; }
  int selfSlot() const { return self_; }
  void setModule(BWAPI::AIModule* module) { module_ = module; }
  BWAPI::AIModule* module() const { return module_; }
  // After each world step (and once at frame 0): new unit objects, access, this frame's events.
  void sync();
  // Frame 0: onStart, the initial unit events, onFrame.
  void deliverStart();
  // Later frames: the frame's unit events, typed text, received chat, player left, onFrame.
  void deliverFrame();
  // onFrame once more for the same frame number.
  void deliverFrameAgain();
  void deliverEnd(bool isWinner);
  bool ended() const { return ended_; }

  UnitView* unitView(int id) const;
  PlayerView* playerView(int slot) const;
  bool accessible(int id) const;
  // Whether this player has seen a unit of that player (a Random player's race shows then).
  bool raceKnown(int slot) const;
  // The state a UnitView answers from; null when inaccessible.
  const UnitState* source(int id) const;
  const UnitOverlay* overlay(int id) const;
  // The accessible units but `except` whose box lies within `radius` of the box `s`.
  std::set<BWAPI::Unit*> unitsNearBox(const UnitState& s, int radius, const BWAPI::Unit* except);
  // Why that unit (none: any) cannot start research or an upgrade: unseen, or busy this frame.
  BWAPI::Error researcherError(int id) const;
  const Budget& committed() const { return committed_; }
  bool issue(UnitView& unit, const BWAPI::UnitCommand& command);
  Command toRecord(const UnitView& unit, const BWAPI::UnitCommand& command) const;
  // A command check as the game makes it for this player, setting the last error.
  bool check(const Command& record);

  // ---- Test input ----
  void setPaused(bool paused) { paused_ = paused; }
  void injectText(const std::string& text) { typed_.push_back(text); }
  void setKeyState(int key, bool down);
  void setMouseState(int button, bool down);
  void setMousePosition(int x, int y) { mouseX_ = x; mouseY_ = y; }

  // ---- Records ----
  const std::vector<UnitEvent>& events() const { return eventLog_; }
  const std::vector<TextRecord>& screen() const { return screen_; }
  const std::vector<TextRecord>& chatSent() const { return chatSent_; }
  const std::vector<TextRecord>& chatReceived() const { return chatReceived_; }
  const std::vector<DrawRecord>& drawings() const { return drawings_; }
  const ViewSettings& settings() const { return settings_; }

  // ---- BWAPI::Game ----
  const std::set<BWAPI::Force*>& getForces() override { return forceSet_; }
  const std::set<BWAPI::Player*>& getPlayers() override { return playerSet_; }
  BWAPI::Force* getForce(int forceID) override;
  BWAPI::Player* getPlayer(int playerID) override;
  BWAPI::Player* self() override;
  BWAPI::Player* enemy() override;
  BWAPI::Player* neutral() override;
  const std::set<BWAPI::Player*>& allies() override { return allies_; }
  const std::set<BWAPI::Player*>& enemies() override { return enemies_; }
  const std::set<BWAPI::Player*>& observers() override { return observers_; }
  const std::set<BWAPI::Unit*>& getAllUnits() override { return allUnits_; }
  const std::set<BWAPI::Unit*>& getMinerals() override { return minerals_; }
  const std::set<BWAPI::Unit*>& getGeysers() override { return geysers_; }
  const std::set<BWAPI::Unit*>& getNeutralUnits() override { return neutralUnits_; }
  const std::set<BWAPI::Unit*>& getStaticMinerals() override { return staticMinerals_; }
  const std::set<BWAPI::Unit*>& getStaticGeysers() override { return staticGeysers_; }
  const std::set<BWAPI::Unit*>& getStaticNeutralUnits() override { return staticNeutralUnits_; }
  const std::set<BWAPI::Unit*>& getSelectedUnits() override { return selected_; }
  const std::set<BWAPI::Position>& getNukeDots() override { return nukeDots_; }
  BWAPI::Unit* getUnit(int unitID) override;
  BWAPI::Unit* indexToUnit(int unitIndex) override { return getUnit(unitIndex); }
  std::set<BWAPI::Unit*> getUnitsOnTile(int tileX, int tileY) override;
  std::set<BWAPI::Unit*> getUnitsInRectangle(int left, int top, int right, int bottom) override;
  std::set<BWAPI::Unit*> getUnitsInRadius(BWAPI::Position center, int radius) override;
  int getFrameCount() override;
  int elapsedTime() override;
  int countdownTimer() override { return 0; }
  int getFPS() override { return 24; }
  double getAverageFPS() override { return 24.0; }
  int getLatency() override { return 2; }
  int getLatencyFrames() override { return 2; }
  int getLatencyTime() override { return 84; }
  int getRemainingLatencyFrames() override { return 2; }
  int getRemainingLatencyTime() override { return 84; }
  int getLastEventTime() override { return 0; }
  int getAPM(bool includeSelects = false) override { return 0; }
  int getRevision() override { return 4708; }
  int getInstanceNumber() override { return 0; }
  bool isDebug() override { return false; }
  BWAPI::GameType getGameType() override { return BWAPI::GameTypes::Melee; }
  bool isInGame() override { return true; }
  bool isMultiplayer() override { return true; }
  bool isBattleNet() override { return false; }
  bool isReplay() override { return false; }
  bool isPaused() override { return paused_; }
  int mapWidth() override;
  int mapHeight() override;
  std::string mapFileName() override;
  std::string mapPathName() override;
  std::string mapName() override;
  std::string mapHash() override;
  bool isWalkable(int walkX, int walkY) override;
  int getGroundHeight(int tileX, int tileY) override;
  bool isBuildable(int tileX, int tileY, bool includeBuildings = false) override;
  bool isVisible(int tileX, int tileY) override;
  bool isExplored(int tileX, int tileY) override;
  bool hasCreep(int tileX, int tileY) override;
  bool hasPower(int tileX, int tileY, int tileWidth, int tileHeight, BWAPI::UnitType unitType) override;
  bool hasPowerPrecise(int x, int y, BWAPI::UnitType unitType) override;
  bool hasPath(BWAPI::Position source, BWAPI::Position destination) override;
  const std::set<BWAPI::TilePosition>& getStartLocations() override { return startLocations_; }
  bool canBuildHere(const BWAPI::Unit* builder, BWAPI::TilePosition position, BWAPI::UnitType type,
                    bool checkExplored = false) override;
  bool canMake(const BWAPI::Unit* builder, BWAPI::UnitType type) override;
  bool canResearch(const BWAPI::Unit* unit, BWAPI::TechType type) override;
  bool canUpgrade(const BWAPI::Unit* unit, BWAPI::UpgradeType type) override;
  BWAPI::Error getLastError() override { return lastError_; }
  bool setLastError(BWAPI::Error e = BWAPI::Errors::None) override;
  bool issueCommand(const std::set<BWAPI::Unit*>& units, BWAPI::UnitCommand command) override;
  void printText(const char* text) override;
  void sendChatText(bool toAllies, const char* text) override;
  void drawTextRaw(int ctype, int x, int y, const char* text) override;
  void changeRace(BWAPI::Race race) override {}
  void startGame() override {}
  void pauseGame() override {}
  void resumeGame() override {}
  void leaveGame() override;
  void restartGame() override {}
  bool setMap(const char* mapFileName) override { return false; }
  void setLocalSpeed(int speed = -1) override { settings_.localSpeed = speed; }
  void setFrameSkip(int frameSkip = 1) override { settings_.frameSkip = frameSkip; }
  bool isGUIEnabled() override { return settings_.gui; }
  void setGUI(bool enabled = true) override { settings_.gui = enabled; }
  bool isLatComEnabled() override { return settings_.latCom; }
  void setLatCom(bool isEnabled) override { settings_.latCom = isEnabled; }
  void setCommandOptimizationLevel(int level = 2) override { settings_.commandOptimization = level; }
  bool isFlagEnabled(int flag) override;
  void enableFlag(int flag) override;
  bool setAlliance(BWAPI::Player* player, bool allied = true, bool alliedVictory = true) override;
  bool setVision(BWAPI::Player* player, bool enabled = true) override;
  bool setReplayVision(BWAPI::Player* player, bool enabled = true) override;
  bool setRevealAll(bool reveal = true) override;
  BWAPI::Position getMousePosition() override { return BWAPI::Position(mouseX_, mouseY_); }
  bool getMouseState(int button) override;
  bool getKeyState(int key) override;
  BWAPI::Position getScreenPosition() override { return BWAPI::Position(settings_.screenX, settings_.screenY); }
  void setScreenPosition(int x, int y) override;
  void pingMinimap(int x, int y) override;
  void setTextSize(int size = 1) override { settings_.textSize = size; }
  void drawBox(int ctype, int left, int top, int right, int bottom, BWAPI::Color color, bool isSolid = false) override;
  void drawTriangle(int ctype, int ax, int ay, int bx, int by, int cx, int cy, BWAPI::Color color,
                    bool isSolid = false) override;
  void drawCircle(int ctype, int x, int y, int radius, BWAPI::Color color, bool isSolid = false) override;
  void drawEllipse(int ctype, int x, int y, int xrad, int yrad, BWAPI::Color color, bool isSolid = false) override;
  void drawDot(int ctype, int x, int y, BWAPI::Color color) override;
  void drawLine(int ctype, int x1, int y1, int x2, int y2, BWAPI::Color color) override;

private:
  enum class Access : char
  {
    None, Live, LastSeen
  };
  struct Transition
  {
    int unit;
    std::array<EventKind, 4> events;
    int count;
    bool refineryDeath;
  };

  bool accessibleNow(int id) const;
  void refreshMembership(int id);
  void deliverEvents();
  void call(EventKind kind, UnitView* unit);
  // Whether this player sees where a nuclear strike aims: its own side's, or a visible tile.
  bool seesStrike(const NukeStrike& strike) const;
  void record(const DrawRecord& draw);
  void applyOverlay(const Command& record);
  int idOf(const BWAPI::Unit* unit) const;

  World& world_;
  const int self_;
  CommandSink* sink_;
  std::unique_ptr<CommandSink> ownSink_;
  BWAPI::AIModule* module_ = nullptr;
  bool started_ = false;
  bool ended_ = false;
  bool paused_ = false;

  UnitArena<UnitView> units_;
  std::vector<PlayerView> players_;
  std::vector<ForceView> forceViews_;
  std::vector<Access> access_;
  std::vector<UnitState> lastSeen_;      // the state as last seen, for the leaving callbacks
  std::vector<char> everSeen_;
  std::vector<Transition> transitions_;  // this frame's, in id order
  std::map<int, UnitOverlay> overlays_;
  std::vector<BWAPI::Unit*> found_;  // an area query's units before they become a set
  static std::set<BWAPI::Unit*> sortedSet(std::vector<BWAPI::Unit*>& found);
  Budget committed_;
  BWAPI::Error lastError_ = BWAPI::Errors::None;

  std::set<BWAPI::Force*> forceSet_;
  std::set<BWAPI::Player*> playerSet_, allies_, enemies_, observers_;
  std::set<BWAPI::Unit*> allUnits_, minerals_, geysers_, neutralUnits_;
  UnitBuckets buckets_;  // allUnits_ by position, for the area queries
  std::set<BWAPI::Unit*> staticMinerals_, staticGeysers_, staticNeutralUnits_, selected_;
  std::set<BWAPI::Position> nukeDots_;
  std::set<BWAPI::TilePosition> startLocations_;

  std::vector<std::string> typed_;
  int chatFrom_ = 0;  // the first frame whose chat this view has yet to deliver
  size_t nukesDelivered_ = 0;
  std::vector<char> leftSeen_;
  std::vector<char> raceSeen_;
  std::set<int> keys_;
  std::array<bool, 3> mouse_{};
  int mouseX_ = 0, mouseY_ = 0;

  std::vector<UnitEvent> eventLog_;
  std::vector<TextRecord> screen_, chatSent_, chatReceived_;
  std::vector<DrawRecord> drawings_;
  ViewSettings settings_;
};
}  // namespace bwsim
