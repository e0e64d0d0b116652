#pragma once
// The defense manager in a simulated match on a shipped map: the records it reads (game state,
// profiles, unit lists, agents), an Arbitrator, a war manager whose stage the test sets, and the
// units the test places and orders. Frames step the world, then refresh the records as the
// module does before its managers run. Wired, the scene also has the base, border and repairer
// managers the main manager hands the defense manager.
#include "core/Chat.h"
#include "core/MainManager.h"
#include "core/PathHelpers.h"
#include "core/UnitListRegistry.h"
#include "military/DefenseManager.h"
#include "military/IUnitAgent.h"
#include "military/UnitAgentSiegeTank.h"
#include "military/RepairerManager.h"
#include "military/WarManager.h"
#include "production/Arbitrator.h"
#include "production/BaseManager.h"
#include "production/BorderManager.h"
#include "production/BuildingPlacer.h"
#include "production/ConstructionManager.h"
#include "production/DebugLog.h"

#include "SceneStrategy.h"
#include "SceneWorld.h"

#include "bwmap/MapData.h"
#include "bwsim/Terrain.h"
#include "bwsim/TestMatch.h"

#include <BWTA.h>

#include <memory>
#include <utility>
#include <set>
#include <string>
#include <vector>

// The stage and the resource answer the test sets.
class DefenseSceneWar : public IWarManager, public MacroManager
{
public:
  void onFrame() override {}
  BWAPI::Position getAttackCheckpoint() override { return BWAPI::Positions::None; }
  int getAttackMode() override { return 1; }
  int getAttackPositionCount() override { return 0; }
  int getAttackPositionIndex() override { return 0; }
  std::vector<std::pair<int, int>> getAttackPositions() override { return {}; }
  int getAttackStage() override { return Stage; }
  bool isTargetUnknown() override { return false; }
  void refreshAttackPositionCount() override {}
  int Stage = 0;
};

class DefenseSceneStrategy : public SceneStrategy
{
public:
  DefenseSceneStrategy() : SceneStrategy(false, false) {}
  bool hasResourceSurplus() override { return Surplus; }
  bool Surplus = false;
};

// Research as the test says it.
class DefenseSceneProfile : public PlayerProfile
{
public:
  using PlayerProfile::PlayerProfile;
  bool hasResearched(BWAPI::TechType tech) override { return Researched.count(tech) != 0; }
  std::set<BWAPI::TechType> Researched;
};

// The home region, when the test names one; the real home otherwise.
class DefenseSceneHome : public PlayerProfileExt
{
public:
  using PlayerProfileExt::PlayerProfileExt;
  BWTA::Region* getHomeRegion() override
  {
    return HomeRegion != nullptr ? HomeRegion : PlayerProfileExt::getHomeRegion();
  }
  BWTA::Region* HomeRegion = nullptr;
};

// The enemy tiles the test gives, when it gives any.
class DefenseSceneEnemies : public EnemyProfile
{
public:
  using EnemyProfile::EnemyProfile;
  std::set<BWAPI::TilePosition> getPossibleEnemyStartLocations() override
  {
    return NoEnemyTiles ? std::set<BWAPI::TilePosition>() : EnemyProfile::getPossibleEnemyStartLocations();
  }
  bool NoEnemyTiles = false;
};

inline std::vector<std::string>& DefenseTraces()
{
  static std::vector<std::string> lines;
  return lines;
}

class DefenseScene : public SceneWorld<DefenseSceneProfile, DefenseSceneHome, DefenseSceneEnemies>
{
protected:
  using Arbiter = Arbitrator::Arbitrator<BWAPI::Unit*, double>;

  ~DefenseScene() override
  {
    Unload();
    warManager = nullptr;
    defenseManager = nullptr;
    playerProfileExt = nullptr;
    allyChat = nullptr;
    debugLogCapture = nullptr;
    BWAPI::Broodwar = nullptr;
  }

