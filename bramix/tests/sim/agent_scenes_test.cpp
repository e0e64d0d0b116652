// The unit agents in simulated scenes on the shipped maps, each frame's lists refreshed as the
// module refreshes them and the agents called by the test: target choice, attacks, maneuvers,
// the siege tanks' siege and unsiege, and a small fight run by the fight loop's rule.
#include "core/Cache.h"
#include "core/EnemyProfile.h"
#include "core/EnemyWarManagerStrategy.h"
#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/MainManager.h"
#include "core/PlayerProfile.h"
#include "core/UnitListRegistry.h"
#include "core/Walkability.h"
#include "military/IUnitAgent.h"
#include "military/Random.h"
#include "military/UnitAgent.h"
#include "military/UnitAgentSiegeTank.h"
#include "military/UnitAgentType.h"
#include "military/WarManagerStrategy.h"
#include "production/DebugLog.h"

#include "bwmap/MapData.h"
#include "bwsim/Terrain.h"
#include "bwsim/TestMatch.h"

#include <BWTA.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace BWAPI;

namespace
{
class Idle : public AIModule
{
};

// The core's research answer is still a placeholder: the test says what is researched.
class ResearchedProfile : public PlayerProfile
{
public:
  using PlayerProfile::PlayerProfile;
  std::set<TechType> Researched;
  bool hasResearched(TechType tech) override { return Researched.count(tech) != 0; }
};

// Attacker records set by the test.
class RecordsProfile : public EnemyProfile
{
public:
  using EnemyProfile::EnemyProfile;
  std::map<Unit*, std::map<Unit*, int>> Records;
  std::map<Unit*, std::map<Unit*, int>> getReservedTable() override { return Records; }
};

std::vector<std::string>& Traces()
{
  static std::vector<std::string> lines;
  return lines;
}

class BramixAgentScenes : public ::testing::Test
{
protected:
  ~BramixAgentScenes() override
  {
    if (Match)
    {
      for (Unit* unit : Seen)
        eraseUnitAgent(unit);
      for (UnitGroup* list : {&siegeTanksSnapshot, &enemyDetectors, &enemyTargets, &enemyGroundTargets})
        list->clear();
      SiegeFrameMap.clear();
      SiegeStartMap.clear();
      NearSiegeFrameMap.clear();
      Match->end();
    }
    walkabilityGrid = nullptr;
    groundDistanceCache = nullptr;
    debugLogCapture = nullptr;
    Broodwar = nullptr;
  }

  void Load(const std::string& map, Race foe)
  {
    Match = std::make_unique<bwsim::TestMatch>(
        bwsim::Terrain::fromMap(bwsim::loadMap(std::string(BRAMIX_MAPS_DIR) + "/" + map)));
    Me = Match->addPlayer({"me", Races::Terran});
    Foe = Match->addPlayer({"enemy", foe});
    Match->setModule(Me, &MyModule);
    Match->setModule(Foe, &FoeModule);
    Match->start();
    Broodwar = &Match->view(Me);
    BWTA::readMap();
    BWTA::analyze();
    initUnitAgentTypes();
    State = std::make_unique<GameState>();
    Grid.assign(WalkabilityGridSize, -1);
    walkabilityGrid = Grid.data();
    walkabilityWidth = State->mapWidth;
    walkabilityHeight = State->mapHeight;
    Distances = std::make_unique<GroundDistanceCache>();
    Own = std::make_unique<ResearchedProfile>(State.get());
    Own->onStart();
    Enemies = std::make_unique<RecordsProfile>(State.get(), Own.get(), nullptr);
    Enemies->setEnemyRace(foe);
    FrameCache = std::make_unique<Cache>(State.get());
    EnemyMix = std::make_unique<EnemyWarManagerStrategy>(State.get(), Enemies.get());
    Strategy = std::make_unique<WarManagerStrategy>(State.get(), nullptr, Enemies.get(), nullptr, EnemyMix.get(),
                                                    nullptr, nullptr);
    Registry = std::make_unique<UnitListRegistry>(State.get(), Strategy.get());
    latencyFrames = Broodwar->getLatencyFrames();
    for (Unit* unit : Broodwar->self()->getUnits())
      if (unit->getType().isResourceDepot())
        Base = unit->getPosition();
    Traces().clear();
    debugLogCapture = [](const char* line) { Traces().push_back(line); };
    Refresh();
  }

  // As the module does at the start of a frame.
  void Refresh()
  {
    State->frame = Broodwar->getFrameCount();
    frameCopy = State->frame;
    Registry->refresh();
    refreshCombatLists();
    for (Unit* unit : Broodwar->getAllUnits())
      Seen.insert(unit);
  }

  void Step(int frames = 1)
  {
    Match->step(frames);
    Refresh();
  }

  void Research(TechType tech)
  {
    Own->Researched.insert(tech);
    Match->world().player(Me).researched[tech.getID()] = 1;
  }

  // A unit placed at the offset from the own base, and the lists refreshed.
  Unit* Place(int player, UnitType type, int dx, int dy)
  {
    const int id = Match->place(player, type, Base.x() + dx, Base.y() + dy);
    Step();
    return Match->unit(Me, id);
  }

  bwsim::UnitState& Truth(Unit* unit) { return Match->world().unit(unit->getID()); }

