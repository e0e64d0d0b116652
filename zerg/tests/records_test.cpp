/*
 * Follows the records bound to units through creation, morphing, completion, replacement and
 * destruction. A test starts the match, changes the fields of a fake unit and then calls an AI
 * callback, PollCompletedUnits or a record factory, since the bookkeeping catches up only at that
 * call. The results are read from the unit's record and from the shared state in TheGlobal: the
 * registry, the building and morph counts, the pending supply, the bases and the group. The last
 * tests call enemy and mineral records directly, for remembered places and gather rates.
 */
#include "MatchFixture.h"

#include "orders/CustomOrder.h"
#include "records/Factories.h"

using namespace BWAPI;

// Names the suite Records while using the shared fixture unchanged.
typedef MatchFixture Records;

namespace
{
// The unit's record is bound both ways: on the unit and in the registry under its id.
::testing::AssertionResult IsBound(FakeUnit& unit)
{
  Info* record = GetInfo(&unit);
  if (record == nullptr)
    return ::testing::AssertionFailure() << "no client information";
  // A lookup with find adds no entry, so the checks on the registry's size elsewhere stay true.
  auto found = TheGlobal->Infos.find(unit.Id);
  if (found == TheGlobal->Infos.end() || found->second != record)
    return ::testing::AssertionFailure() << "registry entry differs";
  return ::testing::AssertionSuccess();
}
} // namespace

TEST_F(Records, LarvaEggZergling)
{
  Start();
  FakeUnit& larva = Create(&World.Own, UnitTypes::Zerg_Larva);
  LarvaInfo* larvaInfo = GetInfoAs<LarvaInfo>(&larva);
  ASSERT_NE(larvaInfo, nullptr);
  EXPECT_TRUE(IsBound(larva));
  EXPECT_EQ(larvaInfo->ToString(), "LarvaInfo");

  // The build step sets the morph type (counted once); the egg inherits it.
  larvaInfo->SetMorphType(UnitTypes::Zerg_Zergling);
  // The first type stands: this second call changes neither count, leaving one Zergling and no
  // Drone.
  larvaInfo->SetMorphType(UnitTypes::Zerg_Drone);
  OwnBuildings& own = TheGlobal->OwnBuildings;
  EXPECT_EQ(own.Morphing[UnitTypes::Zerg_Zergling], 1);
  EXPECT_EQ(own.Morphing[UnitTypes::Zerg_Drone], 0);
  EXPECT_EQ(TheGlobal->Economy.PendingSupply, 2); // a pair of Zerglings, doubled figures

  // Type and completion are set before the callback, which has to see the unit as an egg to swap
  // the larva's record for an egg record.
  larva.Type = UnitTypes::Zerg_Egg;
  larva.Completed = false;
  AI.onUnitMorph(&larva);
  EggInfo* egg = GetInfoAs<EggInfo>(&larva);
  ASSERT_NE(egg, nullptr);
  EXPECT_TRUE(IsBound(larva));
  EXPECT_EQ(egg->MorphType, UnitTypes::Zerg_Zergling);
  // Still 1: the count passes from larva to egg without being dropped or added twice.
  EXPECT_EQ(own.Morphing[UnitTypes::Zerg_Zergling], 1);
  EXPECT_EQ(TheGlobal->Economy.PendingSupply, 0); // the egg's supply is in the game's figures
  EXPECT_EQ(IncompleteUnits.count(&larva), 1u);

  larva.Type = UnitTypes::Zerg_Zergling;
  AI.onUnitMorph(&larva);
  EXPECT_NE(GetInfoAs<EggInfo>(&larva), nullptr); // until it completes
  larva.Completed = true;
  // Completion has no callback here; the poll notices the flag, replaces the egg record with a
  // combat one and takes the Zergling off the morph count.
  AI.PollCompletedUnits();
  CombatUnitInfo* zergling = GetInfoAs<CombatUnitInfo>(&larva);
  ASSERT_NE(zergling, nullptr);
  EXPECT_TRUE(IsBound(larva));
  EXPECT_EQ(own.Morphing[UnitTypes::Zerg_Zergling], 0);
  // Larva, egg and Zergling are one unit with one id, so three records in turn leave a single
  // entry.
  EXPECT_EQ(TheGlobal->Infos.size(), 1u);
  EXPECT_EQ(zergling->ToString(), "CombatUnitInfo\n in-group:false\n:OrderEmpty");
  // Kept in a variable because NewLog returns only what was written since its last call; a second
  // call would find nothing.
  const std::string log = NewLog();
  EXPECT_NE(log.find("morph: Zerg Egg, id: 1\n"), std::string::npos) << log;
  EXPECT_NE(log.find("frame: 0, build: Zerg Zergling at (3,4), id: 1\n"), std::string::npos) << log;
}

