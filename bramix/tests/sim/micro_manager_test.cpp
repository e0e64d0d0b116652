// The micro manager's frame step in scenes on a shipped map: the scouting building's recall,
// the quiet-time obstacle clearing, the fight loop's maneuvers, own spider mines shot by own
// units and the Science Vessels' spells by the enemy race.
#include "OrderScene.h"
#include "SceneTraces.h"

#include "core/EnemyWarManagerStrategy.h"
#include "core/MainManager.h"
#include "military/MicroManager.h"
#include "military/VultureManager.h"
#include "military/WarManager.h"


#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace BWAPI;

namespace
{
// The research the test names, whatever the game says.
class ResearchedTechs : public PlayerProfile
{
public:
  using PlayerProfile::PlayerProfile;
  std::set<TechType> Techs;
  bool hasResearched(TechType tech) override { return Techs.count(tech) != 0; }
};

class SurplusStrategy : public SceneStrategy
{
public:
  using SceneStrategy::SceneStrategy;
  bool Surplus = false;
  bool GhostsFight = true;
  bool hasResourceSurplus() override { return Surplus; }
  bool shouldGhostsFight() override { return GhostsFight; }
};

// The war manager, with the scouting building's calls recorded.
class RecordingWar : public WarManager
{
public:
  using WarManager::WarManager;
  std::vector<std::string> Calls;
  void sendScoutBuildingHome() override { Calls.push_back("home"); }
  void landScoutBuilding() override { Calls.push_back("land"); }
};

class BramixMicroScenes : public OrderScene
{
protected:
  BramixMicroScenes() : OrderScene(Races::Zerg, ShippedMap("Crossing.map"))
  {
    Ready();
    for (Unit* unit : Broodwar->self()->getUnits())
      if (unit->getType().isResourceDepot())
        Depot = unit->getPosition();
    State->frame = 0;
    Home->onFrame();
    Enemies->setEnemyRace(Races::Zerg);
    EnemyMix = std::make_unique<EnemyWarManagerStrategy>(State.get(), Enemies.get());
    War = std::make_unique<RecordingWar>(State.get(), Own.get(), Enemies.get(), Home.get(), EnemyMix.get(), &Plan);
    warManager = War.get();
    Micro = std::make_unique<MicroManager>(State.get(), &Techs, Home.get(), Enemies.get(), Registry.get(), &Vultures,
                                           War.get(), &Plan);
    latencyFrames = Broodwar->getLatencyFrames();
    // A frame divisible by every period of the step.
    Round = (Base / 2400 + 1) * 2400;
    CaptureSceneTraces();
  }

  ~BramixMicroScenes() override
  {
    debugLogCapture = nullptr;
    warManager = nullptr;
  }

  // A unit at the offset from the own depot, known from the next `Ready`.
  int Place(int player, UnitType type, int dx, int dy) { return Add(player, type, Depot.x() + dx, Depot.y() + dy); }
  // The same, and the lists refreshed as a frame's start does.
  int Put(int player, UnitType type, int dx, int dy)
  {
    const int id = Place(player, type, dx, dy);
    Ready();
    return id;
  }

  void Ready()
  {
    Match.step(1);
    Refresh();
    refreshCombatLists();
  }

  // The frame step at the frame: the commands it gave.
  std::vector<bwsim::Command> Run(int frame)
  {
    State->frame = frameCopy = frame;
    Issued();
    Micro->onFrame();
    return Issued();
  }

  static bool Has(const std::vector<bwsim::Command>& commands, int unit, int type, int target = -1)
  {
    for (const bwsim::Command& command : commands)
      if (command.unit == unit && command.type == type && (target < 0 || command.target == target))
        return true;
    return false;
  }

