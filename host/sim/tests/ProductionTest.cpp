/*
 * Drives a simulated StarCraft match through BWAPI-style units and checks production: training,
 * larvae and eggs, construction, add-ons, research, supply, building placement and rally points. A
 * test builds a fresh Scene for a race, gives orders to units, steps the match by frames and
 * compares the player's readings, the unit states and the recorded events with what the rules
 * demand. Many checks come before the first step after an order, because charges, supply and
 * errors must show in the frame the order is given. Some tests write minerals, research or hit
 * points straight into the world to reach a state quickly. Parameterised suites run the same steps
 * over a table of races or cases.
 */
#include "Fixtures.h"

#include "bwsim/Production.h"

#include <BWAPI/Game.h>
#include <BWAPI/Player.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>

using namespace BWAPI;
using namespace bwsim;
using bwsim::test::Recorder;

namespace
{
using test::Scene;

// One row of the training table; name becomes the suffix of the generated test, so it must be
// unique within the table and hold only letters and digits.
struct TrainCase
{
  const char* name;
  Race race;
  UnitType producer;
  UnitType unit;
};

// Carries the parameter for the TEST_P cases. The plain TEST(Training, ...) cases below do not use
// this class; googletest keeps the two apart because the parameterised ones are registered under
// the prefix given at instantiation.
class Training : public ::testing::TestWithParam<TrainCase>
{
};

// Follows one trainee from the order to its completion, first reading what must change before any
// frame runs, then what appears with the first step, then the two sides of the completion frame.
TEST_P(Training, ChargesAtQueueTimeAndTheTraineeExistsUntilItComesOut)
{
  const TrainCase& c = GetParam();
  Scene s(c.race);
  Unit* producer = s.first(c.producer);
  // An ASSERT rather than an EXPECT, since the producer is dereferenced right after.
  ASSERT_NE(producer, nullptr);
  int minerals = s.v().self()->minerals();
  int used = s.v().self()->supplyUsed();
  ASSERT_TRUE(producer->train(c.unit)) << s.v().getLastError().getName();
  // An accepted order must also set the error to None, so a caller can read the error after
  // success as well as after failure.
  EXPECT_EQ(s.v().getLastError(), Errors::None);
  // Immediate observables.
  EXPECT_EQ(s.v().self()->minerals(), minerals - c.unit.mineralPrice());
  // Supply counts in half units: a worker takes 2, so the four starting workers read 8 and the
  // order alone raises that to 10.
  EXPECT_EQ(s.v().self()->supplyUsed(), used + c.unit.supplyRequired());
  EXPECT_TRUE(producer->isTraining());
  EXPECT_EQ(producer->getTrainingQueue().front(), c.unit);
  // The order only fills the queue; the trainee exists as a unit from the first step on.
  s.m.step();
  Unit* trainee = producer->getBuildUnit();
  ASSERT_NE(trainee, nullptr);
  EXPECT_EQ(trainee->getType(), c.unit);
  EXPECT_FALSE(trainee->isCompleted());
  // The whole list is compared, so a missing, repeated or reordered event fails, not just a wrong
  // last one.
  EXPECT_EQ(s.rec.of(trainee->getID()), (std::vector<std::string>{"discover", "show", "create"}));
  // One step has already run, so this reaches one frame short of the build time. With a build time
  // of 300 the trainee is checked at frame 299, still unfinished, and at 301, finished, which
  // leaves a frame of tolerance and no more.
  s.m.step(c.unit.buildTime() - 2);
  EXPECT_FALSE(trainee->isCompleted());
  s.m.step(2);
  EXPECT_TRUE(trainee->isCompleted());
  EXPECT_FALSE(producer->isTraining());
  // Four starting workers and the new one.
  EXPECT_EQ(s.v().self()->completedUnitCount(c.unit), 5);
  EXPECT_EQ(s.rec.of(trainee->getID()).back(), "complete");
}

// A trainee starts at a tenth of its hit points and gains the other nine tenths evenly over its
// build time: about half and a twentieth at half time, full as it comes out.
TEST_P(Training, TheTraineesHitPointsGrowEvenlyFromATenth)
{
  const TrainCase& c = GetParam();
  Scene s(c.race);
  Unit* producer = s.first(c.producer);
  ASSERT_TRUE(producer->train(c.unit)) << s.v().getLastError().getName();
  s.m.step();
  ASSERT_NE(producer->getBuildUnit(), nullptr);
  // Held by reference, so the readings after later steps show the current state and not a copy
  // from the first frame.
  const UnitState& trainee = s.m.world().unit(producer->getBuildUnit()->getID());
  // hp256 stores hit points in 1/256 parts, which lets growth smaller than one point per frame add
  // up; a unit of 60 points is full at 15360.
  const double full = c.unit.maxHitPoints() * 256.0;
  EXPECT_NEAR(trainee.hp256 / full, 0.1, 0.01);
  for (const double part : {0.25, 0.5, 0.75})
  {
    // The loop steps to a share of the build time, not by one, so frames already spent are taken
    // off. With a build time of 300 and 75 frames gone, the half-time round steps 150 - 75 = 75.
    const int elapsed = c.unit.buildTime() - trainee.remainingBuildTime;
    s.m.step(static_cast<int>(c.unit.buildTime() * part) - elapsed);
    // The share is worked out again from the time really left, so rounding in the step count does
    // not count against the hit points. At half time the expected share is 0.1 + 0.45 = 0.55.
    const double done = 1.0 - static_cast<double>(trainee.remainingBuildTime) / c.unit.buildTime();
    EXPECT_NEAR(trainee.hp256 / full, 0.1 + 0.9 * done, 0.02) << part;
  }
  // More frames than are left, so the trainee is surely out. The comparison after it is exact:
  // rounding of the growth must not leave the unit a fraction short of full.
  s.m.step(c.unit.buildTime());
  EXPECT_EQ(trainee.hp256, c.unit.maxHitPoints() * 256);
}

// Zerg has no row because there the larva itself turns into the unit; the Zerg tests below follow
// that path. The lambda turns the row's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Races, Training,
    ::testing::Values(TrainCase{"SCV", Races::Terran, UnitTypes::Terran_Command_Center, UnitTypes::Terran_SCV},
                      TrainCase{"Probe", Races::Protoss, UnitTypes::Protoss_Nexus, UnitTypes::Protoss_Probe}),
    [](const ::testing::TestParamInfo<TrainCase>& i) { return std::string(i.param.name); });

// Walks one Command Center through a full queue, cancels at both ends of it, and then the supply
// limit. The stages build on each other, so the numbers in a later stage depend on the cancels
// before it.
TEST(Training, QueueOfFiveCancelRefundsAndSupplyBlocks)
{
  Scene s(Races::Terran);
  Unit* cc = s.first(UnitTypes::Terran_Command_Center);
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(cc->train(UnitTypes::Terran_SCV));
  // The queue holds five entries, the one in production included; the sixth is refused as busy,
  // not for lack of supply or minerals.
  EXPECT_FALSE(cc->train(UnitTypes::Terran_SCV));
  EXPECT_EQ(s.v().getLastError(), Errors::Unit_Busy);
  EXPECT_EQ(cc->getTrainingQueue().size(), 5u);
  s.m.step();
  // Queued entries hold their supply too, not just the SCV in production: 8 for the starting
  // workers and 5 x 2 for the queue.
  EXPECT_EQ(s.v().self()->supplyUsed(), 8 + 10);
  int minerals = s.v().self()->minerals();
  ASSERT_TRUE(cc->cancelTrain());  // the last entry
  s.m.step();
  EXPECT_EQ(cc->getTrainingQueue().size(), 4u);
  // An entry that never reached production gives back its full price of 50.
  EXPECT_EQ(s.v().self()->minerals(), minerals + 50);
  EXPECT_EQ(s.v().self()->refundedMinerals(), 50);
  // Taken before the cancel, because afterwards getBuildUnit no longer returns this unit. The
  // pointer is still used once the unit is gone, to ask exists and to look up its events.
  Unit* head = cc->getBuildUnit();
  ASSERT_TRUE(cc->cancelTrain(0));  // the one in production goes with its unit
  s.m.step();
  EXPECT_FALSE(head->exists());
  EXPECT_EQ(s.rec.of(head->getID()).back(), "destroy");
  EXPECT_EQ(cc->getTrainingQueue().size(), 3u);
  EXPECT_NE(cc->getBuildUnit(), head);
  // Three entries are left after the two cancels, at 2 each.
  EXPECT_EQ(s.v().self()->supplyUsed(), 8 + 6);

  // Supply: 20 from the Command Center; 14 used, three more SCVs fit, the fourth is refused.
  ASSERT_TRUE(cc->cancelTrain());
  // With the queue emptied, use falls back to 8. The five SCVs trained next bring it to 18 of 20;
  // one more fits exactly, and another would need 22.
  ASSERT_TRUE(cc->cancelTrain());
  ASSERT_TRUE(cc->cancelTrain());
  s.m.step();
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(cc->train(UnitTypes::Terran_SCV));
  // The queue works on one SCV at a time, so five take five build times; the extra 5 frames cover
  // the change from one to the next.
  s.m.step(UnitTypes::Terran_SCV.buildTime() * 5 + 5);
  EXPECT_EQ(s.v().self()->supplyUsed(), 18);
  EXPECT_TRUE(cc->train(UnitTypes::Terran_SCV));
  EXPECT_FALSE(cc->train(UnitTypes::Terran_SCV));
  EXPECT_EQ(s.v().getLastError(), Errors::Insufficient_Supply);
  // The query must give the same refusal and the same error as the order before it.
  EXPECT_FALSE(s.v().canMake(cc, UnitTypes::Terran_SCV));
  EXPECT_EQ(s.v().getLastError(), Errors::Insufficient_Supply);
}

