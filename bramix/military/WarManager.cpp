/*
 * Runs the army's attack: the enemy profile's target is turned into a checkpoint, a tile path from
 * the defended chokepoint to it, and an index into that path marking where the army gathers.
 * Harassment becomes a mass attack once enough units exist, and mobilising launches a wave when
 * strength and a quiet chokepoint allow it. The path is planned from the checkpoint, so the
 * checkpoint has to be set first. Alongside, tanks are sieged and unsieged, and a Barracks or
 * Engineering Bay flies as a scout, with its progress kept in the shared game state.
 */
#include "military/WarManager.h"

#include "core/EnemyProfile.h"
#include "core/EnemyWarManagerStrategy.h"
#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/PathHelpers.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "military/DefenseManager.h"
#include "military/RepairerManager.h"
#include "military/UnitAgentSiegeTank.h"
#include "military/UnitAgentType.h"
#include "military/WarManagerStrategy.h"
#include "production/BuildOrderManager.h"
#include "production/BuildingPlacer.h"
#include "production/DebugLog.h"

#include <BWTA.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace BWAPI;

IWarManager* warManager = nullptr;

namespace
{
// In pixels of ground distance: a target outside the enemy's region but at most this far from the
// enemy start still gets a chokepoint as its checkpoint.
constexpr int ChokepointCheckpointDistance = 1792;
constexpr int FarDistance = 9999999;
// Below FarDistance, so a blocked passage can still be chosen, but it loses to any route shorter
// than this.
constexpr int MineralBlockedDistance = 90000;
constexpr int StandoffSearchRadius = 320;
constexpr int StandoffDistance = 336;
constexpr int TranslationStep = 64;
constexpr double WarNarrowChokeWidth = 96.0;
constexpr double NarrowChokeReach = 250.0;
constexpr int GatheringUnits = 6;
constexpr double FarAverage = 100000.0;
constexpr int FewUnitsInEnemyRegion = 5;
constexpr int DangerRadius = 448;
constexpr int FormationRadius = 256;
constexpr int MechaSwarmRange = 192;
constexpr int ChokeQuietFrames = 240;

Position positionOf(TilePosition tile)
{
  return Position(tile);
}

// A gathering tile beside a narrow chokepoint would jam the army in the passage.
bool isNextToNarrowChokepoint(TilePosition tile)
{
  // An invalid tile counts as not narrow. With the limit at 250 pixels, 7 tiles (224) from the
  // centre is too close and 8 tiles (256) is not.
  BWTA::Chokepoint* chokepoint = tile.isValid() ? BWTA::getNearestChokepoint(tile) : nullptr;
  return chokepoint != nullptr && chokepoint->getWidth() < WarNarrowChokeWidth &&
         tileDistance(tile, tileOf(chokepoint->getCenter())) * 32 < NarrowChokeReach;
}

bool hasPositionToDefend()
{
  return defenseManager != nullptr && defenseManager->hasPositionToDefend();
}

IUnitAgentSiegeTank* tankAgent(Unit* unit)
{
  return dynamic_cast<IUnitAgentSiegeTank*>(IUnitAgent::factory(unit, false));
}

// The building kind that scouts: a Barracks, else an Engineering Bay, else none.
struct ScoutBuildingKind
{
  int filter = 0;
  UnitType type = UnitTypes::None;
};

// Filter and type must name the same building: the filter finds it, the type decides on lifting
// and landing. The Barracks wins if both flags are set.
ScoutBuildingKind scoutBuildingKind(const GameState* state)
{
  if (state->useScoutBarracks > 0)
    return {152, UnitTypes::Terran_Barracks};
  if (state->useScoutEngBay > 0)
    return {161, UnitTypes::Terran_Engineering_Bay};
  return {};
}

UnitGroup scoutBuildings(const ScoutBuildingKind& kind)
{
  return kind.filter == 0 ? UnitGroup() : ownCompletedBuildings(kind.filter);
}

UnitGroup liftedScoutBuildings(const GameState* state)
{
  return scoutBuildings(scoutBuildingKind(state))(40);
}

int clampTile(int tile, int size)
{
  if (tile >= size - 1)
    return size - 2;
  if (tile <= 1)
    return 2;
  return tile;
}
}  // namespace

// With a null argument nothing is stored and no reset happens; hasCollaborators is what later
// calls check before they use the pointers.
WarManager::WarManager(GameState* gameState, IPlayerProfile* playerProfile, IEnemyProfile* enemyProfile,
                       IPlayerProfileExt* playerProfileExt, IEnemyWarManagerStrategy* enemyWarManagerStrategy,
                       IWarManagerStrategy* warManagerStrategy)
{
  if (gameState == nullptr || playerProfile == nullptr || enemyProfile == nullptr || playerProfileExt == nullptr ||
      enemyWarManagerStrategy == nullptr || warManagerStrategy == nullptr)
  {
    debugLog("Invalid arg passed in calling AdhocBuildOrderManager()!");
    return;
  }
  this->gameState = gameState;
  this->playerProfile = playerProfile;
  this->enemyProfile = enemyProfile;
  this->playerProfileExt = playerProfileExt;
  this->enemyWarManagerStrategy = enemyWarManagerStrategy;
  this->warManagerStrategy = warManagerStrategy;
  setName("War Manager");
  reset();
}

