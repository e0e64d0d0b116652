#pragma once
// The profiles against the fake game, without the module: the own player with the readings a
// test sets, the game state, the frame memo, both profiles and the enemy war strategy; the
// unit lists they read are filled by the test.
#include "ModuleFixture.h"

#include "core/Cache.h"
#include "core/Chat.h"
#include "core/EnemyWarManagerStrategy.h"
#include "core/PlayerProfileExt.h"
#include "core/PlayerProfileResources.h"
#include "core/UnitListRegistry.h"

#include <map>
#include <set>

class ResourcePlayer : public FakePlayer
{
public:
  int Minerals = 0, Gas = 0, Supply = 0;
  int Gathered = 0, Repaired = 0, Refunded = 0;
  BWAPI::TilePosition Start = BWAPI::TilePosition(0, 0);
  std::set<BWAPI::TechType> Researched;
  std::map<BWAPI::UpgradeType, int> Levels;
  std::map<BWAPI::UnitType, int> Completed;

  int minerals() const override { return Minerals; }
  int gas() const override { return Gas; }
  int supplyUsed() const override { return Supply; }
  int gatheredMinerals() const override { return Gathered; }
  int repairedMinerals() const override { return Repaired; }
  int refundedMinerals() const override { return Refunded; }
  int gatheredGas() const override { return 2 * Gathered; }
  int repairedGas() const override { return 2 * Repaired; }
  int refundedGas() const override { return 2 * Refunded; }
  BWAPI::TilePosition getStartLocation() const override { return Start; }
  bool hasResearched(BWAPI::TechType tech) const override { return Researched.count(tech) != 0; }
  int getUpgradeLevel(BWAPI::UpgradeType upgrade) const override
  {
    const auto level = Levels.find(upgrade);
    return level != Levels.end() ? level->second : 0;
  }
  int completedUnitCount(BWAPI::UnitType type) const override
  {
    const auto count = Completed.find(type);
    return count != Completed.end() ? count->second : 0;
  }
};

class ProfileFixture : public ModuleFixture
{
protected:
  void SetUp() override
  {
    ModuleFixture::SetUp();
    World.Game.Self = &Me;
    Me.Enemies.insert(&World.Foe);
    World.Foe.Enemies.insert(&Me);
    initUnitAgentTypes();
    ClearLists();
    allyChat = nullptr;
    State = std::make_unique<GameState>();
    Frames = std::make_unique<Cache>(State.get());
    Profile = std::make_unique<PlayerProfile>(State.get());
    Resources = std::make_unique<PlayerProfileResources>(Profile.get());
    Home = std::make_unique<PlayerProfileExt>(&NoGrid, Profile.get());
    Enemies = std::make_unique<EnemyProfile>(State.get(), Profile.get(), Home.get());
    Strategy = std::make_unique<EnemyWarManagerStrategy>(State.get(), Enemies.get());
  }

  // The objects gone, and the globals that named them with them.
  void TearDown() override
  {
    ClearLists();
    Strategy.reset();
    Enemies.reset();
    Home.reset();
    Resources.reset();
    Profile.reset();
    Frames.reset();
    State.reset();
    cache = nullptr;
    gameState = nullptr;
    playerProfile = nullptr;
    enemyProfile = nullptr;
    ModuleFixture::TearDown();
  }

  static void ClearLists()
  {
    for (UnitGroup* list : {&ownWorkers, &ownWarUnits, &ownUnits, &ownCompletedBuildings, &ownUsableUnits,
                            &ownBuildings, &ownVultures, &ownSiegeTanks, &ownAntiAirUnits, &enemyUnits})
      list->clear();
  }

  // The own profile's frame at that frame number, reading the player.
  void At(int frame)
  {
    State->frame = frame;
    Profile->onFrame();
  }

  FakeUnit& Own(BWAPI::UnitType type, BWAPI::Position at = BWAPI::Position(100, 100))
  {
    FakeUnit& unit = World.Add(&Me, type);
    unit.At = at;
    return unit;
  }

  // An enemy unit shown to the records and the strategy, as the main manager passes it on.
  FakeUnit& Show(BWAPI::UnitType type, BWAPI::Position at = BWAPI::Position(100, 100))
  {
    FakeUnit& unit = World.Add(&World.Foe, type);
    unit.At = at;
    State->onUnitShow(&unit);
    Enemies->onUnitShow(&unit);
    Strategy->onUnitShow(&unit);
    return unit;
  }

  ResourcePlayer Me;
  int NoGrid = -1;
  std::unique_ptr<GameState> State;
  std::unique_ptr<Cache> Frames;
  std::unique_ptr<PlayerProfile> Profile;
  std::unique_ptr<PlayerProfileResources> Resources;
  std::unique_ptr<PlayerProfileExt> Home;
  std::unique_ptr<EnemyProfile> Enemies;
  std::unique_ptr<EnemyWarManagerStrategy> Strategy;
};
