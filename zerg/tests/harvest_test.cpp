// The harvest order's bookkeeping on fake units: records that are missing, full Extractors, and
// worker counters that stay exact when a resource changes its type.
#include "CommandedUnit.h"
#include "MatchFixture.h"

#include "orders/OrderHarvest.h"
#include "records/Factories.h"

#include <deque>

using namespace BWAPI;

namespace
{
class Harvest : public MatchFixture
{
protected:
  void SetUp() override
  {
    MatchFixture::SetUp();
    Start();
    TheGlobal->BuildOrder.clear();
  }

  CommandedUnit& Worker()
  {
    Units.emplace_back();
    CommandedUnit& drone = Enlist(World, Units.back(), &World.Own, UnitTypes::Zerg_Drone);
    AI.onUnitCreate(&drone);
    return drone;
  }

  CommandedUnit& Resource(UnitType type, bool withRecord)
  {
    Units.emplace_back();
    CommandedUnit& unit = Enlist(World, Units.back(), &World.Neutral, type, TilePosition(10, 10));
    if (withRecord && type.isMineralField())
      CreateMineralInfo(&unit);
    else if (withRecord)
      CreateGasInfo(&unit);
    return unit;
  }

  // An own Extractor on a geyser, with the geyser's record when asked.
  CommandedUnit& Extractor(bool withRecord)
  {
    CommandedUnit& geyser = Resource(UnitTypes::Resource_Vespene_Geyser, withRecord);
    geyser.Type = UnitTypes::Zerg_Extractor;
    geyser.Owner = &World.Own;
    return geyser;
  }

  static OrderHarvest& HarvestOf(Unit* worker)
  {
    return static_cast<OrderHarvest&>(*GetInfoAs<UnitInfo>(worker)->Order);
  }