TEST_F(Records, EggWithoutLarvaRecordTakesTheBuildType)
{
  Start();
  // World.Add does not tell the AI about the unit, so no larva record exists to inherit a type
  // from, and the build type has to serve.
  FakeUnit& unit = World.Add(&World.Own, UnitTypes::Zerg_Egg, false);
  unit.BuildType = UnitTypes::Zerg_Overlord;
  AI.onUnitMorph(&unit);
  ASSERT_NE(GetInfoAs<EggInfo>(&unit), nullptr);
  EXPECT_EQ(GetInfoAs<EggInfo>(&unit)->MorphType, UnitTypes::Zerg_Overlord);
  EXPECT_EQ(TheGlobal->OwnBuildings.Morphing[UnitTypes::Zerg_Overlord], 1);
  EXPECT_EQ(NewLog(), "!egg without larva record: Zerg Egg, id: 1\nmorph: Zerg Egg, id: 1\n");
}

TEST_F(Records, DroneKeepsItsRecordUntilItsBuildingCompletes)
{
  Start();
  FakeUnit& drone = Create(&World.Own, UnitTypes::Zerg_Drone);
  Info* droneRecord = GetInfo(&drone);
  ASSERT_NE(GetInfoAs<CombatUnitInfo>(&drone), nullptr);
  drone.Type = UnitTypes::Zerg_Spawning_Pool;
  drone.Completed = false;
  AI.onUnitMorph(&drone);
  // The same pointer, not just the same kind of record: the morph into a building replaces nothing
  // until the poll sees it complete.
  EXPECT_EQ(GetInfo(&drone), droneRecord);
  EXPECT_EQ(TheGlobal->OwnBuildings.Incomplete.count(&drone), 1u);
  drone.Completed = true;
  AI.PollCompletedUnits();
  BuildingInfo* building = GetInfoAs<BuildingInfo>(&drone);
  ASSERT_NE(building, nullptr);
  EXPECT_TRUE(IsBound(drone));
  EXPECT_EQ(building->ToString(), "BuildingInfo: state=1");
  EXPECT_EQ(TheGlobal->OwnBuildings.Incomplete.count(&drone), 0u);
  EXPECT_TRUE(TheGlobal->OwnBuildings.HasCompleted(UnitTypes::Zerg_Spawning_Pool));
  EXPECT_FALSE(TheGlobal->OwnBuildings.HasCompleted(UnitTypes::Zerg_Spire));
}

