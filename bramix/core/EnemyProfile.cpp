/*
 * Keeps a record of the enemy's units from the show, hide and destroy events and answers the other
 * managers' questions from it. A shown resource depot near a base location makes that base an
 * enemy base; enemyBaseLocations and enemyDepots change together, so that a known base has its
 * depot. onStart fills the possible enemy start locations and onFrame thins them out as they are
 * seen empty. getAttackTargetPosition joins these: it picks among the enemy bases, falls back on
 * known buildings and start locations, and also updates the enemy's main base tile, so calling it
 * changes state.
 */
#include "core/EnemyProfile.h"

#include "core/Cache.h"
#include "core/Chat.h"
#include "core/GroundDistanceCache.h"
#include "core/PathHelpers.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitFilterIds.h"
#include "core/UnitListRegistry.h"
#include "military/IUnitAgent.h"
#include "military/UnitAgentType.h"
#include "military/WarManager.h"
#include "production/BaseManager.h"
#include "production/DebugLog.h"

#include <BWTA.h>

#include <cmath>
#include <iterator>

using namespace BWAPI;

IEnemyProfile* enemyProfile = nullptr;

namespace
{
// Lives as long as the module: the record of every unit never seen.
const KnownUnit UnknownUnit;

// Both totals sit in the same cache, so the two keys must differ.
constexpr int ArmySizeKey = 2;
constexpr int SupplyKey = 3;
// The reaches are in pixels, 32 to a tile, except OwnStartReach, which is compared with a distance
// in tiles. DepotReach is thus 16 tiles and TargetReach 6.
constexpr int DepotReach = 512;
constexpr int OwnStartReach = 10;
constexpr int StartLocationReach = 320;
constexpr int PruneFromFrame = 2500;
constexpr int PrunePeriod = 24;
constexpr int TargetCheckPeriod = 12;
constexpr int MainBaseReach = 256;
constexpr int TargetReach = 192;
// Marks that no base has been measured yet in getAttackTargetPosition; the first real distance
// replaces it.
constexpr int NoDistance = 9999999;
constexpr int DefenceReach = 480;

bool isStartLocation(BWTA::BaseLocation* base)
{
  return BWTA::getStartLocations().count(base) != 0;
}


// Visible, and no enemy building within the radius of the tile's top-left pixel.
bool isSeenEmpty(TilePosition tile, int radius)
{
  // A tile out of sight is never reported empty, since finding no building there would prove
  // nothing. Only the tile itself has to be visible, not the whole radius.
  return Broodwar->isVisible(tile) &&
         enemyUnits(BuildingFilter).countInRadius(radius, tile.x() * 32, tile.y() * 32, true) == 0;
}

bool isOfKind(UnitType type, const std::string& kind)
{
  using namespace UnitTypes;
  // Types are matched exactly: a Bunker is in both the land and the air list, a Creep Colony in
  // none of the attacking ones.
  if (kind == "enemy_land_attacking_buildings")
    return type == Terran_Bunker || type == Protoss_Photon_Cannon || type == Zerg_Sunken_Colony;
  if (kind == "enemy_air_attacking_buildings")
    return type == Terran_Bunker || type == Terran_Missile_Turret || type == Protoss_Photon_Cannon ||
           type == Zerg_Spore_Colony;
  if (kind == "enemy_attacking_buildings")
    return type == Terran_Bunker || type == Terran_Missile_Turret || type == Protoss_Photon_Cannon ||
           type == Zerg_Sunken_Colony || type == Zerg_Spore_Colony;
  if (kind == "enemy_buildings")
    return type.isBuilding();
  if (kind == "enemy_safe_buildings")
    return type == Terran_Refinery || type == Zerg_Extractor || type == Protoss_Assimilator;
  if (kind == "enemy_resource_depots")
    return type == Terran_Command_Center || type == Protoss_Nexus || type == Zerg_Hatchery || type == Zerg_Lair ||
           type == Zerg_Hive;
  // A kind not named above matches nothing, so countEnemyBuildingsNear gives 0 for a misspelt one.
  return false;
}
}  // namespace

