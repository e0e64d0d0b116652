#pragma once
// Fills the own Bunkers with infantry and empties them when that serves better; each pass tells
// bunkerLoadingActive whether it tried to fill one.
#include "core/Declarations.h"
#include "core/CommonManager.h"

#include <map>

class IBunkerManager : public virtual IMacroManager
{
};

class BunkerManager : public virtual IBunkerManager, public MacroManager
{
public:
  BunkerManager(IPlayerProfileExt* playerProfileExt, IWarManagerStrategy* warManagerStrategy);
  ~BunkerManager() override;

  // Every 48 frames.
  void onFrame() override;

private:
  // True when a Bunker reached the loading step.
  bool manageBunkers(const UnitGroup& bunkers);

  IPlayerProfileExt* playerProfileExt;
  IWarManagerStrategy* warManagerStrategy;
  std::map<BWAPI::Unit*, bool> unloadedBunkers;
};

extern int bunkerLoadingActive;
