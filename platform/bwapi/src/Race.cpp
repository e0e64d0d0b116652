/*
 * Answers each Race query from one column of the race's row in the generated table, which rowOf
 * finds by the value's id.
 */
#include <BWAPI/Race.h>

#include "Catalog.h"
#include "generated/RaceTable.h"

namespace BWAPI
{
UnitType Race::getWorker() const { return detail::rowOf(*this).worker; }
UnitType Race::getCenter() const { return detail::rowOf(*this).center; }
UnitType Race::getRefinery() const { return detail::rowOf(*this).refinery; }
UnitType Race::getTransport() const { return detail::rowOf(*this).transport; }
UnitType Race::getSupplyProvider() const { return detail::rowOf(*this).supplyProvider; }
}  // namespace BWAPI
