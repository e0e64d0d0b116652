#pragma once
// A simulated match on a shipped map with the scene world (game state, own profile, frame
// cache), the unit lists and a home the test sets: a fake one answers with the start base.
#include "core/CommonManager.h"
#include "core/UnitListRegistry.h"
#include "military/IUnitAgent.h"
#include "production/BuildingPlacer.h"
#include "production/DebugLog.h"

#include "SceneStrategy.h"
#include "SceneTraces.h"
#include "SceneWorld.h"

#include "bwmap/MapData.h"
#include "bwsim/Terrain.h"
#include "bwsim/TestMatch.h"

#include <BWTA.h>

#include <memory>
#include <string>
#include <vector>

// The home and the natural as the test sets them.
class SceneHome : public virtual IPlayerProfileExt, public CommonManager
{
public:
  void onFrame() override {}
  void refreshHome() override {}
  BWAPI::Position getMineralLinePosition() override { return BWAPI::Positions::None; }
  void setStartLocation(BWTA::BaseLocation*) override {}
  BWTA::BaseLocation* getStartLocation() override { return nullptr; }
  BWTA::BaseLocation* getNaturalExpansion() override { return Natural; }
  BWTA::Chokepoint* getNaturalChokepoint() override { return NaturalChokepoint; }
  void setHomeChokepoint(BWTA::Chokepoint*) override {}
  BWTA::Chokepoint* getHomeChokepoint() override { return nullptr; }
  BWAPI::Position getHomePosition() override
  {
    return BWAPI::Position(HomeTile.x() * 32, HomeTile.y() * 32);
  }
  BWAPI::TilePosition getHomeTilePosition() override { return HomeTile; }
  bool isBaseInHomeRegion(BWTA::BaseLocation*) override { return false; }
  bool isNearbyExpansion(BWTA::BaseLocation*) override { return false; }
  BWTA::Region* getHomeRegion() override { return HomeRegion; }
  void setOuterRegion(BWTA::Region*) override {}
  BWTA::Region* getOuterRegion() override { return nullptr; }
  BWTA::Region* getExtraRegion() override { return nullptr; }
  BWAPI::TilePosition findBuildLocation(bool) override { return HomeTile; }

  BWAPI::TilePosition HomeTile = BWAPI::TilePositions::None;
  BWTA::Region* HomeRegion = nullptr;
  BWTA::BaseLocation* Natural = nullptr;
  BWTA::Chokepoint* NaturalChokepoint = nullptr;
};

// The test's race, and the game's money and supply read at every question (the real profile
// reads them once a frame), so that a scene may change them between its steps.
class SceneProfile : public PlayerProfile
{
public:
  using PlayerProfile::PlayerProfile;
  BWAPI::Race getRace() override { return Race; }
  int getMinerals() override { return BWAPI::Broodwar->self()->minerals(); }
  int getGas() override { return BWAPI::Broodwar->self()->gas(); }
  int getSupplyUsed() override { return BWAPI::Broodwar->self()->supplyUsed(); }
  BWAPI::Race Race = BWAPI::Races::Terran;
};

class ProductionScene : public SceneWorld<SceneProfile, SceneHome, void>
{
protected:
  explicit ProductionScene(const std::string& map = "Crossing")
      : Match(bwsim::Terrain::fromMap(bwsim::loadMap(std::string(BRAMIX_MAPS_DIR) + "/" + map + ".map")))
  {
    Me = Match.addPlayer({"me", BWAPI::Races::Terran});
    Foe = Match.addPlayer({"enemy", BWAPI::Races::Zerg});
    Match.setModule(Me, &MyModule);
    Match.setModule(Foe, &FoeModule);
    Match.start();
    BWAPI::Broodwar = &Match.view(Me);
    SceneTraces().clear();
    debugLogCapture = [](const char* line) { SceneTraces().push_back(line); };
    // No walkability grid and no ground distances: the production classes work without them.
    BuildWorld({false, false});
    Registry = std::make_unique<UnitListRegistry>(State.get(), &Strategy);
    for (BWAPI::Unit* unit : BWAPI::Broodwar->self()->getUnits())
      if (unit->getType().isResourceDepot())
        Depot = unit;
    Home.HomeTile = Depot->getTilePosition();
    Home.HomeRegion = BWTA::getRegion(Home.HomeTile);
    Placer = std::make_unique<BuildingPlacer>(State.get(), Own.get(), &Home);
    Refresh();
  }

  ~ProductionScene() override
  {
    Placer.reset();
    // Every unit object, seen or not, so that no agent outlives its unit into the next test.
    for (int id = 0; id < Match.world().unitCount(); ++id)
      eraseUnitAgent(Match.view(Me).unitView(id));
    debugLogCapture = nullptr;
    Match.end();
    BWAPI::Broodwar = nullptr;
  }

  // The records as the main manager refreshes them before its managers run.
  void Refresh()
  {
    State->frame = BWAPI::Broodwar->getFrameCount();
    Own->onFrame();
    Registry->refresh();
  }

  // A unit with its top-left tile there, after a frame so that the game shows it, seen by the
  // game state, and the lists refreshed. Null when the own player does not see it.
  BWAPI::Unit* PlaceAtTile(int player, BWAPI::UnitType type, int tileX, int tileY, bool completed = true)
  {
    const int id = Match.placeAtTile(player, type, tileX, tileY, completed);
    Match.step(1);
    BWAPI::Unit* unit = Match.unit(Me, id);
    if (unit != nullptr)
      State->onUnitShow(unit);
    Refresh();
    return unit;
  }
  BWAPI::Unit* PlaceAt(int player, BWAPI::UnitType type, int x, int y)
  {
    const int id = Match.place(player, type, x, y);
    Match.step(1);
    BWAPI::Unit* unit = Match.unit(Me, id);
    if (unit != nullptr)
      State->onUnitShow(unit);
    Refresh();
    return unit;
  }

  void GiveMoney(int minerals, int gas)
  {
    Match.world().player(Me).minerals = minerals;
    Match.world().player(Me).gas = gas;
  }

  BWAPI::AIModule MyModule, FoeModule;
  bwsim::TestMatch Match;
  int Me = 0, Foe = 0;
  SceneStrategy Strategy{false, false};
  std::unique_ptr<UnitListRegistry> Registry;
  std::unique_ptr<BuildingPlacer> Placer;
  BWAPI::Unit* Depot = nullptr;
};
