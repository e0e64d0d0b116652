// The war strategy's reactions to the enemy's mix in scenes on Crossing: what each check asks
// of the production queue, and when.
#include "MilitaryScene.h"

#include "core/EnemyProfile.h"
#include "core/PlayerProfileResources.h"
#include "military/Random.h"
#include "military/RepairerManager.h"
#include "military/WarManagerStrategy.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <vector>

using namespace BWAPI;

namespace
{
class BramixReactionScene : public MilitaryScene
{
protected:
  BramixReactionScene()
  {
    Repairers = std::make_unique<RepairerManager>(&Arb, Own.get(), &Home, Placer.get(), Workers.get(), Build,
                                                  Vultures.get(), &EnemyMix);
    Reactions = std::make_unique<WarManagerStrategy>(State.get(), Resources.get(), nullptr, &Home, &EnemyMix,
                                                     Repairers.get(), nullptr);
  }

  // One frame of the strategy, at that frame number.
  void Run(int frame)
  {
    State->frame = frame;
    Reactions->update();
  }

  // One frame of the strategy with the supply used as the game reports it, out of the most there
  // is, for this frame only (the world checks its own count when it steps); 0 leaves the counts.
  void RunWithSupply(int frame, int supply)
  {
    bwsim::PlayerState& player = Match.world().player(Me);
    int& used = player.supplyUsed[Races::Terran.getID()];
    int& total = player.supplyTotal[Races::Terran.getID()];
    const int counted = used, provided = total;
    if (supply > 0)
    {
      used = supply;
      total = 400;
    }
    Refresh();
    ASSERT_EQ(Own->getSupplyUsed(), used);
    Run(frame);
    used = counted;
    total = provided;
  }

  // An Engineering Bay and Mutalisks at air threat 3: the first anti-air stage by frame 4998.
  void AirThreatOfThreeWithABay()
  {
    PlaceAt(Me, UnitTypes::Terran_Engineering_Bay, Spot(-300, 200).x(), Spot(-300, 200).y());
    EnemyMix.AirThreat = 3;
    EnemyMix.Counts[UnitTypes::Zerg_Mutalisk] = 1;
    Run(4998);
  }

  // The orders of the command (for that type, tech or upgrade id) the unit was given since the
  // pending commands numbered seen.
  int OrdersSince(std::size_t seen, Unit* unit, UnitCommandType command, int id)
  {
    int orders = 0;
    const auto& pending = Match.world().pending();
    for (std::size_t i = seen; i < pending.size(); ++i)
      orders += pending[i].unit == unit->getID() && pending[i].type == command.getID() && pending[i].extra == id;
    return orders;
  }

  // The train orders of the type the producer is given in that frame of the strategy.
  int TrainOrdersIn(int frame, Unit* producer, UnitType type)
  {
    const std::size_t seen = Match.world().pending().size();
    Run(frame);
    return OrdersSince(seen, producer, UnitCommandTypes::Train, type.getID());
  }

  // A Factory with its Machine Shop.
  void FactoryWithAShop()
  {
    Unit* factory = PlaceAt(Me, UnitTypes::Terran_Factory, Spot(300, -200).x(), Spot(300, -200).y());
    const TilePosition at = factory->getTilePosition();
    const int shop = Match.placeAtTile(Me, UnitTypes::Terran_Machine_Shop, at.x() + 4, at.y() + 1);
    Match.world().unit(factory->getID()).addon = shop;
    Match.world().unit(shop).addonParent = factory->getID();
    Match.step(1);
    Refresh();
  }

  // A Starport with its Control Tower, and depots for the units it is to train.
  Unit* StarportWithATower()
  {
    Unit* starport = PlaceAt(Me, UnitTypes::Terran_Starport, Spot(300, -200).x(), Spot(300, -200).y());
    const TilePosition at = starport->getTilePosition();
    const int tower = Match.placeAtTile(Me, UnitTypes::Terran_Control_Tower, at.x() + 4, at.y() + 1);
    Match.world().unit(starport->getID()).addon = tower;
    Match.world().unit(tower).addonParent = starport->getID();
    for (int i = 0; i < 6; ++i)
      PlaceAt(Me, UnitTypes::Terran_Supply_Depot, Spot(-400 + 100 * (i % 3), -350 + 70 * (i / 3)).x(),
              Spot(-400 + 100 * (i % 3), -350 + 70 * (i / 3)).y());
    EXPECT_NE(starport->getAddon(), nullptr);
    return starport;
  }

  // The priority the research or upgrade is queued at; -1 when it is not.
  int PriorityOf(TechType tech, UpgradeType upgrade = UpgradeTypes::None) const
  {
    for (const auto& [level, requests] : Queue->items)
      for (const BuildOrderManager::TechUpgradeItem& item : requests.techs)
        if (tech != TechTypes::None ? item.tech == tech : item.upgrade == upgrade)
          return level;
    return -1;
  }

  // The level the upgrade is queued for; -1 when it is not.
  int LevelOf(UpgradeType upgrade) const
  {
    for (const auto& [level, requests] : Queue->items)
      for (const BuildOrderManager::TechUpgradeItem& item : requests.techs)
        if (item.upgrade == upgrade)
          return item.level;
    return -1;
  }

  Position Spot(int dx, int dy) const
  {
    return Position(Depot->getPosition().x() + dx, Depot->getPosition().y() + dy);
  }

