// The war manager in simulated scenes on Crossing, each frame's lists refreshed as the module
// refreshes them: the frame step without a target, the unit events, the checkpoint and the path,
// harassment and mobilisation with the choke workers and repairers, and the scouting building.
#include "core/EnemyWarManagerStrategy.h"
#include "core/MainManager.h"
#include "core/PathHelpers.h"
#include "core/PlayerProfileResources.h"
#include "core/UnitListRegistry.h"
#include "military/DefenseManager.h"
#include "military/IUnitAgent.h"
#include "military/RepairerManager.h"
#include "military/UnitAgentSiegeTank.h"
#include "military/WarManager.h"
#include "production/BuildOrderManager.h"
#include "production/BuildingPlacer.h"
#include "production/DebugLog.h"
#include "production/WorkerManager.h"

#include "../fakes/QueueParts.h"
#include "IdleOpponent.h"
#include "SceneRandom.h"
#include "SceneStrategy.h"
#include "SceneTraces.h"
#include "SceneWorld.h"

#include "bwmap/MapData.h"
#include "bwsim/Terrain.h"
#include "bwsim/TestMatch.h"

#include <BWTA.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace BWAPI;

namespace
{
// Research and the supply used as the test sets them (-1: the game's).
class SceneOwnProfile : public PlayerProfile
{
public:
  using PlayerProfile::PlayerProfile;
  std::set<TechType> Researched;
  int Supply = -1;
  bool hasResearched(TechType tech) override { return Researched.count(tech) != 0; }
  int getSupplyUsed() override { return Supply >= 0 ? Supply : PlayerProfile::getSupplyUsed(); }
};

// The target, the enemy start and the army comparison as the test sets them.
class SceneEnemyProfile : public EnemyProfile
{
public:
  using EnemyProfile::EnemyProfile;
  TilePosition Target = TilePositions::Unknown;
  TilePosition Start = TilePositions::None;
  bool Uncertain = false;
  bool Larger = true;
  bool Safe = false;
  TilePosition getAttackTargetPosition() override { return Target; }
  // The translation of each checkpoint computation, read where the computation starts.
  std::vector<int> Translations;
  TilePosition getEnemyStartLocation() override
  {
    Translations.push_back(::gameState->attackOuterCheckpointTranslation);
    return Start;
  }
  bool isEnemyStartLocationUncertain() override { return Uncertain; }
  bool isOwnArmyLarger() override { return Larger; }
  bool isAttackTargetSafe(Position) override { return Safe; }
};

class SceneEnemyMix : public EnemyWarManagerStrategy
{
public:
  using EnemyWarManagerStrategy::EnemyWarManagerStrategy;
  int Zerglings = 0;
  int getEnemyUnitCount(UnitType type) override
  {
    return type == UnitTypes::Zerg_Zergling ? Zerglings : EnemyWarManagerStrategy::getEnemyUnitCount(type);
  }
};

bwsim::Terrain crossing()
{
  return bwsim::Terrain::fromMap(bwsim::loadMap(std::string(BRAMIX_MAPS_DIR) + "/Crossing.map"));
}

class BramixWarManager : public SceneWorld<SceneOwnProfile, PlayerProfileExt, SceneEnemyProfile>
{
protected:
  explicit BramixWarManager(Race foe = Races::Zerg, bwsim::Terrain terrain = crossing()) : Match(std::move(terrain))
  {
    Me = Match.addPlayer({"me", Races::Terran});
    Foe = Match.addPlayer({"enemy", foe});
    Match.setModule(Me, &MyModule);
    Match.setModule(Foe, &FoeModule);
    Match.start();
    Broodwar = &Match.view(Me);
    staticMinerals.clear();
    mapCenterWalkable = Positions::Invalid;
    BuildWorld();
    Own->onStart();
    Enemies->setEnemyRace(foe);
    EnemyMix = std::make_unique<SceneEnemyMix>(State.get(), Enemies.get());
    Registry = std::make_unique<UnitListRegistry>(State.get(), &Strategy);
    Defense = std::make_unique<DefenseManager>(nullptr, State.get(), nullptr, Home.get(), Enemies.get(), nullptr,
                                               nullptr, nullptr, &Strategy);
    Repairers = std::make_unique<RepairerManager>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr);
    repairerManager = Repairers.get();
    Resources = std::make_unique<PlayerProfileResources>(Own.get());
    Workers = std::make_unique<WorkerManager>(nullptr, State.get(), Home.get(), nullptr);
    Parts = std::make_unique<QueueParts>(State.get(), Own.get(), Resources.get(), Home.get(), Enemies.get(),
                                         EnemyMix.get(), Workers.get());
    Placer = &Parts->Placer;
    War = std::make_unique<WarManager>(State.get(), Own.get(), Enemies.get(), Home.get(), EnemyMix.get(), &Strategy);
    warManager = War.get();
    latencyFrames = Broodwar->getLatencyFrames();
    for (Unit* unit : Broodwar->self()->getUnits())
      if (unit->getType().isResourceDepot())
        Base = unit->getPosition();
    SceneTraces().clear();
    debugLogCapture = [](const char* line) { SceneTraces().push_back(line); };
    Refresh();
    // The home stands on the start depot of the lists.
    Home->refreshHome();
  }

  ~BramixWarManager() override
  {
    // Every unit's agent, seen now or not.
    for (int id = 0; id < Match.world().unitCount(); ++id)
      eraseUnitAgent(Match.view(Me).unitView(id));
    for (UnitGroup* list : {&siegeTanksSnapshot, &enemyDetectors, &enemyTargets, &enemyGroundTargets})
      list->clear();
    SiegeFrameMap.clear();
    Match.end();
    warManager = nullptr;
    repairerManager = nullptr;
    defenseManager = nullptr;
    buildOrderManager = nullptr;
    buildingPlacer = nullptr;
    debugLogCapture = nullptr;
    staticMinerals.clear();
    Broodwar = nullptr;
  }

  // As the module does at the start of a frame; a frame set by the test stays.
  void Refresh()
  {
    State->frame = Frame >= 0 ? Frame : Broodwar->getFrameCount();
    frameCopy = State->frame;
    Registry->refresh();
    refreshCombatLists();
    // The world applies and forgets the commands at each step.
    SeenCommands = Match.world().pending().size();
  }

  void Step(int frames = 1)
  {
    Match.step(frames);
    Refresh();
  }

  void At(int frame)
  {
    Frame = frame;
    Refresh();
  }

  // Units of the player at the offset from the own base, seen from the next frame on.
  std::vector<Unit*> Place(int player, UnitType type, int count, int dx, int dy)
  {
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
      ids.push_back(Match.place(player, type, Base.x() + dx + 24 * (i % 6), Base.y() + dy + 24 * (i / 6)));
    Step();
    std::vector<Unit*> units;
    for (int id : ids)
      units.push_back(Match.unit(Me, id));
    return units;
  }

  bwsim::UnitState& Truth(Unit* unit) { return Match.world().unit(unit->getID()); }

  // The commands given since the last call.
  std::vector<bwsim::Command> Issued()
  {
    std::vector<bwsim::Command> issued;
    const auto& pending = Match.world().pending();
    for (std::size_t i = SeenCommands; i < pending.size(); ++i)
      if (pending[i].player == Me)
        issued.push_back(pending[i]);
    SeenCommands = pending.size();
    return issued;
  }
  std::vector<bwsim::Command> IssuedTo(Unit* unit)
  {
    std::vector<bwsim::Command> mine;
    for (const bwsim::Command& command : Issued())
      if (command.unit == unit->getID())
        mine.push_back(command);
    return mine;
  }
  void ForgetCommands() { Issued(); }
  // The commands of the type given to the unit since the last call.
  long CountIssuedTo(Unit* unit, UnitCommandType type)
  {
    const std::vector<bwsim::Command> given = IssuedTo(unit);
    return std::count_if(given.begin(), given.end(), [type](const bwsim::Command& c) { return c.type == type.getID(); });
  }

  int Count(const std::string& text)
  {
    int count = 0;
    for (const std::string& line : SceneTraces())
      count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
  }

  // The other start location and its region.
  TilePosition EnemyStart()
  {
    for (BWTA::BaseLocation* start : BWTA::getStartLocations())
      if (start != BWTA::getStartLocation(Broodwar->self()))
        return start->getTilePosition();
    return TilePositions::None;
  }

  // The home region's chokepoint as the defended one.
  BWTA::Chokepoint* DefendHomeChokepoint()
  {
    BWTA::Chokepoint* chokepoint = *Home->getHomeRegion()->getChokepoints().begin();
    State->defenseChokepoints = {chokepoint};
    State->defenseChokepointIndex = 0;
    State->defenseChokepointTile = TilePosition(chokepoint->getCenter());
    return chokepoint;
  }

  // One frame of a wave still mobilizing with no squadron yet: the stage it is at after.
  int StageAfterMobilizing()
  {
    War->attackStage = AttackStage::Mobilize;
    War->squadron.clear();
    War->onFrame();
    return War->getAttackStage();
  }

  // A mass attack on the enemy start from the defended home chokepoint, four tanks strong
  // enough for either wave, at frame 5000.
  std::vector<Unit*> FourTanksReadyToLaunch()
  {
    DefendHomeChokepoint();
    Enemies->Start = EnemyStart();
    Enemies->Target = EnemyStart();
    War->attackMode = AttackMode::MassAttack;
    State->armyStrengthL2Prepare = State->armyStrengthL3Prepare = 4;
    std::vector<Unit*> tanks = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 4, 200, 200);
    At(5000);
    return tanks;
  }

  // A mass attack on the enemy start from the defended home chokepoint, still mobilizing: idle
  // Marines (two are too few to launch), and an armed Zergling in sight so that the units by the
  // chokepoint are not gathered instead.
  void MarinesWaitingInSightOfAZergling(int marines)
  {
    DefendHomeChokepoint();
    Place(Me, UnitTypes::Terran_Marine, marines, 200, 200);
    Place(Foe, UnitTypes::Zerg_Zergling, 1, 200, 420);
    Enemies->Start = EnemyStart();
    Enemies->Target = EnemyStart();
    War->attackMode = AttackMode::MassAttack;
    State->armyStrengthL2Prepare = 6;
  }

  Idle MyModule, FoeModule;
  bwsim::TestMatch Match;
  int Me = 0, Foe = 0;
  int Frame = -1;
  std::size_t SeenCommands = 0;
  std::unique_ptr<SceneEnemyMix> EnemyMix;
  SceneStrategy Strategy{false, false};
  std::unique_ptr<UnitListRegistry> Registry;
  std::unique_ptr<DefenseManager> Defense;
  std::unique_ptr<RepairerManager> Repairers;
  std::unique_ptr<PlayerProfileResources> Resources;
  std::unique_ptr<WorkerManager> Workers;
  std::unique_ptr<QueueParts> Parts;
  BuildingPlacer* Placer = nullptr;
  std::unique_ptr<WarManager> War;
  Position Base = Positions::None;
};

