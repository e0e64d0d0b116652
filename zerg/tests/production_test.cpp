// Production on fake units: building records and their commands, larva morphs, the Lurker
// research, building sites tried by a step, and supply planning.
#include "CommandedUnit.h"
#include "MatchFixture.h"

#include "orders/OrderBuild.h"
#include "orders/OrderMorph.h"
#include "records/BuildingInfo.h"
#include "records/Factories.h"
#include "steps/BuildOrderStep.h"
#include "steps/StrategySteps.h"

#include <boost/make_shared.hpp>

#include <deque>

using namespace BWAPI;

namespace
{
class Production : public MatchFixture
{
protected:
  void SetUp() override
  {
    MatchFixture::SetUp();
    Start();
    TheGlobal->BuildOrder.clear(); // the tables' own steps stay untouched
    World.Game.Allowed = true;
    World.Own.GatheredMinerals = 2000;
    World.Own.GatheredGas = 2000;
  }

  // An own unit the game reports as created (completed units get their record at once).
  CommandedUnit& Own(UnitType type, bool completed = true, TilePosition tile = TilePosition(3, 4))
  {
    Units.emplace_back();
    CommandedUnit& unit = Enlist(World, Units.back(), &World.Own, type, tile);
    unit.Completed = completed;
    AI.onUnitCreate(&unit);
    return unit;
  }

  // A Hatchery with n free larvae.
  CommandedUnit& HatcheryWithLarvae(int n)
  {
    CommandedUnit& hatchery = Own(UnitTypes::Zerg_Hatchery);
    for (int i = 0; i < n; ++i)
      hatchery.Larvae.insert(&Own(UnitTypes::Zerg_Larva));
    return hatchery;
  }

  int MorphsTo(UnitType type) const
  {
    int n = 0;
    for (const CommandedUnit& unit : Units)
      for (const NotedCommand& noted : unit.Of(UnitCommandTypes::Morph))
        n += noted.Command.getUnitType() == type ? 1 : 0;
    return n;
  }

  void Frame(int frame)
  {
    World.Game.Frame = frame;
    AI.DispatchUnits();
  }

  std::deque<CommandedUnit> Units;
};

std::string StateLine(const CommandedUnit& unit, int from, int to, bool busy, const char* upgrade = "None",
                      const char* research = "None")
{
  return Format("Building type={0}, id={1}, state({2}->{3}), busy={4}, completed=true, morphing={5}, order=None, "
                "build-type=None, upgrade={6}, research={7}, remaining-buildtime=0\n",
                Args() << unit.Type << unit.Id << from << to << busy << unit.Morphing << std::string(upgrade)
                       << std::string(research));
}

std::string IdleLine(const CommandedUnit& unit)
{
  return Format("Building type={0}, id={1}, state(->IDLE), busy=false, completed=true, morphing=false, order=None, "
                "build-type=None, upgrade=None, research=None, remaining-buildtime=0\n",
                Args() << unit.Type << unit.Id);
}

TEST_F(Production, BuildingRecordGoesIdleCommandedBusyIdleWithItsLogLines)
{
  CommandedUnit& pool = Own(UnitTypes::Zerg_Spawning_Pool);
  BuildingInfo* record = GetBuildingInfo(&pool);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->ToString(), "BuildingInfo: state=1");
  const BuildItem boost = BuildItem::OfUpgrade(UpgradeTypes::Metabolic_Boost);
  ASSERT_TRUE(record->Command(boost));
  EXPECT_EQ(record->State.Value, EBuildingCommandState::Commanded);
  // Taken: the record keeps its item and refuses another.
  EXPECT_FALSE(record->Command(BuildItem::OfUnit(UnitTypes::Zerg_Zergling)));
  EXPECT_EQ(record->Item.Kind.Value, EItemType::Upgrade);
  NewLog();

  // The command goes out every frame until the building is busy.
  Frame(100);
  EXPECT_EQ(NewLog(), StateLine(pool, 1, 2, false));
  Frame(101);
  EXPECT_EQ(NewLog(), "");
  ASSERT_EQ(pool.Of(UnitCommandTypes::Upgrade).size(), 2u);
  EXPECT_EQ(pool.Commands[1].Frame, 101);
  pool.Upgrading = true;
  Frame(102);
  EXPECT_EQ(record->State.Value, EBuildingCommandState::Busy);
  EXPECT_EQ(pool.Commands.size(), 2u);
  EXPECT_FALSE(record->Command(boost));
  Frame(103);
  EXPECT_EQ(NewLog(), StateLine(pool, 2, 3, true));

