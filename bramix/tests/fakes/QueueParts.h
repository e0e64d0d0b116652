#pragma once
// A production queue and the build manager behind it over the given profiles, with
// real (idle) managers around them, as the main manager wires them. The test passes the
// worker manager, whose own parts it may want to set.
#include "core/EnemyProfile.h"
#include "core/EnemyWarManagerStrategy.h"
#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/PlayerProfileResources.h"

#include "core/RequestedTypes.h"
#include "production/Arbitrator.h"
#include "production/BuildManager.h"
#include "production/BuildOrderManager.h"
#include "production/BuildingPlacer.h"
#include "production/ConstructionManager.h"
#include "production/MorphManager.h"
#include "production/ProductionManager.h"
#include "production/SupplyManager.h"
#include "production/TechManager.h"
#include "production/UpgradeManager.h"

struct QueueParts
{
  QueueParts(GameState* state, PlayerProfile* profile, PlayerProfileResources* resources, PlayerProfileExt* home,
             EnemyProfile* enemies, EnemyWarManagerStrategy* strategy, WorkerManager* workers)
      : Placer(state, profile, home),
        Construction(&Arbiter, state, home, &Placer),
        Requested(state, resources, enemies, profile, &Construction, strategy),
        Morph(&Arbiter, &Requested),
        Production(&Arbiter, &Placer, &Requested),
        Builds(&Arbiter, profile, home, &Construction, &Production, &Morph, &Placer),
        Tech(&Arbiter, &Requested),
        Upgrades(&Arbiter, &Requested),
        Queue(state, &Builds, profile, resources, home, &Requested, &Tech, &Upgrades, workers, &Supply, strategy)
  {
  }

  // The globals named parts of this set; they go with it.
  ~QueueParts()
  {
    buildOrderManager = nullptr;
    buildManager = nullptr;
    buildingPlacer = nullptr;
  }

  Arbitrator::Arbitrator<BWAPI::Unit*, double> Arbiter;
  BuildingPlacer Placer;
  ConstructionManager Construction;
  RequestedTypes Requested;
  MorphManager Morph;
  ProductionManager Production;
  BuildManager Builds;
  TechManager Tech;
  UpgradeManager Upgrades;
  SupplyManager Supply;
  BuildOrderManager Queue;
};
