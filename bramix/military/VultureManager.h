#pragma once
// Sends Vultures on raids and mine runs.
#include "core/Declarations.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

#include <map>
#include <set>

class IUnitAgent;

class VultureManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  VultureManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, GameState* gameState,
                 IPlayerProfileExt* playerProfileExt, BaseManager* baseManager);

  void onRevoke(BWAPI::Unit* unit, double bid) override;
  std::string getName() const override;
  std::string getShortName() const override;
  void update() override;
  void onOffer(std::set<BWAPI::Unit*> units) override;
  void onStart();
  // Drops an own unit from its tasks.
  void onRemoveUnit(BWAPI::Unit* unit);
  // The agents of the Vultures sent scouting aggressively.
  bool isScoutAggressor(IUnitAgent* agent) { return scoutAggressors.count(agent) != 0; }
  std::set<IUnitAgent*> scoutAggressors;
  // The Vulture's task (3: guarding an expansion); 0 for a unit without one.
  int getTask(BWAPI::Unit* unit) { return tasks.count(unit) != 0 ? tasks[unit] : 0; }
  std::map<BWAPI::Unit*, int> tasks;

private:
  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  GameState* gameState;
  IPlayerProfileExt* playerProfileExt;
  BaseManager* baseManager;
};
