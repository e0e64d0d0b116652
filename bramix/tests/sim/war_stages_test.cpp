// The attack wave's Advance, Attack and Push stages on a shipped map: when a wave is called
// off, how it follows a moved target and walks its path, when it strikes, the tank push's
// pace, and when the assault splits to defend home.
#include "OrderScene.h"
#include "SceneTraces.h"

#include "core/Chat.h"
#include "core/EnemyWarManagerStrategy.h"
#include "core/MainManager.h"
#include "military/DefenseManager.h"
#include "military/RepairerManager.h"
#include "military/UnitAgentSiegeTank.h"
#include "military/WarManager.h"
#include "production/BorderManager.h"


#include <BWTA.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace BWAPI;

namespace
{
// Supply and research as the test sets them.
class StageSelf : public PlayerProfile
{
public:
  using PlayerProfile::PlayerProfile;
  int Supply = 100;
  std::set<TechType> Techs;
  int getSupplyUsed() override { return Supply; }
  bool hasResearched(TechType tech) override { return Techs.count(tech) != 0; }
};

// The strength comparisons as the test sets them.
class StageEnemies : public EnemyProfile
{
public:
  using EnemyProfile::EnemyProfile;
  bool Safe = false, Larger = false;
  bool isAttackTargetSafe(Position) override { return Safe; }
  bool isOwnArmyLarger() override { return Larger; }
};

class StageEnemyMix : public EnemyWarManagerStrategy
{
public:
  using EnemyWarManagerStrategy::EnemyWarManagerStrategy;
  int Air = 0;
  int getEnemyAirArmyCount() override { return Air; }
};

class BramixWarStages : public OrderScene
{
protected:
  BramixWarStages() : OrderScene(Races::Zerg, ShippedMap("Crossing.map"))
  {
    Match.step(1);
    Refresh();
    for (Unit* unit : Broodwar->self()->getUnits())
      if (unit->getType().isResourceDepot())
        Depot = unit->getPosition();
    State->frame = 0;
    Home->onFrame();
    Self = std::make_unique<StageSelf>(State.get());
    Foes = std::make_unique<StageEnemies>(State.get(), Self.get(), Home.get());
    Foes->onStart();
    EnemyMix = std::make_unique<StageEnemyMix>(State.get(), Foes.get());
    War = std::make_unique<WarManager>(State.get(), Self.get(), Foes.get(), Home.get(), EnemyMix.get(), &Strategy);
    warManager = War.get();
    Defense = std::make_unique<DefenseManager>(nullptr, State.get(), nullptr, Home.get(), Foes.get(), nullptr, nullptr,
                                               nullptr, &Strategy);
    Repairers = std::make_unique<RepairerManager>(nullptr, Self.get(), Home.get(), nullptr, nullptr, nullptr, nullptr,
                                                  EnemyMix.get());
    repairerManager = Repairers.get();
    Repairers->wantedRepairers = 3;
    // Never computed yet: a wave called off computes the border.
    Border = std::make_unique<BorderManager>(Home.get());
    latencyFrames = Broodwar->getLatencyFrames();
    // A wave in MassAttack heading for a target left of the own base; the path and the
    // checkpoint by the case.
    War->attackMode = AttackMode::MassAttack;
    Target = TilePosition(Depot + Position(0, 640));
    War->lastTarget = Target;
    CaptureSceneTraces();
  }

  ~BramixWarStages() override
  {
    allyChat = nullptr;
    debugLogCapture = nullptr;
    warManager = nullptr;
    defenseManager = nullptr;
    repairerManager = nullptr;
    borderManager = nullptr;
  }

  // Units of the type at the offset from the own depot, 24 pixels apart in rows of eight.
  std::vector<int> Army(UnitType type, int count, int dx, int dy)
  {
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
      ids.push_back(Add(Me, type, Depot.x() + dx + 24 * (i % 8), Depot.y() + dy + 24 * (i / 8)));
    return ids;
  }

  void Ready()
  {
    Match.step(1);
    Refresh();
    refreshCombatLists();
  }

  void At(int frame) { State->frame = frameCopy = frame; }

  // The wave's path: tiles beside the depot, the army heading for the first.
  void Path(int tiles, Position at)
  {
    War->attackPath.assign(tiles, TilePosition(at));
    War->attackPathIndex = 0;
  }

  // A wave of Marines and Battlecruisers at the stage, its checkpoint and only path tile there.
  void Wave(int stage, int marines, int cruisers, Position checkpoint)
  {
    Army(UnitTypes::Terran_Marine, marines, 160, 224);
    Army(UnitTypes::Terran_Battlecruiser, cruisers, 160, 320);
    Ready();
    War->attackStage = stage;
    War->attackCheckpoint = War->computedCheckpoint = checkpoint;
    Path(1, checkpoint);
  }

  // The step of the stage, toward the target.
  void UpdateStage(int stage)
  {
    if (stage == AttackStage::Advance)
      War->updateAdvance(Target);
    else if (stage == AttackStage::Attack)
      War->updateAttack(Target);
    else
      War->updatePush(Target);
  }

  // A tile near the depot, far from any narrow chokepoint; None without one.
  Position AwayFromNarrowChokepoints() const
  {
    for (int d = 0; d < 20; ++d)
    {
      const TilePosition tile(TilePosition(Depot).x() + d, TilePosition(Depot).y() + d);
      BWTA::Chokepoint* choke = BWTA::getNearestChokepoint(tile);
      if (choke == nullptr || choke->getWidth() > 120.0 ||
          tile.getDistance(TilePosition(choke->getCenter())) * 32 >= 250.0)
        return Position(tile);
    }
    return Positions::None;
  }

  // One step of the stage at the frame, and whether it called the wave off with its message.
  void ExpectCalledOffAt(int frame, int stage, bool calledOff, const char* message)
  {
    At(frame);
    UpdateStage(stage);
    EXPECT_EQ(CalledOff(), calledOff);
    EXPECT_EQ(CountSceneTrace(message), calledOff ? 1 : 0);
  }

