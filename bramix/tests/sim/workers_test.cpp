// The worker manager on Crossing: offers, the gas share, the quotas over fields and refineries,
// the endangered base left, a resource near two bases counted once, and the income.
#include "BaseScene.h"

#include "core/GroundDistanceCache.h"
#include "core/PlayerProfileExt.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

using namespace BWAPI;

namespace
{
class BramixWorkers : public BaseScene
{
protected:
  BramixWorkers()
  {
    for (Unit* unit : Broodwar->self()->getUnits())
      if (unit->getType().isWorker())
        Scvs.push_back(unit);
  }

  // Workers beside the depot until there are that many.
  void ScvsUpTo(std::size_t count)
  {
    for (int i = 0; Scvs.size() < count; ++i)
      Scvs.push_back(PlaceAt(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() - 80 + 16 * (i % 8),
                             Depot->getPosition().y() + 80 + 16 * (i / 8)));
  }
  void Hold(std::size_t count)
  {
    ScvsUpTo(count);
    for (std::size_t i = 0; i < count; ++i)
      Workers.workerRecords[Scvs[i]];
  }
  // Kills the main's fields beyond the first `keep`.
  void KeepFields(Base* base, std::size_t keep)
  {
    const UnitGroup fields = base->getUnitsNearby();
    for (std::size_t i = keep; i < fields.size(); ++i)
      Match.world().killUnit(fields[i]->getID());
    Match.step(1);
    Refresh();
  }
  Unit* RefineryAt(BWTA::BaseLocation* location)
  {
    Unit* geyser = *location->getGeysers().begin();
    const TilePosition tile = geyser->getTilePosition();
    return PlaceAtTile(Me, UnitTypes::Terran_Refinery, tile.x(), tile.y());
  }
  int QuotaSum() const
  {
    int sum = 0;
    for (const auto& [resource, quota] : Workers.resourceQuotas)
      sum += quota;
    return sum;
  }
  Unit* NaturalDepot()
  {
    const TilePosition tile = Natural->getTilePosition();
    return PlaceAtTile(Me, UnitTypes::Terran_Command_Center, tile.x(), tile.y());
  }
  // The main and the natural active, two Zerglings at the natural.
  std::pair<Base*, Base*> TwoZerglingsAtTheNatural()
  {
    Unit* depot = NaturalDepot();
    EXPECT_NE(depot, nullptr);
    Base* main = ActiveBase(Main, Depot);
    Base* natural = ActiveBase(Natural, depot);
    const Position at = Natural->getPosition();
    PlaceAt(Foe, UnitTypes::Zerg_Zergling, at.x() + 60, at.y() + 100);
    PlaceAt(Foe, UnitTypes::Zerg_Zergling, at.x() + 80, at.y() + 100);
    EXPECT_EQ(enemyUnits.size(), 2u);
    return {main, natural};
  }
  bool Gathers(Base* base) const
  {
    for (const auto& [resource, of] : Workers.resourceBases)
      if (of == base)
        return true;
    return false;
  }

