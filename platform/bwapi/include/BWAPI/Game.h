#pragma once
// The game as one player sees it: the match clock, the players, the units that player can read,
// the map, the production checks, text and drawing, and the game controls. A module reaches it
// only through BWAPI::Broodwar; the object behind that pointer belongs to the host.
//
// Units the player can read ("accessible") are its own units always, other players' and
// neutral units while it sees them, and every neutral unit during frame 0.
// Every std::set<Unit*> the game returns walks in pointer order, which is creation order;
// every std::set<Player*> walks in slot order with the neutral player last.
// Tile coordinates are 32-pixel build tiles, walk coordinates 8-pixel walk cells. Queries off
// the map (the Positions:: and TilePositions:: constants included) answer false, empty or null.
//
// Text: printf, sendText, sendTextEx and the drawText calls take a printf format and format
// into a bounded buffer of TextBufferSize bytes here, in the caller's library, before one
// virtual call reaches the host; longer text is cut at the buffer's end. Outside text belongs
// in a "%s" argument, never in the format.
//
// Left out of 3.7's Game, because nothing here uses them: bullets, the event list, BWAPI's own
// regions and the screen buffer.

#include <BWAPI/Color.h>
#include <BWAPI/CoordinateType.h>
#include <BWAPI/Error.h>
#include <BWAPI/Flag.h>
#include <BWAPI/GameType.h>
#include <BWAPI/Input.h>
#include <BWAPI/Position.h>
#include <BWAPI/Race.h>
#include <BWAPI/TechType.h>
#include <BWAPI/TilePosition.h>
#include <BWAPI/UnitCommand.h>
#include <BWAPI/UnitType.h>
#include <BWAPI/UpgradeType.h>

#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>

#define BWAPI_PRINTF_FORMAT(formatIndex, firstArgument) \
  __attribute__((format(printf, formatIndex, firstArgument)))

// Formats the variadic arguments after `format` into a new local buffer named `text`.
#define BWAPI_FORMAT_ARGUMENTS(text, format) \
  char text[TextBufferSize];                 \
  do {                                       \
    va_list arguments_;                      \
    va_start(arguments_, format);            \
    formatText(text, format, arguments_);    \
    va_end(arguments_);                      \
  } while (false)

namespace BWAPI
{
class Force;
class Player;
class Unit;

class Game
{
public:
  // The size of the buffer the text calls format into, terminating zero included.
  static constexpr int TextBufferSize = 2048;

  // ---- Players and forces ----

  virtual const std::set<Force*>& getForces() = 0;
  // Every slot, the neutral player included and last.
  virtual const std::set<Player*>& getPlayers() = 0;
  // Null when no object has that id.
  virtual Force* getForce(int forceID) = 0;
  virtual Player* getPlayer(int playerID) = 0;

  // The player this module controls.
  virtual Player* self() = 0;
  // The first enemy player; null when there is none.
  virtual Player* enemy() = 0;
  virtual Player* neutral() = 0;
  virtual const std::set<Player*>& allies() = 0;
  virtual const std::set<Player*>& enemies() = 0;
  virtual const std::set<Player*>& observers() = 0;

  // ---- Units ----

  // Every accessible unit.
  virtual const std::set<Unit*>& getAllUnits() = 0;
  // Accessible neutral mineral fields (all three types) and geysers; a geyser under a refinery
  // is not among them.
  virtual const std::set<Unit*>& getMinerals() = 0;
  virtual const std::set<Unit*>& getGeysers() = 0;
  virtual const std::set<Unit*>& getNeutralUnits() = 0;
  // Every resource (and neutral unit) present at the match start, the same Unit* for the whole
  // match, mined-out and out-of-sight ones included.
  virtual const std::set<Unit*>& getStaticMinerals() = 0;
  virtual const std::set<Unit*>& getStaticGeysers() = 0;
  virtual const std::set<Unit*>& getStaticNeutralUnits() = 0;
  // Always empty: nothing is selected in a headless match.
  virtual const std::set<Unit*>& getSelectedUnits() = 0;
  // Where nuclear strikes are aimed now.
  virtual const std::set<Position>& getNukeDots() = 0;

