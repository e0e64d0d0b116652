/*
 * Remembers the owner, type and place of units that have been shown, and fills the tables of
 * thresholds for production. The unit events write the records; the getters ask the live unit
 * first and fall back on its record when the game no longer exposes it, so enemy buildings under
 * fog still count. isUnitAlive also corrects a record when a building's tile is visible but the
 * building is not. The frame update refreshes the geyser states and the tile of the chokepoint
 * being defended.
 */
#include "core/GameState.h"

#include "core/PlayerProfile.h"
#include "core/UnitGroup.h"
#include "military/IUnitAgent.h"
#include "military/UnitAgentType.h"
#include "production/BaseManager.h"
#include "production/BuildOrderManager.h"

#include <BWTA.h>

#include <algorithm>

using namespace BWAPI;

GameState* gameState = nullptr;

GameState::GameState()
{
  gameState = this;
  mapWidth = Broodwar->mapWidth();
  mapHeight = Broodwar->mapHeight();
  startLocations = Broodwar->getStartLocations();
  fillGuardedUnitTypes();
  fillTypeTables();
}

GameState::~GameState()
{
  // If another record has been created since, the pointer names that one and must stay.
  if (gameState == this)
    gameState = nullptr;
}

void GameState::fillGuardedUnitTypes()
{
  guardedUnitTypes = {UnitTypes::Terran_Wraith,       UnitTypes::Terran_Science_Vessel,
                      UnitTypes::Terran_Ghost,        UnitTypes::Terran_Engineering_Bay,
                      UnitTypes::Terran_Armory,       UnitTypes::Terran_Starport,
                      UnitTypes::Terran_Covert_Ops,   UnitTypes::Terran_Nuclear_Missile,
                      UnitTypes::Terran_Nuclear_Silo, UnitTypes::Terran_Physics_Lab};
}

namespace
{
// Marks a frame column without a limit. fillTypeTables then adds no key, so the frame maps hold
// entries only for types that have a real earliest frame.
constexpr int NoEntry = -1;

struct UnitThresholds
{
  UnitType type;
  int firstMinerals, firstGas, firstArmy, firstFrame;
  int moreMinerals, moreGas, moreArmy, moreFrame;
};

struct Thresholds
{
  int minerals, gas, army;
};

// The columns follow the field order of UnitThresholds. The Engineering Bay row gives the first
// one 100 minerals, 0 gas, army 4 and frame 4500, and later ones 750, 250, 90 and 5000.
const UnitThresholds UnitTable[] = {
    {UnitTypes::Terran_Engineering_Bay, 100, 0, 4, 4500, 750, 250, 90, 5000},
    {UnitTypes::Terran_Armory, 120, 80, 12, NoEntry, 800, 300, 100, NoEntry},
    {UnitTypes::Terran_Starport, 150, 120, 110, NoEntry, 1100, 450, 100, NoEntry},
    {UnitTypes::Terran_Wraith, 1100, 450, 120, NoEntry, 1100, 450, 130, NoEntry},
    {UnitTypes::Terran_Science_Vessel, 40, 100, 28, NoEntry, 250, 600, 80, NoEntry},
    {UnitTypes::Terran_Covert_Ops, 100, 500, 115, NoEntry, 200, 700, 160, NoEntry},
    {UnitTypes::Terran_Nuclear_Missile, 1100, 500, 120, NoEntry, 1300, 700, 140, NoEntry},
    {UnitTypes::Terran_Nuclear_Silo, 1000, 800, 120, NoEntry, 1300, 900, 140, NoEntry},
    {UnitTypes::Terran_Physics_Lab, 1100, 500, 110, NoEntry, 1300, 700, 150, NoEntry},
    {UnitTypes::Terran_Ghost, 50, 600, 90, NoEntry, 100, 780, 115, NoEntry},
};

// Techs and upgrades have one set of thresholds and no frame limit, in the order minerals, gas,
// army: Stim_Packs stands for 300, 200 and 50.
const std::pair<TechType, Thresholds> TechTable[] = {
    {TechTypes::Stim_Packs, {300, 200, 50}},          {TechTypes::Optical_Flare, {1100, 500, 120}},
    {TechTypes::Restoration, {1100, 500, 130}},       {TechTypes::Tank_Siege_Mode, {200, 120, 60}},
    {TechTypes::Cloaking_Field, {1100, 500, 130}},    {TechTypes::Lockdown, {1100, 500, 110}},
    {TechTypes::Personnel_Cloaking, {200, 600, 120}}, {TechTypes::Irradiate, {700, 500, 100}},
    {TechTypes::EMP_Shockwave, {300, 500, 105}},      {TechTypes::Yamato_Gun, {1100, 500, 120}},
};

const std::pair<UpgradeType, Thresholds> UpgradeTable[] = {
    {UpgradeTypes::Caduceus_Reactor, {1100, 500, 120}},        {UpgradeTypes::U_238_Shells, {1100, 500, 90}},
    {UpgradeTypes::Charon_Boosters, {300, 120, 80}},           {UpgradeTypes::Ocular_Implants, {200, 500, 120}},
    {UpgradeTypes::Moebius_Reactor, {1100, 500, 120}},         {UpgradeTypes::Titan_Reactor, {1100, 500, 120}},
    {UpgradeTypes::Terran_Vehicle_Weapons, {1100, 500, 70}},   {UpgradeTypes::Terran_Vehicle_Plating, {1100, 500, 70}},
    {UpgradeTypes::Terran_Ship_Weapons, {1100, 500, 120}},     {UpgradeTypes::Terran_Ship_Plating, {1100, 500, 120}},
    {UpgradeTypes::Terran_Infantry_Weapons, {1100, 500, 100}}, {UpgradeTypes::Terran_Infantry_Armor, {1100, 500, 70}},
    {UpgradeTypes::Colossus_Reactor, {1100, 500, 120}},        {UpgradeTypes::Apollo_Reactor, {1100, 500, 120}},
};
}  // namespace

