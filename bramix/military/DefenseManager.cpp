/*
 * Runs the defence frame by frame: update() looks for threats first, then bids for units through
 * the arbitrator and orders them. A ground alarm skips the middle of update(), while a quiet frame
 * or a flyers-only alarm goes on to army bids and, with the army at home, to choosing and manning
 * a chokepoint. Units enter ownedUnits through addUnit() and leave it through onRevoke().
 * onStart() works out the home defend position that update() reads later, and the chosen
 * chokepoint is shared through gameState.
 */
#include "military/DefenseManager.h"

#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/PathHelpers.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "military/DefenseManagerLinks.h"
#include "military/FilterScoutAggressor.h"
#include "military/IFilterUnitAgent.h"
#include "military/IUnitAgent.h"
#include "military/RepairerManager.h"
#include "military/UnitAgentSiegeTank.h"
#include "military/WarManager.h"
#include "production/BuildOrderManager.h"
#include "production/DebugLog.h"

#include <BWTA.h>

#include <memory>

using namespace BWAPI;

DefenseManager* defenseManager = nullptr;
std::map<int, Unit*> chokeWorkerSlots;
std::map<Unit*, Position> chokeWorkerLastPositions;

namespace
{
std::unique_ptr<IFilterUnitAgent> scoutAggressorFilter;
VultureManager* scoutAggressorFilterManager = nullptr;
}  // namespace

// The cache keeps ownership. A returned pointer stays valid until a call with a different manager
// replaces the filter, so callers should fetch it anew rather than store it.
IFilterUnitAgent* getScoutAggressorFilter(VultureManager* vultureManager)
{
  // Made for one manager: a later match's manager gets a filter of its own.
  if (scoutAggressorFilter == nullptr || scoutAggressorFilterManager != vultureManager)
  {
    scoutAggressorFilter = std::make_unique<FilterScoutAggressor>(vultureManager);
    scoutAggressorFilterManager = vultureManager;
  }
  return scoutAggressorFilter.get();
}

DefenseManager::DefenseManager(Arbitrator::Arbitrator<Unit*, double>* arbitrator, GameState* gameState,
                               GroundDistanceCache* groundDistances, IPlayerProfileExt* playerProfileExt,
                               IEnemyProfile* enemyProfile, BaseManager* baseManager, BorderManager* borderManager,
                               VultureManager* vultureManager, IWarManagerStrategy* warManagerStrategy)
    : arbitrator(arbitrator),
      gameState(gameState),
      groundDistances(groundDistances),
      playerProfileExt(playerProfileExt),
      enemyProfile(enemyProfile),
      baseManager(baseManager),
      borderManager(borderManager),
      vultureManager(vultureManager),
      warManagerStrategy(warManagerStrategy)
{
  // A null argument is only logged; construction goes on and stores the pointer as given.
  if (arbitrator == nullptr || gameState == nullptr || groundDistances == nullptr || playerProfileExt == nullptr ||
      enemyProfile == nullptr || baseManager == nullptr || borderManager == nullptr || vultureManager == nullptr ||
      warManagerStrategy == nullptr)
    debugLog("Invalid args to DefenseManager()!");
  defenseManager = this;
  // Made as a match starts: the chokepoint workers of an earlier match are gone.
  chokeWorkerSlots.clear();
  chokeWorkerLastPositions.clear();
}

// ---- Controller slots ----

void DefenseManager::onRevoke(Unit* unit, double)
{
  // erase() returns 0 for a unit that was not held, so a repeated revoke cannot lower heldWorkers
  // twice.
  if (ownedUnits.erase(unit) != 0 && unit->getType().isWorker())
    --heldWorkers;
}

std::string DefenseManager::getName() const
{
  return "Defense Manager";
}

std::string DefenseManager::getShortName() const
{
  return "Def";
}

void DefenseManager::addUnit(Unit* unit)
{
  ownedUnits.emplace(unit, 0);
}

bool DefenseManager::hasUnit(Unit* unit)
{
  return ownedUnits.count(unit) != 0;
}

// ---- Queries ----