  std::vector<Unit*> Scvs;
};

TEST_F(BramixWorkers, OffersGoRoundTheMineralQueueAndAreDeclinedWithoutAField)
{
  ASSERT_GE(Scvs.size(), 3u);
  Base* base = ActiveBase(Main, Depot);
  const UnitGroup fields = base->getUnitsNearby();
  ASSERT_GE(fields.size(), 2u);

  Workers.onOffer({Scvs[0], Depot});
  EXPECT_TRUE(Workers.workerRecords.empty());

  Workers.mineralQueue = {{fields[0], 0}, {fields[1], 0}};
  Workers.onOffer({Depot, Scvs[0], Scvs[1], Scvs[2]});
  ASSERT_EQ(Workers.workerRecords.size(), 3u);
  std::vector<Unit*> chosen;
  for (const auto& [worker, record] : Workers.workerRecords)
  {
    EXPECT_EQ(record.miningResource, nullptr);
    chosen.push_back(record.assignedResource);
  }
  EXPECT_EQ(chosen, (std::vector<Unit*>{fields[0], fields[1], fields[0]}));
  EXPECT_EQ(Workers.resourceQuotas[fields[0]], 2);
  EXPECT_EQ(Workers.resourceQuotas[fields[1]], 1);
  EXPECT_EQ(Workers.mineralQueueIndex, 1u);
}

TEST_F(BramixWorkers, TheGasShareFollowsTheStock)
{
  const struct
  {
    int minerals, gas;
    double share;
  } cases[] = {{5000, 2500, 0.0}, {5001, 2500, 0.45}, {600, 1000, 0.15}, {601, 1000, 0.25},
               {200, 500, 0.0},   {1100, 400, 0.45}, {800, 400, 0.35},
               {5000, 2499, 0.45}, {201, 500, 0.25}, {200, 499, 0.25}, {1099, 400, 0.35}, {799, 400, 0.25}};
  for (const auto& c : cases)
  {
    GiveMoney(c.minerals, c.gas);
    EXPECT_EQ(Workers.gasShare(), c.share) << c.minerals << "/" << c.gas;
  }
}

TEST_F(BramixWorkers, TwentyWorkersOverEightFieldsAndARefinery)
{
  Base* base = ActiveBase(Main, Depot);
  KeepFields(base, 8);
  Unit* refinery = RefineryAt(Main);
  ASSERT_NE(refinery, nullptr);
  ASSERT_EQ(base->getRefineriesNearby().size(), 1u);
  Hold(20);
  GiveMoney(50, 0);
  Workers.rebalancedBases = Bases.getActiveBases();
  Workers.rebalanceWorkers();

  EXPECT_EQ(Workers.resourceQuotas[refinery], 3);
  ASSERT_EQ(Workers.mineralQueue.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i)
    EXPECT_EQ(Workers.resourceQuotas[Workers.mineralQueue[i].first], i == 0 ? 3 : 2) << i;
  // The best field first: more minerals, less distance to the base location.
  const Position at = Main->getPosition();
  auto baseScore = [&](Unit* field) {
    return field->getResources() - 2 * static_cast<int>(field->getPosition().getDistance(at));
  };
  for (std::size_t i = 1; i < 8; ++i)
  {
    EXPECT_GE(Workers.mineralQueue[i - 1].second, Workers.mineralQueue[i].second);
    EXPECT_GE(baseScore(Workers.mineralQueue[i - 1].first), baseScore(Workers.mineralQueue[i].first)) << i;
  }
  EXPECT_GT(baseScore(Workers.mineralQueue.front().first), baseScore(Workers.mineralQueue.back().first));
  EXPECT_EQ(Workers.wantedWorkerCount, 19);
  EXPECT_EQ(QuotaSum(), 20);
  // No resource gets more than its quota; the solver's bounded rounds may leave a few workers
  // for the next rebalance.
  int placed = 0;
  for (const auto& [resource, workers] : Workers.resourceWorkers)
  {
    EXPECT_LE(static_cast<int>(workers.size()), Workers.resourceQuotas[resource]);
    for (Unit* worker : workers)
      EXPECT_EQ(Workers.workerRecords[worker].assignedResource, resource);
    placed += static_cast<int>(workers.size());
  }
  EXPECT_GE(placed, 10);
}

// A refinery takes up to three workers while the gas share allows, and never the last seven
// spare workers of a base with three fields or more; more workers than two a field cap the
// share at a quarter. A drained one is filled last, and fully when no field is left.
TEST_F(BramixWorkers, ARefineryIsFilledWithinTheGasShareAndTheSpareWorkers)
{
  Base* base = ActiveBase(Main, Depot);
  Unit* refinery = RefineryAt(Main);
  ASSERT_NE(refinery, nullptr);
  const struct
  {
    std::size_t fields, workers;
    int minerals, gas;
    bool drained;
    int quota;
  } cases[] = {
      // In falling field counts; 1100/400 gives a share of 0.45, 50/0 one of 0.25.
      {3, 8, 1100, 400, false, 1}, {2, 8, 50, 0, false, 2},    {2, 4, 1100, 400, false, 2},
      {2, 5, 1100, 400, false, 2}, {2, 4, 50, 0, false, 1},    {2, 4, 1100, 400, true, 2},
      {0, 4, 50, 0, false, 1},     {0, 4, 50, 0, true, 3},     {0, 2, 50, 0, true, 2},
  };
  for (const auto& c : cases)
  {
    KeepFields(base, c.fields);
    ASSERT_EQ(base->getUnitsNearby().size(), c.fields);
    Match.world().unit(refinery->getID()).resources = c.drained ? 0 : 5000;
    Match.step(1);
    Refresh();
    ASSERT_EQ(refinery->getResources() > 0, !c.drained);
    Workers.workerRecords.clear();
    Hold(c.workers);
    GiveMoney(c.minerals, c.gas);
    Workers.rebalancedBases = Bases.getActiveBases();
    Workers.rebalanceWorkers();
    EXPECT_EQ(Workers.resourceQuotas[refinery], c.quota)
        << c.fields << " fields, " << c.workers << " workers, " << c.minerals << "/" << c.gas
        << (c.drained ? ", drained" : "");
  }
}

// The quotas are rebalanced more than 120 frames after the last time, at once when the active
// bases change, and on the first update.
TEST_F(BramixWorkers, TheWorkersAreRebalancedEvery120FramesOrWhenTheBasesChange)
{
  const std::set<Base*> active{ActiveBase(Main, Depot)};
  ASSERT_EQ(Bases.getActiveBases(), active);
  const struct
  {
    int last;
    bool sameBases;
    int frame;
    bool rebalanced;
  } cases[] = {{1000, true, 1120, false}, {1000, true, 1121, true}, {1000, false, 1001, true}, {0, true, 50, true}};
  for (const auto& c : cases)
  {
    Workers.lastRebalanceFrame = c.last;
    Workers.rebalancedBases = c.sameBases ? active : std::set<Base*>{};
    At(c.frame);
    Workers.update();
    EXPECT_EQ(Workers.lastRebalanceFrame, c.rebalanced ? c.frame : c.last) << c.last << " to " << c.frame;
    EXPECT_EQ(Workers.rebalancedBases, active) << c.last << " to " << c.frame;
  }
}

TEST_F(BramixWorkers, AResourceNearTwoActiveBasesIsEnteredOnce)
{
  Base* first = ActiveBase(Main, Depot);
  Base* second = ActiveBase(Main, Depot);
  ASSERT_NE(first, second);
  KeepFields(first, 8);
  ASSERT_NE(RefineryAt(Main), nullptr);
  Hold(20);
  GiveMoney(50, 0);
  Workers.rebalancedBases = {first, second};
  Workers.rebalanceWorkers();
  EXPECT_EQ(Workers.mineralQueue.size(), 8u);
  EXPECT_EQ(Workers.wantedWorkerCount, 19);
  EXPECT_EQ(QuotaSum(), 20);
  // The matrix is square, so the solver places workers.
  std::size_t listed = 0;
  for (const auto& [resource, workers] : Workers.resourceWorkers)
    listed += workers.size();
  EXPECT_GE(listed, 10u);
}

TEST_F(BramixWorkers, ABaseWithTwoZerglingsAndNoDefenderIsLeftButNotWithAMarineNorWhenItIsTheOnlyOne)
{
  const auto [main, natural] = TwoZerglingsAtTheNatural();
  const Position at = Natural->getPosition();
  Hold(8);
  const std::size_t left = SceneTraces().size();
  Workers.rebalancedBases = {main, natural};
  Workers.rebalanceWorkers();
  EXPECT_FALSE(Gathers(natural));
  ASSERT_EQ(SceneTraces().size(), left + 1);
  EXPECT_EQ(SceneTraces().back(), "Abandanoning an endangered base!");
  for (const auto& [worker, record] : Workers.workerRecords)
    EXPECT_EQ(Workers.resourceBases[record.assignedResource], main);

  Workers.rebalancedBases = {natural};
  Workers.rebalanceWorkers();
  EXPECT_TRUE(Gathers(natural));

  PlaceAt(Me, UnitTypes::Terran_Marine, at.x() - 100, at.y() + 100);
  Workers.rebalancedBases = {main, natural};
  Workers.rebalanceWorkers();
  EXPECT_TRUE(Gathers(natural));
  EXPECT_EQ(SceneTraces().size(), left + 1);
}

TEST_F(BramixWorkers, TwoZerglingsLeaveABaseUnlessALoadedBunkerStandsWithin320Pixels)
{
  const auto [main, natural] = TwoZerglingsAtTheNatural();
  const Position at = Natural->getPosition();
  Unit* bunker = PlaceAt(Me, UnitTypes::Terran_Bunker, at.x() - 340, at.y());
  ASSERT_NE(bunker, nullptr);
  // Loaded by a Marine left at the main, far from the natural.
  Unit* marine = PlaceAt(Me, UnitTypes::Terran_Marine, Main->getPosition().x(), Main->getPosition().y() + 96);
  ASSERT_NE(marine, nullptr);
  ASSERT_GT(marine->getDistance(at), 448);
  Hold(4);
  auto& world = Match.world();
  // Moves the Bunker along x until it stands that many pixels from the base location.
  auto bunkerAt = [&](int distance) {
    for (int step = 0; step < 200 && bunker->getDistance(at) != distance; ++step)
    {
      world.unit(bunker->getID()).x256 += bunker->getDistance(at) > distance ? 256 : -256;
      Match.step(1);
      Refresh();
    }
    return bunker->getDistance(at);
  };
  const struct
  {
    int distance;
    bool loaded, left;
  } cases[] = {{320, true, false}, {321, true, true}, {320, false, true}};
  for (const auto& c : cases)
  {
    world.unit(marine->getID()).status.transport = c.loaded ? bunker->getID() : bwsim::kNoUnit;
    ASSERT_EQ(bunkerAt(c.distance), c.distance);
    ASSERT_EQ(bunker->getLoadedUnits().size(), c.loaded ? 1u : 0u);
    Workers.rebalancedBases = {main, natural};
    Workers.rebalanceWorkers();
    EXPECT_EQ(Gathers(natural), !c.left) << c.distance << (c.loaded ? " loaded" : " empty");
  }
}

// Three threats or more within 384 pixels leave a base after frame 14000, with a flying
// attacker among them, or without a loaded Bunker within 192 pixels; else the defenders decide.
TEST_F(BramixWorkers, ThreeThreatsLeaveABaseLateWithAFlyerOrWithoutALoadedBunkerNear)
{
  const auto [main, natural] = TwoZerglingsAtTheNatural();
  const Position at = Natural->getPosition();
  Unit* third = PlaceAt(Foe, UnitTypes::Zerg_Zergling, at.x() + 100, at.y() + 100);
  ASSERT_NE(third, nullptr);
  ASSERT_NE(PlaceAt(Me, UnitTypes::Terran_Marine, at.x() - 100, at.y() + 100), nullptr);
  Unit* bunker = PlaceAt(Me, UnitTypes::Terran_Bunker, at.x() - 100, at.y() + 140);
  ASSERT_NE(bunker, nullptr);
  ASSERT_LE(bunker->getPosition().getDistance(at), 192);
  // Loaded by a Marine left at the main, far from the natural.
  Unit* loaded = PlaceAt(Me, UnitTypes::Terran_Marine, Main->getPosition().x(), Main->getPosition().y() + 96);
  ASSERT_NE(loaded, nullptr);
  Hold(4);
  auto& world = Match.world();
  Unit* flyer = nullptr;
  const auto kill = [&](Unit* unit) {
    world.killUnit(unit->getID());
    Match.step(1);
  };
  const struct
  {
    const char* name;
    std::size_t enemies;
    std::function<void()> change;
    bool inBunker;
    int frame;
    bool left;
  } cases[] = {
      {"three Zerglings", 3, [] {}, true, 14000, false},
      {"three Zerglings late", 3, [] {}, true, 14001, true},
      {"three Zerglings, the Bunker empty", 3, [] {}, false, 14000, true},
      {"two Zerglings, the Bunker empty", 2, [&] { kill(third); }, false, 14000, false},
      {"two Zerglings and a Mutalisk", 3, [&] { flyer = PlaceAt(Foe, UnitTypes::Zerg_Mutalisk, at.x() + 100, at.y() + 60); },
       true, 14000, true},
      // A Queen flies but does not attack.
      {"two Zerglings and a Queen", 3,
       [&] {
         kill(flyer);
         flyer = PlaceAt(Foe, UnitTypes::Zerg_Queen, at.x() + 100, at.y() + 60);
       },
       true, 14000, false},
  };
  for (const auto& c : cases)
  {
    c.change();
    world.unit(loaded->getID()).status.transport = c.inBunker ? bunker->getID() : bwsim::kNoUnit;
    Match.step(1);
    At(c.frame);
    ASSERT_EQ(enemyUnits.size(), c.enemies) << c.name;
    ASSERT_EQ(bunker->getLoadedUnits().size(), c.inBunker ? 1u : 0u) << c.name;
    Workers.rebalancedBases = {main, natural};
    Workers.rebalanceWorkers();
    EXPECT_EQ(Gathers(natural), !c.left) << c.name;
  }
}

TEST_F(BramixWorkers, TheIncomeIsTwoFortyFifthsAFramePerWorkerOnItsResource)
{
  Base* base = ActiveBase(Main, Depot);
  Unit* refinery = RefineryAt(Main);
  ASSERT_NE(refinery, nullptr);
  Hold(11);
  const UnitGroup nearby = base->getUnitsNearby();
  ASSERT_FALSE(nearby.empty());
  Unit* field = nearby[0];
  for (std::size_t i = 0; i < 11; ++i)
    Workers.workerRecords[Scvs[i]].miningResource = i < 10 ? field : refinery;
  At(5);
  Workers.update();
  EXPECT_DOUBLE_EQ(Workers.mineralIncomeRate, 10 * 2.0 / 45);
  EXPECT_DOUBLE_EQ(Workers.gasIncomeRate, 2.0 / 45);
}

// A worker with cargo is looked after while it returns it or stands guard, at most once in 24
// frames; one on guard is sent to the depot even with a target.
TEST_F(BramixWorkers, CargoIsCheckedOnlyOnTheWayBackOrOnGuard)
{
  ActiveBase(Main, Depot);
  // A worker a case, and one more to be a target.
  Hold(5);
  ScvsUpTo(6);
  Unit* other = Scvs[5];
  const struct
  {
    Order order;
    int carrying;
    bool targeted, checked;
  } cases[] = {{Orders::ReturnMinerals, 1, false, true}, {Orders::ReturnGas, 2, false, true},
               {Orders::PlayerGuard, 1, false, true},    {Orders::PlayerGuard, 1, true, true},
               {Orders::MoveToMinerals, 1, false, false}};
  int frame = 100;
  Unit** scvs = Scvs.data();
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.order.getName() + (test.targeted ? " with a target" : ""));
    Unit* scv = *scvs++;
    bwsim::UnitState& state = Match.world().unit(scv->getID());
    state.order = test.order;
    state.carrying = test.carrying;
    state.orderTarget = bwsim::kNoUnit;
    state.target = test.targeted ? other->getID() : bwsim::kNoUnit;
    Match.step(1);
    At(frame);
    ASSERT_EQ(scv->getOrder(), test.order);
    // Only the cargo is looked at: no rebalance, no resource to send the worker to.
    Workers.rebalancedBases = Bases.getActiveBases();
    Workers.lastRebalanceFrame = frame - 1;
    WorkerRecord& record = Workers.workerRecords[scv];
    record.assignedResource = record.miningResource = nullptr;
    record.lastCargoCheckFrame = frame - 25;
    Workers.update();
    EXPECT_EQ(record.lastCargoCheckFrame, test.checked ? frame : frame - 25);
    EXPECT_EQ(scv->getTarget() == Depot, test.checked);
    // Not again within 24 frames of the check.
    record.lastCargoCheckFrame = frame - 24;
    Workers.update();
    EXPECT_EQ(record.lastCargoCheckFrame, frame - 24);
    frame += 100;
  }
}