  // What the allies were told since the last frame.
  std::vector<std::string> AllyLines() const
  {
    std::vector<std::string> lines;
    for (const bwsim::TextRecord& line : Match.view(Me).chatSent())
      if (line.toAllies)
        lines.push_back(line.text);
    return lines;
  }

  bool CalledOff() const
  {
    return War->attackStage == AttackStage::Mobilize && State->attackHold == 2 && War->squadron.empty() &&
           War->attackCheckpoint == Positions::None && Repairers->wantedRepairers == 0 &&
           Border->ownRegions.count(Home->getHomeRegion()) == 1;
  }

  Position Depot = Positions::None;
  TilePosition Target = TilePositions::None;
  std::unique_ptr<StageSelf> Self;
  std::unique_ptr<StageEnemies> Foes;
  std::unique_ptr<StageEnemyMix> EnemyMix;
  std::unique_ptr<WarManager> War;
  std::unique_ptr<DefenseManager> Defense;
  std::unique_ptr<RepairerManager> Repairers;
  std::unique_ptr<BorderManager> Border;
};

// ---- Advance ----

struct AdvanceCase
{
  const char* name;
  int supply, prepare, air;
  std::vector<std::pair<UnitType, int>> army;  // type, count, all at the checkpoint
  bool calledOff;
  int wave = 1;
};

void PrintTo(const AdvanceCase& c, std::ostream* out)
{
  *out << c.name;
}

class BramixAdvanceCancel : public BramixWarStages, public ::testing::WithParamInterface<AdvanceCase>
{
};

TEST_P(BramixAdvanceCancel, TheFirstWaveIsCalledOffWhenSpentOrOutnumberedInTheAir)
{
  const AdvanceCase& c = GetParam();
  const Position checkpoint = Depot + Position(160, 224);
  int offset = 0;
  for (const auto& [type, count] : c.army)
  {
    Army(type, count, 160, 224 + offset);
    offset += 32;
  }
  Ready();
  War->attackStage = AttackStage::Advance;
  War->attackCheckpoint = War->computedCheckpoint = checkpoint;
  Path(1, checkpoint);
  Self->Supply = c.supply;
  State->armyStrengthL2Prepare = c.prepare;
  State->attackHold = c.wave;
  EnemyMix->Air = c.air;
  At(2401);
  War->updateAdvance(Target);
  EXPECT_EQ(CalledOff(), c.calledOff);
  EXPECT_EQ(CountSceneTrace("(1-1)Army got busted... :( Canceling attack!"), c.calledOff ? 1 : 0);
}

const UnitType Wraith = UnitTypes::Terran_Wraith, Marine = UnitTypes::Terran_Marine,
               Goliath = UnitTypes::Terran_Goliath, Battlecruiser = UnitTypes::Terran_Battlecruiser;

const AdvanceCase AdvanceCases[] = {
    {"FourFlyersAtTheCheckpoint", 100, 10, 0, {{Wraith, 4}}, true},
    {"ThreeFlyersAndAGroundUnit", 100, 10, 0, {{Wraith, 3}, {Marine, 1}}, false},
    {"FourFlyersAbove330Supply", 331, 10, 0, {{Wraith, 4}}, false},
    {"TwoMarinesAndAGoliathAgainstFiveInTheAir", 100, 0, 5, {{Marine, 2}, {Goliath, 1}}, true},
    {"ThreeMarinesAndAGoliathAgainstFiveInTheAir", 100, 0, 5, {{Marine, 3}, {Goliath, 1}}, false},
    {"OneMarineAgainstOneInTheAir", 100, 0, 1, {{Marine, 1}}, false},
    // A later wave: spent below eight war units and three short of its size, with fewer than
    // four Battlecruisers and no ground unit at the checkpoint.
    {"LaterWaveOfSevenFlyers", 100, 20, 0, {{Wraith, 7}}, true, 2},
    {"LaterWaveOfEightFlyers", 100, 20, 0, {{Wraith, 8}}, false, 2},
    {"LaterWaveOfSevenFlyersOnlyThreeShort", 100, 10, 0, {{Wraith, 7}}, false, 2},
    {"LaterWaveOfSevenFlyersFourShort", 100, 11, 0, {{Wraith, 7}}, true, 2},
    {"LaterWaveOfSixFlyersAndAGroundUnit", 100, 20, 0, {{Wraith, 6}, {Marine, 1}}, false, 2},
    {"LaterWaveWithThreeBattlecruisers", 100, 20, 0, {{Battlecruiser, 3}}, true, 2},
    {"LaterWaveWithFourBattlecruisers", 100, 20, 0, {{Battlecruiser, 4}}, false, 2},
    {"LaterWaveOfSevenFlyersAbove330Supply", 331, 20, 0, {{Wraith, 7}}, false, 2},
    {"LaterWaveOfSevenFlyersAt330Supply", 330, 20, 0, {{Wraith, 7}}, true, 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, BramixAdvanceCancel, ::testing::ValuesIn(AdvanceCases),
                         [](const ::testing::TestParamInfo<AdvanceCase>& row) { return row.param.name; });

// Two tiles the given number of tiles apart on a row, in different regions.
std::pair<TilePosition, TilePosition> AcrossRegions(int apart)
{
  for (int y = 0; y < Broodwar->mapHeight(); ++y)
    for (int x = 0; x + apart < Broodwar->mapWidth(); ++x)
    {
      BWTA::Region* from = BWTA::getRegion(TilePosition(x, y));
      BWTA::Region* to = BWTA::getRegion(TilePosition(x + apart, y));
      if (from != nullptr && to != nullptr && from != to)
        return {TilePosition(x, y), TilePosition(x + apart, y)};
    }
  return {TilePositions::None, TilePositions::None};
}

TEST_F(BramixWarStages, ATargetMovedSixTilesIntoAnotherRegionGetsANewCheckpointButKeepsThePath)
{
  const std::vector<TilePosition> planned = {TilePosition(1, 1), TilePosition(2, 2)};
  for (int apart : {6, 7})
  {
    const auto [from, to] = AcrossRegions(apart);
    ASSERT_NE(from, TilePositions::None);
    War->lastTarget = from;
    War->attackPath = planned;
    War->computedCheckpoint = War->attackCheckpoint = Position(1, 1);
    War->retarget(to);
    // The enemy start is not known yet: the checkpoint is the target itself.
    EXPECT_EQ(War->computedCheckpoint, Position(to)) << apart;
    EXPECT_EQ(War->attackCheckpoint, Position(to)) << apart;
    EXPECT_EQ(War->targetPosition, Position(to)) << apart;
    EXPECT_EQ(War->attackPath == planned, apart == 6) << apart;
  }

  // Within its region, with no war unit there: nothing changes.
  const TilePosition from = AcrossRegions(7).second;
  TilePosition inside = TilePositions::None;
  for (const TilePosition step : {TilePosition(1, 0), TilePosition(-1, 0), TilePosition(0, 1), TilePosition(0, -1)})
    if (BWTA::getRegion(from + step) == BWTA::getRegion(from))
      inside = from + step;
  ASSERT_NE(inside, TilePositions::None);
  War->lastTarget = from;
  War->attackPath = planned;
  War->computedCheckpoint = Position(1, 1);
  War->retarget(inside);
  EXPECT_EQ(War->computedCheckpoint, Position(1, 1));
  EXPECT_EQ(War->attackPath, planned);
}

TEST_F(BramixWarStages, AReplannedCheckpointGetsANewPathOnlyOnceTheArmyIsPastMobilizing)
{
  const std::vector<TilePosition> planned = {TilePosition(1, 1), TilePosition(2, 2)};
  const TilePosition target = AcrossRegions(7).second;
  ASSERT_NE(target, TilePositions::None);
  for (const auto& [stage, replanned] :
       {std::pair{AttackStage::Mobilize, false}, std::pair{AttackStage::Attack, true}})
  {
    War->attackStage = stage;
    War->attackPath = planned;
    War->replanRequested = true;
    War->updateArmyPositions(target);
    EXPECT_EQ(War->attackPath != planned, replanned) << replanned;
    EXPECT_EQ(War->computedCheckpoint, Position(target)) << replanned;
  }
}

TEST_F(BramixWarStages, After1680FramesTheArmyMovesOnToTheNextPathTileWithNobodyThere)
{
  const Position at = AwayFromNarrowChokepoints();
  ASSERT_NE(at, Positions::None);
  Path(3, at);
  War->attackPathIndexFrame = 5000;
  At(6679);
  War->advanceAlongPath();
  EXPECT_EQ(War->attackPathIndex, 0u);
  At(6680);
  War->advanceAlongPath();
  EXPECT_EQ(War->attackPathIndex, 1u);
  EXPECT_EQ(War->attackPathIndexFrame, 6680);
}

// Before the 1680 frames are up the army moves on to the next path tile once more than seven
// tenths of it stands within its radius of the tile.
TEST_F(BramixWarStages, TheArmyMovesOnOnceMoreThanSevenTenthsOfItStandsByThePathTile)
{
  const Position at = AwayFromNarrowChokepoints();
  ASSERT_NE(at, Positions::None);
  const Position offset = at - Depot;
  for (const auto& [there, movesOn] : {std::pair{7, false}, std::pair{8, true}})
  {
    std::vector<int> army = Army(Marine, there, offset.x(), offset.y());
    const std::vector<int> away = Army(Marine, 10 - there, offset.x(), offset.y() + 700);
    Ready();
    for (int id : away)
      ASSERT_GT(U(id)->getDistance(Position(TilePosition(at))), War->getArmyRadius());
    Path(3, at);
    War->attackPathIndexFrame = 5000;
    At(5001);
    War->advanceAlongPath();
    EXPECT_EQ(War->attackPathIndex, movesOn ? 2u : 0u) << there;
    army.insert(army.end(), away.begin(), away.end());
    for (int id : army)
      Match.world().killUnit(id);
    Ready();
  }
}

// A path tile by a narrow chokepoint is passed at once, with nobody there and the 1680 frames
// not up.
TEST_F(BramixWarStages, APathTileByANarrowChokepointIsPassedAtOnce)
{
  BWTA::Chokepoint* ramp = BWTA::getNearestChokepoint(Depot);
  ASSERT_NE(ramp, nullptr);
  ASSERT_LE(ramp->getWidth(), 120.0);
  Path(3, Position(TilePosition(ramp->getCenter())));
  War->attackPathIndexFrame = 5000;
  At(5001);
  War->advanceAlongPath();
  EXPECT_EQ(War->attackPathIndex, 2u);
  EXPECT_EQ(War->attackPathIndexFrame, 5001);
}

TEST_F(BramixWarStages, WithoutReinforcementsThereIsNoOrderAndNoAttackEvenInARush)
{
  const Position at = Depot + Position(160, 224);
  const std::vector<int> marines = Army(Marine, 6, 160, 224);
  Ready();
  War->attackStage = AttackStage::Advance;
  War->attackCheckpoint = War->computedCheckpoint = at;
  Path(1, at);
  for (int id : marines)
    War->squadron.push_back(U(id));
  State->rush = 1;
  At(2400);
  Issued();
  War->updateAdvance(Target);
  EXPECT_EQ(War->attackStage, AttackStage::Advance);
  EXPECT_TRUE(Issued().empty());

  // A seventh Marine, not with the wave yet, is a reinforcement: the rush attacks.
  const int late = Army(Marine, 1, 160, 400)[0];
  Ready();
  At(2412);
  War->updateAdvance(Target);
  EXPECT_EQ(War->attackStage, AttackStage::Attack);
  EXPECT_EQ(War->squadron.size(), 7u);
  EXPECT_EQ(War->squadron.last(), U(late));
  EXPECT_EQ(CountSceneTrace("Performing RUSH!!!"), 1);
}

// A wave with reinforcements strikes, the enemy army smaller, when it is large enough: the first
// wave by its own size, a later one by every own war unit.
TEST_F(BramixWarStages, TheFirstWaveStrikesByItsOwnSizeALaterOneByTheWholeArmy)
{
  struct Case
  {
    int wave, firstWaveSize, laterWaveSize;
    bool strikes;
  };
  const Position at = Depot + Position(160, 224);
  Foes->Larger = true;
  State->armyStrengthL2Prepare = 0;
  int frame = 2401;
  for (const Case& c : {Case{1, 4, 99, true}, Case{1, 5, 4, false}, Case{2, 99, 4, true}, Case{2, 4, 5, false}})
  {
    SCOPED_TRACE(std::to_string(c.wave) + " " + std::to_string(c.firstWaveSize) + " " + std::to_string(c.laterWaveSize));
    // Three Marines of the wave at the checkpoint, a fourth coming up.
    std::vector<int> army = Army(Marine, 3, 160, 224);
    army.push_back(Army(Marine, 1, 160, 400)[0]);
    Ready();
    State->attackHold = c.wave;
    State->armyStrengthL2Attack = c.firstWaveSize;
    State->armyStrengthL3Attack = c.laterWaveSize;
    War->attackStage = AttackStage::Advance;
    War->attackCheckpoint = War->computedCheckpoint = at;
    Path(1, at);
    War->squadron.clear();
    for (int i = 0; i < 3; ++i)
      War->squadron.push_back(U(army[i]));
    At(frame);
    War->updateAdvance(Target);
    ASSERT_EQ(War->squadron.size(), 4u);
    ASSERT_EQ(ownWarUnits.size(), 4u);
    EXPECT_EQ(War->attackStage, c.strikes ? AttackStage::Attack : AttackStage::Advance);
    for (int id : army)
      Match.world().killUnit(id);
    Ready();
    frame += 24;
  }
}

// Reinforcements joining the advance or the push, and the strike itself, start the tanks' siege
// timers afresh once Siege Mode is researched; without it they are left alone.
TEST_F(BramixWarStages, NewMembersAndTheStrikeClearTheSiegeTimersOnlyWithSiegeMode)
{
  const Position at = Depot + Position(160, 224);
  int frame = 2401;
  struct Case
  {
    int stage, after;
    std::size_t members;
  };
  // The strike takes the wave as it stands; a push no longer stronger steps back to the attack.
  const Case cases[] = {{AttackStage::Advance, AttackStage::Advance, 6},
                        {AttackStage::Attack, AttackStage::Push, 5},
                        {AttackStage::Push, AttackStage::Attack, 6}};
  for (const auto& [stage, after, members] : cases)
    for (const bool siegeMode : {false, true})
    {
      SCOPED_TRACE(std::to_string(stage) + " " + std::to_string(siegeMode));
      // Five Marines of the wave at the checkpoint, a sixth coming up.
      std::vector<int> army = Army(Marine, 5, 160, 224);
      army.push_back(Army(Marine, 1, 160, 400)[0]);
      Ready();
      Self->Techs.clear();
      if (siegeMode)
        Self->Techs.insert(TechTypes::Tank_Siege_Mode);
      // The attack strikes at once: a rush.
      State->rush = stage == AttackStage::Attack ? 1 : 0;
      War->attackStage = stage;
      War->attackCheckpoint = War->computedCheckpoint = at;
      War->lastTarget = Target;
      Path(1, at);
      War->squadron.clear();
      for (int i = 0; i < 5; ++i)
        War->squadron.push_back(U(army[i]));
      SiegeFrameMap = {{U(army[0]), 100}};
      At(frame);
      UpdateStage(stage);
      EXPECT_EQ(War->attackStage, after);
      EXPECT_EQ(War->squadron.size(), members);
      EXPECT_EQ(SiegeFrameMap.empty(), siegeMode);
      for (int id : army)
        Match.world().killUnit(id);
      Ready();
      frame += 24;
    }
  SiegeFrameMap.clear();
}

// A wave called off in the attack starts the siege timers afresh, with Siege Mode; one called off
// on the way or from the push leaves them. The allies hear of it from the attack and the push.
TEST_F(BramixWarStages, OnlyAnAttackCalledOffClearsTheSiegeTimersAndTheAlliesHearPastTheAdvance)
{
  AllyChat chat;
  allyChat = &chat;
  const int marine = Army(Marine, 1, 160, 224)[0];
  Ready();
  Self->Techs = {TechTypes::Tank_Siege_Mode};
  State->armyStrengthL2Prepare = 10;
  const Position checkpoint = Depot + Position(1200, 1200);
  for (const int stage : {AttackStage::Advance, AttackStage::Attack, AttackStage::Push})
  {
    War->attackStage = stage;
    War->attackCheckpoint = War->computedCheckpoint = checkpoint;
    Path(1, checkpoint);
    State->attackHold = 1;
    SiegeFrameMap = {{U(marine), 100}};
    At(2400);
    UpdateStage(stage);
    EXPECT_TRUE(CalledOff()) << stage;
    EXPECT_EQ(SiegeFrameMap.empty(), stage == AttackStage::Attack) << stage;
    EXPECT_EQ(AllyLines(), stage == AttackStage::Advance ? std::vector<std::string>{} : std::vector<std::string>{":r"})
        << stage;
    Ready();
  }
  SiegeFrameMap.clear();
}

// Not held to defend, the push tells the allies its path tile every 72 frames, and the strike
// tells them the target.
TEST_F(BramixWarStages, ThePushTellsTheAlliesItsPathTileEvery72FramesAndTheStrikeItsTarget)
{
  AllyChat chat;
  allyChat = &chat;
  const Position at = Depot + Position(160, 224);
  const TilePosition tile(at);
  Army(Marine, 6, 160, 224);
  Ready();
  Foes->Safe = true;
  for (const int frame : {2448, 2449, 2520})
  {
    War->attackStage = AttackStage::Push;
    War->attackCheckpoint = War->computedCheckpoint = at;
    Path(1, at);
    At(frame);
    War->updatePush(Target);
    ASSERT_EQ(War->attackStage, AttackStage::Push);
    EXPECT_EQ(AllyLines(), frame % 72 == 0 ? std::vector<std::string>{":a" + formatAllyPosition(tile.x(), tile.y())}
                                           : std::vector<std::string>{})
        << frame;
    Ready();
  }
  War->attackStage = AttackStage::Attack;
  State->rush = 1;
  At(2449);
  War->updateAttack(Target);
  ASSERT_EQ(War->attackStage, AttackStage::Push);
  EXPECT_EQ(AllyLines(), std::vector<std::string>{":a" + formatAllyPosition(Target.x(), Target.y())});
}

struct LiftCase
{
  const char* name;
  int wave;
  bool vessel, lifts;
};

void PrintTo(const LiftCase& c, std::ostream* out)
{
  *out << c.name;
}

class BramixAdvanceLift : public BramixWarStages, public ::testing::WithParamInterface<LiftCase>
{
};

TEST_P(BramixAdvanceLift, TheFirstWaveWithoutAScienceVesselLiftsTheScoutingBuilding)
{
  const LiftCase& c = GetParam();
  const Position at = Depot + Position(160, 224);
  std::vector<int> wave = Army(Marine, 6, 160, 224);
  if (c.vessel)
    wave.push_back(Army(UnitTypes::Terran_Science_Vessel, 1, 160, 256)[0]);
  const int bay = Add(Me, UnitTypes::Terran_Engineering_Bay, Depot.x() - 320, Depot.y());
  Ready();
  State->useScoutEngBay = 1;
  State->scoutBuildingState = 1;
  State->attackHold = c.wave;
  War->attackStage = AttackStage::Advance;
  War->attackCheckpoint = War->computedCheckpoint = at;
  Path(1, at);
  for (int id : wave)
    War->squadron.push_back(U(id));
  At(2401);
  Issued();
  War->updateAdvance(Target);
  ASSERT_EQ(War->attackStage, AttackStage::Advance);
  int lifts = 0;
  for (const bwsim::Command& command : Issued())
    lifts += command.unit == bay && command.type == UnitCommandTypes::Lift.getID();
  EXPECT_EQ(lifts, c.lifts ? 1 : 0);
  EXPECT_EQ(State->scoutBuildingState, c.lifts ? 2 : 1);
}

const LiftCase LiftCases[] = {
    {"FirstWave", 1, false, true},
    {"SecondWave", 2, false, false},
    {"FirstWaveWithAScienceVessel", 1, true, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, BramixAdvanceLift, ::testing::ValuesIn(LiftCases),
                         [](const ::testing::TestParamInfo<LiftCase>& row) { return row.param.name; });

// ---- Attack ----

struct AttackCancelCase
{
  const char* name;
  int wave, frame, prepare;
  int marines, cruisers;
  bool calledOff;
  int supply = 100, air = 0;
};

void PrintTo(const AttackCancelCase& c, std::ostream* out)
{
  *out << c.name;
}

class BramixAttackCancel : public BramixWarStages, public ::testing::WithParamInterface<AttackCancelCase>
{
};

TEST_P(BramixAttackCancel, AWaveFarFromItsCheckpointIsCalledOffLateOrWhenSpent)
{
  const AttackCancelCase& c = GetParam();
  // The checkpoint far off, where no unit stands.
  Wave(AttackStage::Attack, c.marines, c.cruisers, Depot + Position(1200, 1200));
  State->attackHold = c.wave;
  State->armyStrengthL2Prepare = c.prepare;
  Self->Supply = c.supply;
  EnemyMix->Air = c.air;
  ExpectCalledOffAt(c.frame, AttackStage::Attack, c.calledOff,
                    "(1-2)Either too late or army got busted... :( Canceling attack!");
}

const AttackCancelCase AttackCancelCases[] = {
    {"SevenAtFrame19000", 1, 19000, 11, 7, 0, false},
    {"SevenAtFrame19001", 1, 19001, 11, 7, 0, true},
    {"SevenAtFrame19001WithPrepare10", 1, 19001, 10, 7, 0, false},
    {"LaterWaveOfNineWithFourCruisers", 2, 5000, 6, 5, 4, false},
    {"LaterWaveOfNineWithThreeCruisers", 2, 5000, 6, 6, 3, true},
    {"EightAtFrame19001", 1, 19001, 12, 8, 0, false},
    {"SevenAtFrame19001Above330Supply", 1, 19001, 11, 7, 0, false, 331},
    {"SevenAtFrame19001At330Supply", 1, 19001, 11, 7, 0, true, 330},
    // Early, the first wave is spent below six war units and two short of its size.
    {"FiveEarlyThreeShort", 1, 5000, 8, 5, 0, true},
    {"FiveEarlyTwoShort", 1, 5000, 7, 5, 0, false},
    {"SixEarlyFourShort", 1, 5000, 10, 6, 0, false},
    {"FiveEarlyAgainstFiveInTheAir", 1, 5000, 0, 5, 0, true, 100, 5},
    {"SixEarlyAgainstFiveInTheAir", 1, 5000, 0, 6, 0, false, 100, 5},
    {"LaterWaveOfTen", 2, 5000, 6, 10, 0, false},
    {"LaterWaveOfNineAbove330Supply", 2, 5000, 6, 9, 0, false, 331},
};

INSTANTIATE_TEST_SUITE_P(Cases, BramixAttackCancel, ::testing::ValuesIn(AttackCancelCases),
                         [](const ::testing::TestParamInfo<AttackCancelCase>& row) { return row.param.name; });

TEST_F(BramixWarStages, TwentyOneGatheredStrikeWhereTwentyWait)
{
  const Position checkpoint = Depot + Position(160, 224);
  State->armyStrengthL3AllIn = 20;
  Foes->Larger = true;
  Army(Marine, 20, 100, 180);
  Ready();
  War->attackStage = AttackStage::Attack;
  War->attackCheckpoint = War->computedCheckpoint = checkpoint;
  Path(1, checkpoint);
  // Off the swarm's period: the Marines stay idle.
  At(2401);
  War->updateAttack(Target);
  EXPECT_EQ(War->attackStage, AttackStage::Attack);

  Army(Marine, 1, 100, 290);
  Ready();
  At(2413);
  War->updateAttack(Target);
  EXPECT_EQ(War->attackStage, AttackStage::Push);
  EXPECT_EQ(War->attackCheckpoint, Position(Target));
  EXPECT_EQ(Repairers->wantedRepairers, 5);
  EXPECT_EQ(CountSceneTrace("(1-2) Performing attack!!! War units count: 21!"), 1);
}

TEST_F(BramixWarStages, ATankPushTakenBackStillWaits600FramesForTheNextTry)
{
  const Position checkpoint = Depot + Position(160, 224);
  const std::vector<int> marines = Army(Marine, 6, 160, 224);
  Ready();
  War->attackStage = AttackStage::Attack;
  // With the enemy start unknown the pulled-in checkpoint is the target itself, as now.
  War->attackCheckpoint = Position(Target);
  War->computedCheckpoint = checkpoint;
  Path(1, checkpoint);
  for (int id : marines)
    War->squadron.push_back(U(id));
  State->tankPush = 1;
  State->attackOuterCheckpointTranslation = 64;
  State->armyStrengthL2Prepare = 6;
  War->checkpointPullIn = 0;
  War->tankPushFrame = 0;
  At(3000);
  War->updateAttack(Target);
  EXPECT_EQ(War->checkpointPullIn, 0);
  EXPECT_EQ(War->tankPushFrame, 3000);

  // Somewhere else now, so that a try would push: none before 600 frames have passed.
  War->attackCheckpoint = checkpoint;
  At(3599);
  War->updateAttack(Target);
  EXPECT_EQ(War->checkpointPullIn, 0);
  EXPECT_EQ(War->tankPushFrame, 3000);
  At(3600);
  War->updateAttack(Target);
  EXPECT_EQ(War->checkpointPullIn, 32);
  EXPECT_EQ(War->tankPushFrame, 3600);
  EXPECT_EQ(War->attackCheckpoint, Position(Target));
  EXPECT_EQ(CountSceneTrace("Performing tank push"), 1);
}

// From supply 360 the wave goes on without the upper hand: the advance to the attack once
// reinforcements come, the attack to the push; below it the reinforcements only join.
TEST_F(BramixWarStages, FromSupply360TheWaveGoesOnWithoutTheUpperHand)
{
  const Position at = Depot + Position(160, 224);
  State->armyStrengthL2Attack = State->armyStrengthL3Attack = State->armyStrengthL3AllIn = 99;
  int frame = 2401;
  for (const auto& [stage, supply, after] :
       {std::tuple{AttackStage::Advance, 359, AttackStage::Advance}, std::tuple{AttackStage::Advance, 360, AttackStage::Attack},
        std::tuple{AttackStage::Attack, 359, AttackStage::Attack}, std::tuple{AttackStage::Attack, 360, AttackStage::Push}})
  {
    SCOPED_TRACE(std::to_string(stage) + " " + std::to_string(supply));
    // Six Marines of the wave at the checkpoint, a seventh coming up.
    std::vector<int> army = Army(Marine, 6, 160, 224);
    army.push_back(Army(Marine, 1, 160, 400)[0]);
    Ready();
    Self->Supply = supply;
    War->attackStage = stage;
    War->attackCheckpoint = War->computedCheckpoint = at;
    Path(1, at);
    War->squadron.clear();
    for (int i = 0; i < 6; ++i)
      War->squadron.push_back(U(army[i]));
    At(frame);
    UpdateStage(stage);
    EXPECT_EQ(War->attackStage, after);
    // The seventh joins the wave, but for the strike, which takes the wave as it stands.
    EXPECT_EQ(War->squadron.size(), after == AttackStage::Push ? 6u : 7u);
    for (int id : army)
      Match.world().killUnit(id);
    Ready();
    frame += 24;
  }
}

// A tank push is tried only in a tank push game and while some translation is left to pull in.
TEST_F(BramixWarStages, ATankPushIsTriedOnlyWithTankPushOnAndTranslationLeft)
{
  const Position checkpoint = Depot + Position(160, 224);
  const std::vector<int> marines = Army(Marine, 6, 160, 224);
  Ready();
  for (int id : marines)
    War->squadron.push_back(U(id));
  State->armyStrengthL2Prepare = 6;
  for (const auto& [tankPush, pulledIn, tried] :
       {std::tuple{1, 32, false}, std::tuple{1, 0, true}, std::tuple{0, 0, false}})
  {
    War->attackStage = AttackStage::Attack;
    War->attackCheckpoint = War->computedCheckpoint = checkpoint;
    Path(1, checkpoint);
    State->tankPush = tankPush;
    State->attackOuterCheckpointTranslation = 32;
    War->checkpointPullIn = pulledIn;
    War->tankPushFrame = 0;
    At(3000);
    War->updateAttack(Target);
    EXPECT_EQ(War->tankPushFrame, tried ? 3000 : 0) << tankPush << " " << pulledIn;
  }
}

// ---- Siege formation ----

struct FormationCase
{
  const char* name;
  int stage;
  bool byComputed, byAttack;  // the wave stands by the computed / the attack checkpoint
  bool defend;
  bool sieges;
};

void PrintTo(const FormationCase& c, std::ostream* out)
{
  *out << c.name;
}

class BramixSiegeFormation : public BramixWarStages, public ::testing::WithParamInterface<FormationCase>
{
};

// Advance sieges the tanks around the computed checkpoint, Attack around the attack
// checkpoint; neither while a position must be defended.
TEST_P(BramixSiegeFormation, AnUnsiegedTankOfTheWaitingWaveSiegesByItsStagesCheckpoint)
{
  const FormationCase& c = GetParam();
  const Position at = Depot + Position(160, 224), away = at + Position(0, 600);
  std::vector<int> wave = Army(Marine, 5, 160, 224);
  const int tank = Army(UnitTypes::Terran_Siege_Tank_Tank_Mode, 1, 160, 248)[0];
  wave.push_back(tank);
  Research(TechTypes::Tank_Siege_Mode);
  Self->Techs.insert(TechTypes::Tank_Siege_Mode);
  Ready();
  War->refreshWarSiegeTanks();
  ASSERT_EQ(War->warSiegeTanks.size(), 1u);
  War->attackStage = c.stage;
  War->computedCheckpoint = c.byComputed ? at : away;
  War->attackCheckpoint = c.byAttack ? at : away;
  // The whole wave waits at its path tile: no reinforcements, so no other orders.
  Path(1, at);
  for (int id : wave)
    War->squadron.push_back(U(id));
  if (c.defend)
    Defense->attackedPosition = Depot;
  At(2401);
  Issued();
  if (c.stage == AttackStage::Advance)
    War->updateAdvance(Target);
  else
    War->updateAttack(Target);
  ASSERT_EQ(War->attackStage, c.stage);
  int sieges = 0;
  for (const bwsim::Command& command : Issued())
    sieges += command.unit == tank && command.type == UnitCommandTypes::Siege.getID();
  EXPECT_EQ(sieges, c.sieges ? 1 : 0);
}

const FormationCase FormationCases[] = {
    {"AdvanceByTheComputedCheckpoint", AttackStage::Advance, true, false, false, true},
    {"AdvanceByTheAttackCheckpointOnly", AttackStage::Advance, false, true, false, false},
    {"AdvanceWithAPositionToDefend", AttackStage::Advance, true, true, true, false},
    {"AttackByTheAttackCheckpoint", AttackStage::Attack, false, true, false, true},
    {"AttackByTheComputedCheckpointOnly", AttackStage::Attack, true, false, false, false},
    {"AttackWithAPositionToDefend", AttackStage::Attack, true, true, true, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, BramixSiegeFormation, ::testing::ValuesIn(FormationCases),
                         [](const ::testing::TestParamInfo<FormationCase>& row) { return row.param.name; });

// ---- Push ----

TEST_F(BramixWarStages, ThePushOfSixWarUnitsHoldsAtFrame25000AndIsCalledOffAt25001)
{
  Army(Marine, 6, 160, 224);
  Ready();
  const Position checkpoint = Depot + Position(1200, 1200);
  for (int frame : {25000, 25001})
  {
    War->attackStage = AttackStage::Push;
    War->attackCheckpoint = checkpoint;
    Path(1, checkpoint);
    At(frame);
    War->updatePush(Target);
    EXPECT_EQ(CalledOff(), frame == 25001) << frame;
  }
  EXPECT_EQ(CountSceneTrace("(1-3)Either too late or army got busted... :( Canceling attack!"), 1);
}

struct PushCancelCase
{
  const char* name;
  int wave, frame, marines, cruisers;
  bool calledOff;
  int supply = 100;
  bool safe = false, rush = false, byCheckpoint = false;
};

void PrintTo(const PushCancelCase& c, std::ostream* out)
{
  *out << c.name;
}

class BramixPushCancel : public BramixWarStages, public ::testing::WithParamInterface<PushCancelCase>
{
};

// The push is called off, out of a rush, with the target not safe and no ground unit at the
// checkpoint: the first wave under five war units, or under eight after frame 25000; a later
// one under twelve with fewer than six Battlecruisers.
TEST_P(BramixPushCancel, APushIsCalledOffOnlyWhenSpentAndAwayFromItsCheckpoint)
{
  const PushCancelCase& c = GetParam();
  Wave(AttackStage::Push, c.marines, c.cruisers, Depot + (c.byCheckpoint ? Position(160, 224) : Position(1200, 1200)));
  State->attackHold = c.wave;
  State->armyStrengthL2Prepare = 0;
  State->rush = c.rush ? 1 : 0;
  Self->Supply = c.supply;
  Foes->Safe = c.safe;
  ExpectCalledOffAt(c.frame, AttackStage::Push, c.calledOff,
                    "(1-3)Either too late or army got busted... :( Canceling attack!");
}

const PushCancelCase PushCancelCases[] = {
    {"FourEarly", 1, 2400, 4, 0, true},
    {"FiveEarly", 1, 2400, 5, 0, false},
    {"SevenAtFrame25001", 1, 25001, 7, 0, true},
    {"EightAtFrame25001", 1, 25001, 8, 0, false},
    {"FourAt330Supply", 1, 2400, 4, 0, true, 330},
    {"FourAbove330Supply", 1, 2400, 4, 0, false, 331},
    {"FourWithTheTargetSafe", 1, 2400, 4, 0, false, 100, true},
    {"FourInARush", 1, 2400, 4, 0, false, 100, false, true},
    {"FourAtTheCheckpoint", 1, 2400, 4, 0, false, 100, false, false, true},
    {"LaterWaveOfEleven", 2, 2400, 11, 0, true},
    {"LaterWaveOfTwelve", 2, 2400, 12, 0, false},
    {"LaterWaveWithFiveCruisers", 2, 2400, 0, 5, true},
    {"LaterWaveWithSixCruisers", 2, 2400, 0, 6, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, BramixPushCancel, ::testing::ValuesIn(PushCancelCases),
                         [](const ::testing::TestParamInfo<PushCancelCase>& row) { return row.param.name; });

// A rush on the push is given up only in the first wave, down to under five war units and to
// under two fewer than the army the second wave prepares.
TEST_F(BramixWarStages, ARushOnThePushIsGivenUpOnlyWhenTheFirstWaveIsSpent)
{
  struct Case
  {
    int wave, units, prepare;
    bool givenUp;
  };
  const Position checkpoint = Depot + Position(1200, 1200);
  for (const Case& c : {Case{1, 4, 7, true}, Case{1, 5, 8, false}, Case{1, 4, 6, false}, Case{2, 4, 7, false}})
  {
    SCOPED_TRACE(std::to_string(c.wave) + " " + std::to_string(c.units) + " " + std::to_string(c.prepare));
    const std::vector<int> army = Army(Marine, c.units, 160, 224);
    Ready();
    War->squadron.clear();
    for (int id : army)
      War->squadron.push_back(U(id));
    War->attackStage = AttackStage::Push;
    War->attackCheckpoint = checkpoint;
    Path(1, checkpoint);
    State->rush = 1;
    State->attackHold = c.wave;
    State->armyStrengthL2Prepare = c.prepare;
    ASSERT_EQ(static_cast<int>(ownWarUnits.size()), c.units);
    SceneTraces().clear();
    At(2400);
    War->updatePush(Target);
    EXPECT_EQ(State->rush == 0, c.givenUp);
    EXPECT_EQ(CountSceneTrace("Canceling RUSH!!!"), c.givenUp ? 1 : 0);
    for (int id : army)
      Match.world().killUnit(id);
    Ready();
  }
}

struct SplitCase
{
  const char* name;
  int pathTiles, index, distance;
  bool split;
};

void PrintTo(const SplitCase& c, std::ostream* out)
{
  *out << c.name;
}

class BramixPushSplit : public BramixWarStages, public ::testing::WithParamInterface<SplitCase>
{
};

TEST_P(BramixPushSplit, FarOutWithAPositionToDefendOnlyTheRearTurnsBack)
{
  const SplitCase& c = GetParam();
  const Position front = Depot + Position(160, 224);
  const std::vector<int> leaders = Army(Marine, 14, 100, 200);
  // One Marine more than 544 pixels behind the path tile, on the far side from the defended
  // position.
  const int rear = Army(Marine, 1, 160, 224 + 600)[0];
  Ready();
  const int x = front.x() + c.distance < Broodwar->mapWidth() * 32 ? front.x() + c.distance : front.x() - c.distance;
  const Position defend(x, front.y());
  ASSERT_GE(x, 0);
  ASSERT_GT(U(rear)->getDistance(front), 544);
  ASSERT_GT(U(rear)->getDistance(defend), 200);
  Defense->attackedPosition = defend;
  War->attackStage = AttackStage::Push;
  War->attackCheckpoint = front;
  Path(c.pathTiles, front);
  War->attackPathIndex = c.index;
  Foes->Safe = true;
  At(2400);
  Issued();
  War->updatePush(Target);
  int homeward = 0;
  bool rearHomeward = false;
  for (const bwsim::Command& command : Issued())
    if (Position(command.x, command.y) == defend)
    {
      ++homeward;
      rearHomeward = rearHomeward || command.unit == rear;
    }
  // Split, the rear alone turns back; otherwise the whole army does.
  EXPECT_EQ(homeward, c.split ? 1 : 15);
  EXPECT_TRUE(rearHomeward);
  EXPECT_TRUE(War->sentToDefend);
}

const SplitCase SplitCases[] = {
    {"AtPathIndex11", 12, 11, 2400, false},
    {"At2150Pixels", 13, 12, 2150, false},
    {"At2160Pixels", 13, 12, 2160, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, BramixPushSplit, ::testing::ValuesIn(SplitCases),
                         [](const ::testing::TestParamInfo<SplitCase>& row) { return row.param.name; });
class MechaPlan : public SceneStrategy
{
public:
  using SceneStrategy::SceneStrategy;
  bool isMecha(bool) override { return true; }
};

// On the push, idle units already by the path tile go to it: for a mecha army to spots on tile
// corners within 192 pixels of it; for any other, those beyond 200 pixels straight to the tile
// and nearer ones a step toward it.
TEST_F(BramixWarStages, OnThePushAMechaArmySpreadsAroundThePathTileAndAnotherGoesStraightToIt)
{
  const Position front = Depot + Position(160, 224);
  std::vector<int> army = Army(Marine, 6, 160, 464);
  const std::vector<int> near = Army(Marine, 3, 160, 330);
  Ready();
  const Position pt(TilePosition{front});
  for (int id : army)
    ASSERT_GT(U(id)->getDistance(pt), 200);
  for (int id : near)
    ASSERT_LT(U(id)->getDistance(pt), 200);
  army.insert(army.end(), near.begin(), near.end());
  Foes->Safe = true;
  MechaPlan mecha(false, false);
  for (const bool mechanised : {false, true})
  {
    SCOPED_TRACE(mechanised);
    // Idle again where they stand after the other round's orders.
    Ready();
    for (int id : army)
    {
      S(id).order = Orders::PlayerGuard;
      S(id).moving = false;
      S(id).hasTargetPosition = false;
    }
    War->warManagerStrategy = mechanised ? static_cast<IWarManagerStrategy*>(&mecha) : &Strategy;
    War->attackStage = AttackStage::Push;
    War->attackCheckpoint = front;
    Path(3, front);
    std::srand(7);
    At(2400);
    Issued();
    War->updatePush(Target);
    int orders = 0, straight = 0, aside = 0;
    for (const bwsim::Command& command : Issued())
    {
      if (command.type != bwsim::kAttackMove)
        continue;
      ++orders;
      const Position to(command.x, command.y);
      EXPECT_LE(std::abs(to.x() - pt.x()), 192 + 32);
      EXPECT_LE(std::abs(to.y() - pt.y()), 192 + 32);
      if (to == pt)
        ++straight;
      else if (to.x() % 32 == 0 && to.y() % 32 == 0)
        ++aside;
    }
    EXPECT_EQ(orders, 9);
    if (mechanised)
    {
      EXPECT_GE(aside, 1);
    }
    else
    {
      EXPECT_EQ(aside, 0);
      EXPECT_GE(straight, 6);
      EXPECT_LT(straight, 9);
    }
  }
  War->warManagerStrategy = &Strategy;
}
}  // namespace
