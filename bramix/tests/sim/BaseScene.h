#pragma once
// The base, border and worker managers on a shipped map, wired as the main manager wires them,
// over a queue and a construction manager of their own; the enemy's base locations are the
// test's to set.
#include "ProductionScene.h"

#include "core/EnemyProfile.h"
#include "core/EnemyWarManagerStrategy.h"
#include "core/PlayerProfileResources.h"
#include "core/RequestedTypes.h"
#include "production/Arbitrator.h"
#include "production/BaseManager.h"
#include "production/BorderManager.h"
#include "production/BuildManager.h"
#include "production/BuildOrderManager.h"
#include "production/ConstructionManager.h"
#include "production/MorphManager.h"
#include "production/ProductionManager.h"
#include "production/SupplyManager.h"
#include "production/TechManager.h"
#include "production/UpgradeManager.h"
#include "production/WorkerManager.h"

#include <BWTA.h>

#include <set>
#include <string>

class SceneEnemyBases : public EnemyProfile
{
public:
  using EnemyProfile::EnemyProfile;
  const std::set<BWTA::BaseLocation*>& getEnemyBaseLocations() override { return Bases; }
  std::set<BWTA::BaseLocation*> Bases;
};

class BaseScene : public ProductionScene
{
protected:
  explicit BaseScene(const std::string& map = "Crossing")
      : ProductionScene(map),
        Construction(&Arbiter, State.get(), &Home, Placer.get()),
        Enemies(State.get(), Own.get(), &Home),
        Resources(Own.get()),
        EnemyStrategy(State.get(), &Enemies),
        Requested(State.get(), &Resources, &Enemies, Own.get(), &Construction, &EnemyStrategy),
        Morph(&Arbiter, &Requested),
        Production(&Arbiter, Placer.get(), &Requested),
        Builds(&Arbiter, Own.get(), &Home, &Construction, &Production, &Morph, Placer.get()),
        Tech(&Arbiter, &Requested),
        Upgrades(&Arbiter, &Requested),
        Border(&Home),
        Bases(State.get(), &Construction, &Home),
        Workers(&Arbiter, State.get(), &Home, &Bases),
        Queue(State.get(), &Builds, Own.get(), &Resources, &Home, &Requested, &Tech, &Upgrades, &Workers, &Supply,
              &EnemyStrategy)
  {
    // The module's start fills the lists of research and upgrades the queue's gate holds.
    Own->onStart();
    Bases.buildOrderManager = &Queue;
    Bases.borderManager = &Border;
    Main = BWTA::getStartLocation(BWAPI::Broodwar->self());
    for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
      if (location != Main && (Natural == nullptr || location->getGroundDistance(Main) < Natural->getGroundDistance(Main)))
        Natural = location;
    Home.Natural = Natural;
  }
  ~BaseScene() override
  {
    buildOrderManager = nullptr;
    buildManager = nullptr;
    baseManager = nullptr;
    borderManager = nullptr;
    enemyProfile = nullptr;
    // Filled once per process from the first match; the next scene's match has other units.
    staticMinerals.clear();
    expansionOrderFrames.clear();  // keyed by this scene's base locations
  }

  // The frame the managers read, after the lists are refreshed.
  void At(int frame)
  {
    Refresh();
    State->frame = frame;
  }

  // An active base at the location, as the base manager keeps one.
  Base* ActiveBase(BWTA::BaseLocation* location, BWAPI::Unit* depot)
  {
    Bases.addBase(location, false);
    Base* base = Bases.getBase(location);
    base->resourceDepot = depot;
    base->active = true;
    return base;
  }

  Arbitrator::Arbitrator<BWAPI::Unit*, double> Arbiter;
  ConstructionManager Construction;
  SceneEnemyBases Enemies;
  PlayerProfileResources Resources;
  EnemyWarManagerStrategy EnemyStrategy;
  RequestedTypes Requested;
  MorphManager Morph;
  ProductionManager Production;
  BuildManager Builds;
  TechManager Tech;
  UpgradeManager Upgrades;
  SupplyManager Supply;
  BorderManager Border;
  BaseManager Bases;
  WorkerManager Workers;
  BuildOrderManager Queue;
  BWTA::BaseLocation* Main = nullptr;
  BWTA::BaseLocation* Natural = nullptr;
};
