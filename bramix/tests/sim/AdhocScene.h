#pragma once
// The ad-hoc build-order manager on a shipped map over the base scene's queue, bases and
// placer, with the threat levels, the army's play, the research, the supply and the enemy's race
// the test sets, a defense manager for the bases' defence spots and a repairer manager for the
// turret stage.
#include "BaseScene.h"

#include "military/DefenseManager.h"
#include "military/Random.h"
#include "military/RepairerManager.h"
#include "military/WarManager.h"
#include "production/AdhocBuildOrderManager.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class AdhocThreats : public EnemyWarManagerStrategy
{
public:
  using EnemyWarManagerStrategy::EnemyWarManagerStrategy;
  int getAirThreatLevel() override { return Air; }
  int getDropThreatLevel() override { return Drop; }
  int getEnemyMechLevel() override { return Mech; }
  int getEnemyTankLevel() override { return Tank; }
  int getCloakThreatLevel() override { return Cloak; }
  int getEnemyUnitCount(BWAPI::UnitType type) override { return Counts[type]; }
  int Air = 0, Drop = 0, Mech = 0, Tank = 0, Cloak = 0;
  std::map<BWAPI::UnitType, int> Counts;
};

class AdhocPlay : public SceneStrategy
{
public:
  AdhocPlay() : SceneStrategy(false, false) {}
  bool isMecha(bool) override { return Mecha; }
  bool shouldTrainInfantry(bool) override { return Infantry; }
  bool isBionicArmyReady() override { return ArmyReady; }
  int getAntiAirStage() override { return AntiAirStage; }
  bool Mecha = false, Infantry = false, ArmyReady = true;
  int AntiAirStage = 0;
};

class AdhocWar : public IWarManager, public MacroManager
{
public:
  void onFrame() override {}
  BWAPI::Position getAttackCheckpoint() override { return BWAPI::Positions::None; }
  int getAttackMode() override { return 0; }
  int getAttackPositionCount() override { return 0; }
  int getAttackPositionIndex() override { return 0; }
  std::vector<std::pair<int, int>> getAttackPositions() override { return {}; }
  int getAttackStage() override { return 0; }
  bool isTargetUnknown() override { return false; }
  void refreshAttackPositionCount() override {}
};

// Research, levels and supply as the test sets them; money stays the game's.
class AdhocProfile : public SceneProfile
{
public:
  using SceneProfile::SceneProfile;
  bool hasResearched(BWAPI::TechType tech) override { return Researched.count(tech) != 0; }
  int getUpgradeLevel(BWAPI::UpgradeType upgrade) override { return Levels[upgrade]; }
  int getSupplyUsed() override { return Supply; }
  std::set<BWAPI::TechType> Researched;
  std::map<BWAPI::UpgradeType, int> Levels;
  int Supply = 0;
};

// The scene's home that also knows the start location.
class AdhocHome : public SceneHome
{
public:
  BWTA::BaseLocation* getStartLocation() override { return Start; }
  BWTA::BaseLocation* Start = nullptr;
};

class AdhocScene : public BaseScene
{
protected:
  explicit AdhocScene(const std::string& map = "Crossing")
      : BaseScene(map),
        Profile(State.get()),
        Threats(State.get(), &Enemies),
        Wanted(State.get(), &Resources, &Enemies, Own.get(), &Construction, &Threats),
        Defense(&Arbiter, State.get(), nullptr, &Home, &Enemies, &Bases, &Border, nullptr, &Play),
        Repairs(&Arbiter, Own.get(), &Home, Placer.get(), &Workers, &Builds, nullptr, &Threats),
        Adhoc(State.get(), &Profile, &Resources, &Start, Placer.get(), &Bases, &Wanted, &Queue, &Construction, &Defense,
              &War, &Threats, &Play)
  {
    Start.HomeTile = Home.HomeTile;
    Start.HomeRegion = Home.HomeRegion;
    Start.Natural = Home.Natural;
    Start.Start = Main;
    ::setenv("BWAI_SEED", "3", 1);
    std::srand(3);
    repairerManager = &Repairs;
    Enemies.setEnemyRace(BWAPI::Races::Zerg);
  }
  ~AdhocScene() override
  {
    repairerManager = nullptr;
    defenseManager = nullptr;
    adhocBuildOrderManager = nullptr;
    ::unsetenv("BWAI_SEED");
  }

