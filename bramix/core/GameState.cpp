#include "core/GameState.h"

#include "production/StandIn.h"

#include "core/UnitGroup.h"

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

// The bookkeeping of known units, the defence stamps and the frame's refresh are still to be
// built: until then they record nothing and know nothing.
void GameState::onUnitShow(Unit*) {}

void GameState::onUnitHide(Unit*) {}

void GameState::onUnitDestroy(Unit*)
{
  BRAMIX_STAND_IN_TRACE();
}
Player* GameState::getUnitPlayer(Unit*)
{
  return nullptr;
}

Position GameState::getUnitPosition(Unit*)
{
  return Positions::None;
}

bool GameState::isUnitAlive(Unit*)
{
  return false;
}

int GameState::getDistanceToNearestEnemyBuilding(Position)
{
  return 0;
}

bool GameState::isWallOrdered() const
{
  return buildTerranWall != 0 || buildLooseTerranWall != 0;
}

void GameState::cancelScheduledExpansion() {}

void GameState::update()
{
  BRAMIX_STAND_IN_TRACE();
}

void GameState::refreshGeyserStates() {}

int getArmySupply(const UnitGroup&)
{
  return 0;
}
