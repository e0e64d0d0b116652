/*
 * Sends each order to one of two managers by whether the type is a building, and splits the
 * planned counts by the same test, so a type is counted where it was ordered. The placer must be
 * constructed before the managers that receive its raw pointer, which the order of the member
 * declarations provides.
 */
#include "production/BuildManager.h"

using namespace BWAPI;

BuildManager::BuildManager(Arbitrator::Arbitrator<Unit*, double>* arbitrator)
    : arbitrator(arbitrator),
      buildingPlacer(new BuildingPlacer()),
      constructionManager(new ConstructionManager(arbitrator, buildingPlacer.get())),
      productionManager(new ProductionManager(arbitrator, buildingPlacer.get())),
      morphManager(new MorphManager(arbitrator))
{
}

void BuildManager::update()
{
  constructionManager->update();
  productionManager->update();
  morphManager->update();
  if (!debug)
    return;
  for (int x = 0; x < Broodwar->mapWidth(); ++x)
    for (int y = 0; y < Broodwar->mapHeight(); ++y)
      if (buildingPlacer->isReserved(x, y))
        Broodwar->drawBoxMap(x * 32, y * 32, x * 32 + 32, y * 32 + 32, Colors::Red, false);
}

bool BuildManager::build(UnitType type, bool builderHasNoAddon, TilePosition seed)
{
  if (type == UnitTypes::None || type == UnitTypes::Unknown)
    return false;
  if (type.isBuilding())
    return constructionManager->build(type, seed);
  return productionManager->train(type, builderHasNoAddon);
}

int BuildManager::getPlannedCount(UnitType type) const
{
  // A type with 3 completed units and 2 planned ones counts as 5.
  const int planned = type.isBuilding() ? constructionManager->getPlannedCount(type)
                                        : productionManager->getPlannedCount(type);
  return Broodwar->self()->completedUnitCount(type) + planned;
}

UnitType BuildManager::getBuildType(Unit* unit) const
{
  // The morph manager is asked only when the production manager answers None.
  const UnitType type = productionManager->getBuildType(unit);
  return type != UnitTypes::None ? type : morphManager->getBuildType(unit);
}