bool WarManager::hasCollaborators() const
{
  return gameState != nullptr && playerProfile != nullptr && enemyProfile != nullptr && playerProfileExt != nullptr &&
         enemyWarManagerStrategy != nullptr && warManagerStrategy != nullptr;
}

// Clearing computedCheckpoint makes updateArmyPositions compute a new checkpoint on its next call;
// the tile path itself is left as it is.
void WarManager::reset()
{
  attackMode = AttackMode::Harass;
  attackStage = AttackStage::Mobilize;
  attackCheckpoint = Positions::None;
  computedCheckpoint = Positions::None;
  replanRequested = false;
  attackPathCount = 0;
  targetUnknown = 0;
  sentToDefend = false;
}

// ---- Frame step ----

void WarManager::onFrame()
{
  if (!hasCollaborators())
    return;
  refreshWarSiegeTanks();
  reholdFastUnits();
  const TilePosition target = enemyProfile->getAttackTargetPosition();

  // updateSiegeTanks raises sentToDefend; once nothing is left to defend, clearing the flag makes
  // the hold order go out a single time.
  if (sentToDefend && !hasPositionToDefend())
  {
    ownWarUnits(47).holdPosition();
    sentToDefend = false;
  }

  // Without a target no path can be planned: a mass attack regroups and reports the target as
  // unknown, while harassment only clears that report. The tanks are still served before the early
  // return.
  if (target == TilePositions::None || target == TilePositions::Unknown)
  {
    if (attackMode == AttackMode::Harass)
      targetUnknown = 0;
    else
    {
      ownUsableUnits.exclude(80, 55, 56, 47)(38, 11).regroup();
      targetUnknown = 1;
    }
    updateSiegeTanks();
    return;
  }

  // Runs before the stage steps, so that they find a fresh checkpoint and path.
  updateArmyPositions(target);

  if (gameState->useScoutBuildingEarly >= 1 && gameState->frame % 8 == 0 && ownUnits(97).empty())
  {
    liftScoutBuilding();
    scoutWithBuilding(Position(enemyProfile->getEnemyStartLocation()));
  }

  if (attackMode == AttackMode::Harass)
    updateHarass(target);
  else if (attackMode == AttackMode::MassAttack)
  {
    switch (attackStage)
    {
    case AttackStage::Mobilize: updateMobilize(target); break;
    case AttackStage::Advance: updateAdvance(target); break;
    case AttackStage::Attack: updateAttack(target); break;
    case AttackStage::Push: updatePush(target); break;
    default: break;
    }
  }

  lastTarget = target;
  targetUnknown = 0;
  updateSiegeTanks();
}

void WarManager::refreshWarSiegeTanks()
{
  warSiegeTanks = ownWarUnits(94);
}

void WarManager::reholdFastUnits()
{
  if (gameState->frame % 120 == 0)
    ownWarUnits(99, 92, 96)(11).holdPositionRandomly();
}

void WarManager::updateSiegeTanks()
{
  if (!playerProfile->hasResearched(TechTypes::Tank_Siege_Mode) || warSiegeTanks.empty())
    return;
  // Sieging needs visible enemies; the unsiege loop below runs without them, so that sieged tanks
  // can move on after a fight.
  if (enemyProfile->hasVisibleEnemies())
  {
    const UnitGroup candidates = ownPositionDefenders.exclude(55, 56, 13) + warSiegeTanks.exclude(55, 56, 13);
    UnitGroup targets = enemyUnits.exclude(69, 80, 40, 41, 58);
    UnitGroup sieged = warSiegeTanks(55, 56);
    // The reference point is, in this order, the position to defend, the army's gathering tile, or
    // (0, 0) when there is neither.
    Position p(0, 0);
    if (hasPositionToDefend())
    {
      p = defenseManager->_getPositionToDefend();
      sentToDefend = true;
    }
    else if (!attackPath.empty())
      p = positionOf(attackPath[attackPathIndex]);
    for (Unit* unit : candidates)
      if (IUnitAgentSiegeTank* tank = tankAgent(unit))
        if (!tank->updateSiege())
          tank->siegeNearPosition(p, sieged, targets);
  }
  for (Unit* unit : warSiegeTanks(55).exclude(13))
    if (IUnitAgentSiegeTank* tank = tankAgent(unit))
      tank->updateUnsiege(gameState->tankPush, false);
}