// A producer that dies takes the unit in production with it; its supply is free again.
// A cancel given in the frame of its training takes the last entry of this frame's queue: the
// one given last goes, whether the queue was empty or already held one.
TEST(Training, ACancelOfThisFrameTakesTheEntryGivenLast)
{
  // Four combinations: the queue empty or with one entry already in production, and one or two
  // entries added in the frame of the cancel.
  for (const int before : {0, 1})
    for (const int fresh : {1, 2})
    {
      SCOPED_TRACE(std::to_string(before) + " before, " + std::to_string(fresh) + " this frame");
      Scene s(Races::Terran);
      Unit* cc = s.first(UnitTypes::Terran_Command_Center);
      // A round stock makes the expected sums below easy to follow, whatever the Scene starts
      // with.
      s.m.world().player(s.me).minerals = 500;
      for (int i = 0; i < before; ++i)
        ASSERT_TRUE(cc->train(UnitTypes::Terran_SCV));
      // Puts the earlier entry into the world's queue, so that what follows counts as given in a
      // later frame. With none before, it is just an idle frame.
      s.m.step();
      for (int i = 0; i < fresh; ++i)
        ASSERT_TRUE(cc->train(UnitTypes::Terran_SCV));
      // No step lies between the training orders and this cancel, so it has to find entries that
      // were given but have not yet run through a frame.
      ASSERT_TRUE(cc->cancelTrain()) << s.v().getLastError().getName();
      s.m.step();
      EXPECT_EQ(cc->getTrainingQueue().size(), static_cast<size_t>(before + fresh - 1));
      // With one before and two fresh, two entries remain and 500 - 100 = 400 minerals are left;
      // exactly one SCV is refunded in each combination.
      EXPECT_EQ(s.v().self()->minerals(), 500 - 50 * (before + fresh - 1));
      EXPECT_EQ(s.v().self()->refundedMinerals(), 50);
    }
}

// Kills a Command Center while it trains and expects its unfinished SCV to go in the same step,
// with a destroy event and its supply given back.
TEST(Training, TheUnitInProductionDiesWithItsProducer)
{
  Scene s(Races::Terran);
  Unit* cc = s.first(UnitTypes::Terran_Command_Center);
  ASSERT_TRUE(cc->train(UnitTypes::Terran_SCV));
  s.m.step();
  Unit* trainee = cc->getBuildUnit();
  ASSERT_NE(trainee, nullptr);
  EXPECT_EQ(s.v().self()->supplyUsed(), 8 + 2);
  // Acts on the world directly instead of through an order; the view is read again after the next
  // step.
  s.m.world().killUnit(cc->getID());
  s.m.step();
  EXPECT_FALSE(trainee->exists());
  EXPECT_EQ(s.rec.of(trainee->getID()).back(), "destroy");
  // The 2 held by the trainee are free again, which leaves the four starting workers.
  EXPECT_EQ(s.v().self()->supplyUsed(), 8);
}

// Adds the starting stock and the expected error to a training case, so a row can fall short in
// minerals, in gas or in neither.
struct TrainRefusalCase
{
  const char* name;
  Race race;
  UnitType producer;
  UnitType unit;
  int minerals;
  int gas;
  Error error;
};

class Refusals : public ::testing::TestWithParam<TrainRefusalCase>
{
};

// Asks first and orders second: canMake and the order itself must refuse for the same reason and
// leave the same error behind.
TEST_P(Refusals, SetTheGamesError)
{
  const TrainRefusalCase& c = GetParam();
  Scene s(c.race, c.minerals, c.gas);
  Unit* producer = s.first(c.producer);
  // The start base has no Barracks, so rows that need one get it placed here; Command Center,
  // Nexus and Larva are found as they stand.
  if (producer == nullptr)
    producer = s.place(c.producer, 20, 20);
  EXPECT_FALSE(s.v().canMake(producer, c.unit));
  EXPECT_EQ(s.v().getLastError(), c.error);
  // A larva is told to morph into its unit, while a building is told to train it.
  bool accepted = c.producer == UnitTypes::Zerg_Larva ? producer->morph(c.unit) : producer->train(c.unit);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(s.v().getLastError(), c.error);
  // A later success reads None again.
  if (c.race == Races::Terran && c.minerals >= 100)
  {
    // Passing no builder asks for the player as a whole. The depot costs 100, which is why the row
    // with only 10 minerals skips this.
    EXPECT_TRUE(s.v().canMake(nullptr, UnitTypes::Terran_Supply_Depot));
    EXPECT_EQ(s.v().getLastError(), Errors::None);
  }
}

// The rows also pin the order of the checks. The Medic row has no Academy either, yet reports gas,
// so the price comes before the tech requirement; the Marine at a Command Center has no Barracks,
// yet reports the wrong producer, so that comes before tech as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(
        TrainRefusalCase{"Minerals", Races::Terran, UnitTypes::Terran_Command_Center, UnitTypes::Terran_SCV, 10, 500,
                    Errors::Insufficient_Minerals},
        TrainRefusalCase{"Gas", Races::Terran, UnitTypes::Terran_Barracks, UnitTypes::Terran_Medic, 500, 0,
                    Errors::Insufficient_Gas},
        TrainRefusalCase{"Tech", Races::Terran, UnitTypes::Terran_Barracks, UnitTypes::Terran_Firebat, 500, 500,
                    Errors::Insufficient_Tech},
        TrainRefusalCase{"WrongProducer", Races::Terran, UnitTypes::Terran_Command_Center, UnitTypes::Terran_Marine, 500, 500,
                    Errors::Incompatible_UnitType},
        TrainRefusalCase{"ZerglingWithoutPool", Races::Zerg, UnitTypes::Zerg_Larva, UnitTypes::Zerg_Zergling, 500, 500,
                    Errors::Insufficient_Tech},
        TrainRefusalCase{"ZealotWithoutGateway", Races::Protoss, UnitTypes::Protoss_Nexus, UnitTypes::Protoss_Zealot, 500, 500,
                    Errors::Incompatible_UnitType}),
    [](const ::testing::TestParamInfo<TrainRefusalCase>& i) { return std::string(i.param.name); });

// Follows one unit through larva, egg and Drone. The same Unit pointer stays valid through all
// three, so identity, events and type are read from one object, and the place it leaves must be
// filled by the next larva.
TEST(Zerg, LarvaBecomesEggThenDroneWithMorphEventsAndTheTimer)
{
  Scene s(Races::Zerg);
  Unit* hatchery = s.first(UnitTypes::Zerg_Hatchery);
  // The larvae sit side by side under the depot, each in a place of its own.
  std::set<int> places;
  // The set drops equal x values, so three entries at the end prove that no two larvae share a
  // place.
  for (Unit* l : hatchery->getLarva())
  {
    EXPECT_GT(l->getTop(), hatchery->getBottom());
    EXPECT_LE(std::abs(l->getPosition().x() - hatchery->getPosition().x()), 32);
    places.insert(l->getPosition().x());
  }
  EXPECT_EQ(places.size(), 3u);
  Unit* larva = *hatchery->getLarva().begin();
  // Copied before the morph, to check at the end that the new larva takes this very place.
  const Position freed = larva->getPosition();
  int used = s.v().self()->supplyUsed();
  ASSERT_TRUE(larva->morph(UnitTypes::Zerg_Drone));
  EXPECT_TRUE(larva->isMorphing());
  // A larva holds no supply of its own, so the Drone's 2 come in full with the order.
  EXPECT_EQ(s.v().self()->supplyUsed(), used + 2);
  s.m.step();
  EXPECT_EQ(larva->getType(), UnitTypes::Zerg_Egg);
  EXPECT_EQ(larva->getBuildType(), UnitTypes::Zerg_Drone);
  EXPECT_FALSE(larva->isCompleted());
  EXPECT_FALSE(larva->isBeingConstructed());  // only buildings are constructed
  EXPECT_EQ(hatchery->getLarva().size(), 2u);
  // The egg turns into a Drone one frame before the Drone counts as complete, so type and
  // completion are checked on separate frames.
  s.m.step(UnitTypes::Zerg_Drone.buildTime());
  EXPECT_EQ(larva->getType(), UnitTypes::Zerg_Drone);
  EXPECT_FALSE(larva->isCompleted());
  EXPECT_FALSE(larva->isBeingConstructed());
  s.m.step();
  EXPECT_TRUE(larva->isCompleted());
  // Two morph events, one into the egg and one into the Drone, and a single create: hatching makes
  // no new unit.
  EXPECT_EQ(s.rec.of(larva->getID()),
            (std::vector<std::string>{"discover", "show", "create", "morph", "morph", "complete"}));
  // A new larva comes on the depot's timer, in the first free place.
  EXPECT_EQ(hatchery->getLarva().size(), 2u);
  // A whole period from here must hold a spawn, wherever the timer stands now.
  s.m.step(production::kLarvaFrames);
  EXPECT_EQ(hatchery->getLarva().size(), 3u);
  places.clear();
  for (Unit* l : hatchery->getLarva())
    places.insert(l->getPosition().x());
  EXPECT_EQ(places.size(), 3u);
  EXPECT_EQ(places.count(freed.x()), 1u);
}

// Every Zerg depot (Hatchery, Lair, Hive) grows a larva on its timer, up to three.
// A depot told to train morphs one of its own larvae, never another depot's.
TEST(Zerg, ADepotTrainsFromItsOwnLarvae)
{
  Scene s(Races::Zerg);
  Unit* home = s.first(UnitTypes::Zerg_Hatchery);
  Unit* other = s.place(UnitTypes::Zerg_Hatchery, 24, 20);
  // Placed by pixel position, just below the second depot, since a newly placed Hatchery has no
  // larva yet.
  const int larva = s.m.place(s.me, UnitTypes::Zerg_Larva, other->getPosition().x(), other->getBottom() + 10);
  // The larva is tied to its depot by hand; getLarva on the second depot must then list it.
  s.m.world().unit(larva).hatchery = other->getID();
  s.m.step();
  const size_t homeLarvae = home->getLarva().size();
  ASSERT_GT(homeLarvae, 0u);
  ASSERT_EQ(other->getLarva().size(), 1u);
  ASSERT_TRUE(other->train(UnitTypes::Zerg_Drone)) << s.v().getLastError().getName();
  s.m.step();
  EXPECT_EQ(s.v().getUnit(larva)->getType(), UnitTypes::Zerg_Egg);
  // The first depot has larvae ready too, so an unchanged count there shows that none of them was
  // taken for the other's order.
  EXPECT_EQ(home->getLarva().size(), homeLarvae);
}

