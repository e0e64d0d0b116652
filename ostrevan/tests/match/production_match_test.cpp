// Production, research and upgrades in simulated matches: which producer takes which order,
// producers that lift or die, and research and upgrade requests on their buildings.
#include "OstrevanMatch.h"

#include "production/TechManager.h"
#include "production/UpgradeManager.h"

#include <functional>

using namespace BWAPI;

namespace
{
// Runs simulated matches on a bare 64 by 64 map and checks how the production, research and
// upgrade managers win buildings through the arbitrator and use them. A test places its buildings
// as world ids, starts the match, and only then turns ids into Unit pointers and gives orders. An
// order waits in a queue per building type, the manager bids on fitting buildings, and stepping
// the match lets it take one and act. The tests then read the bids, the queues and the state of
// the building. Some change the world directly, by killing a unit or setting a level, to bring
// about events the managers must react to.
class Producers : public ::testing::Test
{
protected:
  Producers() : m(bwsim::Terrain(64, 64), false)
  {
    m.match.placeAtTile(m.me, UnitTypes::Terran_Command_Center, 50, 50);
    m.match.placeAtTile(m.foe, UnitTypes::Terran_Command_Center, 50, 5);
  }
  // Placing an add-on next to its parent is not relied on to join them: both links are written by
  // hand, one in each direction. Both arguments are world ids, so this can run before the match
  // starts.
  void attachAddon(int parent, int addon)
  {
    m.match.world().unit(parent).addon = addon;
    m.match.world().unit(addon).addonParent = parent;
  }
  ProductionManager& production() { return *m.buildManager().getProductionManager(); }
  // The cast is unchecked, so the key and the type must name the same manager.
  TechManager& tech() { return *static_cast<TechManager*>(m.module->getManager(ostrevan::AIModule::TechManagerKey)); }
  UpgradeManager& upgrades()
  {
    return *static_cast<UpgradeManager*>(m.module->getManager(ostrevan::AIModule::UpgradeManagerKey));
  }
  // The list of bids may be null, so it is tested before the lookup; null counts as no bid.
  bool bidsFrom(Unit* unit, Arbitrator::Controller<Unit*, double>* controller)
  {
    const auto* bids = m.arbitrator().bidsOn(unit);
    return bids && bids->contains(controller);
  }

