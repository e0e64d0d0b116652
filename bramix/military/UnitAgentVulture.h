#pragma once
// The agent of a Vulture.
#include "military/UnitAgent.h"

class IUnitAgentVulture : public virtual IUnitAgent
{
};

class UnitAgentVulture : public virtual IUnitAgentVulture, public UnitAgent
{
public:
  explicit UnitAgentVulture(BWAPI::Unit* unit);
};