bool DefenseManager::hasPositionToDefend()
{
  return attackedPosition != Positions::None;
}

Position DefenseManager::_getPositionToDefend()
{
  if (attackedPosition == Positions::None)
    debugLog("Invalid situation calling _getPositionToDefend()!");
  return attackedPosition;
}

bool DefenseManager::isArmyMobilizing()
{
  return warManager == nullptr || warManager->getAttackStage() == 0;
}

// Reads the global playerProfile, not the playerProfileExt member; without a profile the answer is
// no.
bool DefenseManager::isSiegeResearched()
{
  return playerProfile != nullptr && playerProfile->hasResearched(TechTypes::Tank_Siege_Mode);
}

bool DefenseManager::isScoutAggressor(Unit* unit)
{
  return isVultureScoutAggressor(vultureManager, IUnitAgent::factory(unit, true));
}

BWTA::Chokepoint* DefenseManager::defendedChokepoint()
{
  return gameState->currentDefenseChokepoint();
}

// ---- Base defense positions ----

Position baseLocationDefensePosition(BWTA::BaseLocation* location)
{
  if (location == nullptr)
    return Positions::None;
  const std::set<Unit*>& minerals = location->getStaticMinerals();
  if (minerals.empty())
    return location->getPosition();
  // The set is ordered by pointer, so the third field is an arbitrary one of the mineral line, not
  // the third along the map.
  auto field = minerals.begin();
  if (minerals.size() >= 3)
    std::advance(field, 2);
  const TilePosition tile = (*field)->getInitialTilePosition();
  // Tiles are 32 pixels wide, so tile (10, 20) gives (320, 640), the top left corner of the field.
  return Position(tile.x() * 32, tile.y() * 32);
}

void DefenseManager::computeBaseDefensePosition(Base* base)
{
  if (baseDefensePositions.count(base) != 0)
    return;
  BWTA::BaseLocation* location = getBaseLocationOf(base);
  // A base without a location has no spot; it is tried again.
  if (location != nullptr)
    baseDefensePositions[base] = baseLocationDefensePosition(location);
}

Position DefenseManager::getBaseDefensePosition(Base* base)
{
  auto found = baseDefensePositions.find(base);
  // Uses find() because operator[] would insert an entry, and computeBaseDefensePosition() would
  // then take the base as done.
  return found == baseDefensePositions.end() ? Positions::None : found->second;
}

// ---- Start ----

void DefenseManager::onStart()
{
  const TilePosition homeTile = playerProfileExt->getHomeTilePosition();
  // A main on the lowest ground level (height 0) stops here and leaves homeDefendPosition
  // untouched; if that is None, update() asks for no home defenders.
  if (homeTile == TilePositions::None || Broodwar->getGroundHeight(homeTile) <= 0)
    return;
  homeDefendPosition = playerProfileExt->getHomePosition();
  // Without a home chokepoint the main has no outline point to hold.
  BWTA::Chokepoint* homeChoke = playerProfileExt->getHomeChokepoint();
  if (homeChoke == nullptr)
  {
    homeDefendPosition = Positions::None;
    return;
  }
  const Position c = homeChoke->getCenter();
  // p only gives the direction to guard: the natural's chokepoint if there is one, else a point
  // derived from the first possible enemy start, else one from the map centre. The final position
  // is taken from the home region's outline.
  Position p;
  if (BWTA::Chokepoint* natural = playerProfileExt->getNaturalChokepoint())
    p = natural->getCenter();
  else
  {
    const std::set<TilePosition> enemyTiles = enemyProfile->getPossibleEnemyStartLocations();
    p = enemyTiles.empty() ? getPositionTowards(384, false, c, getMapCenterWalkable())
                           : getPathPoint(768, TilePosition(c.x() / 32, c.y() / 32), *enemyTiles.begin());
  }
  homeDefendPosition = getNearestPolygonPoint(playerProfileExt->getHomeRegion(), p);
}

// ---- Frame step ----