void WarManager::onUnitShow(Unit* unit)
{
  if (!hasCollaborators())
    return;
  IUnitAgent* agent = IUnitAgent::factory(unit, false);
  if (agent == nullptr || !agent->isEnemy())
    return;
  // The enemy profile records the unit after this event: a first sighting has no live record.
  if (attackStage != AttackStage::Push && !enemyProfile->getEnemyUnitRecord(unit).alive &&
      agent->getUnitAgentType()->isStaticDefense())
    replanRequested = true;

  // A Zergling flood puts off the first wave: attackHold 2 makes isStrongEnough ask for
  // armyStrengthL3Prepare. Twelve Zerglings at frame 9000 are enough for that, unless the army is
  // bionic; after frame 12500 the hold is no longer raised here.
  if (unit->getType() == UnitTypes::Zerg_Zergling && gameState->attackHold < 2 &&
      attackStage == AttackStage::Mobilize)
  {
    const int frame = gameState->frame;
    const UnitType zergling = UnitTypes::Zerg_Zergling;
    const bool flood = (enemyWarManagerStrategy->getEnemyUnitCount(zergling) >= 12 && frame <= 14000) ||
                       enemyWarManagerStrategy->getEnemyUnitCount(zergling) >= 20;
    if (flood && !warManagerStrategy->isBionic(false) && frame <= 12500)
    {
      gameState->attackHold = 2;
      debugLog("Delaying first attack until we're strong enough to perform it!");
    }
  }
}

void WarManager::onUnitDestroy(Unit* unit)
{
  // Comes before the collaborator check, so that the squadron drops a destroyed unit in either
  // case.
  squadron = squadron.without(unit);
  if (!hasCollaborators())
    return;
  IUnitAgent* agent = IUnitAgent::factory(unit, true);
  if (agent != nullptr && agent->isEnemy() && attackStage != AttackStage::Push &&
      agent->getUnitAgentType()->isStaticDefense())
    replanRequested = true;
}

// ---- Interface ----

Position WarManager::getAttackCheckpoint()
{
  return attackCheckpoint;
}

int WarManager::getAttackMode()
{
  return attackMode;
}

int WarManager::getAttackPositionCount()
{
  return attackPathCount;
}

int WarManager::getAttackPositionIndex()
{
  return static_cast<int>(attackPathIndex);
}

// Builds a fresh copy on each call, so a caller that loops should fetch it once. The tiles run
// from the defended chokepoint towards the checkpoint.
std::vector<std::pair<int, int>> WarManager::getAttackPositions()
{
  std::vector<std::pair<int, int>> tiles;
  tiles.reserve(attackPath.size());
  for (const TilePosition& tile : attackPath)
    tiles.emplace_back(tile.x(), tile.y());
  return tiles;
}

int WarManager::getAttackStage()
{
  return attackStage;
}

bool WarManager::isTargetUnknown()
{
  return targetUnknown == 1;
}

// getAttackPositionCount returns a stored count that planPathToCheckpoint does not touch, so this
// has to run first when the current length matters.
void WarManager::refreshAttackPositionCount()
{
  attackPathCount = static_cast<int>(attackPath.size());
}

// ---- Checkpoint and path ----

void WarManager::updateArmyPositions(TilePosition target)
{
  // The checkpoint stays until a reset, or until a static defence seen or destroyed requests a new
  // plan; a changed target alone does not get past this line.
  if (computedCheckpoint != Positions::None && !replanRequested)
    return;
  replanRequested = false;
  setCheckpoint(computeAttackCheckpoint(gameState->attackOuterCheckpointTranslation, target.x(), target.y()), target);
  if (attackStage > AttackStage::Mobilize)
    planAttackPath(target);
  lastTarget = target;
  targetPosition = positionOf(target);
}

// Without a chokepoint to gather at, the army gathers on the target itself.
void WarManager::setCheckpoint(Position checkpoint, TilePosition target)
{
  if (checkpoint == Positions::Invalid)
    checkpoint = positionOf(target);
  computedCheckpoint = checkpoint;
  attackCheckpoint = checkpoint;
}

// Three cases: a target in the enemy's own region is approached from a chokepoint beyond its exit;
// one within 1792 pixels of ground from the enemy start uses the chokepoint of its region nearest
// the map centre; otherwise the target itself is the checkpoint.
Position WarManager::computeAttackCheckpoint(int translation, int tileX, int tileY)
{
  const TilePosition target(tileX, tileY);
  const TilePosition enemyStart = enemyProfile->getEnemyStartLocation();
  const bool usable = !enemyProfile->isEnemyStartLocationUncertain() && enemyStart != TilePositions::None;
  if (usable && regionOf(target) == regionOf(enemyStart))
    return computeCheckpointInEnemyRegion(translation, tileX, tileY);
  if (usable)
  {
    const int distance = getGroundDistance(target, enemyStart);
    if (distance != -1 && distance <= ChokepointCheckpointDistance)
      return getNearestChokepointCenter(tileX, tileY, translation);
  }
  return positionOf(target);
}

