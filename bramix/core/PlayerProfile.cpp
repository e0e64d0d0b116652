/*
 * Keeps a per-frame copy of the own player's resources and a lasting record of its research, and
 * derives army size and defeat from the shared unit lists. The constructor publishes the object
 * through playerProfile, which must happen before onStart because refreshResearch reads through
 * that pointer. onStart fills the guarded lists in the game state, and these decide which techs
 * and upgrades are tracked. Until the first onFrame, minerals, gas and supply read 0.
 */
#include "core/PlayerProfile.h"

#include "core/Cache.h"
#include "core/GameState.h"
#include "core/UnitFilterIds.h"
#include "core/UnitListRegistry.h"
#include "production/DebugLog.h"

using namespace BWAPI;

IPlayerProfile* playerProfile = nullptr;

namespace
{
constexpr int OwnArmySizeKey = 1;
constexpr int LossCheckFromFrame = 4000;
}  // namespace

PlayerProfile::PlayerProfile(GameState* gameState) : race(Races::None), player(nullptr)
{
  if (gameState == nullptr)
    debugLog("Invalid args to PlayerProfile()!");
  this->gameState = gameState;
  playerProfile = this;
  player = Broodwar->self();
  race = player != nullptr ? player->getRace() : Races::None;
}

PlayerProfile::~PlayerProfile()
{
  // Clears the pointer only if it still refers to this object, so a profile published later stays
  // reachable.
  if (playerProfile == this)
    playerProfile = nullptr;
  researchedTechs.clear();
  upgradeLevels.clear();
}

void PlayerProfile::onStart()
{
  gameState->guardedTechTypes = {TechTypes::Spider_Mines,  TechTypes::Tank_Siege_Mode, TechTypes::EMP_Shockwave,
                                 TechTypes::Irradiate,     TechTypes::Cloaking_Field,  TechTypes::Yamato_Gun,
                                 TechTypes::Lockdown,      TechTypes::Stim_Packs,      TechTypes::Optical_Flare,
                                 TechTypes::Restoration,   TechTypes::Personnel_Cloaking};
  for (TechType tech : gameState->guardedTechTypes)
    researchedTechs[tech] = false;
  gameState->guardedUpgradeTypes = {
      UpgradeTypes::Charon_Boosters,        UpgradeTypes::Colossus_Reactor,       UpgradeTypes::Caduceus_Reactor,
      UpgradeTypes::Apollo_Reactor,         UpgradeTypes::U_238_Shells,           UpgradeTypes::Ion_Thrusters,
      UpgradeTypes::Ocular_Implants,        UpgradeTypes::Moebius_Reactor,        UpgradeTypes::Titan_Reactor,
      UpgradeTypes::Terran_Vehicle_Weapons, UpgradeTypes::Terran_Vehicle_Plating, UpgradeTypes::Terran_Ship_Weapons,
      UpgradeTypes::Terran_Ship_Plating,    UpgradeTypes::Terran_Infantry_Weapons, UpgradeTypes::Terran_Infantry_Armor};
  for (UpgradeType upgrade : gameState->guardedUpgradeTypes)
    upgradeLevels[upgrade] = 0;
  // Must come after both lists are filled, since it walks them; it picks up anything already
  // researched at the start.
  refreshResearch();
}

void PlayerProfile::onFrame()
{
  Player* self = getPlayer();
  minerals = self->minerals();
  gas = self->gas();
  // BWAPI counts supply doubled, so a Marine adds 2.
  supplyUsed = self->supplyUsed();
  // Research is polled on frames 0, 8, 16 and so on; a tech finished on frame 17 shows at frame
  // 24.
  if (gameState->frame % 8 == 0)
    refreshResearch();
}

// Through the published profile, which is this one; what was once researched or reached stays.
void PlayerProfile::refreshResearch()
{
  Player* self = playerProfile->getPlayer();
  for (TechType tech : gameState->guardedTechTypes)
    if (!playerProfile->hasResearched(tech) && self->hasResearched(tech))
      researchedTechs[tech] = true;
  for (UpgradeType upgrade : gameState->guardedUpgradeTypes)
  {
    const int stored = playerProfile->getUpgradeLevel(upgrade);
    const int level = self->getUpgradeLevel(upgrade);
    // A lower level never replaces a stored one: with 2 stored and 1 read, 2 stays.
    if (stored == 0 || level > stored)
      upgradeLevels[upgrade] = level;
  }
}

Race PlayerProfile::getRace()
{
  return race;
}

Player* PlayerProfile::getPlayer()
{
  return player;
}

UnitType PlayerProfile::getWorkerType()
{
  return getRace().getWorker();
}

int PlayerProfile::getMinerals()
{
  return minerals;
}

int PlayerProfile::getGas()
{
  return gas;
}

int PlayerProfile::getSupplyUsed()
{
  return supplyUsed;
}

// Every Valkyrie the own units hold lowers the size by one, whatever list it is in, so the
// size can fall below 0.
int PlayerProfile::getOwnArmySize()
{
  // A cached size is returned without a recount, so army changes show only once the cache no
  // longer holds the entry.
  if (cache->hasInt(OwnArmySizeKey))
    return cache->getInt(OwnArmySizeKey);
  // An army supply of 20 with 3 Valkyries gives 17.
  const int size = getArmySupply(ownWarUnits) - static_cast<int>(ownUnits(ValkyrieFilter).size());
  cache->setInt(OwnArmySizeKey, size);
  return size;
}

bool PlayerProfile::hasResearched(TechType tech)
{
  // The lookup inserts false for a tech not yet in the map, so untracked techs read as not
  // researched.
  return researchedTechs[tech];
}

int PlayerProfile::getUpgradeLevel(UpgradeType upgrade)
{
  return upgradeLevels[upgrade];
}

bool PlayerProfile::isGameLost()
{
  if (gameState->frame < LossCheckFromFrame)
    return false;
  const int workers = static_cast<int>(ownWorkers.size());
  // With 80 minerals and 2 workers, or 250 and none, the match is lost as soon as no war units
  // remain, even if a Command Center stands.
  if ((minerals < 100 && workers < 3) || (minerals < 300 && workers == 0))
    return ownWarUnits.empty();
  // Reached without workers only from 300 minerals up. At 400, a completed Command Center or one
  // war unit still averts the loss; from 500 up the answer is false.
  if (minerals < 500 && workers == 0)
    return ownCompletedBuildings(CommandCenterFilter).empty() && ownWarUnits.empty();
  return false;
}
