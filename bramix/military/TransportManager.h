#pragma once
// Ferries and drops units with Dropships.
#include "core/Declarations.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

class TransportManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  TransportManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, VultureManager* vultureManager,
                   IWarManager* warManager, BWAPI::Position homePosition);

  void onRevoke(BWAPI::Unit* unit, double bid) override;
  std::string getName() const override;
  std::string getShortName() const override;
  void update() override;
  void onOffer(std::set<BWAPI::Unit*> units) override;
  // Drops an own unit from the transport set.
  void onRemoveUnit(BWAPI::Unit* unit);

  // Where ferried units go without a destination.
  BWAPI::Position homePosition;
  // The frame from which units are dropped, and whether they are dropped before it.
  int performUnitsDropTime = 1000000;
  bool unitsDropEarly = false;

private:
  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  VultureManager* vultureManager;
  IWarManager* warManager;
};

// Published by MainManager.
extern TransportManager* transportManager;