void GameState::fillTypeTables()
{
  for (const UnitThresholds& row : UnitTable)
  {
    firstMinMinerals[row.type] = row.firstMinerals;
    firstMinGas[row.type] = row.firstGas;
    firstMinArmy[row.type] = row.firstArmy;
    if (row.firstFrame != NoEntry)
      firstEarliestFrame[row.type] = row.firstFrame;
    moreMinMinerals[row.type] = row.moreMinerals;
    moreMinGas[row.type] = row.moreGas;
    moreMinArmy[row.type] = row.moreArmy;
    if (row.moreFrame != NoEntry)
      moreEarliestFrame[row.type] = row.moreFrame;
  }
  for (const auto& [tech, row] : TechTable)
  {
    techMinMinerals[tech] = row.minerals;
    techMinGas[tech] = row.gas;
    techMinArmy[tech] = row.army;
  }
  for (const auto& [upgrade, row] : UpgradeTable)
  {
    upgradeMinMinerals[upgrade] = row.minerals;
    upgradeMinGas[upgrade] = row.gas;
    upgradeMinArmy[upgrade] = row.army;
  }
}

void GameState::onUnitShow(Unit* unit)
{
  // Creates the record at the first show and reuses it afterwards. lastSeenFrame is not touched
  // here, so it stays 0 until the first hide or destroy event.
  KnownUnit& known = knownUnits[unit];
  known.alive = true;
  known.position = unit->getPosition();
  known.player = unit->getPlayer();
  known.type = unit->getType();

  // An enemy's static ground defence near a base location marks it as looked at now.
  Player* self = playerProfile != nullptr ? playerProfile->getPlayer() : nullptr;
  // The agent is looked up last, so only for enemy buildings that are not resource depots. Without
  // a player profile the record is still written, but no base is marked.
  if (self == nullptr || !self->isEnemy(known.player) || known.type.isResourceDepot() || !known.type.isBuilding() ||
      !IUnitAgent::factory(unit, false)->getUnitAgentType()->hasGroundWeapon())
    return;
  BWTA::BaseLocation* base = BWTA::getNearestBaseLocation(unit->getTilePosition());
  // 512 pixels are 16 build tiles of 32. A defence farther out than that leaves the base's frame
  // as it was.
  if (base != nullptr && baseManager != nullptr && known.position.getApproxDistance(base->getPosition()) <= 512)
    baseManager->setBaseLocationFrame(base, frame);
}

void GameState::onUnitHide(Unit* unit)
{
  // The alive flag is left alone, so a unit that walks into the fog still counts as alive. A unit
  // never shown before would get a new record here, with alive false.
  KnownUnit& known = knownUnits[unit];
  known.player = unit->getPlayer();
  known.type = unit->getType();
  known.position = unit->getPosition();
  known.lastSeenFrame = frame;
}

void GameState::onUnitDestroy(Unit* unit)
{
  if (unit->getType() == UnitTypes::Terran_Dropship && playerProfile != nullptr &&
      unit->getPlayer() == playerProfile->getPlayer())
    ++lostDropshipCount;
  // The record is kept rather than erased, so the owner and position of a dead unit can still be
  // looked up.
  KnownUnit& known = knownUnits[unit];
  known.alive = false;
  known.player = unit->getPlayer();
  known.type = unit->getType();
  known.position = unit->getPosition();
  known.lastSeenFrame = frame;
}

