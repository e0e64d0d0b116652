#pragma once
// Owns the bot's Dropships: ferries own units that cannot walk to where they are going, and
// drops four Vultures or Goliaths into the enemy's start base by the map's edge; from the drop
// time of a mass attack it asks the production queue for what a drop needs. It bids only for
// Dropships; the units it carries keep their owners and are only ordered to board.
#include "core/Declarations.h"
#include "core/UnitGroup.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

#include <map>

enum class TransportState
{
  Idle = 0,
  Ferrying = 1,
  DropLoading = 2,
  DropToWaypoint = 3,
  DropToCorner = 4,
  DropToBase = 5,
  DropUnloading = 6,
  ReturnToCorner = 7,
  ReturnToWaypoint = 8,
  ReturnHome = 9,
};

struct TransportInfo
{
  // Where a ferried unit is put down.
  BWAPI::Position destination = BWAPI::Position(0, 0);
  TransportState state = TransportState::Idle;
};

class TransportManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  TransportManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, VultureManager* vultureManager,
                   IWarManager* warManager, BWAPI::Position homePosition);

  void onRevoke(BWAPI::Unit* unit, double bid) override;
  std::string getName() const override;
  std::string getShortName() const override;
  void update() override;
  void addUnit(BWAPI::Unit* unit) override;
  bool hasUnit(BWAPI::Unit* unit) override;
  void onOffer(std::set<BWAPI::Unit*> units) override;
  // Drops an own unit from the transports and the ferry list.
  void onRemoveUnit(BWAPI::Unit* unit);

  void requestDropUnits();
  void refreshFerryList();
  // The first unit of the ferry list free to be picked up; null when none is.
  BWAPI::Unit* findFerryCandidate();
  void ferryStep(BWAPI::Unit* dropship, TransportInfo& info, BWAPI::Unit* passenger);

  // The drop, one state step per Dropship.
  void performDrop();
  bool isDropAllowed();
  void computeDropRoute();
  void loadDropUnit(BWAPI::Unit* dropship);
  bool flyViaWaypoint(BWAPI::Unit* dropship);
  bool flyToDropCorner(BWAPI::Unit* dropship);
  bool flyIntoEnemyBase(BWAPI::Unit* dropship);
  bool unloadAll(BWAPI::Unit* dropship);
  void unloadOne(BWAPI::Unit* dropship);
  bool flyHome(BWAPI::Unit* dropship);
  void unloadIfUnderAttack(BWAPI::Unit* dropship);
  // Own Vultures and Goliaths, without the raiders and those already in the enemy's main.
  UnitGroup getDropUnits();

  std::map<BWAPI::Unit*, TransportInfo> transports;
  // Where ferried units go without a destination; read anew from the profile while None.
  BWAPI::Position homePosition;
  BWAPI::Position dropPosition = BWAPI::Positions::None;
  BWAPI::Position dropWaypoint = BWAPI::Positions::None;
  BWAPI::Position enemyStartPosition = BWAPI::Positions::None;
  UnitGroup ferryList;
  std::map<BWAPI::Unit*, BWAPI::Position> lastPosition;
  std::map<BWAPI::Unit*, BWAPI::Position> lastTargetPosition;
  std::map<BWAPI::Unit*, int> lastUnloadFrame;
  std::map<BWAPI::Unit*, int> lastBusyFrame;
  bool dropAllowed = true;
  // Written by the settings and the build orders: the frame from which units are dropped,
  // and whether they are dropped before it.
  int performUnitsDropTime = 1000000;
  bool unitsDropEarly = false;

private:
  bool isBusy(BWAPI::Unit* unit) const;
  bool hasDefencesNear(BWAPI::Position target) const;

  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  VultureManager* vultureManager;
  IWarManager* warManager;
};

// Published by MainManager.
extern TransportManager* transportManager;
