// The game-state record as its construction leaves it.
#include "FakeMap.h"
#include "ModuleFixture.h"

#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/UnitGroup.h"
#include "military/IUnitAgent.h"
#include "production/BuildOrderManager.h"

#include <gtest/gtest.h>

using namespace BWAPI;

namespace
{
// Holds only the fake world. Each test constructs its own GameState, so it can first arrange what
// the constructor is going to read.
class BramixGameState : public ::testing::Test
{
protected:
  FakeWorld World;
};

TEST_F(BramixGameState, SettingsStartAtTheirDefaults)
{
  // Set before the record is constructed, since the start locations are expected in it without any
  // update call.
  World.Game.StartLocations = {TilePosition(3, 4), TilePosition(40, 50)};
  GameState state;
  // Constructing the record also publishes it through the global pointer.
  EXPECT_EQ(gameState, &state);
  EXPECT_EQ(state.expansionFrame, 13000);
  EXPECT_EQ(state.autoMaintainWorkerCountStartTime, 12000);
  EXPECT_EQ(state.attackHold, 1);
  EXPECT_EQ(state.postRushMarines, 4);
  const int strengths[] = {state.armyStrengthL1,       state.armyStrengthL2Prepare, state.armyStrengthL3Prepare,
                           state.armyStrengthL2Attack, state.armyStrengthL3Attack,  state.armyStrengthL3AllIn};
  // In the order of the array above: level 2 prepares at 6 and attacks at 10, level 3 prepares at
  // 16 and attacks at 18, and all-in needs 25. Each level's prepare value stays below its attack
  // value.
  EXPECT_EQ(std::vector<int>(std::begin(strengths), std::end(strengths)), (std::vector<int>{1, 6, 16, 10, 18, 25}));
  EXPECT_EQ(state.chokeSCVs, -1);
  const int zeros[] = {state.scoutBuildingRecallCount, state.debugSwitch,      state.buildTerranWall,
                       state.buildLooseTerranWall,     state.goNuclear,        state.defenseState,
                       state.lostDropshipCount,        state.rush,             state.tankPush,
                       state.expansionPriority,        state.useScoutBarracks, state.useScoutEngBay,
                       state.useScoutBuildingEarly,    state.aggressiveBunkers};
  // The expected vector takes its length from the array, so another zero setting can be added to
  // the list without changing a number here.
  EXPECT_EQ(std::vector<int>(std::begin(zeros), std::end(zeros)), std::vector<int>(std::size(zeros), 0));
  EXPECT_TRUE(state.earlyScout);
  EXPECT_EQ(state.defenseChokepointTile, TilePositions::None);
  // Unlike the chokepoint tile, which starts at None, the wall tile starts at (0, 0), a real tile.
  // A comparison with None therefore does not tell that it is unset.
  EXPECT_EQ(state.wallTile, TilePosition(0, 0));
  EXPECT_EQ(state.defensePosition, Position(0, 0));
  EXPECT_FALSE(state.alternativePlacement);
  EXPECT_EQ(state.frame, 0);
  // One below the starting frame, so frame 0 does not look already processed.
  EXPECT_EQ(state.lastProcessedFrame, -1);
  EXPECT_EQ(state.mapWidth, 16);
  EXPECT_EQ(state.mapHeight, 16);
  EXPECT_EQ(state.startLocations, World.Game.StartLocations);
  EXPECT_TRUE(state.guardedTechTypes.empty());
  EXPECT_TRUE(state.guardedUpgradeTypes.empty());
}

TEST_F(BramixGameState, EitherWallSettingOrdersAWall)
{
  GameState state;
  EXPECT_FALSE(state.isWallOrdered());
  state.buildTerranWall = 1;
  EXPECT_TRUE(state.isWallOrdered());
  // The first setting goes back to 0 so that the second is shown to be enough alone.
  state.buildTerranWall = 0;
  state.buildLooseTerranWall = 1;
  EXPECT_TRUE(state.isWallOrdered());
}

// Comparing vectors checks the sequence as well as the contents, so reordering the list fails here
// too.
TEST_F(BramixGameState, TheTenGuardedUnitTypesInOrder)
{
  GameState state;
  EXPECT_EQ(
      state.guardedUnitTypes,
      (std::vector<UnitType>{UnitTypes::Terran_Wraith, UnitTypes::Terran_Science_Vessel, UnitTypes::Terran_Ghost,
                             UnitTypes::Terran_Engineering_Bay, UnitTypes::Terran_Armory, UnitTypes::Terran_Starport,
                             UnitTypes::Terran_Covert_Ops, UnitTypes::Terran_Nuclear_Missile,
                             UnitTypes::Terran_Nuclear_Silo, UnitTypes::Terran_Physics_Lab}));
}

TEST_F(BramixGameState, ThresholdTables)
{
  GameState state;
  // Each guarded unit type: first minerals, gas, army, earliest frame, then the same for more
  // of it; -1 where there is no earliest frame.
  const std::pair<UnitType, std::vector<int>> units[] = {
      {UnitTypes::Terran_Engineering_Bay, {100, 0, 4, 4500, 750, 250, 90, 5000}},
      {UnitTypes::Terran_Armory, {120, 80, 12, -1, 800, 300, 100, -1}},
      {UnitTypes::Terran_Starport, {150, 120, 110, -1, 1100, 450, 100, -1}},
      {UnitTypes::Terran_Wraith, {1100, 450, 120, -1, 1100, 450, 130, -1}},
      {UnitTypes::Terran_Science_Vessel, {40, 100, 28, -1, 250, 600, 80, -1}},
      {UnitTypes::Terran_Covert_Ops, {100, 500, 115, -1, 200, 700, 160, -1}},
      {UnitTypes::Terran_Nuclear_Missile, {1100, 500, 120, -1, 1300, 700, 140, -1}},
      {UnitTypes::Terran_Nuclear_Silo, {1000, 800, 120, -1, 1300, 900, 140, -1}},
      {UnitTypes::Terran_Physics_Lab, {1100, 500, 110, -1, 1300, 700, 150, -1}},
      {UnitTypes::Terran_Ghost, {50, 600, 90, -1, 100, 780, 115, -1}},
  };
  // Looks up with find on a const map, so asking about a type without an earliest frame adds no
  // entry. The size checks of 1 after the loop depend on that.
  auto frameOf = [](const std::map<UnitType, int>& frames, UnitType type) {
    const auto entry = frames.find(type);
    return entry == frames.end() ? -1 : entry->second;
  };
  for (const auto& [type, row] : units)
  {
    SCOPED_TRACE(type.getName());
    EXPECT_EQ((std::vector<int>{state.firstMinMinerals[type], state.firstMinGas[type], state.firstMinArmy[type],
                                frameOf(state.firstEarliestFrame, type), state.moreMinMinerals[type],
                                state.moreMinGas[type], state.moreMinArmy[type],
                                frameOf(state.moreEarliestFrame, type)}),
              row);
  }
  // Only the Engineering Bay has earliest frames, 4500 for the first and 5000 for more.
  EXPECT_EQ(state.firstEarliestFrame.size(), 1u);
  EXPECT_EQ(state.moreEarliestFrame.size(), 1u);
  // With the ten rows matched above, a size of 10 shows that the table holds no further type.
  EXPECT_EQ(state.firstMinMinerals.size(), 10u);

  // Techs and upgrades: minerals, gas, army.
  const std::pair<TechType, std::vector<int>> techs[] = {
      {TechTypes::Stim_Packs, {300, 200, 50}},          {TechTypes::Optical_Flare, {1100, 500, 120}},
      {TechTypes::Restoration, {1100, 500, 130}},       {TechTypes::Tank_Siege_Mode, {200, 120, 60}},
      {TechTypes::Cloaking_Field, {1100, 500, 130}},    {TechTypes::Lockdown, {1100, 500, 110}},
      {TechTypes::Personnel_Cloaking, {200, 600, 120}}, {TechTypes::Irradiate, {700, 500, 100}},
      {TechTypes::EMP_Shockwave, {300, 500, 105}},      {TechTypes::Yamato_Gun, {1100, 500, 120}},
  };
  EXPECT_EQ(state.techMinMinerals.count(TechTypes::Spider_Mines), 0u);
  // Checked before expectRows, whose operator[] would add an entry for a missing type and so
  // change the size.
  EXPECT_EQ(state.techMinMinerals.size(), 10u);
  const std::pair<UpgradeType, std::vector<int>> upgrades[] = {
      {UpgradeTypes::Caduceus_Reactor, {1100, 500, 120}},
      {UpgradeTypes::U_238_Shells, {1100, 500, 90}},
      {UpgradeTypes::Charon_Boosters, {300, 120, 80}},
      {UpgradeTypes::Ocular_Implants, {200, 500, 120}},
      {UpgradeTypes::Moebius_Reactor, {1100, 500, 120}},
      {UpgradeTypes::Titan_Reactor, {1100, 500, 120}},
      {UpgradeTypes::Terran_Vehicle_Weapons, {1100, 500, 70}},
      {UpgradeTypes::Terran_Vehicle_Plating, {1100, 500, 70}},
      {UpgradeTypes::Terran_Ship_Weapons, {1100, 500, 120}},
      {UpgradeTypes::Terran_Ship_Plating, {1100, 500, 120}},
      {UpgradeTypes::Terran_Infantry_Weapons, {1100, 500, 100}},
      {UpgradeTypes::Terran_Infantry_Armor, {1100, 500, 70}},
      {UpgradeTypes::Colossus_Reactor, {1100, 500, 120}},
      {UpgradeTypes::Apollo_Reactor, {1100, 500, 120}},
  };
  // Generic, so one lambda serves both tech and upgrade tables. The tables come by non-const
  // reference because operator[] may insert; a type missing from one would read as 0 and fail
  // against its row.
  auto expectRows = [](const auto& rows, auto& minerals, auto& gas, auto& army) {
    for (const auto& [type, row] : rows)
    {
      SCOPED_TRACE(type.getName());
      EXPECT_EQ((std::vector<int>{minerals[type], gas[type], army[type]}), row);
    }
  };
  expectRows(techs, state.techMinMinerals, state.techMinGas, state.techMinArmy);
  expectRows(upgrades, state.upgradeMinMinerals, state.upgradeMinGas, state.upgradeMinArmy);
  EXPECT_EQ(state.upgradeMinMinerals.count(UpgradeTypes::Ion_Thrusters), 0u);
  EXPECT_EQ(state.upgradeMinMinerals.size(), 14u);
}

// The known-unit bookkeeping, on a map whose visibility the test sets.
class BramixKnownUnits : public ::testing::Test
{
protected:
  ~BramixKnownUnits() override
  {
    // The body of a destructor runs before the members are destroyed, so the units still exist
    // while their agents are erased by address.
    for (FakeUnit& unit : World.Units)
      eraseUnitAgent(&unit);
  }

