#pragma once
// Small fakes of the game for the module's unit tests: a game, players and units whose readings
// the test sets, and a record of what the module asked of the game. Everything not overridden
// answers 0, false or empty (StubGame.h).
#include "StubGame.h"

#include <deque>
#include <set>
#include <string>
#include <vector>

class FakePlayer : public StubPlayer
{
public:
  BWAPI::Race Race = BWAPI::Races::Terran;
  std::set<BWAPI::Player*> Enemies;
  bool Neutral = false;

  BWAPI::Race getRace() const override { return Race; }
  bool isEnemy(BWAPI::Player* player) const override { return Enemies.count(player) != 0; }
  bool isNeutral() const override { return Neutral; }
};

class FakeUnit : public StubUnit
{
public:
  BWAPI::Player* Owner = nullptr;
  BWAPI::UnitType Type = BWAPI::UnitTypes::Terran_Marine;
  BWAPI::Position At = BWAPI::Position(100, 100);
  bool Exists = true;
  bool Idle = true;
  std::vector<BWAPI::UnitCommand> Commands;

  BWAPI::Player* getPlayer() const override { return Owner; }
  BWAPI::UnitType getType() const override { return Type; }
  BWAPI::Position getPosition() const override { return At; }
  BWAPI::TilePosition getTilePosition() const override { return BWAPI::TilePosition(At.x() / 32, At.y() / 32); }
  bool exists() const override { return Exists; }
  bool isIdle() const override { return Idle; }
  bool isCompleted() const override { return true; }
  bool issueCommand(BWAPI::UnitCommand command) override
  {
    Commands.push_back(command);
    return true;
  }
};

class FakeGame : public StubGame
{
public:
  int Frame = 0;
  bool Replay = false;
  bool Paused = false;
  FakePlayer* Self = nullptr;
  std::set<int> KeysDown;
  std::set<BWAPI::TilePosition> StartLocations;
  // The game settings and the leaving, in the order the module asked for them.
  std::vector<std::string> Calls;
  std::vector<std::string> Chat;
  std::vector<std::string> Screen;
  std::string Hash;

  int getFrameCount() override { return Frame; }
  bool isReplay() override { return Replay; }
  bool isPaused() override { return Paused; }
  BWAPI::Player* self() override { return Self; }
  int mapWidth() override { return 16; }
  int mapHeight() override { return 16; }
  int getLatencyFrames() override { return 2; }
  const std::set<BWAPI::TilePosition>& getStartLocations() override { return StartLocations; }
  bool getKeyState(int key) override { return KeysDown.count(key) != 0; }
  void sendChatText(bool, const char* text) override { Chat.push_back(text); }
  void printText(const char* text) override { Screen.push_back(text); }
  std::string mapHash() override { return Hash; }
  void setLatCom(bool enabled) override { Calls.push_back(std::string("setLatCom ") + (enabled ? "1" : "0")); }
  void setCommandOptimizationLevel(int level) override
  {
    Calls.push_back("setCommandOptimizationLevel " + std::to_string(level));
  }
  void setFrameSkip(int frameSkip) override { Calls.push_back("setFrameSkip " + std::to_string(frameSkip)); }
  void setLocalSpeed(int speed) override { Calls.push_back("setLocalSpeed " + std::to_string(speed)); }
  void leaveGame() override { Calls.push_back("leaveGame"); }
};

// A game with an own player, an enemy and a neutral player; units live as long as it.
class FakeWorld
{
public:
  FakeWorld()
  {
    Game.Self = &Own;
    Own.Enemies.insert(&Foe);
    Foe.Enemies.insert(&Own);
    Foe.Race = BWAPI::Races::Zerg;
    Neutral.Neutral = true;
    BWAPI::Broodwar = &Game;
  }
  ~FakeWorld() { BWAPI::Broodwar = nullptr; }
  FakeWorld(const FakeWorld&) = delete;
  FakeWorld& operator=(const FakeWorld&) = delete;

  FakeUnit& Add(BWAPI::Player* owner, BWAPI::UnitType type)
  {
    Units.emplace_back();
    Units.back().Owner = owner;
    Units.back().Type = type;
    return Units.back();
  }

  FakeGame Game;
  FakePlayer Own, Foe, Neutral;
  std::deque<FakeUnit> Units;
};