void DefenseManager::update()
{
  const int frame = gameState->frame;
  armyAtHome = isArmyMobilizing();
  // Runs before this frame's checks, so it reports the position left by the previous frame.
  sendDefendRequest();
  alarm = 0;
  airAttack = false;
  if (frame >= 9000 && homeDefendPosition != Positions::None)
    ensureHomeDefenders(homeDefenders, homeDefendPosition);
  updateIntruders();

  // Counted every eighth frame and only while chokepoint workers are wanted; in between,
  // roamingUnits keeps its last value.
  if (chokeWorkers > 0 && frame % 8 == 0)
  {
    UnitGroup mobile = ownUsableUnits(67).exclude(80, 86, 41, 69)(getScoutAggressorFilter(vultureManager));
    // Each pass drops the units inside one region, so those left at the end stand in none of the
    // four.
    for (BWTA::Region* region : {playerProfileExt->getHomeRegion(), playerProfileExt->getOuterRegion(),
                                 playerProfileExt->getExtraRegion(), enemyProfile->getEnemyStartRegion()})
      mobile = mobile.notInRegion(region);
    roamingUnits = static_cast<int>(mobile.size());
  }

  checkBaseAlarms();
  expansionAlarm = false;
  // Expansions are checked only when the base checks raised no alarm.
  if (alarm == 0)
  {
    // The flag comes from an earlier frame. The old bids go to 0 here, ahead of the new worker bid
    // of 130 that this frame may place below.
    if (withdrawWorkerBids)
    {
      arbitrator->setBidsForGroup(this, ownWorkers, 0.0);
      withdrawWorkerBids = false;
    }
    checkExpansionAlarms();
  }

  // An alarm not by flyers only has placed its bids and orders.
  if (!((alarm != 0 || expansionAlarm) && !airAttack))
  {
    // Reached without an alarm or with flyers only. While the position is None,
    // sendDefendRequest() stays silent.
    attackedPosition = Positions::None;
    maxDefenders = 999;
    if ((alarm != 0 || expansionAlarm) && airAttack)
      arbitrator->setBidsForGroup(this, ownWarUnits.exclude(6), 20.0);
    else
    {
      sendRecall();
      arbitrator->setBidsForGroup(this, ownWarUnits, 20.0);
      // With three or more units roaming outside, the wall is not bid for, and the flag lets a
      // later calm frame drop the worker bids.
      if (chokeWorkers > 0 && roamingUnits <= 2)
        bidForDefenders(chokeWorkers, 130.0);
      else
        withdrawWorkerBids = true;
    }

    if (armyAtHome)
    {
      gameState->defenseState = 0;
      borderChanged = false;
      BWTA::BaseLocation* natural = playerProfileExt->getNaturalExpansion();
      BWTA::Chokepoint* naturalChoke = playerProfileExt->getNaturalChokepoint();
      bool holdNatural = false;
      if (natural != nullptr && naturalChoke != nullptr)
      {
        const int e = gameState->expansionFrame;
        const Position at = naturalChoke->getCenter();
        // An expansion frame of 6000 holds the natural through frame 9360; a value of 0 or above
        // 8000 does not count. A matching building within 288 pixels (nine tiles) of the
        // chokepoint holds it at any time.
        holdNatural = (e >= 1 && e <= 8000 && frame <= e + 3360) ||
                      ownCompletedBuildings(164).countInRadius(288, at.x(), at.y(), true) > 0;
      }
      if (holdNatural)
      {
        std::vector<BWTA::Chokepoint*>& chokes = gameState->defenseChokepoints;
        // Skipped when the natural is already the sole choice, so that borderChanged does not come
        // up again each frame.
        if (!(chokes.size() == 1 && chokes[0] == naturalChoke && gameState->defenseChokepointIndex == 0))
        {
          borderChanged = true;
          chokes.assign(1, naturalChoke);
          // The list now has one entry, so an index left over from a longer list would point past
          // its end.
          gameState->defenseChokepointIndex = 0;
          playerProfileExt->setHomeChokepoint(naturalChoke);
        }
      }
      else
        updateBorderChokepoint(getBorderChokepoints(borderManager));

      // borderChanged was cleared above, so this follows a change made in this frame and does not
      // repeat while the chokepoint stays the same.
      if (borderChanged && isSiegeResearched())
        clearSiegeFramesBeyond(0, Positions::None);

      if (!gameState->defenseChokepoints.empty())
      {
        Player* enemy = enemyProfile->getEnemyPlayer();
        if (gameState->buildTerranWall == 0 && gameState->buildLooseTerranWall == 0 && frame <= 5000 &&
            enemy != nullptr && enemyProfile->getEnemyRace() == Races::Zerg && ownCompletedBuildings(164).empty() &&
            getAllUnitsOfType(UnitTypes::Protoss_Dragoon).exclude(86, 90, 80).empty())
        {
          // Early against Zerg without a wall the units wait at the mineral line.
          withdrawWorkerBids = true;
          const Position mineralLine = playerProfileExt->getMineralLinePosition();
          // Units busy with another order are left alone. Once sent, a unit is no longer idle,
          // which keeps the attack order from being repeated every frame.
          for (auto& [unit, state] : ownedUnits)
            if (!unit->getType().isWorker() &&
                (unit->isIdle() || IUnitAgent::factory(unit, true)->isHoldingPosition()))
            {
              unit->attack(mineralLine);
              state = 1;
            }
          gameState->defenseState = 0;
        }
        else
        {
          manageChokeWorkers();
          placeDefensiveSiegeTanks();
        }
      }
    }
  }

  // Other alarm values leave the engage frame as it was.
  if (alarm == 1)
    gameState->defenseEngageFrame = frame;
  if (enemiesAtChoke >= 1)
    lastEnemiesAtChokeFrame = frame;
  if (frame % 120 == 0)
    releaseAllPositionDefenders();
  reinforceAfterEarlyAttack();
}

