#pragma once
// Scripted scenes for the group orders: a simulated match on a small open map, with the game
// state, the profiles and the unit lists the orders read. Units are placed, their energy, hit
// points and statuses set in the world, and the orders' commands read from the world's queue
// before they are applied. The pacing maps of the orders outlive a scene, so every scene
// works at frames of its own (`At`).
#include "core/UnitListRegistry.h"
#include "military/IUnitAgent.h"

#include "SceneStrategy.h"
#include "SceneWorld.h"

#include "bwsim/TestMatch.h"

#include <BWTA.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class SceneModule : public BWAPI::AIModule
{
};

// 64 x 64 tiles of open ground but a walled pocket: tiles 30..32 on both axes, ringed by
// unwalkable tiles 29 and 33. The starts are at tiles (8, 8) and (50, 50), far from the scenes.
inline bwsim::Terrain sceneTerrain()
{
  std::vector<std::string> rows(64, std::string(64, '.'));
  for (int i = 29; i <= 33; ++i)
    rows[29][i] = rows[33][i] = rows[i][29] = rows[i][33] = '#';
  bwsim::Terrain terrain = bwsim::Terrain::fromRows(rows);
  terrain.starts = {{8, 8}, {50, 50}};
  return terrain;
}

class OrderScene : public SceneWorld<>
{
protected:
  // The centre of the walled pocket.
  static constexpr int PocketX = 31 * 32 + 16, PocketY = 31 * 32 + 16;

  explicit OrderScene(BWAPI::Race foeRace = BWAPI::Races::Zerg, bwsim::Terrain terrain = sceneTerrain())
      : Match(std::move(terrain))
  {
    // A parameterised test's name holds a '/': one folder, so that removing it leaves nothing behind.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '_');
    Folder = std::filesystem::temp_directory_path() / ("bramix_scene_" + std::to_string(::getpid()) + "_" + test);
    std::filesystem::create_directories(Folder / "bwapi-data/BWTA");
    Previous = std::filesystem::current_path();
    std::filesystem::current_path(Folder);
    Me = Match.addPlayer({"me", BWAPI::Races::Terran});
    Foe = Match.addPlayer({"enemy", foeRace});
    Match.setModule(Me, &MyModule);
    Match.setModule(Foe, &FoeModule);
    Match.start();
    BWAPI::Broodwar = &Match.view(Me);
    BuildWorld({true, false});
    Registry = std::make_unique<UnitListRegistry>(State.get(), &Strategy);
    // Started as in a match: no enemy start location known yet.
    Enemies->onStart();
    static int scenes = 0;
    Base = ++scenes * 1000000;
  }

  ~OrderScene() override
  {
    // Every unit ever made, seen now or not: a unit seen once keeps its agent, whose owner
    // would outlive this match's players.
    for (int id = 0; id < Match.world().unitCount(); ++id)
      if (BWAPI::Unit* unit = Match.unit(Me, id))
        eraseUnitAgent(unit);
    Match.end();
    BWAPI::Broodwar = nullptr;
    std::filesystem::current_path(Previous);
    std::filesystem::remove_all(Folder);
  }

  // A unit of the player (completed), known to the views from the next `Ready`.
  int Add(int player, BWAPI::UnitType type, int x, int y)
  {
    return Match.place(player, type, x, y, true);
  }

  // One frame, so that the views know the placed units; then the lists refreshed.
  void Ready()
  {
    Match.step(1);
    Refresh();
  }

  void Refresh()
  {
    Registry->refresh();
    Seen = Match.world().pending().size();
  }

  // The scene's frame: the orders read only the game state's.
  void At(int frame) { State->frame = Base + frame; }

  BWAPI::Unit* U(int id) const { return Match.unit(Me, id); }
  bwsim::UnitState& S(int id) { return Match.world().unit(id); }
  void Hp(int id, int hitPoints) { S(id).hp256 = hitPoints * 256; }

  // Research and upgrades of the own player, as the world keeps them.
  void Research(BWAPI::TechType tech)
  {
    std::vector<char>& researched = Match.world().player(Me).researched;
    if (researched.size() <= static_cast<std::size_t>(tech.getID()))
      researched.resize(tech.getID() + 1);
    researched[tech.getID()] = 1;
  }
  void Upgrade(BWAPI::UpgradeType upgrade, int level)
  {
    std::vector<int>& levels = Match.world().player(Me).upgradeLevel;
    if (levels.size() <= static_cast<std::size_t>(upgrade.getID()))
      levels.resize(upgrade.getID() + 1);
    levels[upgrade.getID()] = level;
  }

  // The own player's commands given since the last refresh, in order.
  std::vector<bwsim::Command> Issued()
  {
    std::vector<bwsim::Command> issued;
    const auto& pending = Match.world().pending();
    for (std::size_t i = Seen; i < pending.size(); ++i)
      if (pending[i].player == Me)
        issued.push_back(pending[i]);
    Seen = pending.size();
    return issued;
  }

  SceneModule MyModule, FoeModule;
  bwsim::TestMatch Match;
  int Me = 0, Foe = 0, Base = 0;
  SceneStrategy Strategy{true, true};
  std::unique_ptr<UnitListRegistry> Registry;
  std::size_t Seen = 0;
  std::filesystem::path Folder, Previous;
};