  IUnitAgent* Agent(Unit* unit) { return IUnitAgent::factory(unit, false); }
  IUnitAgentSiegeTank* Tank(Unit* unit) { return dynamic_cast<IUnitAgentSiegeTank*>(Agent(unit)); }

  int Count(const std::string& text)
  {
    int count = 0;
    for (const std::string& line : Traces())
      count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
  }

  Idle MyModule, FoeModule;
  std::unique_ptr<bwsim::TestMatch> Match;
  int Me = 0, Foe = 0;
  std::vector<int> Grid;
  std::unique_ptr<GameState> State;
  std::unique_ptr<GroundDistanceCache> Distances;
  std::unique_ptr<ResearchedProfile> Own;
  std::unique_ptr<RecordsProfile> Enemies;
  std::unique_ptr<Cache> FrameCache;
  std::unique_ptr<EnemyWarManagerStrategy> EnemyMix;
  std::unique_ptr<WarManagerStrategy> Strategy;
  std::unique_ptr<UnitListRegistry> Registry;
  Position Base = Positions::None;
  // Every unit that may have an agent, the dead ones too.
  std::set<Unit*> Seen;
};

// A tank of the army as the war manager drives it: updateSiege while it is neither sieged nor
// sieging, updateUnsiege while sieged.
void DriveTank(IUnitAgentSiegeTank* tank)
{
  Unit* unit = tank->getUnit();
  if (unit->isSieged())
    tank->updateUnsiege(0, false);
  else if (unit->getOrder() != Orders::Sieging && !tank->isInAttackAnimation())
    tank->updateSiege();
}

TEST_F(BramixAgentScenes, ATankSiegesAsADragoonComesNearAndUnsiegesForAZealotAtItsSide)
{
  Load("Crossing.map", Races::Protoss);
  Research(TechTypes::Tank_Siege_Mode);
  std::srand(1);
  Unit* unit = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160, 224);
  IUnitAgentSiegeTank* tank = Tank(unit);
  ASSERT_NE(tank, nullptr);
  Unit* dragoon = Place(Foe, UnitTypes::Protoss_Dragoon, 160 + 520, 224);
  Match->command(Foe, UnitCommand::move(Match->unit(Foe, dragoon->getID()), unit->getPosition()));
  int siegedAt = -1;
  double distanceAtSiege = 0;
  for (int frame = 0; frame < 400 && siegedAt < 0; ++frame)
  {
    Step();
    DriveTank(tank);
    if (unit->getLastCommand().getType() == UnitCommandTypes::Siege)
    {
      siegedAt = State->frame;
      distanceAtSiege = unit->getDistance(dragoon);
    }
  }
  ASSERT_GE(siegedAt, 0);
  EXPECT_LE(distanceAtSiege, 384);
  EXPECT_GT(distanceAtSiege, UnitTypes::Terran_Siege_Tank_Tank_Mode.groundWeapon().maxRange());
  EXPECT_EQ(SiegeStartMap[unit], siegedAt);
  Step(80);
  ASSERT_TRUE(unit->isSieged());

  // The Dragoon gone, a Zealot steps beside the sieged tank, inside its minimum range.
  Match->world().killUnit(dragoon->getID());
  Step();
  Place(Foe, UnitTypes::Protoss_Zealot, 160 + 40, 224);
  EXPECT_TRUE(enemyGroundTargets.inWeaponRangeOf(unit).empty());
  DriveTank(tank);
  EXPECT_EQ(unit->getLastCommand().getType(), UnitCommandTypes::Unsiege);
  Step(80);
  EXPECT_FALSE(unit->isSieged());
}

// The fight loop's rule for one unit: shoot what is in range when ready, else maneuver.
void Fight(IUnitAgent* agent)
{
  if (agent->isCommandReady() && agent->canAttackNow())
    if (IUnitAgent* target = agent->chooseTarget(false, true))
      if (agent->attackUnitAgent(target))
        return;
  if (!agent->isInAttackAnimation())
    agent->maneuver(0);
}

TEST_F(BramixAgentScenes, SixMarinesRunByTheFightLoopKillFourZerglings)
{
  Load("Crossing.map", Races::Zerg);
  std::srand(2);
  std::vector<Unit*> marines;
  for (int i = 0; i < 6; ++i)
    marines.push_back(Place(Me, UnitTypes::Terran_Marine, 128 + 24 * (i % 3), 200 + 24 * (i / 3)));
  std::vector<Unit*> zerglings;
  for (int i = 0; i < 4; ++i)
    zerglings.push_back(Place(Foe, UnitTypes::Zerg_Zergling, 330 + 20 * i, 220));
  for (Unit* zergling : zerglings)
    Match->command(Foe, UnitCommand::attack(Match->unit(Foe, zergling->getID()), marines[0]->getPosition()));
  int frame = 0;
  for (; frame < 720; ++frame)
  {
    Step();
    bool anyAlive = false;
    for (Unit* zergling : zerglings)
      anyAlive = anyAlive || zergling->exists();
    if (!anyAlive)
      break;
    for (Unit* marine : marines)
      if (marine->exists())
        Fight(Agent(marine));
  }
  EXPECT_LT(frame, 720);
  int alive = 0;
  for (Unit* marine : marines)
    alive += marine->exists() ? 1 : 0;
  EXPECT_GE(alive, 3);
}
}  // namespace
