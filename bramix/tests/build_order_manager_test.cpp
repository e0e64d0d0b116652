// The production queue's requests, removals and counts, and the build manager that routes its
// unit types, against the fake game with real (idle) managers behind them.
#include "ProfileFixture.h"
#include "QueueParts.h"

#include "production/WorkerManager.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace BWAPI;

namespace
{
// Builds a real queue and its neighbours anew for each test. Several tests also call TearDown and
// SetUp themselves to get a clean queue for each row, so the two must stay repeatable in that
// order.
class BramixQueue : public ProfileFixture
{
protected:
  void SetUp() override
  {
    ProfileFixture::SetUp();
    // Starts with no completed units, because planned and remaining counts include them and the
    // tests set the numbers they need.
    Me.Completed.clear();
    // The workers come first because the parts are given a plain pointer to them. TearDown goes
    // the other way round, so that the parts never outlive what they point to.
    Workers = std::make_unique<WorkerManager>(nullptr, State.get(), Home.get(), nullptr);
    Parts = std::make_unique<QueueParts>(State.get(), Profile.get(), Resources.get(), Home.get(), Enemies.get(),
                                         Strategy.get(), Workers.get());
  }

  void TearDown() override
  {
    Parts.reset();
    Workers.reset();
    ProfileFixture::TearDown();
  }

  // count own units of the type in the lists the limits read.
  void Owned(UnitType type, int count)
  {
    for (int i = 0; i < count; ++i)
    {
      FakeUnit& unit = Own(type);
      ownUnits.push_back(&unit);
      // A worker or building is entered in the general list as well as in its own, so whichever of
      // the lists a limit reads, the number is the same.
      if (type.isWorker())
        ownWorkers.push_back(&unit);
      if (type.isBuilding())
        ownCompletedBuildings.push_back(&unit);
    }
  }

  // The item of the type at the priority; null when there is none.
  BuildOrderManager::UnitItem* Item(UnitType type, int priority) { return findQueueItem(Queue(), type, priority); }

  // The -1 tells a request that filed no item from an item whose total is 0.
  int Absolute(UnitType type, int priority)
  {
    const BuildOrderManager::UnitItem* item = Item(type, priority);
    return item == nullptr ? -1 : item->absoluteCount;
  }

  // Extra units are kept by tile, so the sum over the tiles is what was asked for in all. As with
  // the totals, -1 means no item was filed.
  int Additional(UnitType type, int priority)
  {
    const BuildOrderManager::UnitItem* item = Item(type, priority);
    if (item == nullptr)
      return -1;
    int sum = 0;
    for (const auto& [tile, count] : item->additional)
      sum += count;
    return sum;
  }

  // What a level holds of techs and upgrades, in filing order.
  std::vector<std::string> Techs(int priority)
  {
    std::vector<std::string> names;
    // An item is either a tech or an upgrade. A tech gives just its name, while an upgrade has its
    // level added, as in "Terran Infantry Weapons 2".
    for (const BuildOrderManager::TechUpgradeItem& item : Queue().items[priority].techs)
      names.push_back(item.tech != TechTypes::None ? item.tech.getName()
                                                   : item.upgrade.getName() + " " + std::to_string(item.level));
    return names;
  }

  BuildOrderManager& Queue() { return Parts->Queue; }

