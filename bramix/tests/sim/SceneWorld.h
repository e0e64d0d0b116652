#pragma once
// The world every simulated scene stands on, made once the scene's match runs: the map
// analysed, the game state, the walkability grid, the ground-distance cache, the own, home and
// enemy profiles (of the scene's types) and the frame cache, which the production gate reads
// the army size through. A home that is not a real extended profile is a fake the test fills
// by hand, kept as a plain member; void for the enemies leaves the scene without a profile.
#include "core/Cache.h"
#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "core/Walkability.h"
#include "military/IUnitAgent.h"
#include "military/UnitAgentType.h"

#include <BWTA.h>
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

// The enemy profile, unless the scene has none.
template <class Profile>
struct SceneEnemySlot
{
  std::unique_ptr<Profile> Enemies;
};
template <>
struct SceneEnemySlot<void>
{
};

// What a scene leaves out of its world.
struct SceneWorldParts
{
  bool grid = true;
  bool distances = true;
};

template <class OwnProfile = PlayerProfile, class HomeProfile = PlayerProfileExt, class EnemyProfiles = EnemyProfile>
class SceneWorld : public ::testing::Test, public SceneEnemySlot<EnemyProfiles>
{
protected:
  static constexpr bool RealHome = std::is_base_of<PlayerProfileExt, HomeProfile>::value;

  ~SceneWorld() override
  {
    cache = nullptr;
    walkabilityGrid = nullptr;
    groundDistanceCache = nullptr;
    enemyProfile = nullptr;
    clearUnitAgents();  // the agents and their combat lists hold the scene's units
  }

  // With the match started and the own view in BWAPI::Broodwar; again for each new match.
  void BuildWorld(SceneWorldParts parts = {})
  {
    BWTA::readMap();
    BWTA::analyze();
    initUnitAgentTypes();
    State = std::make_unique<GameState>();
    walkabilityWidth = State->mapWidth;
    walkabilityHeight = State->mapHeight;
    if (parts.grid)
    {
      Grid.assign(WalkabilityGridSize, -1);
      walkabilityGrid = Grid.data();
      groundMapWidth = State->mapWidth;
      groundMapHeight = State->mapHeight;
    }
    else
      walkabilityGrid = nullptr;
    if (parts.distances)
      Distances = std::make_unique<GroundDistanceCache>();
    else
      groundDistanceCache = nullptr;
    Own = std::make_unique<OwnProfile>(State.get());
    if constexpr (RealHome)
      Home = std::make_unique<HomeProfile>(Grid.data(), Own.get());
    if constexpr (!std::is_void<EnemyProfiles>::value)
      this->Enemies = std::make_unique<EnemyProfiles>(State.get(), Own.get(), HomeOf());
    FrameCache = std::make_unique<Cache>(State.get());
  }

  HomeProfile* HomeOf()
  {
    if constexpr (RealHome)
      return Home.get();
    else
      return &Home;
  }

  std::vector<int> Grid;
  std::unique_ptr<GameState> State;
  std::unique_ptr<GroundDistanceCache> Distances;
  std::unique_ptr<OwnProfile> Own;
  std::conditional_t<RealHome, std::unique_ptr<HomeProfile>, HomeProfile> Home;
  std::unique_ptr<Cache> FrameCache;
};
