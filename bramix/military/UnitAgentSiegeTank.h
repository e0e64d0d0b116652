#pragma once
// The agent of a Siege Tank in either mode; it keeps its class when the tank changes mode.
#include "military/UnitAgent.h"

class IUnitAgentSiegeTank : public virtual IUnitAgent
{
};

class UnitAgentSiegeTank : public virtual IUnitAgentSiegeTank, public UnitAgent
{
public:
  // Sets the game state's tank settings for the enemy's race.
  explicit UnitAgentSiegeTank(BWAPI::Unit* unit);

private:
  void initRaceSettings();
};
