// A third Factory or Starport or a fifth Barracks asked of the queue, and a fourth or a sixth, on
// Crossing with the real queue and managers: the ones already started are finished and their
// tasks retired, the next one waits in its place without an SCV, and it is built, finished and
// retired once a threshold of the economy or the army holds, also when the threshold passes once
// it stands.
#include "BaseScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

using namespace BWAPI;

namespace
{
// What the player has in hand: the bank, the war units and the supply in use (BWAPI's doubled
// count; 0 leaves it as it comes).
struct Holdings
{
  int minerals, gas, warUnits, supply;
};

struct HoldBackRow
{
  const char* name;
  UnitType type;
  int started;        // of the type already under construction
  Holdings waits;     // just short of the threshold
  Holdings goes;      // at it
};

void PrintTo(const HoldBackRow& row, std::ostream* out) { *out << row.name; }

// A bank that pays for one building and holds no money threshold, unless the row's is money.
const HoldBackRow Rows[] = {
    {"ThirdFactory_450Minerals180Gas", UnitTypes::Terran_Factory, 2, {449, 180, 0, 0}, {450, 180, 0, 0}},
    {"ThirdFactory_10WarUnits", UnitTypes::Terran_Factory, 2, {400, 150, 9, 0}, {400, 150, 10, 0}},
    {"ThirdFactory_Over90Supply", UnitTypes::Terran_Factory, 2, {400, 150, 0, 180}, {400, 150, 0, 182}},
    {"FifthBarracks_450Minerals180Gas", UnitTypes::Terran_Barracks, 4, {450, 179, 0, 0}, {450, 180, 0, 0}},
    {"FifthBarracks_10WarUnits", UnitTypes::Terran_Barracks, 4, {400, 150, 9, 0}, {400, 150, 10, 0}},
    {"FifthBarracks_Over90Supply", UnitTypes::Terran_Barracks, 4, {400, 150, 0, 180}, {400, 150, 0, 182}},
    {"FourthFactory_700Minerals250Gas", UnitTypes::Terran_Factory, 3, {700, 249, 0, 0}, {700, 250, 0, 0}},
    {"FourthFactory_12WarUnits", UnitTypes::Terran_Factory, 3, {400, 150, 11, 0}, {400, 150, 12, 0}},
    {"FourthFactory_Over110Supply", UnitTypes::Terran_Factory, 3, {400, 150, 0, 220}, {400, 150, 0, 222}},
    {"SixthBarracks_700Minerals250Gas", UnitTypes::Terran_Barracks, 5, {699, 250, 0, 0}, {700, 250, 0, 0}},
    {"SixthBarracks_12WarUnits", UnitTypes::Terran_Barracks, 5, {400, 150, 11, 0}, {400, 150, 12, 0}},
    {"SixthBarracks_Over110Supply", UnitTypes::Terran_Barracks, 5, {400, 150, 0, 220}, {400, 150, 0, 222}},
    {"ThirdStarport_450Minerals180Gas", UnitTypes::Terran_Starport, 2, {449, 180, 0, 0}, {450, 180, 0, 0}},
};

class BramixHoldBack : public BaseScene, public ::testing::WithParamInterface<HoldBackRow>
{
protected:
  BramixHoldBack()
  {
    Supply.buildOrderManager = &Queue;
    Queue.dependencyResolver = true;
    producerBusyUntil.clear();  // kept for the process; an earlier scene's units may share addresses
    // The queue's money check always passes: what the hold-back reads is the bank the row sets.
    Queue.usedMinerals = Queue.usedGas = -1000000;
  }

  // One frame of the managers in the main manager's order; the most the queue counted of the
  // type is kept as the frame begins, before the construction pass retires a finished task.
  void Frame(UnitType type)
  {
    Match.step(1);
    At(Broodwar->getFrameCount());
    MostPlanned = std::max(MostPlanned, Builds.getPlannedCount(type));
    Queue.update();
    Construction.update();
    Production.update();
    Arbiter.update();
  }

  // A building of the type under construction at a free site, left by its SCV a moment before it
  // was done, with the task that placed it.
  void StartedBuilding(UnitType type)
  {
    const TilePosition site = Placer->getBuildLocation(Home.HomeTile, type, 0);
    ASSERT_NE(site, TilePositions::None) << type.getName();
    const int id = Match.placeAtTile(Me, type, site.x(), site.y(), false);
    Match.world().unit(id).remainingBuildTime = 24;
    Construction.build(type, site);
    ConstructionTask& task = Construction.tasks.back();
    task.tile = site;
    task.position = Position(site.x() * 32 + 16 * type.tileWidth(), site.y() * 32 + 16 * type.tileHeight());
    task.region = BWTA::getRegion(site);
    Placer->reserveTiles(site, type.tileWidth(), type.tileHeight());
    Placer->reserveTiles(TilePosition(site.x() + 4, site.y() + 1), 2, 2);
    Match.step(1);
    Refresh();
  }

