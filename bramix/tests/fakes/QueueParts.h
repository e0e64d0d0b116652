#pragma once
// A production queue and the build manager behind it over the given profiles, with
// real (idle) managers around them, as the main manager wires them. The test passes the
// worker manager, whose own parts it may want to set; a scene whose other managers share an
// Arbitrator and a building placer passes those too.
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

#include <optional>

// The queue's item of the type at the priority; null when there is none.
inline BuildOrderManager::UnitItem* findQueueItem(BuildOrderManager& queue, BWAPI::UnitType type, int priority)
{
  const auto level = queue.items.find(priority);
  if (level == queue.items.end())
    return nullptr;
  const auto byBuilder = level->second.units.find(type.whatBuilds().first);
  if (byBuilder == level->second.units.end())
    return nullptr;
  const auto item = byBuilder->second.find(type);
  return item == byBuilder->second.end() ? nullptr : &item->second;
}

struct QueueParts
{
  using UnitArbitrator = Arbitrator::Arbitrator<BWAPI::Unit*, double>;

  QueueParts(GameState* state, IPlayerProfile* profile, IPlayerProfileResources* resources, IPlayerProfileExt* home,
             IEnemyProfile* enemies, IEnemyWarManagerStrategy* strategy, WorkerManager* workers,
             UnitArbitrator* arbiter = nullptr, BuildingPlacer* placer = nullptr)
      : Arbiter(arbiter != nullptr ? *arbiter : OwnArbiter.emplace()),
        Placer(placer != nullptr ? *placer : OwnPlacer.emplace(state, profile, home)),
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

  // Made only when the caller has none to share.
  std::optional<UnitArbitrator> OwnArbiter;
  std::optional<BuildingPlacer> OwnPlacer;
  UnitArbitrator& Arbiter;
  BuildingPlacer& Placer;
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