  OstrevanMatch m;
};

TEST_F(Producers, EachOrderGoesOnlyToAFactoryThatFitsIt)
{
  // Each row is tried with and without the shop, six matches in all. A tank needs the shop, a
  // Vulture ordered with noAddon must leave the shop's Factory alone, and a plain Vulture may go
  // to either.
  const struct
  {
    UnitType type;
    bool noAddon;
    bool byBare, byShop;  // may the bare Factory, the one with a Machine Shop take it
  } rows[] = {
      {UnitTypes::Terran_Siege_Tank_Tank_Mode, false, false, true},
      {UnitTypes::Terran_Vulture, true, true, false},
      {UnitTypes::Terran_Vulture, false, true, true},
  };
  for (const auto& row : rows)
    for (bool shop : {false, true})
    {
      // A fresh match for each case keeps orders and bids of one from reaching the next; the
      // fixture's own match is not used here.
      OstrevanMatch match(bwsim::Terrain(64, 64), false);
      match.match.placeAtTile(match.me, UnitTypes::Terran_Command_Center, 50, 50);
      match.match.placeAtTile(match.foe, UnitTypes::Terran_Command_Center, 50, 5);
      const int factory = match.match.placeAtTile(match.me, UnitTypes::Terran_Factory, 10, 10);
      // The Machine Shop exists in both cases, at first far away and unlinked, so the cases differ
      // in whether the Factory has it attached and not in whether the player owns one.
      const int addon = match.match.placeAtTile(match.me, UnitTypes::Terran_Machine_Shop, 30, 30);
      if (shop)
      {
        // The position is the centre in pixels. A Factory at tile (10, 10) is 4 tiles wide and its
        // add-on sits at tile (14, 11); a 2 by 2 building there has its centre one tile further
        // each way, at (15, 12) * 32 = (480, 384).
        match.match.world().setPosition(addon, (14 + 1) * 32, (11 + 1) * 32);
        match.match.world().unit(factory).addon = addon;
        match.match.world().unit(addon).addonParent = factory;
      }
      match.match.start();
      ProductionManager& manager = *match.buildManager().getProductionManager();
      ASSERT_TRUE(manager.train(row.type, row.noAddon));
      match.match.step(2);
      Unit* producer = match.unit(factory);
      const bool fits = shop ? row.byShop : row.byBare;
      EXPECT_EQ(manager.getBuildType(producer), fits ? row.type : UnitTypes::None)
          << row.type.getName() << (row.noAddon ? " noAddon" : "") << (shop ? " by a Factory with a shop" : "");
      const auto* bids = match.arbitrator().bidsOn(producer);
      if (!fits)
        EXPECT_FALSE(bids && bids->contains(&manager)) << "declined and its bid removed in the offer";
      else if (bids != nullptr && bids->contains(&manager))
        EXPECT_EQ(bids->get(&manager), 100) << "held at the top bid, which no other manager outbids";
      else
        ADD_FAILURE() << "a producer taking an order is held";
    }
}

TEST_F(Producers, ALiftedBarracksHoldingAnOrderLandsBesideItsPlaceOnceIdle)
{
  const int barracks = m.match.placeAtTile(m.me, UnitTypes::Terran_Barracks, 20, 20);
  m.match.start();
  Unit* building = m.unit(barracks);
  ASSERT_TRUE(building->lift());
  // The order must meet a building already floating and idle, so the landing that follows is
  // caused by the order and not by the lift still under way.
  ASSERT_TRUE(m.runUntil(200, [&] { return building->isLifted() && building->isIdle(); }));
  ASSERT_TRUE(production().train(UnitTypes::Terran_Marine, false));
  ASSERT_TRUE(m.runUntil(400, [&] { return !building->isLifted(); }));
  EXPECT_EQ(production().getBuildType(building), UnitTypes::Terran_Marine);
  const TilePosition tile = building->getTilePosition();
  // The distance is counted in tiles along both axes from (20, 21), one below the original place.
  // Landing at (23, 24) gives 3 + 3 = 6 and passes; (26, 24) gives 6 + 3 = 9 and fails.
  EXPECT_LE(std::abs(tile.x() - 20) + std::abs(tile.y() - 21), 8) << tile.x() << "," << tile.y();
}

TEST_F(Producers, ADestroyedBarracksPutsItsMarineBackAtTheEndOfTheQueue)
{
  const int barracks = m.match.placeAtTile(m.me, UnitTypes::Terran_Barracks, 20, 20);
  m.match.start();
  ASSERT_TRUE(production().train(UnitTypes::Terran_Marine, false));
  m.match.step(2);
  ASSERT_EQ(production().getBuildType(m.unit(barracks)), UnitTypes::Terran_Marine);
  // With the Marine already taken, the Firebat is alone in the queue. It gives the returning
  // Marine something to stand behind, so that front and back can be told apart.
  ASSERT_TRUE(production().train(UnitTypes::Terran_Firebat, false));  // waits: no Academy
  m.match.world().killUnit(barracks);
  m.match.step();
  const auto& queue = production().queueOf(UnitTypes::Terran_Barracks);
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue.back().first, UnitTypes::Terran_Marine);
  // The Marine is put back once: a count of 2 would mean the lost order was still counted beside
  // the queued one.
  EXPECT_EQ(production().getPlannedCount(UnitTypes::Terran_Marine), 1);
}