// ---- Frame step and unit events ----

TEST_F(BramixWarManager, WithoutCollaboratorsNothingIsSetAndNothingRuns)
{
  WarManager broken(State.get(), nullptr, Enemies.get(), Home.get(), EnemyMix.get(), &Strategy);
  EXPECT_EQ(broken.getAttackCheckpoint(), Positions::None);
  EXPECT_EQ(broken.getAttackMode(), AttackMode::Harass);
  EXPECT_EQ(broken.getAttackStage(), AttackStage::Mobilize);
  EXPECT_FALSE(broken.isTargetUnknown());
  Enemies->Target = EnemyStart();
  broken.onFrame();
  broken.sendScoutBuildingHome();
  EXPECT_EQ(broken.computedCheckpoint, Positions::None);
  EXPECT_EQ(broken.getNearestChokepointCenter(EnemyStart().x(), EnemyStart().y(), 0), Positions::Invalid);
}

// Missing any one of the six collaborators, the manager keeps none of them; one taken from a
// whole manager leaves it without its collaborators too.
TEST_F(BramixWarManager, MissingAnyOneCollaboratorTheManagerHasNone)
{
  const auto fields = [](WarManager& war) {
    return std::vector<const void*>{war.gameState,        war.playerProfile,           war.enemyProfile,
                                    war.playerProfileExt, war.enemyWarManagerStrategy, war.warManagerStrategy};
  };
  for (int missing = 0; missing < 6; ++missing)
  {
    WarManager broken(missing == 0 ? nullptr : State.get(), missing == 1 ? nullptr : Own.get(),
                      missing == 2 ? nullptr : Enemies.get(), missing == 3 ? nullptr : Home.get(),
                      missing == 4 ? nullptr : EnemyMix.get(), missing == 5 ? nullptr : &Strategy);
    EXPECT_FALSE(broken.hasCollaborators()) << missing;
    EXPECT_EQ(fields(broken), std::vector<const void*>(6, nullptr)) << missing;

    WarManager whole(State.get(), Own.get(), Enemies.get(), Home.get(), EnemyMix.get(), &Strategy);
    EXPECT_TRUE(whole.hasCollaborators());
    EXPECT_NE(fields(whole)[static_cast<std::size_t>(missing)], nullptr);
    switch (missing)
    {
    case 0: whole.gameState = nullptr; break;
    case 1: whole.playerProfile = nullptr; break;
    case 2: whole.enemyProfile = nullptr; break;
    case 3: whole.playerProfileExt = nullptr; break;
    case 4: whole.enemyWarManagerStrategy = nullptr; break;
    default: whole.warManagerStrategy = nullptr; break;
    }
    EXPECT_FALSE(whole.hasCollaborators()) << missing;
  }
}

TEST_F(BramixWarManager, AnUnknownTargetRegroupsTheIdleArmyInAMassAttackOnly)
{
  std::vector<Unit*> idle = Place(Me, UnitTypes::Terran_Marine, 3, 200, 200);
  std::vector<Unit*> moving = Place(Me, UnitTypes::Terran_Marine, 1, 200, 300);
  std::vector<Unit*> workers = Place(Me, UnitTypes::Terran_SCV, 1, 300, 200);
  moving[0]->move(Position(Base.x() + 600, Base.y() + 300));
  Step(2);
  // Past the regroup order's first pause, not on its stop frame.
  At(500);
  ForgetCommands();

  Enemies->Target = TilePositions::Unknown;
  War->onFrame();
  EXPECT_TRUE(Issued().empty());
  EXPECT_FALSE(War->isTargetUnknown());

  War->attackMode = AttackMode::MassAttack;
  War->attackStage = AttackStage::Attack;
  War->lastTarget = TilePosition(5, 5);
  War->attackCheckpoint = Position(160, 160);
  War->onFrame();
  std::set<int> commanded;
  for (const bwsim::Command& command : Issued())
    commanded.insert(command.unit);
  for (Unit* unit : idle)
    EXPECT_EQ(commanded.count(unit->getID()), 1u);
  EXPECT_EQ(commanded.count(moving[0]->getID()), 0u);
  EXPECT_EQ(commanded.count(workers[0]->getID()), 0u);
  EXPECT_TRUE(War->isTargetUnknown());
  EXPECT_EQ(War->lastTarget, TilePosition(5, 5));
  EXPECT_EQ(War->getAttackCheckpoint(), Position(160, 160));
  EXPECT_EQ(War->getAttackStage(), AttackStage::Attack);

  // A known target again clears the mark.
  Enemies->Target = EnemyStart();
  War->computedCheckpoint = Position(160, 160);
  War->attackStage = AttackStage::Push;
  War->attackPath = {EnemyStart()};
  War->onFrame();
  EXPECT_FALSE(War->isTargetUnknown());
  EXPECT_EQ(War->lastTarget, EnemyStart());
}

TEST_F(BramixWarManager, WithoutSiegeModeTheArmysTanksAreNeverSieged)
{
  std::vector<Unit*> tanks = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 2, 200, 200);
  Place(Foe, UnitTypes::Zerg_Hydralisk, 2, 200, 420);
  Enemies->Target = EnemyStart();
  ForgetCommands();
  for (int frame = 0; frame < 48; ++frame)
  {
    War->onFrame();
    Step();
  }
  for (Unit* tank : tanks)
    for (const bwsim::Command& command : IssuedTo(tank))
      EXPECT_NE(command.type, UnitCommandTypes::Siege.getID());
}

// Only a sieged tank whose attack is starting is left out of the unsiege check; at five latency
// frames one later in its attack animation is checked, and an old siege with no target in range
// ends (a Drone is no target).
TEST_F(BramixWarManager, ASiegedTankGoesThroughTheUnsiegeCheckUnlessItsAttackIsStarting)
{
  Own->Researched.insert(TechTypes::Tank_Siege_Mode);
  Unit* tank = Place(Me, UnitTypes::Terran_Siege_Tank_Siege_Mode, 1, 200, 200)[0];
  Place(Foe, UnitTypes::Zerg_Drone, 1, 200 + 200, 200);
  ASSERT_TRUE(tank->isSieged());
  ASSERT_TRUE(Enemies->hasVisibleEnemies());
  War->refreshWarSiegeTanks();
  const int frame = Broodwar->getFrameCount();
  At(5000);
  latencyFrames = 5;
  for (const auto& [startedAgo, checked] : {std::pair{0, false}, std::pair{1, true}})
  {
    Truth(tank).status.attackFrame = frame - startedAgo;
    Truth(tank).status.attackFrameEnd = frame + 8;
    Truth(tank).status.groundCooldown = 20;
    SiegeStartMap[tank] = 0;
    ForgetCommands();
    War->updateSiegeTanks();
    EXPECT_EQ(CountIssuedTo(tank, UnitCommandTypes::Unsiege), checked ? 1 : 0) << startedAgo;
  }
  latencyFrames = Broodwar->getLatencyFrames();
  SiegeStartMap.clear();
}

// Every 120 frames the holding Vultures, Wraiths and Battlecruisers are held again, each at a
// chance of one in ten (the seed answers yes to all); a Goliath, a Marine or an idle Vulture is
// left alone.
TEST_F(BramixWarManager, EveryHundredTwentyFramesTheHoldingFastUnitsAreHeldAgain)
{
  std::vector<Unit*> fast;
  for (const UnitType type : {UnitTypes::Terran_Vulture, UnitTypes::Terran_Wraith, UnitTypes::Terran_Battlecruiser})
    fast.push_back(Place(Me, type, 1, 150 + 60 * static_cast<int>(fast.size()), 250)[0]);
  std::vector<Unit*> others = {Place(Me, UnitTypes::Terran_Goliath, 1, 150, 350)[0],
                               Place(Me, UnitTypes::Terran_Marine, 1, 210, 350)[0]};
  for (Unit* unit : fast)
    unit->holdPosition();
  for (Unit* unit : others)
    unit->holdPosition();
  others.push_back(Place(Me, UnitTypes::Terran_Vulture, 1, 270, 350)[0]);
  Step(2);
  const std::vector<std::pair<int, bool>> yes(4, {10, true});
  const unsigned int seed = SeedFor(yes);
  for (const auto& [frame, held] : {std::pair{240, true}, std::pair{239, false}, std::pair{241, false}})
  {
    At(frame);
    ForgetCommands();
    std::srand(seed);
    War->reholdFastUnits();
    std::set<int> commanded;
    for (const bwsim::Command& command : Issued())
    {
      EXPECT_EQ(command.type, UnitCommandTypes::Hold_Position.getID()) << frame;
      commanded.insert(command.unit);
    }
    for (Unit* unit : fast)
      EXPECT_EQ(commanded.count(unit->getID()), held ? 1u : 0u) << frame << " " << unit->getType().getName();
    for (Unit* unit : others)
      EXPECT_EQ(commanded.count(unit->getID()), 0u) << frame << " " << unit->getType().getName();
  }
}

// A position to defend while enemies are in sight marks the army sent; once the position is gone
// the moving war units hold and the mark clears. Without Siege Mode nothing is marked.
TEST_F(BramixWarManager, SentToDefendTheMovingArmyHoldsOnceThePositionIsGone)
{
  Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 1, 200, 200);
  Unit* marine = Place(Me, UnitTypes::Terran_Marine, 1, 150, 150)[0];
  Place(Foe, UnitTypes::Zerg_Hydralisk, 1, 200, 420);
  ASSERT_TRUE(Enemies->hasVisibleEnemies());
  Enemies->Target = TilePositions::Unknown;
  // Never sent, the moving army goes on.
  marine->move(Position(Base.x() + 600, Base.y() + 150));
  Step(2);
  ForgetCommands();
  War->onFrame();
  EXPECT_EQ(CountIssuedTo(marine, UnitCommandTypes::Hold_Position), 0);
  Defense->attackedPosition = Base;
  War->refreshWarSiegeTanks();
  War->updateSiegeTanks();
  EXPECT_FALSE(War->sentToDefend);

  Own->Researched.insert(TechTypes::Tank_Siege_Mode);
  War->updateSiegeTanks();
  EXPECT_TRUE(War->sentToDefend);

  for (const bool defended : {true, false})
  {
    Defense->attackedPosition = defended ? Base : Positions::None;
    marine->move(Position(Base.x() + 600, Base.y() + 150));
    Step(2);
    ASSERT_TRUE(marine->isMoving());
    ForgetCommands();
    War->onFrame();
    EXPECT_EQ(CountIssuedTo(marine, UnitCommandTypes::Hold_Position), defended ? 0 : 1) << defended;
    EXPECT_EQ(War->sentToDefend, defended);
  }
}

