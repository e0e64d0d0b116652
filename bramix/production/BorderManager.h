#pragma once
// The border of the own territory: the own base regions and what the enemy can reach only
// through them are own territory, the enemy's likewise; the chokepoints with exactly one side
// in own territory are the border.
#include "core/Declarations.h"

#include <set>

class BorderManager
{
public:
  // A null profile leaves the manager unpublished; its operations then do nothing.
  explicit BorderManager(IPlayerProfileExt* playerProfileExt);
  // Recomputes when the enemy profile's base locations differ from the last copy.
  void update();
  void recalculateBorder();

  // Own bases near home; the base manager keeps it.
  std::set<BWTA::BaseLocation*> ownBaseLocations;
  std::set<BWTA::BaseLocation*> enemyBaseLocations;
  std::set<BWTA::Region*> ownRegions;
  std::set<BWTA::Region*> enemyRegions;
  std::set<BWTA::Chokepoint*> ownBorder;

private:
  IPlayerProfileExt* playerProfileExt = nullptr;
};

extern BorderManager* borderManager;
