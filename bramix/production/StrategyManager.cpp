#include "production/StrategyManager.h"

#include "core/EnemyProfile.h"
#include "production/StandIn.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace
{
const std::string DataDirectory = "bwapi-data/AI/bramix_2_26/";
const std::string SettingsDirectory = DataDirectory + "settings/";
const std::string BuildOrderDirectory = DataDirectory + "build_orders/";
const std::string FileExtension = ".txt";
const char* const SettingsNames[] = {"common", "scoutManager", "workerManager", "defenseManager"};

bool isFile(const std::string& path)
{
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// A settings file under its plain name or its matchup name.
bool hasSettingsFile(const std::string& matchup)
{
  for (const char* name : SettingsNames)
    if (isFile(SettingsDirectory + name + FileExtension) ||
        (!matchup.empty() && isFile(SettingsDirectory + name + "_" + matchup + FileExtension)))
      return true;
  return false;
}

bool hasBuildOrderFile(const std::string& matchup)
{
  std::error_code error;
  for (std::filesystem::directory_iterator entry(BuildOrderDirectory, error), end; !error && entry != end;
       entry.increment(error))
  {
    const std::string name = entry->path().filename().string();
    if (entry->is_regular_file(error) && name.size() >= matchup.size() + FileExtension.size() &&
        name.compare(0, matchup.size(), matchup) == 0 &&
        name.compare(name.size() - FileExtension.size(), FileExtension.size(), FileExtension) == 0)
      return true;
  }
  return false;
}
}  // namespace

StrategyManager::StrategyManager(GameState* gameState, IPlayerProfile* playerProfile,
                                 IPlayerProfileExt* playerProfileExt, IEnemyProfile* enemyProfile,
                                 RequestedTypes* requestedTypes, TransportManager* transportManager,
                                 BuildOrderManager* buildOrderManager, IWarManagerStrategy* warManagerStrategy)
    : enemyProfile(enemyProfile)
{
  if (gameState == nullptr || playerProfile == nullptr || playerProfileExt == nullptr || enemyProfile == nullptr ||
      requestedTypes == nullptr || transportManager == nullptr || buildOrderManager == nullptr ||
      warManagerStrategy == nullptr)
    debugLog("Invalid args to StrategyManager()!");
}

void StrategyManager::onStart()
{
  BRAMIX_STAND_IN_TRACE();
  const std::string matchup = enemyProfile != nullptr ? enemyProfile->getMatchupCode() : "";
  customFilesLoaded = hasSettingsFile(matchup) || hasBuildOrderFile(matchup);
}

void StrategyManager::onFrame()
{
  BRAMIX_STAND_IN_TRACE();
}