// Places each tier of depot in turn beside the start base and counts its larvae after one period
// and after four.
TEST(Zerg, EachDepotGrowsLarvaeOnItsTimer)
{
  for (const UnitType depot : {UnitTypes::Zerg_Hatchery, UnitTypes::Zerg_Lair, UnitTypes::Zerg_Hive})
  {
    SCOPED_TRACE(depot.getName());
    Scene s(Races::Zerg);
    Unit* d = s.place(depot, 30, 30);
    EXPECT_EQ(d->getLarva().size(), 0u);
    s.m.step(production::kLarvaFrames + 1);
    EXPECT_EQ(d->getLarva().size(), 1u);
    // Four periods have passed by now, enough for four larvae; a count of three shows the cap at
    // work.
    s.m.step(3 * production::kLarvaFrames);
    EXPECT_EQ(d->getLarva().size(), 3u);
  }
}

// Checks that one egg yields two finished Zerglings and that hatching changes no supply: the egg
// already holds the pair's 2, at 1 each.
TEST(Zerg, ZerglingsComeTwoFromOneEgg)
{
  Scene s(Races::Zerg);
  s.place(UnitTypes::Zerg_Spawning_Pool, 14, 11);
  Unit* larva = *s.first(UnitTypes::Zerg_Hatchery)->getLarva().begin();
  int used = s.v().self()->supplyUsed();
  ASSERT_TRUE(larva->morph(UnitTypes::Zerg_Zergling)) << s.v().getLastError().getName();
  EXPECT_EQ(s.v().self()->supplyUsed(), used + 2);
  // The egg's build time and a few frames for the change into the egg and out of it.
  s.m.step(UnitTypes::Zerg_Zergling.buildTime() + 3);
  EXPECT_EQ(s.v().self()->completedUnitCount(UnitTypes::Zerg_Zergling), 2);
  EXPECT_EQ(s.v().self()->supplyUsed(), used + 2);
}

// Sends a Drone to build and follows it as the same Unit object while it turns into the Spawning
// Pool; its supply is freed and its event is a morph, not a create.
TEST(Zerg, DroneBecomesTheBuildingAndFreesItsSupply)
{
  Scene s(Races::Zerg);
  Unit* drone = s.first(UnitTypes::Zerg_Drone);
  int used = s.v().self()->supplyUsed();
  int minerals = s.v().self()->minerals();
  ASSERT_TRUE(drone->build(TilePosition(14, 11), UnitTypes::Zerg_Spawning_Pool)) << s.v().getLastError().getName();
  // These three are read before any step, so the view must show the accepted order at once.
  EXPECT_EQ(drone->getOrder(), Orders::PlaceBuilding);
  EXPECT_TRUE(drone->isConstructing());
  EXPECT_EQ(drone->getBuildType(), UnitTypes::Zerg_Spawning_Pool);
  // The walk to the site takes an unknown number of frames, so the test runs until the type
  // changes and gives up after 400.
  ASSERT_TRUE(test::runUntil(s.m, 400, [&] { return drone->getType() == UnitTypes::Zerg_Spawning_Pool; }));
  EXPECT_EQ(s.v().self()->minerals(), minerals - 200);
  EXPECT_EQ(drone->getOrder(), Orders::IncompleteBuilding);
  EXPECT_TRUE(drone->isBeingConstructed());
  EXPECT_TRUE(drone->isMorphing());
  EXPECT_FALSE(drone->isCompleted());
  EXPECT_EQ(drone->getTilePosition(), TilePosition(14, 11));
  // A building uses no supply, so the 2 the Drone held come back as it changes.
  EXPECT_EQ(s.v().self()->supplyUsed(), used - 2);
  EXPECT_EQ(s.rec.of(drone->getID()).back(), "morph");
  s.m.step(UnitTypes::Zerg_Spawning_Pool.buildTime() + 1);
  EXPECT_TRUE(drone->isCompleted());
  EXPECT_EQ(s.rec.of(drone->getID()).back(), "complete");
  // Once complete, the Pool meets the Zergling's requirement.
  EXPECT_TRUE(s.v().canMake(nullptr, UnitTypes::Zerg_Zergling));
}

// A Hatchery a Drone builds has no larva until it is done, its first as it completes, then one
// on the depot's timer.
TEST(Zerg, ADronesHatcheryHasItsFirstLarvaAsItCompletes)
{
  Scene s(Races::Zerg);
  Unit* drone = s.first(UnitTypes::Zerg_Drone);
  ASSERT_TRUE(drone->build(TilePosition(20, 16), UnitTypes::Zerg_Hatchery)) << s.v().getLastError().getName();
  ASSERT_TRUE(test::runUntil(s.m, 600, [&] { return drone->getType() == UnitTypes::Zerg_Hatchery; }));
  // The check inside the condition runs on each frame of the wait, so a larva that shows up early
  // is caught even if it is gone by the end.
  ASSERT_TRUE(test::runUntil(s.m, UnitTypes::Zerg_Hatchery.buildTime() + 2, [&] {
    EXPECT_TRUE(drone->isCompleted() || drone->getLarva().empty());
    return drone->isCompleted();
  }));
  s.m.step(2);
  EXPECT_EQ(drone->getLarva().size(), 1u);
  // Together with the two steps above this stands two frames short of a full period after
  // completion, still with one larva. The four steps after it end two frames past the period, so
  // the second larva must come within that window.
  s.m.step(production::kLarvaFrames - 4);
  EXPECT_EQ(drone->getLarva().size(), 1u);
  s.m.step(4);
  EXPECT_EQ(drone->getLarva().size(), 2u);
}

// Here the geyser becomes the building, unlike other Zerg buildings, where the Drone does. The
// geyser changes owner and type, and the Drone lasts one more frame before it is removed.
TEST(Zerg, ExtractorTakesTheGeyserAndTheDroneShowsIncompleteBuildingFirst)
{
  Scene s(Races::Zerg);
  Unit* geyser = *s.v().getStaticGeysers().begin();
  Unit* drone = s.first(UnitTypes::Zerg_Drone);
  ASSERT_TRUE(drone->build(geyser->getTilePosition(), UnitTypes::Zerg_Extractor)) << s.v().getLastError().getName();
  ASSERT_TRUE(test::runUntil(s.m, 600, [&] { return geyser->getType() == UnitTypes::Zerg_Extractor; }));
  EXPECT_EQ(geyser->getPlayer(), s.v().self());
  EXPECT_FALSE(geyser->isCompleted());
  EXPECT_EQ(drone->getOrder(), Orders::IncompleteBuilding);
  EXPECT_TRUE(drone->exists());
  // As an Extractor it no longer counts among the open geysers.
  EXPECT_EQ(s.v().getGeysers().count(geyser), 0u);
  std::vector<std::string> events = s.rec.of(geyser->getID());
  // The change of owner is reported before the change of type. Only the last two events count
  // here, since the geyser has earlier ones from the start of the match.
  EXPECT_EQ(std::vector<std::string>(events.end() - 2, events.end()),
            (std::vector<std::string>{"renegade", "morph"}));
  s.m.step();
  EXPECT_FALSE(drone->exists());
  EXPECT_EQ(s.rec.of(drone->getID()).back(), "destroy");
}

// Takes a Hatchery through its morph to Lair and checks that it stays complete all along, meets
// Hatchery requirements at once, and meets Lair requirements only when done.
TEST(Zerg, LairMorphKeepsTheHatcheryCompleteAndStillMeetsHatcheryNeeds)
{
  Scene s(Races::Zerg);
  Unit* hatchery = s.first(UnitTypes::Zerg_Hatchery);
  EXPECT_FALSE(hatchery->morph(UnitTypes::Zerg_Lair));
  EXPECT_EQ(s.v().getLastError(), Errors::Insufficient_Tech);
  s.place(UnitTypes::Zerg_Spawning_Pool, 14, 11);
  ASSERT_TRUE(hatchery->morph(UnitTypes::Zerg_Lair)) << s.v().getLastError().getName();
  EXPECT_TRUE(hatchery->isMorphing());
  s.m.step();
  EXPECT_EQ(hatchery->getType(), UnitTypes::Zerg_Lair);
  // Unlike a new building, one that morphs stays complete, so isCompleted alone cannot tell
  // whether the Lair is finished; isMorphing can.
  EXPECT_TRUE(hatchery->isCompleted());
  EXPECT_TRUE(hatchery->isMorphing());
  EXPECT_EQ(hatchery->getBuildType(), UnitTypes::Zerg_Lair);
  EXPECT_EQ(s.rec.of(hatchery->getID()).back(), "morph");
  // Unit counts go by the type shown now, which is already Lair. The requirement checks below must
  // therefore not rest on this count alone.
  EXPECT_EQ(s.v().self()->completedUnitCount(UnitTypes::Zerg_Hatchery), 0);
  // Busy with its morph, the Lair upgrades nothing yet.
  EXPECT_FALSE(hatchery->upgrade(UpgradeTypes::Ventral_Sacs));
  EXPECT_EQ(s.v().getLastError(), Errors::Unit_Busy);
  // During the morph it still is the Hatchery for requirements, not yet a Lair.
  EXPECT_TRUE(s.v().canMake(nullptr, UnitTypes::Zerg_Evolution_Chamber));
  // The Spire asks for a Lair, which the morph does not provide before it ends.
  EXPECT_FALSE(s.v().canMake(nullptr, UnitTypes::Zerg_Spire));
  s.m.step(UnitTypes::Zerg_Lair.buildTime());
  EXPECT_FALSE(hatchery->isMorphing());
  EXPECT_TRUE(s.v().canMake(nullptr, UnitTypes::Zerg_Evolution_Chamber));
  EXPECT_TRUE(s.v().canMake(nullptr, UnitTypes::Zerg_Hydralisk_Den));
  EXPECT_EQ(s.v().getLastError(), Errors::None);
  // The Lair still trains from its larvae.
  EXPECT_TRUE(hatchery->train(UnitTypes::Zerg_Drone)) << s.v().getLastError().getName();
}