TEST_F(BramixWarManager, TheZerglingFloodHoldsBackOnlyAnEarlyFirstWaveStillAtHome)
{
  struct Case
  {
    int frame;
    int zerglings;
    int stage;
    bool bionic;
    int hold;
  };
  const Case cases[] = {
      {12000, 12, AttackStage::Mobilize, false, 2}, {12501, 12, AttackStage::Mobilize, false, 1},
      {12000, 11, AttackStage::Mobilize, false, 1}, {12000, 12, AttackStage::Advance, false, 1},
      {12000, 12, AttackStage::Mobilize, true, 1},  {12000, 20, AttackStage::Mobilize, false, 2},
  };
  Unit* zergling = Place(Foe, UnitTypes::Zerg_Zergling, 1, 250, 0)[0];
  ASSERT_EQ(zergling->getType(), UnitTypes::Zerg_Zergling);
  for (const Case& c : cases)
  {
    State->attackHold = 1;
    At(c.frame);
    EnemyMix->Zerglings = c.zerglings;
    War->attackStage = c.stage;
    SceneStrategy strategy(c.bionic, false);
    War->warManagerStrategy = &strategy;
    War->onUnitShow(zergling);
    War->warManagerStrategy = &Strategy;
    EXPECT_EQ(State->attackHold, c.hold) << c.frame << " " << c.zerglings << " " << c.stage;
  }
  // Only a Zergling's sighting asks, and only while no hold is set yet.
  Unit* hydralisk = Place(Foe, UnitTypes::Zerg_Hydralisk, 1, 300, 0)[0];
  At(12000);
  EnemyMix->Zerglings = 20;
  War->attackStage = AttackStage::Mobilize;
  State->attackHold = 1;
  War->onUnitShow(hydralisk);
  EXPECT_EQ(State->attackHold, 1);
  State->attackHold = 3;
  War->onUnitShow(zergling);
  EXPECT_EQ(State->attackHold, 3);
}

class BramixWarManagerProtoss : public BramixWarManager
{
protected:
  BramixWarManagerProtoss() : BramixWarManager(Races::Protoss) {}
};

TEST_F(BramixWarManagerProtoss, AFirstSeenCannonReplansOutsideThePushAndItsDeathToo)
{
  Unit* cannon = Place(Foe, UnitTypes::Protoss_Photon_Cannon, 1, 300, 0)[0];
  ASSERT_NE(cannon, nullptr);
  War->attackStage = AttackStage::Push;
  War->onUnitShow(cannon);
  War->onUnitDestroy(cannon);
  EXPECT_FALSE(War->replanRequested);
  War->attackStage = AttackStage::Attack;
  War->onUnitShow(cannon);
  EXPECT_TRUE(War->replanRequested);
  War->replanRequested = false;
  War->onUnitDestroy(cannon);
  EXPECT_TRUE(War->replanRequested);
}

// Only the enemy's static defences ask for a new plan: an own Bunker or Turret seen or lost does
// not.
TEST_F(BramixWarManager, AnOwnBunkerOrTurretSeenOrLostAsksForNoNewPlan)
{
  War->attackStage = AttackStage::Attack;
  int dx = 300;
  for (const UnitType type : {UnitTypes::Terran_Bunker, UnitTypes::Terran_Missile_Turret})
  {
    Unit* defence = Place(Me, type, 1, dx, 0)[0];
    dx += 100;
    War->onUnitShow(defence);
    War->onUnitDestroy(defence);
    EXPECT_FALSE(War->replanRequested) << type.getName();
  }
}

TEST_F(BramixWarManager, ADestroyedUnitLeavesTheSquadron)
{
  std::vector<Unit*> marines = Place(Me, UnitTypes::Terran_Marine, 2, 200, 200);
  War->squadron.push_back(marines[0]);
  War->squadron.push_back(marines[1]);
  War->onUnitDestroy(marines[0]);
  ASSERT_EQ(War->squadron.size(), 1u);
  EXPECT_EQ(War->squadron[0], marines[1]);
}

// ---- Checkpoint and path ----

TEST_F(BramixWarManager, TheChokepointCheckpointReachesToGroundDistance1792OfTheEnemyStart)
{
  Enemies->Start = EnemyStart();
  BWTA::BaseLocation* natural = nullptr;
  for (BWTA::BaseLocation* base : BWTA::getBaseLocations())
    if (base->getRegion() != BWTA::getRegion(EnemyStart()) && !base->isStartLocation() &&
        (natural == nullptr || base->getGroundDistance(BWTA::getNearestBaseLocation(EnemyStart())) <
                                   natural->getGroundDistance(BWTA::getNearestBaseLocation(EnemyStart()))))
      natural = base;
  ASSERT_NE(natural, nullptr);
  const TilePosition target = natural->getTilePosition();
  const Position chokepointCheckpoint = War->getNearestChokepointCenter(target.x(), target.y(), 0);
  ASSERT_NE(chokepointCheckpoint, Positions::Invalid);

  Distances->distances[target][EnemyStart()] = 1792;
  EXPECT_EQ(War->computeAttackCheckpoint(0, target.x(), target.y()), chokepointCheckpoint);
  Distances->distances[target][EnemyStart()] = 1793;
  EXPECT_EQ(War->computeAttackCheckpoint(0, target.x(), target.y()), Position(target));
  Distances->distances[target][EnemyStart()] = 1000;
  Enemies->Uncertain = true;
  EXPECT_EQ(War->computeAttackCheckpoint(0, target.x(), target.y()), Position(target));
  Enemies->Uncertain = false;
  Enemies->Start = TilePositions::None;
  EXPECT_EQ(War->computeAttackCheckpoint(0, target.x(), target.y()), Position(target));
}

TEST_F(BramixWarManager, InTheEnemyRegionTranslationZeroGivesAChokepointCentreItself)
{
  Enemies->Start = EnemyStart();
  const Position checkpoint = War->computeAttackCheckpoint(0, EnemyStart().x(), EnemyStart().y());
  bool isCentre = false;
  for (BWTA::Chokepoint* chokepoint : BWTA::getChokepoints())
    isCentre = isCentre || chokepoint->getCenter() == checkpoint;
  EXPECT_TRUE(isCentre) << checkpoint.x() << "," << checkpoint.y();
  // A target in no region has no chokepoint to gather at.
  EXPECT_EQ(War->computeCheckpointInEnemyRegion(0, -5, -5), Positions::Invalid);
  EXPECT_EQ(War->getNearestChokepointCenter(-5, -5, 0), Positions::Invalid);
}

// In the enemy region the exit taken is the chokepoint nearest the map centre by ground; one
// with no ground path from the centre is never it.
TEST_F(BramixWarManager, InTheEnemyRegionAChokepointWithNoGroundPathFromTheCentreIsNotTheExit)
{
  const TilePosition center = tileOf(getMapCenterWalkable());
  bool shown = false;
  for (BWTA::Region* region : BWTA::getRegions())
  {
    if (region->getChokepoints().size() < 2)
      continue;
    const TilePosition target(region->getCenter());
    if (BWTA::getRegion(target) != region)
      continue;
    std::vector<BWTA::Chokepoint*> chokes(region->getChokepoints().begin(), region->getChokepoints().end());
    const auto answer = [&](BWTA::Chokepoint* exit, int exitDistance) {
      for (BWTA::Chokepoint* choke : chokes)
        Distances->distances[center][tileOf(choke->getCenter())] = choke == exit ? exitDistance : 1000;
      return War->computeCheckpointInEnemyRegion(0, target.x(), target.y());
    };
    for (BWTA::Chokepoint* choke : chokes)
    {
      const Position nearest = answer(choke, 10);
      const Position otherwise = answer(choke, 2000);
      if (nearest == otherwise)
        continue;
      shown = true;
      EXPECT_EQ(answer(choke, -1), otherwise) << target.x() << "," << target.y();
    }
  }
  EXPECT_TRUE(shown);
}

// The army gathers at the region's chokepoint nearest the map centre by ground, whichever order
// the region keeps its chokepoints in; in the enemy's region, at the chokepoint nearest the
// centre of the region beyond that exit.
TEST_F(BramixWarManager, TheGatheringChokepointIsTheNearestTheMapCentreByGround)
{
  const TilePosition centre(getMapCenterWalkable());
  const auto nearest = [&](const std::set<BWTA::Chokepoint*>& chokepoints) {
    BWTA::Chokepoint* chosen = nullptr;
    int best = 0;
    for (BWTA::Chokepoint* chokepoint : chokepoints)
    {
      const int distance = getGroundDistance(centre, TilePosition(chokepoint->getCenter()));
      if (distance != -1 && (chosen == nullptr || distance < best))
      {
        chosen = chokepoint;
        best = distance;
      }
    }
    return chosen;
  };
  int choices = 0;
  for (BWTA::Region* region : BWTA::getRegions())
  {
    BWTA::Chokepoint* exit = nearest(region->getChokepoints());
    if (exit == nullptr)
      continue;
    const TilePosition inside(region->getCenter());
    if (region->getChokepoints().size() >= 2)
    {
      EXPECT_EQ(War->getNearestChokepointCenter(inside.x(), inside.y(), 0), exit->getCenter());
      ++choices;
    }
    const auto& [first, second] = exit->getRegions();
    BWTA::Chokepoint* beyond = nearest((first == region ? second : first)->getChokepoints());
    if (beyond != nullptr && beyond != exit)
    {
      EXPECT_EQ(War->computeCheckpointInEnemyRegion(0, inside.x(), inside.y()), beyond->getCenter());
      ++choices;
    }
  }
  EXPECT_GE(choices, 2);
}

TEST_F(BramixWarManager, ATargetInNoRegionIsItsOwnCheckpointForBothCheckpoints)
{
  Enemies->Start = EnemyStart();
  TilePosition target = TilePositions::None;
  for (int x = 0; x < State->mapWidth && target == TilePositions::None; ++x)
    for (int y = 0; y < State->mapHeight && target == TilePositions::None; ++y)
      if (BWTA::getRegion(TilePosition(x, y)) == nullptr)
        target = TilePosition(x, y);
  ASSERT_NE(target, TilePositions::None);
  // Near enough by ground for the chokepoint checkpoint, which has no region to take one from.
  Distances->distances[target][EnemyStart()] = 1000;
  ASSERT_EQ(War->computeAttackCheckpoint(0, target.x(), target.y()), Positions::Invalid);
  War->updateArmyPositions(target);
  EXPECT_EQ(War->getAttackCheckpoint(), Position(target));
  EXPECT_EQ(War->computedCheckpoint, Position(target));
}