TEST_F(Records, DestroyedUnitsLeaveNoRecordAndExtractorsGiveGeysersBack)
{
  Start();
  FakeUnit& hatchery = Create(&World.Own, UnitTypes::Zerg_Hatchery);
  ASSERT_NE(GetInfoAs<BaseInfo>(&hatchery), nullptr);
  EXPECT_EQ(GetInfo(&hatchery)->ToString(), "BaseInfo");
  EXPECT_EQ(TheGlobal->Bases.count(&hatchery), 1u);
  FakeUnit& enemy = World.Add(&World.Foe, UnitTypes::Terran_Marine);
  CreateEnemyInfo(&enemy);

  FakeUnit& extractor = Create(&World.Own, UnitTypes::Zerg_Extractor);
  CreateGasInfo(&extractor); // the geyser's record, kept by the Extractor
  Info* geyserRecord = GetInfo(&extractor);
  // The Extractor is complete, yet the poll must leave the geyser's record in place and not put a
  // building record over it.
  AI.PollCompletedUnits();
  EXPECT_EQ(GetInfo(&extractor), geyserRecord);

  AI.onUnitDestroy(&hatchery);
  AI.onUnitDestroy(&enemy);
  for (FakeUnit* unit : {&hatchery, &enemy})
  {
    // Both ends of the binding must go: a pointer left on the unit would outlive its record.
    EXPECT_EQ(unit->ClientInfo, nullptr);
    EXPECT_EQ(TheGlobal->Infos.count(unit->Id), 0u);
  }
  EXPECT_TRUE(TheGlobal->Bases.empty());

  AI.onUnitDestroy(&extractor);
  // Unlike the other two, this unit does not end up bare: it gets a new gas record, which is then
  // the only entry in the registry.
  GasInfo* fresh = GetInfoAs<GasInfo>(&extractor);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(IsBound(extractor));
  EXPECT_EQ(TheGlobal->Infos.size(), 1u);
  EXPECT_EQ(fresh->ToString(), "GasInfo(0)");
  EXPECT_NE(NewLog().find("destroy: Zerg Hatchery at (3,4), id: 1, frame: 0\n"), std::string::npos);
}

// Every player's buildings enter and leave the map data; only the own ones the own bookkeeping.
TEST_F(Records, BuildingsOfEveryPlayerAreMappedOnlyOwnOnesFiled)
{
  Start();
  const struct
  {
    BWAPI::Player* owner;
    UnitType type;
    TilePosition tile;
    // The owner flag expected on the tiles beside the Building flag.
    int kind;
  } cases[] = {
      {&World.Own, UnitTypes::Zerg_Spawning_Pool, TilePosition(10, 10), EBuildTileType::Own},
      {&World.Foe, UnitTypes::Terran_Barracks, TilePosition(20, 10), EBuildTileType::Enemy},
      {&World.Neutral, UnitTypes::Terran_Supply_Depot, TilePosition(30, 10), EBuildTileType::Other},
  };
  // Holds pointers into the world, so World.Add must not move units added earlier. The order
  // matches cases, which the second loop relies on.
  std::vector<FakeUnit*> units;
  for (const auto& c : cases)
  {
    FakeUnit& unit = World.Add(c.owner, c.type, true, c.tile);
    AI.onUnitCreate(&unit);
    units.push_back(&unit);
    // Both corners: the building covers its whole footprint from its top-left tile.
    for (const TilePosition corner :
         {c.tile, TilePosition(c.tile.x() + c.type.tileWidth() - 1, c.tile.y() + c.type.tileHeight() - 1)})
    {
      // The Barracks, 4 by 3 tiles at (20,10), is read at (20,10) and at (20+4-1, 10+3-1) =
      // (23,12).
      const FlagClass<EBuildTileType> kind = TheGlobal->Map.TileTypeAt(corner.x(), corner.y());
      EXPECT_TRUE(kind.Has(EBuildTileType::Building)) << c.type.getName() << " " << corner.x() << "," << corner.y();
      EXPECT_TRUE(kind.Has(c.kind)) << c.type.getName() << " " << corner.x() << "," << corner.y();
    }
    EXPECT_EQ(TheGlobal->OwnBuildings.Completed.count(&unit), c.owner == &World.Own ? 1u : 0u) << c.type.getName();
  }
  // A separate pass, so all three buildings are on the map together before the first one leaves.
  for (std::size_t i = 0; i < units.size(); ++i)
  {
    AI.onUnitDestroy(units[i]);
    EXPECT_FALSE(TheGlobal->Map.TileTypeAt(cases[i].tile.x(), cases[i].tile.y()).Has(EBuildTileType::Building))
        << cases[i].type.getName();
  }
  EXPECT_TRUE(TheGlobal->OwnBuildings.Completed.empty());
}