// A watched worker not on its way to its resource or a depot is sent back to its resource.
// Gas and a follow are always watched, minerals with two bases or on every 96th frame.
TEST_F(BramixWorkers, AWatchedWorkerOffItsTrackIsSentBackToItsResource)
{
  Base* main = ActiveBase(Main, Depot);
  Hold(1);
  ScvsUpTo(2);
  Unit* scv = Scvs[0];
  Unit* other = Scvs[1];
  const UnitGroup fields = main->getUnitsNearby();
  ASSERT_GE(fields.size(), 2u);
  Unit* field = fields[0];
  Unit* elsewhere = fields[1];
  const struct
  {
    Order order;
    Unit* target;
    int bases, frame;
    bool sent;
  } cases[] = {
      {Orders::MoveToMinerals, field, 1, 192, false},    {Orders::MoveToMinerals, Depot, 1, 192, false},
      {Orders::MoveToMinerals, elsewhere, 1, 192, true}, {Orders::MoveToMinerals, elsewhere, 1, 193, false},
      {Orders::WaitForMinerals, elsewhere, 2, 193, true}, {Orders::WaitForMinerals, field, 2, 193, false},
      {Orders::Follow, other, 1, 193, true},              {Orders::Follow, Depot, 1, 193, false},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.order.getName() + " to a " + test.target->getType().getName() + " on frame " +
                 std::to_string(test.frame) + " with bases " + std::to_string(test.bases));
    bwsim::UnitState& state = Match.world().unit(scv->getID());
    state.order = test.order;
    state.carrying = 0;
    state.orderTarget = state.target = test.target->getID();
    At(test.frame);
    ASSERT_EQ(scv->getOrder(), test.order);
    ASSERT_EQ(scv->getTarget(), test.target);
    Workers.rebalancedBases = Bases.getActiveBases();
    Workers.lastRebalanceFrame = test.frame - 1;
    Bases.baseCount = test.bases;
    WorkerRecord& record = Workers.workerRecords[scv];
    record.assignedResource = record.miningResource = field;
    state.lastCommandFrame = -1;
    Workers.update();
    Match.step(1);
    EXPECT_EQ(scv->getLastCommandFrame() != -1, test.sent);
    if (test.sent)
    {
      EXPECT_EQ(scv->getLastCommand().getTarget(), field);
    }
  }
}

