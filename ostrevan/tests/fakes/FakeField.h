#pragma once
// A small battlefield for the agents' and the tracker's tests: units at pixel positions whose
// states the test sets, radius and tile queries over the units placed by their boxes, as the
// game answers them, and the tiles that the test makes visible or explored. Players: own, enemy, an ally and neutral.
#include "FakePlayer.h"
#include "FakeUnit.h"

#include <deque>
#include <set>
#include <utility>

class FieldGame;

class FieldUnit : public FakeUnit
{
public:
  FieldUnit(FieldGame* game, BWAPI::Player* owner, BWAPI::UnitType type, BWAPI::Position at)
      : FakeUnit(type, BWAPI::TilePosition(at)), Game(game), At(at)
  {
    Owner = owner;
  }

  FieldGame* Game;
  BWAPI::Position At;
  bool Sieged = false, Moving = false, UnderAttack = false, Attacking = false, Selected = false;
  bool Cloaked = false, Burrowed = false;
  int SpiderMines = 0;
  int Energy = 0;
  BWAPI::Position TargetPosition = BWAPI::Positions::None;

  BWAPI::Position getPosition() const override { return At; }
  BWAPI::TilePosition getTilePosition() const override { return BWAPI::TilePosition(At); }
  std::set<BWAPI::Unit*> getUnitsInRadius(int radius) const override;
  bool isSieged() const override { return Sieged; }
  bool isMoving() const override { return Moving; }
  bool isUnderAttack() const override { return UnderAttack; }
  bool isAttacking() const override { return Attacking; }
  bool isSelected() const override { return Selected; }
  bool isCloaked() const override { return Cloaked; }
  bool isBurrowed() const override { return Burrowed; }
  int getSpiderMineCount() const override { return SpiderMines; }
  int getEnergy() const override { return Energy; }
  BWAPI::Position getTargetPosition() const override { return TargetPosition; }

  // The commands of the given type given so far.
  int count(BWAPI::UnitCommandType type) const
  {
    int n = 0;
    for (const BWAPI::UnitCommand& command : commands)
      n += command.getType() == type;
    return n;
  }
};

// A player of the battlefield, Terran unless the test says otherwise: its finished units are
// counted over the units placed, as the game counts them.
class FieldPlayer : public FakePlayer
{
public:
  explicit FieldPlayer(const std::deque<FieldUnit>& units) : Placed(units) {}
  BWAPI::Race Race = BWAPI::Races::Terran;
  BWAPI::Race getRace() const override { return Race; }
  int completedUnitCount(BWAPI::UnitType type) const override
  {
    int count = 0;
    for (const FieldUnit& unit : Placed)
      count += unit.Owner == this && unit.Exists && unit.Completed && unit.getType() == type;
    return count;
  }

private:
  const std::deque<FieldUnit>& Placed;
};

class FieldGame : public bwtest::StubGame
{
public:
  FieldGame()
  {
    Own.Id = 0;
    Foe.Id = 1;
    Friend.Id = 2;
    Nature.Id = 11;
    Nature.Type = BWAPI::PlayerTypes::Neutral;
    Nature.Neutral = true;
    Own.Enemies = {&Foe};
    Foe.Enemies = {&Own, &Friend};
    Friend.Enemies = {&Foe};
    Own.Allies = {&Friend};
    Friend.Allies = {&Own};
    players = {&Own, &Foe, &Friend, &Nature};
    BWAPI::Broodwar = this;
  }
  ~FieldGame() override { BWAPI::Broodwar = nullptr; }

  std::deque<FieldUnit> Units;
  FieldPlayer Own{Units}, Foe{Units}, Friend{Units}, Nature{Units};
  std::set<std::pair<int, int>> Visible, Explored;
  std::set<BWAPI::Player*> players;

  FieldUnit& add(BWAPI::Player* owner, BWAPI::UnitType type, BWAPI::Position at)
  {
    Units.emplace_back(this, owner, type, at);
    return Units.back();
  }

  BWAPI::Player* self() override { return &Own; }
  BWAPI::Player* enemy() override { return &Foe; }
  BWAPI::Player* neutral() override { return &Nature; }
  const std::set<BWAPI::Player*>& getPlayers() override { return players; }
  bool isVisible(int x, int y) override { return Visible.count({x, y}) != 0; }
  bool isExplored(int x, int y) override { return Explored.count({x, y}) != 0; }
  std::set<BWAPI::Unit*> getUnitsInRadius(BWAPI::Position center, int radius) override
  {
    std::set<BWAPI::Unit*> found;
    for (FieldUnit& unit : Units)
      if (unit.Exists && unit.getDistance(center) <= radius)
        found.insert(&unit);
    return found;
  }
  std::set<BWAPI::Unit*> getUnitsOnTile(int x, int y) override
  {
    std::set<BWAPI::Unit*> found;
    for (FieldUnit& unit : Units)
      if (unit.Exists && unit.At.x() - unit.Type.dimensionLeft() < (x + 1) * 32 &&
          unit.At.x() + unit.Type.dimensionRight() >= x * 32 && unit.At.y() - unit.Type.dimensionUp() < (y + 1) * 32 &&
          unit.At.y() + unit.Type.dimensionDown() >= y * 32)
        found.insert(&unit);
    return found;
  }
};

inline std::set<BWAPI::Unit*> FieldUnit::getUnitsInRadius(int radius) const
{
  std::set<BWAPI::Unit*> found;
  for (FieldUnit& unit : Game->Units)
    if (&unit != this && unit.Exists && getDistance(&unit) <= radius)
      found.insert(&unit);
  return found;
}
