#include "strategy/Scouting.h"

#include "module/Global.h"
#include "records/Factories.h"

using namespace BWAPI;

void Scouting::Initialize()
{
  // Every resource gets its record before the map's mining area is measured from them.
  for (BWAPI::Unit* unit : Broodwar->getStaticMinerals())
  {
    CreateMineralInfo(unit);
    Resources.insert(unit);
  }
  for (BWAPI::Unit* unit : Broodwar->getStaticGeysers())
  {
    CreateGasInfo(unit);
    Resources.insert(unit);
  }
}

TilePosition Scouting::NearestUnexploredStart()
{
  const TilePosition own = Broodwar->self()->getStartLocation();
  const Grid<int>& distance = TheGlobal->Map.StartDistance;
  TilePosition best(-1, -1);
  int bestValue = 0;
  for (const TilePosition& start : Broodwar->getStartLocations())
  {
    if (start == own || Broodwar->isExplored(start.x(), start.y()))
      continue;
    const int value = distance.Contains(start.x(), start.y()) ? distance.At(start.x(), start.y()) : 0;
    if (!best.isValid() || value < bestValue)
    {
      best = start;
      bestValue = value;
    }
  }
  return best;
}