TEST_F(Records, FactoryReplacesTheOldRecord)
{
  Start();
  FakeUnit& geyser = World.Add(&World.Neutral, UnitTypes::Resource_Vespene_Geyser);
  GasInfo* first = CreateGasInfo(&geyser);
  // Marks the first record: an empty set afterwards proves the second is new, even if it were to
  // get the same address. The geyser serves as the worker only because any unit pointer will do.
  first->Workers.insert(&geyser);
  GasInfo* second = CreateGasInfo(&geyser);
  EXPECT_TRUE(IsBound(geyser));
  EXPECT_EQ(GetInfo(&geyser), second);
  EXPECT_TRUE(second->Workers.empty());
  EXPECT_EQ(TheGlobal->Infos.size(), 1u);
  AI.onUnitRenegade(&geyser);
  EXPECT_TRUE(IsBound(geyser));
}

TEST_F(Records, DeleteAllLeavesCountsAlone)
{
  Start();
  FakeUnit& larva = Create(&World.Own, UnitTypes::Zerg_Larva);
  GetInfoAs<LarvaInfo>(&larva)->SetMorphType(UnitTypes::Zerg_Drone);
  FakeUnit& egg = World.Add(&World.Own, UnitTypes::Zerg_Egg, false);
  // The egg adds to the morph count but not to the pending supply, so the 2 checked below is the
  // larva's Drone alone.
  CreateEggInfo(&egg, UnitTypes::Zerg_Overlord);
  FakeUnit& drone = Create(&World.Own, UnitTypes::Zerg_Drone);
  GetInfoAs<CombatUnitInfo>(&drone)->InGroup = true;
  TheGlobal->Group.Members.insert(&drone);
  CreateMineralInfo(&World.Add(&World.Neutral, UnitTypes::Resource_Mineral_Field));
  CreateEnemyInfo(&World.Add(&World.Foe, UnitTypes::Terran_SCV));
  Create(&World.Own, UnitTypes::Zerg_Hatchery);
  // Larva, egg, Drone, mineral field, enemy SCV and Hatchery.
  ASSERT_EQ(TheGlobal->Infos.size(), 6u);

  TheGlobal->DeleteAllInfos();
  EXPECT_TRUE(TheGlobal->Infos.empty());
  EXPECT_FALSE(TheGlobal->ShuttingDown);
  EXPECT_EQ(TheGlobal->OwnBuildings.Morphing[UnitTypes::Zerg_Drone], 1);
  EXPECT_EQ(TheGlobal->OwnBuildings.Morphing[UnitTypes::Zerg_Overlord], 1);
  EXPECT_EQ(TheGlobal->Economy.PendingSupply, 2);
  // The Drone stays a member although its record was marked in-group: clearing everything skips
  // the cleanup that replacing a single record does.
  EXPECT_EQ(TheGlobal->Group.Members.size(), 1u);
  Global::Finalize();
}

TEST_F(Records, CombatUnitLeavesTheGroupWhenReplaced)
{
  Start();
  FakeUnit& hydra = Create(&World.Own, UnitTypes::Zerg_Hydralisk);
  GetInfoAs<CombatUnitInfo>(&hydra)->InGroup = true;
  TheGlobal->Group.Members.insert(&hydra);
  hydra.Type = UnitTypes::Zerg_Lurker_Egg;
  hydra.Completed = false;
  AI.onUnitMorph(&hydra);
  EXPECT_TRUE(TheGlobal->Group.Members.empty()); // at once, the record still marked in-group
  EXPECT_TRUE(GetInfoAs<CombatUnitInfo>(&hydra)->InGroup);
  // Put back by hand, so that the next removal can only come from replacing the record, which is
  // still marked in-group.
  TheGlobal->Group.Members.insert(&hydra);
  CreateBuildingInfo(&hydra);
  EXPECT_TRUE(TheGlobal->Group.Members.empty());
}