  // Adds units until the player has what the row asks; every unit added is remembered.
  void Hold(const Holdings& holdings)
  {
    GiveMoney(holdings.minerals, holdings.gas);
    // Out at the natural, in no builder's way.
    const Position spot(Natural->getPosition().x() - 96, Natural->getPosition().y() + 96);
    while (static_cast<int>(ownWarUnits.size()) < holdings.warUnits)
      Added.push_back(PlaceAt(Me, UnitTypes::Terran_Marine, spot.x() + 16 * static_cast<int>(Added.size() % 12),
                              spot.y() + 16 * static_cast<int>(Added.size() / 12)));
    // Dropships for supply: they fight nothing, so they are no war units.
    while (holdings.supply > 0 && Broodwar->self()->supplyUsed() + 4 <= holdings.supply)
      Added.push_back(PlaceAt(Me, UnitTypes::Terran_Dropship, spot.x(), spot.y() - 200));
    while (holdings.supply > 0 && Broodwar->self()->supplyUsed() + 2 <= holdings.supply)
      Added.push_back(PlaceAt(Me, UnitTypes::Terran_SCV, spot.x(), spot.y()));
    Refresh();
  }

  // Takes the money and the added units away again.
  void LetGo()
  {
    GiveMoney(0, 0);
    for (Unit* unit : Added)
      if (unit != nullptr && unit->getType() != UnitTypes::Terran_SCV)
        Match.world().killUnit(unit->getID());
    Match.step(1);
    Refresh();
  }

  int TasksOf(UnitType type)
  {
    return static_cast<int>(std::count_if(Construction.tasks.begin(), Construction.tasks.end(),
                                          [type](const ConstructionTask& task) { return task.type == type; }));
  }

  bool AnyWorkerBidOn()
  {
    for (Unit* worker : ownWorkers)
      for (const auto& [bidder, bid] : Arbiter.getAllBidders(worker))
        if (bidder == &Construction)
          return true;
    return false;
  }

  std::vector<Unit*> Added;
  int MostPlanned = 0;
};

TEST_P(BramixHoldBack, TheNextBuildingWaitsWithoutAnScvUntilAThresholdHoldsAndNoneCountsTwice)
{
  const HoldBackRow& row = GetParam();
  const UnitType type = row.type;
  Player* self = Broodwar->self();
  for (UnitType before : {UnitTypes::Terran_Barracks, UnitTypes::Terran_Factory})
    if (type.requiredUnits().count(before) != 0)
    {
      const TilePosition site = Placer->getBuildLocation(Home.HomeTile, before, 0);
      PlaceAtTile(Me, before, site.x(), site.y());
      Placer->reserveTiles(site, before.tileWidth(), before.tileHeight());
    }
  // An SCV for every building to finish.
  for (int i = 0; i < row.started + 1; ++i)
    PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() + 16 * i, Depot->getPosition().y() + 80);
  for (int i = 0; i < row.started; ++i)
    StartedBuilding(type);
  const int asked = row.started + 1;
  Requested.markUnitTypeRequested(type, true);  // as a build-order line marks it
  Queue.build(asked, type, 60, TilePositions::None);
  Hold(row.waits);

  // Short of the threshold: the started ones are finished and retired, the next one waits.
  for (int frame = 0; frame < 1500 && self->completedUnitCount(type) < asked - 1; ++frame)
    Frame(type);
  ASSERT_EQ(self->completedUnitCount(type), asked - 1) << "the buildings already started are finished";
  for (int frame = 0; frame < 200; ++frame)  // a few replans
    Frame(type);
  EXPECT_EQ(self->allUnitCount(type), asked - 1);
  ASSERT_EQ(TasksOf(type), 1) << "the finished ones are retired and the next one keeps its place";
  const auto waiting = std::find_if(Construction.tasks.begin(), Construction.tasks.end(),
                                    [type](const ConstructionTask& task) { return task.type == type; });
  EXPECT_EQ(waiting->builder, nullptr);
  EXPECT_FALSE(AnyWorkerBidOn());
  EXPECT_EQ(Builds.getPlannedCount(type), asked);

  // At the threshold it is built; once it stands the threshold may pass, and it is finished all
  // the same.
  Hold(row.goes);
  for (int frame = 0; frame < 3000 && self->allUnitCount(type) < asked; ++frame)
    Frame(type);
  ASSERT_EQ(self->allUnitCount(type), asked) << "built once the threshold holds";
  LetGo();
  for (int frame = 0; frame < 2000 && (self->completedUnitCount(type) < asked || TasksOf(type) > 0); ++frame)
    Frame(type);
  EXPECT_EQ(self->completedUnitCount(type), asked);
  EXPECT_EQ(TasksOf(type), 0);
  EXPECT_EQ(Builds.getPlannedCount(type), asked);
  EXPECT_EQ(MostPlanned, asked) << "no building counted twice";
  EXPECT_FALSE(AnyWorkerBidOn());
}

INSTANTIATE_TEST_SUITE_P(Rows, BramixHoldBack, ::testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<HoldBackRow>& row) { return std::string(row.param.name); });
}  // namespace