  // Done: the idle line at once, the state line a frame later.
  pool.Upgrading = false;
  Frame(150);
  EXPECT_EQ(record->State.Value, EBuildingCommandState::Idle);
  EXPECT_EQ(NewLog(), IdleLine(pool));
  Frame(151);
  EXPECT_EQ(NewLog(), StateLine(pool, 3, 1, false));
  Frame(152);
  EXPECT_EQ(NewLog(), "");
}

TEST_F(Production, WorkThatStopsWithinTwentyFramesIsCommandedAgain)
{
  const struct
  {
    int stopFrame;
    int state;
  } cases[] = {{119, EBuildingCommandState::Commanded}, {120, EBuildingCommandState::Idle}};
  for (const auto& c : cases)
  {
    CommandedUnit& den = Own(UnitTypes::Zerg_Hydralisk_Den);
    BuildingInfo* record = GetBuildingInfo(&den);
    ASSERT_TRUE(record->Command(BuildItem::OfUpgrade(UpgradeTypes::Grooved_Spines)));
    Frame(100); // the command frame
    den.Upgrading = true;
    Frame(101);
    den.Upgrading = false;
    Frame(c.stopFrame);
    EXPECT_EQ(record->State.Value, c.state) << c.stopFrame;
  }
}

TEST_F(Production, LairCommandGoesIdleOnlyOnceTheTypeIsLair)
{
  CommandedUnit& hatchery = Own(UnitTypes::Zerg_Hatchery);
  BuildingInfo* record = GetBuildingInfo(&hatchery);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->ToString(), "BaseInfo");
  ASSERT_TRUE(record->Command(BuildItem::OfUnit(UnitTypes::Zerg_Lair)));
  Frame(10);
  ASSERT_EQ(hatchery.Of(UnitCommandTypes::Morph).size(), 1u);
  EXPECT_EQ(hatchery.Commands[0].Command.getUnitType(), UnitTypes::Zerg_Lair);
  hatchery.Morphing = true;
  Frame(11);
  EXPECT_EQ(record->State.Value, EBuildingCommandState::Busy);
  // The morph stopped with the building still a Hatchery: commanded again.
  hatchery.Morphing = false;
  Frame(40);
  EXPECT_EQ(record->State.Value, EBuildingCommandState::Commanded);
  Frame(41);
  EXPECT_EQ(hatchery.Of(UnitCommandTypes::Morph).size(), 2u);
  hatchery.Morphing = true;
  Frame(42);
  Frame(500);
  EXPECT_EQ(record->State.Value, EBuildingCommandState::Busy);
  hatchery.Morphing = false;
  hatchery.Type = UnitTypes::Zerg_Lair;
  Frame(501);
  EXPECT_EQ(record->State.Value, EBuildingCommandState::Idle);
}

TEST_F(Production, LarvaStepMakesAsManyUnitsAsThereAreFreeLarvaeInOneFrame)
{
  const struct
  {
    int first, second;
    int made;
  } cases[] = {{2, 3, 5}, {2, 0, 2}};
  for (const auto& c : cases)
  {
    TheGlobal->DeleteAllInfos();
    Global::Finalize();
    World.Game.AllUnits.clear();
    World.Own.Units.clear();
    Units.clear();
    Start();
    TheGlobal->BuildOrder.clear();
    HatcheryWithLarvae(c.first);
    if (c.second > 0)
      HatcheryWithLarvae(c.second);
    StepPtr drones = MakeBuildStep(UnitTypes::Zerg_Drone, 5, EBuildPlacement::Default, EStepPriority::Normal);
    StepPtr behind = MakeBuildStep(UnitTypes::Zerg_Zergling, 1, EBuildPlacement::Default, EStepPriority::Normal);
    TheGlobal->BuildOrder = {drones, behind};
    WalkBuildOrder(TheGlobal->BuildOrder);
    EXPECT_EQ(MorphsTo(UnitTypes::Zerg_Drone), c.made) << c.first << "+" << c.second;
    EXPECT_EQ(TheGlobal->Economy.ReservedMinerals, 50 * c.made);
    EXPECT_EQ(TheGlobal->OwnBuildings.Morphing[UnitTypes::Zerg_Drone], c.made);
    EXPECT_EQ(TheGlobal->Economy.PendingSupply, 2 * c.made);
    const int left = 5 - c.made;
    ASSERT_FALSE(TheGlobal->BuildOrder.empty()) << c.first << "+" << c.second;
    // Finished steps leave and the walk goes on; a step that runs out of larvae holds it.
    if (left == 0)
      EXPECT_EQ(TheGlobal->BuildOrder.front().get(), behind.get());
    else
    {
      EXPECT_EQ(TheGlobal->BuildOrder.front().get(), drones.get());
      EXPECT_EQ(static_cast<const BuildOrderStep&>(*drones).Count, left);
      EXPECT_EQ(MorphsTo(UnitTypes::Zerg_Zergling), 0);
    }
  }
}