EnemyProfile::EnemyProfile(GameState* gameState, IPlayerProfile* playerProfile, IPlayerProfileExt* playerProfileExt)
{
  // With a null argument the three pointers stay null and the global enemyProfile is not set to
  // this object.
  if (gameState == nullptr || playerProfile == nullptr || playerProfileExt == nullptr)
  {
    debugLog("Invalid arg passed in calling EnemyProfile()!");
    return;
  }
  this->gameState = gameState;
  this->playerProfile = playerProfile;
  this->playerProfileExt = playerProfileExt;
  enemyProfile = this;
  // Has to follow the assignments above, because it reads playerProfile.
  countPlayers();
}

// Once: observers count neither way, and without allies no ally message is ever sent.
void EnemyProfile::countPlayers()
{
  Player* self = playerProfile->getPlayer();
  for (Player* player : Broodwar->getPlayers())
  {
    if (player == self)
      continue;
    // A player may have no force; the null test must come before the name is read, and such a
    // player is not taken for an observer.
    const bool observer = player->getForce() != nullptr && player->getForce()->getName() == "Observers";
    if (player->isEnemy(self) && !observer)
      ++enemyCount;
    else if (player->isAlly(self) && !observer)
      ++allyCount;
  }
  if (!hasAllies() && allyChat != nullptr)
    allyChat->on = false;
}

void EnemyProfile::onStart()
{
  // Broodwar->enemy() gives a single player, so against several opponents the stored player and
  // race describe just that one.
  enemyPlayer = Broodwar->enemy();
  if (enemyPlayer != nullptr)
    enemyRace = enemyPlayer->getRace();
  enemyStartLocation = lastAttackTarget = TilePositions::None;
  enemyStartUncertain = true;
  enemyStartRegion = nullptr;
  // A copy, so the erasing below leaves the list in gameState whole.
  possibleEnemyStartLocations = gameState->startLocations;
  const TilePosition home = playerProfileExt->getHomeTilePosition();
  // Strikes out our own start. One lying 6 tiles across and 8 down from home is at distance 10 and
  // still counts as ours. The break is needed because erase invalidates the iterator.
  for (auto start = possibleEnemyStartLocations.begin(); start != possibleEnemyStartLocations.end(); ++start)
    if (std::hypot(start->x() - home.x(), start->y() - home.y()) <= OwnStartReach)
    {
      possibleEnemyStartLocations.erase(start);
      break;
    }
  pruneStartLocations();
  if (Broodwar->enemy() != nullptr)
  {
    setEnemyRace(Broodwar->enemy()->getRace());
    debugLog("Enemy race is %s", Broodwar->enemy()->getRace().getName().c_str());
  }
}

// The race is read again every frame: a Random opponent's shows once the game reveals it.
void EnemyProfile::onFrame()
{
  enemyPlayer = Broodwar->enemy();
  if (enemyPlayer != nullptr)
    enemyRace = enemyPlayer->getRace();
  enemyStartRegion = enemyStartLocation == TilePositions::None ? nullptr : BWTA::getRegion(enemyStartLocation);
  const int frame = gameState->frame;
  // 2500 is not a multiple of 24, so the first periodic pass comes at frame 2520. The pass in
  // onStart is not bound by this limit.
  if (frame % PrunePeriod == 0 && frame >= PruneFromFrame && !possibleEnemyStartLocations.empty())
    pruneStartLocations();
}

// At most one start location a pass: the first one seen without an enemy building.
void EnemyProfile::pruneStartLocations()
{
  for (auto start = possibleEnemyStartLocations.begin(); start != possibleEnemyStartLocations.end(); ++start)
    if (isSeenEmpty(*start, StartLocationReach))
    {
      // Returning at once keeps the loop off the erased iterator; a second empty start waits for
      // the next pass.
      possibleEnemyStartLocations.erase(start);
      return;
    }
}