// Looks two steps out: first the region's exit nearest the map centre, then, in the region beyond
// that exit, the chokepoint nearest the centre. Invalid tells setCheckpoint to fall back on the
// target.
Position WarManager::computeCheckpointInEnemyRegion(int translation, int tileX, int tileY)
{
  BWTA::Region* region = regionOf(TilePosition(tileX, tileY));
  if (region == nullptr || region->getChokepoints().empty())
    return Positions::Invalid;
  const std::set<BWTA::Chokepoint*>& chokepoints = region->getChokepoints();
  const TilePosition center = tileOf(getMapCenterWalkable());

  BWTA::Chokepoint* chosen = nullptr;
  int best = FarDistance;
  for (BWTA::Chokepoint* chokepoint : chokepoints)
  {
    const int distance = getGroundDistance(center, tileOf(chokepoint->getCenter()));
    if (distance != -1 && distance < best)
    {
      best = distance;
      chosen = chokepoint;
    }
  }
  // With no exit reachable from the map centre any chokepoint serves, because the search still
  // needs a side to look beyond.
  BWTA::Chokepoint* first = chosen != nullptr ? chosen : *chokepoints.begin();

  // The chokepoint of the region beyond the exit that lies nearest the map centre.
  const std::pair<BWTA::Region*, BWTA::Region*>& sides = first->getRegions();
  BWTA::Region* beyond = sides.first == region ? sides.second : sides.first;
  if (beyond == nullptr || beyond->getChokepoints().empty())
    return first->getCenter();
  // Here chosen still holds the exit, if one was reachable, so the exit stays the answer when no
  // chokepoint beyond it has a ground path.
  best = 100000;
  for (BWTA::Chokepoint* chokepoint : beyond->getChokepoints())
  {
    const int distance = getGroundDistance(center, tileOf(chokepoint->getCenter()));
    if (distance != -1 && distance < best)
    {
      best = distance;
      chosen = chokepoint;
    }
  }
  if (chosen == nullptr)
    return Positions::Invalid;
  if (translation < 1)
    return chosen->getCenter();
  // A positive translation first moves the point along the way to the map centre; only the moved
  // point is then kept off static defences.
  return findStandoffPosition(getPathPoint(translation, tileOf(chosen->getCenter()), center));
}

Position WarManager::getNearestChokepointCenter(int tileX, int tileY, int translation)
{
  if (!hasCollaborators())
    return Positions::Invalid;
  BWTA::Region* region = regionOf(TilePosition(tileX, tileY));
  if (region == nullptr || region->getChokepoints().empty())
    return Positions::Invalid;
  const TilePosition center = tileOf(getMapCenterWalkable());
  BWTA::Chokepoint* chosen = nullptr;
  int best = FarDistance;
  for (BWTA::Chokepoint* chokepoint : region->getChokepoints())
  {
    const Position at = chokepoint->getCenter();
    // A passage a mineral field blocks is the last choice.
    const int distance = !staticMinerals.nearInitialPosition(at.x(), at.y()).empty()
                             ? MineralBlockedDistance
                             : getGroundDistance(center, tileOf(at));
    if (distance != -1 && distance < best)
    {
      best = distance;
      chosen = chokepoint;
    }
  }
  if (chosen == nullptr)
    chosen = *region->getChokepoints().begin();
  if (translation > 0)
    return findStandoffPosition(getPathPoint(translation, tileOf(chosen->getCenter()), center));
  return findStandoffPosition(chosen->getCenter());
}

// Keeps the gathering point out of reach of the enemy's static defences near it.
Position WarManager::findStandoffPosition(Position p)
{
  const std::set<Position> defences = enemyProfile->getEnemyBuildingPositions(p, StandoffSearchRadius, true);
  if (defences.empty())
    return p;
  const TilePosition home = playerProfileExt->getHomeTilePosition();
  Position nearest = Positions::None;
  int best = FarDistance;
  for (const Position& defence : defences)
  {
    const int distance = getGroundDistance(tileOf(defence), home);
    if (distance != -1 && distance < best)
    {
      best = distance;
      nearest = defence;
    }
  }
  if (nearest == Positions::None)
    return p;
  const std::vector<TilePosition> path = getShortestTilePath(tileOf(nearest), home);
  if (path.size() <= 2)
    return p;
  std::size_t chosen = 0;
  int closest = std::abs(StandoffDistance - nearest.getApproxDistance(positionOf(path[0])));
  // Walks from the defence towards home while the distance gets closer to 336 pixels. Along a
  // straight row of tiles, 320 and 352 both miss by 16 and the later one wins; 384 misses by 48
  // and ends the walk. The path's last tile is never chosen.
  for (std::size_t i = 1; i + 1 < path.size(); ++i)
  {
    const int off = std::abs(StandoffDistance - positionOf(path[i]).getApproxDistance(nearest));
    if (off > closest)
      break;
    chosen = i;
    closest = off;
  }
  return positionOf(path[chosen]);
}