  std::deque<CommandedUnit> Units;
};

TEST_F(Harvest, ExtractorWithoutRecordOrFullFinishesTheOrderUncounted)
{
  const Economy& economy = TheGlobal->Economy;
  CommandedUnit& bare = Extractor(false);
  CommandedUnit& worker = Worker();
  SetUnitOrder(&worker, OrderHarvest(&bare));
  EXPECT_TRUE(HarvestOf(&worker).IsFinished());
  EXPECT_EQ(HarvestOf(&worker).Resource, nullptr);
  EXPECT_EQ(economy.GasWorkers, 0);
  EXPECT_EQ(economy.GasInTransit, 0);

  CommandedUnit& extractor = Extractor(true);
  std::vector<CommandedUnit*> workers;
  for (int i = 0; i < 4; ++i)
  {
    workers.push_back(&Worker());
    SetUnitOrder(workers.back(), OrderHarvest(&extractor));
  }
  EXPECT_EQ(GetInfoAs<GasInfo>(&extractor)->Workers.size(), 3u);
  EXPECT_TRUE(HarvestOf(workers[3]).IsFinished());
  EXPECT_FALSE(HarvestOf(workers[2]).IsFinished());
  EXPECT_EQ(economy.GasWorkers, 3);
  EXPECT_EQ(economy.GasInTransit, 24);
  for (CommandedUnit* w : workers)
    SetUnitOrder(w, OrderEmpty());
  EXPECT_EQ(economy.GasWorkers, 0);
  EXPECT_EQ(economy.GasInTransit, 0);
  EXPECT_TRUE(GetInfoAs<GasInfo>(&extractor)->Workers.empty());
}

TEST_F(Harvest, ResourceOutOfSightWithoutRecordFinishesTheOrder)
{
  CommandedUnit& field = Resource(UnitTypes::Resource_Mineral_Field, false);
  field.Visible = false;
  CommandedUnit& worker = Worker();
  SetUnitOrder(&worker, OrderHarvest(&field));
  EXPECT_EQ(TheGlobal->Economy.MineralWorkers, 1);
  HarvestOf(&worker).Execute();
  EXPECT_TRUE(HarvestOf(&worker).IsFinished());
  EXPECT_TRUE(worker.Commands.empty());
  // The worker stays counted until its order is replaced.
  EXPECT_EQ(TheGlobal->Economy.MineralWorkers, 1);
  SetUnitOrder(&worker, OrderEmpty());
  EXPECT_EQ(TheGlobal->Economy.MineralWorkers, 0);

  // With a record it walks to the remembered place.
  CommandedUnit& known = Resource(UnitTypes::Resource_Mineral_Field, true);
  known.Visible = false;
  SetUnitOrder(&worker, OrderHarvest(&known));
  HarvestOf(&worker).Execute();
  EXPECT_EQ(HarvestOf(&worker).State.Value, EOrderHarvestState::MoveToResource);
  ASSERT_EQ(worker.Of(UnitCommandTypes::Move).size(), 1u);
  EXPECT_EQ(worker.Commands[0].Command.getTargetPosition(), GetInfoAs<MineralInfo>(&known)->Position);
  SetUnitOrder(&worker, OrderEmpty());
}

TEST_F(Harvest, CountersGoBackByTheKindCountedAtJoin)
{
  const Economy& economy = TheGlobal->Economy;
  CommandedUnit& extractor = Extractor(true);
  CommandedUnit& field = Resource(UnitTypes::Resource_Mineral_Field, true);
  CommandedUnit& gasWorker = Worker();
  CommandedUnit& mineralWorker = Worker();
  SetUnitOrder(&gasWorker, OrderHarvest(&extractor));
  SetUnitOrder(&mineralWorker, OrderHarvest(&field));
  EXPECT_EQ(economy.GasWorkers, 1);
  EXPECT_EQ(economy.MineralWorkers, 1);

  // The Extractor is destroyed (a geyser again), the field mined out (Unknown).
  extractor.Type = UnitTypes::Resource_Vespene_Geyser;
  extractor.Owner = &World.Neutral;
  field.Type = UnitTypes::Unknown;
  SetUnitOrder(&gasWorker, OrderEmpty());
  SetUnitOrder(&mineralWorker, OrderEmpty());
  EXPECT_EQ(economy.GasWorkers, 0);
  EXPECT_EQ(economy.GasInTransit, 0);
  EXPECT_EQ(economy.MineralWorkers, 0);
  EXPECT_TRUE(GetInfoAs<GasInfo>(&extractor)->Workers.empty());
  EXPECT_TRUE(GetInfoAs<MineralInfo>(&field)->Workers.empty());

  // A worker moved from gas to a field: the old count first, then the new one.
  extractor.Type = UnitTypes::Zerg_Extractor;
  field.Type = UnitTypes::Resource_Mineral_Field;
  SetUnitOrder(&gasWorker, OrderHarvest(&extractor));
  HarvestOf(&gasWorker).SetResource(&field);
  EXPECT_EQ(economy.GasWorkers, 0);
  EXPECT_EQ(economy.MineralWorkers, 1);
  EXPECT_EQ(GetInfoAs<MineralInfo>(&field)->Workers.count(&gasWorker), 1u);
  SetUnitOrder(&gasWorker, OrderEmpty());
  EXPECT_EQ(economy.MineralWorkers, 0);
}

TEST_F(Harvest, GatheringWorkerAdoptsTheFieldItMinesAfterTenFrames)
{
  CommandedUnit& first = Resource(UnitTypes::Resource_Mineral_Field, true);
  CommandedUnit& second = Resource(UnitTypes::Resource_Mineral_Field, true);
  CommandedUnit& worker = Worker();
  worker.CurrentOrder = Orders::MoveToMinerals;
  SetUnitOrder(&worker, OrderHarvest(&first));
  World.Game.Frame = 100;
  HarvestOf(&worker).Execute(); // Start: gather the field in sight
  ASSERT_EQ(HarvestOf(&worker).State.Value, EOrderHarvestState::Gathering);
  worker.GatheringMinerals = true;
  worker.Target = &second;
  World.Game.Frame = 110;
  HarvestOf(&worker).Execute();
  EXPECT_EQ(HarvestOf(&worker).Resource, &first);
  World.Game.Frame = 111;
  HarvestOf(&worker).Execute();
  EXPECT_EQ(HarvestOf(&worker).Resource, &second);
  EXPECT_TRUE(GetInfoAs<MineralInfo>(&first)->Workers.empty());
  EXPECT_EQ(TheGlobal->Economy.MineralWorkers, 1);
  SetUnitOrder(&worker, OrderEmpty());
}

// Under attack and below 22 hit points a worker runs to the farthest field within reach, out of
// the fight; otherwise it goes on with its own field.
TEST_F(Harvest, WoundedWorkerUnderAttackRunsToTheFarthestField)
{
  struct Case
  {
    int hitPoints;
    bool underAttack;
    bool runs;
  };
  const Case cases[] = {{21, true, true}, {22, true, false}, {21, false, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.hitPoints << (c.underAttack ? " under attack" : ""));
    CommandedUnit& own = Resource(UnitTypes::Resource_Mineral_Field, true);
    CommandedUnit& far = Resource(UnitTypes::Resource_Mineral_Field, true);
    CommandedUnit& nearer = Resource(UnitTypes::Resource_Mineral_Field, true);
    own.Distance = 40;
    far.Distance = 250;
    nearer.Distance = 120;
    World.Game.UnitsInRadius = {&own, &far, &nearer};
    CommandedUnit& worker = Worker();
    worker.GatheringMinerals = true;
    worker.HitPoints = c.hitPoints;
    worker.UnderAttack = c.underAttack;
    SetUnitOrder(&worker, OrderHarvest(&own));
    HarvestOf(&worker).Execute();
    const std::vector<NotedCommand> gathers = worker.Of(UnitCommandTypes::Gather);
    ASSERT_EQ(gathers.size(), 1u);
    EXPECT_EQ(gathers[0].Command.getTarget(), c.runs ? &far : &own);
    EXPECT_EQ(HarvestOf(&worker).State.Value, EOrderHarvestState::Gathering);
    EXPECT_EQ(HarvestOf(&worker).Resource, &own); // taken up only once it mines there a while
    SetUnitOrder(&worker, OrderEmpty());
  }
}

// A worker hits back at an enemy attacking one of ours within 100 pixels, but at an enemy worker
// only within 50: it does not chase a harasser across the mineral line.
TEST_F(Harvest, HitsBackAtAnAttackerNearItAndAnEnemyWorkerOnlyWithinFifty)
{
  struct Case
  {
    UnitType attacker;
    int distance;
    bool fought;
  };
  const Case cases[] = {{UnitTypes::Terran_SCV, 50, true},
                        {UnitTypes::Terran_SCV, 51, false},
                        {UnitTypes::Terran_SCV, 80, false},
                        {UnitTypes::Terran_Marine, 80, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.attacker.getName() << " at " << c.distance);
    CommandedUnit& field = Resource(UnitTypes::Resource_Mineral_Field, true);
    CommandedUnit& neighbour = Worker();
    CommandedUnit& worker = Worker();
    Units.emplace_back();
    CommandedUnit& enemy = Enlist(World, Units.back(), &World.Foe, c.attacker);
    enemy.Attacking = true;
    enemy.OrderTarget = &neighbour;
    worker.Distance = c.distance; // edge to edge
    enemy.Distance = c.distance + UnitTypes::Zerg_Drone.dimensionRight(); // to the worker's centre
    SetUnitOrder(&worker, OrderHarvest(&field));
    HarvestOf(&worker).Execute();
    const std::vector<NotedCommand> attacks = worker.Of(UnitCommandTypes::Attack_Unit);
    if (c.fought)
    {
      ASSERT_EQ(attacks.size(), 1u);
      EXPECT_EQ(attacks[0].Command.getTarget(), &enemy);
      EXPECT_EQ(HarvestOf(&worker).State.Value, EOrderHarvestState::Defending);
    }
    else
    {
      EXPECT_TRUE(attacks.empty());
      EXPECT_EQ(HarvestOf(&worker).State.Value, EOrderHarvestState::Gathering);
    }
    SetUnitOrder(&worker, OrderEmpty());
    World.Foe.Units.erase(&enemy); // gone before the next case
  }
}

} // namespace