void DefenseManager::sendDefendRequest()
{
  const int frame = gameState->frame;
  if (frame % 72 != 0 || attackedPosition == Positions::None)
    return;
  sendAllyMessage(0, TilePosition(attackedPosition.x() / 32, attackedPosition.y() / 32));
  lastDefendRequestFrame = frame;
  // Each request arms one recall, which sendRecall() uses up.
  recallSent = false;
}

void DefenseManager::sendRecall()
{
  // A request at frame 7200 can be recalled through frame 8639. At 8640 the difference is 1440 and
  // the recall lapses. As unsigned, a negative difference becomes huge and fails the test too.
  if (static_cast<unsigned>(gameState->frame - lastDefendRequestFrame) < 1440u && !recallSent)
  {
    sendAllyMessage(2, TilePositions::None);
    recallSent = true;
  }
}

void DefenseManager::reinforceAfterEarlyAttack()
{
  const int frame = gameState->frame;
  // Acts every 120 frames, and only in matches that saw an early attack on the main.
  if (earlyBaseAttack != 1 || frame % 120 != 0)
    return;
  if (frame < 10000)
  {
    if (gameState->postRushMarines > 0 && buildOrderManager != nullptr)
      buildOrderManager->build(gameState->postRushMarines, UnitTypes::Terran_Marine, 110, TilePositions::None);
    // Fewer than two wanted repairers are set to 2 when chokeSCVs is 0 or less, otherwise to 1; a
    // count of two or more is kept.
    if (getWantedRepairers(repairerManager) < 2)
      setWantedRepairers(repairerManager, gameState->chokeSCVs <= 0 ? 2 : 1);
    return;
  }
  // From frame 10000 a single Vulture is asked for as an emergency measure. With a base attack at
  // frame 12000 this can happen up to frame 12479, and never from frame 15000 on.
  if (frame - gameState->baseAttackFrame < 480 && frame < 15000 && ownWarUnits.size() < 2 &&
      enemyProfile->getEnemyPlayer() != nullptr && enemyProfile->getEnemyRace() == Races::Zerg &&
      !ownCompletedBuildings(154).empty() && buildOrderManager != nullptr)
    buildOrderManager->build(1, UnitTypes::Terran_Vulture, 110, TilePositions::None);
}
