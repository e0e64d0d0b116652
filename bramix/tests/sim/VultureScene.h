#pragma once
// The vulture manager in simulated scenes on the shipped maps: the game state, the profiles,
// the unit lists and the agents as a match keeps them, a defense manager to hand Vultures to,
// and an army plan the test sets. The scene's frame is set by the test (`At`), so the frame
// rules of the manager can be met without playing the frames.
#include "core/MainManager.h"
#include "core/UnitListRegistry.h"
#include "military/DefenseManager.h"
#include "military/IUnitAgent.h"
#include "military/UnitAgent.h"
#include "military/UnitAgentVulture.h"
#include "military/VultureManager.h"
#include "military/WarManager.h"
#include "production/Arbitrator.h"
#include "production/BaseManager.h"
#include "production/DebugLog.h"

#include "SceneStrategy.h"
#include "SceneWorld.h"

#include "bwmap/MapData.h"
#include "bwsim/Terrain.h"
#include "bwsim/TestMatch.h"

#include <BWTA.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Internal to each test file, as the module's own classes are hidden in its library.
namespace
{
class VultureSceneModule : public BWAPI::AIModule
{
};

// The army as the war manager would report it: the test sets the mode, the stage and the path.
class ArmyPlan : public virtual IWarManager, public MacroManager
{
public:
  void onFrame() override {}
  BWAPI::Position getAttackCheckpoint() override { return BWAPI::Positions::None; }
  int getAttackMode() override { return mode; }
  int getAttackPositionCount() override { return static_cast<int>(path.size()); }
  int getAttackPositionIndex() override { return index; }
  std::vector<std::pair<int, int>> getAttackPositions() override { return path; }
  int getAttackStage() override { return stage; }
  bool isTargetUnknown() override { return true; }
  void refreshAttackPositionCount() override {}

  int mode = 0, stage = 0, index = 0;
  std::vector<std::pair<int, int>> path;
};

// The research answers the test gives; the enemy start and defences the test sets.
class VultureSceneProfile : public PlayerProfile
{
public:
  using PlayerProfile::PlayerProfile;
  std::set<BWAPI::TechType> Researched;
  bool hasResearched(BWAPI::TechType tech) override { return Researched.count(tech) != 0; }
};

class SceneEnemies : public EnemyProfile
{
public:
  using EnemyProfile::EnemyProfile;
  // Set by the test; None leaves the profile's own answer.
  BWAPI::TilePosition StartLocation = BWAPI::TilePositions::None;
  BWAPI::TilePosition getEnemyStartLocation() override
  {
    return StartLocation != BWAPI::TilePositions::None ? StartLocation : EnemyProfile::getEnemyStartLocation();
  }
  // Per kind: the places with one such building each.
  std::map<std::string, std::vector<BWAPI::Position>> Buildings;
  int countEnemyBuildingsNear(int radius, BWAPI::Position center, std::string kind) override
  {
    int count = 0;
    for (BWAPI::Position at : Buildings[kind])
      count += at.getApproxDistance(center) <= radius ? 1 : 0;
    return count;
  }
};

inline std::vector<std::string>& VultureTraces()
{
  static std::vector<std::string> lines;
  return lines;
}

class VultureScene : public SceneWorld<VultureSceneProfile, PlayerProfileExt, SceneEnemies>
{
protected:
  ~VultureScene() override
  {
    Defense.reset();
    Vultures.reset();
    if (Match)
    {
      for (int id = 0; id < Match->world().unitCount(); ++id)
        if (BWAPI::Unit* unit = Match->unit(Me, id))
          eraseUnitAgent(unit);
      Match->end();
    }
    warManager = nullptr;
    defenseManager = nullptr;
    playerProfileExt = nullptr;  // published by Load, freed with the scene
    baseManager = nullptr;
    expansionOrderFrames.clear();
    debugLogCapture = nullptr;
    BWAPI::Broodwar = nullptr;
  }