void EnemyProfile::onUnitShow(Unit* unit)
{
  if (!IUnitAgent::factory(unit, false)->isEnemy())
    return;
  // Creates the record at first sight; later sightings overwrite it, so a unit that has morphed is
  // kept under its latest type.
  KnownUnit& known = knownEnemyUnits[unit];
  known.alive = true;
  known.position = unit->getPosition();
  known.player = unit->getPlayer();
  known.type = unit->getType();
  if (!known.type.isResourceDepot())
    return;
  BWTA::BaseLocation* base = BWTA::getNearestBaseLocation(unit->getTilePosition());
  // A depot more than 512 pixels from the nearest base location claims none. A base already known
  // keeps its first depot, even when a second one is shown there.
  if (base == nullptr || enemyBaseLocations.count(base) != 0 ||
      unit->getPosition().getApproxDistance(base->getPosition()) > DepotReach)
    return;
  if (baseManager != nullptr)
    baseManager->setBaseLocationFrame(base, gameState->frame);
  enemyBaseLocations.insert(base);
  enemyDepots[base] = unit;
  if (isStartLocation(base))
  {
    debugLog("We found a %s at (%d, %d)!", unit->getPlayer()->getRace().getName().c_str(), unit->getPosition().x(),
             unit->getPosition().y());
    // Compares all known enemy bases, not just start locations: with 2 enemies, one expansion
    // found earlier and one start location now are enough to end the early scouting.
    if (static_cast<int>(enemyBaseLocations.size()) >= enemyCount)
      gameState->earlyScout = false;
  }
}

void EnemyProfile::onUnitHide(Unit* unit)
{
  if (!playerProfile->getPlayer()->isEnemy(unit->getPlayer()))
    return;
  recordOutOfSight(unit);
}

// The unit as it was when it went out of sight, made for a unit never seen.
KnownUnit& EnemyProfile::recordOutOfSight(Unit* unit)
{
  // The alive mark is left as it stands, since going out of sight is not death; onUnitDestroy
  // clears it after this call.
  KnownUnit& known = knownEnemyUnits[unit];
  known.player = unit->getPlayer();
  known.type = unit->getType();
  known.position = unit->getPosition();
  known.lastSeenFrame = gameState->frame;
  return known;
}

void EnemyProfile::onUnitDestroy(Unit* unit)
{
  if (!playerProfile->getPlayer()->isEnemy(unit->getPlayer()))
    return;
  KnownUnit& known = recordOutOfSight(unit);
  known.alive = false;
  if (!known.type.isResourceDepot())
    return;
  BWTA::BaseLocation* base = BWTA::getNearestBaseLocation(unit->getTilePosition());
  const auto depot = enemyDepots.find(base);
  // The base is dropped only with its recorded depot. Losing a second Hatchery at the same base
  // changes nothing.
  if (depot != enemyDepots.end() && depot->second == unit)
  {
    enemyBaseLocations.erase(base);
    enemyDepots.erase(depot);
  }
}

void EnemyProfile::forgetEnemyDepot(Unit* depot)
{
  for (BWTA::BaseLocation* base : BWTA::getBaseLocations())
  {
    const auto entry = enemyDepots.find(base);
    if (entry != enemyDepots.end() && entry->second == depot)
    {
      enemyBaseLocations.erase(base);
      enemyDepots.erase(entry);
      return;
    }
  }
}

int EnemyProfile::getAllyCount()
{
  return allyCount;
}

bool EnemyProfile::hasAllies()
{
  return getAllyCount() > 0;
}

int EnemyProfile::getEnemyCount()
{
  return enemyCount;
}

int EnemyProfile::countEnemyUnits(UnitType type)
{
  int count = 0;
  // Goes through the records, not the visible units, so a unit out of sight counts as long as
  // gameState holds it alive.
  for (const auto& [unit, known] : knownEnemyUnits)
    if (known.type == type && gameState->isUnitAlive(unit))
      ++count;
  return count;
}