  // The unit with that id, whatever its state; null for an id never given out.
  virtual Unit* getUnit(int unitID) = 0;
  virtual Unit* indexToUnit(int unitIndex) = 0;

  // Accessible units whose box overlaps the build tile; empty off the map.
  virtual std::set<Unit*> getUnitsOnTile(int tileX, int tileY) = 0;
  // Accessible units whose box overlaps the rectangle (pixels, inclusive).
  virtual std::set<Unit*> getUnitsInRectangle(int left, int top, int right, int bottom) = 0;
  std::set<Unit*> getUnitsInRectangle(Position topLeft, Position bottomRight)
  {
    return getUnitsInRectangle(topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y());
  }
  // Accessible units u with u->getDistance(center) <= radius.
  virtual std::set<Unit*> getUnitsInRadius(Position center, int radius) = 0;

  // ---- Clock and match ----

  // 0 on the first frame, +1 for every onFrame; no frame is ever skipped.
  virtual int getFrameCount() = 0;
  // Game seconds since the start, monotone.
  virtual int elapsedTime() = 0;
  virtual int countdownTimer() = 0;
  // A fixed 24.
  virtual int getFPS() = 0;
  virtual double getAverageFPS() = 0;
  // Both 2, never 0, for the whole match, whatever setLatCom says.
  virtual int getLatency() = 0;
  virtual int getLatencyFrames() = 0;
  virtual int getLatencyTime() = 0;
  virtual int getRemainingLatencyFrames() = 0;
  virtual int getRemainingLatencyTime() = 0;
  virtual int getLastEventTime() = 0;
  virtual int getAPM(bool includeSelects = false) = 0;
  virtual int getRevision() = 0;
  virtual int getInstanceNumber() = 0;
  virtual bool isDebug() = 0;

  // GameTypes::Melee for a match.
  virtual GameType getGameType() = 0;
  virtual bool isInGame() = 0;
  virtual bool isMultiplayer() = 0;
  virtual bool isBattleNet() = 0;
  // False in a match.
  virtual bool isReplay() = 0;
  virtual bool isPaused() = 0;

  // ---- Map ----

  // The size in build tiles, at most 256 each.
  virtual int mapWidth() = 0;
  virtual int mapHeight() = 0;
  virtual std::string mapFileName() = 0;
  virtual std::string mapPathName() = 0;
  virtual std::string mapName() = 0;
  // The SHA-1 of the map file as 40 lower-case hexadecimal digits.
  virtual std::string mapHash() = 0;