  Position Depot = Positions::None;
  int Round = 0;
  ResearchedTechs Techs{State.get()};
  SurplusStrategy Plan{true, true};
  VultureManager Vultures{nullptr, State.get(), Home.get(), nullptr};
  std::unique_ptr<EnemyWarManagerStrategy> EnemyMix;
  std::unique_ptr<RecordingWar> War;
  std::unique_ptr<MicroManager> Micro;
};

TEST_F(BramixMicroScenes, WithScienceVesselsTheScoutingBuildingIsCalledHomeAtFrames240And480Only)
{
  Put(Me, UnitTypes::Terran_Science_Vessel, 0, 200);
  State->useScoutBuildingEarly = 1;
  const std::vector<std::pair<int, std::size_t>> calls = {{239, 0}, {240, 2}, {241, 2}, {480, 4}, {720, 4}, {960, 4}};
  for (const auto& [frame, count] : calls)
  {
    Run(frame);
    EXPECT_EQ(War->Calls.size(), count) << frame;
  }
  EXPECT_EQ(War->Calls, (std::vector<std::string>{"home", "land", "home", "land"}));
  EXPECT_EQ(State->scoutBuildingRecallCount, 2);
  EXPECT_EQ(State->useScoutBuildingEarly, 0);
  EXPECT_EQ(CountSceneTrace("We've got science vessels now. Sending scoutbuilding home"), 2);
}

TEST_F(BramixMicroScenes, WithNoEnemyInSightAMarineClearsANeutralObstacleFromFrame6000OnMultiplesOf48)
{
  const int marine = Put(Me, UnitTypes::Terran_Marine, 160, 224);
  const int obstacle = Put(Match.world().neutralPlayer(), UnitTypes::Terran_Supply_Depot, 300, 320);
  ASSERT_FALSE(Enemies->hasVisibleEnemies());
  ASSERT_EQ(neutralUnits.size(), 1u);
  EXPECT_TRUE(Run(5952).empty());
  EXPECT_TRUE(Has(Run(6000), marine, bwsim::kAttackUnit, obstacle));
  // Called off and idle again, the Marine is left alone in between: no fight loop either.
  Match.command(Me, UnitCommand::stop(U(marine)));
  Ready();
  for (int frame : {6001, 6002, 6024})
    EXPECT_TRUE(Run(frame).empty()) << frame;
  EXPECT_TRUE(Has(Run(6048), marine, bwsim::kAttackUnit, obstacle));
}

// Obstacles are cleared by Marines and Goliaths only; the other fighters leave them.
TEST_F(BramixMicroScenes, OnlyAMarineOrAGoliathClearsANeutralObstacle)
{
  const int obstacle = Put(Match.world().neutralPlayer(), UnitTypes::Terran_Supply_Depot, 300, 320);
  int frame = Round + 6000;
  for (const auto& [type, clears] :
       {std::pair{UnitTypes::Terran_Vulture, false}, std::pair{UnitTypes::Terran_Siege_Tank_Tank_Mode, false},
        std::pair{UnitTypes::Terran_Firebat, false}, std::pair{UnitTypes::Terran_Goliath, true},
        std::pair{UnitTypes::Terran_Marine, true}})
  {
    const int unit = Put(Me, type, 160, 224);
    EXPECT_EQ(Has(Run(frame), unit, bwsim::kAttackUnit, obstacle), clears) << type.getName();
    Match.world().killUnit(unit);
    Ready();
    frame += 48;
  }
}

// An obstacle a Marine already attacks gets no second attacker; a neutral building is cleared
// before any other obstacle.
TEST_F(BramixMicroScenes, ANeutralBuildingIsClearedFirstAndOnlyWhileNobodyAttacksIt)
{
  const int busy = Place(Me, UnitTypes::Terran_Marine, 160, 224);
  const int idle = Place(Me, UnitTypes::Terran_Marine, 100, 224);
  const int building = Put(Match.world().neutralPlayer(), UnitTypes::Terran_Supply_Depot, 300, 320);
  S(busy).order = Orders::AttackUnit;
  S(busy).orderTarget = building;
  EXPECT_TRUE(Run(Round + 6000).empty());

  S(busy).order = Orders::PlayerGuard;
  S(busy).orderTarget = bwsim::kNoUnit;
  const int critter = Put(Match.world().neutralPlayer(), UnitTypes::Critter_Rhynadon, 200, 420);
  ASSERT_EQ(neutralUnits.size(), 2u);
  ASSERT_EQ(neutralUnits.last(), U(critter));
  const std::vector<bwsim::Command> given = Run(Round + 6048);
  EXPECT_TRUE(Has(given, busy, bwsim::kAttackUnit, building) || Has(given, idle, bwsim::kAttackUnit, building));
  EXPECT_FALSE(Has(given, busy, bwsim::kAttackUnit, critter) || Has(given, idle, bwsim::kAttackUnit, critter));
}

// With a target to follow the army to, an idle Science Vessel follows an army unit; one on its
// way somewhere is left to go on. Without a target none is sent.
TEST_F(BramixMicroScenes, WithAKnownTargetOnlyAnIdleVesselFollowsTheArmy)
{
  const int goliath = Put(Me, UnitTypes::Terran_Goliath, 160, 224);
  const int idle = Put(Me, UnitTypes::Terran_Science_Vessel, 160, 300);
  const int moving = Put(Me, UnitTypes::Terran_Science_Vessel, 220, 300);
  Match.command(Me, UnitCommand::move(U(moving), Position(Depot.x() + 900, Depot.y() + 300)));
  Ready();
  ASSERT_TRUE(U(moving)->isMoving());
  War->targetUnknown = 1;
  EXPECT_FALSE(Has(Run(Round + 2), idle, bwsim::kFollow));
  War->targetUnknown = 0;
  const std::vector<bwsim::Command> issued = Run(Round + 4);
  EXPECT_TRUE(Has(issued, idle, bwsim::kFollow, goliath));
  EXPECT_FALSE(Has(issued, moving, bwsim::kFollow));
}

TEST_F(BramixMicroScenes, AFighterOutOfRangeManeuversSkippingOneCallIn99OnlyWithASurplus)
{
  // The Zergling, seen by an SCV, stands beyond 512 of the Marine: the maneuver ends after its
  // draw, so the draws the step made tell which n it was given.
  Put(Me, UnitTypes::Terran_Marine, 160, 224);
  Put(Me, UnitTypes::Terran_SCV, 860, 224);
  Put(Foe, UnitTypes::Zerg_Zergling, 860, 280);
  ASSERT_TRUE(Enemies->hasVisibleEnemies());
  int frame = Round + 1;
  for (bool surplus : {false, true, false})
  {
    Plan.Surplus = surplus;
    std::srand(11);
    const int next = std::rand(), afterTwo = (std::rand(), std::rand());
    std::srand(11);
    Run(frame);
    EXPECT_EQ(std::rand(), surplus ? afterTwo : next) << surplus;
    frame += 8;
  }
}

// Targeted by an enemy within 416 pixels, a Ghost or a Wraith not yet cloaked cloaks; a Marine
// cannot.
TEST_F(BramixMicroScenes, ATargetedGhostOrWraithCloaks)
{
  Research(TechTypes::Personnel_Cloaking);
  Research(TechTypes::Cloaking_Field);
  int frame = Round + 1;
  for (const auto& [type, hidden, cloaks] :
       {std::tuple{UnitTypes::Terran_Ghost, false, true}, std::tuple{UnitTypes::Terran_Wraith, false, true},
        std::tuple{UnitTypes::Terran_Marine, false, false}, std::tuple{UnitTypes::Terran_Ghost, true, false}})
  {
    const int unit = Place(Me, type, 160, 224);
    const int hydralisk = Place(Foe, UnitTypes::Zerg_Hydralisk, 360, 224);
    S(unit).status.cloaked = hidden;
    Ready();
    ASSERT_TRUE(Enemies->hasVisibleEnemies()) << type.getName();
    S(unit).energy = 100;
    S(hydralisk).order = Orders::AttackUnit;
    S(hydralisk).orderTarget = S(hydralisk).target = unit;
    EXPECT_EQ(Has(Run(frame), unit, bwsim::kCloak), cloaks) << type.getName() << " " << hidden;
    Match.world().killUnit(unit);
    Match.world().killUnit(hydralisk);
    Ready();
    frame += 400;
  }
}

// On frames divisible by 4 a Marine with at least 11 hit points and an enemy near stims, once
// Stim Packs are researched.
TEST_F(BramixMicroScenes, AMarineFromElevenHitPointsStimsOnlyWithStimPacksResearched)
{
  Research(TechTypes::Stim_Packs);
  const int marine = Put(Me, UnitTypes::Terran_Marine, 160, 224);
  Put(Foe, UnitTypes::Zerg_Zergling, 220, 224);
  ASSERT_TRUE(Enemies->hasVisibleEnemies());
  struct Case
  {
    bool researched;
    int hitPoints;
    bool stims;
  };
  int frame = Round;
  for (const Case& c : {Case{true, 11, true}, Case{true, 10, false}, Case{false, 40, false}})
  {
    if (c.researched)
      Techs.Techs.insert(TechTypes::Stim_Packs);
    else
      Techs.Techs.clear();
    Hp(marine, c.hitPoints);
    S(marine).status.stimTimer = 0;
    EXPECT_EQ(Has(Run(frame), marine, bwsim::kUseTech), c.stims) << c.researched << " " << c.hitPoints;
    frame += 96;
  }
}

// A Marine loaded in a Bunker or held in stasis is not stimmed, nor held back by a stim it never
// got: freed four frames later it stims.
TEST_F(BramixMicroScenes, ALoadedOrStasisedMarineDoesNotStim)
{
  Research(TechTypes::Stim_Packs);
  Techs.Techs.insert(TechTypes::Stim_Packs);
  const int bunker = Put(Me, UnitTypes::Terran_Bunker, 160, 120);
  const int marine = Put(Me, UnitTypes::Terran_Marine, 160, 224);
  Put(Foe, UnitTypes::Zerg_Zergling, 220, 224);
  int frame = Round;
  for (const auto& [loaded, stasis, stims] :
       {std::tuple{true, false, false}, std::tuple{false, true, false}, std::tuple{false, false, true}})
  {
    S(marine).inside = loaded;
    S(marine).status.transport = loaded ? bunker : bwsim::kNoUnit;
    S(marine).status.stasisTimer = stasis ? 400 : 0;
    S(marine).status.stimTimer = 0;
    Ready();
    ASSERT_EQ(U(marine)->isLoaded(), loaded);
    ASSERT_EQ(U(marine)->isStasised(), stasis);
    EXPECT_EQ(Has(Run(frame), marine, bwsim::kUseTech), stims) << loaded << " " << stasis;
    frame += 4;
  }
}

// With an enemy in sight the fight loop sends a Marine at it, and a Ghost while the Ghosts fight;
// a Vulture and an SCV are left to their own managers.
TEST_F(BramixMicroScenes, TheFightLoopTakesNoVultureOrSCVAndAGhostOnlyWhileGhostsFight)
{
  int frame = Round + 1;
  for (bool ghostsFight : {true, false})
  {
    Plan.GhostsFight = ghostsFight;
    const int zergling = Place(Foe, UnitTypes::Zerg_Zergling, 220, 300);
    const std::vector<std::pair<int, bool>> units = {{Place(Me, UnitTypes::Terran_Marine, 160, 224), true},
                                                     {Place(Me, UnitTypes::Terran_Ghost, 200, 224), ghostsFight},
                                                     {Place(Me, UnitTypes::Terran_Vulture, 240, 224), false},
                                                     {Place(Me, UnitTypes::Terran_SCV, 220, 270), false}};
    Ready();
    ASSERT_TRUE(Enemies->hasVisibleEnemies());
    // None aims at the Zergling yet or is mid-attack, all with their weapons ready.
    for (const auto& entry : units)
    {
      S(entry.first).target = S(entry.first).orderTarget = bwsim::kNoUnit;
      S(entry.first).status.groundCooldown = 0;
      S(entry.first).status.attackFrame = S(entry.first).status.attackFrameEnd = -1000;
    }
    const std::vector<bwsim::Command> given = Run(frame);
    for (const auto& [unit, fights] : units)
    {
      const std::string name = U(unit)->getType().getName();
      if (fights)
        EXPECT_TRUE(Has(given, unit, bwsim::kAttackUnit, zergling)) << name << " " << ghostsFight;
      else
        EXPECT_TRUE(std::none_of(given.begin(), given.end(),
                                 [unit = unit](const bwsim::Command& command) { return command.unit == unit; }))
            << name << " " << ghostsFight;
      Match.world().killUnit(unit);
    }
    Match.world().killUnit(zergling);
    Ready();
    frame += 400;
  }
}

// A Battlecruiser with 150 energy or more fires its Yamato Gun at a Spore Colony in reach, once
// the Yamato Gun is researched.
TEST_F(BramixMicroScenes, ABattlecruiserFromOneHundredFiftyEnergyFiresItsYamatoGunOnlyWithTheResearch)
{
  Research(TechTypes::Yamato_Gun);
  const int cruiser = Put(Me, UnitTypes::Terran_Battlecruiser, 160, 224);
  const int spore = Put(Foe, UnitTypes::Zerg_Spore_Colony, 420, 224);
  ASSERT_TRUE(Enemies->hasVisibleEnemies());
  struct Case
  {
    bool researched;
    int energy;
    bool fires;
  };
  int frame = Round + 1;
  for (const Case& c : {Case{true, 149, false}, Case{false, 200, false}, Case{true, 150, true}})
  {
    if (c.researched)
      Techs.Techs.insert(TechTypes::Yamato_Gun);
    else
      Techs.Techs.clear();
    S(cruiser).energy = c.energy;
    EXPECT_EQ(Has(Run(frame), cruiser, bwsim::kUseTechUnit, spore), c.fires) << c.researched << " " << c.energy;
    frame += 400;
  }
}

class BramixMineClearing : public BramixMicroScenes
{
protected:
  // A spider mine with four Zerglings (or the enemies given) beside it (or, shifted, farther off)
  // and an idle Vulture 180 pixels away, with the own units of the case, all placed at once: the
  // mine has no time to jump.
  void Scene(const std::vector<std::pair<UnitType, int>>& own, int shift = 0,
             UnitType enemy = UnitTypes::Zerg_Zergling)
  {
    Mine = Place(Me, UnitTypes::Terran_Vulture_Spider_Mine, 160, 224);
    for (const auto& [dx, dy] : {std::pair{100, 224}, {220, 224}, {160, 170}, {120, 180}})
      Place(Foe, enemy, dx - shift, dy);
    Vulture = Place(Me, UnitTypes::Terran_Vulture, 160, 404);
    for (const auto& [type, dx] : own)
      Place(Me, type, dx, 224);
    Ready();
    ASSERT_EQ(ownSpiderMines.size(), 1u);
  }

