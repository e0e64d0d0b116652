// The production, tech and upgrade managers in a simulated match on Crossing: which request a
// building won takes, the caps and the retry throttle, lifted buildings, lost buildings, the
// expansion saving gate, a finished unit counted once, the hangar caps, the Zerg halls' stand-ins,
// and the research and upgrade queues.
#include "ProductionScene.h"

#include "core/PlayerProfileResources.h"
#include "core/RequestedTypes.h"
#include "military/WarManager.h"
#include "production/ConstructionManager.h"
#include "production/ProductionManager.h"
#include "production/TechManager.h"
#include "production/UpgradeManager.h"

#include <cstdlib>
#include <list>
#include <utility>
#include <vector>

using namespace BWAPI;

namespace
{
// Test fixture wiring the three managers to one Arbitrator and one RequestedTypes. They therefore
// compete for the same buildings, and all of them ask the same expansion gate. The world, the
// records and the placer come from ProductionScene, whose constructor has finished before any
// member here takes a pointer from it.
class BramixProducers : public ProductionScene
{
protected:
  BramixProducers()
      : War(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
        Resources(Own.get()),
        Construction(&Arbiter, State.get(), &Home, Placer.get()),
        Requested(State.get(), &Resources, nullptr, Own.get(), &Construction, nullptr),
        Production(&Arbiter, Placer.get(), &Requested),
        Tech(&Arbiter, &Requested),
        Upgrades(&Arbiter, &Requested)
  {
    // A fixed seed makes every draw from the C random generator repeat from run to run.
    std::srand(3);
    // The global must point at a live WarManager, because the landing test steers the production
    // code through War.attackStage.
    warManager = &War;
    Tech.buildingPlacer = Upgrades.buildingPlacer = Placer.get();
    // Plenty of both resources, so that money holds nothing back until a test lowers it on
    // purpose.
    GiveMoney(5000, 5000);
  }
  // The destructor body runs before the members are destroyed, so the global is cleared while War
  // still exists and never dangles into the next test.
  ~BramixProducers() override { warManager = nullptr; }

  // One frame as the main manager runs it: the world, the records, the managers, the Arbitrator.
  void Frame(int frames = 1)
  {
    // The order matters. The records are refreshed after the world moves, the managers then bid on
    // what they see, and the Arbitrator settles those bids last. One pass is thus enough for a
    // building to be won with its request; the tests allow further passes before they expect the
    // game to show the order.
    for (int i = 0; i < frames; ++i)
    {
      Match.step(1);
      Refresh();
      Production.update();
      Tech.update();
      Upgrades.update();
      Arbiter.update();
    }
  }

  Unit* Building(UnitType type)
  {
    // Asks the real placer for a site, so buildings placed one after another do not need
    // hand-picked tiles. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value; the test goes on after a failure here.
    const TilePosition site = Placer->getBuildLocation(TilePositions::None, type, 0);
    EXPECT_NE(site, TilePositions::None) << type.getName();
    return PlaceAtTile(Me, type, site.x(), site.y());
  }

  // A Command Center queued at a base location other than the start.
  void QueueExpansion()
  {
    // Takes the first base location whose tile differs from the Depot's and stops there. The count
    // of exactly 1 afterwards means the helper suits one call per test.
    for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
      if (location->getTilePosition() != Depot->getTilePosition())
      {
        Construction.build(UnitTypes::Terran_Command_Center, location->getTilePosition());
        break;
      }
    ASSERT_EQ(Construction.countPlannedExpansions(true), 1);
  }

  // The parent with the add-on attached beside it.
  Unit* WithAddon(UnitType type, UnitType addon)
  {
    Unit* parent = Building(type);
    if (parent == nullptr)
      return nullptr;
    const TilePosition at = parent->getTilePosition();
    // The parent covers 4 by 3 tiles and the add-on 2 by 2, flush with the parent's bottom edge.
    // With the parent at (10, 20), columns 10 to 13 and rows 20 to 22 are taken, and the add-on
    // goes to (14, 21).
    const int attached = Match.placeAtTile(Me, addon, at.x() + 4, at.y() + 1);
    // The link is written on both units by ID. The managers see it only once the world has stepped
    // and the records are refreshed, which the next Frame does.
    Match.world().unit(parent->getID()).addon = attached;
    Match.world().unit(attached).addonParent = parent->getID();
    return parent;
  }

  // With the cap of the type standing, the maker held for one more trains none; one fewer,
  // and it trains.
  void ExpectCapped(Unit* maker, UnitType type, int cap)
  {
    // Checks the cap from both sides with one maker. The units are placed straight into the world,
    // 32 pixels apart, so they count as standing without ever having been requested.
    for (int i = 0; i < cap; ++i)
      Match.place(Me, type, Depot->getPosition().x() - 200 + 32 * i, Depot->getPosition().y() + 120);
    // Four Supply Depots add 32 supply, more than the nine Ghosts (9) or the seven Science Vessels
    // (14) use, so a refusal cannot come from supply.
    for (int i = 0; i < 4; ++i)
      Building(UnitTypes::Terran_Supply_Depot);
    Production.train(type, false);
    Frame(5);
    ASSERT_EQ(static_cast<int>(ownUnits.ofType(type).size()), cap);
    // The maker must hold the request and still be idle. Without this check, a maker that never
    // won the request would pass as capped.
    EXPECT_EQ(Production.getBuildType(maker), type);
    EXPECT_FALSE(maker->isTraining());

    // One below the cap, the request already held must go through without being queued again.
    // Eight frames leave room for the retry throttle.
    Match.world().killUnit(ownUnits.ofType(type)[0]->getID());
    Frame(8);
    EXPECT_TRUE(maker->isTraining());
  }

  // An expansion queued just after the last one, with the money given.
  void SaveForExpansionWith(int minerals, int gas)
  {
    // The saving window is counted from lastExpansionFrame, so setting it to the current frame
    // leaves the whole window ahead. The money is set before the refresh, so that the records and
    // the gate agree on it when the test asks.
    State->lastExpansionFrame = State->frame;
    QueueExpansion();
    GiveMoney(minerals, gas);
    Refresh();
  }

  // Reads the amount of the first entry in the bidder list and gives 0 when nobody bids, so a test
  // can compare it without checking for an empty list.
  double TopBid(Unit* unit)
  {
    const auto bidders = Arbiter.getAllBidders(unit);
    return bidders.empty() ? 0 : bidders.front().second;
  }

  // Members are built in this order, whatever the order of the initialiser list. Resources and
  // Construction must stay above Requested, and Arbiter and Requested above the three managers
  // that keep pointers to them. Destruction runs the other way, so the managers go first.
  Arbitrator::Arbitrator<Unit*, double> Arbiter;
  WarManager War;
  PlayerProfileResources Resources;
  ConstructionManager Construction;
  RequestedTypes Requested;
  ProductionManager Production;
  TechManager Tech;
  UpgradeManager Upgrades;
};

// The Tank is queued first but needs a Machine Shop, so the Factory must look past the front of
// the queue to the Vulture. The Tank is neither dropped nor moved: it is still the front entry
// afterwards.
TEST_F(BramixProducers, AFactoryWithoutMachineShopTakesTheVultureAndTheTankWaits)
{
  Unit* factory = Building(UnitTypes::Terran_Factory);
  ASSERT_TRUE(Production.train(UnitTypes::Terran_Siege_Tank_Tank_Mode, false));
  ASSERT_TRUE(Production.train(UnitTypes::Terran_Vulture, false));
  Frame();
  EXPECT_EQ(Production.getBuildType(factory), UnitTypes::Terran_Vulture);
  ASSERT_EQ(Production.trainQueues[UnitTypes::Terran_Factory].size(), 1u);
  EXPECT_EQ(Production.trainQueues[UnitTypes::Terran_Factory].front().type, UnitTypes::Terran_Siege_Tank_Tank_Mode);
  EXPECT_EQ(TopBid(factory), 100);
  Frame(3);
  EXPECT_TRUE(factory->isTraining());
  // A unit in training still counts as planned, so a caller that asks for the count does not order
  // it twice.
  EXPECT_EQ(Production.getPlannedCount(UnitTypes::Terran_Vulture), 1);

  // Refused types must leave no trace. The queue is looked up with count because operator[] would
  // itself create the Larva entry that the check says is absent.
  EXPECT_FALSE(Production.train(UnitTypes::Zerg_Zergling, false));
  EXPECT_FALSE(Production.train(UnitTypes::Terran_Barracks, false));
  EXPECT_EQ(Production.getPlannedCount(UnitTypes::Zerg_Zergling), 0);
  EXPECT_EQ(Production.trainQueues.count(UnitTypes::Zerg_Larva), 0u);
}

TEST_F(BramixProducers, ATankGoesOnlyToAFactoryWithItsShopAndANoAddonRequestOnlyToOneWithout)
{
  Unit* bare = Building(UnitTypes::Terran_Factory);
  Unit* withShop = Building(UnitTypes::Terran_Factory);
  ASSERT_NE(bare, nullptr);
  ASSERT_NE(withShop, nullptr);
  const TilePosition at = withShop->getTilePosition();
  const int shop = Match.placeAtTile(Me, UnitTypes::Terran_Machine_Shop, at.x() + 4, at.y() + 1);
  Match.world().unit(withShop->getID()).addon = shop;
  Match.world().unit(shop).addonParent = withShop->getID();
  // The hand-written link has to pass through a step and a refresh before getAddon can return the
  // shop.
  Match.step(1);
  Refresh();
  ASSERT_NE(withShop->getAddon(), nullptr);

  // Whichever Factory is offered first, the one request that fits each goes to it.
  using Request = std::pair<UnitType, bool>;  // type, no add-on
  const Request tank{UnitTypes::Terran_Siege_Tank_Tank_Mode, false}, vulture{UnitTypes::Terran_Vulture, true};
  // Each list holds two copies of the request that one Factory must pass over. With a single Tank,
  // the Factory with the shop could take it first and leave the bare one only the Vulture, and the
  // skipping would go untested. In the second list the same holds for the no-add-on Vultures and
  // the Factory with its shop.
  for (const std::vector<Request>& queue : {std::vector<Request>{tank, tank, vulture}, {vulture, vulture, tank}})
  {
    // A fresh Arbitrator and manager for each list, so that no owner, bid or request carries over
    // from the first order to the second.
    Arbitrator::Arbitrator<Unit*, double> arbiter;
    ProductionManager production(&arbiter, Placer.get(), &Requested);
    for (const auto& [type, noAddon] : queue)
      production.train(type, noAddon);
    production.update();
    arbiter.update();
    EXPECT_EQ(production.getBuildType(bare), UnitTypes::Terran_Vulture) << queue.front().first.getName();
    EXPECT_EQ(production.getBuildType(withShop), UnitTypes::Terran_Siege_Tank_Tank_Mode) << queue.front().first.getName();
  }
}

TEST_F(BramixProducers, TenMedicsOr75WorkersStopOnlyThoseTypes)
{
  // Medics need an Academy, so it stands before the request is made.
  Building(UnitTypes::Terran_Academy);
  Unit* medics = Building(UnitTypes::Terran_Barracks);
  Production.train(UnitTypes::Terran_Medic, false);
  // This pass ties the Medic to the only Barracks there is. The second Barracks and the Marine
  // come afterwards, so it is certain which building holds which request.
  Frame();
  Unit* marines = Building(UnitTypes::Terran_Barracks);
  Production.train(UnitTypes::Terran_Marine, false);
  Production.train(UnitTypes::Terran_SCV, false);
  for (int i = 0; i < 10; ++i)
    Match.place(Me, UnitTypes::Terran_Medic, Depot->getPosition().x() - 200 + 20 * i, Depot->getPosition().y() + 120);
  // The scene already has 4 SCVs, so 71 more make 75. They stand in rows of 30, 12 pixels apart,
  // with 20 pixels between rows: number 70 is in column 10 of row 2.
  for (int i = 0; i < 71; ++i)
    Match.place(Me, UnitTypes::Terran_SCV, Depot->getPosition().x() - 200 + 12 * (i % 30),
                Depot->getPosition().y() + 160 + 20 * (i / 30));
  // Twelve depots add 96 supply, enough for 75 SCVs and 10 Medics with room left for the Marine,
  // so only the caps can stop training.
  for (int i = 0; i < 12; ++i)
    Building(UnitTypes::Terran_Supply_Depot);
  Frame(5);
  ASSERT_EQ(ownWorkers.size(), 75u);
  EXPECT_EQ(Production.getBuildType(medics), UnitTypes::Terran_Medic);
  EXPECT_EQ(Production.getBuildType(Depot), UnitTypes::Terran_SCV);
  EXPECT_FALSE(medics->isTraining());
  EXPECT_FALSE(Depot->isTraining());
  // The Marine shows that a reached cap blocks its own type and does not end the pass for the
  // other buildings.
  EXPECT_TRUE(marines->isTraining());

  // One Medic and one SCV fewer: both train after the throttle.
  ASSERT_FALSE(ownUnits.ofType(UnitTypes::Terran_Medic).empty());
  Match.world().killUnit(ownUnits.ofType(UnitTypes::Terran_Medic)[0]->getID());
  ASSERT_FALSE(ownWorkers.empty());
  Match.world().killUnit(ownWorkers[0]->getID());
  // Eight frames, so that the held requests get another attempt after the throttle; neither is
  // queued again.
  Frame(8);
  EXPECT_TRUE(medics->isTraining());
  EXPECT_TRUE(Depot->isTraining());
}

TEST_F(BramixProducers, NineGhostsStopTheGhostsAndEightLeaveThemTraining)
{
  // A Ghost needs the Academy and a Science Facility with Covert Ops. Both stand, so the number of
  // Ghosts is the only thing left to refuse it.
  Building(UnitTypes::Terran_Academy);
  ASSERT_NE(WithAddon(UnitTypes::Terran_Science_Facility, UnitTypes::Terran_Covert_Ops), nullptr);
  Unit* barracks = Building(UnitTypes::Terran_Barracks);
  ExpectCapped(barracks, UnitTypes::Terran_Ghost, 9);
}

TEST_F(BramixProducers, ARefusedTrainIsRetriedOnlyAfterTheThrottle)
{
  Unit* barracks = Building(UnitTypes::Terran_Barracks);
  Production.train(UnitTypes::Terran_Marine, false);
  Frame();
  ASSERT_EQ(Production.getBuildType(barracks), UnitTypes::Terran_Marine);
  // The records alone, the world held still: every attempt is seen in lastAttemptFrame.
  const int latency = Broodwar->getLatencyFrames();
  // The last attempt is put 50 frames ahead, clear of anything the pass above recorded, and the
  // loop counts from there. With a latency of 2, the frames up to refused + 6 must leave the
  // record alone, and refused + 7 is the first to try again.
  const int refused = State->frame + 50;
  Production.trainers[barracks].lastAttemptFrame = refused;
  for (int frame = refused + 1; frame <= refused + 2 + 2 * latency; ++frame)
  {
    // Only the recorded frame moves. Stepping the match could start the Marine, and there would be
    // no retry left to observe.
    State->frame = frame;
    Production.update();
    EXPECT_EQ(Production.trainers[barracks].lastAttemptFrame, refused) << frame;
  }
  State->frame = refused + 3 + 2 * latency;
  Production.update();
  EXPECT_EQ(Production.trainers[barracks].lastAttemptFrame, State->frame);
}

TEST_F(BramixProducers, ALiftedBarracksStaysUpUntilFrame19000OrWhileTheArmyAdvances)
{
  Unit* barracks = Building(UnitTypes::Terran_Barracks);
  Unit* factory = Building(UnitTypes::Terran_Factory);
  Production.train(UnitTypes::Terran_Marine, false);
  Production.train(UnitTypes::Terran_Vulture, false);
  Frame();
  ASSERT_EQ(Production.trainers.size(), 2u);
  // With no money neither building can start its unit; a building that is training could not lift
  // off.
  GiveMoney(0, 0);
  for (Unit* building : {barracks, factory})
    Match.command(Me, UnitCommand::lift(building));
  Frame(40);
  ASSERT_TRUE(barracks->isLifted());
  // The Factory comes down as soon as it is idle in the air, the Barracks stays up.
  for (int i = 0; i < 300 && factory->isLifted(); ++i)
    Frame();
  EXPECT_FALSE(factory->isLifted());
  EXPECT_TRUE(barracks->isLifted());

  struct Case
  {
    int frame, stage;
    bool lands;
  };
  // The Barracks lands only after frame 19000 and with attackStage 0. Frame 19000 itself is still
  // too early, and at 19001 the stages 1 and 3 keep it up. The landing case comes last because it
  // ends the hovering that the others start from.
  const Case cases[] = {{19000, 0, false}, {19001, 1, false}, {19001, 3, false}, {19001, 0, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.frame);
    SCOPED_TRACE(c.stage);
    State->frame = c.frame;
    War.attackStage = c.stage;
    // Stop leaves the Barracks idle in the air, so an order from the case before cannot be
    // mistaken for this one's result.
    Match.command(Me, UnitCommand::stop(barracks));
    Match.step(1);
    // The frame is written again after the step and only the registry is refreshed, so that
    // Production reads the frame of the case and not that of the match.
    State->frame = c.frame;
    Registry->refresh();
    Production.update();
    // The order given by the update shows in getOrder only after the world has stepped.
    Match.step(1);
    EXPECT_EQ(barracks->getOrder() == Orders::BuildingLand, c.lands);
  }
}

// The Marine is in training and the Firebat still queued when the Barracks dies. The Marine must
// come back ahead of the Firebat, and its planned count must stay 1, neither lost nor doubled.
TEST_F(BramixProducers, ADestroyedTrainerReturnsItsRequestToTheFront)
{
  Unit* barracks = Building(UnitTypes::Terran_Barracks);
  Production.train(UnitTypes::Terran_Marine, false);
  Production.train(UnitTypes::Terran_Firebat, false);
  Frame(4);
  ASSERT_TRUE(barracks->isTraining());
  Match.world().killUnit(barracks->getID());
  Match.step(1);
  // The test passes the loss on by hand, to the Arbitrator and to the manager, since stepping the
  // world does not call either of them.
  Arbiter.onRemoveObject(barracks);
  Production.onRemoveUnit(barracks);
  const auto& queue = Production.trainQueues[UnitTypes::Terran_Barracks];
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue.front().type, UnitTypes::Terran_Marine);
  EXPECT_EQ(Production.getPlannedCount(UnitTypes::Terran_Marine), 1);
  EXPECT_EQ(Production.getBuildType(barracks), UnitTypes::None);
}

TEST_F(BramixProducers, TheSavingGateHoldsForAnUnstartedExpansionWithinItsWindowWhileMoneyIsShort)
{
  QueueExpansion();
  struct Case
  {
    int minerals, sinceExpansion, cost;
    bool save;
  };
  // At 1100 minerals a cost of 800 leaves 300, under the 400 to be kept, so the gate saves; 700
  // leaves exactly 400 and passes. The window includes frame 4320 and ends before 4321. With 1200
  // in hand the gate stays open even for a cost of 1000, which leaves only 200.
  const Case cases[] = {
      {1100, 100, 800, true}, {1100, 100, 700, false}, {1100, 4321, 800, false},
      {1100, 4320, 800, true}, {1200, 100, 1000, false},
  };
  for (const Case& c : cases)
  {
    GiveMoney(c.minerals, 0);
    Frame(1);
    Refresh();
    // Set after the frame and the refresh, so that the distance to the current frame is exactly
    // the one in the case.
    State->lastExpansionFrame = State->frame - c.sinceExpansion;
    EXPECT_EQ(Requested.shouldSaveForExpansion(c.cost), c.save) << c.minerals << " " << c.sinceExpansion << " " << c.cost;
  }
}

TEST_F(BramixProducers, SavingForAnExpansionStopsEveryHeldBuildingThatFrame)
{
  // 460 minerals: a Vulture (75) would leave less than 400, a Marine (50) would not.
  SaveForExpansionWith(460, 0);
  ASSERT_TRUE(Requested.shouldSaveForExpansion(75));
  ASSERT_FALSE(Requested.shouldSaveForExpansion(50));
  Unit* factory = Building(UnitTypes::Terran_Factory);
  Unit* barracks = Building(UnitTypes::Terran_Barracks);
  Production.train(UnitTypes::Terran_Vulture, false);
  Production.train(UnitTypes::Terran_Marine, false);
  Frame(6);
  ASSERT_EQ(Production.trainers.size(), 2u);
  // The Factory comes first in the walk, so the Barracks after it waits too.
  ASSERT_EQ(Production.trainers.begin()->first, factory);
  EXPECT_FALSE(factory->isTraining());
  EXPECT_FALSE(barracks->isTraining());
}

// A Marine finished while the walk stops short of its Barracks, saving for an expansion at the
// Factory before it, is counted once: as completed, no longer as planned.
TEST_F(BramixProducers, AFinishedUnitCountsOnceWhileTheWalkHasNotRetiredIt)
{
  Unit* factory = Building(UnitTypes::Terran_Factory);
  Unit* barracks = Building(UnitTypes::Terran_Barracks);
  Production.train(UnitTypes::Terran_Marine, false);
  Frame(4);
  ASSERT_TRUE(barracks->isTraining());
  // The gate closes only now, with the Marine already under way. 460 minerals stop the Vulture,
  // and with it the walk, before the Barracks is reached.
  State->lastExpansionFrame = State->frame;
  QueueExpansion();
  GiveMoney(460, 0);
  Production.train(UnitTypes::Terran_Vulture, false);
  for (int frame = 0; frame < 600 && Broodwar->self()->completedUnitCount(UnitTypes::Terran_Marine) == 0; ++frame)
    Frame();
  // More passes after the Marine is out, giving the walk every chance to retire the Barracks if it
  // got that far.
  Frame(24);
  ASSERT_EQ(Broodwar->self()->completedUnitCount(UnitTypes::Terran_Marine), 1);
  ASSERT_EQ(Production.trainers.begin()->first, factory);
  EXPECT_FALSE(factory->isTraining());
  EXPECT_EQ(Production.trainers.count(barracks), 1u);  // not retired yet
  // The Barracks still has its entry, yet the finished Marine must not count as planned, or it
  // would be counted twice. The Vulture, held but not started, still does.
  EXPECT_EQ(Production.getPlannedCount(UnitTypes::Terran_Marine), 0);
  EXPECT_EQ(Production.getPlannedCount(UnitTypes::Terran_Vulture), 1);
}

TEST_F(BramixProducers, AnUpgradeAsksTheGateWithThePriceOfItsPlannedLevel)
{
  const UpgradeType weapons = UpgradeTypes::Terran_Ship_Weapons;
  ASSERT_EQ(weapons.mineralPrice(), 100);
  ASSERT_EQ(weapons.mineralPriceFactor(), 50);
  // Each call queues the next level, so three calls fill the queue with levels 1 to 3, and a
  // fourth is refused because the upgrade has no level beyond that.
  for (int level = 1; level <= 3; ++level)
    EXPECT_TRUE(Upgrades.upgrade(weapons));
  EXPECT_FALSE(Upgrades.upgrade(weapons));
  EXPECT_EQ(Upgrades.getPlannedLevel(weapons), 3);
  const auto& queue = Upgrades.upgradeQueues[UnitTypes::Terran_Armory];
  ASSERT_EQ(queue.size(), 3u);
  EXPECT_EQ(queue.back().level, 3);

  // Planned level 2: the price asked is 100 + 2 x 50 = 200, which leaves 399 of 599.
  Upgrades.plannedLevels[weapons] = 2;
  SaveForExpansionWith(599, 500);
  ASSERT_FALSE(Requested.shouldSaveForExpansion(199));
  ASSERT_TRUE(Requested.shouldSaveForExpansion(200));
  Unit* armory = Building(UnitTypes::Terran_Armory);
  Frame(5);
  // The Armory did win its request, so it is the gate that keeps it from upgrading and not an
  // empty hand.
  EXPECT_EQ(Upgrades.upgraders.size(), 1u);
  EXPECT_FALSE(armory->isUpgrading());
}

TEST_F(BramixProducers, AnIdleAcademyTakesTheResearchItCanStartAndABusyOneIsDeclined)
{
  Unit* academy = Building(UnitTypes::Terran_Academy);
  // Restoration is already researched, so the Academy cannot start it. It must be passed over in
  // favour of Stim Packs and stay in the queue.
  Match.world().player(Me).researched[TechTypes::Restoration.getID()] = 1;
  Tech.research(TechTypes::Restoration);
  Tech.research(TechTypes::Stim_Packs);
  Frame();
  ASSERT_EQ(Tech.researchers.count(academy), 1u);
  EXPECT_EQ(Tech.researchers[academy], TechTypes::Stim_Packs);
  ASSERT_EQ(Tech.researchQueues[UnitTypes::Terran_Academy].size(), 1u);
  EXPECT_EQ(Tech.researchQueues[UnitTypes::Terran_Academy].front(), TechTypes::Restoration);
  Frame(3);
  ASSERT_TRUE(academy->isResearching());
  // A researcher at work is held with a bid of 50, half of what a trainer is held with.
  EXPECT_EQ(TopBid(academy), 50);

  // Lost mid-research: the tech goes back to the front.
  Match.world().killUnit(academy->getID());
  Match.step(1);
  Arbiter.onRemoveObject(academy);
  Tech.onRemoveUnit(academy);
  ASSERT_FALSE(Tech.researchQueues[UnitTypes::Terran_Academy].empty());
  EXPECT_EQ(Tech.researchQueues[UnitTypes::Terran_Academy].front(), TechTypes::Stim_Packs);
  // Both techs are still on record as requested: the loss returns one to the queue without
  // forgetting or repeating it.
  EXPECT_EQ(Tech.requestedTechs.size(), 2u);

  // A busy Academy is offered and declined.
  Unit* busy = Building(UnitTypes::Terran_Academy);
  // Restoration is made available again only so that the second Academy has something to be busy
  // with. The order goes straight to the match, so Tech knows nothing of it.
  Match.world().player(Me).researched[TechTypes::Restoration.getID()] = 0;
  ASSERT_TRUE(Match.command(Me, UnitCommand::research(busy, TechTypes::Restoration)));
  Match.step(2);
  ASSERT_FALSE(busy->isIdle());
  // Optical Flare is a tech an Academy can research, so the building being busy is the reason left
  // for declining it.
  Tech.researchQueues[UnitTypes::Terran_Academy] = {TechTypes::Optical_Flare};
  Frame();
  EXPECT_EQ(Tech.researchers.count(busy), 0u);
  EXPECT_EQ(Arbiter.owners.count(busy), 0u);
  EXPECT_TRUE(Arbiter.getAllBidders(busy).empty());

  // Lost once the tech is had: nothing returns.
  Match.world().player(Me).researched[TechTypes::Restoration.getID()] = 1;
  // The entry is written by hand to stand for an Academy lost just after its research finished.
  // Since the player has the tech, putting it back would queue research that can never start.
  Tech.researchers[busy] = TechTypes::Restoration;
  Tech.onRemoveUnit(busy);
  EXPECT_EQ(Tech.researchers.count(busy), 0u);
  EXPECT_EQ(Tech.researchQueues[UnitTypes::Terran_Academy], std::list<TechType>{TechTypes::Optical_Flare});
}

TEST_F(BramixProducers, AnEngineeringBayTakesTheUpgradeItCanStartAndALostOneReturnsIt)
{
  Unit* bay = Building(UnitTypes::Terran_Engineering_Bay);
  Match.world().player(Me).upgradeLevel[UpgradeTypes::Terran_Infantry_Armor.getID()] = 3;
  // The queue is filled directly to put a level that cannot start at the front: armor already
  // stands at 3, so the Bay has to pass over it and take the weapons.
  Upgrades.upgradeQueues[UnitTypes::Terran_Engineering_Bay] = {{UpgradeTypes::Terran_Infantry_Armor, 1},
                                                                {UpgradeTypes::Terran_Infantry_Weapons, 1}};
  Frame();
  ASSERT_EQ(Upgrades.upgraders.count(bay), 1u);
  EXPECT_EQ(Upgrades.upgraders[bay].upgrade, UpgradeTypes::Terran_Infantry_Weapons);
  ASSERT_FALSE(Upgrades.upgradeQueues[UnitTypes::Terran_Engineering_Bay].empty());
  EXPECT_EQ(Upgrades.upgradeQueues[UnitTypes::Terran_Engineering_Bay].front().upgrade,
            UpgradeTypes::Terran_Infantry_Armor);
  Frame(3);
  ASSERT_TRUE(bay->isUpgrading());
  Match.world().killUnit(bay->getID());
  Match.step(1);
  Arbiter.onRemoveObject(bay);
  Upgrades.onRemoveUnit(bay);
  ASSERT_FALSE(Upgrades.upgradeQueues[UnitTypes::Terran_Engineering_Bay].empty());
  EXPECT_EQ(Upgrades.upgradeQueues[UnitTypes::Terran_Engineering_Bay].front().upgrade,
            UpgradeTypes::Terran_Infantry_Weapons);

  // Lost once the level is reached: nothing returns.
  Unit* another = Building(UnitTypes::Terran_Engineering_Bay);
  const std::size_t waiting = Upgrades.upgradeQueues[UnitTypes::Terran_Engineering_Bay].size();
  // The level asked for, 3, equals the level the player has, so the entry is dropped. The queue
  // size noted before shows that nothing was put back.
  Upgrades.upgraders[another] = {UpgradeTypes::Terran_Infantry_Armor, 3};
  Upgrades.onRemoveUnit(another);
  EXPECT_EQ(Upgrades.upgraders.count(another), 0u);
  EXPECT_EQ(Upgrades.upgradeQueues[UnitTypes::Terran_Engineering_Bay].size(), waiting);
}
// A Science Facility flying on its way is offered like any other building, but only an idle
// one is taken for research.
TEST_F(BramixProducers, AFacilityFlyingOnItsWayTakesNoResearchUntilItStops)
{
  Unit* facility = Building(UnitTypes::Terran_Science_Facility);
  ASSERT_NE(facility, nullptr);
  ASSERT_TRUE(facility->lift());
  // Waits for the lift-off to finish, at most 200 steps, because the move below has to start from
  // a building that already hovers.
  for (int i = 0; i < 200 && !(facility->isLifted() && facility->isIdle()); ++i)
    Match.step(1);
  ASSERT_TRUE(facility->isLifted());
  ASSERT_TRUE(facility->move(Position(facility->getPosition().x() + 640, facility->getPosition().y())));
  Match.step(2);
  ASSERT_FALSE(facility->isIdle());
  // The game would accept the research even in flight, so canResearch alone cannot keep the
  // request back; the manager has to check for idleness itself.
  ASSERT_TRUE(Broodwar->canResearch(facility, TechTypes::Irradiate));
  Tech.research(TechTypes::Irradiate);
  Frame();
  EXPECT_EQ(Tech.researchers.count(facility), 0u);
  EXPECT_EQ(Tech.researchQueues[UnitTypes::Terran_Science_Facility], std::list<TechType>{TechTypes::Irradiate});

  ASSERT_TRUE(facility->stop());
  Match.step(2);
  ASSERT_TRUE(facility->isIdle());
  Frame();
  EXPECT_EQ(Tech.researchers.count(facility), 1u);
  EXPECT_TRUE(Tech.researchQueues[UnitTypes::Terran_Science_Facility].empty());
}

// A Carrier holds 4 Interceptors and a Reaver 5 Scarabs, twice as many with their capacity
// upgrades; those held and those queued count alike. Other makers are not held to it.
TEST_F(BramixProducers, ACarrierOrAReaverTakesNoMoreAmmunitionThanItsHangarHolds)
{
  const Position at(Depot->getPosition().x() - 200, Depot->getPosition().y() + 160);
  Unit* carrier = PlaceAt(Me, UnitTypes::Protoss_Carrier, at.x(), at.y());
  Unit* reaver = PlaceAt(Me, UnitTypes::Protoss_Reaver, at.x() + 96, at.y());
  Unit* barracks = Building(UnitTypes::Terran_Barracks);
  ASSERT_NE(carrier, nullptr);
  ASSERT_NE(reaver, nullptr);
  const UnitType interceptor = UnitTypes::Protoss_Interceptor, scarab = UnitTypes::Protoss_Scarab;
  // Every order has to be accepted by the match, so the counts below are real queue lengths. The
  // step afterwards lets the queue show in the unit's data.
  const auto queue = [&](Unit* maker, UnitType type, int count) {
    for (int i = 0; i < count; ++i)
      ASSERT_TRUE(maker->train(type)) << type.getName();
    Match.step(1);
  };
  for (int i = 0; i < 4; ++i)
    Building(UnitTypes::Terran_Supply_Depot);
  // Five Marines fill the Barracks' queue, and it may still make more as far as this check goes,
  // because the limit applies only to hangar ammunition.
  queue(barracks, UnitTypes::Terran_Marine, 5);
  EXPECT_TRUE(canBuilderMake(barracks, UnitTypes::Terran_Marine));

  ASSERT_EQ(carrier->getInterceptorCount(), 4);
  EXPECT_FALSE(canBuilderMake(carrier, interceptor));
  ASSERT_EQ(reaver->getScarabCount(), 0);
  // Nothing is held yet, so four queued Scarabs leave one of the five places free and the fifth
  // closes it.
  queue(reaver, scarab, 4);
  EXPECT_TRUE(canBuilderMake(reaver, scarab));
  queue(reaver, scarab, 1);
  EXPECT_FALSE(canBuilderMake(reaver, scarab));

  Match.world().player(Me).upgradeLevel[UpgradeTypes::Carrier_Capacity.getID()] = 1;
  Match.world().player(Me).upgradeLevel[UpgradeTypes::Reaver_Capacity.getID()] = 1;
  Match.step(1);
  // The upgrade raises the Carrier to 8: 4 held and 3 queued make 7, which leaves room, and one
  // more reaches the limit.
  queue(carrier, interceptor, 3);
  EXPECT_TRUE(canBuilderMake(carrier, interceptor));
  queue(carrier, interceptor, 1);
  EXPECT_FALSE(canBuilderMake(carrier, interceptor));
  // The five queued Scarabs must be finished first, as a training queue takes no more than five.
  // Then 5 held and 4 queued make 9 of 10, and one more fills the Reaver.
  Match.step(scarab.buildTime() * 5 + 2);
  ASSERT_EQ(reaver->getScarabCount(), 5);
  queue(reaver, scarab, 4);
  EXPECT_TRUE(canBuilderMake(reaver, scarab));
  queue(reaver, scarab, 1);
  EXPECT_FALSE(canBuilderMake(reaver, scarab));
}

// A completed Lair or Hive meets a Hatchery's requirement, a Hive a Lair's; a type that needs a
// tech waits for it.
TEST_F(BramixProducers, ALairOrAHiveStandsInForTheHallItGrewFrom)
{
  const UnitType pool = UnitTypes::Zerg_Spawning_Pool, spire = UnitTypes::Zerg_Spire;
  ASSERT_EQ(pool.requiredUnits().count(UnitTypes::Zerg_Hatchery), 1u);
  ASSERT_EQ(spire.requiredUnits().count(UnitTypes::Zerg_Lair), 1u);
  const TilePosition corner(Depot->getTilePosition().x() - 20, Depot->getTilePosition().y() - 16);
  // The Drone is there from the start, so the missing hall is what refuses the Spawning Pool. The
  // null builder asks about the player's means in general and not about one unit.
  PlaceAtTile(Me, UnitTypes::Zerg_Drone, corner.x() + 8, corner.y());
  EXPECT_FALSE(canBuilderMake(nullptr, pool));
  struct Case
  {
    UnitType hall;
    bool completed, pool, spire;
  };
  // A Hatchery serves the Pool but not the Spire, while a completed Lair or Hive serves both. An
  // unfinished hall serves neither, so completion counts as well as type.
  const Case cases[] = {
      {UnitTypes::Zerg_Hatchery, true, true, false}, {UnitTypes::Zerg_Lair, true, true, true},
      {UnitTypes::Zerg_Hive, true, true, true},      {UnitTypes::Zerg_Lair, false, false, false},
      {UnitTypes::Zerg_Hive, false, false, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.hall.getName() + (c.completed ? " completed" : " unfinished"));
    const int hall = Match.placeAtTile(Me, c.hall, corner.x(), corner.y(), c.completed);
    Match.step(1);
    EXPECT_EQ(canBuilderMake(nullptr, pool), c.pool);
    EXPECT_EQ(canBuilderMake(nullptr, spire), c.spire);
    // Each hall is removed before the next one is placed, so that every case is judged with a
    // single hall standing.
    Match.world().killUnit(hall);
    Match.step(1);
  }

  const UnitType lurker = UnitTypes::Zerg_Lurker;
  ASSERT_EQ(lurker.requiredTech(), TechTypes::Lurker_Aspect);
  // The Hydralisk stands before the first check and nothing but the tech changes between the two,
  // so the change of answer comes from the tech alone.
  PlaceAtTile(Me, UnitTypes::Zerg_Hydralisk, corner.x() + 8, corner.y() + 2);
  EXPECT_FALSE(canBuilderMake(nullptr, lurker));
  Match.world().player(Me).researched[TechTypes::Lurker_Aspect.getID()] = 1;
  Match.step(1);
  EXPECT_TRUE(canBuilderMake(nullptr, lurker));
}

TEST_F(BramixProducers, SevenScienceVesselsStopTheVesselsAndSixLeaveThemTraining)
{
  // A Science Vessel needs a Science Facility as well as a Starport with its Control Tower; with
  // these in place only the cap can refuse it.
  Building(UnitTypes::Terran_Science_Facility);
  Unit* starport = WithAddon(UnitTypes::Terran_Starport, UnitTypes::Terran_Control_Tower);
  ASSERT_NE(starport, nullptr);
  ExpectCapped(starport, UnitTypes::Terran_Science_Vessel, 7);
}

// Held while it could start, then lifted with nothing to pay: each comes down once idle in the
// air, before anything else is tried.
TEST_F(BramixProducers, AHeldResearcherOrUpgraderLiftedLandsOnceIdle)
{
  Unit* facility = Building(UnitTypes::Terran_Science_Facility);
  Unit* bay = Building(UnitTypes::Terran_Engineering_Bay);
  ASSERT_NE(facility, nullptr);
  ASSERT_NE(bay, nullptr);
  Tech.research(TechTypes::Irradiate);
  Upgrades.upgrade(UpgradeTypes::Terran_Infantry_Weapons);
  Frame();
  ASSERT_EQ(Tech.researchers.count(facility), 1u);
  ASSERT_EQ(Upgrades.upgraders.count(bay), 1u);
  // Without money neither can begin work, which would keep it from lifting, and both stay held
  // without having started.
  GiveMoney(0, 0);
  for (Unit* building : {facility, bay})
    ASSERT_TRUE(building->lift());
  // Only the match is stepped here, not the managers. Otherwise the first building to hover could
  // be sent down while the other was still rising.
  for (int i = 0; i < 200 && !(facility->isLifted() && facility->isIdle() && bay->isLifted() && bay->isIdle()); ++i)
    Match.step(1);
  ASSERT_TRUE(facility->isLifted() && bay->isLifted());
  Frame();
  Match.step(1);
  EXPECT_EQ(facility->getOrder(), Orders::BuildingLand);
  EXPECT_EQ(bay->getOrder(), Orders::BuildingLand);
}

// Irradiate costs 200: with 599 minerals the 400 kept for an expansion would not be left.
TEST_F(BramixProducers, AHeldResearcherWaitsWhileTheExpansionIsSavedFor)
{
  SaveForExpansionWith(599, 500);
  ASSERT_TRUE(Requested.shouldSaveForExpansion(200));
  Unit* facility = Building(UnitTypes::Terran_Science_Facility);
  Tech.research(TechTypes::Irradiate);
  Frame(5);
  ASSERT_EQ(Tech.researchers.count(facility), 1u);
  EXPECT_FALSE(facility->isResearching());

  // One mineral more and 600 - 200 leaves exactly 400, so the gate opens. The research then starts
  // from the request already held.
  GiveMoney(600, 500);
  Frame(5);
  EXPECT_TRUE(facility->isResearching());
}

// A trainer keeps the bid of 100 it was won with while it works; a building still going up gets
// no bid at all.
TEST_F(BramixProducers, AHeldTrainerKeepsItsBidAndAnUnfinishedOneGetsNone)
{
  Unit* factory = Building(UnitTypes::Terran_Factory);
  const TilePosition site = Placer->getBuildLocation(TilePositions::None, UnitTypes::Terran_Factory, 0);
  ASSERT_NE(site, TilePositions::None);
  Unit* unfinished = PlaceAtTile(Me, UnitTypes::Terran_Factory, site.x(), site.y(), false);
  ASSERT_NE(unfinished, nullptr);
  ASSERT_FALSE(unfinished->isCompleted());
  Production.train(UnitTypes::Terran_Vulture, false);
  // The second Vulture stays waiting while the finished Factory works on the first. The unfinished
  // Factory thus has a request it could be wanted for, and still draws no bid.
  Production.train(UnitTypes::Terran_Vulture, false);
  for (int frame = 0; frame < 4; ++frame)
  {
    Frame();
    EXPECT_EQ(TopBid(factory), 100) << frame;
    EXPECT_TRUE(Arbiter.getAllBidders(unfinished).empty()) << frame;
  }
  EXPECT_TRUE(factory->isTraining());
  EXPECT_EQ(Production.getBuildType(unfinished), UnitTypes::None);
}

}  // namespace