  // Static terrain of the walk cell; false off the map.
  virtual bool isWalkable(int walkX, int walkY) = 0;
  // 0 low ground, 1 high ground, 2 very high ground.
  virtual int getGroundHeight(int tileX, int tileY) = 0;
  int getGroundHeight(TilePosition position) { return getGroundHeight(position.x(), position.y()); }
  // Static buildability; with includeBuildings also no building on the tile. False off the map.
  virtual bool isBuildable(int tileX, int tileY, bool includeBuildings = false) = 0;
  bool isBuildable(TilePosition position, bool includeBuildings = false)
  {
    return isBuildable(position.x(), position.y(), includeBuildings);
  }
  // Own vision of the tile this frame.
  virtual bool isVisible(int tileX, int tileY) = 0;
  bool isVisible(TilePosition position) { return isVisible(position.x(), position.y()); }
  // Ever seen; the own start location is explored from frame 0.
  virtual bool isExplored(int tileX, int tileY) = 0;
  bool isExplored(TilePosition position) { return isExplored(position.x(), position.y()); }
  // Creep on the tile now.
  virtual bool hasCreep(int tileX, int tileY) = 0;
  bool hasCreep(TilePosition position) { return hasCreep(position.x(), position.y()); }
  // Pylon power over the given footprint for a building of that type.
  virtual bool hasPower(int tileX, int tileY, int tileWidth, int tileHeight,
                        UnitType unitType = UnitTypes::None) = 0;
  bool hasPower(int tileX, int tileY, UnitType unitType = UnitTypes::None)
  {
    return hasPower(tileX, tileY, unitType.tileWidth(), unitType.tileHeight(), unitType);
  }
  bool hasPower(TilePosition position, UnitType unitType = UnitTypes::None)
  {
    return hasPower(position.x(), position.y(), unitType);
  }
  bool hasPower(TilePosition position, int tileWidth, int tileHeight,
                UnitType unitType = UnitTypes::None)
  {
    return hasPower(position.x(), position.y(), tileWidth, tileHeight, unitType);
  }
  virtual bool hasPowerPrecise(int x, int y, UnitType unitType = UnitTypes::None) = 0;
  bool hasPowerPrecise(Position position, UnitType unitType = UnitTypes::None)
  {
    return hasPowerPrecise(position.x(), position.y(), unitType);
  }
  // Static ground connectivity of the two points' walk cells; false when either is unwalkable
  // or off the map. Constant time.
  virtual bool hasPath(Position source, Position destination) = 0;

  // The top-left tile of every start depot, own included, ordered x then y.
  virtual const std::set<TilePosition>& getStartLocations() = 0;

  // ---- Production checks (each sets getLastError) ----

  // Whether a building of that type may be placed there; the builder itself never blocks.
  virtual bool canBuildHere(const Unit* builder, TilePosition position, UnitType type,
                            bool checkExplored = false) = 0;
  // Money, supply, required units and tech; with a builder also its owner, type and add-on.
  // A Lair or Hive stands in for a Hatchery, a Hive for a Lair, a Greater Spire for a Spire.
  virtual bool canMake(const Unit* builder, UnitType type) = 0;
  virtual bool canResearch(const Unit* unit, TechType type) = 0;
  virtual bool canUpgrade(const Unit* unit, UpgradeType type) = 0;

  // The error of the last command or check; Errors::None after a success. Not reset at the
  // frame boundary.
  virtual Error getLastError() = 0;
  // Sets the last error; returns whether it is Errors::None.
  virtual bool setLastError(Error e = Errors::None) = 0;

  // Carries out the command for each unit; true when any accepted it.
  virtual bool issueCommand(const std::set<Unit*>& units, UnitCommand command) = 0;

  // ---- Text ----

  // A line on the local screen.
  void printf(const char* format, ...) BWAPI_PRINTF_FORMAT(2, 3)
  {
    BWAPI_FORMAT_ARGUMENTS(text, format);
    printText(text);
  }
  // A chat line to every player.
  void sendText(const char* format, ...) BWAPI_PRINTF_FORMAT(2, 3)
  {
    BWAPI_FORMAT_ARGUMENTS(text, format);
    sendChatText(false, text);
  }
  // A chat line to the allies only, or to every player.
  void sendTextEx(bool toAllies, const char* format, ...) BWAPI_PRINTF_FORMAT(3, 4)
  {
    BWAPI_FORMAT_ARGUMENTS(text, format);
    sendChatText(toAllies, text);
  }

  // The hooks the text calls end in: the text is already formatted, zero-terminated and at
  // most TextBufferSize - 1 bytes long.
  virtual void printText(const char* text) = 0;
  virtual void sendChatText(bool toAllies, const char* text) = 0;
  virtual void drawTextRaw(int ctype, int x, int y, const char* text) = 0;

  // ---- Game control ----