TEST_F(BramixWarManager, AOneTilePathBringsTheCheckpointInBy64UntilTheTranslationIsSpent)
{
  Enemies->Start = EnemyStart();
  const TilePosition target = EnemyStart();
  State->attackOuterCheckpointTranslation = 200;
  War->attackCheckpoint = War->computeAttackCheckpoint(200, target.x(), target.y());
  Enemies->Translations.clear();
  War->planAttackPath(target);
  EXPECT_EQ(State->attackOuterCheckpointTranslation, 0);
  EXPECT_EQ(Enemies->Translations, (std::vector<int>{136, 72, 8, 0}));
  ASSERT_EQ(War->attackPath.size(), 1u);
  EXPECT_EQ(War->getAttackCheckpoint(), War->computeAttackCheckpoint(0, target.x(), target.y()));
  EXPECT_EQ(War->computedCheckpoint, War->getAttackCheckpoint());
  EXPECT_EQ(War->attackPath[0], TilePosition(War->getAttackCheckpoint()));

  // Without the shrinking step the translation stays.
  State->attackOuterCheckpointTranslation = 200;
  War->planAttackPath(target, false);
  EXPECT_EQ(State->attackOuterCheckpointTranslation, 200);
}

TEST_F(BramixWarManager, AnAttackPathLeadsFromTheDefendedChokepointAndGathersWhereTheArmyStands)
{
  BWTA::Chokepoint* chokepoint = DefendHomeChokepoint();
  Enemies->Start = EnemyStart();
  War->attackCheckpoint = Position(EnemyStart());
  War->attackStage = AttackStage::Advance;
  At(777);
  War->planAttackPath(EnemyStart());
  ASSERT_GT(War->attackPath.size(), 10u);
  EXPECT_EQ(War->attackPath.front(), TilePosition(chokepoint->getCenter()));
  EXPECT_EQ(War->attackPath.back(), TilePosition(War->getAttackCheckpoint()));
  EXPECT_LT(War->attackPathIndex, War->attackPath.size());
  EXPECT_EQ(War->attackPathIndexFrame, 777);
  // The cached count waits for its refresh.
  EXPECT_EQ(War->getAttackPositionCount(), 0);
  War->refreshAttackPositionCount();
  EXPECT_EQ(War->getAttackPositionCount(), static_cast<int>(War->attackPath.size()));
  EXPECT_EQ(War->getAttackPositions().size(), War->attackPath.size());
}

TEST_F(BramixWarManager, InMobilizeTheCheckpointIsComputedOnceAndNoPathIsPlanned)
{
  DefendHomeChokepoint();
  Enemies->Start = EnemyStart();
  Enemies->Target = EnemyStart();
  War->attackMode = AttackMode::MassAttack;
  State->armyStrengthL2Prepare = 100;
  War->onFrame();
  const Position first = War->getAttackCheckpoint();
  EXPECT_NE(first, Positions::None);
  EXPECT_TRUE(War->attackPath.empty());
  Enemies->Target = TilePosition(EnemyStart().x() - 20, EnemyStart().y());
  War->onFrame();
  EXPECT_EQ(War->getAttackCheckpoint(), first);
  EXPECT_TRUE(War->attackPath.empty());
  War->replanRequested = true;
  War->onFrame();
  EXPECT_FALSE(War->replanRequested);
  EXPECT_EQ(War->targetPosition, Position(Enemies->Target));
  EXPECT_TRUE(War->attackPath.empty());
}

// Two rooms and a wall between them with a gap of the given tiles: the one chokepoint.
bwsim::Terrain twoRooms(int gap)
{
  std::vector<std::string> rows(64, std::string(64, '.'));
  for (int y = 0; y < 64; ++y)
    if (y < 30 || y >= 30 + gap)
      for (int x = 30; x <= 33; ++x)
        rows[y][x] = '#';
  bwsim::Terrain terrain = bwsim::Terrain::fromRows(rows);
  terrain.starts = {{4, 4}, {4, 56}};
  return terrain;
}

class BramixGatheringTile : public BramixWarManager, public ::testing::WithParamInterface<int>
{
protected:
  BramixGatheringTile() : BramixWarManager(Races::Zerg, twoRooms(GetParam())) {}
};