TEST_F(Producers, ATrainThatComesToNothingIsRetriedMoreThanTwiceTheLatencyLater)
{
  const int barracks = m.match.placeAtTile(m.me, UnitTypes::Terran_Barracks, 20, 20);
  m.match.start();
  m.giveMoney(5000, 0);
  ASSERT_TRUE(production().train(UnitTypes::Terran_Marine, false));
  Unit* building = m.unit(barracks);
  // Every Marine started is cancelled at once; the frames at which a train shows up follow
  // the manager's retries (latency 2: more than 4 frames after the last).
  std::vector<int> shown;
  // Holds the state of the frame before, so only the change from idle to training is recorded and
  // a train lasting several frames counts once.
  bool training = false;
  for (int i = 0; i < 60; ++i)
  {
    m.match.step();
    if (building->isTraining() && !training)
      shown.push_back(m.match.world().frame());
    training = building->isTraining();
    // Slot -2 means the last unit in the training queue. The cancel comes after the frame has been
    // recorded, so it cannot hide a start.
    if (building->getBuildUnit() != nullptr)
      m.match.command(m.me, UnitCommand::cancelTrain(building, -2));
  }
  // At least four starts give three gaps to compare; without this the loop below could pass having
  // checked nothing.
  ASSERT_GE(shown.size(), 4u);
  // A retry needs more than 2 * 2 = 4 frames since the last, so the first possible one is 5 frames
  // on: a start at frame 10 is followed by one at 15.
  for (size_t i = 1; i < shown.size(); ++i)
    EXPECT_EQ(shown[i] - shown[i - 1], 5) << i;
  EXPECT_EQ(production().getBuildType(building), UnitTypes::Terran_Marine);
}

TEST_F(Producers, AProducerTrainingAnotherTypeHasItCancelledForTheOrder)
{
  const int barracks = m.match.placeAtTile(m.me, UnitTypes::Terran_Barracks, 20, 20);
  m.match.placeAtTile(m.me, UnitTypes::Terran_Academy, 20, 30);
  m.match.start();
  m.giveMoney(5000, 5000);
  Unit* building = m.unit(barracks);
  // The command goes straight to the match, past the production manager, which therefore finds its
  // Barracks busy with a unit it did not order.
  ASSERT_TRUE(m.match.command(m.me, UnitCommand::train(building, UnitTypes::Terran_Firebat)));
  ASSERT_TRUE(m.runUntil(10, [&] { return building->getBuildUnit() != nullptr; }));
  ASSERT_TRUE(production().train(UnitTypes::Terran_Marine, false));
  ASSERT_TRUE(m.runUntil(60, [&] {
    Unit* made = building->getBuildUnit();
    return made != nullptr && made->getType() == UnitTypes::Terran_Marine;
  })) << "the Firebat is cancelled and the Marine started";
  // One entry shows that the Firebat was removed and the Marine did not merely join the queue with
  // it.
  EXPECT_EQ(building->getTrainingQueue().size(), 1u);
}

TEST_F(Producers, ResearchAskedAgainPilesDuplicatesThatAreNeverTakenOnceResearched)
{
  const int factory = m.match.placeAtTile(m.me, UnitTypes::Terran_Factory, 10, 10);
  const int shop = m.match.placeAtTile(m.me, UnitTypes::Terran_Machine_Shop, 14, 11);
  attachAddon(factory, shop);
  m.match.start();
  // The technology is marked as researched in the world itself, so no research has to run.
  // Requests are still accepted, and with 100 frames after each none of the three leaves the
  // queue.
  m.match.world().player(m.me).researched[TechTypes::Spider_Mines.getID()] = 1;
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_TRUE(tech().research(TechTypes::Spider_Mines));
    m.match.step(100);
  }
  EXPECT_EQ(tech().queueOf(UnitTypes::Terran_Machine_Shop).size(), 3u);
  // Called directly so that the bid is read as soon as it is placed, before another frame can
  // offer the shop and have the bid withdrawn.
  tech().update();
  ASSERT_TRUE(bidsFrom(m.unit(shop), &tech()));
  EXPECT_EQ(m.arbitrator().bidsOn(m.unit(shop))->get(&tech()), 50);
}