// More units need more room: 19 units give 288 pixels, 20 give 352, and 27 or a mecha army give
// 416.
int WarManager::getArmyRadius()
{
  if (warManagerStrategy->isMecha(true) || ownWarUnits.size() >= 27)
    return 416;
  if (ownWarUnits.size() >= 20)
    return 352;
  return 288;
}

void WarManager::planAttackPath(TilePosition target, bool shrink)
{
  planPathToCheckpoint();
  if (!shrink)
    return;
  // A path of one tile gives the army no gathering tile short of the checkpoint: the
  // checkpoint comes closer to the target until a real path appears.
  while (attackPath.size() <= 1 && gameState->attackOuterCheckpointTranslation > 0)
  {
    // The smaller translation is kept in the game state, so later checkpoints use it too. Clamping
    // at 0 ends the loop: 150 goes to 86, 22 and 0.
    gameState->attackOuterCheckpointTranslation =
        std::max(0, gameState->attackOuterCheckpointTranslation - TranslationStep);
    setCheckpoint(computeAttackCheckpoint(gameState->attackOuterCheckpointTranslation, target.x(), target.y()),
                  target);
    planPathToCheckpoint();
  }
}

void WarManager::planPathToCheckpoint()
{
  const TilePosition checkpointTile = tileOf(attackCheckpoint);
  BWTA::Chokepoint* border = gameState->currentDefenseChokepoint();
  if (border != nullptr)
    attackPath = getShortestTilePath(tileOf(border->getCenter()), checkpointTile);
  else
    attackPath = {checkpointTile};
  attackPathIndex = 0;
  // Keeps the path from being empty, since launchWave and pullBackFromDanger index it without a
  // check.
  if (attackPath.empty())
    attackPath = {checkpointTile};
  if (attackPath.size() == 1)
    return;

  const std::size_t last = attackPath.size() - 1;
  const int radius = getArmyRadius();
  bool gatheringTileFound = false;
  // Searches from the checkpoint back, so the foremost tile with six war units around it wins. On
  // a path of two tiles last is 1: the body runs once, and the test on i at its end stops the
  // loop.
  for (std::size_t i = last; i >= 2 || i == last; --i)
  {
    if (!isNextToNarrowChokepoint(attackPath[i]))
    {
      const Position at = positionOf(attackPath[i]);
      if (ownWarUnits.countInRadius(radius, at.x(), at.y(), false) >= GatheringUnits)
      {
        attackPathIndex = static_cast<unsigned int>(i);
        if (i >= 2)
        {
          gatheringTileFound = true;
          break;
        }
      }
    }
    if (i < 2)
      break;
  }
  if (!gatheringTileFound)
    findGatheringTileByDistance();
  pullBackFromDanger();
  attackPathIndexFrame = gameState->frame;
}

// The path tile the army, on average, reaches first by ground.
void WarManager::findGatheringTileByDistance()
{
  const std::size_t last = attackPath.size() - 1;
  // In Attack and Push the search runs back from the checkpoint's end; in the other stages it runs
  // onward from the tile after the current index.
  const bool backwards = attackStage == AttackStage::Attack || attackStage == AttackStage::Push;
  BWTA::Region* enemyRegion = enemyProfile->getEnemyStartRegion();
  // A few units already inside the enemy's main would pull the average there.
  const bool few = ownWarUnits.inRegion(enemyRegion).size() <= static_cast<std::size_t>(FewUnitsInEnemyRegion);
  const UnitGroup counted = few ? ownWarUnits.notInRegion(enemyRegion) : ownWarUnits;
  double best = FarAverage;
  long j = backwards ? static_cast<long>(last) : static_cast<long>(attackPathIndex) + 1;
  for (; backwards ? j >= 1 : j <= static_cast<long>(last); j += backwards ? -1 : 1)
  {
    const TilePosition tile = attackPath[static_cast<std::size_t>(j)];
    if (isNextToNarrowChokepoint(tile))
      continue;
    const double average = counted.averageGroundDistanceTo(tile.x(), tile.y());
    // The index is set before the comparison, so the walk ends on the first tile where the average
    // rises: with 500, 460 and 470 at tiles 4, 5 and 6 it stops at 6, and the step after the loop
    // makes that 7 if the path goes on.
    if (average < FarAverage)
      attackPathIndex = static_cast<unsigned int>(j);
    if (best < average)
      break;
    best = average;
  }
  if (attackPathIndex + 1 < attackPath.size())
    ++attackPathIndex;
}