  // The first player takes the first start location; secondStart swaps them.
  void Load(const std::string& map, BWAPI::Race foe = BWAPI::Races::Zerg, bool secondStart = false)
  {
    LoadTerrain(bwsim::Terrain::fromMap(bwsim::loadMap(std::string(BRAMIX_MAPS_DIR) + "/" + map)), foe, secondStart);
  }

  void LoadTerrain(bwsim::Terrain terrain, BWAPI::Race foe = BWAPI::Races::Zerg, bool secondStart = false)
  {
    Unload();
    Match = std::make_unique<bwsim::TestMatch>(std::move(terrain));
    if (secondStart)
    {
      Foe = Match->addPlayer({"enemy", foe});
      Me = Match->addPlayer({"me", BWAPI::Races::Terran});
    }
    else
    {
      Me = Match->addPlayer({"me", BWAPI::Races::Terran});
      Foe = Match->addPlayer({"enemy", foe});
    }
    Match->setModule(Me, &MyModule);
    Match->setModule(Foe, &FoeModule);
    Match->start();
    BWAPI::Broodwar = &Match->view(Me);
    mapCenterWalkable = BWAPI::Positions::Invalid;
    BuildWorld();
    Own->onStart();
    Enemies->setEnemyRace(foe);
    Registry = std::make_unique<UnitListRegistry>(State.get(), &Strategy);
    Chat = std::make_unique<AllyChat>();
    allyChat = Chat.get();
    warManager = &War;
    latencyFrames = BWAPI::Broodwar->getLatencyFrames();
    DefenseTraces().clear();
    debugLogCapture = [](const char* line) { DefenseTraces().push_back(line); };
    Refresh();
    // As the main manager does before the profiles start; the unit agents read the home
    // regions through the global.
    playerProfileExt = Home.get();
    Home->setStartLocation(BWTA::getStartLocation(BWAPI::Broodwar->self()));
    Home->onStart();
    Enemies->onStart();
    Fresh();
    for (BWAPI::Unit* unit : BWAPI::Broodwar->self()->getUnits())
      if (unit->getType().isResourceDepot())
        Depot = unit;
  }

  // Ends the match: no agent or record of its units outlives it.
  void Unload()
  {
    if (!Match)
      return;
    DropManagers();
    for (int id = 0; id < Match->world().unitCount(); ++id)
      eraseUnitAgent(Match->view(Me).unitView(id));
    SiegeFrameMap.clear();
    chokeWorkerSlots.clear();
    chokeWorkerLastPositions.clear();
    positionDefenders.clear();
    defenseAssignments.clear();
    Match->end();
    Match.reset();
  }

  // The defense manager first, then the managers wired to it, which no global names after.
  void DropManagers()
  {
    Manager.reset();
    Repairers.reset();
    Bases.reset();
    Border.reset();
    Construction.reset();
    Placer.reset();
    baseManager = nullptr;
    borderManager = nullptr;
    repairerManager = nullptr;
    buildingPlacer = nullptr;
  }

  // A new Arbitrator and defense manager, as at a match start.
  void Fresh()
  {
    DropManagers();
    Defense = std::make_unique<Arbiter>();
    Manager = std::make_unique<DefenseManager>(Defense.get(), State.get(), Distances.get(), Home.get(), Enemies.get(),
                                               nullptr, nullptr, nullptr, &Strategy);
    Manager->homeDefendPosition = BWAPI::Positions::None;
  }

  // A new Arbitrator and defense manager over the base, border and repairer managers, wired as
  // the main manager wires them, the border computed once before the bases. The repairer
  // manager's own frame step is not run here.
  void Wire()
  {
    DropManagers();
    Defense = std::make_unique<Arbiter>();
    Placer = std::make_unique<BuildingPlacer>(State.get(), Own.get(), Home.get());
    Construction = std::make_unique<ConstructionManager>(Defense.get(), State.get(), Home.get(), Placer.get());
    Border = std::make_unique<BorderManager>(Home.get());
    Bases = std::make_unique<BaseManager>(State.get(), Construction.get(), Home.get());
    Bases->borderManager = Border.get();
    Repairers = std::make_unique<RepairerManager>(Defense.get(), Own.get(), Home.get(), Placer.get(), nullptr, nullptr,
                                                  nullptr, nullptr);
    repairerManager = Repairers.get();
    Manager = std::make_unique<DefenseManager>(Defense.get(), State.get(), Distances.get(), Home.get(), Enemies.get(),
                                               Bases.get(), Border.get(), nullptr, &Strategy);
    Manager->homeDefendPosition = BWAPI::Positions::None;
    Border->recalculateBorder();
  }

