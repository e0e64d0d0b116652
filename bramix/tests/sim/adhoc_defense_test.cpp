// The ad-hoc manager's frame gate on Crossing: passes every 240 frames once past frame 6000 or
// rich, the static defence on every multiple of 240 at the defence tile with its Bunker and
// Missile Turret rules and the repairers' turret stage, and when a Bunker is wanted at all.
#include "AdhocScene.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace BWAPI;

namespace
{
// Defence records at these tiles, and whether a pass orders the type with them.
struct RecordsCase
{
  std::vector<TilePosition> records;
  bool ordered;
};

class BramixAdhocDefense : public AdhocScene
{
protected:
  BramixAdhocDefense()
  {
    Tile = TilePosition(Depot->getTilePosition().x() + 4, Depot->getTilePosition().y() + 12);
  }
  // One frame of the manager at the frame, after the lists are refreshed.
  void FrameAt(int frame)
  {
    At(frame);
    Adhoc.onFrame();
  }
  // Early Bunkers wait unless asked for: these scenes ask.
  void AskForBunkers() { Wanted.markUnitTypeRequested(UnitTypes::Terran_Bunker, true); }
  // The seed of the Bunker total at priority 71.
  TilePosition BunkerSeed()
  {
    return Queue.items[71].units[UnitTypes::Terran_SCV].at(UnitTypes::Terran_Bunker).seed;
  }
  // With these records in place of the placer's, a fresh queue and fresh timers: whether a pass
  // at frame 2400 orders the type.
  bool OrderedWith(std::map<TilePosition, int>& records, const std::vector<TilePosition>& at, UnitType type)
  {
    records.clear();
    for (TilePosition tile : at)
      records[tile] = 100;
    Queue.removeUnitType(type);
    Adhoc.defenseBunkerFrames.clear();
    Adhoc.defenseTurretFrames.clear();
    FrameAt(2400);
    return !Priorities(type).empty();
  }
  TilePosition Tile;
};

TEST_F(BramixAdhocDefense, PassesRunPast6000OrRichEvery240FramesAndTheStaticDefenceOnMultiplesOf240)
{
  State->defenseChokepointTile = Tile;
  GiveMoney(1199, 5000);
  FrameAt(6000);
  EXPECT_EQ(Adhoc.lastRunFrame, -11111);

  GiveMoney(0, 0);
  std::vector<int> passes, defences;
  for (int frame = 6001; frame <= 6500; ++frame)
  {
    Adhoc.defenseBunkerFrames.clear();
    const int before = Adhoc.lastRunFrame;
    FrameAt(frame);
    if (Adhoc.lastRunFrame != before)
      passes.push_back(frame);
    if (!Adhoc.defenseBunkerFrames.empty())
      defences.push_back(frame);
  }
  EXPECT_EQ(passes, (std::vector<int>{6001, 6241, 6481}));
  EXPECT_EQ(defences, (std::vector<int>{6240, 6480}));

  // Without a defence tile no static defence; a big bank opens the gate early.
  AdhocBuildOrderManager fresh(State.get(), &Profile, &Resources, &Start, Placer.get(), &Bases, &Wanted, &Queue,
                               &Construction, &Defense, &War, &Threats, &Play);
  State->defenseChokepointTile = TilePositions::None;
  GiveMoney(1200, 599);
  At(3120);
  fresh.onFrame();
  EXPECT_EQ(fresh.lastRunFrame, -11111);
  GiveMoney(1200, 600);
  At(3120);
  fresh.onFrame();
  EXPECT_EQ(fresh.lastRunFrame, 3120);
  EXPECT_TRUE(fresh.defenseBunkerFrames.empty());
}

TEST_F(BramixAdhocDefense, OnAFrameOfBothThePassRunsFirst)
{
  // The pass's base Bunker rule queues one at 72, and the queued Bunker then blocks the defence's.
  State->defenseChokepointTile = Tile;
  Give(UnitTypes::Terran_Barracks, 0);
  for (int i = 0; i < 6; ++i)
    PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() - 64, Depot->getPosition().y() + 80);
  GiveMoney(400, 0);
  FrameAt(12240);
  EXPECT_EQ(Priorities(UnitTypes::Terran_Bunker), std::set<int>{72});
  EXPECT_EQ(Adhoc.defenseBunkerFrames[Tile], 0);
}