// A building that morphs keeps the share of its hit points it had: a Hatchery at half becomes
// a Lair at half.
TEST(Zerg, AMorphedBuildingKeepsItsShareOfHitPoints)
{
  Scene s(Races::Zerg);
  Unit* hatchery = s.first(UnitTypes::Zerg_Hatchery);
  s.place(UnitTypes::Zerg_Spawning_Pool, 14, 11);
  ASSERT_TRUE(hatchery->morph(UnitTypes::Zerg_Lair)) << s.v().getLastError().getName();
  // Stops shortly before the end, so that the damage written next cannot be changed much by the
  // remaining frames.
  s.m.step(UnitTypes::Zerg_Lair.buildTime() - 2);
  ASSERT_TRUE(hatchery->isMorphing());
  // Half is taken of the Hatchery's maximum although the type already reads Lair, because the
  // share is measured against the old maximum until the morph ends. With maxima of 1250 and 1800,
  // 625 points become about 900.
  s.m.world().unit(hatchery->getID()).hp256 = UnitTypes::Zerg_Hatchery.maxHitPoints() / 2 * 256;
  ASSERT_TRUE(test::runUntil(s.m, 10, [&] { return !hatchery->isMorphing(); }));
  EXPECT_NEAR(hatchery->getHitPoints(), UnitTypes::Zerg_Lair.maxHitPoints() / 2, 2);
}

// A Lair or a Hive is still the Hatchery for what needs one, a Hive the Lair, a Greater Spire
// the Spire; no other building stands in for them.
TEST(Zerg, AHigherTierMeetsTheNeedsOfTheOneItCameFrom)
{
  struct Case
  {
    std::vector<UnitType> buildings;  // beside the start Hatchery
    UnitType asked;
    bool met;
  };
  const UnitType pool = UnitTypes::Zerg_Spawning_Pool;
  // Each row asks for one unit type with a set of finished buildings. The two rows that expect
  // false swap the needed building for an unrelated one, to show that a mere extra building does
  // not meet the requirement.
  const Case cases[] = {
      {{pool, UnitTypes::Zerg_Lair}, UnitTypes::Zerg_Spire, true},
      {{pool, UnitTypes::Zerg_Hive}, UnitTypes::Zerg_Spire, true},
      {{pool, UnitTypes::Zerg_Evolution_Chamber}, UnitTypes::Zerg_Spire, false},
      {{pool, UnitTypes::Zerg_Lair, UnitTypes::Zerg_Spire}, UnitTypes::Zerg_Mutalisk, true},
      {{pool, UnitTypes::Zerg_Lair, UnitTypes::Zerg_Greater_Spire}, UnitTypes::Zerg_Mutalisk, true},
      {{pool, UnitTypes::Zerg_Lair, UnitTypes::Zerg_Hydralisk_Den}, UnitTypes::Zerg_Mutalisk, false},
  };
  for (const Case& c : cases)
  {
    Scene s(Races::Zerg);
    // Five tiles apart on one row, at x 14, 19 and 24, so that the buildings do not overlap.
    for (size_t i = 0; i < c.buildings.size(); ++i)
      s.place(c.buildings[i], 14 + 5 * static_cast<int>(i), 11);
    EXPECT_EQ(s.v().canMake(nullptr, c.asked), c.met) << c.asked.getName() << " beside " << c.buildings.back().getName();
  }
}

// The Greater Spire needs a Hive beside the Spire it morphs from; a Lair is not enough.
TEST(Zerg, AGreaterSpireWaitsForAHive)
{
  // The Spire stands ready from the start, so the missing Hive is the one thing that changes
  // between the refusal and the success.
  Scene s(Races::Zerg);
  Unit* spire = s.place(UnitTypes::Zerg_Spire, 14, 11);
  s.place(UnitTypes::Zerg_Lair, 20, 14);
  EXPECT_FALSE(s.v().canMake(spire, UnitTypes::Zerg_Greater_Spire));
  EXPECT_EQ(s.v().getLastError(), Errors::Insufficient_Tech);
  EXPECT_FALSE(spire->morph(UnitTypes::Zerg_Greater_Spire));
  s.place(UnitTypes::Zerg_Hive, 26, 14);
  EXPECT_TRUE(s.v().canMake(spire, UnitTypes::Zerg_Greater_Spire)) << s.v().getLastError().getName();
  ASSERT_TRUE(spire->morph(UnitTypes::Zerg_Greater_Spire)) << s.v().getLastError().getName();
  s.m.step();
  EXPECT_EQ(spire->getBuildType(), UnitTypes::Zerg_Greater_Spire);
}

// Checks the tech requirement of a unit morph, then the path through the egg, which ends like that
// of a Drone: first the new type, one frame later completion.
TEST(Zerg, LurkerNeedsItsAspectAndGoesThroughItsEgg)
{
  Scene s(Races::Zerg);
  s.place(UnitTypes::Zerg_Spawning_Pool, 14, 11);
  Unit* den = s.place(UnitTypes::Zerg_Hydralisk_Den, 14, 13);
  Unit* hydra = s.place(UnitTypes::Zerg_Hydralisk, 20, 20);
  EXPECT_FALSE(hydra->morph(UnitTypes::Zerg_Lurker));
  EXPECT_EQ(s.v().getLastError(), Errors::Insufficient_Tech);
  EXPECT_FALSE(den->research(TechTypes::Lurker_Aspect));  // needs a Lair
  EXPECT_EQ(s.v().getLastError(), Errors::Insufficient_Tech);
  // Marks the tech as known without a Lair or the research time; the array is indexed by the
  // tech's id.
  s.m.world().player(s.me).researched[TechTypes::Lurker_Aspect.getID()] = 1;
  ASSERT_TRUE(hydra->morph(UnitTypes::Zerg_Lurker)) << s.v().getLastError().getName();
  s.m.step();
  EXPECT_EQ(hydra->getType(), UnitTypes::Zerg_Lurker_Egg);
  EXPECT_EQ(hydra->getBuildType(), UnitTypes::Zerg_Lurker);
  s.m.step(UnitTypes::Zerg_Lurker.buildTime());
  EXPECT_EQ(hydra->getType(), UnitTypes::Zerg_Lurker);
  EXPECT_FALSE(hydra->isCompleted());
  s.m.step();
  EXPECT_TRUE(hydra->isCompleted());
}

// A morph ordered this frame holds the supply it adds (a Lurker's over its Hydralisk's, a Larva's
// whole pair) in the own reading at once and against the next order; one that adds none fits in
// a full supply, twice.
TEST(Zerg, AMorphOfThisFrameHoldsTheSupplyItAdds)
{
  // A morph and what it adds: the supply of the result less that of the source. A Lurker's 4 over
  // a Hydralisk's 2 adds 2, a larva's pair of Zerglings adds 2 over nothing.
  struct Case
  {
    const char* name;
    UnitType from, to;
    int adds;  // supply, in the game's half units
  };
  const Case cases[] = {
      {"Hydralisk into Lurker", UnitTypes::Zerg_Hydralisk, UnitTypes::Zerg_Lurker, 2},
      {"Larva into Zerglings", UnitTypes::Zerg_Larva, UnitTypes::Zerg_Zergling, 2},
      {"Mutalisk into Guardian", UnitTypes::Zerg_Mutalisk, UnitTypes::Zerg_Guardian, 0},
      {"Hatchery into Lair", UnitTypes::Zerg_Hatchery, UnitTypes::Zerg_Lair, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Scene s(Races::Zerg);
    s.place(UnitTypes::Zerg_Spawning_Pool, 14, 11);
    s.place(UnitTypes::Zerg_Hydralisk_Den, 14, 13);
    s.place(UnitTypes::Zerg_Greater_Spire, 20, 14);
    // Together with the three buildings above, this meets the requirements of all four morphs, so
    // supply is the only thing left that can refuse one.
    s.m.world().player(s.me).researched[TechTypes::Lurker_Aspect.getID()] = 1;
    Unit* first = s.place(c.from, 30, 30);
    Unit* second = s.place(c.from, 36, 30);
    // Room for exactly one morph that adds supply.
    while (s.m.world().freeSupply(s.me, Races::Zerg) > c.adds)
      s.m.place(s.me, UnitTypes::Zerg_Zergling, 1200, 300);
    s.m.step();
    // A Zergling takes a single half unit, so filling up with them stops exactly at the wanted
    // room; a larger filler could step past it and spoil the case.
    ASSERT_EQ(s.m.world().freeSupply(s.me, Races::Zerg), c.adds);
    const int used = s.v().self()->supplyUsed();
    ASSERT_TRUE(first->morph(c.to)) << s.v().getLastError().getName();
    // Read before any step: the order itself must already hold the added supply.
    EXPECT_EQ(s.v().self()->supplyUsed(), used + c.adds);
    // The first morph took the last room in this same frame, so the second passes only if it needs
    // none.
    EXPECT_EQ(second->morph(c.to), c.adds == 0);
    EXPECT_EQ(s.v().getLastError(), c.adds == 0 ? Errors::None : Errors::Insufficient_Supply);
  }
}

// Through its cocoon or egg and after it, a morphing unit holds the supply of what it becomes.
TEST(Zerg, AMorphingUnitHoldsTheSupplyOfItsResult)
{
  const std::pair<UnitType, UnitType> morphs[] = {{UnitTypes::Zerg_Mutalisk, UnitTypes::Zerg_Guardian},
                                                  {UnitTypes::Zerg_Hydralisk, UnitTypes::Zerg_Lurker}};
  for (const auto& [from, to] : morphs)
  {
    SCOPED_TRACE(to.getName());
    // Enough of both resources that neither price can refuse a morph.
    Scene s(Races::Zerg, 1000, 1000);
    s.place(UnitTypes::Zerg_Hydralisk_Den, 14, 13);
    s.place(UnitTypes::Zerg_Greater_Spire, 20, 14);
    s.m.world().player(s.me).researched[TechTypes::Lurker_Aspect.getID()] = 1;
    Unit* u = s.place(from, 30, 30);
    s.m.step();
    const int before = s.v().self()->supplyUsed();
    ASSERT_TRUE(u->morph(to)) << s.v().getLastError().getName();
    s.m.step(2);
    // Makes sure the unit is in its cocoon or egg by now; otherwise the supply check below would
    // read the old unit.
    ASSERT_NE(u->getType(), from);
    // The old supply goes and the new one comes. For a Lurker that is 2 out and 4 in; for a
    // Guardian both are 4 and the total stays the same.
    EXPECT_EQ(s.v().self()->supplyUsed(), before - from.supplyRequired() + to.supplyRequired());
    ASSERT_TRUE(test::runUntil(s.m, to.buildTime() + 50, [&] { return u->getType() == to && u->isCompleted(); }));
    EXPECT_EQ(s.v().self()->supplyUsed(), before - from.supplyRequired() + to.supplyRequired());
  }
}

// Covers an SCV's work on a building: payment when construction starts, another SCV being refused,
// a pause when the builder stops, and resuming by right click through to completion.
TEST(Terran, ScvBuildsChargesOnArrivalAndCanStopAndResume)
{
  struct Case
  {
    UnitType type;
    TilePosition tile;
    int reach;  // how far the SCV stands from the building as it appears
  };
  // It walks onto the site; to a Refinery, only up to the geyser. A right click on an abandoned
  // Refinery resumes it too; it does not ask to gather from it.
  const Case cases[] = {{UnitTypes::Terran_Supply_Depot, TilePosition(16, 12), 0},
                        {UnitTypes::Terran_Refinery, TilePosition(0, 8), 10}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.type.getName());
    Scene s(Races::Terran, 500, 0);
    Unit* scv = s.first(UnitTypes::Terran_SCV);
    ASSERT_TRUE(scv->build(c.tile, c.type)) << s.v().getLastError().getName();
    EXPECT_TRUE(scv->isConstructing());
    // The order alone costs nothing yet; the 100 for either building is taken when it appears at
    // the site.
    EXPECT_EQ(s.v().self()->minerals(), 500);
    Unit* building = nullptr;
    // The condition also stores the building as soon as the SCV has one, so the pointer is set
    // when the wait ends.
    ASSERT_TRUE(test::runUntil(s.m, 400, [&] { return (building = scv->getBuildUnit()) != nullptr; }));
    EXPECT_LE(scv->getDistance(building), c.reach) << scv->getPosition().x() << " " << scv->getPosition().y();
    EXPECT_EQ(s.v().self()->minerals(), 400);
    EXPECT_EQ(building->getType(), c.type);
    EXPECT_EQ(building->getBuildUnit(), scv);
    EXPECT_FALSE(building->isCompleted());
    int hp = building->getHitPoints();
    s.m.step(100);
    // Hit points grow with the construction, as those of a trainee do.
    EXPECT_GT(building->getHitPoints(), hp);
    EXPECT_TRUE(building->isBeingConstructed());
    // Another SCV may not take over a building under construction; its own builder may click it.
    Unit* other = nullptr;
    // Picks the first SCV that is not the builder.
    for (Unit* u : s.v().self()->getUnits())
      if (u->getType() == UnitTypes::Terran_SCV && u != scv && other == nullptr)
        other = u;
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->rightClick(building));
    EXPECT_EQ(s.v().getLastError(), Errors::Unit_Busy);
    EXPECT_TRUE(scv->rightClick(building)) << s.v().getLastError().getName();
    s.m.step();
    EXPECT_EQ(building->getBuildUnit(), scv);
    // Kept to show that the building stands still: 50 frames without a builder must not take a
    // single frame off it.
    int left = building->getRemainingBuildTime();
    ASSERT_TRUE(scv->stop());
    s.m.step(50);
    // The two queries part here: isBeingConstructed needs a builder at work, while isConstructing
    // stays true for as long as the building is unfinished.
    EXPECT_FALSE(building->isBeingConstructed());
    EXPECT_TRUE(building->isConstructing());
    EXPECT_EQ(building->getRemainingBuildTime(), left);
    ASSERT_TRUE(scv->rightClick(building)) << s.v().getLastError().getName();
    ASSERT_TRUE(test::runUntil(s.m, 1000, [&] { return building->isCompleted(); }));
    if (c.type == UnitTypes::Terran_Supply_Depot)
    {
      // In half units, 20 from the Command Center and 16 from the depot.
      EXPECT_EQ(s.v().self()->supplyTotal(), 36);
    }
    // The builder goes back to idle by itself when the work is done.
    EXPECT_EQ(scv->getOrder(), Orders::PlayerGuard);
    EXPECT_EQ(s.rec.of(building->getID()).back(), "complete");
  }
}