// Unsigned: a count of 0 needs one unit, a negative count is never reached.
bool EnemyProfile::hasEnemyUnits(UnitType type, int count)
{
  unsigned found = 0;
  for (const auto& [unit, known] : knownEnemyUnits)
    if (known.type == type && gameState->isUnitAlive(unit) && ++found >= static_cast<unsigned>(count))
      return true;
  return false;
}

void EnemyProfile::setEnemyRace(Race race)
{
  enemyRace = race;
}

Race EnemyProfile::getEnemyRace()
{
  return enemyRace;
}

Player* EnemyProfile::getEnemyPlayer()
{
  return enemyPlayer;
}

// Units exactly at the radius are left out.
std::set<Position> EnemyProfile::getEnemyBuildingPositions(Position center, int radius, bool staticDefenseOnly)
{
  std::set<Position> positions;
  Player* self = playerProfile->getPlayer();
  for (const auto& [unit, known] : knownEnemyUnits)
  {
    if (!gameState->isUnitAlive(unit) || !self->isEnemy(gameState->getUnitPlayer(unit)) || !known.type.isBuilding())
      continue;
    if (staticDefenseOnly && !IUnitAgent::factory(unit, true)->getUnitAgentType()->isStaticDefense())
      continue;
    const Position at = gameState->getUnitPosition(unit);
    // Gas buildings are left out at any distance, and buildings sharing a position count once
    // because the result is a set.
    if (!known.type.isRefinery() && at.getApproxDistance(center) < radius)
      positions.insert(at);
  }
  return positions;
}

int EnemyProfile::getEnemySupply()
{
  // A cached total is returned as it is, even if units were seen or lost since it was stored.
  // BWAPI counts supply in halves, so a Marine adds 2 and a Zergling 1.
  if (cache->hasInt(SupplyKey))
    return cache->getInt(SupplyKey);
  int supply = 0;
  for (const auto& [unit, known] : knownEnemyUnits)
    if (gameState->isUnitAlive(unit))
      supply += known.type.supplyRequired();
  cache->setInt(SupplyKey, supply);
  return supply;
}

// The armed units and the spellcasters, a fifth more for what is not seen.
int EnemyProfile::getEnemyArmySize()
{
  if (cache->hasInt(ArmySizeKey))
    return cache->getInt(ArmySizeKey);
  int supply = 0;
  for (const auto& [unit, known] : knownEnemyUnits)
  {
    const UnitType type = known.type;
    // Hallucinations add no real strength. Workers and buildings fail the first half of the test
    // and could enter only as spellcasters.
    if (gameState->isUnitAlive(unit) && !unit->isHallucination() &&
        ((type.canAttack() && !type.isWorker() && !type.isBuilding()) || type.isSpellcaster()))
      supply += type.supplyRequired();
  }
  // Whole-number division rounds the extra down: a supply of 44 becomes 44 + 8 = 52.
  const int size = supply + supply * 20 / 100;
  cache->setInt(ArmySizeKey, size);
  return size;
}

bool EnemyProfile::isOwnArmyLarger()
{
  return playerProfile->getOwnArmySize() > getEnemyArmySize();
}

// Every static-defence position near the target counts 5 more enemy army.
bool EnemyProfile::isAttackTargetSafe(Position target)
{
  // From this supply on, neither the enemy's army nor its defences are looked at.
  if (playerProfile->getSupplyUsed() >= 360)
    return true;
  const int own = playerProfile->getOwnArmySize();
  if (own < 80)
    return false;
  const int enemy = getEnemyArmySize();
  // Our army must be at least one and a half times the enemy's: against 100, 149 fails and 150
  // passes. Scaling both sides avoids fractions.
  if (100 * own < 150 * enemy)
    return false;
  // Without a target there is no place to search for defences, so the army comparison alone
  // decides.
  if (target == Positions::None)
    return true;
  const int defences = static_cast<int>(getEnemyBuildingPositions(target, DefenceReach, true).size());
  if (defences == 0)
    return true;
  // With an enemy army of 100 and 4 defence positions the bar rises from 150 to 180, since 150 *
  // (100 + 20) = 18000.
  return 100 * own >= 150 * (enemy + 5 * defences);
}