TEST_F(BramixAdhocDefense, TheFirstBunkerTakesPriority71AloneAndTheNextComesOnTop)
{
  State->defenseChokepointTile = Tile;
  Give(UnitTypes::Terran_Barracks, 0);
  GiveMoney(192, 0);
  AskForBunkers();
  FrameAt(960);
  EXPECT_TRUE(Priorities(UnitTypes::Terran_Bunker).empty());

  // A Bunker still queued anywhere blocks the rule.
  Queue.build(1, UnitTypes::Terran_Bunker, 60, Tile);
  FrameAt(1200);
  EXPECT_EQ(Priorities(UnitTypes::Terran_Bunker), std::set<int>{60});
  EXPECT_TRUE(Queue.hasPendingInQueue(UnitTypes::Terran_Bunker));
  Queue.removeUnitType(UnitTypes::Terran_Bunker);
  EXPECT_FALSE(Queue.hasPendingInQueue(UnitTypes::Terran_Bunker));
  FrameAt(1440);
  EXPECT_EQ(Priorities(UnitTypes::Terran_Bunker), std::set<int>{71});
  EXPECT_EQ(Total(UnitTypes::Terran_Bunker, 71), 1);
  EXPECT_EQ(BunkerSeed(), Tile);
  // No Engineering Bay: no turret.
  EXPECT_TRUE(Priorities(UnitTypes::Terran_Missile_Turret).empty());

  // Built and out of the queue: 1200 frames on, one more on top.
  Queue.removeUnitType(UnitTypes::Terran_Bunker);
  FrameAt(2400);
  EXPECT_TRUE(Priorities(UnitTypes::Terran_Bunker).empty());
  FrameAt(2640);
  EXPECT_EQ(Extra(UnitTypes::Terran_Bunker, 71, Tile), 1);
  EXPECT_EQ(Total(UnitTypes::Terran_Bunker, 71), 0);

  for (UnitType invalid : {UnitTypes::None, UnitTypes::Unknown})
  {
    SceneTraces().clear();
    EXPECT_FALSE(Queue.hasPendingInQueue(invalid));
    EXPECT_TRUE(Traced("Invalid unit type passed in calling hasPendingInQueue()!")) << invalid.getName();
  }
}

TEST_F(BramixAdhocDefense, DuringAFastExpansionTheTileIsTheNaturalChokepoints)
{
  ASSERT_NE(Natural, nullptr);
  ASSERT_FALSE(Natural->getRegion()->getChokepoints().empty());
  BWTA::Chokepoint* chokepoint = *Natural->getRegion()->getChokepoints().begin();
  Start.NaturalChokepoint = chokepoint;
  const TilePosition naturalTile(chokepoint->getCenter().x() / 32, chokepoint->getCenter().y() / 32);
  State->defenseChokepointTile = Tile;
  Give(UnitTypes::Terran_Barracks, 0);
  GiveMoney(500, 0);
  AskForBunkers();
  const std::pair<int, TilePosition> cases[] = {
      {0, Tile}, {1, naturalTile}, {7000, naturalTile}, {8000, naturalTile}, {8001, Tile}, {13000, Tile}};
  for (const auto& [expansionFrame, tile] : cases)
  {
    SCOPED_TRACE(expansionFrame);
    Queue.removeUnitType(UnitTypes::Terran_Bunker);
    Adhoc.defenseBunkerFrames.clear();
    State->expansionFrame = expansionFrame;
    FrameAt(2400);
    EXPECT_EQ(BunkerSeed(), tile);
  }
}