// Only a Terran building is finished by an SCV: a right click on an unfinished building of
// another race the player owns (a Pylon or a Hatchery won with a mind-controlled worker) is a
// follow, as on any unit of its own.
TEST(Terran, ScvFollowsAnUnfinishedBuildingOfAnotherRace)
{
  for (const UnitType type : {UnitTypes::Protoss_Pylon, UnitTypes::Zerg_Hatchery})
  {
    SCOPED_TRACE(type.getName());
    Scene s(Races::Terran, 500, 0);
    Unit* scv = s.first(UnitTypes::Terran_SCV);
    // The last argument places the building unfinished, which is the state in which a Terran one
    // would be resumed.
    Unit* building = s.place(type, 20, 20, false);
    ASSERT_TRUE(scv->rightClick(building)) << s.v().getLastError().getName();
    s.m.step();
    EXPECT_EQ(scv->getOrder(), Orders::Follow);
    EXPECT_FALSE(scv->isConstructing());
    // Following must not link the SCV to the building as its builder.
    EXPECT_EQ(building->getBuildUnit(), nullptr);
  }
}

TEST(Terran, CancelledConstructionRefundsThreeQuarters)
{
  struct Case
  {
    UnitType type;
    int minerals, gas;  // what comes back
  };
  // Minerals and gas alike, each rounded down.
  const Case cases[] = {{UnitTypes::Terran_Barracks, 112, 0}, {UnitTypes::Terran_Factory, 150, 75}};
  // A Barracks costs 150, of which three quarters are 112.5 and so 112 come back; a Factory costs
  // 200 and 100 and gives back 150 and 75.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.type.getName());
    Scene s(Races::Terran, 500, 200);
    s.place(UnitTypes::Terran_Barracks, 20, 16);  // the Factory's requirement
    Unit* scv = s.first(UnitTypes::Terran_SCV);
    ASSERT_TRUE(scv->build(TilePosition(16, 12), c.type)) << s.v().getLastError().getName();
    Unit* building = nullptr;
    // The price is paid only when the building appears, so the cancel waits for that moment.
    ASSERT_TRUE(test::runUntil(s.m, 400, [&] { return (building = scv->getBuildUnit()) != nullptr; }));
    ASSERT_TRUE(building->cancelConstruction());
    s.m.step();
    EXPECT_FALSE(building->exists());
    EXPECT_EQ(s.v().self()->minerals(), 500 - c.type.mineralPrice() + c.minerals);
    EXPECT_EQ(s.v().self()->gas(), 200 - c.type.gasPrice() + c.gas);
    EXPECT_EQ(s.v().self()->refundedMinerals(), c.minerals);
    EXPECT_EQ(s.v().self()->refundedGas(), c.gas);
    // Cancelling also releases the SCV, which must not stay tied to a building that is gone.
    EXPECT_EQ(scv->getOrder(), Orders::PlayerGuard);
  }
}

// Builds a Machine Shop on a Factory and checks the price, the site, the links in both directions
// and the completion time, then that the shop unlocks the Siege Tank.
TEST(Terran, AddonAttachesAndAllowsTheUnitThatNeedsIt)
{
  Scene s(Races::Terran);
  Unit* factory = s.place(UnitTypes::Terran_Factory, 16, 14);
  EXPECT_FALSE(s.v().canMake(factory, UnitTypes::Terran_Siege_Tank_Tank_Mode));
  EXPECT_EQ(s.v().getLastError(), Errors::Insufficient_Tech);
  const int minerals = s.v().self()->minerals(), gas = s.v().self()->gas();
  ASSERT_TRUE(factory->buildAddon(UnitTypes::Terran_Machine_Shop)) << s.v().getLastError().getName();
  s.m.step();
  EXPECT_EQ(s.v().self()->minerals(), minerals - UnitTypes::Terran_Machine_Shop.mineralPrice());
  EXPECT_EQ(s.v().self()->gas(), gas - UnitTypes::Terran_Machine_Shop.gasPrice());
  Unit* shop = factory->getAddon();
  ASSERT_NE(shop, nullptr);
  // The site is fixed by the parent: four tiles right of the Factory's corner at (16, 14) and one
  // down.
  EXPECT_EQ(shop->getTilePosition(), TilePosition(20, 15));
  EXPECT_EQ(shop->getBuildUnit(), factory);
  EXPECT_EQ(factory->getBuildUnit(), shop);
  EXPECT_FALSE(shop->isCompleted());
  EXPECT_TRUE(factory->isConstructing());
  // One step has run, so this ends one frame before the build time; the three after it pass the
  // end by two.
  s.m.step(UnitTypes::Terran_Machine_Shop.buildTime() - 2);
  EXPECT_FALSE(shop->isCompleted());
  s.m.step(3);
  EXPECT_TRUE(shop->isCompleted());
  EXPECT_TRUE(s.v().canMake(factory, UnitTypes::Terran_Siege_Tank_Tank_Mode));
  ASSERT_TRUE(factory->train(UnitTypes::Terran_Siege_Tank_Tank_Mode));
  // A second add-on site blocked by a unit is refused.
  Unit* other = s.place(UnitTypes::Terran_Starport, 16, 20);
  // The Starport at (16, 20) puts its add-on at (20, 21). It covers two by two tiles, so the
  // Marine on (21, 22) stands on its last tile.
  s.place(UnitTypes::Terran_Marine, 21, 22);
  EXPECT_FALSE(other->buildAddon(UnitTypes::Terran_Control_Tower));
  EXPECT_EQ(s.v().getLastError(), Errors::Unbuildable_Location);
}

// An add-on starts only on a finished building doing nothing else: one unit in training, a
// research or an upgrade keeps it out.
TEST(Terran, AnAddonWaitsForItsBuildingToBeIdle)
{
  struct Case
  {
    const char* name;
    bool completed;
    // Brings the Factory into the state the row tests, before the add-on is ordered.
    std::function<void(Scene&, Unit* factory)> busy;
    Error error;
  };
  const Case cases[] = {
      {"idle", true, [](Scene&, Unit*) {}, Errors::None},
      {"unfinished", false, [](Scene&, Unit*) {}, Errors::Unit_Busy},
      {"training one", true,
       [](Scene& s, Unit* factory) {
         // An ASSERT here leaves only this lambda, which must return void for it; the test itself
         // goes on to the add-on checks.
         ASSERT_TRUE(factory->train(UnitTypes::Terran_Vulture)) << s.v().getLastError().getName();
         s.m.step();
         ASSERT_EQ(factory->getTrainingQueue().size(), 1u);
       },
       Errors::Unit_Busy},
      {"researching", true,
       [](Scene& s, Unit* factory) { s.m.world().unit(factory->getID()).tech = TechTypes::Spider_Mines; },
       Errors::Unit_Busy},
      {"upgrading", true,
       [](Scene& s, Unit* factory) { s.m.world().unit(factory->getID()).upgrade = UpgradeTypes::Ion_Thrusters; },
       Errors::Unit_Busy},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Scene s(Races::Terran);
    // Plenty of both, so a refusal can only come from the Factory's state.
    s.m.world().player(s.me).minerals = 1000;
    s.m.world().player(s.me).gas = 1000;
    Unit* factory = s.place(UnitTypes::Terran_Factory, 16, 14, c.completed);
    c.busy(s, factory);
    EXPECT_EQ(factory->buildAddon(UnitTypes::Terran_Machine_Shop), c.error == Errors::None);
    EXPECT_EQ(s.v().getLastError(), c.error);
  }
}