  std::unique_ptr<RepairerManager> Repairers;
  std::unique_ptr<WarManagerStrategy> Reactions;
};

TEST_F(BramixReactionScene, TheMarineCheckRunsOnEvenFramesBelow11000AndTheZealotCheckBelow16000)
{
  for (const auto& [type, end] : {std::pair{UnitTypes::Terran_Marine, 11000}, std::pair{UnitTypes::Protoss_Zealot, 16000}})
  {
    Reactions->setThreatValue(type, 1);
    Run(end);
    EXPECT_EQ(Reactions->getThreatValue(type), 1) << type.getName();
    Run(end - 2);
    EXPECT_EQ(Reactions->getThreatValue(type), 0) << type.getName();
  }
}

TEST_F(BramixReactionScene, AnEarlyMarineRushWithoutAFactoryQueuesMarinesAndABunkerAndDelaysTheDefences)
{
  PlaceAt(Me, UnitTypes::Terran_Marine, Spot(200, 100).x(), Spot(200, 100).y());
  PlaceAt(Me, UnitTypes::Terran_Marine, Spot(230, 100).x(), Spot(230, 100).y());
  EnemyMix.Rushing.insert(UnitTypes::Terran_Marine);
  State->expansionFrame = 6000;
  const UnitType delayed[] = {UnitTypes::Terran_Engineering_Bay, UnitTypes::Terran_Missile_Turret,
                              UnitTypes::Terran_Academy};
  for (UnitType type : delayed)
    Requested->markUnitTypeRequested(type, true);
  SceneTraces().clear();
  Run(4800);
  EXPECT_EQ(State->expansionFrame, 0);
  EXPECT_EQ(Queued(98, UnitTypes::Terran_Marine), 4);
  EXPECT_EQ(Queued(96, UnitTypes::Terran_Bunker), 1);
  EXPECT_EQ(std::count_if(SceneTraces().begin(), SceneTraces().end(),
                          [](const std::string& line) { return line.find("ADDITIONAL MARINES") != std::string::npos; }),
            1);
  for (UnitType type : delayed)
  {
    EXPECT_EQ(State->firstEarliestFrame[type], 6960) << type.getName();
    EXPECT_FALSE(Requested->isUnitTypeRequested(type)) << type.getName();
  }
  EXPECT_EQ(Reactions->getReactionLevel(UnitTypes::Terran_Marine), 0);
}

// A Marine threat with a Factory done is met with Vultures: five of them, Charon Boosters and,
// unless Spider Mines is researched, Ion Thrusters and Spider Mines.
TEST_F(BramixReactionScene, AMarineThreatWithAFactoryQueuesVulturesAndTheirResearchUnlessTheMinesAreKnown)
{
  PlaceAt(Me, UnitTypes::Terran_Factory, Spot(0, -300).x(), Spot(0, -300).y());
  for (const bool mines : {false, true})
  {
    SCOPED_TRACE(mines);
    if (mines)
    {
      std::vector<char>& researched = Match.world().player(Me).researched;
      researched.resize(std::max<std::size_t>(researched.size(), TechTypes::Spider_Mines.getID() + 1));
      researched[TechTypes::Spider_Mines.getID()] = 1;
      // As at a match start: the research the profile keeps, read from the game.
      Own->onStart();
      ASSERT_TRUE(Own->hasResearched(TechTypes::Spider_Mines));
      Reactions = std::make_unique<WarManagerStrategy>(State.get(), Resources.get(), nullptr, &Home, &EnemyMix,
                                                       Repairers.get(), nullptr);
    }
    Queue->clearQueue();
    Reactions->setThreatValue(UnitTypes::Terran_Marine, 1);
    Run(3000 + 2 * mines);
    EXPECT_EQ(Reactions->getReactionLevel(UnitTypes::Terran_Marine), 1);
    EXPECT_EQ(Queued(96, UnitTypes::Terran_Vulture), 5);
    EXPECT_TRUE(Queued(UpgradeTypes::Charon_Boosters));
    EXPECT_EQ(Queued(UpgradeTypes::Ion_Thrusters), !mines);
    EXPECT_EQ(Queued(TechTypes::Spider_Mines), !mines);
    EXPECT_EQ(PriorityOf(TechTypes::None, UpgradeTypes::Charon_Boosters), 41);
    EXPECT_EQ(LevelOf(UpgradeTypes::Charon_Boosters), 1);
    EXPECT_EQ(PriorityOf(TechTypes::None, UpgradeTypes::Ion_Thrusters), mines ? -1 : 96);
    EXPECT_EQ(LevelOf(UpgradeTypes::Ion_Thrusters), mines ? -1 : 1);
    EXPECT_EQ(PriorityOf(TechTypes::Spider_Mines), mines ? -1 : 95);
  }
}

TEST_F(BramixReactionScene, TheZealotFirebatBranchReachesLevelTwoAndStopsThere)
{
  PlaceAt(Me, UnitTypes::Terran_Academy, Spot(-300, 200).x(), Spot(-300, 200).y());
  Reactions->setThreatValue(UnitTypes::Protoss_Zealot, 1);
  Run(3000);
  EXPECT_EQ(Reactions->getReactionLevel(UnitTypes::Protoss_Zealot), 2);
  EXPECT_EQ(Queued(96, UnitTypes::Terran_Firebat), 6);
  Queue->clearQueue();
  Reactions->setThreatValue(UnitTypes::Protoss_Zealot, 1);
  Run(3002);
  EXPECT_TRUE(QueueEmpty());
}

TEST_F(BramixReactionScene, TwoZealotsMeetASmallArmyOfAtMostTwoWithMoreThan225Minerals)
{
  PlaceAt(Me, UnitTypes::Terran_Academy, Spot(-300, 200).x(), Spot(-300, 200).y());
  struct Case
  {
    int minerals, warUnits, zealots;
    bool triggered;
  };
  // The war units only grow from row to row.
  const Case cases[] = {{226, 2, 2, true}, {225, 2, 2, false}, {226, 2, 1, false}, {226, 3, 2, false}};
  for (const Case& c : cases)
  {
    while (ownWarUnits.size() < static_cast<std::size_t>(c.warUnits))
      PlaceAt(Me, UnitTypes::Terran_Marine, Spot(200 + 30 * static_cast<int>(ownWarUnits.size()), 100).x(),
              Spot(200, 100).y());
    ASSERT_EQ(ownWarUnits.size(), static_cast<std::size_t>(c.warUnits));
    Match.world().player(Me).minerals = c.minerals;
    Match.step(1);
    Own->onFrame();
    ASSERT_EQ(Own->getMinerals(), c.minerals);
    EnemyMix.Counts[UnitTypes::Protoss_Zealot] = c.zealots;
    Reactions->setReactionLevel(UnitTypes::Protoss_Zealot, 0);
    Queue->clearQueue();
    // Even, below 16000 and off the frames of 24.
    Run(3002);
    EXPECT_EQ(Reactions->getReactionLevel(UnitTypes::Protoss_Zealot), c.triggered ? 2 : 0)
        << c.minerals << " " << c.warUnits << " " << c.zealots;
  }
}

TEST_F(BramixReactionScene, WithoutAnAcademyOrAFactoryMarineAndZealotThreatsAskForMarinesWhileFewerThanFour)
{
  int frame = 3000;
  for (int marines = 1; marines <= 4; ++marines)
  {
    PlaceAt(Me, UnitTypes::Terran_Marine, Spot(200 + 30 * marines, 100).x(), Spot(200, 100).y());
    if (marines < 3)
      continue;
    for (UnitType enemy : {UnitTypes::Terran_Marine, UnitTypes::Protoss_Zealot})
    {
      Queue->clearQueue();
      Reactions->setThreatValue(enemy, 1);
      Run(frame += 2);
      EXPECT_EQ(Queued(98, UnitTypes::Terran_Marine), marines < 4 ? 4 : 0) << enemy.getName() << " " << marines;
      Reactions->setThreatValue(enemy, 0);
    }
  }
}

TEST_F(BramixReactionScene, TwelveZerglingsCountOnlyUpToFrame14000AndTwentyAtAnyFrame)
{
  // Odd frames run no Zergling check at all.
  EnemyMix.Counts[UnitTypes::Zerg_Zergling] = 20;
  Run(14001);
  EXPECT_EQ(Reactions->getReactionLevel(UnitTypes::Zerg_Zergling), 0);
  struct Case
  {
    int zerglings, frame, level;
  };
  const Case cases[] = {{12, 14000, 1}, {11, 14000, 0}, {12, 14002, 0}, {20, 14002, 1}, {19, 14002, 0}};
  for (const Case& c : cases)
  {
    Queue->clearQueue();
    Reactions->setReactionLevel(UnitTypes::Zerg_Zergling, 0);
    EnemyMix.Counts[UnitTypes::Zerg_Zergling] = c.zerglings;
    Run(c.frame);
    EXPECT_EQ(Reactions->getReactionLevel(UnitTypes::Zerg_Zergling), c.level) << c.zerglings << " at " << c.frame;
    EXPECT_EQ(Queued(96, UnitTypes::Terran_Firebat), 2 * c.level) << c.zerglings << " at " << c.frame;
  }
}

// Once the first Zergling reaction has run, twelve Zerglings on a multiple of 240 frames ask for
// six Firebats while fewer than six stand; that second step runs once.
TEST_F(BramixReactionScene, TheSecondZerglingStepTakesLevelOneTwelveZerglingsAndAMultipleOf240)
{
  struct Case
  {
    int level, zerglings, frame, firebats, queued, after;
  };
  const Case cases[] = {{1, 12, 14400, 0, 6, 2}, {1, 11, 14400, 0, 0, 1}, {1, 12, 14402, 0, 0, 1},
                        {2, 12, 14400, 0, 0, 2}, {1, 12, 14400, 6, 0, 1}, {1, 12, 14400, 5, 6, 2}};
  int standing = 0;
  for (const Case& c : cases)
  {
    while (standing < c.firebats)
    {
      PlaceAt(Me, UnitTypes::Terran_Firebat, Spot(200 + 30 * standing, 100).x(), Spot(200, 100).y());
      ++standing;
    }
    while (standing > c.firebats)
    {
      Match.world().killUnit(ownUnits(102).last()->getID());
      Match.step(1);
      Refresh();
      --standing;
    }
    ASSERT_EQ(ownUnits(102).size(), static_cast<std::size_t>(c.firebats));
    Queue->clearQueue();
    Reactions->setReactionLevel(UnitTypes::Zerg_Zergling, c.level);
    EnemyMix.Counts[UnitTypes::Zerg_Zergling] = c.zerglings;
    Run(c.frame);
    EXPECT_EQ(Queued(96, UnitTypes::Terran_Firebat), c.queued)
        << c.level << " " << c.zerglings << " " << c.frame << " " << c.firebats;
    EXPECT_EQ(Reactions->getReactionLevel(UnitTypes::Zerg_Zergling), c.after)
        << c.level << " " << c.zerglings << " " << c.frame << " " << c.firebats;
  }
}

// The first air reaction at air threat three adds two Marines for a loaded-or-not Bunker that
// has fewer than two beside it, from 170 minerals.
TEST_F(BramixReactionScene, AtAirThreatThreeABunkerWithFewerThanTwoMarinesGetsTwoFrom170Minerals)
{
  struct Case
  {
    int air, minerals, marines;
    bool bunker;
    int queued;
  };
  const Case cases[] = {{3, 170, 1, true, 2}, {3, 169, 1, true, 0}, {2, 170, 1, true, 0},
                        {3, 170, 1, false, 0}, {3, 170, 2, true, 0}};
  Unit* bunker = nullptr;
  int marines = 0;
  for (const Case& c : cases)
  {
    if (c.bunker && bunker == nullptr)
      bunker = PlaceAt(Me, UnitTypes::Terran_Bunker, Spot(0, 300).x(), Spot(0, 300).y());
    if (!c.bunker && bunker != nullptr)
    {
      Match.world().killUnit(bunker->getID());
      Match.step(1);
      Refresh();
      bunker = nullptr;
    }
    while (marines < c.marines)
    {
      PlaceAt(Me, UnitTypes::Terran_Marine, Spot(200 + 30 * marines, 100).x(), Spot(200, 100).y());
      ++marines;
    }
    GiveMoney(c.minerals, 0);
    Match.step(1);
    Refresh();
    ASSERT_EQ(Own->getMinerals(), c.minerals);
    Queue->clearQueue();
    Reactions = std::make_unique<WarManagerStrategy>(State.get(), Resources.get(), nullptr, &Home, &EnemyMix,
                                                     Repairers.get(), nullptr);
    EnemyMix.AirThreat = c.air;
    Run(5002);
    ASSERT_EQ(Reactions->getAntiAirStage(), 1);
    EXPECT_EQ(Queued(98, UnitTypes::Terran_Marine), c.queued)
        << c.air << " " << c.minerals << " " << c.marines << " " << c.bunker;
  }
}

TEST_F(BramixReactionScene, ZerglingsCancelTheExpansionFromSevenUpToFrame4500AndFromNineLater)
{
  struct Case
  {
    int zerglings, frame;
    bool cancels;
  };
  const Case cases[] = {{7, 4488, true},  {6, 4488, false}, {7, 4512, false},
                        {9, 4512, true},  {8, 4512, false}, {9, 4490, false}};
  for (const Case& c : cases)
  {
    State->expansionFrame = 6000;
    EnemyMix.Counts[UnitTypes::Zerg_Zergling] = c.zerglings;
    Run(c.frame);
    EXPECT_EQ(State->expansionFrame == 0, c.cancels) << c.zerglings << " at " << c.frame;
  }
  // A Zergling threat cancels it on any frame the check runs.
  EnemyMix.Counts[UnitTypes::Zerg_Zergling] = 0;
  EnemyMix.Threats.insert(3);
  State->expansionFrame = 6000;
  Run(4490);
  EXPECT_EQ(State->expansionFrame, 0);
}

TEST_F(BramixReactionScene, ACloakThreatOfTwoQueuesOneTurretAtTheDefendedChokepointOnce)
{
  State->defenseChokepointTile = TilePosition(Spot(0, 320));
  for (const auto& [threat, turrets, level] : {std::tuple{1, 0, 0}, std::tuple{2, 1, 1}, std::tuple{3, 1, 1}})
  {
    EnemyMix.CloakThreat = threat;
    Run(3000 + 2 * threat);
    EXPECT_EQ(Queued(97, UnitTypes::Terran_Missile_Turret), turrets) << threat;
    EXPECT_EQ(State->chokeDefenseLevel, level) << threat;
  }
}

TEST_F(BramixReactionScene, ALurkerThreatAsksForAnAcademyWhileThereIsNone)
{
  for (const bool academy : {false, true})
  {
    if (academy)
      PlaceAt(Me, UnitTypes::Terran_Academy, Spot(-300, 200).x(), Spot(-300, 200).y());
    Queue->clearQueue();
    Reactions->setThreatValue(UnitTypes::Zerg_Lurker, 1);
    Run(5002 + 2 * academy);
    EXPECT_EQ(Queued(96, UnitTypes::Terran_Academy), academy ? 0 : 1) << academy;
  }
}

TEST_F(BramixReactionScene, ALevelOneLurkerReactionLateStillGoesMechaWhenTheDrawSkipsTheTanks)
{
  Reactions->setReactionLevel(UnitTypes::Zerg_Lurker, 1);
  Reactions->setThreatValue(UnitTypes::Zerg_Lurker, 1);
  // The infantry the reaction drops from the queue.
  const std::pair<UnitType, int> infantry[] = {{UnitTypes::Terran_Marine, 98},
                                               {UnitTypes::Terran_Firebat, 96},
                                               {UnitTypes::Terran_Medic, 90},
                                               {UnitTypes::Terran_Barracks, 80}};
  for (const auto& [type, priority] : infantry)
    Queue->build(2, type, priority, TilePositions::None);
  Queue->research(TechTypes::Optical_Flare, 70);
  SeedWithoutOneIn(30);
  Run(13000);
  for (const auto& [type, priority] : infantry)
    EXPECT_EQ(Queued(priority, type), 0) << type.getName();
  EXPECT_FALSE(Queued(TechTypes::Optical_Flare));
  EXPECT_EQ(Queued(96, UnitTypes::Terran_Siege_Tank_Tank_Mode), 0);
  EXPECT_EQ(Reactions->getThreatValue(UnitTypes::Zerg_Lurker), 0);
  // The next frame's first answer is the plain state: mecha.
  State->frame = 13001;
  EXPECT_TRUE(Reactions->isMecha(false));
}

TEST_F(BramixReactionScene, AFirstAirReactionToADropThreatQueuesABayAndThreeTurrets)
{
  EnemyMix.DropThreat = 4;
  // Mech items the reaction leaves in the queue.
  Queue->build(2, UnitTypes::Terran_Vulture, 50, TilePositions::None);
  Queue->build(1, UnitTypes::Terran_Siege_Tank_Tank_Mode, 50, TilePositions::None);
  Queue->research(TechTypes::Spider_Mines, 50);
  Queue->upgrade(1, UpgradeTypes::Ion_Thrusters, 50);
  Run(5000);
  EXPECT_EQ(Reactions->getAntiAirStage(), 1);
  EXPECT_EQ(Queued(101, UnitTypes::Terran_Engineering_Bay), 1);
  EXPECT_EQ(Queued(97, UnitTypes::Terran_Missile_Turret), 3);
  EXPECT_EQ(Queued(96, UnitTypes::Terran_Goliath), 0);
  EXPECT_EQ(Queued(96, UnitTypes::Terran_Armory), 0);
  EXPECT_EQ(Queued(98, UnitTypes::Terran_Marine), 0);
  EXPECT_EQ(Queued(50, UnitTypes::Terran_Vulture), 2);
  EXPECT_EQ(Queued(50, UnitTypes::Terran_Siege_Tank_Tank_Mode), 1);
  EXPECT_TRUE(Queued(TechTypes::Spider_Mines));
  EXPECT_TRUE(Queued(UpgradeTypes::Ion_Thrusters));
}

// After the first air reaction, four enemy air units (or six Mutalisks, three Wraiths, a Carrier)
// against at most four on the ground clear the queue for anti-air once.
TEST_F(BramixReactionScene, TheLateAirStepTakesFourAirUnitsAgainstAtMostFourOnTheGround)
{
  AirThreatOfThreeWithABay();
  ASSERT_EQ(Reactions->getAntiAirStage(), 1);
  EnemyMix.Counts[UnitTypes::Zerg_Mutalisk] = 5;
  EnemyMix.Counts[UnitTypes::Terran_Wraith] = 2;
  struct Case
  {
    int airArmy, groundArmy, stage;
  } cases[] = {{3, 0, 1}, {4, 5, 1}, {4, 4, 2}};
  int frame = 5000;
  for (const Case& c : cases)
  {
    EnemyMix.AirArmy = c.airArmy;
    EnemyMix.GroundArmy = c.groundArmy;
    // A mech item in the queue: the late step clears it.
    Queue->clearQueue();
    Queue->build(2, UnitTypes::Terran_Vulture, 50, TilePositions::None);
    Run(frame += 2);
    EXPECT_EQ(Reactions->getAntiAirStage(), c.stage) << c.airArmy << " " << c.groundArmy;
    EXPECT_EQ(Queued(50, UnitTypes::Terran_Vulture), c.stage == 2 ? 0 : 2) << c.airArmy << " " << c.groundArmy;
  }
}

// Any one of the kinds is enough for the late air step, but only at air threat three.
struct LateAirCase
{
  const char* name;
  int air, mutalisks, wraiths, carriers, stage;
};

void PrintTo(const LateAirCase& c, std::ostream* out)
{
  *out << c.name;
}

class BramixLateAirStep : public BramixReactionScene, public ::testing::WithParamInterface<LateAirCase>
{
};

TEST_P(BramixLateAirStep, TheLateAirStepTakesSixMutalisksThreeWraithsOrACarrierAtAirThreatThree)
{
  const LateAirCase& c = GetParam();
  AirThreatOfThreeWithABay();
  ASSERT_EQ(Reactions->getAntiAirStage(), 1);
  EnemyMix.AirThreat = c.air;
  EnemyMix.AirArmy = 3;
  EnemyMix.GroundArmy = 4;
  EnemyMix.Counts[UnitTypes::Zerg_Mutalisk] = c.mutalisks;
  EnemyMix.Counts[UnitTypes::Terran_Wraith] = c.wraiths;
  EnemyMix.Counts[UnitTypes::Protoss_Carrier] = c.carriers;
  Run(5000);
  EXPECT_EQ(Reactions->getAntiAirStage(), c.stage);
}

const LateAirCase LateAirCases[] = {
    {"FiveMutalisksTwoWraiths", 3, 5, 2, 0, 1}, {"SixMutalisks", 3, 6, 0, 0, 2},
    {"ThreeWraiths", 3, 0, 3, 0, 2},            {"ACarrier", 3, 0, 0, 1, 2},
    {"AllAtAirThreatTwo", 2, 6, 3, 1, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, BramixLateAirStep, ::testing::ValuesIn(LateAirCases),
                         [](const ::testing::TestParamInfo<LateAirCase>& row) { return row.param.name; });

// A Marine rush sighted on a multiple of 24 calls the expansion off up to frame 6000; a Marine
// threat does at any frame of the check.
TEST_F(BramixReactionScene, AMarineRushCancelsTheExpansionOnlyUpToFrame6000)
{
  EnemyMix.Rushing.insert(UnitTypes::Terran_Marine);
  struct Case
  {
    int frame;
    bool threat, cancelled;
  };
  const Case cases[] = {{6000, false, true}, {6024, false, false}, {5990, false, false}, {8002, true, true}};
  for (const Case& c : cases)
  {
    State->expansionFrame = 9000;
    Reactions->setThreatValue(UnitTypes::Terran_Marine, c.threat ? 1 : 0);
    Run(c.frame);
    EXPECT_EQ(State->expansionFrame, c.cancelled ? 0 : 9000) << c.frame << " " << c.threat;
  }
}

// The first air reaction: turrets by the threat (twice it, at least three, two more against an
// air army); from threat two Goliaths and a Valkyrie with an Armory, else an Armory with a
// Factory. A drop threat counts from two.
struct FirstAirCase
{
  const char* name;
  int air, drop, airArmy;
  UnitType building;
  int stage, turrets, goliaths, valkyries, armories;
};

void PrintTo(const FirstAirCase& c, std::ostream* out)
{
  *out << c.name;
}

class BramixFirstAirReaction : public BramixReactionScene, public ::testing::WithParamInterface<FirstAirCase>
{
};

TEST_P(BramixFirstAirReaction, TurretsGoByTheThreatAndTheAntiAirUnitsByTheBuildings)
{
  const FirstAirCase& c = GetParam();
  if (c.building != UnitTypes::None)
    PlaceAt(Me, c.building, Spot(0, -300).x(), Spot(0, -300).y());
  EnemyMix.AirThreat = c.air;
  EnemyMix.DropThreat = c.drop;
  EnemyMix.AirArmy = c.airArmy;
  EnemyMix.GroundArmy = 5;
  Run(5002);
  EXPECT_EQ(Reactions->getAntiAirStage(), c.stage);
  EXPECT_EQ(Queued(97, UnitTypes::Terran_Missile_Turret), c.turrets);
  EXPECT_EQ(Queued(101, UnitTypes::Terran_Engineering_Bay), c.stage == 1 ? 1 : 0);
  EXPECT_EQ(Queued(96, UnitTypes::Terran_Goliath), c.goliaths);
  EXPECT_EQ(Queued(94, UnitTypes::Terran_Valkyrie), c.valkyries);
  EXPECT_EQ(Queued(96, UnitTypes::Terran_Armory), c.armories);
}

const UnitType NoBuilding = UnitTypes::None, Armory = UnitTypes::Terran_Armory, Factory = UnitTypes::Terran_Factory;

const FirstAirCase FirstAirCases[] = {
    {"NoThreat", 0, 1, 0, NoBuilding, 0, 0, 0, 0, 0},
    {"DropThreatTwo", 0, 2, 0, NoBuilding, 1, 3, 0, 0, 0},
    {"AirThreatOne", 1, 0, 0, Armory, 1, 3, 0, 0, 0},
    {"AirThreatTwo", 2, 0, 0, NoBuilding, 1, 4, 0, 0, 0},
    {"AirThreatTwoWithAnAirArmy", 2, 0, 1, NoBuilding, 1, 6, 0, 0, 0},
    {"AirThreatTwoWithAnArmory", 2, 0, 0, Armory, 1, 4, 4, 1, 0},
    {"AirThreatTwoWithAFactory", 2, 0, 0, Factory, 1, 4, 0, 0, 1},
    {"AirThreatThreeWithAnArmoryAndAnAirArmy", 3, 0, 1, Armory, 1, 8, 8, 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, BramixFirstAirReaction, ::testing::ValuesIn(FirstAirCases),
                         [](const ::testing::TestParamInfo<FirstAirCase>& row) { return row.param.name; });

// A Defiler seen on a multiple of 24 frames turns the army mecha: five tanks while fewer stand,
// two Factories with Machine Shops and Siege Mode, no Academy.
TEST_F(BramixReactionScene, ADefilerSightingOnAMultipleOf24AsksForTanksFactoriesAndSiegeMode)
{
  struct Case
  {
    int defilers, frame, tanks;
    bool triggered;
  };
  const Case cases[] = {{0, 5016, 0, false}, {1, 5018, 0, false}, {1, 5016, 0, true}, {1, 5040, 4, true},
                        {1, 5064, 5, true}};
  // The tanks' agents read the enemy's race.
  EnemyProfile enemies(State.get(), Own.get(), &Home);
  enemyProfile = &enemies;
  int standing = 0;
  for (const Case& c : cases)
  {
    while (standing < c.tanks)
    {
      PlaceAt(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, Spot(200 + 40 * standing, 150).x(), Spot(200, 150).y());
      ++standing;
    }
    Queue->clearQueue();
    Reactions->setReactionLevel(UnitTypes::Zerg_Defiler, 0);
    EnemyMix.Counts[UnitTypes::Zerg_Defiler] = c.defilers;
    Run(c.frame);
    SCOPED_TRACE(std::to_string(c.defilers) + " at " + std::to_string(c.frame) + " with " + std::to_string(c.tanks));
    EXPECT_EQ(Reactions->getReactionLevel(UnitTypes::Zerg_Defiler), c.triggered ? 1 : 0);
    EXPECT_EQ(Queued(96, UnitTypes::Terran_Siege_Tank_Tank_Mode), c.triggered && c.tanks < 5 ? 5 : 0);
    EXPECT_EQ(Queued(96, UnitTypes::Terran_Factory), c.triggered ? 2 : 0);
    EXPECT_EQ(Queued(96, UnitTypes::Terran_Machine_Shop), c.triggered ? 2 : 0);
    EXPECT_EQ(PriorityOf(TechTypes::Tank_Siege_Mode), c.triggered ? 97 : -1);
    EXPECT_EQ(Queued(96, UnitTypes::Terran_Academy), 0);
  }
  enemyProfile = nullptr;
}

// Zealots: more than three on a multiple of 24 up to frame 6000 call the expansion off; more
// than seven on a multiple of 24 set off the reaction (with an Academy: Firebats).
TEST_F(BramixReactionScene, ZealotCountsCancelTheExpansionFromFourAndSetOffTheReactionFromEight)
{
  PlaceAt(Me, UnitTypes::Terran_Academy, Spot(-300, 200).x(), Spot(-300, 200).y());
  GiveMoney(0, 0);
  Match.step(1);
  Refresh();
  struct Case
  {
    int zealots, frame;
    bool cancelled, triggered;
  };
  const Case cases[] = {{4, 4800, true, false},  {3, 4800, false, false}, {4, 6024, false, false},
                        {4, 4802, false, false}, {8, 6024, false, true},  {7, 6024, false, false},
                        {8, 6026, false, false}};
  for (const Case& c : cases)
  {
    State->expansionFrame = 9000;
    Queue->clearQueue();
    Reactions->setReactionLevel(UnitTypes::Protoss_Zealot, 0);
    EnemyMix.Counts[UnitTypes::Protoss_Zealot] = c.zealots;
    Run(c.frame);
    EXPECT_EQ(State->expansionFrame, c.cancelled ? 0 : 9000) << c.zealots << " at " << c.frame;
    EXPECT_EQ(Queued(96, UnitTypes::Terran_Firebat), c.triggered ? 6 : 0) << c.zealots << " at " << c.frame;
  }
}

TEST_F(BramixReactionScene, KnownCarriersLeaveTheBayAndTurretsOut)
{
  EnemyMix.AirThreat = 1;
  EnemyMix.Counts[UnitTypes::Protoss_Carrier] = 1;
  Run(5000);
  EXPECT_EQ(Reactions->getAntiAirStage(), 1);
  EXPECT_EQ(Queued(101, UnitTypes::Terran_Engineering_Bay), 0);
  EXPECT_EQ(Queued(97, UnitTypes::Terran_Missile_Turret), 0);
}

TEST_F(BramixReactionScene, MoreTurretsAgainstAnAirArmyOnlyBelowNineNearHome)
{
  AirThreatOfThreeWithABay();
  ASSERT_EQ(Reactions->getAntiAirStage(), 1);
  const TilePosition home = Home.getHomeTilePosition();
  struct Case
  {
    int airArmy, turrets, minerals, queued;
  } cases[] = {{10, 9, 900, 0}, {20, 3, 900, 14}};
  for (const Case& c : cases)
  {
    Queue->clearQueue();
    Placer->turretRecords.clear();
    for (int i = 0; i < c.turrets; ++i)
      Placer->turretRecords[TilePosition(home.x() + i % 3, home.y() + 3 + i / 3)] = 4800;
    EnemyMix.AirArmy = c.airArmy;
    GiveMoney(c.minerals, 0);
    Run(5040);
    EXPECT_EQ(Queued(97, UnitTypes::Terran_Missile_Turret), c.queued) << c.airArmy;
  }
}

// Rich, the turrets are added six at a time up to sixteen; otherwise one fixed count is asked
// for: six without an air army, with one at least nine (its size up to fourteen).
TEST_F(BramixReactionScene, RichTheTurretsAddUpSixAtATimeToSixteenElseOneCountIsAsked)
{
  AirThreatOfThreeWithABay();
  ASSERT_EQ(Reactions->getAntiAirStage(), 1);
  struct Case
  {
    int airArmy, minerals;
    std::vector<int> queued;  // after each of three checks
  };
  const Case cases[] = {{0, 1300, {6, 6, 6}}, {0, 1301, {6, 12, 16}}, {10, 1200, {10, 10, 10}},
                        {10, 1201, {6, 12, 16}}};
  int frame = 5040;
  for (const Case& c : cases)
  {
    Queue->clearQueue();
    Placer->turretRecords.clear();
    EnemyMix.AirArmy = c.airArmy;
    GiveMoney(c.minerals, 0);
    Match.step(1);
    Refresh();
    ASSERT_EQ(Own->getMinerals(), c.minerals);
    for (std::size_t i = 0; i < c.queued.size(); ++i)
    {
      Run(frame += 120);
      EXPECT_EQ(Queued(97, UnitTypes::Terran_Missile_Turret), c.queued[i]) << c.airArmy << " " << c.minerals << " " << i;
    }
  }
}

// With five turrets near home, more than six enemy flyers, a Barracks, a Factory and a Control
// Tower done, at most 1200 minerals and below 390 supply, no more turrets are queued (the money goes
// to units); any of those short, nine are, and above 1200 minerals six more.
TEST_F(BramixReactionScene, TurretsAreHeldBackFromFiveNearHomeForAnArmyWithItsThreeProducers)
{
  AirThreatOfThreeWithABay();
  ASSERT_EQ(Reactions->getAntiAirStage(), 1);
  const TilePosition home = Home.getHomeTilePosition();
  const std::vector<Unit*> producers = {PlaceAt(Me, UnitTypes::Terran_Barracks, Spot(300, -200).x(), Spot(300, -200).y()),
                                        PlaceAt(Me, UnitTypes::Terran_Factory, Spot(0, -300).x(), Spot(0, -300).y()),
                                        PlaceAt(Me, UnitTypes::Terran_Control_Tower, Spot(-300, -200).x(), Spot(-300, -200).y())};
  struct Case
  {
    int supply, turrets, airArmy, producers, minerals, queued;
  };
  for (const Case& c : {Case{389, 5, 7, 3, 1200, 0}, Case{389, 5, 7, 3, 1201, 6}, Case{390, 5, 7, 3, 900, 9},
                        Case{389, 4, 7, 3, 900, 9}, Case{389, 5, 6, 3, 900, 9}, Case{389, 5, 7, 2, 900, 9}})
  {
    SCOPED_TRACE(std::to_string(c.supply) + " " + std::to_string(c.turrets) + " " + std::to_string(c.airArmy) + " " +
                 std::to_string(c.producers) + " " + std::to_string(c.minerals));
    if (c.producers < 3)
    {
      Match.world().killUnit(producers[2]->getID());
      Match.step(1);
    }
    Queue->clearQueue();
    Placer->turretRecords.clear();
    for (int i = 0; i < c.turrets; ++i)
      Placer->turretRecords[TilePosition(home.x() + i % 3, home.y() + 3 + i / 3)] = 4800;
    EnemyMix.AirArmy = c.airArmy;
    GiveMoney(c.minerals, 0);
    // The supply as the game reports it for this step only: the world checks its own count.
    int& supply = Match.world().player(Me).supplyUsed[Races::Terran.getID()];
    const int counted = supply;
    supply = c.supply;
    Refresh();
    ASSERT_EQ(Own->getSupplyUsed(), c.supply);
    ASSERT_EQ(ownCompletedBuildings(152, 154, 156).size(), static_cast<std::size_t>(c.producers));
    Run(5040);
    supply = counted;
    EXPECT_EQ(Queued(97, UnitTypes::Terran_Missile_Turret), c.queued);
  }
}

TEST_F(BramixReactionScene, AgainstAnAirArmyACovertOpsWithGasToSpareHasAnIdleBarracksTrainAGhost)
{
  AirThreatOfThreeWithABay();
  ASSERT_EQ(Reactions->getAntiAirStage(), 1);
  Unit* barracks = PlaceAt(Me, UnitTypes::Terran_Barracks, Spot(300, -200).x(), Spot(300, -200).y());
  PlaceAt(Me, UnitTypes::Terran_Covert_Ops, Spot(-300, -200).x(), Spot(-300, -200).y());
  // What a Ghost needs besides.
  PlaceAt(Me, UnitTypes::Terran_Academy, Spot(0, -300).x(), Spot(0, -300).y());
  EnemyMix.AirArmy = 3;
  for (const auto& [gas, ghosts] : {std::pair{779, 0}, std::pair{780, 1}})
  {
    GiveMoney(900, gas);
    EXPECT_EQ(TrainOrdersIn(5040 + 120 * ghosts, barracks, UnitTypes::Terran_Ghost), ghosts) << gas;
  }
}

// Against an air army without an Armory: two at once with over 600 minerals and 300 gas, else
// one; a Covert Ops beside a Science Facility from 780 gas only.
TEST_F(BramixReactionScene, AgainstAnAirArmyArmoriesGoByTheMoneyAndACovertOpsFrom780Gas)
{
  AirThreatOfThreeWithABay();
  ASSERT_EQ(Reactions->getAntiAirStage(), 1);
  PlaceAt(Me, UnitTypes::Terran_Science_Facility, Spot(0, -300).x(), Spot(0, -300).y());
  EnemyMix.AirArmy = 3;
  struct Case
  {
    int minerals, gas, armories, covertOps;
  } cases[] = {{600, 779, 1, 0}, {601, 301, 2, 0}, {601, 780, 2, 1}};
  int frame = 5040;
  for (const Case& c : cases)
  {
    GiveMoney(c.minerals, c.gas);
    Run(frame += 120);
    EXPECT_EQ(Queued(96, UnitTypes::Terran_Armory), c.armories) << c.minerals << " " << c.gas;
    EXPECT_EQ(Queued(90, UnitTypes::Terran_Covert_Ops), c.covertOps) << c.minerals << " " << c.gas;
  }
}

// Against an air army an idle Starport with a Control Tower trains a Valkyrie beside an Armory,
// from 350 minerals and 150 gas, while fewer than six Valkyries and twelve anti-air units stand.
struct ValkyrieCase
{
  const char* name;
  int valkyries, goliaths, minerals, gas;
  bool armory;
  int trained;
  int supply = 0;
};

void PrintTo(const ValkyrieCase& c, std::ostream* out)
{
  *out << c.name;
}

class BramixValkyrieTraining : public BramixReactionScene, public ::testing::WithParamInterface<ValkyrieCase>
{
};

TEST_P(BramixValkyrieTraining, AnIdleStarportWithATowerTrainsAValkyrieWhileTheAntiAirIsShort)
{
  const ValkyrieCase& c = GetParam();
  AirThreatOfThreeWithABay();
  ASSERT_EQ(Reactions->getAntiAirStage(), 1);
  if (c.armory)
    PlaceAt(Me, UnitTypes::Terran_Armory, Spot(0, -300).x(), Spot(0, -300).y());
  Unit* starport = StarportWithATower();
  for (int i = 0; i < c.valkyries; ++i)
    PlaceAt(Me, UnitTypes::Terran_Valkyrie, Spot(200 + 40 * i, 200).x(), Spot(200 + 40 * i, 200).y());
  for (int i = 0; i < c.goliaths; ++i)
    PlaceAt(Me, UnitTypes::Terran_Goliath, Spot(200 + 40 * i, 260).x(), Spot(200 + 40 * i, 260).y());
  ASSERT_EQ(ownAntiAirUnits.size(), static_cast<std::size_t>(c.valkyries + c.goliaths));
  EnemyMix.AirArmy = 3;
  GiveMoney(c.minerals, c.gas);
  const std::size_t seen = Match.world().pending().size();
  RunWithSupply(5040, c.supply);
  EXPECT_EQ(OrdersSince(seen, starport, UnitCommandTypes::Train, UnitTypes::Terran_Valkyrie.getID()), c.trained);
}

const ValkyrieCase ValkyrieCases[] = {
    {"FiveValkyries", 5, 0, 350, 150, true, 1},
    {"SixValkyries", 6, 0, 350, 150, true, 0},
    {"ElevenAntiAirUnits", 5, 6, 350, 150, true, 1},
    {"TwelveAntiAirUnits", 5, 7, 350, 150, true, 0},
    {"Minerals349", 5, 0, 349, 150, true, 0},
    {"Gas149", 5, 0, 350, 149, true, 0},
    {"NoArmory", 5, 0, 350, 150, false, 0},
    {"Supply390", 5, 0, 350, 150, true, 1, 390},
    {"Supply391", 5, 0, 350, 150, true, 0, 391},
};

INSTANTIATE_TEST_SUITE_P(Cases, BramixValkyrieTraining, ::testing::ValuesIn(ValkyrieCases),
                         [](const ::testing::TestParamInfo<ValkyrieCase>& row) { return row.param.name; });
// A reaction with a loaded Bunker asks for two repairers at least and sends them the expansion's
// way (unless the Bunker's repairers are turned off); once the reaction is at level one the
// repairers are capped: two against Marines (three rushing), two against Zealots (rushing three,
// four once four are known), three against Lurkers (rushing four once three are known).
struct BunkerRepairCase
{
  const char* name;
  UnitType enemy;
  bool factory, rushing, enabled, loaded;
  unsigned before, after;
  bool expansionMode;
  int known = 0;
};

void PrintTo(const BunkerRepairCase& c, std::ostream* out)
{
  *out << c.name;
}

class BramixBunkerRepairers : public BramixReactionScene, public ::testing::WithParamInterface<BunkerRepairCase>
{
};

TEST_P(BramixBunkerRepairers, ALoadedBunkerGetsRepairersCappedByTheReaction)
{
  const BunkerRepairCase& c = GetParam();
  if (c.factory)
    PlaceAt(Me, UnitTypes::Terran_Factory, Spot(0, -300).x(), Spot(0, -300).y());
  Unit* bunker = PlaceAt(Me, UnitTypes::Terran_Bunker, Spot(0, 300).x(), Spot(0, 300).y());
  Unit* marine = PlaceAt(Me, UnitTypes::Terran_Marine, Spot(200, 100).x(), Spot(200, 100).y());
  if (c.loaded)
  {
    Match.world().unit(marine->getID()).status.transport = bunker->getID();
    Match.step(1);
    Refresh();
    ASSERT_EQ(bunker->getLoadedUnits().size(), 1u);
  }
  if (c.rushing)
    EnemyMix.Rushing.insert(c.enemy);
  EnemyProfile enemies(State.get(), Own.get(), &Home);
  for (int i = 0; i < c.known; ++i)
  {
    Unit* enemy = PlaceAt(Foe, c.enemy, Spot(-200 - 40 * i, 250).x(), Spot(-200, 250).y());
    ASSERT_NE(enemy, nullptr);
    enemies.onUnitShow(enemy);
  }
  if (c.known > 0)
    Reactions = std::make_unique<WarManagerStrategy>(State.get(), Resources.get(), &enemies, &Home, &EnemyMix,
                                                     Repairers.get(), nullptr);
  Repairers->bunkerRepairersEnabled = c.enabled;
  Repairers->wantedRepairers = c.before;
  Reactions->setThreatValue(c.enemy, 1);
  Run(5002);
  EXPECT_EQ(Repairers->wantedRepairers, c.after);
  EXPECT_EQ(Repairers->expansionMode, c.expansionMode);
}

const UnitType Marine = UnitTypes::Terran_Marine, Zealot = UnitTypes::Protoss_Zealot, Lurker = UnitTypes::Zerg_Lurker;

const BunkerRepairCase BunkerRepairCases[] = {
    {"MarinesRaiseToTwo", Marine, true, false, true, true, 0, 2, true},
    {"MarinesCapAtTwo", Marine, true, false, true, true, 5, 2, true},
    {"RushingMarinesCapAtThree", Marine, true, true, true, true, 5, 3, true},
    {"MarinesWithoutAFactoryLeaveTheCount", Marine, false, false, true, true, 5, 5, true},
    {"AnEmptyBunker", Marine, true, false, true, false, 5, 5, false},
    {"RepairersOff", Marine, true, false, false, true, 0, 0, false},
    {"RepairersOffStillCapped", Marine, true, false, false, true, 5, 2, false},
    {"ZealotsCapAtTwo", Zealot, true, false, true, true, 5, 2, true},
    {"RushingZealotsCapAtThree", Zealot, true, true, true, true, 5, 3, true},
    {"RushingZealotsThreeKnownCapAtThree", Zealot, true, true, true, true, 5, 3, true, 3},
    {"RushingZealotsFourKnownCapAtFour", Zealot, true, true, true, true, 5, 4, true, 4},
    {"ZealotsFourKnownNotRushingCapAtTwo", Zealot, true, false, true, true, 5, 2, true, 4},
    {"LurkersCapAtThree", Lurker, false, false, true, true, 5, 3, true},
    {"RushingLurkersTwoKnownCapAtThree", Lurker, false, true, true, true, 5, 3, true, 2},
    {"RushingLurkersThreeKnownCapAtFour", Lurker, false, true, true, true, 5, 4, true, 3},
    {"LurkersRaiseToTwo", Lurker, false, false, true, true, 1, 2, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, BramixBunkerRepairers, ::testing::ValuesIn(BunkerRepairCases),
                         [](const ::testing::TestParamInfo<BunkerRepairCase>& row) { return row.param.name; });
// A Zealot threat with a Factory done: Vultures, Siege Mode moved to 48 and Charon Boosters to 41,
// and the Vultures' research.
TEST_F(BramixReactionScene, AZealotThreatWithAFactoryRequeuesSiegeModeAndCharonBoostersForVultures)
{
  PlaceAt(Me, UnitTypes::Terran_Factory, Spot(0, -300).x(), Spot(0, -300).y());
  Queue->research(TechTypes::Tank_Siege_Mode, 97);
  Queue->upgrade(1, UpgradeTypes::Charon_Boosters, 96);
  Reactions->setThreatValue(UnitTypes::Protoss_Zealot, 1);
  Run(3002);
  EXPECT_EQ(Reactions->getReactionLevel(UnitTypes::Protoss_Zealot), 1);
  EXPECT_EQ(Queued(96, UnitTypes::Terran_Vulture), 5);
  EXPECT_EQ(PriorityOf(TechTypes::Tank_Siege_Mode), 48);
  EXPECT_EQ(PriorityOf(TechTypes::None, UpgradeTypes::Charon_Boosters), 41);
  EXPECT_EQ(LevelOf(UpgradeTypes::Charon_Boosters), 1);
  EXPECT_EQ(PriorityOf(TechTypes::None, UpgradeTypes::Ion_Thrusters), 96);
  EXPECT_EQ(PriorityOf(TechTypes::Spider_Mines), 95);
}

// Without a Factory, a Zealot threat brings six Firebats with an Academy while fewer than two
// Dragoons are known and fewer than six Firebats stand; otherwise four Marines.
TEST_F(BramixReactionScene, ZealotsWithoutAFactoryGetFirebatsOnlyWithAnAcademyAgainstFewDragoons)
{
  struct Case
  {
    bool academy;
    int dragoons, firebats, level, queuedFirebats, queuedMarines;
  };
  // The Academy and the Firebats only come, row by row.
  const Case cases[] = {{false, 0, 0, 0, 0, 4}, {true, 2, 0, 0, 0, 4}, {true, 1, 0, 2, 6, 0},
                        {true, 1, 5, 2, 6, 0},  {true, 1, 6, 0, 0, 4}};
  int standing = 0;
  for (const Case& c : cases)
  {
    if (c.academy && ownBuildings(153).empty())
      PlaceAt(Me, UnitTypes::Terran_Academy, Spot(-300, 200).x(), Spot(-300, 200).y());
    for (; standing < c.firebats; ++standing)
      PlaceAt(Me, UnitTypes::Terran_Firebat, Spot(200 + 30 * standing, 100).x(), Spot(200, 100).y());
    Queue->clearQueue();
    Reactions->setReactionLevel(UnitTypes::Protoss_Zealot, 0);
    Reactions->setThreatValue(UnitTypes::Protoss_Zealot, 1);
    EnemyMix.Counts[UnitTypes::Protoss_Dragoon] = c.dragoons;
    Run(3002);
    SCOPED_TRACE(std::to_string(c.academy) + " " + std::to_string(c.dragoons) + " " + std::to_string(c.firebats));
    EXPECT_EQ(Reactions->getReactionLevel(UnitTypes::Protoss_Zealot), c.level);
    EXPECT_EQ(Queued(96, UnitTypes::Terran_Firebat), c.queuedFirebats);
    EXPECT_EQ(Queued(98, UnitTypes::Terran_Marine), c.queuedMarines);
  }
}
// The anti-air build-up of every 120 frames asks first for an Engineering Bay, from air threat
// three and 210 minerals.
TEST_F(BramixReactionScene, TheAntiAirBuildUpStartsWithABayFromAirThreatThreeAnd210Minerals)
{
  EnemyMix.Counts[UnitTypes::Zerg_Mutalisk] = 1;
  for (const auto& [air, minerals, bays] : {std::tuple{3, 210, 1}, std::tuple{3, 209, 0}, std::tuple{2, 210, 0}})
  {
    Reactions = std::make_unique<WarManagerStrategy>(State.get(), Resources.get(), nullptr, &Home, &EnemyMix,
                                                     Repairers.get(), nullptr);
    Queue->clearQueue();
    EnemyMix.AirThreat = air;
    GiveMoney(minerals, 0);
    Match.step(1);
    Refresh();
    Run(5040);
    EXPECT_EQ(Reactions->getAntiAirStage(), 1);
    EXPECT_EQ(Queued(98, UnitTypes::Terran_Engineering_Bay), bays) << air << " " << minerals;
  }
}

// With a Science Facility, 250 minerals and 600 gas against an air army, an idle Starport with a
// Control Tower trains a Science Vessel while fewer than six stand, and once one does the
// Facility researches Irradiate (with the money for both).
struct VesselCase
{
  const char* name;
  int minerals, gas, vessels, trained, researched;
  int supply = 0;
};

void PrintTo(const VesselCase& c, std::ostream* out)
{
  *out << c.name;
}

class BramixScienceVessels : public BramixReactionScene, public ::testing::WithParamInterface<VesselCase>
{
};

TEST_P(BramixScienceVessels, AgainstAnAirArmyRichInGasVesselsAreTrainedAndIrradiateResearched)
{
  const VesselCase& c = GetParam();
  AirThreatOfThreeWithABay();
  ASSERT_EQ(Reactions->getAntiAirStage(), 1);
  Unit* facility = PlaceAt(Me, UnitTypes::Terran_Science_Facility, Spot(0, -300).x(), Spot(0, -300).y());
  Unit* starport = StarportWithATower();
  for (int i = 0; i < c.vessels; ++i)
    PlaceAt(Me, UnitTypes::Terran_Science_Vessel, Spot(200 + 40 * i, 200).x(), Spot(200, 200).y());
  EnemyMix.AirArmy = 3;
  GiveMoney(c.minerals, c.gas);
  const std::size_t seen = Match.world().pending().size();
  RunWithSupply(5040, c.supply);
  EXPECT_EQ(OrdersSince(seen, starport, UnitCommandTypes::Train, UnitTypes::Terran_Science_Vessel.getID()), c.trained);
  EXPECT_EQ(OrdersSince(seen, facility, UnitCommandTypes::Research, TechTypes::Irradiate.getID()), c.researched);
}

const VesselCase VesselCases[] = {
    {"NoVessel", 250, 600, 0, 1, 0},         {"Minerals249", 249, 600, 0, 0, 0},
    {"Gas599", 250, 599, 0, 0, 0},           {"OneVessel", 450, 600, 1, 1, 1},
    {"FiveVessels", 450, 600, 5, 1, 1},      {"SixVessels", 250, 600, 6, 0, 1},
    {"OneVesselGas599", 250, 599, 1, 0, 0},  {"Supply390", 250, 600, 0, 1, 0, 390},
    {"Supply391", 250, 600, 0, 0, 0, 391},
};

INSTANTIATE_TEST_SUITE_P(Cases, BramixScienceVessels, ::testing::ValuesIn(VesselCases),
                         [](const ::testing::TestParamInfo<VesselCase>& row) { return row.param.name; });
// With an Armory against air threat three, four Goliaths are asked for while fewer stand, and
// Charon Boosters with a Machine Shop until they are done.
TEST_F(BramixReactionScene, WithAnArmoryTheBuildUpAsksForFourGoliathsAndCharonBoostersWithAShop)
{
  AirThreatOfThreeWithABay();
  ASSERT_EQ(Reactions->getAntiAirStage(), 1);
  PlaceAt(Me, UnitTypes::Terran_Armory, Spot(0, -300).x(), Spot(0, -300).y());
  struct Case
  {
    int goliaths;
    bool shop;
    int queued;
    bool boosters;
  };
  // The Goliaths and the Shop only come, row by row.
  const Case cases[] = {{0, false, 4, false}, {3, false, 4, false}, {3, true, 4, true}, {4, true, 0, true}};
  int standing = 0;
  int frame = 5040;
  for (const Case& c : cases)
  {
    for (; standing < c.goliaths; ++standing)
      PlaceAt(Me, UnitTypes::Terran_Goliath, Spot(200 + 40 * standing, 260).x(), Spot(200, 260).y());
    if (c.shop && ownCompletedBuildings(160).empty())
    {
      FactoryWithAShop();
      ASSERT_FALSE(ownCompletedBuildings(160).empty());
    }
    Queue->clearQueue();
    GiveMoney(400, 200);
    Run(frame += 120);
    EXPECT_EQ(Queued(96, UnitTypes::Terran_Goliath), c.queued) << c.goliaths << " " << c.shop;
    EXPECT_EQ(PriorityOf(TechTypes::None, UpgradeTypes::Charon_Boosters), c.boosters ? 96 : -1)
        << c.goliaths << " " << c.shop;
    EXPECT_EQ(LevelOf(UpgradeTypes::Charon_Boosters), c.boosters ? 1 : -1) << c.goliaths << " " << c.shop;
  }
  // Boosters done: no more asked for.
  std::vector<int>& levels = Match.world().player(Me).upgradeLevel;
  levels.resize(std::max<std::size_t>(levels.size(), UpgradeTypes::Charon_Boosters.getID() + 1));
  levels[UpgradeTypes::Charon_Boosters.getID()] = 1;
  Own->onStart();
  ASSERT_EQ(Own->getUpgradeLevel(UpgradeTypes::Charon_Boosters), 1);
  Queue->clearQueue();
  Run(frame += 120);
  EXPECT_EQ(PriorityOf(TechTypes::None, UpgradeTypes::Charon_Boosters), -1);
}
// The first air reaction clears the mech items at air threat three against an air army with
// fewer than two ground units beside it, and with a Machine Shop asks for Charon Boosters.
TEST_F(BramixReactionScene, TheFirstAirReactionClearsTheMechItemsAgainstAnAirArmyAloneAndWantsBoostersWithAShop)
{
  struct Case
  {
    int air, airArmy, groundArmy;
    bool shop, cleared;
  };
  // The Shop only comes.
  const Case cases[] = {{3, 1, 1, false, true}, {3, 1, 2, false, false}, {3, 0, 1, false, false},
                        {2, 1, 1, false, false}, {2, 1, 5, true, false}};
  for (const Case& c : cases)
  {
    if (c.shop)
      FactoryWithAShop();
    Reactions = std::make_unique<WarManagerStrategy>(State.get(), Resources.get(), nullptr, &Home, &EnemyMix,
                                                     Repairers.get(), nullptr);
    Queue->clearQueue();
    Queue->build(2, UnitTypes::Terran_Vulture, 50, TilePositions::None);
    EnemyMix.AirThreat = c.air;
    EnemyMix.AirArmy = c.airArmy;
    EnemyMix.GroundArmy = c.groundArmy;
    Run(5002);
    SCOPED_TRACE(std::to_string(c.air) + " " + std::to_string(c.airArmy) + " " + std::to_string(c.groundArmy));
    EXPECT_EQ(Reactions->getAntiAirStage(), 1);
    EXPECT_EQ(Queued(50, UnitTypes::Terran_Vulture), c.cleared ? 0 : 2);
    EXPECT_EQ(PriorityOf(TechTypes::None, UpgradeTypes::Charon_Boosters), c.shop ? 96 : -1);
    EXPECT_EQ(LevelOf(UpgradeTypes::Charon_Boosters), c.shop ? 1 : -1);
  }
}

// The cloak and air checks run on even frames only, the anti-air build-up on multiples of 120.
TEST_F(BramixReactionScene, TheCloakAndAirChecksRunOnEvenFramesAndTheBuildUpEvery120)
{
  State->defenseChokepointTile = TilePosition(Spot(0, 320));
  EnemyMix.CloakThreat = 2;
  EnemyMix.AirThreat = 3;
  EnemyMix.Counts[UnitTypes::Zerg_Mutalisk] = 1;
  GiveMoney(400, 0);
  Run(5001);
  EXPECT_EQ(State->chokeDefenseLevel, 0);
  EXPECT_EQ(Reactions->getAntiAirStage(), 0);
  Run(5002);
  EXPECT_EQ(State->chokeDefenseLevel, 1);
  EXPECT_EQ(Reactions->getAntiAirStage(), 1);
  EXPECT_EQ(Queued(98, UnitTypes::Terran_Engineering_Bay), 0);
  Run(5038);
  EXPECT_EQ(Queued(98, UnitTypes::Terran_Engineering_Bay), 0);
  Run(5040);
  EXPECT_EQ(Queued(98, UnitTypes::Terran_Engineering_Bay), 1);
}
// A reaction already at level one is held back from frame 12000, but for one draw in thirty.
TEST_F(BramixReactionScene, AReactionAtLevelOneIsThrottledFromFrame12000ButForOneDrawInThirty)
{
  PlaceAt(Me, UnitTypes::Terran_Factory, Spot(0, -300).x(), Spot(0, -300).y());
  struct Case
  {
    int level, frame;
    bool draw;
    int vultures;
  };
  const Case cases[] = {{1, 11998, false, 5}, {1, 12000, false, 0}, {0, 12000, false, 5}, {1, 12000, true, 5}};
  for (const Case& c : cases)
  {
    for (unsigned seed = 1;; ++seed)
    {
      std::srand(seed);
      if (oneIn(30) == c.draw)
      {
        std::srand(seed);
        break;
      }
    }
    Queue->clearQueue();
    Reactions->setReactionLevel(UnitTypes::Protoss_Zealot, c.level);
    Reactions->setThreatValue(UnitTypes::Protoss_Zealot, 1);
    Run(c.frame);
    EXPECT_EQ(Queued(96, UnitTypes::Terran_Vulture), c.vultures) << c.level << " " << c.frame << " " << c.draw;
  }
}
// A Zealot rush puts the Engineering Bay, the Turrets and the Academy off for 1200 frames, a
// Marine rush for 2160.
TEST_F(BramixReactionScene, ARushPutsTheStaticDefencesOffByTheRushersType)
{
  const UnitType delayed[] = {UnitTypes::Terran_Engineering_Bay, UnitTypes::Terran_Missile_Turret,
                              UnitTypes::Terran_Academy};
  int frame = 3002;
  for (const auto& [type, delay] : {std::pair{UnitTypes::Protoss_Zealot, 1200}, std::pair{UnitTypes::Terran_Marine, 2160}})
  {
    EnemyMix.Rushing = {type};
    Run(frame += 2);
    for (UnitType building : delayed)
      EXPECT_EQ(State->firstEarliestFrame[building], frame + delay) << type.getName() << " " << building.getName();
  }
}

// The first Zergling step asks for two more Firebats while fewer than four stand.
TEST_F(BramixReactionScene, TheFirstZerglingStepAddsTwoFirebatsWhileFewerThanFourStand)
{
  EnemyMix.Counts[UnitTypes::Zerg_Zergling] = 12;
  int standing = 0;
  for (const auto& [firebats, queued] : {std::pair{3, 2}, std::pair{4, 0}})
  {
    for (; standing < firebats; ++standing)
      PlaceAt(Me, UnitTypes::Terran_Firebat, Spot(200 + 30 * standing, 100).x(), Spot(200, 100).y());
    Queue->clearQueue();
    Reactions->setReactionLevel(UnitTypes::Zerg_Zergling, 0);
    Run(5002);
    EXPECT_EQ(Reactions->getReactionLevel(UnitTypes::Zerg_Zergling), 1) << firebats;
    EXPECT_EQ(Queued(96, UnitTypes::Terran_Firebat), queued) << firebats;
  }
}
// A reaction already at level one without a Factory (one lost since) still takes the branch
// without one: Marines against Marines, Firebats with an Academy against Zealots.
TEST_F(BramixReactionScene, AtLevelOneWithoutAFactoryTheMarineAndZealotChecksStillQueueInfantry)
{
  PlaceAt(Me, UnitTypes::Terran_Academy, Spot(-300, 200).x(), Spot(-300, 200).y());
  struct Case
  {
    UnitType enemy, queued;
    int priority, count;
  };
  for (const Case& c : {Case{UnitTypes::Terran_Marine, UnitTypes::Terran_Marine, 98, 4},
                        Case{UnitTypes::Protoss_Zealot, UnitTypes::Terran_Firebat, 96, 6}})
  {
    Queue->clearQueue();
    Reactions->setReactionLevel(c.enemy, 1);
    Reactions->setThreatValue(c.enemy, 1);
    Run(3002);
    EXPECT_EQ(Queued(c.priority, c.queued), c.count) << c.enemy.getName();
    Reactions->setReactionLevel(c.enemy, 2);
  }
}

// Against an air army the home turrets are still asked for once a Lurker is known: six at home,
// not the count the air army sets.
TEST_F(BramixReactionScene, AKnownLurkerKeepsTheTurretsAtHomeDespiteAnAirArmy)
{
  AirThreatOfThreeWithABay();
  ASSERT_EQ(Reactions->getAntiAirStage(), 1);
  EnemyMix.AirArmy = 10;
  GiveMoney(900, 0);
  int frame = 5040;
  for (const auto& [lurkers, queued] : {std::pair{0, 10}, std::pair{1, 6}})
  {
    Queue->clearQueue();
    Placer->turretRecords.clear();
    EnemyMix.Counts[UnitTypes::Zerg_Lurker] = lurkers;
    Run(frame += 120);
    EXPECT_EQ(Queued(97, UnitTypes::Terran_Missile_Turret), queued) << lurkers;
  }
}

// With no enemy air army in sight, turrets are asked for while fewer than sixteen stand in the
// home region.
TEST_F(BramixReactionScene, WithoutAnAirArmyTurretsAreAskedForWhileFewerThanSixteenStandAtHome)
{
  AirThreatOfThreeWithABay();
  ASSERT_EQ(Reactions->getAntiAirStage(), 1);
  EnemyMix.AirArmy = 0;
  GiveMoney(900, 0);
  BWTA::Region* home = Home.getHomeRegion();
  const TilePosition depot = Depot->getTilePosition();
  std::vector<TilePosition> spots;
  for (int dy = -12; dy <= 12 && spots.size() < 16; dy += 2)
    for (int dx = -12; dx <= 12 && spots.size() < 16; dx += 2)
    {
      const TilePosition tile(depot.x() + dx, depot.y() + dy);
      if (std::abs(dy) >= 5 && tile.isValid() && BWTA::getRegion(tile) == home && BWTA::getRegion(tile + TilePosition(1, 1)) == home)
        spots.push_back(tile);
    }
  ASSERT_EQ(spots.size(), 16u);
  int frame = 5040;
  for (const auto& [turrets, asked] : {std::pair{15, true}, std::pair{16, false}})
  {
    for (int i = static_cast<int>(ownBuildings(163).size()); i < turrets; ++i)
      Match.placeAtTile(Me, UnitTypes::Terran_Missile_Turret, spots[i].x(), spots[i].y());
    Match.step(1);
    Refresh();
    ASSERT_EQ(ownBuildings(163).inRegion(home).size(), static_cast<std::size_t>(turrets));
    Queue->clearQueue();
    Run(frame += 120);
    EXPECT_EQ(Queued(97, UnitTypes::Terran_Missile_Turret) > 0, asked) << turrets;
  }
}

// Against an air army with a Ghost standing and 780 gas, the Covert Ops researches Personnel
// Cloaking, once that is known Ocular Implants, and once that is reached nothing more.
TEST_F(BramixReactionScene, AgainstAnAirArmyAStandingGhostHasTheCovertOpsResearchCloakingThenOcularImplants)
{
  AirThreatOfThreeWithABay();
  ASSERT_EQ(Reactions->getAntiAirStage(), 1);
  Unit* covertOps = PlaceAt(Me, UnitTypes::Terran_Covert_Ops, Spot(-300, -200).x(), Spot(-300, -200).y());
  EnemyMix.AirArmy = 3;
  bwsim::PlayerState& player = Match.world().player(Me);
  player.researched.resize(std::max<std::size_t>(player.researched.size(), TechTypes::Personnel_Cloaking.getID() + 1));
  player.upgradeLevel.resize(
      std::max<std::size_t>(player.upgradeLevel.size(), UpgradeTypes::Ocular_Implants.getID() + 1));
  struct Case
  {
    bool ghost, cloaking;
    int ocular, researches, upgrades;
  };
  int frame = 5040;
  for (const Case& c : {Case{false, false, 0, 0, 0}, Case{true, false, 0, 1, 0}, Case{true, true, 0, 0, 1},
                        Case{true, true, 1, 0, 0}})
  {
    // The case before's research or upgrade undone, and its cost given back.
    Match.step(1);
    Refresh();
    Match.world().unit(covertOps->getID()).tech = TechTypes::None;
    Match.world().unit(covertOps->getID()).upgrade = UpgradeTypes::None;
    GiveMoney(900, 780);
    if (c.ghost && ownUnits(91).empty())
      PlaceAt(Me, UnitTypes::Terran_Ghost, Spot(200, 200).x(), Spot(200, 200).y());
    player.researched[TechTypes::Personnel_Cloaking.getID()] = c.cloaking ? 1 : 0;
    player.upgradeLevel[UpgradeTypes::Ocular_Implants.getID()] = c.ocular;
    // As at a match start: the research the profile keeps, read from the game.
    Own->onStart();
    ASSERT_EQ(Own->hasResearched(TechTypes::Personnel_Cloaking), c.cloaking);
    ASSERT_EQ(Own->getUpgradeLevel(UpgradeTypes::Ocular_Implants), c.ocular);
    const std::size_t seen = Match.world().pending().size();
    Run(frame += 120);
    SCOPED_TRACE(::testing::Message() << c.ghost << " " << c.cloaking << " " << c.ocular);
    EXPECT_EQ(OrdersSince(seen, covertOps, UnitCommandTypes::Research, TechTypes::Personnel_Cloaking.getID()),
              c.researches);
    EXPECT_EQ(OrdersSince(seen, covertOps, UnitCommandTypes::Upgrade, UpgradeTypes::Ocular_Implants.getID()),
              c.upgrades);
  }
}
// With a Factory the Vultures are asked for while fewer than five stand.
TEST_F(BramixReactionScene, AMarineThreatWithAFactoryAsksForVulturesWhileFewerThanFiveStand)
{
  PlaceAt(Me, UnitTypes::Terran_Factory, Spot(0, -300).x(), Spot(0, -300).y());
  int frame = 3000;
  for (int vultures = 1; vultures <= 5; ++vultures)
  {
    PlaceAt(Me, UnitTypes::Terran_Vulture, Spot(-300 + 40 * vultures, 250).x(), Spot(-300, 250).y());
    if (vultures < 4)
      continue;
    Queue->clearQueue();
    Reactions->setReactionLevel(UnitTypes::Terran_Marine, 0);
    Reactions->setThreatValue(UnitTypes::Terran_Marine, 1);
    Run(frame += 2);
    EXPECT_EQ(Queued(96, UnitTypes::Terran_Vulture), vultures < 5 ? 5 : 0) << vultures;
  }
}

// Without a Factory a Bunker is asked for once a Marine stands and while no Bunker does.
TEST_F(BramixReactionScene, AMarineThreatWithoutAFactoryAsksForABunkerOnceAMarineStandsAndWhileThereIsNone)
{
  int frame = 3000;
  for (const auto& [marine, bunker] : {std::pair{false, false}, std::pair{true, false}, std::pair{true, true}})
  {
    if (marine && ownUnits(90).empty())
      PlaceAt(Me, UnitTypes::Terran_Marine, Spot(200, 100).x(), Spot(200, 100).y());
    if (bunker)
      PlaceAt(Me, UnitTypes::Terran_Bunker, Spot(0, 300).x(), Spot(0, 300).y());
    Queue->clearQueue();
    Reactions->setThreatValue(UnitTypes::Terran_Marine, 1);
    Run(frame += 2);
    EXPECT_EQ(Queued(96, UnitTypes::Terran_Bunker), marine && !bunker ? 1 : 0) << marine << " " << bunker;
  }
}
// At level two the Marine and Zealot checks are done with: even with a Factory a threat asks
// for nothing more.
TEST_F(BramixReactionScene, AtLevelTwoTheMarineAndZealotChecksAskForNothingEvenWithAFactory)
{
  PlaceAt(Me, UnitTypes::Terran_Factory, Spot(0, -300).x(), Spot(0, -300).y());
  int frame = 3000;
  for (const UnitType enemy : {UnitTypes::Terran_Marine, UnitTypes::Protoss_Zealot})
  {
    Queue->clearQueue();
    Reactions->setReactionLevel(enemy, 2);
    Reactions->setThreatValue(enemy, 1);
    Run(frame += 2);
    EXPECT_EQ(Reactions->getReactionLevel(enemy), 2) << enemy.getName();
    EXPECT_TRUE(QueueEmpty()) << enemy.getName();
  }
}
}  // namespace