// Every 48 frames a worker that neither gathers, builds nor repairs is stopped.
// A worker follows its assigned resource, but one on its way to a depot delivers first.
TEST_F(BramixWorkers, AWorkerMovesToItsAssignedResourceUnlessReturningToADepot)
{
  const UnitGroup fields = ActiveBase(Main, Depot)->getUnitsNearby();
  ASSERT_GE(fields.size(), 2u);
  // Mining the first, assigned the second.
  Unit* const mined = fields[0];
  Unit* const assigned = fields[1];
  Hold(1);
  Unit* scv = Scvs[0];
  const struct
  {
    Order order;
    Unit* target;
    bool mining, moved;
  } cases[] = {{Orders::ReturnMinerals, Depot, true, false},
               {Orders::PlayerGuard, nullptr, true, true},
               {Orders::MoveToMinerals, mined, true, true},
               {Orders::ReturnMinerals, Depot, false, true}};
  int frame = 101;  // off the periods that would order the worker about
  for (const auto& c : cases)
  {
    const std::string name = c.order.getName() + (c.mining ? ", mining another field" : ", mining none");
    bwsim::UnitState& state = Match.world().unit(scv->getID());
    state.order = c.order;
    state.carrying = c.order == Orders::ReturnMinerals ? 1 : 0;
    state.orderTarget = state.target = c.target != nullptr ? c.target->getID() : bwsim::kNoUnit;
    Match.step(1);
    At(frame);
    // The game may take another field for the target; it stays a field.
    Unit* target = scv->getTarget();
    ASSERT_EQ(target == nullptr, c.target == nullptr) << name;
    ASSERT_EQ(target != nullptr && target->getType().isResourceDepot(), c.target == Depot) << name;
    Workers.rebalancedBases = Bases.getActiveBases();
    Workers.lastRebalanceFrame = frame - 1;
    WorkerRecord& record = Workers.workerRecords[scv];
    record.assignedResource = assigned;
    record.miningResource = c.mining ? mined : nullptr;
    Workers.update();
    EXPECT_EQ(record.miningResource, c.moved ? assigned : mined) << name;
    frame += 2;
  }
}

