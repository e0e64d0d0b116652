#pragma once
// A lifted building that a manager holds lands, once idle, at the first free site searched
// from one tile below where it is.
#include "production/BuildingPlacer.h"

#include <BWAPI.h>

inline void landNearby(BWAPI::Unit* building, const BuildingPlacer* placer)
{
  if (!building->isIdle() || placer == nullptr)
    return;
  const BWAPI::TilePosition from(building->getTilePosition().x(), building->getTilePosition().y() + 1);
  building->land(placer->getBuildLocation(from, building->getType()));
}