  void Load(const std::string& map, BWAPI::Race foe = BWAPI::Races::Zerg)
  {
    Match = std::make_unique<bwsim::TestMatch>(
        bwsim::Terrain::fromMap(bwsim::loadMap(std::string(BRAMIX_MAPS_DIR) + "/" + map)));
    Me = Match->addPlayer({"me", BWAPI::Races::Terran});
    Foe = Match->addPlayer({"enemy", foe});
    Match->setModule(Me, &MyModule);
    Match->setModule(Foe, &FoeModule);
    Match->start();
    BWAPI::Broodwar = &Match->view(Me);
    BuildWorld();
    Own->onStart();
    // The home is found among the own units.
    Registry = std::make_unique<UnitListRegistry>(State.get(), &Strategy);
    Registry->refresh();
    playerProfileExt = Home.get();
    Home->setStartLocation(BWTA::getStartLocation(BWAPI::Broodwar->self()));
    Home->onStart();
    Enemies->onStart();
    Enemies->setEnemyRace(foe);
    Bases = std::make_unique<BaseManager>(State.get(), nullptr, Home.get());
    warManager = &Plan;
    Vultures = std::make_unique<VultureManager>(&Arbiter, State.get(), Home.get(), Bases.get());
    Defense = std::make_unique<DefenseManager>(&Arbiter, State.get(), Distances.get(), Home.get(), Enemies.get(),
                                               Bases.get(), nullptr, Vultures.get(), &Strategy);
    latencyFrames = BWAPI::Broodwar->getLatencyFrames();
    VultureTraces().clear();
    debugLogCapture = [](const char* line) { VultureTraces().push_back(line); };
    Refresh();
  }

  // As the module does at the start of a frame, at the scene's frame.
  void Refresh()
  {
    Registry->refresh();
    refreshCombatLists();
    frameCopy = State->frame;
    Seen = Match->world().pending().size();
  }

  void At(int frame)
  {
    State->frame = frame;
    frameCopy = frame;
  }

  void Research(BWAPI::TechType tech)
  {
    Own->Researched.insert(tech);
    std::vector<char>& researched = Match->world().player(Me).researched;
    if (researched.size() <= static_cast<std::size_t>(tech.getID()))
      researched.resize(tech.getID() + 1);
    researched[tech.getID()] = 1;
  }

  // A unit placed at the pixel position, known from the next frame, and the lists refreshed.
  BWAPI::Unit* Place(int player, BWAPI::UnitType type, BWAPI::Position at)
  {
    const int id = Match->place(player, type, at.x(), at.y());
    Match->step(1);
    Refresh();
    return Match->unit(Me, id);
  }

  // An own Vulture held by the manager with the task, carrying the mines.
  BWAPI::Unit* Vulture(BWAPI::Position at, int task = VultureTask::Unassigned, int mines = 0)
  {
    BWAPI::Unit* unit = Place(Me, BWAPI::UnitTypes::Terran_Vulture, at);
    Truth(unit).status.spiderMines = mines;
    Vultures->vultureTasks[unit] = task;
    return unit;
  }

  bwsim::UnitState& Truth(BWAPI::Unit* unit) { return Match->world().unit(unit->getID()); }

  // The own player's commands given since the last refresh or call, in order.
  std::vector<bwsim::Command> Issued()
  {
    std::vector<bwsim::Command> issued;
    const auto& pending = Match->world().pending();
    for (std::size_t i = Seen; i < pending.size(); ++i)
      if (pending[i].player == Me)
        issued.push_back(pending[i]);
    Seen = pending.size();
    return issued;
  }

  int Traced(const std::string& text)
  {
    int count = 0;
    for (const std::string& line : VultureTraces())
      count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
  }

  BWAPI::Position HomePosition() const { return Home->getHomePosition(); }

  VultureSceneModule MyModule, FoeModule;
  std::unique_ptr<bwsim::TestMatch> Match;
  int Me = 0, Foe = 0;
  SceneStrategy Strategy{false, false};
  std::unique_ptr<UnitListRegistry> Registry;
  std::unique_ptr<BaseManager> Bases;
  Arbitrator::Arbitrator<BWAPI::Unit*, double> Arbiter;
  ArmyPlan Plan;
  std::unique_ptr<DefenseManager> Defense;
  std::unique_ptr<VultureManager> Vultures;
  std::size_t Seen = 0;
};
}  // namespace
