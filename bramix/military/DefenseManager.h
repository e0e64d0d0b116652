#pragma once
// Defends the main base, the expansions and one border chokepoint with the units it bids for:
// it raises alarms for intruders, takes war units and workers through the Arbitrator and
// orders them, stands a worker wall and sieged tanks at the chokepoint while the army waits at
// home, keeps Siege Tanks guarding the bases and the bases' static-defense spots.
#include "core/Declarations.h"
#include "core/UnitGroup.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

#include <map>
#include <set>
#include <string>

class Base;
class IFilterUnitAgent;
class IUnitAgent;

class DefenseManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  DefenseManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, GameState* gameState,
                 GroundDistanceCache* groundDistances, IPlayerProfileExt* playerProfileExt, IEnemyProfile* enemyProfile,
                 BaseManager* baseManager, BorderManager* borderManager, VultureManager* vultureManager,
                 IWarManagerStrategy* warManagerStrategy);

  void onRevoke(BWAPI::Unit* unit, double bid) override;
  std::string getName() const override;
  std::string getShortName() const override;
  void update() override;
  // A unit already held keeps its state.
  void addUnit(BWAPI::Unit* unit) override;
  bool hasUnit(BWAPI::Unit* unit) override;
  void onOffer(std::set<BWAPI::Unit*> units) override;

  // Computes the home defend position.
  void onStart();
  bool hasPositionToDefend();
  // The attacked position; None, with a trace line, while there is none.
  BWAPI::Position _getPositionToDefend();
  // The static-defense spot of a base, computed once per base.
  void computeBaseDefensePosition(Base* base);
  BWAPI::Position getBaseDefensePosition(Base* base);
  // With chokeWorkerCount the number of chokepoint workers, else the defender limit.
  void resetPositionDefenders(bool chokeWorkerCount, int value);

  // ---- Frame step ----
  void sendDefendRequest();
  void sendRecall();
  void reinforceAfterEarlyAttack();

  // ---- Alarms ----
  void updateIntruders();
  void checkBaseAlarms();
  bool canArmyObstructEnemy(BWAPI::TilePosition from, BWAPI::TilePosition to);
  void checkExpansionAlarms();
  // One active base away from the start location, with units near it.
  void checkExpansionAt(BWAPI::Position basePosition);
  void checkExpansionThreats();
  void raiseExpansionAlarm(bool flyersOnly);

  // ---- Defenders ----
  UnitGroup getDefenderCandidates();
  void bidForDefenders(int workerCount, double bid);
  void bidForAntiAirDefenders(double bid);
  void bidForArmyNearHome(double bid);
  bool canTakeWorker();
  void assignChokeWorkerSlot(BWAPI::Unit* worker);
  void assignDefenders(bool armyAtHomeNow, bool airOnly, BWAPI::Position defendPosition);
  void releaseWorker(BWAPI::Unit* worker);
  void releaseAllPositionDefenders();
  void ensureHomeDefenders(int count, BWAPI::Position p);
  bool manageHomeDefenders(int count, BWAPI::Position p);

  // ---- Defended chokepoint, worker wall, defensive tanks ----
  // The border as the border manager reports it.
  void updateBorderChokepoint(const std::set<BWTA::Chokepoint*>& border);
  void manageChokeWorkers();
  void moveChokeWorker(BWAPI::Unit* worker, BWAPI::Position spot);
  void placeDefensiveSiegeTanks();
  bool isBehindChokeFromCentre(BWAPI::Unit* unit, BWAPI::Position p);
  // An idle unit steps towards the chokepoint, shaken loose when it got stuck.
  void approachChokepoint(BWAPI::Unit* unit, BWAPI::Position c);

  // ---- State, read by the other managers between two frame steps ----
  // Where the home position defenders stand; MainManager clears it to None before onStart.
  BWAPI::Position homeDefendPosition = BWAPI::Position(0, 0);
  // The settings file may set 0..4.
  int homeDefenders = 1;
  BWAPI::Position attackedPosition = BWAPI::Positions::None;
  // The alarm of this frame is by flyers only.
  bool airAttack = false;
  int lastDefendRequestFrame = 0;
  // Nothing to recall before the first defend request.
  bool recallSent = true;
  // Enemy units inside the guarded area, refilled every frame.
  UnitGroup intruders;
  std::map<Base*, BWAPI::Position> baseDefensePositions;
  std::set<BWTA::Chokepoint*> borderCopy;
  // Held units and their defense state: 0 to be placed, 1 placed, 2 engaged.
  std::map<BWAPI::Unit*, int> ownedUnits;
  // Non-workers are taken only while fewer are held; 999 is no limit.
  int maxDefenders = 0;
  int chokeWorkers = 0;
  // Mobile army units outside the own and the enemy's start regions.
  int roamingUnits = 0;
  int heldWorkers = 0;
  int lastObstructFrame = 0;
  int lastExpansionObstructFrame = 0;
  int enemiesAtChoke = 0;
  // The last frame that found enemies at the defended chokepoint; 0 until then.
  int lastEnemiesAtChokeFrame = 0;
  bool withdrawWorkerBids = false;
  bool expansionAlarm = false;
  bool borderChanged = false;
  bool armyAtHome = true;
  // Set by a main-base attack before frame 6501; never reset.
  int earlyBaseAttack = 0;
  int alarm = 0;
  BWAPI::Unit* releaseMineral = nullptr;
  bool releaseMineralChecked = false;

private:
  // Enemies heading within 350 of a defended position.
  struct Approach
  {
    bool alarm = false;
    bool flyersOnly = true;
    // A flyer came before any ground threat.
    bool flyerSeen = false;
  };
  // The first one is the army's to cut off, when it can: that stamps the frame, no alarm.
  Approach findApproachingEnemies(BWAPI::Position defended, BWAPI::TilePosition defendedTile, int& obstructFrame);

  // The attack stage is Mobilize (0 while there is no war manager).
  bool isArmyMobilizing();
  bool isSiegeResearched();
  // Present, not skipped: the vulture manager's raiders.
  bool isScoutAggressor(BWAPI::Unit* unit);
  BWTA::Chokepoint* defendedChokepoint();
  // Unless too many sieged tanks stand beside it.
  bool siegeInPlace(BWAPI::Unit* unit, const UnitGroup& sieged);

  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  GameState* gameState;
  GroundDistanceCache* groundDistances;
  IPlayerProfileExt* playerProfileExt;
  IEnemyProfile* enemyProfile;
  BaseManager* baseManager;
  BorderManager* borderManager;
  VultureManager* vultureManager;
  IWarManagerStrategy* warManagerStrategy;
};

// The static-defense spot of a base location: its position without static minerals, the first
// field's tile with fewer than three, else the third field's.
BWAPI::Position baseLocationDefensePosition(BWTA::BaseLocation* location);

// The filter that drops the vulture manager's raiders from a group; made with the first
// caller's manager, one for the match (a later match's manager gets its own).
IFilterUnitAgent* getScoutAggressorFilter(VultureManager* vultureManager);

// The chokepoint wall: slot number to the worker standing there, and the last position each
// unit was sent towards the chokepoint from.
extern std::map<int, BWAPI::Unit*> chokeWorkerSlots;
extern std::map<BWAPI::Unit*, BWAPI::Position> chokeWorkerLastPositions;

extern DefenseManager* defenseManager;
