/*
 * Reads mine placement from the unit's current order and reports no mines until the research is
 * done, so a count above 0 already implies that Spider Mines can be used.
 */
#include "military/UnitAgentVulture.h"

#include "core/PlayerProfile.h"

using namespace BWAPI;

UnitAgentVulture::UnitAgentVulture(Unit* unit) : UnitAgent(unit) {}

void UnitAgentVulture::stopPlacingMine()
{
  if (isPlacingMine())
    unit->stop(false);
}

bool UnitAgentVulture::isPlacingMine()
{
  return unit->getOrder() == Orders::PlaceMine;
}

bool UnitAgentVulture::hasSpiderMines()
{
  return getSpiderMineCount() > 0;
}

int UnitAgentVulture::getSpiderMineCount()
{
  // A missing player profile counts as not researched.
  if (playerProfile == nullptr || !playerProfile->hasResearched(TechTypes::Spider_Mines))
    return 0;
  return unit->getSpiderMineCount();
}
