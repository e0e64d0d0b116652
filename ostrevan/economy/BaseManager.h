#pragma once
// The own bases: one per base location where an own resource depot stands or an expansion
// was chosen. It picks expansions and queues their Command Center and refineries, finds each
// base's depot and refinery, marks a base active once its depot is (nearly) done, tells the
// border manager the own base locations, and from frame 3000 keeps a refinery queued while
// fewer are planned than wanted.
#include "economy/Base.h"

#include <BWAPI.h>
#include <BWTA.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

class BuildOrderManager;
class BorderManager;

class BaseManager
{
public:
  BaseManager() = default;

  void update();
  // The nearest base location by ground that is neither a base, an island nor the start, one
  // with gas before one without; its Command Center and refineries are queued at 100. Null
  // when none qualifies.
  BWTA::BaseLocation* expand();
  std::set<Base*> getActiveBases() const;
  Base* getBase(BWTA::BaseLocation* location) const;
  void onRemoveUnit(BWAPI::Unit* unit);

  void setBuildOrderManager(BuildOrderManager* manager) { buildOrderManager = manager; }
  void setBorderManager(BorderManager* manager) { borderManager = manager; }
  void setRefineryBuildPriority(int priority) { refineryBuildPriority = priority; }
  int getRefineryNeeded() const { return refineryNeeded; }
  const std::set<Base*>& getAllBases() const { return allBases; }

private:
  void addBase(BWTA::BaseLocation* location);
  void updateBase(Base& base, int now);

  BuildOrderManager* buildOrderManager = nullptr;
  BorderManager* borderManager = nullptr;
  std::map<BWTA::BaseLocation*, Base*> locationToBase;
  std::set<Base*> allBases;
  // Every base made, dropped ones too: the worker manager holds base pointers between its
  // rebalances.
  std::vector<std::unique_ptr<Base>> madeBases;
  int refineryNeeded = 1;
  int refineryBuildPriority = 0;
};
