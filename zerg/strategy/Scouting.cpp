#include "strategy/Scouting.h"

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