TEST_F(Records, EnemyForgetsAPlaceSeenEmpty)
{
  Start();
  FakeUnit& marine = World.Add(&World.Foe, UnitTypes::Terran_Marine);
  marine.Tile = TilePosition(10, 12);
  EnemyInfo* enemy = CreateEnemyInfo(&marine);
  // Creating the record notes no place; the first Update does.
  EXPECT_EQ(enemy->LastTilePosition, TilePosition(-1, -1));
  EXPECT_EQ(enemy->ToString(), "EnemyInfo: Terran Marine");
  enemy->Update();
  EXPECT_EQ(enemy->LastTilePosition, TilePosition(10, 12));
  EXPECT_EQ(enemy->Player, &World.Foe);

  marine.Visible = false;
  enemy->Update();
  EXPECT_EQ(enemy->LastTilePosition, TilePosition(10, 12)); // the place is out of sight
  // Now the remembered tile is in sight and the Marine is not, so Update clears both the tile and
  // the pixel position.
  World.Game.VisibleTiles.insert({10, 12});
  enemy->Update();
  EXPECT_EQ(enemy->LastTilePosition, TilePosition(-1, -1));
  EXPECT_EQ(enemy->LastPosition, Position(-1, -1));
  marine.Visible = true;
  enemy->Update();
  // The middle of the tile in pixels: (336, 400).
  EXPECT_EQ(enemy->LastPosition, Position(10 * 32 + 16, 12 * 32 + 16));
}

TEST_F(Records, LastKnownPlaceOfABuildingNeedsItsCorners)
{
  Start();
  FakeUnit& hatchery = World.Add(&World.Foe, UnitTypes::Zerg_Hatchery); // 4 by 3 tiles
  hatchery.Tile = TilePosition(10, 10);
  EnemyInfo* enemy = CreateEnemyInfo(&hatchery);
  // Has to run while the Hatchery is visible, or there would be no remembered place to test.
  enemy->Update();
  hatchery.Visible = false;
  hatchery.Tile = TilePosition(1000, 1002); // out of sight it reads the unknown tile
  const struct
  {
    // The footprint runs from (10,10) to (13,12). The top-left and bottom-right corners must both
    // be in sight, plus at least one of the other two: the third case has neither of those, the
    // fourth lacks the top-left and the fifth the bottom-right.
    std::set<std::pair<int, int>> visible;
    bool expected;
  } cases[] = {
      {{{10, 10}, {13, 12}, {13, 10}}, true},
      {{{10, 10}, {13, 12}, {10, 12}}, true},
      {{{10, 10}, {13, 12}}, false},
      {{{13, 12}, {13, 10}, {10, 12}}, false},
      {{{10, 10}, {13, 10}, {10, 12}}, false},
  };
  for (const auto& c : cases)
  {
    World.Game.VisibleTiles = c.visible;
    EXPECT_EQ(IsLastKnownPlaceVisible(&hatchery), c.expected);
  }
  // The tiles are still those of the last case, which gave false, so the answer now comes from the
  // unit being visible.
  hatchery.Visible = true;
  EXPECT_TRUE(IsLastKnownPlaceVisible(&hatchery));
}

TEST_F(Records, MineralGatherRate)
{
  Start();
  MineralInfo* mineral = CreateMineralInfo(&World.Add(&World.Neutral, UnitTypes::Resource_Mineral_Field));
  // No samples gives 0, with no division by the empty count.
  EXPECT_EQ(mineral->GatherRate(), 0);
  mineral->GatherSamples = {1, 0, -1};
  // The share of samples that are 1, in thousandths and rounded down: 1000 * 1 / 3. The -1 counts
  // as a sample but takes nothing off; a plain sum would give 0.
  EXPECT_EQ(mineral->GatherRate(), 333);
  EXPECT_EQ(mineral->ToString(), "MineralInfo(0): 333");
  mineral->GatherSamples.assign(1000, 1);
  mineral->GatherSamples[0] = -1;
  // 999 of 1000: subtracting the -1 would give 998, and leaving it out of the count 1000.
  EXPECT_EQ(mineral->GatherRate(), 999);
}