std::map<Unit*, std::map<Unit*, int>> EnemyProfile::getReservedTable()
{
  return reservedTable;
}

const std::set<BWTA::BaseLocation*>& EnemyProfile::getEnemyBaseLocations()
{
  return enemyBaseLocations;
}

std::set<TilePosition> EnemyProfile::getPossibleEnemyStartLocations()
{
  return possibleEnemyStartLocations;
}

BWTA::Region* EnemyProfile::getEnemyStartRegion()
{
  return enemyStartRegion;
}

TilePosition EnemyProfile::getEnemyStartLocation()
{
  return enemyStartLocation;
}

bool EnemyProfile::isEnemyStartLocationUncertain()
{
  return enemyStartUncertain;
}

// Inclusive at the radius.
int EnemyProfile::countEnemyBuildingsNear(int radius, Position center, std::string kind)
{
  int count = 0;
  Player* self = playerProfile->getPlayer();
  for (const auto& [unit, known] : knownEnemyUnits)
    if (gameState->isUnitAlive(unit) && self->isEnemy(gameState->getUnitPlayer(unit)) &&
        gameState->getUnitPosition(unit).getApproxDistance(center) <= radius && isOfKind(known.type, kind))
      ++count;
  return count;
}

const KnownUnit& EnemyProfile::getEnemyUnitRecord(Unit* unit)
{
  // Uses find because operator[] would add an empty record for a unit merely asked about, and the
  // loops over the map would then meet it.
  const auto known = knownEnemyUnits.find(unit);
  return known != knownEnemyUnits.end() ? known->second : UnknownUnit;
}

bool EnemyProfile::isEnemyUnit(Unit* unit)
{
  Player* owner = gameState->getUnitPlayer(unit);
  return owner != nullptr && owner->isEnemy(playerProfile->getPlayer());
}

bool EnemyProfile::hasVisibleEnemies()
{
  return !enemyUnits.empty();
}