TEST_F(BramixWorkers, AWorkerOffItsWorkIsStoppedOnTheFortyEighthFrame)
{
  ActiveBase(Main, Depot);
  Hold(1);
  Unit* scv = Scvs[0];
  for (const auto& [frame, stopped] : {std::pair{95, false}, std::pair{96, true}})
  {
    SCOPED_TRACE(frame);
    scv->move(Position(Depot->getPosition().x() + 300, Depot->getPosition().y() + 300));
    Match.step(1);
    At(frame);
    ASSERT_EQ(scv->getOrder(), Orders::Move);
    Workers.rebalancedBases = Bases.getActiveBases();
    Workers.lastRebalanceFrame = frame - 1;
    WorkerRecord& record = Workers.workerRecords[scv];
    record.assignedResource = record.miningResource = nullptr;
    Workers.update();
    Match.step(1);
    Refresh();
    EXPECT_EQ(scv->getOrder() != Orders::Move, stopped);
  }
}
// One enemy at a base with a defender beside it: the heavy hitters and the Lurker still make it
// left, any other enemy does not.
TEST_F(BramixWorkers, AReaverTankGuardianTemplarCarrierGhostOrLurkerLeavesADefendedBase)
{
  Base* main = ActiveBase(Main, Depot);
  Base* natural = ActiveBase(Natural, NaturalDepot());
  const Position at = Natural->getPosition();
  Hold(8);
  const struct
  {
    UnitType type;
    bool left;
  } cases[] = {{UnitTypes::Protoss_Reaver, true},
               {UnitTypes::Terran_Siege_Tank_Tank_Mode, true},
               {UnitTypes::Terran_Siege_Tank_Siege_Mode, true},
               {UnitTypes::Zerg_Guardian, true},
               {UnitTypes::Protoss_High_Templar, true},
               {UnitTypes::Protoss_Carrier, true},
               {UnitTypes::Terran_Ghost, true},
               {UnitTypes::Zerg_Lurker, true},
               {UnitTypes::Zerg_Zergling, false},
               {UnitTypes::Terran_Marine, false},
               {UnitTypes::Terran_Vulture, false},
               {UnitTypes::Terran_Goliath, false},
               {UnitTypes::Zerg_Mutalisk, false},
               {UnitTypes::Zerg_Queen, false},
               {UnitTypes::Protoss_Dragoon, false},
               {UnitTypes::Protoss_Archon, false},
               {UnitTypes::Protoss_Arbiter, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.type.getName());
    // A defender a case: the heavy hitters kill the last one.
    Unit* marine = PlaceAt(Me, UnitTypes::Terran_Marine, at.x() - 100, at.y() + 100);
    Unit* enemy = PlaceAt(Foe, c.type, at.x() + 60, at.y() + 100);
    ASSERT_NE(marine, nullptr);
    ASSERT_NE(enemy, nullptr);
    ASSERT_EQ(enemyUnits.size(), 1u);
    Workers.rebalancedBases = {main, natural};
    Workers.rebalanceWorkers();
    EXPECT_EQ(Gathers(natural), !c.left);
    Match.world().killUnit(enemy->getID());
    Match.world().killUnit(marine->getID());
    Match.step(1);
    Refresh();
  }
}

