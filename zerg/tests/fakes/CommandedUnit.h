#pragma once
// A fake unit that takes commands: it notes every command with its frame and answers with
// readings the test sets (distance, cargo, busy flags, larvae).
#include "FakeGame.h"

#include <vector>

struct NotedCommand
{
  int Frame;
  BWAPI::UnitCommand Command;
};

class CommandedUnit : public FakeUnit
{
public:
  double Distance = 0; // to any position or unit
  bool Accepts = true; // the answer to every command
  bool CarryingMinerals = false, CarryingGas = false;
  bool Morphing = false, Upgrading = false, Researching = false;
  bool UnderAttack = false;
  int HitPoints = 40;
  int OrderTimer = 0;
  BWAPI::Unit* Target = nullptr;
  std::set<BWAPI::Unit*> Larvae;
  std::vector<NotedCommand> Commands;

  double getDistance(BWAPI::Position) const override { return Distance; }
  double getDistance(BWAPI::Unit*) const override { return Distance; }
  bool isCarryingMinerals() const override { return CarryingMinerals; }
  bool isCarryingGas() const override { return CarryingGas; }
  bool isMorphing() const override { return Morphing; }
  bool isUpgrading() const override { return Upgrading; }
  bool isResearching() const override { return Researching; }
  bool isUnderAttack() const override { return UnderAttack; }
  int getHitPoints() const override { return HitPoints; }
  int getOrderTimer() const override { return OrderTimer; }
  BWAPI::Unit* getTarget() const override { return Target; }
  std::set<BWAPI::Unit*> getLarva() const override { return Larvae; }
  bool issueCommand(BWAPI::UnitCommand command) override
  {
    Commands.push_back(NotedCommand{BWAPI::Broodwar->getFrameCount(), command});
    return Accepts;
  }

  // The commands of one type, in the order given.
  std::vector<NotedCommand> Of(BWAPI::UnitCommandType type) const
  {
    std::vector<NotedCommand> found;
    for (const NotedCommand& noted : Commands)
      if (noted.Command.getType() == type)
        found.push_back(noted);
    return found;
  }
};

// The unit listed by the world's game and by its player.
inline CommandedUnit& Enlist(FakeWorld& world, CommandedUnit& unit, BWAPI::Player* owner, BWAPI::UnitType type,
                             BWAPI::TilePosition tile = BWAPI::TilePosition(3, 4))
{
  unit.Id = world.NextId++;
  unit.Owner = owner;
  unit.Type = type;
  unit.Tile = tile;
  world.Game.AllUnits.insert(&unit);
  world.List(owner, unit);
  return unit;
}