TEST_F(Production, FindLarvaPrefersTheHatcheryWithMoreFreeLarvae)
{
  CommandedUnit& two = HatcheryWithLarvae(2);
  CommandedUnit& three = HatcheryWithLarvae(3);
  Unit* larva = FindLarva();
  ASSERT_NE(larva, nullptr);
  EXPECT_EQ(three.Larvae.count(larva), 1u);
  EXPECT_EQ(CountFreeLarvae(three.Larvae), 3);

  // A larva told what to become is not free: two against two, the first base in set order.
  GetLarvaInfo(larva)->SetMorphType(UnitTypes::Zerg_Drone);
  EXPECT_EQ(CountFreeLarvae(three.Larvae), 2);
  Unit* firstBase = *TheGlobal->Bases.begin();
  larva = FindLarva();
  ASSERT_NE(larva, nullptr);
  EXPECT_EQ(static_cast<CommandedUnit*>(firstBase)->Larvae.count(larva), 1u);
  EXPECT_TRUE(firstBase == &two || firstBase == &three);

  // With no base holding a free larva, any free own larva.
  for (CommandedUnit* base : {&two, &three})
    for (Unit* l : base->Larvae)
      GetLarvaInfo(l)->SetMorphType(UnitTypes::Zerg_Drone);
  EXPECT_EQ(FindLarva(), nullptr);
  CommandedUnit& stray = Own(UnitTypes::Zerg_Larva);
  EXPECT_EQ(FindLarva(), &stray);
}

TEST_F(Production, LurkerAspectWaitsForACompletedLair)
{
  CommandedUnit& den = Own(UnitTypes::Zerg_Hydralisk_Den);
  StepPtr research = MakeResearchStep(EStepPriority::Normal);
  EXPECT_FALSE(research->Execute());
  CommandedUnit& lair = Own(UnitTypes::Zerg_Lair);
  lair.Completed = false; // still listed, but not reported complete
  EXPECT_FALSE(research->Execute());
  EXPECT_EQ(TheGlobal->Economy.ReservedGas, 0);
  EXPECT_EQ(GetBuildingInfo(&den)->State.Value, EBuildingCommandState::Idle);
  lair.Completed = true;
  NewLog();
  EXPECT_TRUE(research->Execute());
  EXPECT_EQ(NewLog(), "Researching: Lurker Aspect\n");
  EXPECT_EQ(TheGlobal->Economy.ReservedMinerals, TechTypes::Lurker_Aspect.mineralPrice());
  EXPECT_EQ(TheGlobal->Economy.ReservedGas, TechTypes::Lurker_Aspect.gasPrice());
  EXPECT_EQ(GetBuildingInfo(&den)->State.Value, EBuildingCommandState::Commanded);
  EXPECT_EQ(GetBuildingInfo(&den)->Item.TechType, TechTypes::Lurker_Aspect);
}

TEST_F(Production, EveryTriedSiteGetsABlueCircle)
{
  const UnitType pool = UnitTypes::Zerg_Spawning_Pool;
  boost::shared_ptr<BuildOrderStep> step =
      boost::make_shared<BuildOrderStep>(pool, 2, EBuildPlacement::Default, std::vector<StepPtr>(), EStepPriority::High);
  const TilePosition site(20, 22);
  step->Location = site;
  Own(UnitTypes::Zerg_Hatchery); // the pool's requirement
  // No Drone, then money not there in time: the site is tried and kept.
  EXPECT_FALSE(step->Execute());
  CommandedUnit& drone = Own(UnitTypes::Zerg_Drone);
  drone.Distance = 300;
  EXPECT_FALSE(step->Execute());
  EXPECT_EQ(step->Location, site);
  for (int i = 0; i < 100; ++i)
    TheGlobal->Economy.Update();
  EXPECT_TRUE(step->Execute());
  ASSERT_EQ(World.Game.Circles.size(), 3u);
  for (const FakeGame::Circle& circle : World.Game.Circles)
  {
    EXPECT_EQ(circle.X, 20 * 32 + 16);
    EXPECT_EQ(circle.Y, 22 * 32 + 16);
    EXPECT_EQ(circle.Radius, 5);
    EXPECT_EQ(circle.Color, Colors::Blue);
    EXPECT_FALSE(circle.Solid);
  }
  // The Drone carries a one-unit clone holding the site, which is reserved with the price.
  const OrderBuild* order = dynamic_cast<const OrderBuild*>(GetInfoAs<UnitInfo>(&drone)->Order.get());
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->Location, site);
  EXPECT_NE(order->Step.get(), step.get());
  EXPECT_EQ(order->Step->Count, 1);
  EXPECT_EQ(order->Step->Location, site);
  EXPECT_FALSE(step->Location.isValid());
  EXPECT_EQ(TheGlobal->Map.ReservedAt(20, 22), 1);
  EXPECT_EQ(TheGlobal->Economy.ReservedMinerals, 200);
  SetUnitOrder(&drone, OrderEmpty());
}