// At each rebalance a worker idle or more than 320 pixels from its resource gives up its place,
// which the nearest worker then takes.
TEST_F(BramixWorkers, AWorkerIdleOrPast320PixelsFromItsResourceGivesItsPlaceToTheNearest)
{
  Base* base = ActiveBase(Main, Depot);
  Hold(2);
  const UnitGroup fields = base->getUnitsNearby();
  ASSERT_GE(fields.size(), 2u);
  Unit* first = fields[0];
  Unit* away = Scvs[0];
  Unit* near = Scvs[1];
  auto& world = Match.world();
  // Right below the first field.
  bwsim::UnitState& nearState = world.unit(near->getID());
  nearState.x256 = first->getPosition().x() * 256;
  nearState.y256 = (first->getPosition().y() + 30) * 256;
  const struct
  {
    int distance;
    bool idle, kept;
  } cases[] = {{320, false, true}, {321, false, false}, {320, true, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.distance) + (c.idle ? " idle" : ""));
    const Order order = c.idle ? Orders::PlayerGuard : Orders::HoldPosition;
    bwsim::UnitState& state = world.unit(away->getID());
    state.x256 = (first->getPosition().x() + c.distance + 43) * 256;
    state.y256 = first->getPosition().y() * 256;
    for (int step = 0; step < 60 && away->getDistance(first) != c.distance; ++step)
    {
      state.x256 += away->getDistance(first) > c.distance ? -256 : 256;
      state.order = order;
      Match.step(1);
      Refresh();
    }
    state.order = order;
    Match.step(1);
    Refresh();
    ASSERT_EQ(away->getDistance(first), c.distance);
    ASSERT_EQ(away->isIdle(), c.idle);
    // The other place is the field nearest the worker that may move.
    Unit* second = nullptr;
    for (Unit* field : fields)
      if (field != first && (second == nullptr || away->getDistance(field) < away->getDistance(second)))
        second = field;
    ASSERT_LT(near->getDistance(first) + away->getDistance(second), near->getDistance(second) + away->getDistance(first));
    Workers.resourceBases = {{first, base}, {second, base}};
    Workers.resourceQuotas = {{first, 1}, {second, 1}};
    Workers.resourceWorkers.clear();
    Workers.workerRecords[away].assignedResource = first;
    Workers.workerRecords[near].assignedResource = nullptr;
    Workers.assignWorkersToResources();
    EXPECT_EQ(Workers.resourceWorkers[first], std::vector<Unit*>{c.kept ? away : near});
    EXPECT_EQ(Workers.resourceWorkers[second], std::vector<Unit*>{c.kept ? near : away});
  }
}