// With dangerous enemies ahead but none at the gathering tile, the army gathers where they are
// within reach behind it instead of walking into them.
void WarManager::pullBackFromDanger()
{
  const UnitGroup dangerous = enemyUnits(66, 4, 135);
  const Position gathering = positionOf(attackPath[attackPathIndex]);
  if (dangerous.size() < 2 || dangerous.countInRadius(DangerRadius, gathering.x(), gathering.y(), true) != 0)
    return;
  double best = FarAverage;
  // Walks back towards the start and stops once the enemies' average ground distance rises again;
  // ending at 1 keeps the unsigned index from wrapping below 0.
  for (unsigned int i = attackPathIndex; i >= 1; --i)
  {
    const Position at = positionOf(attackPath[i]);
    if (dangerous.countInRadius(DangerRadius, at.x(), at.y(), false) < 2)
      continue;
    const double average = dangerous.averageGroundDistanceTo(attackPath[i].x(), attackPath[i].y());
    if (best < average)
      break;
    best = average;
    if (average < DangerRadius)
      attackPathIndex = i;
  }
}

void WarManager::siegeTanksInFormation(int tankPush, bool clearSiegeFrames, Position p)
{
  if (clearSiegeFrames)
    clearSiegeFramesBeyond(0, Positions::None);
  for (Unit* unit : warSiegeTanks)
    if (IUnitAgentSiegeTank* tank = tankAgent(unit))
      if (!tank->isSieged() && !tank->isSieging())
        tank->siegeInFormation(p, FormationRadius, tankPush);
}

// ---- Harassment and mobilisation ----

void WarManager::updateHarass(TilePosition)
{
  const UnitGroup busy = ownWarUnits.exclude(38, 11);
  // The switch takes effect on the next frame, because onFrame has already picked its branch when
  // this runs.
  if (busy.size() >= static_cast<unsigned int>(gameState->armyStrengthL1))
  {
    attackMode = AttackMode::MassAttack;
    attackStage = AttackStage::Mobilize;
  }
}

bool WarManager::isStrongEnough(const UnitGroup& group) const
{
  // With attackHold at 0 or below no group is strong enough, and updateMobilize can then launch by
  // supply alone.
  const int hold = gameState->attackHold;
  return (hold == 1 && group.size() >= static_cast<unsigned int>(gameState->armyStrengthL2Prepare)) ||
         (hold > 1 && group.size() >= static_cast<unsigned int>(gameState->armyStrengthL3Prepare));
}

void WarManager::updateMobilize(TilePosition target)
{
  UnitGroup gathered = ownWarUnits(38, 11);
  const int supply = playerProfile->getSupplyUsed();
  const int frame = gameState->frame;
  const int lastEnemiesAtChoke = defenseManager != nullptr ? defenseManager->lastEnemiesAtChokeFrame : 0;
  const TilePosition chokeTile = gameState->defenseChokepointTile;

  // Strength or 340 supply launches only with the larger army; from 360 supply on that comparison
  // no longer matters.
  bool launch = false;
  // Enemies at the chokepoint within the last 240 frames block every launch. Without a defense
  // manager their frame counts as 0, which blocks the first 240 frames of the match as well.
  if (frame - lastEnemiesAtChoke <= ChokeQuietFrames)
    launch = false;
  else if (isStrongEnough(gathered) || supply >= 340)
    launch = enemyProfile->isOwnArmyLarger() || supply >= 360;
  else if (enemyUnits(66).empty())
  {
    // Replaces the group by the units near the chokepoint, even if they do not launch: launchWave
    // would take them as the squadron, and updateChokeWorkers judges by them.
    gathered = chokeTile == TilePositions::None ? UnitGroup() : ownWarUnits.inRadius(384, false, positionOf(chokeTile));
    if (isStrongEnough(gathered) && enemyProfile->isOwnArmyLarger())
    {
      debugLog("Mobilizing stuck units around the border center");
      launch = true;
    }
  }

  if (launch)
  {
    setWantedRepairers(gathered);
    launchWave(target, gathered);
  }
  else if (chokeTile != TilePositions::None)
    moveScoutBuilding(positionOf(chokeTile));

  updateChokeWorkers(gathered, lastEnemiesAtChoke);
}

// Sets the wanted repairers by worker count before a wave: with attackHold 2, 20 workers give 3.
// Below 12 workers the former number stays.
void WarManager::setWantedRepairers(const UnitGroup& gathered)
{
  if (repairerManager == nullptr)
    return;
  const std::size_t workers = ownWorkers.size();
  // Its type is the repairer manager's.
  auto& wanted = repairerManager->wantedRepairers;
  if (gameState->attackHold == 1)
  {
    if (gameState->rush == 0 && workers >= 15 && gathered(74).size() >= 4)
      wanted = 3;
    else if (workers >= 12)
      wanted = 1;
  }
  else if (workers >= 25)
    wanted = 5;
  else if (workers >= 15)
    wanted = 3;
  else if (workers >= 12)
    wanted = 1;
}