// One building with an upgrade and, unless tech is None, a research to run before it.
struct WorkCase
{
  const char* name;
  Race race;
  UnitType building;
  TechType tech;
  UpgradeType upgrade;
};

class Research : public ::testing::TestWithParam<WorkCase>
{
};

// The case's building, powered or on creep as its race needs.
Unit* researcher(Scene& s, const WorkCase& c)
{
  // The Pylon at (20, 12) powers the building placed at (14, 13).
  if (c.race == Races::Protoss)
    s.place(UnitTypes::Protoss_Pylon, 20, 12);
  if (c.race == Races::Zerg)
    s.place(UnitTypes::Zerg_Spawning_Pool, 14, 11);
  return s.place(c.building, 14, 13);
}

// Runs the research if the row has one and then the upgrade in the same building, checking for
// each the charge at once, the refusal of a second start and the frame it is done.
TEST_P(Research, ChargedAtOnceDoneAfterItsTimeAndRefusedTwice)
{
  const WorkCase& c = GetParam();
  Scene s(c.race, 2000, 2000);
  Unit* b = researcher(s, c);
  if (c.tech != TechTypes::None)
  {
    ASSERT_TRUE(b->research(c.tech)) << s.v().getLastError().getName();
    EXPECT_EQ(s.v().self()->minerals(), 2000 - c.tech.mineralPrice());
    EXPECT_TRUE(b->isResearching());
    EXPECT_EQ(b->getTech(), c.tech);
    // Refused in the very frame of the first order, before any step has run.
    EXPECT_FALSE(s.v().canResearch(b, c.tech));
    s.m.step();
    EXPECT_TRUE(s.v().self()->isResearching(c.tech));
    // With the step above this is one frame short of the research time; the two after it end one
    // past it.
    s.m.step(c.tech.researchTime() - 2);
    EXPECT_FALSE(s.v().self()->hasResearched(c.tech));
    s.m.step(2);
    EXPECT_TRUE(s.v().self()->hasResearched(c.tech));
    EXPECT_FALSE(b->research(c.tech));
    EXPECT_EQ(s.v().getLastError(), Errors::Already_Researched);
  }
  // Read anew, since a research in the first part has already been paid from the stock.
  int minerals = s.v().self()->minerals();
  ASSERT_TRUE(b->upgrade(c.upgrade)) << s.v().getLastError().getName();
  EXPECT_EQ(s.v().self()->minerals(), minerals - c.upgrade.mineralPrice(1));
  s.m.step();
  // Asked without a building, so the refusal holds for the player as a whole: another free
  // building could not start the same upgrade either.
  EXPECT_FALSE(s.v().canUpgrade(nullptr, c.upgrade));
  EXPECT_EQ(s.v().getLastError(), Errors::Currently_Upgrading);
  s.m.step(c.upgrade.upgradeTime(1) - 2);
  EXPECT_EQ(s.v().self()->getUpgradeLevel(c.upgrade), 0);
  s.m.step(2);
  EXPECT_EQ(s.v().self()->getUpgradeLevel(c.upgrade), 1);
  // Upgrades with a single level skip this, as they have no second level to ask for.
  if (c.upgrade.maxRepeats() > 1)
  {
    // Level 2 needs its building.
    EXPECT_FALSE(b->upgrade(c.upgrade));
    EXPECT_EQ(s.v().getLastError(), Errors::Insufficient_Tech);
  }
}

// Research and an upgrade's first level are refused a mineral or a gas short of their price,
// and taken with it exactly.
TEST_P(Research, TakenOnlyWithTheWholePrice)
{
  const WorkCase& c = GetParam();
  Scene s(c.race, 0, 0);
  Unit* b = researcher(s, c);
  // A reference into the world, so writing to it sets the player's stock and reading it later
  // shows what was really charged.
  PlayerState& p = s.m.world().player(s.me);
  // Tries the same start three times: one mineral short, one gas short, and with the exact price.
  // It needs both prices to be at least 1, otherwise the stock would be set below zero.
  const auto check = [&](int minerals, int gas, const std::function<bool()>& start) {
    p.minerals = minerals - 1;
    p.gas = gas;
    EXPECT_FALSE(start());
    EXPECT_EQ(s.v().getLastError(), Errors::Insufficient_Minerals);
    p.minerals = minerals;
    p.gas = gas - 1;
    EXPECT_FALSE(start());
    EXPECT_EQ(s.v().getLastError(), Errors::Insufficient_Gas);
    // Only gas is topped up. The minerals stay as the refused attempt left them, so an attempt
    // that took something despite its refusal would make this one fail.
    p.gas = gas;
    EXPECT_TRUE(start()) << s.v().getLastError().getName();
    s.m.step();
    EXPECT_EQ(p.minerals, 0);
    EXPECT_EQ(p.gas, 0);
    // Long enough for the work to finish; otherwise the building would still be busy when the next
    // check starts the upgrade.
    s.m.step(4000);
  };
  if (c.tech != TechTypes::None)
    check(c.tech.mineralPrice(), c.tech.gasPrice(), [&] { return b->research(c.tech); });
  check(c.upgrade.mineralPrice(1), c.upgrade.gasPrice(1), [&] { return b->upgrade(c.upgrade); });
}

// Rows without a tech test the upgrade alone. The weapon and armour rows have several levels and
// so reach the level 2 check.
INSTANTIATE_TEST_SUITE_P(
    Races, Research,
    ::testing::Values(WorkCase{"Terran", Races::Terran, UnitTypes::Terran_Academy, TechTypes::Stim_Packs,
                               UpgradeTypes::U_238_Shells},
                      WorkCase{"TerranLevels", Races::Terran, UnitTypes::Terran_Engineering_Bay, TechTypes::None,
                               UpgradeTypes::Terran_Infantry_Weapons},
                      WorkCase{"Zerg", Races::Zerg, UnitTypes::Zerg_Evolution_Chamber, TechTypes::None,
                               UpgradeTypes::Zerg_Carapace},
                      WorkCase{"Protoss", Races::Protoss, UnitTypes::Protoss_Forge, TechTypes::None,
                               UpgradeTypes::Protoss_Ground_Weapons},
                      WorkCase{"ZergTech", Races::Zerg, UnitTypes::Zerg_Queens_Nest, TechTypes::Spawn_Broodlings,
                               UpgradeTypes::Gamete_Meiosis},
                      WorkCase{"ProtossTech", Races::Protoss, UnitTypes::Protoss_Templar_Archives,
                               TechTypes::Psionic_Storm, UpgradeTypes::Khaydarin_Amulet}),
    [](const ::testing::TestParamInfo<WorkCase>& i) { return std::string(i.param.name); });

// Asked without a building, research and upgrades need one of their finished buildings; a
// tech that nothing researches is no tech to research.
TEST(Research, WithoutABuildingTheyNeedAFinishedOneOfItsKind)
{
  Scene s(Races::Terran, 1000, 1000);
  // Research and upgrade are asked side by side, as both must follow the same rule about the
  // building.
  const auto expectBoth = [&](bool allowed, Error error) {
    EXPECT_EQ(s.v().canResearch(nullptr, TechTypes::Stim_Packs), allowed);
    EXPECT_EQ(s.v().getLastError(), error);
    EXPECT_EQ(s.v().canUpgrade(nullptr, UpgradeTypes::U_238_Shells), allowed);
    EXPECT_EQ(s.v().getLastError(), error);
  };
  expectBoth(false, Errors::Insufficient_Tech);
  s.place(UnitTypes::Terran_Barracks, 20, 20);
  Unit* academy = s.place(UnitTypes::Terran_Academy, 20, 16, false);
  expectBoth(false, Errors::Insufficient_Tech);
  // Finishes the Academy by hand instead of waiting out its build time, so the counts are brought
  // up to date by the recount that follows.
  s.m.world().unit(academy->getID()).completed = true;
  s.m.world().recount();
  s.m.step();
  expectBoth(true, Errors::None);
  EXPECT_FALSE(s.v().canResearch(nullptr, TechTypes::Healing));
  EXPECT_EQ(s.v().getLastError(), Errors::Incompatible_TechType);
}

// The API's check reads the type data, which ask nothing more of the Hydralisk upgrades than
// their Den; the game refuses the order itself until a Lair stands.
TEST(Research, HydraliskUpgradesPassTheCheckButTheOrderWaitsForALair)
{
  Scene s(Races::Zerg, 1000, 1000);
  s.place(UnitTypes::Zerg_Spawning_Pool, 14, 11);
  Unit* den = s.place(UnitTypes::Zerg_Hydralisk_Den, 14, 14);
  for (UpgradeType upgrade : {UpgradeTypes::Muscular_Augments, UpgradeTypes::Grooved_Spines})
  {
    EXPECT_TRUE(s.v().canUpgrade(nullptr, upgrade)) << upgrade.getName();
    // Naming the Den changes nothing for the query; only the order in the next line is refused.
    EXPECT_TRUE(s.v().canUpgrade(den, upgrade)) << upgrade.getName();
    EXPECT_FALSE(den->upgrade(upgrade)) << upgrade.getName();
    EXPECT_EQ(s.v().getLastError(), Errors::Insufficient_Tech);
  }
  s.m.step();
  EXPECT_FALSE(den->isUpgrading());
  // The refused orders must not have charged anything.
  EXPECT_EQ(s.v().self()->minerals(), 1000);
  s.place(UnitTypes::Zerg_Lair, 20, 14);
  ASSERT_TRUE(den->upgrade(UpgradeTypes::Muscular_Augments)) << s.v().getLastError().getName();
  s.m.step();
  EXPECT_TRUE(den->isUpgrading());
}

