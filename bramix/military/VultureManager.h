#pragma once
// Commands every own Vulture. It bids on all of them and gives each a task that every update
// looks at again: raids on unseen base locations in pairs, Spider Mine runs (border
// chokepoint, base locations, distant own bases, the army's path), following or running ahead
// of the attacking army, or defence through the defense manager. Between orders each Vulture
// shoots what is in range, evades over the potential field and lays mines.
#include "core/Declarations.h"
#include "core/UnitGroup.h"
#include "production/Arbitrator.h"

#include <BWAPI.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class IUnitAgent;
class IUnitAgentVulture;
class VulturePotentialFieldsCalculator;

// The task codes kept per Vulture.
namespace VultureTask
{
enum Code : int
{
  Unassigned = 0,
  AggressionScouting = 1,  // a raider, in a group heading for an unseen base location
  MineBorderChoke = 2,
  GuardExpansion = 3,  // at a distant own Command Center, mining there
  MineBaseLocation = 4,
  MineArmyPath = 5,
  FollowArmy = 6,  // out of mines
  ScoutAhead = 7,  // out of mines, five path tiles ahead of the army
  Defend = 8,      // commanded through the defense manager
};
}  // namespace VultureTask

// What the manager reads of the defense manager, taken at the start of each update. The
// defense manager works later in the frame, so these are its previous frame step's answers.
struct DefenseReadings
{
  // An attacked position is set (never during an alarm by flyers only).
  bool hasPositionToDefend = false;
  BWAPI::Position positionToDefend = BWAPI::Positions::None;
  // A base or expansion alarm holds.
  bool alarm = false;
  // The last frame on which enemies were counted at the defended chokepoint.
  int lastAlarmFrame = 0;
};

// A mine spot's tile kept off the map's border: columns 2 to width - 2, rows 2 to height - 1.
BWAPI::TilePosition clampMineSpot(int x, int y, int width, int height);

class VultureManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  // Takes the map size from the game state for its potential field.
  VultureManager(Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator, GameState* gameState,
                 IPlayerProfileExt* playerProfileExt, BaseManager* baseManager);
  ~VultureManager();
  VultureManager(const VultureManager&) = delete;
  VultureManager& operator=(const VultureManager&) = delete;

  void onRevoke(BWAPI::Unit* unit, double bid) override;
  std::string getName() const override;
  std::string getShortName() const override;
  void update() override;
  // A new Vulture starts unassigned; a held one keeps its task.
  void addUnit(BWAPI::Unit* unit) override;
  bool hasUnit(BWAPI::Unit* unit) override;
  // Takes the offered Vultures, then declines every other unit with bid 0.
  void onOffer(std::set<BWAPI::Unit*> units) override;
  virtual void onStart();
  // Forgets an own Vulture (destroyed or revoked); it leaves its raid group, which counts as
  // a loss of the group.
  void onRemoveUnit(BWAPI::Unit* unit);

  // 0 for a unit not held.
  int getTask(BWAPI::Unit* unit);
  // The agent's unit is a held Vulture on a raid (task 1).
  bool isScoutAggressor(IUnitAgent* agent);

  // ---- State (missing keys of the frame maps read as 0) ----
  // Frame of the last mine order plus 42.
  std::map<BWAPI::Unit*, int> mineHoldFrames;
  std::map<BWAPI::Unit*, int> mineSpotCheckFrames;
  // Frame of the last mine-run order, or that frame plus 72; the defense manager reads it.
  std::map<BWAPI::Unit*, int> moveOrderFrames;
  // The frame a Vulture last left a border-chokepoint or base-location run that failed.
  int lastMineRunEndFrame = 0;
  std::map<BWAPI::Unit*, int> guardEndFrames;
  std::map<BWAPI::Unit*, int> vultureTasks;
  std::map<BWAPI::Unit*, int> raidOrderFrames;
  std::map<int, std::set<BWAPI::Unit*>> raidGroups;
  // Members lost since the group's target was set.
  std::map<int, int> raidGroupLosses;
  // None: no target.
  std::map<int, BWAPI::Position> raidTargets;
  // The frame a group set out for the target; -1 when it was set while the group was empty.
  std::map<BWAPI::Position, int> raidTargetStartFrames;
  std::unique_ptr<VulturePotentialFieldsCalculator> potentialField;
  std::map<BWAPI::Unit*, int> evadeOrderFrames;
  // May lie in the future, to hold the next check back.
  std::map<BWAPI::Unit*, int> evadeCheckFrames;
  // Copies of the unit lists, taken at every update.
  UnitGroup siegeTanks, vultures, enemyGround;
  DefenseReadings defense;
  // Lowered once from 11000 to 9500 by the early start.
  int raidStartFrame = 11000;
  // Raiders whose action went on in the last pass, and Vultures that ran ahead of the army.
  unsigned int activeScouts = 0;
  unsigned int forwardScouts = 0;

  // ---- The steps of update ----
  void enforceEarlyAggressionScouting();
  void controlVultures();

  // ---- When a Vulture may take a task ----
  // The base needs ground defence, unless the army is deep in its attack around this Vulture.
  bool isNeededForDefense(BWAPI::Unit* unit);
  bool canJoinRaid(BWAPI::Unit* unit);
  bool canMineBorderChoke(BWAPI::Unit* unit);
  bool canGuardExpansion(BWAPI::Unit* unit);
  bool canMineBaseLocation(BWAPI::Unit* unit);
  bool canMineArmyPath(BWAPI::Unit* unit);
  bool canScoutAhead();

  // ---- Raids: two groups of at most two, each with an unseen base location's mineral line ----
  void raidEnemyBases();
  // None when none was found.
  BWAPI::Position chooseRaidTarget(int groupSize);
  void stampRaidTarget(int group);
  bool isRaidTargetTaken(BWAPI::Position target);
  // Some group has fewer than two members and a target.
  bool hasOpenRaidGroup();
  // -1 for none.
  int findRaidGroup(BWAPI::Unit* unit);
  int joinRaidGroup(BWAPI::Unit* unit);
  void leaveRaidGroup(BWAPI::Unit* unit);
  // Task 1; false sends the Vulture back to task 0.
  bool advanceRaid(BWAPI::Unit* unit);
  void sendToRaidTarget(IUnitAgentVulture* agent, int group);
  // The initial tile of the location's first static mineral field; the location itself
  // without any.
  static BWAPI::Position firstMineralPoint(BWTA::BaseLocation* location);

  // ---- Mines: the rule of a good spot and the mine-run tasks ----
  // True when a mine order was given.
  bool tryLayMine(BWAPI::Unit* unit);
  bool isGoodMineSpot(BWAPI::Unit* unit, int x, int y);
  bool moveToRandomMineSpot(BWAPI::Unit* unit, bool keepTowardsEnemy, int centreTileX, int centreTileY);
  bool mineBorderChoke(BWAPI::Unit* unit);
  bool guardExpansion(BWAPI::Unit* unit);
  bool mineBaseLocation(BWAPI::Unit* unit);
  bool mineArmyPath(BWAPI::Unit* unit);
  // None when the walk found none.
  BWAPI::Position pickBaseLocationMineSpot();

  // ---- Fighting, evading and moving with the army ----
  void updateVultureCombat();
  void evade(BWAPI::Unit* unit);
  // None: the army's current path tile.
  bool followArmy(BWAPI::Unit* unit, BWAPI::Position target);
  bool scoutAhead(BWAPI::Unit* unit);

private:
  bool isInHomeRegion(BWAPI::Unit* unit);
  // The border is defended and the Vulture stands in the home region.
  bool isHeldAtHome(BWAPI::Unit* unit);
  bool hasSpiderMines(BWAPI::Unit* unit);
  // The run of a mine task is under way: ordered lately, or neither idle nor holding.
  bool isMineRunBusy(BWAPI::Unit* unit);
  // The army's path and its current tile; false when the path is empty or its index lies
  // outside it.
  bool getArmyPathTile(std::vector<std::pair<int, int>>& path, BWAPI::TilePosition& tile);

  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  GameState* gameState;
  BaseManager* baseManager;
  IPlayerProfileExt* playerProfileExt;
};