// With no field at a usable base the workers go to the field nearest home by ground that has no
// enemy within 350 pixels; busy ones only on every 1200th frame.
TEST_F(BramixWorkers, WithoutAUsableBaseWorkersMineTheNearestFieldWithNoEnemyWithin350)
{
  Hold(2);
  Unit* scv = Scvs[0];
  Unit* nearest = nullptr;
  int best = 0;
  for (Unit* field : mineralFields)
  {
    const int distance = getGroundDistance(Home.getHomeTilePosition(), field->getTilePosition());
    if (distance != -1 && (nearest == nullptr || distance < best))
    {
      nearest = field;
      best = distance;
    }
  }
  ASSERT_NE(nearest, nullptr);
  Unit* zergling = PlaceAt(Foe, UnitTypes::Zerg_Zergling, nearest->getPosition().x() + 380, nearest->getPosition().y());
  ASSERT_NE(zergling, nullptr);
  auto& world = Match.world();
  Workers.rebalancedBases.clear();
  for (const auto& [distance, chosen] : {std::pair{351, true}, std::pair{350, false}})
  {
    SCOPED_TRACE(distance);
    bwsim::UnitState& state = world.unit(zergling->getID());
    for (int step = 0; step < 60 && zergling->getDistance(nearest->getPosition()) != distance; ++step)
    {
      state.x256 += zergling->getDistance(nearest->getPosition()) > distance ? -256 : 256;
      Match.step(1);
      Refresh();
    }
    ASSERT_EQ(zergling->getDistance(nearest->getPosition()), distance);
    scv->stop();
    Match.step(1);
    At(Broodwar->getFrameCount() / 1200 * 1200 + 600);
    ASSERT_TRUE(scv->isIdle());
    Workers.fallbackMineral = nullptr;
    Workers.rebalanceWorkers();
    EXPECT_TRUE(Workers.mineralQueue.empty());
    ASSERT_NE(Workers.fallbackMineral, nullptr);
    EXPECT_EQ(Workers.fallbackMineral == nearest, chosen);
    Match.step(1);
    Refresh();
    EXPECT_EQ(scv->getOrderTarget(), Workers.fallbackMineral);
  }

  // A busy worker is sent only on the period's frame; an offered one is taken for the field.
  for (const auto& [offset, sent] : {std::pair{1, false}, std::pair{0, true}})
  {
    SCOPED_TRACE(offset);
    scv->move(Position(Depot->getPosition().x() + 200, Depot->getPosition().y() + 200));
    Match.step(1);
    At(2400 + offset);
    ASSERT_EQ(scv->getOrder(), Orders::Move);
    Workers.rebalanceWorkers();
    Match.step(1);
    Refresh();
    EXPECT_EQ(scv->getOrder() != Orders::Move, sent);
  }
  ScvsUpTo(3);
  Workers.onOffer({Scvs[2]});
  EXPECT_EQ(Workers.workerRecords[Scvs[2]].assignedResource, Workers.fallbackMineral);
}