TEST_F(Producers, AMachineShopHeldForAnUpgradeHasItsResearchCancelledFirst)
{
  const int factory = m.match.placeAtTile(m.me, UnitTypes::Terran_Factory, 10, 10);
  const int shop = m.match.placeAtTile(m.me, UnitTypes::Terran_Machine_Shop, 14, 11);
  attachAddon(factory, shop);
  m.match.start();
  m.giveMoney(1000, 1000);
  ASSERT_TRUE(upgrades().upgrade(UpgradeTypes::Ion_Thrusters));
  // Held at the end of this frame; it starts a research before its first upgrade order.
  m.match.step();
  ASSERT_TRUE(bidsFrom(m.unit(shop), &upgrades()));
  ASSERT_EQ(m.arbitrator().getOwner(m.unit(shop)), &upgrades());
  Unit* building = m.unit(shop);
  // The test itself starts the research, on a shop the upgrade manager already owns, to make the
  // building busy when the upgrade order is due.
  ASSERT_TRUE(building->research(TechTypes::Spider_Mines));
  ASSERT_TRUE(m.runUntil(10, [&] { return building->isResearching(); }));
  // Twenty frames are far too few for the research to finish, so the upgrade can start only if the
  // research was cancelled; the last check confirms it was not completed.
  ASSERT_TRUE(m.runUntil(20, [&] { return building->isUpgrading(); }));
  EXPECT_EQ(building->getUpgrade(), UpgradeTypes::Ion_Thrusters);
  EXPECT_FALSE(m.self()->hasResearched(TechTypes::Spider_Mines));
}

// Production and upgrades bid 50 on a finished building of a type they have an order for; not on
// an unfinished one of that type, another type or the Command Center.
TEST(ProducerBids, OnlyForFinishedBuildingsOfATypeWithOrders)
{
  const struct
  {
    const char* manager;
    UnitType type, other;
    // Gives the manager its one order and returns it as a bidder, so the checks below are the same
    // for both managers.
    std::function<Arbitrator::Controller<Unit*, double>*(OstrevanMatch&)> order;
  } rows[] = {
      {"production", UnitTypes::Terran_Barracks, UnitTypes::Terran_Factory,
       [](OstrevanMatch& m) {
         ProductionManager* production = m.buildManager().getProductionManager();
         EXPECT_TRUE(production->train(UnitTypes::Terran_Marine, false));
         return production;
       }},
      {"upgrades", UnitTypes::Terran_Engineering_Bay, UnitTypes::Terran_Armory,
       [](OstrevanMatch& m) {
         auto* upgrades = static_cast<UpgradeManager*>(m.module->getManager(ostrevan::AIModule::UpgradeManagerKey));
         EXPECT_TRUE(upgrades->upgrade(UpgradeTypes::Terran_Infantry_Weapons));
         return upgrades;
       }},
  };
  for (const auto& row : rows)
  {
    OstrevanMatch m(bwsim::Terrain(64, 64), false);
    const int center = m.match.placeAtTile(m.me, UnitTypes::Terran_Command_Center, 50, 50);
    m.match.placeAtTile(m.foe, UnitTypes::Terran_Command_Center, 50, 5);
    const int finished = m.match.placeAtTile(m.me, row.type, 10, 10);
    const int unfinished = m.match.placeAtTile(m.me, row.type, 10, 20, false);
    const int other = m.match.placeAtTile(m.me, row.other, 20, 10);
    m.match.start();
    auto* manager = row.order(m);
    // The match is not stepped after the order: update() alone places the bids, and they are read
    // before any offer can raise or remove them.
    manager->update();
    // No bid reads as 0, whether the building has no list of bids or the manager is missing from
    // it.
    auto bid = [&](int id) {
      const auto* bids = m.arbitrator().bidsOn(m.unit(id));
      return bids && bids->contains(manager) ? bids->get(manager) : 0.0;
    };
    EXPECT_EQ(bid(finished), 50) << row.manager;
    for (int id : {unfinished, other, center})
      EXPECT_EQ(bid(id), 0) << row.manager << ": " << m.unit(id)->getType().getName();
  }
}

