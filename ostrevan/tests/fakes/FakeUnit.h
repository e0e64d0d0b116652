#pragma once
// A unit whose readings the test sets; everything else answers 0, false or null. Its commands
// are recorded, and accepted unless the test says otherwise; an accepted one is, as in the
// game, the unit's last command from the frame it was given on. Distances are the game's: from
// the unit's box (its type's dimensions about its position), edge to edge between two units.
#include "support/StubGame.h"

#include <algorithm>
#include <cmath>

class FakeUnit : public bwtest::StubUnit
{
public:
  explicit FakeUnit(BWAPI::UnitType type = BWAPI::UnitTypes::Terran_SCV, BWAPI::TilePosition tile = BWAPI::TilePosition(10, 10))
      : Type(type), Tile(tile)
  {
  }

  BWAPI::UnitType Type;
  BWAPI::TilePosition Tile;
  BWAPI::Player* Owner = nullptr;
  bool Exists = true, Completed = true, BeingConstructed = false, Lifted = false, Training = false;
  bool Constructing = false, Visible = true;
  bool Accepts = true;
  BWAPI::Order CurrentOrder = BWAPI::Orders::None;
  int LastCommandFrame = 0;
  BWAPI::Unit* Addon = nullptr;

  bool issueCommand(BWAPI::UnitCommand command) override
  {
    commands.push_back(command);
    if (Accepts && BWAPI::Broodwar != nullptr)
      LastCommandFrame = BWAPI::Broodwar->getFrameCount();
    return Accepts;
  }
  BWAPI::UnitType getType() const override { return Type; }
  BWAPI::Player* getPlayer() const override { return Owner; }
  BWAPI::TilePosition getTilePosition() const override { return Tile; }
  // The footprint's centre.
  BWAPI::Position getPosition() const override
  {
    return BWAPI::Position(Tile.x() * 32 + Type.tileWidth() * 16, Tile.y() * 32 + Type.tileHeight() * 16);
  }
  double getDistance(BWAPI::Position target) const override
  {
    const BWAPI::Position at = getPosition();
    return boxGap(at.x() - Type.dimensionLeft(), at.x() + Type.dimensionRight(), at.y() - Type.dimensionUp(),
                  at.y() + Type.dimensionDown(), target.x(), target.x(), target.y(), target.y());
  }
  double getDistance(BWAPI::Unit* target) const override
  {
    const BWAPI::Position at = getPosition(), other = target->getPosition();
    const BWAPI::UnitType type = target->getType();
    return boxGap(at.x() - Type.dimensionLeft(), at.x() + Type.dimensionRight(), at.y() - Type.dimensionUp(),
                  at.y() + Type.dimensionDown(), other.x() - type.dimensionLeft(), other.x() + type.dimensionRight(),
                  other.y() - type.dimensionUp(), other.y() + type.dimensionDown());
  }
  bool exists() const override { return Exists; }
  bool isCompleted() const override { return Completed; }
  bool isBeingConstructed() const override { return BeingConstructed; }
  bool isLifted() const override { return Lifted; }
  bool isTraining() const override { return Training; }
  bool isConstructing() const override { return Constructing; }
  bool isVisible() const override { return Visible; }
  BWAPI::Order getOrder() const override { return CurrentOrder; }
  int getLastCommandFrame() const override { return LastCommandFrame; }
  BWAPI::Unit* getAddon() const override { return Addon; }

  // The distance between the boxes [left, right] x [top, bottom] and the other's; 0 when they overlap.
  static double boxGap(int left, int right, int top, int bottom, int otherLeft, int otherRight, int otherTop,
                       int otherBottom)
  {
    const int dx = std::max({0, otherLeft - right, left - otherRight});
    const int dy = std::max({0, otherTop - bottom, top - otherBottom});
    return std::sqrt(double(dx) * dx + double(dy) * dy);
  }

  // The type of the last command, or None when there was none.
  BWAPI::UnitCommandType lastCommand() const
  {
    return commands.empty() ? BWAPI::UnitCommandTypes::None : commands.back().getType();
  }
};