  std::unique_ptr<WorkerManager> Workers;
  std::unique_ptr<QueueParts> Parts;
};

TEST_F(BramixQueue, TheBuildManagerSendsEachTypeToTheManagerThatMakesIt)
{
  struct Case
  {
    UnitType type;
    const char* target;
  };
  const Case cases[] = {
      {UnitTypes::Terran_Machine_Shop, "construction"}, {UnitTypes::Terran_Comsat_Station, "construction"},
      {UnitTypes::Zerg_Hatchery, "construction"},       {UnitTypes::Terran_Supply_Depot, "construction"},
      {UnitTypes::Zerg_Lair, "morph"},                  {UnitTypes::Zerg_Lurker, "morph"},
      {UnitTypes::Zerg_Zergling, "morph"},              {UnitTypes::Zerg_Infested_Terran, "production"},
      {UnitTypes::Terran_Marine, "production"},
  };
  BuildManager& builds = Parts->Builds;
  for (const Case& c : cases)
  {
    EXPECT_TRUE(builds.build(c.type, false, TilePosition(5, 5))) << c.type.getName();
    // All three managers are asked for each type, so a type sent to the wrong one, or to two at
    // once, fails as well as one sent nowhere.
    const std::map<std::string, int> counts = {{"construction", Parts->Construction.getPlannedCount(c.type)},
                                               {"morph", Parts->Morph.getPlannedCount(c.type)},
                                               {"production", Parts->Production.getPlannedCount(c.type)}};
    for (const auto& [target, count] : counts)
      EXPECT_EQ(count, target == c.target ? 1 : 0) << c.type.getName() << " " << target;
    // The build manager's own figure has to agree with the single request held by the manager
    // below it.
    EXPECT_EQ(builds.getPendingCount(c.type), 1) << c.type.getName();
  }
  ASSERT_FALSE(Parts->Construction.tasks.empty());
  // The first row to reach construction is the Machine Shop, so its task is at the front and shows
  // that the tile is passed on.
  EXPECT_EQ(Parts->Construction.tasks.front().goalTile, TilePosition(5, 5));

  // Existing units count only once complete; the pending ones come on top.
  Me.Completed[UnitTypes::Terran_Marine] = 2;
  // The 2 completed Marines and the 1 sent to production in the loop make 3, while the pending
  // count stays at 1.
  EXPECT_EQ(builds.getPlannedCount(UnitTypes::Terran_Marine), 3);
  EXPECT_EQ(builds.getPendingCount(UnitTypes::Terran_Marine), 1);

  for (UnitType refused : {UnitTypes::None, UnitTypes::Unknown})
    EXPECT_FALSE(builds.build(refused, false, TilePositions::None));
  // Four rows above go to construction: Machine Shop, Comsat Station, Hatchery and Supply Depot.
  // The refused types added no fifth task.
  EXPECT_EQ(Parts->Construction.tasks.size(), 4u);

  FakeUnit& barracks = Own(UnitTypes::Terran_Barracks);
  EXPECT_EQ(builds.getBuildType(&barracks), UnitTypes::None);
  EXPECT_EQ(builds.getBuildingPlacer(), &Parts->Placer);
}

TEST_F(BramixQueue, ABuildManagerGivenANullKeepsNothingAndDoesNothing)
{
  // Earlier lines are dropped so that the count of 1 below belongs to this constructor alone.
  TraceLines().clear();
  // Only the morph manager is null, yet the object drops the valid pointers too. That is why even
  // a Supply Depot, which needs no morphing, is refused and the placer reads back as null.
  BuildManager builds(&Parts->Arbiter, Profile.get(), Home.get(), &Parts->Construction, &Parts->Production,
                      nullptr, &Parts->Placer);
  EXPECT_EQ(TracesWith("Invalid arg passed in calling BuildManager()!").size(), 1u);
  EXPECT_FALSE(builds.build(UnitTypes::Terran_Supply_Depot, false, TilePosition(5, 5)));
  EXPECT_FALSE(builds.build(UnitTypes::Terran_Marine, false, TilePosition(5, 5)));
  EXPECT_TRUE(Parts->Construction.tasks.empty());
  Me.Completed[UnitTypes::Terran_Marine] = 2;
  // A working manager would answer 2 here from the completed Marines. This one answers 0 without
  // looking at them.
  EXPECT_EQ(builds.getPlannedCount(UnitTypes::Terran_Marine), 0);
  EXPECT_EQ(builds.getPendingCount(UnitTypes::Terran_Marine), 0);
  FakeUnit& barracks = Own(UnitTypes::Terran_Barracks);
  EXPECT_EQ(builds.getBuildType(&barracks), UnitTypes::None);
  EXPECT_EQ(builds.getBuildingPlacer(), nullptr);
}

TEST_F(BramixQueue, RequestsAreCutToTheLimitsAndCountedAcrossLevels)
{
  // A row lists its owned units first, then runs its requests, then takes one reading. Units owned
  // through the row are in place when a request is cut to its limit, whereas rows that set
  // Me.Completed do so after filing.
  struct Case
  {
    const char* name;
    UnitType ownedType;
    int owned;
    std::function<void(BuildOrderManager&)> requests;
    // The reading is a function and not a value because each row rebuilds the queue. It must look
    // the queue up after the requests have run.
    std::function<int()> reading;
    int expected;
  };
  const UnitType marine = UnitTypes::Terran_Marine, medic = UnitTypes::Terran_Medic, scv = UnitTypes::Terran_SCV;
  const UnitType tank = UnitTypes::Terran_Siege_Tank_Tank_Mode;
  const UnitType factory = UnitTypes::Terran_Factory, depot = UnitTypes::Terran_Supply_Depot;
  const TilePosition tile(7, 9);
  // The Marine limit is 24. A total of 30 is cut to 24, a total of 10 stands with 20 owned, extra
  // units are cut to the room left, 24 - 20 = 4, and with 24 owned nothing is filed. For SCVs the
  // limit is 75, so 70 owned leave room for 5. Medics are cut to 10 by build only, not by the
  // other two requests.
  const Case cases[] = {
      {"10 Marines, 20 owned", marine, 20, [&](auto& q) { q.build(10, marine, 50, tile); },
       [&] { return Absolute(marine, 50); }, 10},
      {"10 Marines, 24 owned", marine, 24, [&](auto& q) { q.build(10, marine, 50, tile); },
       [&] { return Absolute(marine, 50); }, -1},
      {"30 Marines, 5 owned", marine, 5, [&](auto& q) { q.build(30, marine, 50, tile); },
       [&] { return Absolute(marine, 50); }, 24},
      {"a negative count counts as above the limit", marine, 5, [&](auto& q) { q.build(-1, marine, 50, tile); },
       [&] { return Absolute(marine, 50); }, 24},
      {"10 more Marines, 20 owned", marine, 20, [&](auto& q) { q.buildAdditional(10, marine, 50, tile, 0); },
       [&] { return Additional(marine, 50); }, 4},
      {"100 SCVs", scv, 0, [&](auto& q) { q.build(100, scv, 50, tile); },
       [&] { return Absolute(scv, 50); }, 75},
      {"10 more SCVs, 70 owned", scv, 70, [&](auto& q) { q.buildAdditional(10, scv, 50, tile, 0); },
       [&] { return Additional(scv, 50); }, 5},
      {"10 more SCVs, 75 owned", scv, 75, [&](auto& q) { q.buildAdditional(10, scv, 50, tile, 0); },
       [&] { return Additional(scv, 50); }, -1},
      {"12 Medics by build, 3 owned", medic, 3, [&](auto& q) { q.build(12, medic, 50, tile); },
       [&] { return Absolute(medic, 50); }, 10},
      {"12 Medics at one priority only, 3 owned", medic, 3, [&](auto& q) { q.buildAtPriorityOnly(12, medic, 50, tile); },
       [&] { return Absolute(medic, 50); }, 12},
      {"12 more Medics, 3 owned", medic, 3, [&](auto& q) { q.buildAdditional(12, medic, 50, tile, 0); },
       [&] { return Additional(medic, 50); }, 12},
      {"3 more twice, cap 4", tank, 0,
       [&](auto& q) {
         q.buildAdditional(3, tank, 50, tile, 4);
         // The cap applies to the sum of the requests, so the second 3 adds only 1 to reach 4.
         q.buildAdditional(3, tank, 50, tile, 4);
       },
       [&] { return Additional(tank, 50); }, 4},
      {"3 more twice, cap 0", tank, 0,
       [&](auto& q) {
         // A cap of 0 means no cap, so both requests count in full: 3 + 3 = 6.
         q.buildAdditional(3, tank, 50, tile, 0);
         q.buildAdditional(3, tank, 50, tile, 0);
       },
       [&] { return Additional(tank, 50); }, 6},
      {"3 more, then 5 fewer with a negative cap", tank, 0,
       [&](auto& q) {
         q.buildAdditional(3, tank, 50, tile, 0);
         // Neither the negative count nor the negative cap takes away from the 3 already filed.
         q.buildAdditional(-5, tank, 50, tile, -1);
       },
       [&] { return Additional(tank, 50); }, 3},
      {"5 at 80 and 8 at 60 plan 8", tank, 0,
       [&](auto& q) {
         // Totals at different levels overlap and are not added: the larger one, 8, already
         // contains the 5. Asked about the top level alone, in the next row, the queue answers 5.
         q.build(5, tank, 80, tile);
         q.build(8, tank, 60, tile);
       },
       [&] { return Queue().getPlannedCount(tank, 0); }, 8},
      {"the top level alone plans 5", tank, 0,
       [&](auto& q) {
         q.build(5, tank, 80, tile);
         q.build(8, tank, 60, tile);
       },
       [&] { return Queue().getPlannedCount(tank, 1); }, 5},
      {"a second build at one level replaces the first", tank, 0,
       [&](auto& q) {
         q.build(5, tank, 80, tile);
         // A total at the same level is overwritten even by a smaller one, so 2 remains of 5.
         q.build(2, tank, 80, tile);
       },
       [&] { return Queue().getPlannedCount(tank, 0); }, 2},
      {"extra units come on top of a total", tank, 0,
       [&](auto& q) {
         q.build(5, tank, 80, tile);
         // Unlike a second total, extra units are added across levels: 5 + 2 = 7.
         q.buildAdditional(2, tank, 60, tile, 0);
       },
       [&] { return Queue().getPlannedCount(tank, 0); }, 7},
      {"at one priority only leaves no other", tank, 0,
       [&](auto& q) {
         q.build(5, tank, 80, tile);
         // The reading packs two results into one number. The plan is 3, giving 30, and the
         // missing item at 80 reads -1, so 29 shows both that the new request counts and that the
         // old one is gone.
         q.buildAtPriorityOnly(3, tank, 60, tile);
       },
       [&] { return Queue().getPlannedCount(tank, 0) * 10 + Absolute(tank, 80); }, 29},
      {"2 Marines owned count towards a total", marine, 0,
       [&](auto& q) {
         q.build(5, marine, 80, tile);
         // With 2 of the 5 standing, the plan is still 5 and not 7, both over all levels and at
         // the top level. Tens and units carry the two readings, hence 55.
         Me.Completed[marine] = 2;
       },
       [&] { return Queue().getPlannedCount(marine, 0) * 10 + Queue().getPlannedCount(marine, 1); }, 55},
      {"the most extra units, twice, stay the most", factory, 0,
       [&](auto& q) {
         q.buildAdditional(INT_MAX, factory, 80, tile, 0);
         // The sum is held at the largest int. Plain addition would overflow, which is undefined
         // for signed numbers.
         q.buildAdditional(INT_MAX, factory, 80, tile, 0);
       },
       [&] { return Queue().getPlannedCount(factory, 0); }, INT_MAX},
      {"the most extra units at two levels count the most", factory, 0,
       [&](auto& q) {
         // The same holds when the two amounts meet only while the levels are being added up.
         q.buildAdditional(INT_MAX, factory, 80, tile, 0);
         q.buildAdditional(INT_MAX, factory, 60, tile, 0);
       },
       [&] { return Queue().getPlannedCount(factory, 0); }, INT_MAX},
      {"the lowest total asks for nothing", factory, 0,
       [&](auto& q) {
         // Taking the 1 owned Factory off the lowest int would overflow. The request counts as
         // nothing, so only the standing Factory is planned.
         q.build(INT_MIN, factory, 80, tile);
         Me.Completed[factory] = 1;
       },
       [&] { return Queue().getPlannedCount(factory, 0); }, 1},
      {"the most Supply Depots provide the most supply", depot, 0,
       [&](auto& q) {
         q.buildAdditional(INT_MAX, depot, 80, tile, 0);
         // The supply manager counts planned Depots through this pointer, so it is set to the
         // queue under test. The supply of that many Depots exceeds an int and has to be held at
         // the largest one.
         Parts->Supply.buildOrderManager = &q;
       },
       [&] { return Parts->Supply.getPlannedSupply(); }, INT_MAX},
      {"a Lair counts as a Hatchery", UnitTypes::Zerg_Lair, 0,
       [&](auto& q) {
         q.build(2, UnitTypes::Zerg_Hatchery, 80, tile);
         // A Lair is a grown Hatchery, so the plan for Hatcheries is 2 + 1 = 3.
         q.build(1, UnitTypes::Zerg_Lair, 80, tile);
       },
       [&] { return Queue().getPlannedCount(UnitTypes::Zerg_Hatchery, 0); }, 3},
      {"a Hive counts as a Lair and so as a Hatchery", UnitTypes::Zerg_Hive, 0,
       [&](auto& q) {
         q.build(2, UnitTypes::Zerg_Hatchery, 80, tile);
         q.build(1, UnitTypes::Zerg_Lair, 80, tile);
         q.build(1, UnitTypes::Zerg_Hive, 80, tile);
       },
       [&] {
         // Lairs come to 1 + 1 Hive = 2, and Hatcheries to 2 + 1 Lair + 1 Hive = 4. With the Lairs
         // as tens the result is 24.
         return Queue().getPlannedCount(UnitTypes::Zerg_Lair, 0) * 10 +
                Queue().getPlannedCount(UnitTypes::Zerg_Hatchery, 0);
       },
       24},
  };
  for (const Case& c : cases)
  {
    // The test framework has already run SetUp once, so each row first takes that down. The last
    // SetUp is matched by the framework's own TearDown.
    TearDown();
    SetUp();
    Owned(c.ownedType, c.owned);
    c.requests(Queue());
    EXPECT_EQ(c.reading(), c.expected) << c.name;
  }
}

TEST_F(BramixQueue, AnUnknownOrMissingSeedTakesTheDefaultBuildLocation)
{
  const TilePosition home = Home->findBuildLocation(false);
  // Without a real location the comparisons below could pass with the seed left unset.
  ASSERT_NE(home, TilePositions::None);
  for (TilePosition seed : {TilePositions::None, TilePositions::Unknown})
  {
    Queue().build(1, UnitTypes::Terran_Barracks, 50, seed);
    EXPECT_EQ(Item(UnitTypes::Terran_Barracks, 50)->seed, home);
    Queue().buildAdditional(1, UnitTypes::Terran_Bunker, 50, seed, 0);
  }
  // One Bunker was asked for with each kind of missing tile. Both end up under the same home tile,
  // so there is one entry of 2 and none for the missing tiles.
  EXPECT_EQ(Item(UnitTypes::Terran_Bunker, 50)->additional, (std::map<TilePosition, int>{{home, 2}}));
  // A later request with a real tile replaces the stored default.
  Queue().build(1, UnitTypes::Terran_Barracks, 50, TilePosition(3, 4));
  EXPECT_EQ(Item(UnitTypes::Terran_Barracks, 50)->seed, TilePosition(3, 4));
}

TEST_F(BramixQueue, AnItemTakesItsExtraUnitsOffOneAtATime)
{
  BuildOrderManager::UnitItem item(UnitTypes::Terran_Bunker);
  item.seed = TilePosition(1, 1);
  // With no extra units the item falls back on its seed.
  EXPECT_EQ(item.decrementAdditional(TilePositions::None), TilePosition(1, 1));
  item.additional = {{TilePosition(12, 5), 2}, {TilePosition(10, 20), 1}};
  // Given no tile, the item picks an entry itself. The one at (10, 20) goes, although (12, 5) was
  // listed first and holds more. Its count of 1 falls to 0, so the entry is erased and not kept at
  // 0.
  EXPECT_EQ(item.decrementAdditional(TilePositions::None), TilePosition(10, 20));
  EXPECT_EQ(item.additional, (std::map<TilePosition, int>{{TilePosition(12, 5), 2}}));
  // A tile without an entry is handed back unchanged, and the 2 at (12, 5) stay.
  EXPECT_EQ(item.decrementAdditional(TilePosition(3, 3)), TilePosition(3, 3));
  EXPECT_EQ(item.decrementAdditional(TilePosition(12, 5)), TilePosition(12, 5));
  EXPECT_EQ(item.additional, (std::map<TilePosition, int>{{TilePosition(12, 5), 1}}));
  // No total is set yet, so only the 1 extra unit is left to build.
  EXPECT_EQ(item.getRemainingCount(), 1);
  item.absoluteCount = 4;
  // The argument stands for units already there: 4 - 1 = 3 of the total, plus 1 extra, gives 4.
  EXPECT_EQ(item.getRemainingCount(1), 4);
  // With 6 there, the total is more than met. The surplus of 2 is not set against the extra unit,
  // so 1 remains.
  EXPECT_EQ(item.getRemainingCount(6), 1);
  Me.Completed[UnitTypes::Terran_Bunker] = 2;
  // Without an argument the 2 completed Bunkers are used: 4 - 2 + 1 = 3.
  EXPECT_EQ(item.getRemainingCount(), 3);  // the build manager's count
  item.additional[TilePosition(12, 5)] = -5;
  // Here 4 - 2 leaves 2, and 2 - 5 would be -3, but the result never falls below 0 in this case.
  EXPECT_EQ(item.getRemainingCount(), 0);
}

TEST_F(BramixQueue, ResearchAndUpgradesAreFiledAsAskedAndRemovedByType)
{
  Queue().research(TechTypes::Stim_Packs, 70);
  // Asking twice files two items, since techs are not merged as unit requests are. The None and
  // Unknown requests below file nothing.
  Queue().research(TechTypes::Stim_Packs, 70);
  Queue().upgrade(2, UpgradeTypes::Terran_Infantry_Weapons, 70);
  Queue().research(TechTypes::None, 70);
  Queue().upgrade(1, UpgradeTypes::Unknown, 70);
  EXPECT_EQ(Techs(70), (std::vector<std::string>{"Stim Packs", "Stim Packs", "Terran Infantry Weapons 2"}));
  // One removal takes out both copies and leaves the upgrade alone.
  Queue().removeTechType(TechTypes::Stim_Packs);
  EXPECT_EQ(Techs(70), (std::vector<std::string>{"Terran Infantry Weapons 2"}));
  Queue().removeUpgradeType(UpgradeTypes::Terran_Infantry_Weapons);
  EXPECT_TRUE(Techs(70).empty());
}

TEST_F(BramixQueue, EveryRequestAndRemovalButClearingReplansAtTheNextUpdate)
{
  struct Case
  {
    const char* name;
    std::function<void(BuildOrderManager&)> operation;
    bool replans;
  };
  const TilePosition tile(7, 9);
  const Case cases[] = {
      {"build", [&](auto& q) { q.build(1, UnitTypes::Terran_Marine, 50, tile); }, true},
      {"buildAtPriorityOnly", [&](auto& q) { q.buildAtPriorityOnly(1, UnitTypes::Terran_Marine, 50, tile); }, true},
      {"buildAdditional", [&](auto& q) { q.buildAdditional(1, UnitTypes::Terran_Marine, 50, tile, 0); }, true},
      {"research", [](auto& q) { q.research(TechTypes::Stim_Packs, 50); }, true},
      {"upgrade", [](auto& q) { q.upgrade(1, UpgradeTypes::U_238_Shells, 50); }, true},
      {"removeUnitType", [](auto& q) { q.removeUnitType(UnitTypes::Terran_Marine); }, true},
      {"removeTechType", [](auto& q) { q.removeTechType(TechTypes::Stim_Packs); }, true},
      {"removeUpgradeType", [](auto& q) { q.removeUpgradeType(UpgradeTypes::U_238_Shells); }, true},
      {"clearMechItems", [](auto& q) { q.clearMechItems(); }, true},
      {"clearInfantryItems", [](auto& q) { q.clearInfantryItems(); }, true},
      {"clearQueue", [](auto& q) { q.clearQueue(); }, false},
      {"removeUnitType(None)", [](auto& q) { q.removeUnitType(UnitTypes::None); }, false},
      {"build(Unknown)", [&](auto& q) { q.build(1, UnitTypes::Unknown, 50, tile); }, false},
      {"delayUnitType", [](auto& q) { q.delayUnitType(UnitTypes::Terran_Marine, 900); }, false},
  };
  for (const Case& c : cases)
  {
    // The value 500 is a marker: an operation that asks for a new plan sets the frame to 0, and
    // one that does not leaves 500.
    Queue().nextUpdateFrame = 500;
    // The rows share one queue and run in order. By the time clearMechItems runs, the earlier
    // removals have taken out what was filed, so it asks for a new plan even with nothing to
    // clear.
    c.operation(Queue());
    EXPECT_EQ(Queue().nextUpdateFrame, c.replans ? 0 : 500) << c.name;
  }
}

TEST_F(BramixQueue, ClearingDropsTheRequestsAndKeepsTheLevels)
{
  const TilePosition tile(7, 9);
  // Fills one level with a mix of mech, infantry and buildings, so that each clearing shows what
  // it keeps as well as what it drops.
  const auto fill = [&] {
    for (UnitType type : {UnitTypes::Terran_Firebat, UnitTypes::Terran_Vulture, UnitTypes::Terran_Siege_Tank_Tank_Mode,
                          UnitTypes::Terran_Science_Vessel, UnitTypes::Terran_Factory, UnitTypes::Terran_Marine,
                          UnitTypes::Terran_Medic, UnitTypes::Terran_Barracks, UnitTypes::Terran_Goliath})
      Queue().build(1, type, 60, tile);
    for (TechType tech : {TechTypes::Spider_Mines, TechTypes::Tank_Siege_Mode, TechTypes::Irradiate,
                          TechTypes::Optical_Flare, TechTypes::Stim_Packs})
      Queue().research(tech, 60);
    for (UpgradeType upgrade : {UpgradeTypes::Ion_Thrusters, UpgradeTypes::Titan_Reactor, UpgradeTypes::U_238_Shells})
      Queue().upgrade(1, upgrade, 60);
  };
  const auto units = [&] {
    std::vector<std::string> names;
    for (const auto& [builder, byType] : Queue().items[60].units)
      for (const auto& [type, item] : byType)
        names.push_back(type.getName());
    // Items are grouped by builder. Sorting the names keeps the comparisons free of that grouping
    // and its order.
    std::sort(names.begin(), names.end());
    return names;
  };

  fill();
  Queue().clearMechItems();
  // Of the nine types, Firebat, Vulture, Siege Tank and Science Vessel are gone. Note that
  // Firebats are dropped with the mech units while Goliaths stay.
  EXPECT_EQ(units(), (std::vector<std::string>{"Terran Barracks", "Terran Factory", "Terran Goliath", "Terran Marine",
                                               "Terran Medic"}));
  // Spider Mines, Siege Mode, Irradiate, Ion Thrusters and Titan Reactor went with them, while the
  // infantry's items are kept.
  EXPECT_EQ(Techs(60), (std::vector<std::string>{"Optical Flare", "Stim Packs", "U-238 Shells 1"}));
  EXPECT_EQ(TracesWith("Clearing all siege tanks and science vessels from the build queue!").size(), 1u);

  // The Factories go too with two standing and money short.
  struct Case
  {
    int factories, minerals, gas;
    bool dropped;
  };
  // Money is short below 300 minerals or below 120 gas, and either is enough to drop the
  // Factories. At exactly 300 and 120 they stay, and with a single Factory standing they stay even
  // with no money.
  const Case cases[] = {{2, 299, 500, true}, {2, 300, 119, true}, {2, 300, 120, false}, {1, 0, 0, false}};
  for (const Case& c : cases)
  {
    TearDown();
    SetUp();
    Owned(UnitTypes::Terran_Factory, c.factories);
    Me.Minerals = c.minerals;
    Me.Gas = c.gas;
    At(1);
    fill();
    Queue().clearMechItems();
    EXPECT_EQ(Item(UnitTypes::Terran_Factory, 60) == nullptr, c.dropped) << c.factories << " " << c.minerals;
    EXPECT_EQ(TracesWith("Clearing all future factories from the build queue since we already have 2!").size(),
              c.dropped ? 1u : 0u);
  }

  // Works on what the last row left, with its mech items already cleared and its Factory kept.
  // Barracks, Marine, Medic and Optical Flare go now, but Stim Packs remain.
  Queue().clearInfantryItems();
  EXPECT_EQ(units(), (std::vector<std::string>{"Terran Factory", "Terran Goliath"}));
  EXPECT_EQ(Techs(60), (std::vector<std::string>{"Stim Packs", "U-238 Shells 1"}));

  Queue().build(1, UnitTypes::Terran_Marine, 90, tile);
  Queue().clearQueue();
  // Levels 60 and 90 are still there, only emptied. Code that counts levels must therefore not
  // take a level for a request.
  EXPECT_EQ(Queue().items.size(), 2u);
  EXPECT_TRUE(units().empty());
  EXPECT_TRUE(Techs(60).empty());
  EXPECT_EQ(Queue().getPlannedCount(UnitTypes::Terran_Marine, 0), 0);
}

TEST_F(BramixQueue, ADelayedTypeWaitsAndLosesItsRequestedMark)
{
  Parts->Requested.markUnitTypeRequested(UnitTypes::Terran_Wraith, true);
  // The delay does two things: it records the earliest frame for the type and takes back the mark
  // set on the line above.
  Queue().delayUnitType(UnitTypes::Terran_Wraith, 3160);
  EXPECT_EQ(State->firstEarliestFrame[UnitTypes::Terran_Wraith], 3160);
  EXPECT_FALSE(Parts->Requested.isUnitTypeRequested(UnitTypes::Terran_Wraith));
}

TEST_F(BramixQueue, TheQueuePublishesItselfAndFilesEveryTypeUnderItsMaker)
{
  // Constructing the queue sets these two globals and fills the tables by maker, so the checks
  // need no update to have run.
  EXPECT_EQ(buildOrderManager, &Queue());
  EXPECT_EQ(buildManager, &Parts->Builds);
  EXPECT_EQ(unitTypesByBuilder[UnitTypes::Terran_Factory].count(UnitTypes::Terran_Vulture), 1u);
  EXPECT_EQ(unitTypesByBuilder[UnitTypes::Terran_SCV].count(UnitTypes::Terran_Bunker), 1u);
  EXPECT_EQ(techTypesByResearcher[UnitTypes::Terran_Academy].count(TechTypes::Stim_Packs), 1u);
  EXPECT_EQ(upgradeTypesByUpgrader[UnitTypes::Terran_Armory].count(UpgradeTypes::Terran_Vehicle_Weapons), 1u);
  EXPECT_FALSE(Queue().dependencyResolver);
  EXPECT_TRUE(TracesWith("Invalid").empty());

  // A queue given a null publishes nothing, files nothing and counts 0; refunds still count.
  const std::size_t filed = unitTypesByBuilder[UnitTypes::Terran_Factory].size();
  // Cleared first, because the working queue has already set both. Otherwise its pointers would be
  // mistaken for the broken one's.
  buildOrderManager = nullptr;
  buildManager = nullptr;
  BuildOrderManager broken(State.get(), &Parts->Builds, Profile.get(), Resources.get(), Home.get(), &Parts->Requested,
                           &Parts->Tech, &Parts->Upgrades, nullptr, &Parts->Supply, Strategy.get());
  EXPECT_EQ(TracesWith("Invalid arg passed in calling BuildOrderManager()!").size(), 1u);
  EXPECT_EQ(buildOrderManager, nullptr);
  EXPECT_EQ(buildManager, nullptr);
  EXPECT_EQ(unitTypesByBuilder[UnitTypes::Terran_Factory].size(), filed);
  Me.Completed[UnitTypes::Terran_Marine] = 2;
  // The marker again: none of the calls below may reset it to 0, as they would on a working queue.
  broken.nextUpdateFrame = 500;
  broken.build(5, UnitTypes::Terran_Marine, 50, TilePositions::None);
  broken.buildAtPriorityOnly(5, UnitTypes::Terran_Marine, 50, TilePositions::None);
  broken.buildAdditional(5, UnitTypes::Terran_Marine, 50, TilePositions::None, 0);
  broken.research(TechTypes::Stim_Packs, 50);
  broken.upgrade(1, UpgradeTypes::U_238_Shells, 50);
  broken.removeUnitType(UnitTypes::Terran_Marine);
  broken.clearMechItems();
  broken.clearInfantryItems();
  broken.delayUnitType(UnitTypes::Terran_Marine, 900);
  broken.updatePlan();
  broken.update();
  // None of the five requests above left even an empty level behind.
  EXPECT_TRUE(broken.items.empty());
  EXPECT_TRUE(TracesWith("Clearing").empty());
  EXPECT_EQ(broken.nextUpdateFrame, 500);
  // The 2 completed Marines are not counted either, where a working queue would include them.
  EXPECT_EQ(broken.getPlannedCount(UnitTypes::Terran_Marine, 0), 0);
  EXPECT_EQ(State->firstEarliestFrame.count(UnitTypes::Terran_Marine), 0u);
  broken.refundUnitType(UnitTypes::Terran_Bunker);
  // The used minerals start at 0, and a refund takes off the Bunker's cost of 100 without needing
  // any of the refused pointers.
  EXPECT_EQ(broken.usedMinerals, -100);

  // Any one of its pointers null is refused alike.
  for (int missing = 0; missing < 11; ++missing)
  {
    // Replaces just the pointer whose number equals missing, so each of the 11 passes leaves out a
    // different one.
    const auto pick = [missing](int index, auto* pointer) { return index == missing ? nullptr : pointer; };
    const BuildOrderManager one(pick(0, State.get()), pick(1, &Parts->Builds), pick(2, Profile.get()),
                                pick(3, Resources.get()), pick(4, Home.get()), pick(5, &Parts->Requested),
                                pick(6, &Parts->Tech), pick(7, &Parts->Upgrades), pick(8, Workers.get()),
                                pick(9, &Parts->Supply), pick(10, Strategy.get()));
    // The broken queue above wrote one line and each pass adds another: after pass 0 there are 2,
    // after pass 10 there are 12.
    EXPECT_EQ(TracesWith("Invalid arg passed in calling BuildOrderManager()!").size(), 2u + missing) << missing;
    EXPECT_EQ(buildOrderManager, nullptr) << missing;
  }
}

TEST_F(BramixQueue, AGhostWaitsUntilFrame12289AndThenForCloakingLockdownOrOcularImplants)
{
  struct Case
  {
    int frame;
    TechType tech;  // researched, if any
    int ocularLevel;
    bool delayed;
  };
  // At frame 12288 the Ghost waits although cloaking and the implants are both there. From 12289
  // on, any one of the three is enough, while no research, or EMP Shockwave alone, is not.
  const Case cases[] = {
      {12288, TechTypes::Personnel_Cloaking, 1, true}, {12289, TechTypes::None, 0, true},
      {12289, TechTypes::Personnel_Cloaking, 0, false}, {12289, TechTypes::Lockdown, 0, false},
      {12289, TechTypes::None, 1, false},              {12289, TechTypes::EMP_Shockwave, 0, true}};
  for (const Case& c : cases)
  {
    TearDown();
    SetUp();
    // Clears the fixture's own research so that a row's single tech is the only one that can end
    // the wait.
    Me.Researched.clear();
    if (c.tech != TechTypes::None)
      Me.Researched.insert(c.tech);
    Me.Levels[UpgradeTypes::Ocular_Implants] = c.ocularLevel;
    Profile->onStart();
    State->frame = c.frame;
    EXPECT_EQ(Parts->Requested.isGhostDelayed(UnitTypes::Terran_Ghost), c.delayed)
        << c.frame << " " << c.tech.getName() << " " << c.ocularLevel;
    // The rule concerns Ghosts, so a Marine is not delayed in any row, including those where the
    // Ghost is.
    EXPECT_FALSE(Parts->Requested.isGhostDelayed(UnitTypes::Terran_Marine));
  }
}
}  // namespace