  virtual void changeRace(Race race) = 0;
  virtual void startGame() = 0;
  virtual void pauseGame() = 0;
  virtual void resumeGame() = 0;
  // Ends the match for this player: it loses.
  virtual void leaveGame() = 0;
  virtual void restartGame() = 0;
  virtual bool setMap(const char* mapFileName) = 0;
  // Display settings: recorded, with no effect on the simulation; every frame is delivered.
  virtual void setLocalSpeed(int speed = -1) = 0;
  virtual void setFrameSkip(int frameSkip = 1) = 0;
  virtual bool isGUIEnabled() = 0;
  virtual void setGUI(bool enabled = true) = 0;
  // Recorded, with no effect: a command's immediate effects always show at once.
  virtual bool isLatComEnabled() = 0;
  virtual void setLatCom(bool isEnabled) = 0;
  virtual void setCommandOptimizationLevel(int level = 2) = 0;
  // Flags::CompleteMapInformation, Flags::UserInput.
  virtual bool isFlagEnabled(int flag) = 0;
  virtual void enableFlag(int flag) = 0;
  virtual bool setAlliance(Player* player, bool allied = true, bool alliedVictory = true) = 0;
  virtual bool setVision(Player* player, bool enabled = true) = 0;
  virtual bool setReplayVision(Player* player, bool enabled = true) = 0;
  virtual bool setRevealAll(bool reveal = true) = 0;

  // ---- Input and camera (set by the test harness; nothing pressed by default) ----

  virtual Position getMousePosition() = 0;
  virtual bool getMouseState(int button) = 0;
  bool getMouseState(MouseButton button) { return getMouseState(static_cast<int>(button)); }
  virtual bool getKeyState(int key) = 0;
  bool getKeyState(Key key) { return getKeyState(static_cast<int>(key)); }
  virtual Position getScreenPosition() = 0;
  virtual void setScreenPosition(int x, int y) = 0;
  void setScreenPosition(Position p) { setScreenPosition(p.x(), p.y()); }
  // Recorded, no effect.
  virtual void pingMinimap(int x, int y) = 0;
  void pingMinimap(Position p) { pingMinimap(p.x(), p.y()); }

  // ---- Drawing: recorded, no effect. ctype is a CoordinateType::Enum ----

  virtual void setTextSize(int size = 1) = 0;

  void drawText(int ctype, int x, int y, const char* format, ...) BWAPI_PRINTF_FORMAT(5, 6)
  {
    BWAPI_FORMAT_ARGUMENTS(text, format);
    drawTextRaw(ctype, x, y, text);
  }
  void drawTextMap(int x, int y, const char* format, ...) BWAPI_PRINTF_FORMAT(4, 5)
  {
    BWAPI_FORMAT_ARGUMENTS(text, format);
    drawTextRaw(CoordinateType::Map, x, y, text);
  }
  void drawTextMouse(int x, int y, const char* format, ...) BWAPI_PRINTF_FORMAT(4, 5)
  {
    BWAPI_FORMAT_ARGUMENTS(text, format);
    drawTextRaw(CoordinateType::Mouse, x, y, text);
  }
  void drawTextScreen(int x, int y, const char* format, ...) BWAPI_PRINTF_FORMAT(4, 5)
  {
    BWAPI_FORMAT_ARGUMENTS(text, format);
    drawTextRaw(CoordinateType::Screen, x, y, text);
  }

  virtual void drawBox(int ctype, int left, int top, int right, int bottom, Color color,
                       bool isSolid = false) = 0;
  void drawBoxMap(int left, int top, int right, int bottom, Color color, bool isSolid = false)
  {
    drawBox(CoordinateType::Map, left, top, right, bottom, color, isSolid);
  }
  void drawBoxMouse(int left, int top, int right, int bottom, Color color, bool isSolid = false)
  {
    drawBox(CoordinateType::Mouse, left, top, right, bottom, color, isSolid);
  }
  void drawBoxScreen(int left, int top, int right, int bottom, Color color, bool isSolid = false)
  {
    drawBox(CoordinateType::Screen, left, top, right, bottom, color, isSolid);
  }

