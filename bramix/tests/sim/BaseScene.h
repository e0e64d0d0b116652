#pragma once
// The base, border and worker managers on a shipped map, wired as the main manager wires them,
// over a queue and a construction manager of their own; the enemy's base locations are the
// test's to set.
#include "ProductionScene.h"

#include "core/EnemyProfile.h"
#include "production/Arbitrator.h"
#include "production/BaseManager.h"
#include "production/BorderManager.h"
#include "production/BuildOrderManager.h"
#include "production/ConstructionManager.h"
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
        Queue(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
        Construction(&Arbiter, State.get(), &Home, Placer.get()),
        Enemies(State.get(), Own.get(), &Home),
        Border(&Home),
        Bases(State.get(), &Construction, &Home),
        Workers(&Arbiter, State.get(), &Home, &Bases)
  {
    buildOrderManager = &Queue;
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
    baseManager = nullptr;
    borderManager = nullptr;
    enemyProfile = nullptr;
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

  BuildOrderManager Queue;
  Arbitrator::Arbitrator<BWAPI::Unit*, double> Arbiter;
  ConstructionManager Construction;
  SceneEnemyBases Enemies;
  BorderManager Border;
  BaseManager Bases;
  WorkerManager Workers;
  BWTA::BaseLocation* Main = nullptr;
  BWTA::BaseLocation* Natural = nullptr;
};