// Cancels a research, a first-level upgrade and a second-level upgrade, and expects the whole
// price back each time, unlike the three quarters for a construction.
TEST(Research, CancelRefundsInFull)
{
  Scene s(Races::Terran, 1000, 1000);
  Unit* academy = s.place(UnitTypes::Terran_Academy, 14, 13);
  ASSERT_TRUE(academy->research(TechTypes::Stim_Packs));
  s.m.step();
  ASSERT_TRUE(academy->cancelResearch());
  s.m.step();
  EXPECT_EQ(s.v().self()->minerals(), 1000);
  EXPECT_EQ(s.v().self()->refundedGas(), 100);
  EXPECT_FALSE(academy->isResearching());
  EXPECT_EQ(academy->getRemainingResearchTime(), 0);
  EXPECT_EQ(academy->getTech(), TechTypes::None);
  // A cancelled upgrade is no longer under way and can be started again.
  ASSERT_TRUE(academy->upgrade(UpgradeTypes::U_238_Shells));
  s.m.step();
  ASSERT_TRUE(academy->cancelUpgrade());
  s.m.step();
  EXPECT_EQ(s.v().self()->minerals(), 1000);
  EXPECT_FALSE(s.v().self()->isUpgrading(UpgradeTypes::U_238_Shells));
  EXPECT_EQ(academy->getRemainingUpgradeTime(), 0);
  EXPECT_EQ(academy->getUpgrade(), UpgradeTypes::None);
  EXPECT_TRUE(academy->upgrade(UpgradeTypes::U_238_Shells)) << s.v().getLastError().getName();

  // The refund is the price of the level under way, not of the first.
  const UpgradeType weapons = UpgradeTypes::Terran_Infantry_Weapons;
  // Sets level 1 as done, so the next order is for level 2, which needs the Science Facility
  // placed below.
  s.m.world().player(s.me).upgradeLevel[weapons.getID()] = 1;
  s.place(UnitTypes::Terran_Science_Facility, 20, 13);
  Unit* bay = s.place(UnitTypes::Terran_Engineering_Bay, 14, 17);
  // Read after the shells upgrade started again above, whose price is not part of this comparison.
  const int minerals = s.v().self()->minerals(), gas = s.v().self()->gas();
  ASSERT_TRUE(bay->upgrade(weapons)) << s.v().getLastError().getName();
  s.m.step();
  // Each level costs the base price plus the factor for every level already held: with 100 and 75,
  // level 2 costs 175.
  EXPECT_EQ(s.v().self()->minerals(), minerals - weapons.mineralPrice() - weapons.mineralPriceFactor());
  ASSERT_TRUE(bay->cancelUpgrade());
  s.m.step();
  EXPECT_EQ(s.v().self()->minerals(), minerals);
  EXPECT_EQ(s.v().self()->gas(), gas);
}

// Checks that a Gateway site is refused without power and allowed once a Pylon stands near it, and
// that the Probe is free as soon as the Pylon starts to warp in.
TEST(Protoss, ProbeWarpsInAndGatewayNeedsPower)
{
  Scene s(Races::Protoss, 1000, 0);
  Unit* probe = s.first(UnitTypes::Protoss_Probe);
  EXPECT_FALSE(s.v().canBuildHere(probe, TilePosition(20, 12), UnitTypes::Protoss_Gateway));
  EXPECT_EQ(s.v().getLastError(), Errors::Unbuildable_Location);
  ASSERT_TRUE(probe->build(TilePosition(20, 16), UnitTypes::Protoss_Pylon));
  Unit* pylon = nullptr;
  ASSERT_TRUE(test::runUntil(s.m, 400, [&] { return (pylon = s.first(UnitTypes::Protoss_Pylon)) != nullptr; }));
  EXPECT_TRUE(pylon->isBeingConstructed());
  // Unlike an SCV, the Probe does not stay with the building, which goes on by itself.
  EXPECT_EQ(probe->getOrder(), Orders::PlayerGuard);
  s.m.step(UnitTypes::Protoss_Pylon.buildTime() + 1);
  EXPECT_TRUE(pylon->isCompleted());
  EXPECT_TRUE(s.v().canBuildHere(probe, TilePosition(20, 12), UnitTypes::Protoss_Gateway));
}

TEST(Placement, RulesOfTheGame)
{
  Scene s(Races::Terran);
  GameView& v = s.v();
  Unit* scv = s.first(UnitTypes::Terran_SCV);
  struct Case
  {
    TilePosition tile;
    UnitType type;
    bool legal;
  };
  // Tiles name the building's top left corner. A Barracks is four tiles wide, so at x 62 it would
  // reach to 65.
  const Case cases[] = {
      {TilePosition(30, 30), UnitTypes::Terran_Barracks, true},
      {TilePosition(62, 30), UnitTypes::Terran_Barracks, false},          // off the map's edge
      {TilePosition(8, 8), UnitTypes::Terran_Barracks, false},            // on the Command Center
      {TilePosition(5, 12), UnitTypes::Terran_Command_Center, false},     // 3 tiles from the geyser
      {TilePosition(30, 20), UnitTypes::Terran_Command_Center, true},
      {TilePositions::None, UnitTypes::Terran_Supply_Depot, false},
      {TilePosition(0, 8), UnitTypes::Terran_Refinery, true},             // the geyser's tile
      {TilePosition(1, 8), UnitTypes::Terran_Refinery, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(v.canBuildHere(scv, c.tile, c.type), c.legal) << c.type.getName() << " at " << c.tile.x() << ","
                                                            << c.tile.y();
  // A unit in the way blocks, the builder itself does not.
  s.place(UnitTypes::Terran_Marine, 31, 31);
  // The same site as in the first row, legal until the Marine stood inside the footprint of (30,
  // 30) to (33, 32).
  EXPECT_FALSE(v.canBuildHere(scv, TilePosition(30, 30), UnitTypes::Terran_Barracks));
  // Creep blocks Terran buildings; Zerg buildings but the Hatchery need it.
  s.m.world().creep().set(40, 40, true);
  EXPECT_FALSE(v.canBuildHere(nullptr, TilePosition(40, 40), UnitTypes::Terran_Supply_Depot));
  EXPECT_FALSE(v.canBuildHere(nullptr, TilePosition(44, 40), UnitTypes::Zerg_Spawning_Pool));
  // No creep was set at this site, so it shows the Hatchery's exception from the creep rule.
  EXPECT_TRUE(v.canBuildHere(nullptr, TilePosition(44, 36), UnitTypes::Zerg_Hatchery));
  // Explored tiles only, when asked.
  EXPECT_FALSE(v.canBuildHere(scv, TilePosition(44, 36), UnitTypes::Terran_Supply_Depot, true));
  EXPECT_TRUE(v.canBuildHere(scv, TilePosition(14, 12), UnitTypes::Terran_Supply_Depot, true));
}

// Every tile a building covers must be buildable ground, its first and its last; the ground just
// past its right or bottom edge does not count. One unbuildable tile, (12, 11), on open ground.
TEST(Placement, EachTileOfTheFootprintAndNoMoreMustBeBuildable)
{
  Terrain terrain(40, 40);
  // Set before the terrain is moved into the match, which takes it over on the next line.
  terrain.setBuildable(12, 11, false);
  TestMatch m(std::move(terrain));
  const int me = m.addPlayer({"me", Races::Terran, -1, false, false});
  m.start();
  GameView& v = m.view(me);
  const UnitType depot = UnitTypes::Terran_Supply_Depot;  // 3 x 2 tiles
  // At (10, 10) the depot covers x 10 to 12 and y 10 to 11, so (12, 11) is its last tile. At (9,
  // 10) it ends at x 11 and at (10, 9) it ends at y 10, both just clear of the bad tile.
  const std::pair<TilePosition, bool> cases[] = {
      {TilePosition(10, 10), false},  // its last tile
      {TilePosition(12, 11), false},  // its first
      {TilePosition(11, 10), false},
      {TilePosition(9, 10), true},    // just past its right edge
      {TilePosition(10, 9), true},    // just past its bottom edge
      {TilePosition(13, 11), true},   // just past its left edge
      {TilePosition(10, 12), true},   // just past its top edge
  };
  for (const auto& [tile, legal] : cases)
    EXPECT_EQ(v.canBuildHere(nullptr, tile, depot), legal) << tile.x() << "," << tile.y();
}
}  // namespace

namespace
{
// What the rally point is set on: open ground, a mineral field or a worker of the player's own.
enum class RallyTo
{
  Position, Field, Worker
};

// Pairs a rally target with the order the new unit must carry when it comes out.
struct RallyCase
{
  const char* name;
  Race race;
  UnitType producer;
  UnitType unit;
  RallyTo to;
  Order order;
};

class Rally : public ::testing::TestWithParam<RallyCase>
{
};

// Sets the rally point, trains one unit and checks the order it has in the frame it completes; a
// rally to a position is then followed to its end.
TEST_P(Rally, TrainedUnitsGoToTheRallyPoint)
{
  const RallyCase& c = GetParam();
  Scene s(c.race);
  Unit* producer = s.first(c.producer);
  if (producer == nullptr)
    producer = s.place(c.producer, 20, 16);
  const Position spot(900, 700);
  Unit* field = *s.v().getMinerals().begin();
  Unit* worker = s.first(c.race.getWorker());
  // Stays null for a rally to a position, which also chooses the overload below and is what
  // getRallyUnit must then return.
  Unit* target = c.to == RallyTo::Field ? field : c.to == RallyTo::Worker ? worker : nullptr;
  ASSERT_TRUE(target ? producer->setRallyPoint(target) : producer->setRallyPoint(spot))
      << s.v().getLastError().getName();
  s.m.step();
  EXPECT_EQ(producer->getRallyUnit(), target);
  // A rally on a unit reads as that unit's position.
  EXPECT_EQ(producer->getRallyPosition(), target ? target->getPosition() : spot);

  // A larva is the same unit as its Drone: what counts is a new unit of that type.
  std::set<Unit*> before;
  for (Unit* u : s.v().self()->getUnits())
    if (u->getType() == c.unit)
      before.insert(u);
  ASSERT_TRUE(producer->train(c.unit)) << s.v().getLastError().getName();
  Unit* made = nullptr;
  // The units are searched on each frame, so the wait ends in the frame of completion, before the
  // new unit can get past its first order.
  ASSERT_TRUE(test::runUntil(s.m, c.unit.buildTime() + 60, [&] {
    for (Unit* u : s.v().self()->getUnits())
      if (!before.count(u) && u->getType() == c.unit && u->isCompleted())
        made = u;
    return made != nullptr;
  }));
  EXPECT_EQ(made->getOrder(), c.order);
  if (c.to == RallyTo::Worker)
  {
    EXPECT_EQ(made->getOrderTarget(), worker);
  }
  if (c.to == RallyTo::Position)
  {
    EXPECT_EQ(made->getTargetPosition(), spot);
    ASSERT_TRUE(test::runUntil(s.m, 2000, [&] { return !made->isMoving(); }));
    // It need not stop on the exact pixel; half a tile is close enough.
    EXPECT_LE(made->getDistance(spot), 16);
  }
}

// A rally on a mineral field sends a worker to mine instead of just to walk there.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rally,
    ::testing::Values(RallyCase{"MarineToAPosition", Races::Terran, UnitTypes::Terran_Barracks, UnitTypes::Terran_Marine,
                                RallyTo::Position, Orders::Move},
                      RallyCase{"MarineAfterAUnit", Races::Terran, UnitTypes::Terran_Barracks,
                                UnitTypes::Terran_Marine, RallyTo::Worker, Orders::Follow},
                      RallyCase{"ScvToAField", Races::Terran, UnitTypes::Terran_Command_Center, UnitTypes::Terran_SCV,
                                RallyTo::Field, Orders::MoveToMinerals},
                      RallyCase{"DroneFromItsEgg", Races::Zerg, UnitTypes::Zerg_Hatchery, UnitTypes::Zerg_Drone,
                                RallyTo::Position, Orders::Move}),
    [](const ::testing::TestParamInfo<RallyCase>& i) { return std::string(i.param.name); });

// A rally on a unit lasts while that unit lives; the death of any other leaves it.
TEST(Rally, ARallyUnitGoesWithItsUnitOnly)
{
  Scene s(Races::Terran);
  Unit* barracks = s.place(UnitTypes::Terran_Barracks, 20, 16);
  std::vector<Unit*> scvs;
  for (Unit* u : s.v().self()->getUnits())
    if (u->getType() == UnitTypes::Terran_SCV)
      scvs.push_back(u);
  ASSERT_GE(scvs.size(), 2u);
  ASSERT_TRUE(barracks->setRallyPoint(scvs[0]));
  s.m.step();
  // The other SCV dies first, so a world that dropped the rally on any death would fail the check
  // that follows.
  s.m.world().killUnit(scvs[1]->getID());
  s.m.step();
  EXPECT_EQ(barracks->getRallyUnit(), scvs[0]);
  s.m.world().killUnit(scvs[0]->getID());
  s.m.step();
  EXPECT_EQ(barracks->getRallyUnit(), nullptr);
}

// Tries buildings and units that must refuse a rally point, to a position and to a unit, and ends
// with a Barracks that takes both, so the refusals do not come from the targets.
TEST(Rally, OnlyBuildingsThatProduceTakeOne)
{
  Scene s(Races::Terran);
  Unit* academy = s.place(UnitTypes::Terran_Academy, 20, 16);
  EXPECT_FALSE(academy->setRallyPoint(Position(500, 500)));
  EXPECT_EQ(s.v().getLastError(), Errors::Incompatible_UnitType);
  EXPECT_FALSE(s.first(UnitTypes::Terran_SCV)->setRallyPoint(Position(500, 500)));
  EXPECT_EQ(s.v().getLastError(), Errors::Incompatible_UnitType);
  // A unit that makes its own ammunition produces but is no building: neither kind of rally.
  Unit* scv = s.first(UnitTypes::Terran_SCV);
  for (UnitType maker : {UnitTypes::Protoss_Reaver, UnitTypes::Protoss_Carrier})
  {
    Unit* u = s.place(maker, 30, 30);
    EXPECT_FALSE(u->setRallyPoint(Position(500, 500))) << maker.getName();
    EXPECT_EQ(s.v().getLastError(), Errors::Incompatible_UnitType) << maker.getName();
    EXPECT_FALSE(u->setRallyPoint(scv)) << maker.getName();
    EXPECT_EQ(s.v().getLastError(), Errors::Incompatible_UnitType) << maker.getName();
  }
  Unit* barracks = s.place(UnitTypes::Terran_Barracks, 24, 20);
  EXPECT_TRUE(barracks->setRallyPoint(Position(500, 500)));
  EXPECT_TRUE(barracks->setRallyPoint(scv));
}
}  // namespace

