#pragma once
// The module against the fake game, in a temporary folder of its own (the module reads its
// custom files relative to the working folder), with the trace lines it writes captured.
#include "FakeGame.h"

#include "core/BramixAIModule.h"
#include "core/Chat.h"
#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "military/IUnitAgent.h"
#include "military/UnitAgentType.h"
#include "production/DebugLog.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

inline std::vector<std::string>& TraceLines()
{
  static std::vector<std::string> lines;
  return lines;
}

// The trace lines that contain the text, in order.
inline std::vector<std::string> TracesWith(const std::string& text)
{
  std::vector<std::string> found;
  for (const std::string& line : TraceLines())
    if (line.find(text) != std::string::npos)
      found.push_back(line);
  return found;
}

// The position of the first trace line with the text; -1 when there is none.
inline int TraceIndex(const std::string& text)
{
  const auto& lines = TraceLines();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos)
      return static_cast<int>(i);
  return -1;
}

class ModuleFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Folder = std::filesystem::temp_directory_path() / ("bramix_test_" + std::to_string(::getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    Previous = std::filesystem::current_path();
    std::filesystem::current_path(Folder);
    TraceLines().clear();
    debugLogCapture = [](const char* line) { TraceLines().push_back(line); };
  }

  void TearDown() override
  {
    delete Module;
    Module = nullptr;
    for (FakeUnit& unit : World.Units)
      eraseUnitAgent(&unit);
    debugLogCapture = nullptr;
    std::filesystem::current_path(Previous);
    std::filesystem::remove_all(Folder);
  }

  // The settings file the project ships, so that the module finds a custom file.
  void WriteSettingsFile()
  {
    std::filesystem::create_directories("bwapi-data/AI/bramix_2_26/settings");
    std::ofstream("bwapi-data/AI/bramix_2_26/settings/common.txt") << "autoMaintainWorkerCountStartTime 12000\n";
  }

  void Start()
  {
    Module = new bramixAIModule();
    Module->onStart();
  }

  // The frame delivered once.
  void Frame(int frame)
  {
    World.Game.Frame = frame;
    Module->onFrame();
  }

  FakeWorld World;
  bramixAIModule* Module = nullptr;
  std::filesystem::path Folder, Previous;
};

// Agents against the fake game, without the module: the agent types, the own player's profile,
// which tells an agent whether its unit is own, and the enemy profile a tank's agent reads.
class AgentFixture : public ModuleFixture
{
protected:
  void SetUp() override
  {
    ModuleFixture::SetUp();
    initUnitAgentTypes();
    State = std::make_unique<GameState>();
    Own = std::make_unique<PlayerProfile>(State.get());
    Home = std::make_unique<PlayerProfileExt>(&NoGrid, Own.get());
    // A module of an earlier test has taken its ally chat away.
    allyChat = nullptr;
    Enemies = std::make_unique<EnemyProfile>(State.get(), Own.get(), Home.get());
  }

  void TearDown() override
  {
    ModuleFixture::TearDown();
    Enemies.reset();
    Home.reset();
    Own.reset();
    State.reset();
    gameState = nullptr;
    playerProfile = nullptr;
    enemyProfile = nullptr;
  }

  int NoGrid = -1;
  std::unique_ptr<GameState> State;
  std::unique_ptr<PlayerProfile> Own;
  std::unique_ptr<PlayerProfileExt> Home;
  std::unique_ptr<EnemyProfile> Enemies;
};
