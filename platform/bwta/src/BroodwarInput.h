#pragma once
// Fills the analysis input from BWAPI::Broodwar: what readMap() reads.

#include "TerrainInput.h"

#include <vector>

namespace BWAPI
{
class Unit;
}

namespace BWTA::detail
{

struct MapReading
{
  TerrainInput input;
  std::vector<BWAPI::Unit*> units; // the resource unit of each ResourceInput::id
};

// False without a game (Broodwar null).
bool readBroodwar(MapReading& out);

} // namespace BWTA::detail