namespace
{
// A building the player can afford and build at once, and one that must be refused for its missing
// requirement.
struct BuildCase
{
  const char* name;
  Race race;
  UnitType building;
  TilePosition site;
  UnitType locked;       // a building whose requirement the player lacks
  TilePosition lockedSite;
};

class Buildings : public ::testing::TestWithParam<BuildCase>
{
};

// Runs the same construction for all three races: no charge with the order, the price when the
// building appears, then completion on the exact frame its remaining time names.
TEST_P(Buildings, ChargedOnPlacementDoneAfterTheirBuildTimeAndRequirementsChecked)
{
  const BuildCase& c = GetParam();
  Scene s(c.race, 1000, 1000);
  Unit* worker = s.first(c.race.getWorker());
  ASSERT_TRUE(worker->build(c.site, c.building)) << s.v().getLastError().getName();
  EXPECT_EQ(s.v().self()->minerals(), 1000);
  Unit* b = nullptr;
  // Searching by type works for each race, whether the worker turns into the building, stays with
  // it or leaves it.
  ASSERT_TRUE(test::runUntil(s.m, 600, [&] { return (b = s.first(c.building)) != nullptr; }));
  EXPECT_EQ(s.v().self()->minerals(), 1000 - c.building.mineralPrice());
  EXPECT_EQ(s.v().self()->spentMinerals(), c.building.mineralPrice());
  EXPECT_EQ(b->getTilePosition(), c.site);
  EXPECT_FALSE(b->isCompleted());
  const int left = b->getRemainingBuildTime();
  // The building may already have spent up to two frames when it is first seen, so the count goes
  // on from the time left and not from the full build time.
  EXPECT_GE(left, c.building.buildTime() - 2);
  EXPECT_LE(left, c.building.buildTime());
  s.m.step(left - 1);
  EXPECT_FALSE(b->isCompleted());
  s.m.step();
  EXPECT_TRUE(b->isCompleted());
  EXPECT_EQ(s.rec.of(b->getID()).back(), "complete");

  // Asked for again because a Drone has become the building and is no longer a worker.
  Unit* next = s.first(c.race.getWorker());
  EXPECT_FALSE(next->build(c.lockedSite, c.locked));
  EXPECT_EQ(s.v().getLastError(), Errors::Insufficient_Tech);
  EXPECT_FALSE(s.v().canMake(nullptr, c.locked));
  EXPECT_EQ(s.v().getLastError(), Errors::Insufficient_Tech);
}

// The Cybernetics Core's site lies within reach of the Pylon just built, so the refusal is for the
// missing Gateway and not for a site without power.
INSTANTIATE_TEST_SUITE_P(
    Races, Buildings,
    ::testing::Values(BuildCase{"Terran", Races::Terran, UnitTypes::Terran_Supply_Depot, TilePosition(16, 12),
                                UnitTypes::Terran_Factory, TilePosition(20, 16)},
                      BuildCase{"Zerg", Races::Zerg, UnitTypes::Zerg_Spawning_Pool, TilePosition(14, 11),
                                UnitTypes::Zerg_Spire, TilePosition(14, 14)},
                      BuildCase{"Protoss", Races::Protoss, UnitTypes::Protoss_Pylon, TilePosition(20, 16),
                                UnitTypes::Protoss_Cybernetics_Core, TilePosition(20, 12)}),
    [](const ::testing::TestParamInfo<BuildCase>& i) { return std::string(i.param.name); });

// A producer and a unit it could make at once if there were supply for it.
struct SupplyCase
{
  const char* name;
  Race race;
  UnitType producer;
  UnitType unit;
};

class SupplyBlock : public ::testing::TestWithParam<SupplyCase>
{
};

// Fills the supply with placed units, expects query and order to refuse alike, then adds a
// provider and repeats the order with success.
TEST_P(SupplyBlock, ProductionWaitsForSupply)
{
  const SupplyCase& c = GetParam();
  Scene s(c.race);
  // Stops when less than one more unit fits. For Terran that is 20 - 8 = 12 free, so six SCVs are
  // placed and none is left over.
  while (s.m.world().freeSupply(s.me, c.race) >= c.unit.supplyRequired())
    s.m.place(s.me, c.unit, 1200, 300);
  s.m.step();
  Unit* producer = s.first(c.producer);
  ASSERT_NE(producer, nullptr);
  EXPECT_FALSE(s.v().canMake(producer, c.unit));
  EXPECT_EQ(s.v().getLastError(), Errors::Insufficient_Supply);
  EXPECT_FALSE(c.producer == UnitTypes::Zerg_Larva ? producer->morph(c.unit) : producer->train(c.unit));
  EXPECT_EQ(s.v().getLastError(), Errors::Insufficient_Supply);
  // Another provider lets it through.
  s.m.placeAtTile(s.me, c.race.getSupplyProvider(), 30, 30);
  s.m.step();
  // The same producer and unit as in the refusal above, so the new supply is what makes the
  // difference.
  EXPECT_TRUE(c.producer == UnitTypes::Zerg_Larva ? producer->morph(c.unit) : producer->train(c.unit))
      << s.v().getLastError().getName();
}

INSTANTIATE_TEST_SUITE_P(
    Races, SupplyBlock,
    ::testing::Values(SupplyCase{"Terran", Races::Terran, UnitTypes::Terran_Command_Center, UnitTypes::Terran_SCV},
                      SupplyCase{"Zerg", Races::Zerg, UnitTypes::Zerg_Larva, UnitTypes::Zerg_Drone},
                      SupplyCase{"Protoss", Races::Protoss, UnitTypes::Protoss_Nexus, UnitTypes::Protoss_Probe}),
    [](const ::testing::TestParamInfo<SupplyCase>& i) { return std::string(i.param.name); });
}  // namespace