  // The wanted total of the type at the priority; 0 when none.
  int Total(BWAPI::UnitType type, int priority)
  {
    auto& byBuilder = Queue.items[priority].units[type.whatBuilds().first];
    const auto found = byBuilder.find(type);
    return found == byBuilder.end() ? 0 : found->second.absoluteCount;
  }
  // The extra units of the type at the priority, over every tile.
  int Extra(BWAPI::UnitType type, int priority, BWAPI::TilePosition tile = BWAPI::TilePositions::None)
  {
    auto& byBuilder = Queue.items[priority].units[type.whatBuilds().first];
    const auto found = byBuilder.find(type);
    if (found == byBuilder.end())
      return 0;
    int extra = 0;
    for (const auto& [at, count] : found->second.additional)
      if (tile == BWAPI::TilePositions::None || at == tile)
        extra += count;
    return extra;
  }
  // Every priority that holds the type.
  std::set<int> Priorities(BWAPI::UnitType type)
  {
    std::set<int> levels;
    for (auto& [priority, level] : Queue.items)
    {
      const auto byBuilder = level.units.find(type.whatBuilds().first);
      if (byBuilder != level.units.end() && byBuilder->second.count(type) != 0)
        levels.insert(priority);
    }
    return levels;
  }
  bool Traced(const std::string& text)
  {
    return std::find(SceneTraces().begin(), SceneTraces().end(), text) != SceneTraces().end();
  }
  int TraceCount(const std::string& text)
  {
    return static_cast<int>(std::count(SceneTraces().begin(), SceneTraces().end(), text));
  }
  // A completed own building on the first free site of the row beside the start base, rows 4
  // tiles apart; its id.
  int GiveId(BWAPI::UnitType type, int row, bool completed = true)
  {
    const BWAPI::TilePosition base = Depot->getTilePosition();
    for (int dx : {6, 9, 12, 15, 18, 21, 24, 27, -10, -14, -18, -22})
    {
      const BWAPI::TilePosition at(base.x() + dx, base.y() - 8 + 4 * row);
      if (BWAPI::Broodwar->canBuildHere(nullptr, at, type) &&
          (!type.canBuildAddon() ||
           BWAPI::Broodwar->canBuildHere(nullptr, BWAPI::TilePosition(at.x() + 4, at.y() + 1),
                                         BWAPI::UnitTypes::Terran_Machine_Shop)))
      {
        const int id = Match.placeAtTile(Me, type, at.x(), at.y(), completed);
        Match.step(1);
        Refresh();
        return id;
      }
    }
    ADD_FAILURE() << "no site for " << type.getName();
    return -1;
  }
  BWAPI::Unit* Give(BWAPI::UnitType type, int row, bool completed = true)
  {
    const int id = GiveId(type, row, completed);
    return id < 0 ? nullptr : Match.unit(Me, id);
  }
  // Unfinished buildings of the type, out of the way; they count as owned.
  void Unfinished(BWAPI::UnitType type, int count)
  {
    const BWAPI::TilePosition corner(Depot->getTilePosition().x() - 20, Depot->getTilePosition().y() - 20);
    for (int i = 0; i < count; ++i)
      Match.placeAtTile(Me, type, corner.x(), corner.y(), false);
    Match.step(1);
    Refresh();
  }
  // The parent with the add-on attached beside it.
  BWAPI::Unit* GiveWithAddon(BWAPI::UnitType type, BWAPI::UnitType addon, int row)
  {
    const int id = GiveId(type, row);
    if (id < 0)
      return nullptr;
    const BWAPI::TilePosition at = Match.unit(Me, id)->getTilePosition();
    const int addonId = Match.placeAtTile(Me, addon, at.x() + 4, at.y() + 1);
    Match.world().unit(id).addon = addonId;
    Match.world().unit(addonId).addonParent = id;
    Match.step(1);
    Refresh();
    return Match.unit(Me, id);
  }
  // A unit of the player whose edge lies that far from the point, along its row and away from the
  // nearer side of the map; its id.
  int PlaceAtDistance(int player, BWAPI::UnitType type, BWAPI::Position from, int distance)
  {
    const int away = from.x() < BWAPI::Broodwar->mapWidth() * 16 ? 1 : -1;
    int x = from.x() + away * (distance + 20);
    const int probe = Match.place(player, type, x, from.y());
    Match.step(1);
    x += away * (distance - static_cast<int>(Match.view(player).getUnit(probe)->getDistance(from)));
    Match.world().killUnit(probe);
    const int id = Match.place(player, type, x, from.y());
    Match.step(1);
    Refresh();
    return id;
  }
  // The commands given this frame take effect, and the lists see them.
  void Settle()
  {
    const int frame = State->frame;
    Match.step(1);
    Refresh();
    State->frame = frame;
  }

  AdhocHome Start;
  AdhocProfile Profile;
  AdhocThreats Threats;
  RequestedTypes Wanted;
  AdhocPlay Play;
  AdhocWar War;
  DefenseManager Defense;
  RepairerManager Repairs;
  AdhocBuildOrderManager Adhoc;
};