TEST_F(Producers, ALiftedEngineeringBayHeldForAnUpgradeLandsOnceIdleBeforeItUpgrades)
{
  const int bay = m.match.placeAtTile(m.me, UnitTypes::Terran_Engineering_Bay, 20, 20);
  m.match.start();
  m.giveMoney(1000, 1000);
  Unit* building = m.unit(bay);
  ASSERT_TRUE(building->lift());
  ASSERT_TRUE(m.runUntil(200, [&] { return building->isLifted() && building->isIdle(); }));
  ASSERT_TRUE(upgrades().upgrade(UpgradeTypes::Terran_Infantry_Weapons));
  bool upgradedInTheAir = false;
  ASSERT_TRUE(m.runUntil(400, [&] {
    // Evaluated each time the condition is checked and never reset, so a single frame of upgrading
    // while lifted is remembered even if the building lands later.
    upgradedInTheAir = upgradedInTheAir || (building->isUpgrading() && building->isLifted());
    return building->isUpgrading();
  })) << "lifted: " << building->isLifted();
  EXPECT_FALSE(upgradedInTheAir);
  EXPECT_EQ(building->getUpgrade(), UpgradeTypes::Terran_Infantry_Weapons);
  const TilePosition tile = building->getTilePosition();
  EXPECT_LE(std::abs(tile.x() - 20) + std::abs(tile.y() - 21), 8) << tile.x() << "," << tile.y();
}

// Not yet reached, the level goes back to the queue; reached meanwhile (by another building), not.
TEST(ProducersLost, ADestroyedEngineeringBayPutsBackTheLevelItWasHeldForUnlessItIsReached)
{
  for (bool reached : {false, true})
  {
    OstrevanMatch m(bwsim::Terrain(64, 64), false);
    m.match.placeAtTile(m.me, UnitTypes::Terran_Command_Center, 50, 50);
    m.match.placeAtTile(m.foe, UnitTypes::Terran_Command_Center, 50, 5);
    const int bay = m.match.placeAtTile(m.me, UnitTypes::Terran_Engineering_Bay, 20, 20);
    m.match.start();
    m.giveMoney(1000, 1000);
    UpgradeManager& upgrades =
        *static_cast<UpgradeManager*>(m.module->getManager(ostrevan::AIModule::UpgradeManagerKey));
    ASSERT_TRUE(upgrades.upgrade(UpgradeTypes::Terran_Infantry_Weapons));
    ASSERT_TRUE(m.runUntil(20, [&] { return m.unit(bay)->isUpgrading(); }));
    // The order has left the queue by now, so whatever stands there after the building dies was
    // put back because of the loss.
    ASSERT_TRUE(upgrades.queueOf(UnitTypes::Terran_Engineering_Bay).empty());
    // Raises the level before the kill, as if another building had finished it, while this one is
    // still upgrading.
    if (reached)
      m.match.world().player(m.me).upgradeLevel[UpgradeTypes::Terran_Infantry_Weapons.getID()] = 1;
    m.match.world().killUnit(bay);
    m.match.step();
    const std::list<UpgradeManager::Level> back = {{UpgradeTypes::Terran_Infantry_Weapons, 1}};
    // Whole lists are compared, so a level put back twice or with the wrong number fails as well
    // as a missing one.
    EXPECT_EQ(upgrades.queueOf(UnitTypes::Terran_Engineering_Bay), reached ? std::list<UpgradeManager::Level>() : back)
        << (reached ? "reached" : "not reached");
  }
}

TEST_F(Producers, ADestroyedAcademyResearchingStimPacksPutsItBack)
{
  m.match.placeAtTile(m.me, UnitTypes::Terran_Barracks, 10, 10);
  const int academy = m.match.placeAtTile(m.me, UnitTypes::Terran_Academy, 20, 10);
  m.match.start();
  m.giveMoney(1000, 1000);
  tech().research(TechTypes::Stim_Packs);
  ASSERT_TRUE(m.runUntil(20, [&] { return m.unit(academy)->isResearching(); }));
  // Research in progress is no longer queued, so the single entry found at the end can only come
  // from the loss of the Academy.
  EXPECT_TRUE(tech().queueOf(UnitTypes::Terran_Academy).empty());
  m.match.world().killUnit(academy);
  // The kill only changes the world; the manager needs a frame to notice it and return the order.
  m.match.step();
  EXPECT_EQ(tech().queueOf(UnitTypes::Terran_Academy), std::list<TechType>{TechTypes::Stim_Packs});
}
} // namespace