// A Zergling egg hatches two: it needs the supply of both, after what is already on its way.
TEST_F(Production, LarvaMorphNeedsTheSupplyOfTheWholeEgg)
{
  const UnitType zergling = UnitTypes::Zerg_Zergling;
  World.Own.SupplyUsed = 10;
  World.Own.SupplyTotal = 10 + zergling.supplyRequired();
  EXPECT_FALSE(CanMorphNow(zergling, 0));
  World.Own.SupplyTotal = 10 + 2 * zergling.supplyRequired();
  EXPECT_TRUE(CanMorphNow(zergling, 0));
  EXPECT_FALSE(CanMorphNow(zergling, 1));
}

// Beside the supply, a morph needs the host's leave and the whole price, both at its bound.
TEST_F(Production, LarvaMorphNeedsTheHostsLeaveAndTheWholePrice)
{
  const UnitType hydralisk = UnitTypes::Zerg_Hydralisk; // 75 minerals, 25 gas
  World.Own.SupplyUsed = 10;
  World.Own.SupplyTotal = 100;
  const struct
  {
    int minerals, gas;
    bool allowed, expected;
  } cases[] = {{75, 25, true, true}, {74, 25, true, false}, {75, 24, true, false}, {75, 25, false, false}};
  for (const auto& c : cases)
  {
    TheGlobal->Economy.ReservedMinerals = World.Own.GatheredMinerals - c.minerals;
    TheGlobal->Economy.ReservedGas = World.Own.GatheredGas - c.gas;
    World.Game.Allowed = c.allowed;
    EXPECT_EQ(CanMorphNow(hydralisk, 0), c.expected) << c.minerals << " " << c.gas << " " << c.allowed;
  }
}

// The money must be there when the Drone arrives: a third of its distance in frames, plus 20.
TEST_F(Production, BuildingStepWaitsForTheMoneyOfTheDronesWalkAndTwentyFrames)
{
  const UnitType pool = UnitTypes::Zerg_Spawning_Pool;
  Economy& economy = TheGlobal->Economy;
  for (int i = 0; i < 100; ++i)
  {
    World.Own.GatheredMinerals = 1000 + 5 * i; // 4.95 a frame
    economy.Update();
  }
  economy.ReservedMinerals = World.Own.GatheredMinerals - 50;
  Own(UnitTypes::Zerg_Hatchery); // the pool's requirement
  CommandedUnit& drone = Own(UnitTypes::Zerg_Drone);
  struct Case
  {
    double distance;
    bool sent;
  };
  // 50 now: in 27 / 3 + 20 = 29 frames 193 of the 200, in 39 / 3 + 20 = 33 frames 213.
  const Case cases[] = {{27, false}, {39, true}};
  for (const Case& c : cases)
  {
    drone.Distance = c.distance;
    boost::shared_ptr<BuildOrderStep> step = boost::make_shared<BuildOrderStep>(
        pool, 1, EBuildPlacement::Default, std::vector<StepPtr>(), EStepPriority::High);
    step->Location = TilePosition(20, 22);
    EXPECT_EQ(step->Execute(), c.sent) << c.distance;
  }
  SetUnitOrder(&drone, OrderEmpty());
}