  // Declaration order matters: State is constructed after the world it reads, and Profile after
  // the State it is given. Destruction runs the other way round.
  MapWorld World;
  GameState State;
  PlayerProfile Profile{&State};
};

TEST_F(BramixKnownUnits, ShowHideDestroyKeepOneRecord)
{
  FakeUnit& marine = World.Add(&World.Foe, UnitTypes::Terran_Marine);
  State.frame = 10;
  State.onUnitShow(&marine);
  EXPECT_TRUE(State.knownUnits[&marine].alive);
  EXPECT_EQ(State.knownUnits[&marine].player, &World.Foe);
  // Moved between show and hide, so the position asked for once the unit is gone proves that
  // hiding refreshed the record.
  marine.At = Position(300, 400);
  State.frame = 20;
  State.onUnitHide(&marine);
  EXPECT_TRUE(State.knownUnits[&marine].alive);
  EXPECT_EQ(State.knownUnits[&marine].lastSeenFrame, 20);
  // While the unit exists it answers itself, not its record.
  marine.At = Position(500, 600);
  marine.Owner = &World.Own;
  EXPECT_EQ(State.getUnitPosition(&marine), Position(500, 600));
  EXPECT_EQ(State.getUnitPlayer(&marine), &World.Own);
  // The owner is put back before the unit stops existing; from then on the answers come from the
  // record, with the position of the hide at frame 20 and not the later (500, 600).
  marine.Owner = &World.Foe;
  marine.Exists = false;
  EXPECT_EQ(State.getUnitPosition(&marine), Position(300, 400));
  EXPECT_EQ(State.getUnitPlayer(&marine), &World.Foe);
  EXPECT_TRUE(State.isUnitAlive(&marine));  // not a building: it may be anywhere
  State.frame = 30;
  State.onUnitDestroy(&marine);
  EXPECT_FALSE(State.knownUnits[&marine].alive);
  EXPECT_EQ(State.knownUnits[&marine].lastSeenFrame, 30);
  // Show, hide and destroy all wrote to the same entry, and a dead unit keeps its record.
  EXPECT_EQ(State.knownUnits.size(), 1u);
  EXPECT_FALSE(State.isUnitAlive(&marine));

  // A unit never seen: nothing known, and nothing made by asking.
  FakeUnit& stranger = World.Add(&World.Foe, UnitTypes::Zerg_Drone);
  stranger.Exists = false;
  EXPECT_EQ(State.getUnitPlayer(&stranger), nullptr);
  EXPECT_EQ(State.getUnitPosition(&stranger), Positions::None);
  EXPECT_FALSE(State.isUnitAlive(&stranger));
  EXPECT_EQ(State.knownUnits.size(), 1u);
}

TEST_F(BramixKnownUnits, AnEnemyBuildingGoneFromAVisibleTileIsDeadAtTheFirstQuestion)
{
  // 9999999 is the answer when no enemy building is known.
  EXPECT_EQ(State.getDistanceToNearestEnemyBuilding(Position(0, 0)), 9999999);
  FakeUnit& pool = World.Add(&World.Foe, UnitTypes::Zerg_Spawning_Pool);
  pool.At = Position(320, 320);
  FakeUnit& extractor = World.Add(&World.Foe, UnitTypes::Zerg_Extractor);
  extractor.At = Position(40, 40);
  State.onUnitShow(&pool);
  State.onUnitShow(&extractor);
  pool.Exists = extractor.Exists = false;
  // The extractor at (40, 40) is about 283 pixels away, nearer than the pool's 320, so it would
  // win if it counted.
  EXPECT_EQ(State.getDistanceToNearestEnemyBuilding(Position(0, 320)), 320);  // refineries do not count
  // Tile (10, 10) is the pool's position (320, 320) divided by 32. Seeing that tile without the
  // pool is what proves it gone.
  World.Map.Visible = {TilePosition(10, 10)};
  EXPECT_EQ(State.getDistanceToNearestEnemyBuilding(Position(0, 320)), 9999999);
  // The distance question itself marked the record dead; no destroy event was sent.
  EXPECT_FALSE(State.knownUnits[&pool].alive);
}

TEST_F(BramixKnownUnits, OnlyAnOwnDropshipLostCounts)
{
  // Neither dropship was shown beforehand, so the count does not depend on an earlier record.
  State.onUnitDestroy(&World.Add(&World.Foe, UnitTypes::Terran_Dropship));
  EXPECT_EQ(State.lostDropshipCount, 0);
  State.onUnitDestroy(&World.Add(&World.Own, UnitTypes::Terran_Dropship));
  EXPECT_EQ(State.lostDropshipCount, 1);
}

// A geyser whose gas a test can change. Its fixed initial tile (4, 4) is the key under which
// geyserHasGas files it.
class Geyser : public FakeUnit
{
public:
  int Gas = 0;
  int getResources() const override { return Gas; }
  TilePosition getInitialTilePosition() const override { return TilePosition(4, 4); }
};

TEST_F(BramixKnownUnits, VisibleGeysersAreRefreshedEvery48FramesButNotAtFrame0)
{
  Geyser geyser;
  geyser.Gas = 5000;
  World.Map.Geysers = {&geyser};
  World.Map.Visible = {TilePosition(4, 4)};
  // Frame 0 is a multiple of 48 but is skipped, and 47 is one short of the first refresh.
  for (int frame : {0, 47})
  {
    State.frame = frame;
    State.update();
    EXPECT_TRUE(State.geyserHasGas.empty()) << frame;
  }
  State.frame = 48;
  State.update();
  EXPECT_TRUE(State.geyserHasGas.at(TilePosition(4, 4)));
  // The geyser runs dry while hidden. A refresh is due at frame 96, yet the entry stays true until
  // the one at 144, when the tile is visible again.
  geyser.Gas = 0;
  World.Map.Visible.clear();
  State.frame = 96;
  State.update();
  EXPECT_TRUE(State.geyserHasGas.at(TilePosition(4, 4)));  // out of sight: as last seen
  World.Map.Visible = {TilePosition(4, 4)};
  State.frame = 144;
  State.update();
  // An empty geyser keeps its entry with the value false; at() would throw if the entry had been
  // erased.
  EXPECT_FALSE(State.geyserHasGas.at(TilePosition(4, 4)));
}

TEST_F(BramixKnownUnits, NoCurrentChokepointLeavesItsTileAsItWas)
{
  State.defenseChokepointTile = TilePosition(7, 8);
  // One entry, and it is null, so there is no chokepoint to take a tile from.
  State.defenseChokepoints = {nullptr};
  State.update();
  EXPECT_EQ(State.defenseChokepointTile, TilePosition(7, 8));
  // Index 3 is past the end of the one-entry list, the other way of having no current chokepoint.
  State.defenseChokepointIndex = 3;
  State.update();
  EXPECT_EQ(State.defenseChokepointTile, TilePosition(7, 8));
}

TEST_F(BramixKnownUnits, CancellingAnExpansionClearsItsFieldsEvenWithNoneScheduled)
{
  // The default of 13000 would count as a scheduled expansion, so the frame is zeroed first. The
  // worker start time still holds its default of 12000, which makes its drop to 0 visible.
  State.expansionFrame = 0;
  State.expansionPriority = 0;
  State.expansionDone = true;
  State.cancelScheduledExpansion();
  EXPECT_EQ(State.autoMaintainWorkerCountStartTime, 0);
  EXPECT_FALSE(State.expansionDone);
}

// With the module's own production queue: only a scheduled expansion takes its Command
// Centers out of the queue.
class BramixExpansionCancel : public ModuleFixture
{
};

TEST_F(BramixExpansionCancel, OnlyAScheduledExpansionIsTakenOutOfTheQueue)
{
  Start();
  ASSERT_NE(buildOrderManager, nullptr);
  const UnitType center = UnitTypes::Terran_Command_Center;
  // Asks for one more than is already planned, so at least one Command Center is there to be taken
  // out.
  buildOrderManager->build(buildOrderManager->getPlannedCount(center, 0) + 1, center, 60, TilePositions::None);
  const int queued = buildOrderManager->getPlannedCount(center, 0);
  // With both frame and priority at 0 nothing is scheduled, and the cancel has to leave the queue
  // alone.
  gameState->expansionFrame = 0;
  gameState->expansionPriority = 0;
  gameState->cancelScheduledExpansion();
  EXPECT_EQ(buildOrderManager->getPlannedCount(center, 0), queued);
  // Either field alone is enough to make an expansion scheduled: a frame without a priority, then
  // a priority without a frame.
  for (const auto& [frame, priority] : {std::pair{9000, 0}, std::pair{0, 60}})
  {
    // Brings the plan back up to the same count, since the previous round's cancel took Command
    // Centers out.
    buildOrderManager->build(queued, center, 60, TilePositions::None);
    gameState->expansionFrame = frame;
    gameState->expansionPriority = priority;
    gameState->cancelScheduledExpansion();
    EXPECT_LT(buildOrderManager->getPlannedCount(center, 0), queued) << frame << ", " << priority;
    EXPECT_EQ(gameState->expansionFrame, 0);
    EXPECT_EQ(gameState->expansionPriority, 0);
  }
}

TEST_F(BramixKnownUnits, ArmySupplyCountsArmedUnitsOnly)
{
  UnitGroup group;
  for (UnitType type : {UnitTypes::Terran_Marine, UnitTypes::Terran_Siege_Tank_Tank_Mode, UnitTypes::Terran_SCV,
                        UnitTypes::Terran_Medic, UnitTypes::Terran_Bunker})
    group.push_back(&World.Add(&World.Own, type));
  // BWAPI counts supply in half units: 2 for the Marine and 4 for the tank. The SCV, the Medic and
  // the Bunker add nothing; counting the SCV and the Medic would give 10.
  EXPECT_EQ(getArmySupply(group), 2 + 4);
}
}  // namespace
