#pragma once
// Leaves out of a unit group the Vultures that the vulture manager has sent raiding.
#include "military/IFilterUnitAgent.h"

class VultureManager;

class FilterScoutAggressor : public virtual IFilterUnitAgent
{
public:
  // Borrows the manager; a null one leaves a trace line and then answers false.
  explicit FilterScoutAggressor(VultureManager* vultureManager);
  // True for a raider, which the group then drops; asked anew at every filtering.
  bool operator()(IUnitAgent* agent) override;

private:
  VultureManager* vultureManager;
};