TEST_F(Production, SupplyPlanningPutsAnOverlordStepInFront)
{
  World.Own.SupplyUsed = 18;
  World.Own.SupplyTotal = 18;
  StepPtr lings = MakeBuildStep(UnitTypes::Zerg_Zergling, 3, EBuildPlacement::Default, EStepPriority::Normal);
  TheGlobal->BuildOrder = {lings};
  NewLog();
  AI.PlanSupply();
  EXPECT_EQ(NewLog(), "Supply at 18 need: 1, morphing: 0\n");
  ASSERT_EQ(TheGlobal->BuildOrder.size(), 2u);
  const BuildOrderStep* overlord = dynamic_cast<const BuildOrderStep*>(TheGlobal->BuildOrder.front().get());
  ASSERT_NE(overlord, nullptr);
  EXPECT_EQ(overlord->Item.UnitType, UnitTypes::Zerg_Overlord);
  EXPECT_EQ(overlord->Count, 1);
  EXPECT_EQ(overlord->GetPriority().Value, EStepPriority::High);
  // The waiting Overlord step holds further planning back.
  AI.PlanSupply();
  EXPECT_EQ(TheGlobal->BuildOrder.size(), 2u);

  // At the cap nothing; with an Overlord under way nothing; behind a value step nothing.
  TheGlobal->BuildOrder = {lings};
  World.Own.SupplyUsed = World.Own.SupplyTotal = 400;
  AI.PlanSupply();
  World.Own.SupplyUsed = World.Own.SupplyTotal = 18;
  TheGlobal->OwnBuildings.Morphing[UnitTypes::Zerg_Overlord] = 1;
  AI.PlanSupply();
  TheGlobal->OwnBuildings.Morphing[UnitTypes::Zerg_Overlord] = 0;
  TheGlobal->BuildOrder = {MakeResourceRatioStep(2.0, EStepPriority::Normal), lings};
  AI.PlanSupply();
  EXPECT_EQ(TheGlobal->BuildOrder.size(), 2u);
  EXPECT_EQ(NewLog(), "");
}

TEST_F(Production, LurkerStepGivesTheBestHydraliskAMorphOrderThatReservesOnce)
{
  StepPtr lurker = MakeBuildStep(UnitTypes::Zerg_Lurker, -1, EBuildPlacement::Default, EStepPriority::Low);
  World.Own.SupplyUsed = 10;
  World.Own.SupplyTotal = 40;
  EXPECT_FALSE(lurker->Execute()); // no Hydralisk
  EXPECT_EQ(TheGlobal->Economy.ReservedMinerals, 0);

  // Attacking unhurt 0, unhurt 100, hurt to 20 hit points 160.
  CommandedUnit& attacking = Own(UnitTypes::Zerg_Hydralisk);
  attacking.Attacking = true;
  CommandedUnit& unhurt = Own(UnitTypes::Zerg_Hydralisk);
  CommandedUnit& hurt = Own(UnitTypes::Zerg_Hydralisk);
  hurt.HitPoints = 20;
  NewLog();
  ASSERT_TRUE(lurker->Execute());
  EXPECT_EQ(NewLog(), Format("Morphing: Zerg Lurker, completed: 1\nOrderMorph id={0}, OwnerInitialize: cost=[50,100]\n",
                             Args() << hurt.Id));
  EXPECT_EQ(TheGlobal->Economy.ReservedMinerals, 50);
  EXPECT_EQ(TheGlobal->Economy.ReservedGas, 100);
  ASSERT_TRUE(lurker->Execute());
  EXPECT_NE(dynamic_cast<const OrderMorph*>(GetInfoAs<UnitInfo>(&unhurt)->Order.get()), nullptr);
  ASSERT_TRUE(lurker->Execute());
  EXPECT_FALSE(lurker->Execute()); // every Hydralisk carries an unfinished morph order
  EXPECT_EQ(TheGlobal->Economy.ReservedMinerals, 150);

  // The order asks each frame until the morph runs, then waits; the type finishes it.
  OrderMorph& order = static_cast<OrderMorph&>(*GetInfoAs<UnitInfo>(&attacking)->Order);
  EXPECT_EQ(order.ToString(), ":OrderMorph\n state: 1");
  attacking.Accepts = false;
  order.Execute();
  order.Execute();
  EXPECT_EQ(attacking.Of(UnitCommandTypes::Morph).size(), 2u);
  attacking.BuildType = UnitTypes::Zerg_Lurker;
  order.Execute();
  EXPECT_EQ(attacking.Of(UnitCommandTypes::Morph).size(), 2u);
  attacking.Type = UnitTypes::Zerg_Lurker;
  order.Execute();
  EXPECT_TRUE(order.IsFinished());
  EXPECT_EQ(attacking.Of(UnitCommandTypes::Morph).size(), 2u);
  EXPECT_EQ(TheGlobal->Economy.ReservedMinerals, 150); // never given back
}

} // namespace