TEST_P(BramixGatheringTile, BesideANarrowChokepointTheArmysTileIsNeverTheGatheringTile)
{
  ASSERT_EQ(BWTA::getChokepoints().size(), 1u);
  BWTA::Chokepoint* chokepoint = *BWTA::getChokepoints().begin();
  const bool narrow = chokepoint->getWidth() < 96.0;
  ASSERT_EQ(narrow, GetParam() == 2) << chokepoint->getWidth();
  State->defenseChokepoints = {chokepoint};
  const Position centre = chokepoint->getCenter();
  // Six tiles into the far room, every path tile within 250 pixels of the passage.
  War->attackCheckpoint = Position(centre.x() + 6 * 32, centre.y());
  War->attackStage = AttackStage::Advance;
  for (int i = 0; i < 6; ++i)
    Match.place(Me, UnitTypes::Terran_Marine, centre.x() + 4 * 32 + 20 * (i % 3), centre.y() + 20 * (i / 3));
  Step();
  ASSERT_EQ(ownWarUnits.size(), 6u);
  War->planAttackPath(TilePosition(War->attackCheckpoint), false);
  ASSERT_GE(War->attackPath.size(), 5u);
  if (narrow)
    EXPECT_EQ(War->attackPathIndex, 1u);
  else
    EXPECT_EQ(War->attackPathIndex, War->attackPath.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(NarrowAndWide, BramixGatheringTile, ::testing::Values(2, 3));

class BramixWideRooms : public BramixWarManager
{
protected:
  BramixWideRooms() : BramixWarManager(Races::Zerg, twoRooms(3)) {}

  // The path from the passage to a checkpoint that many tiles into the far room, at the stage.
  void PlanAcross(int tiles, int stage)
  {
    BWTA::Chokepoint* chokepoint = *BWTA::getChokepoints().begin();
    State->defenseChokepoints = {chokepoint};
    const Position centre = chokepoint->getCenter();
    War->attackCheckpoint = Position(centre.x() + tiles * 32, centre.y());
    War->attackStage = stage;
    War->planAttackPath(TilePosition(War->attackCheckpoint), false);
  }

  // Marines around the centre of the path tile, in rows of three; the path planned again.
  void MarinesAt(std::size_t index, int count)
  {
    const Position at(War->attackPath[index].x() * 32 + 16, War->attackPath[index].y() * 32 + 16);
    for (int i = 0; i < count; ++i)
      Match.place(Me, UnitTypes::Terran_Marine, at.x() + 20 * (i % 3), at.y() + 20 * (i / 3));
    Step();
    ASSERT_EQ(ownWarUnits.size(), static_cast<std::size_t>(count));
    War->planAttackPath(TilePosition(War->attackCheckpoint), false);
  }
};

// Too few units to gather by count: attacking or pushing, the search walks back from the
// checkpoint and the army gathers at the path tile it stands on; advancing, it walks on from the
// path's start and stops two tiles past them (at the first tile farther, and one on).
class BramixWideRoomsByStage : public BramixWideRooms, public ::testing::WithParamInterface<int>
{
};

TEST_P(BramixWideRoomsByStage, WithAFewUnitsTheGatheringTileIsWhereTheyStandUnlessAdvancing)
{
  PlanAcross(12, GetParam());
  ASSERT_GE(War->attackPath.size(), 10u);
  const std::size_t stand = War->attackPath.size() / 2;
  MarinesAt(stand, 2);
  EXPECT_EQ(War->attackPathIndex, GetParam() == AttackStage::Advance ? stand + 2 : stand);
}

INSTANTIATE_TEST_SUITE_P(Stages, BramixWideRoomsByStage,
                         ::testing::Values(AttackStage::Attack, AttackStage::Push, AttackStage::Advance));

// Six units by a middle path tile: the army gathers at the farthest path tile that has them all
// within the army radius, short of the checkpoint.
TEST_F(BramixWideRooms, SixUnitsMidPathGatherAtTheFarthestTileStillInReachOfThem)
{
  PlanAcross(22, AttackStage::Advance);
  ASSERT_GE(War->attackPath.size(), 20u);
  const std::size_t stand = 6;
  MarinesAt(stand, 6);
  const int radius = War->getArmyRadius();
  const auto gathered = [&](std::size_t i) {
    const Position tile(War->attackPath[i]);
    return ownWarUnits.countInRadius(radius, tile.x(), tile.y(), false) >= 6;
  };
  const std::size_t index = War->attackPathIndex;
  ASSERT_LT(index + 1, War->attackPath.size());
  EXPECT_GT(index, stand);
  EXPECT_TRUE(gathered(index)) << index;
  EXPECT_FALSE(gathered(index + 1)) << index;
}

// Two or more enemies that can attack (or cast) within 448 pixels of earlier path tiles, and none
// by the gathering tile, pull the gathering tile back to the path tile nearest them.
struct DangerCase
{
  const char* name;
  UnitType type;
  int count;
  int back;  // the enemies that many path tiles short of where the army stands
  bool pulledBack;
};

void PrintTo(const DangerCase& c, std::ostream* out)
{
  *out << c.name;
}

class BramixDangerBehind : public BramixWideRooms, public ::testing::WithParamInterface<DangerCase>
{
};

TEST_P(BramixDangerBehind, DangerousEnemiesBehindTheGatheringTilePullItBackToThem)
{
  const DangerCase& c = GetParam();
  PlanAcross(22, AttackStage::Attack);
  ASSERT_GE(War->attackPath.size(), 20u);
  const std::size_t stand = War->attackPath.size() - 2, near = stand - c.back;
  const Position at(War->attackPath[near].x() * 32 + 16, War->attackPath[near].y() * 32 + 16);
  for (int i = 0; i < c.count; ++i)
    Match.place(Foe, c.type, at.x() + 20 * i, at.y());
  // An SCV to see them by, and a turret to detect them.
  Match.place(Me, UnitTypes::Terran_SCV, at.x(), at.y() + 40);
  Match.place(Me, UnitTypes::Terran_Missile_Turret, at.x() - 80, at.y() + 64);
  MarinesAt(stand, 2);
  ASSERT_EQ(enemyUnits.size(), static_cast<std::size_t>(c.count));
  if (c.pulledBack)
    EXPECT_LE(std::abs(static_cast<int>(War->attackPathIndex) - static_cast<int>(near)), 1) << War->attackPathIndex;
  else
    EXPECT_EQ(War->attackPathIndex, stand);
}

const DangerCase DangerCases[] = {
    {"TwoZerglingsSixteenTilesBack", UnitTypes::Zerg_Zergling, 2, 16, true},
    {"OneZerglingSixteenTilesBack", UnitTypes::Zerg_Zergling, 1, 16, false},
    {"TwoZerglingsTenTilesBack", UnitTypes::Zerg_Zergling, 2, 10, false},
    {"TwoHighTemplarsSixteenTilesBack", UnitTypes::Protoss_High_Templar, 2, 16, true},
    {"TwoObserversSixteenTilesBack", UnitTypes::Protoss_Observer, 2, 16, false},
    {"TwoOverlordsSixteenTilesBack", UnitTypes::Zerg_Overlord, 2, 16, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, BramixDangerBehind, ::testing::ValuesIn(DangerCases),
                         [](const ::testing::TestParamInfo<DangerCase>& row) { return row.param.name; });

// Near an enemy static defence the gathering point steps back along the ground path from it
// toward home, to the path tile about 336 pixels off it; one beyond 320 pixels of the point is
// not looked at.
TEST_F(BramixWarManager, NearAnEnemySunkenTheStandoffIsAbout336OffItOnTheWayHome)
{
  // A Marine to see it by.
  Place(Me, UnitTypes::Terran_Marine, 1, 550, 150);
  Unit* sunken = Place(Foe, UnitTypes::Zerg_Sunken_Colony, 1, 650, 150)[0];
  ASSERT_NE(sunken, nullptr);
  Enemies->onUnitShow(sunken);
  const Position at = sunken->getPosition();
  const Position beyond(at.x(), at.y() + 330);
  EXPECT_EQ(War->findStandoffPosition(beyond), beyond);
  const Position near(at.x(), at.y() + 100);
  const Position standoff = War->findStandoffPosition(near);
  EXPECT_NE(standoff, near);
  EXPECT_EQ(standoff.x() % 32, 0);
  EXPECT_EQ(standoff.y() % 32, 0);
  EXPECT_GE(standoff.getApproxDistance(at), 336 - 32);
  EXPECT_LE(standoff.getApproxDistance(at), 336 + 32);
  const TilePosition home = Home->getHomeTilePosition();
  EXPECT_LT(getGroundDistance(TilePosition(standoff), home), getGroundDistance(TilePosition(at), home));
}

// An enemy defence moves the gathering point from just under 320 pixels of it, not from 320.
TEST_F(BramixWarManager, AnEnemySunkenMovesTheGatheringPointFromJustUnder320Pixels)
{
  // Seen by a Marine beside it.
  const std::vector<Unit*> seen = {Place(Me, UnitTypes::Terran_Marine, 1, 550, 150)[0],
                                   Place(Foe, UnitTypes::Zerg_Sunken_Colony, 1, 650, 150)[0]};
  ASSERT_NE(seen[1], nullptr);
  Enemies->onUnitShow(seen[1]);
  const Position at = seen[1]->getPosition();
  for (const auto& [dy, moved] : {std::pair{319, true}, std::pair{320, false}})
  {
    const Position point(at.x(), at.y() + dy);
    ASSERT_EQ(point.getApproxDistance(at), dy);
    EXPECT_EQ(War->findStandoffPosition(point) != point, moved) << dy;
  }
}

// A defence nearer home than 336 pixels: the standoff is the last path tile short of home.
TEST_F(BramixWarManager, ASunkenNearHomeHasItsStandoffOneTileShortOfHome)
{
  Unit* sunken = Place(Foe, UnitTypes::Zerg_Sunken_Colony, 1, 200, 0)[0];
  ASSERT_NE(sunken, nullptr);
  Enemies->onUnitShow(sunken);
  const TilePosition home = Home->getHomeTilePosition();
  ASSERT_LT(getGroundDistance(TilePosition(sunken->getPosition()), home), 336 - 32);
  const Position standoff = War->findStandoffPosition(Position(sunken->getPosition().x(), sunken->getPosition().y() + 60));
  const TilePosition tile(standoff);
  EXPECT_NE(tile, home);
  EXPECT_LE(std::max(std::abs(tile.x() - home.x()), std::abs(tile.y() - home.y())), 1)
      << tile.x() << "," << tile.y() << " " << home.x() << "," << home.y();
}

// ---- Harassment and mobilisation ----

TEST_F(BramixWarManager, HarassmentEndsWhenEnoughWarUnitsAreBusy)
{
  std::vector<Unit*> marines = Place(Me, UnitTypes::Terran_Marine, 5, 200, 200);
  Enemies->Target = EnemyStart();
  State->armyStrengthL1 = 5;
  War->onFrame();
  EXPECT_EQ(War->getAttackMode(), AttackMode::Harass);
  for (int i = 0; i < 4; ++i)
    marines[i]->move(Position(Base.x() + 900, Base.y() + 200 + 24 * i));
  marines[4]->attack(Position(Base.x() + 900, Base.y() + 100));
  Step(2);
  War->onFrame();
  EXPECT_EQ(War->getAttackMode(), AttackMode::MassAttack);
  EXPECT_EQ(War->getAttackStage(), AttackStage::Mobilize);
}

TEST_F(BramixWarManager, AFirstWaveLaunchesStrongAndLargerOrFromSupply360AndNotRightAfterEnemiesAtTheChoke)
{
  DefendHomeChokepoint();
  Place(Me, UnitTypes::Terran_Marine, 6, 200, 200);
  Enemies->Start = EnemyStart();
  Enemies->Target = EnemyStart();
  State->armyStrengthL2Prepare = 6;
  War->attackMode = AttackMode::MassAttack;
  At(5000);
  struct Case
  {
    int supply;
    bool larger;
    int lastEnemiesAtChoke;
    bool launch;
  };
  const Case cases[] = {{20, true, 4760, false}, {20, true, 4759, true}, {350, false, 0, false},
                        {360, false, 0, true}};
  for (const Case& c : cases)
  {
    Own->Supply = c.supply;
    Enemies->Larger = c.larger;
    Defense->lastEnemiesAtChokeFrame = c.lastEnemiesAtChoke;
    EXPECT_EQ(StageAfterMobilizing(), c.launch ? AttackStage::Advance : AttackStage::Mobilize)
        << c.supply << " " << c.larger << " " << c.lastEnemiesAtChoke;
    EXPECT_EQ(War->squadron.size(), c.launch ? 6u : 0u);
    if (c.launch)
    {
      EXPECT_FALSE(War->attackPath.empty());
      EXPECT_EQ(War->checkpointPullIn, 0);
    }
  }
}

// The first wave launches once as many as its prepare strength gather, a later one by the later
// strength; one short stays.
TEST_F(BramixWarManager, AWaveLaunchesAtItsOwnPrepareStrengthTheFirstByL2ALaterByL3)
{
  MarinesWaitingInSightOfAZergling(6);
  At(5000);
  struct Case
  {
    int hold, first, later;
    bool launch;
  };
  for (const Case& c : {Case{1, 6, 99, true}, Case{1, 7, 0, false}, Case{2, 99, 6, true}, Case{2, 0, 7, false}})
  {
    State->attackHold = c.hold;
    State->armyStrengthL2Prepare = c.first;
    State->armyStrengthL3Prepare = c.later;
    EXPECT_EQ(StageAfterMobilizing(), c.launch ? AttackStage::Advance : AttackStage::Mobilize)
        << c.hold << " " << c.first << " " << c.later;
  }
}

// A wave called off keeps its computed checkpoint but drops the one it attacks; the next launch
// computes both afresh, with the translation of the moment.
TEST_F(BramixWarManager, ALaunchAfterACallOffSetsTheCheckpointAgain)
{
  FourTanksReadyToLaunch();
  ASSERT_EQ(StageAfterMobilizing(), AttackStage::Advance);
  const Position checkpoint = War->getAttackCheckpoint();
  ASSERT_NE(checkpoint, Positions::None);
  War->attackCheckpoint = Positions::None;
  War->computedCheckpoint = Position(1, 1);
  EXPECT_EQ(StageAfterMobilizing(), AttackStage::Advance);
  EXPECT_EQ(War->getAttackCheckpoint(), checkpoint);
  EXPECT_EQ(War->computedCheckpoint, checkpoint);
  EXPECT_EQ(TilePosition(checkpoint), War->attackPath.back());
}

// A launch ends the early scouting with a building: from then on the lifted building goes with
// the army (the state it is in after lifting); without early scouting nothing changes.
TEST_F(BramixWarManager, ALaunchEndsTheEarlyScoutingWithABuilding)
{
  FourTanksReadyToLaunch();
  for (const auto& [early, state] : {std::pair{0, 0}, std::pair{1, 2}, std::pair{2, 2}})
  {
    War->attackStage = AttackStage::Mobilize;
    War->squadron.clear();
    State->useScoutBuildingEarly = early;
    State->scoutBuildingState = 0;
    War->onFrame();
    ASSERT_EQ(War->getAttackStage(), AttackStage::Advance) << early;
    EXPECT_EQ(State->useScoutBuildingEarly, 0) << early;
    EXPECT_EQ(State->scoutBuildingState, state) << early;
  }
}

// With no Science Vessel to see ahead a launch lifts the scouting Barracks; with one it stays.
TEST_F(BramixWarManager, ALaunchLiftsTheScoutingBuildingOnlyWithoutAScienceVessel)
{
  FourTanksReadyToLaunch();
  Unit* barracks = Place(Me, UnitTypes::Terran_Barracks, 1, 0, 320)[0];
  State->useScoutBarracks = 1;
  for (const bool vessel : {true, false})
  {
    SCOPED_TRACE(vessel);
    Unit* eyes = vessel ? Place(Me, UnitTypes::Terran_Science_Vessel, 1, 200, 260)[0] : nullptr;
    ASSERT_EQ(ownUnits(97).size(), vessel ? 1u : 0u) << ownUnits.size();
    At(5000);
    State->scoutBuildingState = 1;
    War->attackStage = AttackStage::Mobilize;
    War->squadron.clear();
    ForgetCommands();
    War->onFrame();
    ASSERT_EQ(War->getAttackStage(), AttackStage::Advance);
    const std::vector<bwsim::Command> lift = IssuedTo(barracks);
    EXPECT_EQ(lift.size(), vessel ? 0u : 1u);
    EXPECT_EQ(State->scoutBuildingState, vessel ? 1 : 2);
    if (eyes != nullptr)
    {
      Match.world().killUnit(eyes->getID());
      Step();
    }
  }
}

// Idle and position-holding war units make up the wave; units on the move do not.
TEST_F(BramixWarManager, AFirstWaveGathersIdleAndHoldingUnitsButNotMovingOnes)
{
  DefendHomeChokepoint();
  std::vector<Unit*> marines = Place(Me, UnitTypes::Terran_Marine, 6, 200, 200);
  Enemies->Start = EnemyStart();
  Enemies->Target = EnemyStart();
  State->armyStrengthL2Prepare = 6;
  War->attackMode = AttackMode::MassAttack;
  // An armed enemy in sight: the units by the border are not counted instead.
  Place(Foe, UnitTypes::Zerg_Zergling, 1, 200, 420);
  for (const int order : {UnitCommandTypes::Move.getID(), UnitCommandTypes::Hold_Position.getID()})
  {
    for (std::size_t i = 0; i < marines.size(); ++i)
      if (order == UnitCommandTypes::Move.getID())
        marines[i]->move(Position(Base.x() + 900, Base.y() + 200 + 24 * static_cast<int>(i)));
      else
        marines[i]->holdPosition();
    Step(2);
    At(5000);
    War->attackStage = AttackStage::Mobilize;
    War->squadron.clear();
    War->onFrame();
    const bool holding = order == UnitCommandTypes::Hold_Position.getID();
    EXPECT_EQ(War->getAttackStage(), holding ? AttackStage::Advance : AttackStage::Mobilize) << order;
    EXPECT_EQ(War->squadron.size(), holding ? 6u : 0u) << order;
  }
}

TEST_F(BramixWarManager, StuckUnitsAtTheBorderLaunchWhenNoArmedEnemyIsSeen)
{
  BWTA::Chokepoint* chokepoint = DefendHomeChokepoint();
  const Position at = chokepoint->getCenter();
  std::vector<int> ids;
  for (int i = 0; i < 6; ++i)
    ids.push_back(Match.place(Me, UnitTypes::Terran_Marine, at.x() + 20 * (i % 3) - 20, at.y() + 20 * (i / 3)));
  Step();
  // Busy, so not gathered: each walks on the spot.
  for (int id : ids)
    Match.unit(Me, id)->move(Position(at.x() + 200, at.y()));
  Step();
  Enemies->Start = EnemyStart();
  Enemies->Target = EnemyStart();
  State->armyStrengthL2Prepare = 6;
  War->attackMode = AttackMode::MassAttack;
  At(5000);
  War->onFrame();
  EXPECT_EQ(War->getAttackStage(), AttackStage::Advance);
  EXPECT_EQ(Count("Mobilizing stuck units around the border center"), 1);
  EXPECT_EQ(War->squadron.size(), 6u);
}

// The stuck units gathered are those within an edge distance of 384 of the chokepoint tile's
// corner: five busy Marines at the chokepoint and a sixth idle one toward home launch when the
// sixth's distance is over 383 and at most 384, not when it is over 384.
TEST_F(BramixWarManager, StuckUnitsAreGatheredWithin384OfTheChokepointTilesCorner)
{
  BWTA::Chokepoint* chokepoint = DefendHomeChokepoint();
  const Position at = chokepoint->getCenter();
  const TilePosition chokeTile(at);
  const Position corner(chokeTile.x() * 32, chokeTile.y() * 32);
  const Position home = BWTA::getStartLocation(Broodwar->self())->getPosition();
  const double dx = home.x() - corner.x(), dy = home.y() - corner.y();
  const double length = std::sqrt(dx * dx + dy * dy);
  ASSERT_GT(length, 0);
  for (const int reach : {384, 385})
  {
    SCOPED_TRACE(reach);
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i)
      ids.push_back(Match.place(Me, UnitTypes::Terran_Marine, at.x() + 20 * (i % 3) - 20, at.y() + 20 * (i / 3)));
    Step();
    for (int id : ids)
      Match.unit(Me, id)->move(Position(at.x() + 200, at.y()));
    // The sixth is put farther along the line home until its edge distance rounds up to the reach.
    Unit* sixth = nullptr;
    for (int along = reach - 8; along < reach + 16 && sixth == nullptr; ++along)
    {
      const int id = Match.place(Me, UnitTypes::Terran_Marine, corner.x() + static_cast<int>(dx * along / length),
                                 corner.y() + static_cast<int>(dy * along / length));
      Step();
      if (std::ceil(Match.unit(Me, id)->getDistance(corner)) == reach)
        sixth = Match.unit(Me, id);
      else
      {
        Match.world().killUnit(id);
        Step();
      }
    }
    ASSERT_NE(sixth, nullptr);
    ids.push_back(sixth->getID());
    Enemies->Start = EnemyStart();
    Enemies->Target = EnemyStart();
    State->armyStrengthL2Prepare = 6;
    War->attackMode = AttackMode::MassAttack;
    War->attackStage = AttackStage::Mobilize;
    At(5000);
    War->onFrame();
    EXPECT_EQ(War->getAttackStage(), reach <= 384 ? AttackStage::Advance : AttackStage::Mobilize);
    for (int id : ids)
      Match.world().killUnit(id);
    Step();
    War->squadron.clear();
  }
}

TEST_F(BramixWarManager, TheLaunchSetsTheRepairersByWaveAndWorkers)
{
  FourTanksReadyToLaunch();
  // The start's 4 workers and 7 more: 11, too few to change the count of a later wave.
  Place(Me, UnitTypes::Terran_SCV, 7, -200, 300);
  State->attackHold = 2;
  Repairers->wantedRepairers = 7;
  War->onFrame();
  ASSERT_EQ(War->getAttackStage(), AttackStage::Advance);
  EXPECT_EQ(static_cast<int>(Repairers->wantedRepairers), 7);

  // A first-wave rush with 20 workers: one repairer, mechanical army or not.
  Place(Me, UnitTypes::Terran_SCV, 9, -200, 400);
  State->attackHold = 1;
  State->rush = 1;
  War->attackStage = AttackStage::Mobilize;
  War->onFrame();
  ASSERT_EQ(War->getAttackStage(), AttackStage::Advance);
  EXPECT_EQ(static_cast<int>(Repairers->wantedRepairers), 1);
  // Without the rush the four tanks ask for three.
  State->rush = 0;
  War->attackStage = AttackStage::Mobilize;
  War->onFrame();
  EXPECT_EQ(static_cast<int>(Repairers->wantedRepairers), 3);
}

// The repairers a launch asks for: a later wave 1, 3 or 5 from 12, 15 or 25 workers; the first
// wave 3 from 15 workers with four mechanical units and no rush, else 1 from 12. Fewer than 12
// workers leave the count as it was.
TEST_F(BramixWarManager, TheLaunchsRepairersStepWithTheWorkersAtTwelveFifteenAndTwentyFive)
{
  const std::vector<Unit*> tanks = FourTanksReadyToLaunch();
  std::vector<Unit*> extra;
  const auto workers = [&](int count) {
    while (static_cast<int>(ownWorkers.size()) < count)
      extra.push_back(Place(Me, UnitTypes::Terran_SCV, 1, -200 + 24 * static_cast<int>(extra.size() % 8),
                            300 + 24 * static_cast<int>(extra.size() / 8))[0]);
    while (static_cast<int>(ownWorkers.size()) > count)
    {
      Match.world().killUnit(extra.back()->getID());
      extra.pop_back();
      Step();
    }
    At(5000);
  };
  // The repairers wanted after a launch of the wave, seven before it.
  const auto launch = [&](int wave, int rush) {
    State->attackHold = wave;
    State->rush = rush;
    Repairers->wantedRepairers = 7;
    War->attackStage = AttackStage::Mobilize;
    War->onFrame();
    EXPECT_EQ(War->getAttackStage(), AttackStage::Advance) << wave;
    return static_cast<int>(Repairers->wantedRepairers);
  };
  struct Case
  {
    int wave, workers, rush, wanted;
  };
  const Case cases[] = {{2, 11, 0, 7}, {2, 12, 0, 1}, {2, 14, 0, 1}, {2, 15, 0, 3}, {2, 24, 0, 3},
                        {2, 25, 0, 5}, {1, 25, 0, 3}, {1, 15, 0, 3}, {1, 15, 1, 1}, {1, 14, 0, 1},
                        {1, 12, 1, 1}, {1, 11, 0, 7}};
  for (const Case& c : cases)
  {
    workers(c.workers);
    ASSERT_EQ(static_cast<int>(ownWorkers.size()), c.workers);
    EXPECT_EQ(launch(c.wave, c.rush), c.wanted) << c.wave << " " << c.workers << " " << c.rush;
  }
  // Three mechanical units of the four gathered are too few for three.
  workers(15);
  Match.world().killUnit(tanks[0]->getID());
  Place(Me, UnitTypes::Terran_Marine, 1, 200, 260);
  At(5000);
  EXPECT_EQ(launch(1, 0), 1);
}

class MechaStrategy : public SceneStrategy
{
public:
  using SceneStrategy::SceneStrategy;
  bool isMecha(bool) override { return true; }
};

TEST_F(BramixWarManager, TheArmyRadiusGrowsAtTwentyAndTwentySevenWarUnitsAndIsWidestForMecha)
{
  int placed = 0;
  for (const auto& [units, radius] : {std::pair{19, 288}, std::pair{20, 352}, std::pair{26, 352}, std::pair{27, 416}})
  {
    if (units > placed)
      Place(Me, UnitTypes::Terran_Marine, units - placed, 200, 200 + 24 * (placed / 6 + 1));
    placed = units;
    ASSERT_EQ(static_cast<int>(ownWarUnits.size()), units);
    EXPECT_EQ(War->getArmyRadius(), radius) << units;
  }
  for (Unit* marine : ownWarUnits)
    Match.world().killUnit(marine->getID());
  Step();
  ASSERT_TRUE(ownWarUnits.empty());
  EXPECT_EQ(War->getArmyRadius(), 288);
  MechaStrategy mecha(false, false);
  War->warManagerStrategy = &mecha;
  EXPECT_EQ(War->getArmyRadius(), 416);
  War->warManagerStrategy = &Strategy;
}

TEST_F(BramixWarManager, ChokeWorkersAreAskedWhileTheArmyWaitsAndReleasedLateOrAtTheLaunch)
{
  DefendHomeChokepoint();
  Place(Me, UnitTypes::Terran_Marine, 2, 200, 200);
  Enemies->Start = EnemyStart();
  Enemies->Target = EnemyStart();
  War->attackMode = AttackMode::MassAttack;
  State->chokeSCVs = 2;
  State->armyStrengthL2Prepare = 6;
  // What the frame asked of the defense manager: -1 nothing, else the choke worker count; a
  // release also withdraws the workers' bids.
  auto asked = [this]() {
    Defense->chokeWorkers = -1;
    Defense->withdrawWorkerBids = false;
    War->onFrame();
    EXPECT_EQ(Defense->withdrawWorkerBids, Defense->chokeWorkers == 0);
    return Defense->chokeWorkers;
  };
  At(5000);
  EXPECT_EQ(asked(), 2);
  At(12000);
  Defense->lastEnemiesAtChokeFrame = 11760;
  EXPECT_EQ(asked(), 2);
  Defense->lastEnemiesAtChokeFrame = 11759;
  EXPECT_EQ(asked(), 0);
  // The launch frame releases them too.
  At(5000);
  Defense->lastEnemiesAtChokeFrame = 0;
  State->armyStrengthL2Prepare = 2;
  EXPECT_EQ(asked(), 0);
  EXPECT_EQ(War->getAttackStage(), AttackStage::Advance);
}

// Workers wall a defended chokepoint only where it opens onto the home region, on either of its
// sides; any other one is released. The home moves with the depot through every region.
TEST_F(BramixWarManager, ChokeWorkersWallOnlyAChokepointOfTheHomeRegion)
{
  MarinesWaitingInSightOfAZergling(2);
  State->chokeSCVs = 2;
  int homeFirst = 0, homeSecond = 0, elsewhere = 0;
  for (BWTA::Region* region : BWTA::getRegions())
  {
    for (Unit* depot : ownUsableUnits)
      if (depot->getType().isResourceDepot())
        Match.world().killUnit(depot->getID());
    const Position centre = region->getCenter();
    Match.place(Me, UnitTypes::Terran_Command_Center, centre.x(), centre.y());
    Step();
    Home->refreshHome();
    At(5000);
    BWTA::Region* home = Home->getHomeRegion();
    ASSERT_EQ(home, region);
    for (BWTA::Chokepoint* chokepoint : BWTA::getChokepoints())
    {
      State->defenseChokepoints = {chokepoint};
      State->defenseChokepointIndex = 0;
      State->defenseChokepointTile = TilePosition(chokepoint->getCenter());
      const auto& [first, second] = chokepoint->getRegions();
      homeFirst += first == home ? 1 : 0;
      homeSecond += second == home ? 1 : 0;
      elsewhere += first != home && second != home ? 1 : 0;
      Defense->chokeWorkers = -1;
      War->onFrame();
      EXPECT_EQ(Defense->chokeWorkers, first == home || second == home ? 2 : 0)
          << chokepoint->getCenter().x() << "," << chokepoint->getCenter().y();
    }
  }
  EXPECT_GT(homeFirst, 0);
  EXPECT_GT(homeSecond, 0);
  EXPECT_GT(elsewhere, 0);
}

// The wall is asked for after frame 3000 with a choke worker count of one or more, and released
// after frame 11000 once the chokepoint has been quiet 240 frames.
TEST_F(BramixWarManager, ChokeWorkersStartAfterFrame3000AndEndAfter11000WhenTheChokeIsQuiet)
{
  MarinesWaitingInSightOfAZergling(2);
  struct Case
  {
    int frame, lastEnemiesAtChoke, chokeWorkers, asked;
  };
  const Case cases[] = {{3000, 0, 2, 0},         {3001, 0, 2, 2},         {11000, 0, 2, 2}, {11001, 0, 2, 0},
                        {11001, 10761, 2, 2},    {11001, 10760, 2, 0},    {5000, 0, 1, 1},  {5000, 0, 0, 0}};
  for (const Case& c : cases)
  {
    At(c.frame);
    Defense->lastEnemiesAtChokeFrame = c.lastEnemiesAtChoke;
    State->chokeSCVs = c.chokeWorkers;
    Defense->chokeWorkers = -1;
    War->onFrame();
    EXPECT_EQ(Defense->chokeWorkers, c.asked) << c.frame << " " << c.lastEnemiesAtChoke << " " << c.chokeWorkers;
    EXPECT_EQ(War->getAttackStage(), AttackStage::Mobilize);
  }
}

// Without war units a completed Bunker within 256 of the chokepoint still guards it: the wall is
// kept (nothing new asked, nobody gathered); with neither it is released.
TEST_F(BramixWarManager, WithoutWarUnitsABunkerWithin256OfTheChokepointKeepsTheWall)
{
  const TilePosition chokeTile(DefendHomeChokepoint()->getCenter());
  const Position corner(chokeTile.x() * 32, chokeTile.y() * 32);
  Enemies->Start = EnemyStart();
  Enemies->Target = EnemyStart();
  War->attackMode = AttackMode::MassAttack;
  State->chokeSCVs = 2;
  State->armyStrengthL2Prepare = 6;
  const auto asked = [&]() {
    At(5000);
    Defense->chokeWorkers = -1;
    War->onFrame();
    return Defense->chokeWorkers;
  };
  ASSERT_TRUE(ownWarUnits.empty());
  EXPECT_EQ(asked(), 0);
  // A Bunker straight right of the tile's corner, moved to an edge distance of 257, then 256.
  int x = corner.x() + 300;
  for (const int reach : {257, 256})
  {
    Unit* bunker = nullptr;
    for (int tries = 0; tries < 2; ++tries)
    {
      const int id = Match.place(Me, UnitTypes::Terran_Bunker, x, corner.y());
      Step();
      bunker = Match.unit(Me, id);
      const int off = bunker->getDistance(corner) - reach;
      if (off == 0)
        break;
      Match.world().killUnit(id);
      Step();
      x -= off;
    }
    ASSERT_EQ(bunker->getDistance(corner), reach);
    EXPECT_EQ(asked(), reach <= 256 ? -1 : 0) << reach;
    Match.world().killUnit(bunker->getID());
    Step();
  }
}

// ---- Scouting building ----

// Irradiated, a landed scouting Barracks lifts all the same.
TEST_F(BramixWarManager, AnIrradiatedScoutingBarracksLifts)
{
  Unit* barracks = Place(Me, UnitTypes::Terran_Barracks, 1, 0, 320)[0];
  State->useScoutBarracks = 1;
  State->scoutBuildingState = 1;
  Truth(barracks).status.irradiateTimer = 400;
  Step();
  ASSERT_TRUE(barracks->isIrradiated());
  ForgetCommands();
  War->liftScoutBuilding();
  EXPECT_EQ(CountIssuedTo(barracks, UnitCommandTypes::Lift), 1);
  EXPECT_EQ(State->scoutBuildingState, 2);
}

TEST_F(BramixWarManager, TheScoutingBarracksLiftsOnlyWithNoMarinesPlannedAndNotWhileTraining)
{
  Unit* barracks = Place(Me, UnitTypes::Terran_Barracks, 1, 0, 320)[0];
  State->useScoutBarracks = 1;
  State->scoutBuildingState = 1;
  Parts->Queue.build(1, UnitTypes::Terran_Marine, 10, TilePositions::None);
  ASSERT_EQ(Parts->Queue.getPlannedCount(UnitTypes::Terran_Marine, 4), 1);
  ForgetCommands();
  War->liftScoutBuilding();
  EXPECT_TRUE(Issued().empty());
  Parts->Queue.clearQueue();
  Truth(barracks).queue[0] = UnitTypes::Terran_Marine;
  Truth(barracks).queueSize = 1;
  Truth(barracks).remainingTrainTime = 300;
  Step();
  ASSERT_TRUE(barracks->isTraining());
  War->liftScoutBuilding();
  EXPECT_TRUE(Issued().empty());
  EXPECT_EQ(State->scoutBuildingState, 1);
  Truth(barracks).queueSize = 0;
  Truth(barracks).remainingTrainTime = 0;
  Step();
  // Nor while the base was attacked early.
  Defense->earlyBaseAttack = 1;
  War->liftScoutBuilding();
  EXPECT_TRUE(Issued().empty());
  Defense->earlyBaseAttack = 0;
  War->liftScoutBuilding();
  const std::vector<bwsim::Command> lift = IssuedTo(barracks);
  ASSERT_EQ(lift.size(), 1u);
  EXPECT_EQ(lift[0].type, UnitCommandTypes::Lift.getID());
  EXPECT_EQ(State->scoutBuildingState, 2);
}

// Without a build order manager there is no Marine plan to wait for.
TEST_F(BramixWarManager, WithoutABuildOrderManagerTheScoutingBarracksLifts)
{
  Unit* barracks = Place(Me, UnitTypes::Terran_Barracks, 1, 0, 320)[0];
  State->useScoutBarracks = 1;
  State->scoutBuildingState = 1;
  buildOrderManager = nullptr;
  ForgetCommands();
  War->liftScoutBuilding();
  const std::vector<bwsim::Command> lift = IssuedTo(barracks);
  ASSERT_EQ(lift.size(), 1u);
  EXPECT_EQ(lift[0].type, UnitCommandTypes::Lift.getID());
  EXPECT_EQ(State->scoutBuildingState, 2);
}

TEST_F(BramixWarManager, AnEngineeringBayLiftsDespiteAnEarlyBaseAttack)
{
  Unit* bay = Place(Me, UnitTypes::Terran_Engineering_Bay, 1, 0, 320)[0];
  State->useScoutEngBay = 1;
  State->scoutBuildingState = 1;
  Defense->earlyBaseAttack = 1;
  ForgetCommands();
  War->liftScoutBuilding();
  ASSERT_EQ(IssuedTo(bay).size(), 1u);
  EXPECT_EQ(State->scoutBuildingState, 2);
}

class BramixScoutBuilding : public BramixWarManager
{
protected:
  // A lifted Barracks at the offset from the target.
  Unit* Lifted(Position target, int dx, int dy)
  {
    const int id = Match.place(Me, UnitTypes::Terran_Barracks, target.x() + dx, target.y() + dy);
    Match.world().unit(id).lifted = true;
    Step();
    State->useScoutBarracks = 1;
    return Match.unit(Me, id);
  }

  // The early scout wandering by the target, under attack now.
  Unit* AttackedEarlyScout(Position target)
  {
    Unit* building = Lifted(target, 60, 40);
    State->useScoutBuildingEarly = 1;
    State->scoutBuildingState = 3;
    State->scoutBuildingStep = 1;
    Truth(building).status.hitFrame = Broodwar->getFrameCount();
    return building;
  }
};

TEST_F(BramixScoutBuilding, WithNoneLiftedTheOnlyLandedScoutingBuildingLiftsAgainButOneOfTwoDoesNot)
{
  const Position target(EnemyStart());
  State->useScoutEngBay = 1;
  const std::vector<Unit*> bays = {Place(Me, UnitTypes::Terran_Engineering_Bay, 1, 0, 320)[0],
                                   Place(Me, UnitTypes::Terran_Engineering_Bay, 1, 0, 480)[0]};
  for (const int count : {2, 1})
  {
    if (count == 1)
    {
      Match.world().killUnit(bays[1]->getID());
      Step();
    }
    State->scoutBuildingState = 2;
    ForgetCommands();
    War->scoutWithBuilding(target);
    int lifts = 0;
    for (const bwsim::Command& command : Issued())
      lifts += command.type == UnitCommandTypes::Lift.getID() && command.unit == bays[0]->getID();
    EXPECT_EQ(lifts, count == 1 ? 1 : 0) << count;
    EXPECT_EQ(State->scoutBuildingState, 2) << count;
  }
}

TEST_F(BramixScoutBuilding, TheEarlyScoutWandersNearTheEnemyStartTwoTilesOffTheEdge)
{
  const Position target(EnemyStart());
  Unit* building = Lifted(target, 60, 40);
  State->useScoutBuildingEarly = 1;
  State->scoutBuildingState = 3;
  std::srand(3);
  At(49);
  War->scoutWithBuilding(target);
  EXPECT_EQ(State->scoutBuildingStep, 1);
  int clicks = 0;
  for (int i = 0; i < 40; ++i)
  {
    War->scoutWithBuilding(target);
    for (const bwsim::Command& command : IssuedTo(building))
    {
      ++clicks;
      EXPECT_EQ(command.type, UnitCommandTypes::Right_Click_Position.getID());
      EXPECT_LE(std::abs(command.x - target.x()), 512 + 32);
      EXPECT_LE(std::abs(command.y - target.y()), 512 + 32);
      EXPECT_GE(command.x / 32, 2);
      EXPECT_GE(command.y / 32, 2);
      EXPECT_LE(command.x / 32, State->mapWidth - 2);
      EXPECT_LE(command.y / 32, State->mapHeight - 2);
    }
  }
  EXPECT_GE(clicks, 1);
}

// By the map's left edge the wandering scout's spots are held two tiles in: tile 1 and below
// become tile 2.
TEST_F(BramixScoutBuilding, ByTheMapEdgeTheEarlyScoutsSpotsStayTwoTilesIn)
{
  const Position target(16, Base.y());
  Unit* building = Lifted(target, 60, 40);
  State->useScoutBuildingEarly = 1;
  State->scoutBuildingState = 3;
  State->scoutBuildingStep = 1;
  std::srand(5);
  At(49);
  int clicks = 0, clamped = 0;
  for (int i = 0; i < 300; ++i)
  {
    War->scoutWithBuilding(target);
    for (const bwsim::Command& command : IssuedTo(building))
    {
      ++clicks;
      EXPECT_GE(command.x / 32, 2);
      clamped += command.x / 32 == 2 ? 1 : 0;
    }
  }
  EXPECT_GE(clicks, 100);
  EXPECT_GE(clamped, 1);
}

TEST_F(BramixScoutBuilding, AttackedTheEarlyScoutFliesHomeAndEarlyScoutingEnds)
{
  const Position target(EnemyStart());
  Unit* building = AttackedEarlyScout(target);
  ASSERT_TRUE(building->isUnderAttack());
  At(96);
  War->scoutWithBuilding(target);
  const std::vector<bwsim::Command> home = IssuedTo(building);
  ASSERT_EQ(home.size(), 1u);
  EXPECT_EQ(Position(home[0].x, home[0].y), Home->getHomePosition());
  EXPECT_EQ(State->scoutBuildingStep, 2);
  EXPECT_EQ(State->useScoutBuildingEarly, 0);
  // The army takes it along from now on.
  At(108);
  War->moveScoutBuilding(Position(Base.x() + 600, Base.y()));
  EXPECT_EQ(IssuedTo(building).size(), 1u);
}

// Attacked on a frame between its regular checks, the wandering early scout flies home as well.
TEST_F(BramixScoutBuilding, AttackedBetweenItsChecksTheWanderingScoutFliesHomeToo)
{
  const Position target(EnemyStart());
  Unit* building = AttackedEarlyScout(target);
  ASSERT_TRUE(building->isUnderAttack());
  At(97);
  ForgetCommands();
  War->scoutWithBuilding(target);
  const std::vector<bwsim::Command> home = IssuedTo(building);
  ASSERT_EQ(home.size(), 1u);
  EXPECT_EQ(Position(home[0].x, home[0].y), Home->getHomePosition());
  EXPECT_EQ(State->scoutBuildingStep, 2);
}

// The early scout starts wandering only once within 128 pixels of the enemy start.
TEST_F(BramixScoutBuilding, FarFromTheEnemyStartTheEarlyScoutHasNotArrived)
{
  const Position target(EnemyStart());
  Unit* building = Lifted(target, 400, 0);
  ASSERT_GT(building->getDistance(target), 128);
  State->useScoutBuildingEarly = 1;
  State->scoutBuildingState = 3;
  At(49);
  ForgetCommands();
  War->scoutWithBuilding(target);
  EXPECT_EQ(State->scoutBuildingStep, 0);
  EXPECT_TRUE(IssuedTo(building).empty());
}

// Attacked while it waits for a known enemy start, a lifted scout flies home on the frames its
// check runs, multiples of 48, and not in between.
TEST_F(BramixScoutBuilding, AttackedWithoutAKnownEnemyStartTheScoutFliesHomeOnlyOnMultiplesOf48)
{
  Unit* building = Lifted(Base, 0, 320);
  State->scoutBuildingState = 2;
  Truth(building).status.hitFrame = Broodwar->getFrameCount();
  ASSERT_TRUE(building->isUnderAttack());
  for (const auto& [frame, home] : {std::pair{95, false}, std::pair{96, true}})
  {
    At(frame);
    ForgetCommands();
    War->scoutWithBuilding(Positions::None);
    const std::vector<bwsim::Command> sent = IssuedTo(building);
    ASSERT_EQ(sent.size(), home ? 1u : 0u) << frame;
    if (home)
    {
      EXPECT_EQ(Position(sent[0].x, sent[0].y), Home->getHomePosition());
    }
    EXPECT_EQ(State->scoutBuildingStep, home ? 2 : 0) << frame;
  }
}

TEST_F(BramixScoutBuilding, WithoutAKnownEnemyStartALiftedBuildingWaits)
{
  Unit* building = Lifted(Base, 0, 320);
  State->useScoutBuildingEarly = 1;
  State->scoutBuildingState = 2;
  Enemies->Target = EnemyStart();
  Enemies->Start = TilePositions::None;
  At(64);
  ForgetCommands();
  War->onFrame();
  EXPECT_TRUE(IssuedTo(building).empty());
  EXPECT_EQ(State->scoutBuildingState, 2);
  Enemies->Start = EnemyStart();
  War->onFrame();
  const std::vector<bwsim::Command> sent = IssuedTo(building);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Position(sent[0].x, sent[0].y), Position(EnemyStart()));
  EXPECT_EQ(State->scoutBuildingState, 3);
}

TEST_F(BramixScoutBuilding, WithTheArmyADamagedBuildingKeepsCloseAndASoundOneLooksAround)
{
  const Position army(Base.x() + 600, Base.y() + 200);
  Unit* building = Lifted(army, 80, 0);
  State->scoutBuildingState = 3;
  At(120);
  Truth(building).hp256 = 249 * 256;
  ForgetCommands();
  War->moveScoutBuilding(army);
  EXPECT_TRUE(IssuedTo(building).empty());
  // Its edge, not its centre, counts.
  Match.world().unit(building->getID()).x256 = (army.x() + 160) * 256;
  Step();
  At(132);
  War->moveScoutBuilding(army);
  std::vector<bwsim::Command> close = IssuedTo(building);
  ASSERT_EQ(close.size(), 1u);
  EXPECT_EQ(Position(close[0].x, close[0].y), army);

  Truth(building).hp256 = 1000 * 256;
  Step();
  Truth(building).order = Orders::Nothing;
  Truth(building).moving = false;
  Step();
  At(144);
  War->moveScoutBuilding(army);
  std::vector<bwsim::Command> around = IssuedTo(building);
  ASSERT_EQ(around.size(), 1u);
  // Each axis draws its own angle, so the spot lies in a square about the army, not a circle.
  EXPECT_LE(std::abs(around[0].x - army.x()), 224 + 32);
  EXPECT_LE(std::abs(around[0].y - army.y()), 224 + 32);
  EXPECT_EQ(State->scoutBuildingState, 3);
}

// Out with the army from state 2 on, a sound building looks around it and is then scouting;
// one still at state 1 is not moved.
TEST_F(BramixScoutBuilding, FromStateTwoASoundBuildingLooksAroundTheArmy)
{
  const Position army(Base.x() + 600, Base.y() + 200);
  Unit* building = Lifted(army, 80, 0);
  int frame = 120;
  for (const auto& [state, moved, next] : {std::tuple{1, false, 1}, std::tuple{2, true, 3}})
  {
    State->scoutBuildingState = state;
    At(frame += 12);
    ForgetCommands();
    War->moveScoutBuilding(army);
    EXPECT_EQ(IssuedTo(building).size(), moved ? 1u : 0u) << state;
    EXPECT_EQ(State->scoutBuildingState, next) << state;
  }
}

// A building called home takes to scouting again only once repaired to full; one not called
// home is left in its state.
TEST_F(BramixScoutBuilding, CalledHomeItScoutsAgainOnlyWhenWhole)
{
  const Position army(Base.x() + 600, Base.y() + 200);
  Unit* building = Lifted(army, 80, 0);
  struct Case
  {
    int state, hitPoints, next;
  };
  int frame = 120;
  for (const Case c : {Case{-1, 1000, 2}, Case{-1, 999, -1}, Case{0, 1000, 0}})
  {
    Truth(building).hp256 = c.hitPoints * 256;
    Step();
    State->scoutBuildingState = c.state;
    At(frame += 12);
    War->moveScoutBuilding(army);
    EXPECT_EQ(State->scoutBuildingState, c.next) << c.state << " " << c.hitPoints;
  }
}

// Only a scouting building out on its scouting (states 2 and 3) is called home; one still landed
// or already on its way home is left alone.
TEST_F(BramixScoutBuilding, OnlyAScoutingBuildingOutScoutingIsCalledHome)
{
  Unit* building = Lifted(Home->getHomePosition(), 0, 400);
  for (const auto& [state, sent] : {std::pair{1, false}, std::pair{2, true}, std::pair{3, true}, std::pair{-1, false}})
  {
    State->scoutBuildingState = state;
    State->useScoutBuildingEarly = 1;
    ForgetCommands();
    War->sendScoutBuildingHome();
    EXPECT_EQ(IssuedTo(building).size(), sent ? 1u : 0u) << state;
    EXPECT_EQ(State->scoutBuildingState, sent ? -1 : state) << state;
    EXPECT_EQ(State->useScoutBuildingEarly, sent ? 0 : 1) << state;
  }
}

TEST_F(BramixScoutBuilding, CalledHomeItLandsOnlyWithin200OfHome)
{
  const Position home = Home->getHomePosition();
  Unit* building = Lifted(home, 0, 250);
  State->scoutBuildingState = 3;
  State->useScoutBuildingEarly = 1;
  ForgetCommands();
  War->sendScoutBuildingHome();
  EXPECT_EQ(State->scoutBuildingState, -1);
  EXPECT_EQ(State->useScoutBuildingEarly, 0);
  ASSERT_EQ(IssuedTo(building).size(), 1u);
  Step();
  Truth(building).order = Orders::Nothing;
  Truth(building).moving = false;
  Step();
  ASSERT_TRUE(building->isIdle());
  At(480);
  War->landScoutBuilding();
  EXPECT_TRUE(IssuedTo(building).empty());
  Match.world().unit(building->getID()).y256 = (home.y() + 150) * 256;
  Step();
  War->landScoutBuilding();
  const std::vector<bwsim::Command> land = IssuedTo(building);
  ASSERT_EQ(land.size(), 1u);
  EXPECT_EQ(land[0].type, UnitCommandTypes::Land.getID());
  // The block it lands on is kept from the next building.
  EXPECT_NE(Placer->getBuildLocation(Home->getHomeTilePosition(), UnitTypes::Terran_Barracks, 0),
            TilePosition(land[0].x, land[0].y));
  EXPECT_EQ(State->scoutBuildingState, -1);
}
}  // namespace