// A lost refinery leaves the workers listed on it without it as their resource; a lost worker
// leaves the records and every list.
TEST_F(BramixWorkers, ALostRefineryOrWorkerLeavesTheRecordsThatNamedIt)
{
  Base* base = ActiveBase(Main, Depot);
  Unit* refinery = RefineryAt(Main);
  ASSERT_NE(refinery, nullptr);
  Unit* field = base->getUnitsNearby()[0];
  Hold(3);
  Workers.workerRecords[Scvs[0]] = {refinery, refinery, 0};
  Workers.workerRecords[Scvs[1]] = {field, refinery, 0};
  // Not listed on the refinery: left alone.
  Workers.workerRecords[Scvs[2]] = {refinery, refinery, 0};
  Workers.resourceWorkers = {{refinery, {Scvs[0], Scvs[1]}}, {field, {Scvs[2]}}};
  Workers.onRemoveUnit(refinery);
  EXPECT_EQ(Workers.workerRecords[Scvs[0]].miningResource, nullptr);
  EXPECT_EQ(Workers.workerRecords[Scvs[0]].assignedResource, nullptr);
  EXPECT_EQ(Workers.workerRecords[Scvs[1]].miningResource, field);
  EXPECT_EQ(Workers.workerRecords[Scvs[1]].assignedResource, nullptr);
  EXPECT_EQ(Workers.workerRecords[Scvs[2]].assignedResource, refinery);

  Workers.onRemoveUnit(Scvs[1]);
  EXPECT_EQ(Workers.workerRecords.count(Scvs[1]), 0u);
  EXPECT_EQ(Workers.resourceWorkers[refinery], std::vector<Unit*>{Scvs[0]});
  EXPECT_EQ(Workers.resourceWorkers[field], std::vector<Unit*>{Scvs[2]});
}

// On the 48th frame a repairing worker goes on unless its target is away from home and its
// resource more than 960 pixels off.
TEST_F(BramixWorkers, ARepairingWorkerIsStoppedOnlyAwayFromHomeAndFarFromItsResource)
{
  // The agents read the home region from the module's profile.
  struct HomeOfAgents
  {
    explicit HomeOfAgents(IPlayerProfileExt* home) { playerProfileExt = home; }
    ~HomeOfAgents() { playerProfileExt = nullptr; }
  } homeOfAgents(&Home);
  ActiveBase(Main, Depot);
  Hold(1);
  Unit* scv = Scvs[0];
  // A Bunker at the base nearest the map's centre, which then sees its fields.
  const Position centre(State->mapWidth * 16, State->mapHeight * 16);
  BWTA::BaseLocation* middle = nullptr;
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
    if (middle == nullptr || location->getPosition().getDistance(centre) < middle->getPosition().getDistance(centre))
      middle = location;
  ASSERT_NE(middle, nullptr);
  Unit* bunker = PlaceAt(Me, UnitTypes::Terran_Bunker, middle->getPosition().x() + 96, middle->getPosition().y());
  ASSERT_NE(bunker, nullptr);
  Match.step(1);
  Refresh();
  ASSERT_NE(BWTA::getRegion(bunker->getTilePosition()), Home.HomeRegion);
  ASSERT_EQ(BWTA::getRegion(Depot->getTilePosition()), Home.HomeRegion);
  auto& world = Match.world();
  Unit *middleField = nullptr, *homeField = nullptr;
  for (Unit* field : mineralFields)
  {
    if (middleField == nullptr || bunker->getDistance(field) < bunker->getDistance(middleField))
      middleField = field;
    if (homeField == nullptr || Depot->getDistance(field) < Depot->getDistance(homeField))
      homeField = field;
  }
  ASSERT_NE(middleField, nullptr);
  ASSERT_NE(middleField, homeField);
  const struct
  {
    Unit* target;
    Unit* resource;
    bool far, stopped;
  } cases[] = {{bunker, homeField, true, true},
               {bunker, middleField, false, false},
               {bunker, nullptr, false, false},
               {Depot, middleField, true, false}};
  int frame = 96;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << (c.target == bunker ? "away" : "at home") << " to "
                                    << (c.resource == nullptr ? "no" : c.far ? "a far" : "a near") << " resource");
    world.unit(c.target->getID()).hp256 = 100 * 256;
    bwsim::UnitState& state = world.unit(scv->getID());
    state.x256 = c.target->getPosition().x() * 256;
    state.y256 = (c.target->getPosition().y() + c.target->getType().dimensionDown() + 12) * 256;
    state.order = Orders::Repair;
    state.orderTarget = state.target = c.target->getID();
    Match.step(1);
    At(frame);
    ASSERT_TRUE(scv->isRepairing());
    ASSERT_EQ(scv->getTarget(), c.target);
    if (c.resource != nullptr)
    {
      ASSERT_EQ(scv->getDistance(c.resource) > 960, c.far);
    }
    Workers.rebalancedBases = Bases.getActiveBases();
    Workers.lastRebalanceFrame = frame - 1;
    WorkerRecord& record = Workers.workerRecords[scv];
    record.assignedResource = record.miningResource = c.resource;
    Workers.update();
    Match.step(1);
    Refresh();
    EXPECT_EQ(scv->isRepairing(), !c.stopped);
    frame += 96;
  }
}
}  // namespace