// The order matters: the stage is still Mobilize while the path is planned, which makes
// findGatheringTileByDistance search forwards, and the gathering tile is read only after planning
// has set the index.
void WarManager::launchWave(TilePosition target, const UnitGroup& gathered)
{
  debugLog("(1-0)Second step(stage %d) mass attack in action! War units in squadron1: %d!", attackStage,
           static_cast<int>(gathered.size()));
  checkpointPullIn = 0;
  setCheckpoint(computeAttackCheckpoint(gameState->attackOuterCheckpointTranslation, target.x(), target.y()), target);
  targetPosition = positionOf(target);
  planAttackPath(target);

  const Position gathering = positionOf(attackPath[attackPathIndex]);
  UnitGroup army = ownWarUnits.exclude(55, 56, 92);
  UnitGroup::swarmTowardsHome(army, warManagerStrategy->isMecha(true) ? MechaSwarmRange : 0, gathering,
                              playerProfileExt->getHomePosition());
  if (!hasPositionToDefend() && playerProfile->hasResearched(TechTypes::Tank_Siege_Mode))
    siegeTanksInFormation(gameState->tankPush, true, gathering);

  squadron = gathered;
  attackStage = AttackStage::Advance;
  if (gameState->useScoutBuildingEarly != 0)
  {
    // Ends early scouting: moveScoutBuilding works only with this flag at 0, and it needs state 2
    // or higher to send the building about.
    gameState->useScoutBuildingEarly = 0;
    gameState->scoutBuildingState = 2;
  }
  if (ownUnits(97).empty())
    liftScoutBuilding();
}

// Workers wall the defended chokepoint while the army waits at home and the chokepoint is
// still in use.
void WarManager::updateChokeWorkers(const UnitGroup& gathered, int lastEnemiesAtChoke)
{
  if (defenseManager == nullptr)
    return;
  const int frame = gameState->frame;
  const TilePosition chokeTile = gameState->defenseChokepointTile;
  BWTA::Chokepoint* border = gameState->currentDefenseChokepoint();
  BWTA::Region* home = playerProfileExt->getHomeRegion();
  // Workers are sent only when something stands with them: a war unit, or a completed building of
  // filter 164 within 256 pixels of the chokepoint.
  const bool guarded = !ownWarUnits.empty() ||
                       (chokeTile != TilePositions::None &&
                        ownCompletedBuildings(164).countInRadius(256, chokeTile.x() * 32, chokeTile.y() * 32, true) > 0);
  const bool keep = gameState->chokeSCVs >= 1 && frame > 3000 && guarded && attackStage == AttackStage::Mobilize &&
                    border != nullptr &&
                    (border->getRegions().first == home || border->getRegions().second == home);
  // Up to frame 11000 the workers stay without enemy contact; after it they need enemies at the
  // chokepoint within the last 240 frames. A launch in the same frame has already moved the stage
  // on, so it sets their number to 0 here.
  if (!keep || (frame > 11000 && frame - lastEnemiesAtChoke > ChokeQuietFrames))
    defenseManager->resetPositionDefenders(true, 0);
  else if (gameState->chokeSCVs > 0 && !gathered.empty())
    defenseManager->resetPositionDefenders(true, gameState->chokeSCVs);
}

// ---- Scouting building ----

void WarManager::liftScoutBuilding()
{
  if (!hasCollaborators())
    return;
  const ScoutBuildingKind kind = scoutBuildingKind(gameState);
  // While earlyBaseAttack is set, the Barracks stays on the ground, but an Engineering Bay may go.
  if (defenseManager != nullptr && defenseManager->earlyBaseAttack != 0 &&
      kind.type != UnitTypes::Terran_Engineering_Bay)
    return;
  // The Barracks still has Marines to train.
  if (kind.type == UnitTypes::Terran_Barracks && buildOrderManager != nullptr &&
      buildOrderManager->getPlannedCount(UnitTypes::Terran_Marine, 4) >= 1)
    return;
  // State 1 is the only one that allows a lift; 2 follows the lift, 3 a flight order, and -1 the
  // order home.
  if (gameState->scoutBuildingState != 1)
    return;
  const UnitGroup buildings = scoutBuildings(kind);
  const UnitGroup ready = buildings.exclude(40, 60);
  if (!ready.empty() && buildings(40).empty())
  {
    ready.last()->lift();
    gameState->scoutBuildingState = 2;
  }
}

void WarManager::flyScoutBuildingHome(Unit* building)
{
  // Step 2 matches no branch of scoutWithBuilding, and the cleared flag stops onFrame from calling
  // that method again.
  gameState->scoutBuildingStep = 2;
  gameState->useScoutBuildingEarly = 0;
  building->rightClick(playerProfileExt->getHomePosition());
}