  virtual void drawTriangle(int ctype, int ax, int ay, int bx, int by, int cx, int cy,
                            Color color, bool isSolid = false) = 0;
  void drawTriangleMap(int ax, int ay, int bx, int by, int cx, int cy, Color color,
                       bool isSolid = false)
  {
    drawTriangle(CoordinateType::Map, ax, ay, bx, by, cx, cy, color, isSolid);
  }
  void drawTriangleMouse(int ax, int ay, int bx, int by, int cx, int cy, Color color,
                         bool isSolid = false)
  {
    drawTriangle(CoordinateType::Mouse, ax, ay, bx, by, cx, cy, color, isSolid);
  }
  void drawTriangleScreen(int ax, int ay, int bx, int by, int cx, int cy, Color color,
                          bool isSolid = false)
  {
    drawTriangle(CoordinateType::Screen, ax, ay, bx, by, cx, cy, color, isSolid);
  }

  virtual void drawCircle(int ctype, int x, int y, int radius, Color color,
                          bool isSolid = false) = 0;
  void drawCircleMap(int x, int y, int radius, Color color, bool isSolid = false)
  {
    drawCircle(CoordinateType::Map, x, y, radius, color, isSolid);
  }
  void drawCircleMouse(int x, int y, int radius, Color color, bool isSolid = false)
  {
    drawCircle(CoordinateType::Mouse, x, y, radius, color, isSolid);
  }
  void drawCircleScreen(int x, int y, int radius, Color color, bool isSolid = false)
  {
    drawCircle(CoordinateType::Screen, x, y, radius, color, isSolid);
  }

  virtual void drawEllipse(int ctype, int x, int y, int xrad, int yrad, Color color,
                           bool isSolid = false) = 0;
  void drawEllipseMap(int x, int y, int xrad, int yrad, Color color, bool isSolid = false)
  {
    drawEllipse(CoordinateType::Map, x, y, xrad, yrad, color, isSolid);
  }
  void drawEllipseMouse(int x, int y, int xrad, int yrad, Color color, bool isSolid = false)
  {
    drawEllipse(CoordinateType::Mouse, x, y, xrad, yrad, color, isSolid);
  }
  void drawEllipseScreen(int x, int y, int xrad, int yrad, Color color, bool isSolid = false)
  {
    drawEllipse(CoordinateType::Screen, x, y, xrad, yrad, color, isSolid);
  }

  virtual void drawDot(int ctype, int x, int y, Color color) = 0;
  void drawDotMap(int x, int y, Color color) { drawDot(CoordinateType::Map, x, y, color); }
  void drawDotMouse(int x, int y, Color color) { drawDot(CoordinateType::Mouse, x, y, color); }
  void drawDotScreen(int x, int y, Color color) { drawDot(CoordinateType::Screen, x, y, color); }

  virtual void drawLine(int ctype, int x1, int y1, int x2, int y2, Color color) = 0;
  void drawLineMap(int x1, int y1, int x2, int y2, Color color)
  {
    drawLine(CoordinateType::Map, x1, y1, x2, y2, color);
  }
  void drawLineMouse(int x1, int y1, int x2, int y2, Color color)
  {
    drawLine(CoordinateType::Mouse, x1, y1, x2, y2, color);
  }
  void drawLineScreen(int x1, int y1, int x2, int y2, Color color)
  {
    drawLine(CoordinateType::Screen, x1, y1, x2, y2, color);
  }

protected:
  // The game belongs to the host; a module never deletes it.
  virtual ~Game() = default;

private:
  // Bounded: vsnprintf never writes past the buffer and always ends it with a zero.
  static void formatText(char (&text)[TextBufferSize], const char* format, va_list arguments)
  {
    if (format == nullptr || std::vsnprintf(text, sizeof text, format, arguments) < 0)
      text[0] = '\0';
  }
};

#undef BWAPI_FORMAT_ARGUMENTS

// The game this library talks to. Each module library has its own copy, set by its
// newAIModule; the host never reads it.
extern Game* Broodwar;
}