TEST_F(BramixAdhocDefense, BunkerRecordsNearTheTileBlock)
{
  State->defenseChokepointTile = Tile;
  Give(UnitTypes::Terran_Barracks, 0);
  GiveMoney(500, 0);
  AskForBunkers();
  const RecordsCase cases[] = {
      {{TilePosition(Tile.x() + 9, Tile.y())}, false},
      {{TilePosition(Tile.x() + 10, Tile.y())}, true},
      {{TilePosition(Tile.x() + 10, Tile.y()), TilePosition(Tile.x(), Tile.y() + 22)}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OrderedWith(Placer->bunkerRecords, c.records, UnitTypes::Terran_Bunker), c.ordered) << c.records.size();
}

TEST_F(BramixAdhocDefense, TurretsNeedAnEngineeringBayAndTheTurretStageRises)
{
  State->defenseChokepointTile = Tile;
  FrameAt(3840);
  EXPECT_EQ(Repairs.turretStage, 0);
  FrameAt(4080);
  EXPECT_EQ(Repairs.turretStage, 1);
  // No Engineering Bay, nothing; with one, a turret at 100.
  EXPECT_TRUE(Priorities(UnitTypes::Terran_Missile_Turret).empty());
  Give(UnitTypes::Terran_Engineering_Bay, 1);
  FrameAt(7920);
  EXPECT_EQ(Repairs.turretStage, 1);
  EXPECT_EQ(Extra(UnitTypes::Terran_Missile_Turret, 100, Tile), 1);
  FrameAt(8160);
  EXPECT_EQ(Repairs.turretStage, 2);
  EXPECT_EQ(Extra(UnitTypes::Terran_Missile_Turret, 100, Tile), 1);
  // A turret record 2 tiles away blocks the next one.
  Placer->turretRecords[TilePosition(Tile.x() + 2, Tile.y())] = 9000;
  FrameAt(9360);
  EXPECT_EQ(Extra(UnitTypes::Terran_Missile_Turret, 100, Tile), 1);
  Placer->turretRecords.clear();
  FrameAt(9600);
  EXPECT_EQ(Extra(UnitTypes::Terran_Missile_Turret, 100, Tile), 2);

  // With no defence tile the stage stays.
  Repairs.turretStage = 0;
  State->defenseChokepointTile = TilePositions::None;
  FrameAt(9840);
  EXPECT_EQ(Repairs.turretStage, 0);
}

TEST_F(BramixAdhocDefense, ABunkerIsWantedWithALandedBarracksFewBunkersAndNoSiegeLine)
{
  EXPECT_FALSE(Wanted.isBunkerWanted());
  const int barracks = GiveId(UnitTypes::Terran_Barracks, 0);
  // This early only an asked-for Bunker is wanted.
  EXPECT_FALSE(Wanted.isBunkerWanted());
  AskForBunkers();
  EXPECT_TRUE(Wanted.isBunkerWanted());
  Threats.Tank = 2;
  EXPECT_FALSE(Wanted.isBunkerWanted());
  Threats.Tank = 1;
  const TilePosition corner = Depot->getTilePosition();
  for (int i = 0; i < 13; ++i)
  {
    Match.placeAtTile(Me, UnitTypes::Terran_Bunker, corner.x() - 12, corner.y() - 12 + 2 * i, false);
    Match.step(1);
    Refresh();
    EXPECT_EQ(Wanted.isBunkerWanted(), i < 12) << i + 1 << " Bunkers";
  }
  Match.world().unit(barracks).lifted = true;
  Refresh();
  EXPECT_FALSE(Wanted.isBunkerWanted());
}

TEST_F(BramixAdhocDefense, WithANullArgumentNothingIsKeptAndTheFrameDoesNothing)
{
  State->defenseChokepointTile = Tile;
  GiveMoney(5000, 5000);
  At(7200);
  // Each of the thirteen arguments null in turn.
  for (int missing = 0; missing < 13; ++missing)
  {
    SCOPED_TRACE(missing);
    const auto arg = [missing](int k, auto* pointer) { return k == missing ? nullptr : pointer; };
    SceneTraces().clear();
    AdhocBuildOrderManager broken(arg(0, State.get()), arg(1, &Profile), arg(2, &Resources), arg(3, &Start),
                                  arg(4, Placer.get()), arg(5, &Bases), arg(6, &Wanted), arg(7, &Queue),
                                  arg(8, &Construction), arg(9, &Defense), arg(10, &War), arg(11, &Threats),
                                  arg(12, &Play));
    EXPECT_TRUE(Traced("Invalid arg passed in calling AdhocBuildOrderManager()!"));
    EXPECT_EQ(broken.gameState, nullptr);
    EXPECT_EQ(broken.buildOrderManager, nullptr);
    EXPECT_EQ(broken.lastRunFrame, -11111);
    EXPECT_FALSE(broken.lateAirPhase || broken.infantryTrained || broken.dropshipOrdered || broken.antiAirWanted);
    broken.onFrame();
    EXPECT_EQ(broken.lastRunFrame, -11111);
    EXPECT_TRUE(Queue.items.empty());
  }
  adhocBuildOrderManager = &Adhoc;
}

TEST_F(BramixAdhocDefense, TurretRecordsNearTheTileBlockAndTurretsCome1200FramesApart)
{
  State->defenseChokepointTile = Tile;
  Give(UnitTypes::Terran_Engineering_Bay, 1);
  const RecordsCase cases[] = {
      {{TilePosition(Tile.x() + 8, Tile.y())}, false},
      {{TilePosition(Tile.x() + 9, Tile.y())}, true},
      {{TilePosition(Tile.x() + 9, Tile.y()), TilePosition(Tile.x(), Tile.y() + 16)}, false},
      {{TilePosition(Tile.x() + 9, Tile.y()), TilePosition(Tile.x(), Tile.y() + 17)}, true},
  };
  for (const auto& c : cases)
  {
    EXPECT_EQ(OrderedWith(Placer->turretRecords, c.records, UnitTypes::Terran_Missile_Turret), c.ordered)
        << c.records.size() << " records, the last at " << c.records.back().x() << "," << c.records.back().y();
    EXPECT_EQ(Extra(UnitTypes::Terran_Missile_Turret, 100, Tile), c.ordered ? 1 : 0);
  }

  // Without records, one turret every 1200 frames.
  Placer->turretRecords.clear();
  for (const auto& [frame, ordered] : {std::pair{3360, false}, {3600, true}})
  {
    Queue.removeUnitType(UnitTypes::Terran_Missile_Turret);
    FrameAt(frame);
    EXPECT_EQ(Extra(UnitTypes::Terran_Missile_Turret, 100, Tile), ordered ? 1 : 0) << frame;
  }
}

// Under 0.8 of the poor mark, 192 minerals, no Bunker is ordered.
TEST_F(BramixAdhocDefense, TheBunkerWaitsForItsMinerals)
{
  State->defenseChokepointTile = Tile;
  Give(UnitTypes::Terran_Barracks, 0);
  AskForBunkers();
  for (const auto& [minerals, ordered] : {std::pair{191, false}, {192, true}})
  {
    GiveMoney(minerals, 0);
    Queue.removeUnitType(UnitTypes::Terran_Bunker);
    Adhoc.defenseBunkerFrames.clear();
    FrameAt(2400);
    EXPECT_EQ(!Priorities(UnitTypes::Terran_Bunker).empty(), ordered) << minerals;
  }
}

}  // namespace