  int Mine = 0, Vulture = 0;
};

TEST_F(BramixMineClearing, AMineBesideAnOwnSiegedTankIsShotWhateverTheZerglingsAroundIt)
{
  Scene({{UnitTypes::Terran_Siege_Tank_Siege_Mode, 260}});
  EXPECT_FALSE(Has(Run(Round + 1), Vulture, bwsim::kAttackUnit, Mine));
  EXPECT_TRUE(Has(Run(Round + 6), Vulture, bwsim::kAttackUnit, Mine));
}

TEST_F(BramixMineClearing, AMineWithTwoOwnUnitsBesideItAndNoTankIsLeftAlone)
{
  Scene({{UnitTypes::Terran_Marine, 260}, {UnitTypes::Terran_Marine, 60}});
  for (int frame : {Round + 6, Round + 48, Round + 96})
    EXPECT_FALSE(Has(Run(frame), Vulture, bwsim::kAttackUnit, Mine)) << frame;
}

TEST_F(BramixMineClearing, AnAttackerOrderedAtFrame1000IsNotOrderedAgainBefore1096)
{
  // Zerglings 300 pixels off, out of the mine's reach while the frames pass.
  Scene({{UnitTypes::Terran_Siege_Tank_Siege_Mode, 260}}, 300);
  // The mine is looked at again 36 frames after its last look, not sooner; the Vulture, called
  // off after each order, idle.
  struct Look
  {
    int frame;
    bool ordered;
    int lookedAt;
  };
  const Look looks[] = {{1000, true, 1000}, {1035, false, 1000}, {1060, false, 1060}, {1096, true, 1096}};
  for (const auto& [frame, ordered, lookedAt] : looks)
  {
    ASSERT_TRUE(U(Vulture)->isIdle());
    State->frame = frame;
    Issued();
    Micro->clearSpiderMines();
    EXPECT_EQ(Has(Issued(), Vulture, bwsim::kAttackUnit, Mine), ordered) << frame;
    EXPECT_EQ(Micro->mineCheckFrames[U(Mine)], lookedAt) << frame;
    Match.command(Me, UnitCommand::stop(U(Vulture)));
    Ready();
    ASSERT_EQ(ownSpiderMines.size(), 1u);
  }
  EXPECT_EQ(Micro->mineAttackFrames[U(Vulture)], 1096 + 48);
}

TEST_F(BramixMineClearing, AgainstTerranNoMineIsShot)
{
  Scene({{UnitTypes::Terran_Siege_Tank_Siege_Mode, 260}});
  for (const auto& [race, shot] : {std::pair{Races::Terran, false}, std::pair{Races::Protoss, true}})
  {
    Enemies->setEnemyRace(race);
    EXPECT_EQ(Has(Run(Round + 6), Vulture, bwsim::kAttackUnit, Mine), shot) << race.getName();
  }
}

// Zerglings are looked for up to 512 pixels from the mine: farther off it is left alone.
class BramixMineClearingReach : public BramixMineClearing, public ::testing::WithParamInterface<std::pair<int, bool>>
{
};

TEST_P(BramixMineClearingReach, AMineIsShotWithAZerglingUpTo512PixelsOff)
{
  const auto& [distance, shot] = GetParam();
  // The nearest Zergling's right edge is 7 pixels past its centre, 220 + 7 - 160 pixels right of
  // the mine unshifted; a Marine beside the Zerglings keeps them in sight.
  const int shift = distance + 67;
  Scene({{UnitTypes::Terran_Siege_Tank_Siege_Mode, 260}, {UnitTypes::Terran_Marine, 190 - shift}}, shift);
  ASSERT_FALSE(enemyUnits.empty());
  double nearest = 1e9;
  for (Unit* zergling : enemyUnits)
    nearest = std::min(nearest, zergling->getDistance(U(Mine)->getPosition()));
  ASSERT_EQ(nearest, distance);
  EXPECT_EQ(Has(Run(Round + 6), Vulture, bwsim::kAttackUnit, Mine), shot);
}

INSTANTIATE_TEST_SUITE_P(Cases, BramixMineClearingReach,
                         ::testing::Values(std::pair{512, true}, std::pair{513, false}),
                         [](const auto& row) { return "Zergling" + std::to_string(row.param.first) + "PixelsOff"; });

// Only melee attackers make a mine worth shooting: ranged ones stand off from its jump.
class BramixMineClearingEnemies : public BramixMineClearing,
                                  public ::testing::WithParamInterface<std::pair<UnitType, bool>>
{
};

TEST_P(BramixMineClearingEnemies, BesideASiegedTankAMineIsShotForMeleeEnemiesOnly)
{
  const auto& [enemy, shot] = GetParam();
  Enemies->setEnemyRace(enemy.getRace());
  Scene({{UnitTypes::Terran_Siege_Tank_Siege_Mode, 260}}, 0, enemy);
  EXPECT_EQ(Has(Run(Round + 6), Vulture, bwsim::kAttackUnit, Mine), shot);
}

INSTANTIATE_TEST_SUITE_P(Cases, BramixMineClearingEnemies,
                         ::testing::Values(std::pair{UnitTypes::Zerg_Zergling, true},
                                           std::pair{UnitTypes::Protoss_Zealot, true},
                                           std::pair{UnitTypes::Zerg_Hydralisk, false},
                                           std::pair{UnitTypes::Protoss_Dragoon, false}),
                         [](const auto& row)
                         {
                           std::string name = row.param.first.getName();
                           name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                           return name;
                         });

// With three own units beside a mine and no tank, it is shot when the army has no checkpoint or
// the checkpoint is near it; else only when Zerglings are within 192 pixels but fewer than four
// within 96.
struct GuardedMineCase
{
  const char* name;
  int shift;           // the Zerglings moved that far left of their places
  int checkpointDy;    // the checkpoint that far below the mine; 0 for none
  bool shot;
};

void PrintTo(const GuardedMineCase& c, std::ostream* out)
{
  *out << c.name;
}

class BramixGuardedMine : public BramixMineClearing, public ::testing::WithParamInterface<GuardedMineCase>
{
};

TEST_P(BramixGuardedMine, AMineWithThreeGuardsIsShotByTheCheckpointAndTheZerglingsAround)
{
  const GuardedMineCase& c = GetParam();
  Scene({{UnitTypes::Terran_Marine, 60}, {UnitTypes::Terran_Marine, 260}, {UnitTypes::Terran_Marine, 290}}, c.shift);
  if (c.checkpointDy != 0)
    War->attackCheckpoint = Position(U(Mine)->getPosition().x(), U(Mine)->getPosition().y() + c.checkpointDy);
  EXPECT_EQ(Has(Run(Round + 6), Vulture, bwsim::kAttackUnit, Mine), c.shot);
}

const GuardedMineCase GuardedMineCases[] = {
    {"NoCheckpoint", 0, 0, true},
    {"ACheckpointNear", 0, 150, true},
    {"AFarCheckpointFourZerglingsClose", 0, 400, false},
    {"AFarCheckpointOneZerglingClose", 100, 400, true},
    {"AFarCheckpointNoZerglingWithin192", 300, 400, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, BramixGuardedMine, ::testing::ValuesIn(GuardedMineCases),
                         [](const ::testing::TestParamInfo<GuardedMineCase>& row) { return row.param.name; });

TEST_F(BramixMicroScenes, ACloakedWraithOutOfDangerDecloaksFrom30EnergyWithCloakingFieldAGhostFrom5)
{
  Techs.Techs.insert(TechTypes::Cloaking_Field);
  Research(TechTypes::Cloaking_Field);
  Research(TechTypes::Personnel_Cloaking);
  const int wraith = Place(Me, UnitTypes::Terran_Wraith, 160, 224);
  const int ghost = Place(Me, UnitTypes::Terran_Ghost, 224, 160);
  S(wraith).status.cloaked = S(ghost).status.cloaked = true;
  Ready();
  for (const auto& [unit, bound] : {std::pair{wraith, 30}, std::pair{ghost, 5}})
    for (const auto& [energy, decloaks] : {std::pair{bound - 1, false}, std::pair{bound, true}})
    {
      // Set after the frame: cloaked, the units drain energy as frames pass.
      S(wraith).energy = S(ghost).energy = energy;
      EXPECT_EQ(Has(Run(Round + 2), unit, bwsim::kDecloak), decloaks) << unit << " " << energy;
    }
}

struct VesselCase
{
  const char* name;
  Race race;
  bool matrix;
  int energy = 200;
};

void PrintTo(const VesselCase& c, std::ostream* out)
{
  *out << c.name;
}

class BramixVesselSpells : public BramixMicroScenes, public ::testing::WithParamInterface<VesselCase>
{
};

TEST_P(BramixVesselSpells, AVesselWithoutResearchShieldsAWoundedGoliathFromTheEnergyOfTheEnemyRace)
{
  const int vessel = Put(Me, UnitTypes::Terran_Science_Vessel, 160, 224);
  const int goliath = Put(Me, UnitTypes::Terran_Goliath, 200, 224);
  Put(Foe, UnitTypes::Terran_Marine, 420, 224);
  Hp(goliath, 50);
  S(vessel).energy = GetParam().energy;
  Refresh();
  Enemies->setEnemyRace(GetParam().race);
  const std::vector<bwsim::Command> issued = Run(Round + 1);
  EXPECT_EQ(Has(issued, vessel, bwsim::kUseTechUnit, goliath), GetParam().matrix);
  for (const bwsim::Command& command : issued)
  {
    if (command.unit == vessel)
    {
      EXPECT_EQ(command.extra, TechTypes::Defensive_Matrix.getID());
    }
  }
}

const VesselCase VesselCases[] = {
    {"Terran", Races::Terran, true},
    {"Protoss", Races::Protoss, true},
    {"Random", Races::Random, false},
    {"TerranBelow200", Races::Terran, false, 199},
    {"ProtossBelow200", Races::Protoss, false, 199},
    {"ZergFrom100", Races::Zerg, true, 100},
    {"ZergBelow100", Races::Zerg, false, 99},
};

INSTANTIATE_TEST_SUITE_P(Races, BramixVesselSpells, ::testing::ValuesIn(VesselCases),
                         [](const ::testing::TestParamInfo<VesselCase>& row) { return row.param.name; });

// With the research, a Vessel irradiates from 75 energy against Zerg and from 175 against the
// other races, and fires EMP Shockwave from 100 against Protoss and Terran only.
struct VesselResearchCase
{
  const char* name;
  Race race;
  TechType tech;
  int energy;
  bool casts;
};

void PrintTo(const VesselResearchCase& c, std::ostream* out)
{
  *out << c.name;
}

class BramixVesselResearch : public BramixMicroScenes, public ::testing::WithParamInterface<VesselResearchCase>
{
};

TEST_P(BramixVesselResearch, AVesselCastsItsResearchedSpellFromTheEnergyOfTheEnemyRace)
{
  const VesselResearchCase& c = GetParam();
  Research(c.tech);
  Techs.Techs.insert(c.tech);
  const int vessel = Put(Me, UnitTypes::Terran_Science_Vessel, 160, 224);
  // Two Ghosts side by side: an Irradiate target each, and together worth an EMP.
  Place(Foe, UnitTypes::Terran_Ghost, 360, 224);
  Put(Foe, UnitTypes::Terran_Ghost, 380, 224);
  ASSERT_TRUE(Enemies->hasVisibleEnemies());
  S(vessel).energy = c.energy;
  Refresh();
  Enemies->setEnemyRace(c.race);
  const int command = c.tech == TechTypes::Irradiate ? bwsim::kUseTechUnit : bwsim::kUseTechPosition;
  bool cast = false;
  for (const bwsim::Command& given : Run(Round + 1))
    cast = cast || (given.unit == vessel && given.type == command && given.extra == c.tech.getID());
  EXPECT_EQ(cast, c.casts);
}

const VesselResearchCase VesselResearchCases[] = {
    {"ZergIrradiateFrom75", Races::Zerg, TechTypes::Irradiate, 75, true},
    {"ZergIrradiateBelow75", Races::Zerg, TechTypes::Irradiate, 74, false},
    {"ProtossIrradiateFrom175", Races::Protoss, TechTypes::Irradiate, 175, true},
    {"ProtossIrradiateBelow175", Races::Protoss, TechTypes::Irradiate, 174, false},
    {"TerranIrradiateFrom175", Races::Terran, TechTypes::Irradiate, 175, true},
    {"TerranIrradiateBelow175", Races::Terran, TechTypes::Irradiate, 174, false},
    {"ProtossEmpFrom100", Races::Protoss, TechTypes::EMP_Shockwave, 100, true},
    {"ProtossEmpBelow100", Races::Protoss, TechTypes::EMP_Shockwave, 99, false},
    {"TerranEmpFrom100", Races::Terran, TechTypes::EMP_Shockwave, 100, true},
    {"TerranEmpBelow100", Races::Terran, TechTypes::EMP_Shockwave, 99, false},
    {"ZergNoEmp", Races::Zerg, TechTypes::EMP_Shockwave, 200, false},
    {"RandomNoIrradiate", Races::Random, TechTypes::Irradiate, 200, false},
};

INSTANTIATE_TEST_SUITE_P(Races, BramixVesselResearch, ::testing::ValuesIn(VesselResearchCases),
                         [](const ::testing::TestParamInfo<VesselResearchCase>& row) { return row.param.name; });

TEST(BramixMicroManager, WithoutItsCollaboratorsItSaysSoOnceAndItsFrameStepDoesNothing)
{
  CaptureSceneTraces();
  MicroManager micro(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  micro.onFrame();
  debugLogCapture = nullptr;
  EXPECT_EQ(SceneTraces(), std::vector<std::string>{"Invalid args to MicroManager()!"});
  EXPECT_EQ(micro.getName(), "Common Manager");
}
// On multiples of four a following Medic with 10 energy or more, moving or not, walks to a
// wounded unit in reach; one on a move or with 9 energy stays.
TEST_F(BramixMicroScenes, AFollowingMedicFromTenEnergyWalksToTheWoundedOnMultiplesOfFour)
{
  clearUnitOrderMemory();
  const int medic = Place(Me, UnitTypes::Terran_Medic, 160, 224);
  const int wounded = Place(Me, UnitTypes::Terran_Marine, 160, 384);
  Ready();
  Hp(wounded, 20);
  struct Case
  {
    Order order;
    bool moving;
    int energy;
    int offset;
    bool walks;
  };
  int frame = Round + 4;
  for (const Case& c : {Case{Orders::Follow, false, 10, 0, true}, Case{Orders::Follow, false, 9, 0, false},
                        Case{Orders::Follow, true, 10, 0, true}, Case{Orders::Move, true, 50, 0, false},
                        Case{Orders::Follow, false, 50, 2, false}})
  {
    // The orders of the case before forgotten: the Medic stands where it was.
    Ready();
    S(medic).order = c.order;
    S(medic).moving = c.moving;
    S(medic).hasTargetPosition = false;
    S(medic).energy = c.energy;
    const TilePosition tile = U(wounded)->getTilePosition();
    const std::vector<bwsim::Command> given = Run(frame + c.offset);
    bool walked = false;
    for (const bwsim::Command& command : given)
      walked = walked || (command.unit == medic && command.type == bwsim::kAttackMove &&
                          Position(command.x, command.y) == Position(tile.x() * 32, tile.y() * 32));
    EXPECT_EQ(walked, c.walks) << c.order.getName() << " " << c.moving << " " << c.energy << " " << c.offset;
    frame += 400;
  }
}

// With an enemy in sight and the Ghosts held out of the fight, every 24 frames a Ghost attacking
// a unit is stopped; one on another order, or any while the Ghosts fight, is left alone.
TEST_F(BramixMicroScenes, HeldOutOfTheFightAGhostAttackingAUnitStopsOnMultiplesOf24)
{
  const int attacker = Place(Me, UnitTypes::Terran_Ghost, 160, 224);
  const int guard = Place(Me, UnitTypes::Terran_Ghost, 224, 160);
  const int zergling = Place(Foe, UnitTypes::Zerg_Zergling, 300, 300);
  Ready();
  ASSERT_TRUE(Enemies->hasVisibleEnemies());
  struct Case
  {
    int offset;
    bool ghostsFight, stops;
  };
  for (const Case& c : {Case{0, false, true}, Case{24, false, true}, Case{12, false, false}, Case{23, false, false},
                        Case{0, true, false}})
  {
    Ready();
    Plan.GhostsFight = c.ghostsFight;
    S(attacker).order = Orders::AttackUnit;
    S(attacker).orderTarget = zergling;
    S(guard).order = Orders::PlayerGuard;
    const std::vector<bwsim::Command> given = Run(Round + c.offset);
    EXPECT_EQ(Has(given, attacker, bwsim::kStop), c.stops) << c.offset << " " << c.ghostsFight;
    EXPECT_FALSE(Has(given, guard, bwsim::kStop)) << c.offset << " " << c.ghostsFight;
  }
}

// Every 120 frames a Medic stops following a position defender or a Marine or Firebat on its way
// into a Bunker, and goes on following any other unit.
TEST_F(BramixMicroScenes, EveryHundredTwentyFramesFollowersOfDefendersAndOfMarinesBoundForABunkerStop)
{
  const int bunker = Place(Me, UnitTypes::Terran_Bunker, 400, 100);
  const int defender = Place(Me, UnitTypes::Terran_Marine, 160, 100);
  const int bound = Place(Me, UnitTypes::Terran_Marine, 160, 180);
  const int plain = Place(Me, UnitTypes::Terran_Marine, 160, 260);
  const int firebat = Place(Me, UnitTypes::Terran_Firebat, 160, 420);
  const int goliath = Place(Me, UnitTypes::Terran_Goliath, 160, 340);
  // The unit each Medic follows, and whether it stops.
  const std::vector<std::pair<int, bool>> followed = {
      {defender, true}, {bound, true}, {firebat, true}, {plain, false}, {goliath, false}};
  std::vector<int> medics;
  for (std::size_t i = 0; i < followed.size(); ++i)
    medics.push_back(Place(Me, UnitTypes::Terran_Medic, 100, 100 + 80 * static_cast<int>(i)));
  Ready();
  ASSERT_TRUE(U(bunker)->isCompleted());
  const TilePosition into = U(bunker)->getTilePosition();
  positionDefenders[U(defender)] = U(defender)->getPosition();
  for (const int offset : {120, 60})
  {
    Ready();
    for (const int heading : {bound, firebat, goliath})
    {
      S(heading).hasTargetPosition = true;
      S(heading).targetX = into.x() * 32 + 16;
      S(heading).targetY = into.y() * 32 + 16;
    }
    for (std::size_t i = 0; i < medics.size(); ++i)
    {
      S(medics[i]).order = Orders::Follow;
      S(medics[i]).orderTarget = followed[i].first;
    }
    ASSERT_TRUE(IUnitAgent::factory(U(bound), false)->isHeadingToBunker());
    const std::vector<bwsim::Command> given = Run(Round + offset);
    for (std::size_t i = 0; i < medics.size(); ++i)
      EXPECT_EQ(Has(given, medics[i], bwsim::kStop), followed[i].second && offset == 120) << i << " " << offset;
  }
  positionDefenders.clear();
}
// Every 72 frames a producer with more than one unit queued cancels a slot; one with a single
// unit queued keeps it.
TEST_F(BramixMicroScenes, EverySeventyTwoFramesAProducerWithMoreThanOneQueuedCancelsASlot)
{
  const int barracks = Put(Me, UnitTypes::Terran_Barracks, -300, 200);
  ASSERT_TRUE(U(barracks)->isCompleted());
  for (const auto& [queued, frame, cancels] :
       {std::tuple{2, 7200, true}, std::tuple{2, 7199, false}, std::tuple{1, 7272, false}, std::tuple{3, 7344, true}})
  {
    bwsim::UnitState& state = S(barracks);
    state.queue.fill(UnitTypes::Terran_Marine);
    state.queueSize = queued;
    ASSERT_EQ(static_cast<int>(U(barracks)->getTrainingQueue().size()), queued);
    EXPECT_EQ(Has(Run(frame), barracks, bwsim::kCancelTrainSlot), cancels) << queued << " " << frame;
  }
}

// Every 120 frames a war unit following another stops; in between it goes on.
TEST_F(BramixMicroScenes, EveryHundredTwentyFramesAFollowingWarUnitStops)
{
  const int leader = Place(Me, UnitTypes::Terran_Goliath, 100, 224);
  const int follower = Put(Me, UnitTypes::Terran_Marine, 160, 224);
  for (const auto& [offset, stops] : {std::pair{120, true}, std::pair{60, false}, std::pair{240, true}})
  {
    // The last round's stop carried out first.
    Ready();
    S(follower).order = Orders::Follow;
    S(follower).orderTarget = leader;
    ASSERT_TRUE(U(follower)->isFollowing());
    EXPECT_EQ(Has(Run(Round + offset), follower, bwsim::kStop), stops) << offset;
  }
}

// With a Comsat Station of 50 energy, a burrowed enemy by a free Marine is scanned, and so is one
// burrowing or cloaking; a plain one is not.
TEST_F(BramixMicroScenes, ABurrowedEnemyByAFreeMarineIsScannedFromFiftyEnergy)
{
  const int comsat = Place(Me, UnitTypes::Terran_Comsat_Station, -400, 300);
  int frame = Round + 1;
  struct Case
  {
    UnitType type;
    bool burrowed;
    Order order;
    int energy;
    bool scanned;
    bool cloaked = false;
  };
  for (const Case& c : {Case{UnitTypes::Zerg_Lurker, true, Orders::Nothing, 50, true},
                        Case{UnitTypes::Zerg_Lurker, true, Orders::Nothing, 49, false},
                        Case{UnitTypes::Zerg_Zergling, false, Orders::PlayerGuard, 50, false},
                        Case{UnitTypes::Zerg_Zergling, false, Orders::Burrowing, 50, true},
                        Case{UnitTypes::Terran_Wraith, false, Orders::Cloak, 50, true},
                        Case{UnitTypes::Terran_Wraith, false, Orders::Nothing, 50, true, true}})
  {
    const int marine = Place(Me, UnitTypes::Terran_Marine, 160, 224);
    const int enemy = Place(Foe, c.type, 160, 300);
    Ready();
    S(enemy).status.burrowed = c.burrowed;
    S(enemy).status.cloaked = c.cloaked;
    S(enemy).status.detectedMask = 0;
    S(enemy).order = c.order;
    S(comsat).energy = c.energy;
    S(comsat).status.spellCooldown = 0;
    ASSERT_TRUE(U(marine)->isInWeaponRange(U(enemy))) << c.type.getName();
    EXPECT_EQ(Has(Run(frame), comsat, bwsim::kUseTechPosition), c.scanned) << c.type.getName() << " " << c.order.getName() << " " << c.energy;
    Match.world().killUnit(marine);
    Match.world().killUnit(enemy);
    // The scan given lands; its sweep would see the next case's enemy.
    Ready();
    for (Unit* unit : Broodwar->self()->getUnits())
      if (unit->getType() == UnitTypes::Spell_Scanner_Sweep)
        Match.world().killUnit(unit->getID());
    Ready();
    frame += 400;
  }
}

// With an enemy by a Bunker, out of reach of the Marine beside it, on multiples of four the
// Marine goes in; a Goliath does not, nor the Marine in between.
TEST_F(BramixMicroScenes, OnMultiplesOfFourAMarineBesideABunkerGoesInWithAnEnemyNear)
{
  const int bunker = Place(Me, UnitTypes::Terran_Bunker, 300, 224);
  Put(Foe, UnitTypes::Zerg_Zergling, 440, 224);
  ASSERT_TRUE(Enemies->hasVisibleEnemies());
  int frame = Round;
  for (const auto& [type, offset, enters] :
       {std::tuple{UnitTypes::Terran_Marine, 4, true}, std::tuple{UnitTypes::Terran_Marine, 6, false},
        std::tuple{UnitTypes::Terran_Goliath, 4, false}})
  {
    const int unit = Put(Me, type, 230, 224);
    EXPECT_EQ(Has(Run(frame + offset), unit, bwsim::kRightClickUnit, bunker), enters) << type.getName() << " " << offset;
    Match.world().killUnit(unit);
    Ready();
    frame += 400;
  }
}

// On multiples of 48 an idle Dropship puts down what it carries; one on a move keeps it.
TEST_F(BramixMicroScenes, OnMultiplesOf48AnIdleDropshipUnloadsAll)
{
  const int dropship = Place(Me, UnitTypes::Terran_Dropship, 200, 300);
  const int marine = Place(Me, UnitTypes::Terran_Marine, 200, 300);
  Ready();
  for (const auto& [order, offset, unloads] :
       {std::tuple{Orders::PlayerGuard, 48, true}, std::tuple{Orders::PlayerGuard, 47, false},
        std::tuple{Orders::Move, 48, false}})
  {
    // The last case's unloading done first.
    Ready();
    S(marine).inside = true;
    S(marine).status.transport = dropship;
    S(dropship).order = order;
    S(dropship).moving = S(dropship).hasTargetPosition = order == Orders::Move;
    S(dropship).targetX = S(dropship).x256 / 256 + 640;
    S(dropship).targetY = S(dropship).y256 / 256;
    Ready();
    ASSERT_TRUE(U(marine)->isLoaded());
    ASSERT_EQ(U(dropship)->isIdle(), order != Orders::Move);
    EXPECT_EQ(Has(Run(Round + offset), dropship, bwsim::kUnloadAll), unloads) << order.getName() << " " << offset;
  }
}

// Missing any one collaborator the frame step does nothing (the Vessel's recall of the scouting
// building stands for the rest); the war manager it drives is the published one. With all of
// them it recalls.
TEST_F(BramixMicroScenes, MissingAnyOneCollaboratorTheFrameStepDoesNothing)
{
  Put(Me, UnitTypes::Terran_Science_Vessel, 0, 200);
  for (int missing = 0; missing <= 5; ++missing)
  {
    War->Calls.clear();
    State->scoutBuildingRecallCount = 0;
    MicroManager micro(missing == 0 ? nullptr : State.get(), missing == 1 ? nullptr : &Techs,
                       missing == 2 ? nullptr : Home.get(), missing == 3 ? nullptr : Enemies.get(), Registry.get(),
                       &Vultures, War.get(), missing == 4 ? nullptr : &Plan);
    warManager = missing == 5 ? nullptr : War.get();
    State->frame = frameCopy = Round;
    Issued();
    micro.onFrame();
    warManager = War.get();
    EXPECT_TRUE(War->Calls.empty()) << missing;
    EXPECT_TRUE(Issued().empty()) << missing;
  }
  State->scoutBuildingRecallCount = 0;
  Run(Round);
  EXPECT_EQ(War->Calls, (std::vector<std::string>{"home", "land"}));
}
}  // namespace