// The enemy base nearest by ground to the home, held while the army is in the last third of
// its approach; keeps the enemy's main base tile on the way.
TilePosition EnemyProfile::getAttackTargetPosition()
{
  // A copy, because forgetEnemyDepot erases from enemyBaseLocations while the loop below is
  // walking the bases.
  const std::set<BWTA::BaseLocation*> bases = enemyBaseLocations;
  if (gameState->frame % TargetCheckPeriod == 0)
  {
    // Remembered tiles seen empty are cleared before the hold test below; otherwise the army could
    // be held on a target that is already gone.
    if (enemyStartLocation != TilePositions::None && isSeenEmpty(enemyStartLocation, MainBaseReach))
    {
      enemyStartLocation = TilePositions::None;
      enemyStartUncertain = true;
    }
    if (lastAttackTarget != TilePositions::None && isSeenEmpty(lastAttackTarget, TargetReach))
      lastAttackTarget = TilePositions::None;
  }
  TilePosition result = TilePositions::None;
  bool chosen = false;
  if (!bases.empty())
  {
    const std::size_t count = warManager->getAttackPositions().size();
    // Holding needs the position count to match the list's size and the index to be in its last
    // third: with 9 positions, from index 6 on. Returning here skips the new choice, so the target
    // does not jump to another base just before the army arrives.
    if (lastAttackTarget != TilePositions::None && count > 0 &&
        static_cast<std::size_t>(warManager->getAttackPositionCount()) == count &&
        static_cast<unsigned>(warManager->getAttackPositionIndex()) >= 2 * count / 3)
      return lastAttackTarget;
    warManager->refreshAttackPositionCount();
    int best = NoDistance;
    const TilePosition home = playerProfileExt->getHomeTilePosition();
    for (BWTA::BaseLocation* base : bases)
    {
      const auto entry = enemyDepots.find(base);
      if (entry == enemyDepots.end())
        continue;
      Unit* depot = entry->second;
      const Position at = gameState->getUnitPosition(depot);
      // Without a known position the base cannot be aimed at, so it leaves the records.
      if (at == Positions::None)
      {
        forgetEnemyDepot(depot);
        continue;
      }
      const TilePosition tile = tileOf(at);
      // The tile is in sight but the depot is not there, so the base is given up. While the tile
      // is out of sight the old position is still believed.
      if (Broodwar->isVisible(tile) && !depot->exists())
      {
        forgetEnemyDepot(depot);
        continue;
      }
      // This is the size of the copy, so bases forgotten during the loop still count. A sole base
      // is taken without measuring, even if no ground path leads to it.
      if (bases.size() == 1)
      {
        result = tile;
        if (tile != enemyStartLocation)
        {
          enemyStartLocation = tile;
          enemyStartUncertain = !isStartLocation(base);
        }
        chosen = true;
        break;
      }
      // The first base stands in for the main base. While that choice is uncertain, a base on a
      // start location replaces it and settles the matter.
      if (enemyStartLocation == TilePositions::None)
      {
        enemyStartLocation = tile;
        enemyStartUncertain = !isStartLocation(base);
      }
      else if (enemyStartUncertain && isStartLocation(base))
      {
        enemyStartLocation = tile;
        enemyStartUncertain = false;
      }
      // A distance of -1 means no ground path, so the base is passed over. If that happens to all
      // of them, the fallback chooses.
      const int d = getGroundDistance(home, tile);
      if (d != -1 && (best == NoDistance || d < best))
      {
        result = tile;
        best = d;
      }
    }
    chosen = chosen || best != NoDistance;
  }
  if (!chosen)
    result = getFallbackTarget();
  // A fallback tile is only a guess at the main base, so it is marked uncertain and a base found
  // later on a start location can replace it.
  if (enemyStartLocation == TilePositions::None && result != TilePositions::None)
  {
    enemyStartLocation = result;
    enemyStartUncertain = true;
  }
  lastAttackTarget = result;
  return result;
}

// The last known enemy building reachable by ground, else the first possible start location.
TilePosition EnemyProfile::getFallbackTarget()
{
  const TilePosition home = playerProfileExt->getHomeTilePosition();
  // The map is ordered by unit pointer, so the walk starts at the highest pointer, not at the
  // building seen most recently.
  for (auto entry = knownEnemyUnits.rbegin(); entry != knownEnemyUnits.rend(); ++entry)
  {
    Unit* unit = entry->first;
    if (!isEnemyUnit(unit) || !entry->second.type.isBuilding() || !gameState->isUnitAlive(unit))
      continue;
    const TilePosition tile = tileOf(gameState->getUnitPosition(unit));
    if (getGroundDistance(tile, home) != -1)
      return tile;
  }
  return possibleEnemyStartLocations.empty() ? TilePositions::None : *possibleEnemyStartLocations.begin();
}

std::string EnemyProfile::getMatchupCode()
{
  std::string code;
  if (playerProfile->getRace() != Races::Terran)
    return code;
  code += "tv";
  // Several enemies give tvMany whatever their races. A single Zerg gives tvz, and a race that
  // none of the tests below matches, such as Races::None, leaves plain tv.
  if (getEnemyCount() > 1)
    return code + "Many";
  const Race race = getEnemyRace();
  if (race == Races::Unknown)
    code += "u";
  else if (race == Races::Terran)
    code += "t";
  else if (race == Races::Protoss)
    code += "p";
  else if (race == Races::Zerg)
    code += "z";
  return code;
}