Player* GameState::getUnitPlayer(Unit* unit)
{
  // Under fog exists() is false and the record answers instead. A unit that was never shown gives
  // a null player here, and Positions::None in getUnitPosition, so callers must expect both.
  if (unit->exists())
    return unit->getPlayer();
  const auto known = knownUnits.find(unit);
  return known != knownUnits.end() ? known->second.player : nullptr;
}

Position GameState::getUnitPosition(Unit* unit)
{
  if (unit->exists())
    return unit->getPosition();
  const auto known = knownUnits.find(unit);
  return known != knownUnits.end() ? known->second.position : Positions::None;
}

bool GameState::isUnitAlive(Unit* unit)
{
  // A unit the game still exposes with hit points needs no record. The rest depends on the alive
  // flag, which show events set and destroy events clear.
  if (unit->exists() && unit->getHitPoints() > 0)
    return true;
  const auto known = knownUnits.find(unit);
  if (known == knownUnits.end() || !known->second.alive)
    return false;
  const UnitType type = known->second.type;
  // Units that can move, and neutral ones, are presumed alive while out of sight until a destroy
  // event arrives.
  if (type.isNeutral() || !type.isBuilding())
    return true;
  // A building cannot walk away: on a visible tile and not seen, it is gone.
  const Position at = getUnitPosition(unit);
  // Pixels become build tiles by dividing by 32: x 1000 falls on tile 31.
  if (Broodwar->isVisible(at.x() / 32, at.y() / 32))
  {
    // Stored, not just returned: the building stays dead when the fog closes again, until another
    // show event sets the flag.
    known->second.alive = false;
    return false;
  }
  return true;
}

int GameState::getDistanceToNearestEnemyBuilding(Position pos)
{
  // Also the result when no enemy building is known, so callers can compare it as a very large
  // distance.
  int best = 9999999;
  Player* self = playerProfile != nullptr ? playerProfile->getPlayer() : nullptr;
  for (const auto& [unit, known] : knownUnits)
  {
    // isUnitAlive may clear an alive flag during this loop, but it neither adds nor removes
    // entries, so the iteration stays valid. Refineries do not count as enemy buildings here.
    if (!isUnitAlive(unit) || self == nullptr || !self->isEnemy(getUnitPlayer(unit)) || !known.type.isBuilding() ||
        known.type.isRefinery())
      continue;
    best = std::min(best, pos.getApproxDistance(getUnitPosition(unit)));
  }
  return best;
}

bool GameState::isWallOrdered() const
{
  return buildTerranWall != 0 || buildLooseTerranWall != 0;
}

void GameState::cancelScheduledExpansion()
{
  // Tested before the fields are zeroed. With neither value positive, the build order is left
  // untouched, so a second call in a row removes nothing more.
  if ((expansionFrame > 0 || expansionPriority > 0) && buildOrderManager != nullptr)
    buildOrderManager->removeUnitType(UnitTypes::Terran_Command_Center);
  expansionFrame = 0;
  expansionPriority = 0;
  autoMaintainWorkerCountStartTime = 0;
  expansionDone = false;
}

void GameState::update()
{
  // Runs at frames 48, 96, 144 and so on; frame 0 needs its own test because 0 % 48 is also 0.
  if (frame > 0 && frame % 48 == 0)
    refreshGeyserStates();
  // An index out of range or a null entry names no current chokepoint.
  if (defenseChokepointIndex >= 0 && static_cast<std::size_t>(defenseChokepointIndex) < defenseChokepoints.size())
    if (BWTA::Chokepoint* current = defenseChokepoints[static_cast<std::size_t>(defenseChokepointIndex)])
      defenseChokepointTile = TilePosition(current->getCenter().x() / 32, current->getCenter().y() / 32);
}

void GameState::refreshGeyserStates()
{
  for (Unit* geyser : Broodwar->getStaticGeysers())
  {
    const TilePosition at = geyser->getInitialTilePosition();
    // A geyser out of sight keeps its last observed state. One never seen has no key at all, which
    // is different from an entry of false.
    if (Broodwar->isVisible(at))
      geyserHasGas[at] = geyser->getResources() > 0;
  }
}

int getArmySupply(const UnitGroup& group)
{
  int supply = 0;
  for (Unit* unit : group)
  {
    const UnitType type = unit->getType();
    // Hallucinations, workers and buildings add nothing. Ten Marines give 10 * 2 = 20, since the
    // game counts supply in halves.
    if (!unit->isHallucination() && type.canAttack() && !type.isWorker() && !type.isBuilding())
      supply += type.supplyRequired();
  }
  return supply;
}