  // The base manager's own steps record a base for each own Command Center (on a frame
  // divisible by 4) and make the completed ones active (on one divisible by 12).
  void ActivateBases(int frame)
  {
    At(frame - frame % 12);
    Bases->update();
    At(frame - frame % 12 + 12);
    Bases->update();
  }

  // As the module does at the start of a frame.
  void Refresh()
  {
    State->frame = BWAPI::Broodwar->getFrameCount() + FrameShift;
    frameCopy = State->frame;
    Registry->refresh();
    refreshCombatLists();
  }

  void Step(int frames = 1)
  {
    Match->step(frames);
    Refresh();
  }

  // The records' frame, whatever the world's.
  void At(int frame)
  {
    FrameShift = frame - BWAPI::Broodwar->getFrameCount();
    Refresh();
  }

  // A completed unit at the pixel, known from the next frame on.
  BWAPI::Unit* Place(int player, BWAPI::UnitType type, int x, int y)
  {
    const int id = Match->place(player, type, x, y);
    Step();
    return Match->unit(Me, id);
  }
  BWAPI::Unit* PlaceNearHome(int player, BWAPI::UnitType type, int dx, int dy)
  {
    return Place(player, type, Depot->getPosition().x() + dx, Depot->getPosition().y() + dy);
  }

  bwsim::UnitState& Truth(BWAPI::Unit* unit) { return Match->world().unit(unit->getID()); }

  void Research(BWAPI::TechType tech)
  {
    Own->Researched.insert(tech);
    std::vector<char>& researched = Match->world().player(Me).researched;
    if (researched.size() <= static_cast<std::size_t>(tech.getID()))
      researched.resize(tech.getID() + 1);
    researched[tech.getID()] = 1;
  }

  // The defense manager's bid on the unit; 0 for none.
  double BidOn(BWAPI::Unit* unit)
  {
    for (const auto& [bidder, bid] : Defense->getAllBidders(unit))
      if (bidder == Manager.get())
        return bid;
    return 0;
  }

  int CountTraces(const std::string& text)
  {
    int count = 0;
    for (const std::string& line : DefenseTraces())
      count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
  }

  // The own player's commands since the last step, for the unit.
  std::vector<bwsim::Command> CommandsOf(BWAPI::Unit* unit)
  {
    std::vector<bwsim::Command> commands;
    for (const bwsim::Command& command : Match->world().pending())
      if (command.player == Me && command.unit == unit->getID())
        commands.push_back(command);
    return commands;
  }

  // The own player's ally chat lines so far.
  std::vector<std::string> AllyLines()
  {
    std::vector<std::string> lines;
    for (const auto& record : Match->view(Me).chatSent())
      lines.push_back(record.text);
    return lines;
  }

  BWAPI::AIModule MyModule, FoeModule;
  std::unique_ptr<bwsim::TestMatch> Match;
  int Me = 0, Foe = 0, FrameShift = 0;
  DefenseSceneStrategy Strategy;
  std::unique_ptr<UnitListRegistry> Registry;
  std::unique_ptr<AllyChat> Chat;
  DefenseSceneWar War;
  std::unique_ptr<Arbiter> Defense;
  std::unique_ptr<BuildingPlacer> Placer;
  std::unique_ptr<ConstructionManager> Construction;
  std::unique_ptr<BorderManager> Border;
  std::unique_ptr<BaseManager> Bases;
  std::unique_ptr<RepairerManager> Repairers;
  std::unique_ptr<DefenseManager> Manager;
  BWAPI::Unit* Depot = nullptr;
};
