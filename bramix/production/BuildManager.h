#pragma once
// The one door through which the production queue turns a unit type into work: Zerg morphs go
// to the morph manager, other buildings (add-ons included) to the construction manager, and
// every other unit to the production manager. It owns none of them and has no frame work.
#include "core/Declarations.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

class BuildManager
{
public:
  // With any argument null it keeps none: then builds nothing and counts 0.
  BuildManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, IPlayerProfile* playerProfile,
               IPlayerProfileExt* playerProfileExt, ConstructionManager* constructionManager,
               ProductionManager* productionManager, MorphManager* morphManager, BuildingPlacer* buildingPlacer);

  // True when the type's manager queued it; None and Unknown are refused. requireNoAddon: a
  // trained unit must come from a building without an add-on; seed: where a building should go.
  bool build(BWAPI::UnitType type, bool requireNoAddon, BWAPI::TilePosition seed);
  // Queued or under way with the type's manager, not yet finished.
  int getPendingCount(BWAPI::UnitType type) const;
  // The own completed units of the type plus the pending ones.
  int getPlannedCount(BWAPI::UnitType type) const;
  // What the production or else the morph manager has the unit make; a worker's building is
  // not reported. None when neither holds it.
  BWAPI::UnitType getBuildType(BWAPI::Unit* unit) const;

  // The placer it was given, which the tech and upgrade managers share.
  BuildingPlacer* getBuildingPlacer() const { return buildingPlacer; }
  ConstructionManager* getConstructionManager() const { return constructionManager; }

private:
  enum class Target
  {
    Morph,
    Construction,
    Production
  };
  static Target targetOf(BWAPI::UnitType type);

  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator = nullptr;
  MorphManager* morphManager = nullptr;
  ProductionManager* productionManager = nullptr;
  IPlayerProfile* playerProfile = nullptr;
  BuildingPlacer* buildingPlacer = nullptr;
  ConstructionManager* constructionManager = nullptr;
  IPlayerProfileExt* playerProfileExt = nullptr;
};

extern BuildManager* buildManager;