// Works through two counters. State 2 sends the lifted building to the target and state 3 means it
// is under way; there, step 0 waits until it is within 128 pixels, and step 1 lets it roam around
// the target until it is attacked.
void WarManager::scoutWithBuilding(Position target)
{
  const ScoutBuildingKind kind = scoutBuildingKind(gameState);
  const UnitGroup lifted = scoutBuildings(kind)(40);
  if (gameState->frame % 48 == 0 && !lifted.empty() && IUnitAgent::factory(lifted.last(), false)->isUnderAttack())
    flyScoutBuildingHome(lifted.last());
  // Without a known enemy start the building waits, lifted, where it is.
  if (target == Positions::None)
    return;

  if (gameState->scoutBuildingState == 2)
  {
    if (!lifted.empty())
    {
      const UnitGroup waiting = lifted.exclude(47);
      if (!waiting.empty())
      {
        waiting.rightClick(target.x(), target.y());
        gameState->scoutBuildingState = 3;
      }
    }
    else if (scoutBuildings(kind).exclude(40, 60).size() == 1)
    {
      // No building is in the air and one stands on the ground, so the state goes back and the
      // lift is tried again.
      gameState->scoutBuildingState = 1;
      liftScoutBuilding();
    }
  }

  if (gameState->scoutBuildingState == 3 && gameState->useScoutBuildingEarly > 0)
  {
    if (gameState->scoutBuildingStep == 0 && !lifted.inRadius(128, true, target).empty())
      gameState->scoutBuildingStep = 1;
    if (gameState->scoutBuildingStep == 1)
    {
      if (!lifted.empty() && IUnitAgent::factory(lifted.last(), false)->isUnderAttack())
        flyScoutBuildingHome(lifted.last());
      else if (!lifted.exclude(47).empty())
      {
        const double angleX = std::rand();
        const double angleY = std::rand();
        // The factor 0.03125 is 1 / 32, pixels to tiles, and 512 pixels give 16 tiles each way: a
        // target x of 3200 with a cosine of 0.5 gives 3456 / 32 = 108.
        const int x = clampTile(static_cast<int>((std::cos(angleX) * 512 + target.x()) * 0.03125), gameState->mapWidth);
        const int y =
            clampTile(static_cast<int>((std::sin(angleY) * 512 + target.y()) * 0.03125), gameState->mapHeight);
        lifted.last()->rightClick(Position(x * 32, y * 32));
      }
    }
  }
}

void WarManager::moveScoutBuilding(Position p)
{
  if (gameState->useScoutBuildingEarly != 0 || gameState->frame % 12 != 0)
    return;
  const UnitGroup lifted = liftedScoutBuildings(gameState);
  if (lifted.empty())
  {
    // Whatever state is left over, it must be 1 again, or liftScoutBuilding refuses.
    gameState->scoutBuildingState = 1;
    liftScoutBuilding();
    return;
  }
  Unit* building = lifted.last();
  IUnitAgent* agent = IUnitAgent::factory(building, false);
  if (agent->hasRepairerNearby())
    return;
  if (gameState->scoutBuildingState >= 2)
  {
    // A damaged building keeps close to the army, a sound one looks around it.
    if (agent->getHitPointsAndShields() < 250)
    {
      if (building->getDistance(p) > 64)
        building->rightClick(p);
    }
    else
    {
      const UnitGroup waiting = lifted.exclude(47);
      if (!waiting.empty())
      {
        const Position spot = getRandomMapPosition(224, p);
        waiting.rightClick(spot.x(), spot.y());
        gameState->scoutBuildingState = 3;
      }
    }
  }
  // A building that was sent home takes up its duty again once it is back at full strength.
  if (gameState->scoutBuildingState == -1 &&
      agent->getHitPointsAndShields() == agent->getUnitAgentType()->getMaxHitPointsAndShields())
    gameState->scoutBuildingState = 2;
}

void WarManager::sendScoutBuildingHome()
{
  if (!hasCollaborators())
    return;
  // Only a building on duty is called back; the state then becomes -1, which landScoutBuilding
  // waits for.
  if (gameState->scoutBuildingState != 2 && gameState->scoutBuildingState != 3)
    return;
  const Position home = playerProfileExt->getHomePosition();
  liftedScoutBuildings(gameState).rightClick(home.x(), home.y());
  gameState->scoutBuildingState = -1;
  gameState->useScoutBuildingEarly = 0;
}

void WarManager::landScoutBuilding()
{
  if (!hasCollaborators())
    return;
  if (gameState->scoutBuildingState != -1 || gameState->frame % 48 != 0)
    return;
  const ScoutBuildingKind kind = scoutBuildingKind(gameState);
  Unit* building = scoutBuildings(kind)(40)(38).last();
  // The null test covers an empty group, and the building must be within 200 pixels of home before
  // a site is sought.
  if (building == nullptr || building->getDistance(playerProfileExt->getHomePosition()) >= 200 ||
      buildingPlacer == nullptr)
    return;
  const TilePosition site = buildingPlacer->getBuildLocation(playerProfileExt->getHomeTilePosition(), kind.type, 0);
  // Both kinds of building cover 4 by 3 tiles; the site is reserved before the landing order so
  // that it is not given to another building meanwhile.
  buildingPlacer->reserveTiles(site, 4, 3);
  building->land(site);
}
