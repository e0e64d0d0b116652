// The worker manager in simulated matches on Crossing: the slots of a base's fields and
// refinery, the income of every field type, the fall-back without bases, returning cargo by a
// base without a depot, and fields that disappear.
#include "OstrevanMatch.h"

#include "economy/BaseManager.h"
#include "economy/WorkerManager.h"

#include <BWTA.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>

using namespace BWAPI;

namespace
{
// The registry hands back a general manager pointer and the cast is not checked at run time, so it
// holds only while the object under WorkerManagerKey really is the WorkerManager.
WorkerManager& workerManager(OstrevanMatch& m)
{
  return *static_cast<WorkerManager*>(m.module->getManager(ostrevan::AIModule::WorkerManagerKey));
}

// Until the start base is active, then one rebalance later (every worker held by then).
void runToSecondRebalance(OstrevanMatch& m)
{
  // A failed ASSERT returns from this helper only, which is why it must be void; the calling test
  // carries on after it.
  ASSERT_TRUE(m.runUntil(300, [&] { return !baseManager(m).getActiveBases().empty(); }));
  m.match.step(125);
}

// Each row builds its own match, with a refinery made from the home geyser and a set number of
// SCVs, and then compares the manager's desired counts with a round-robin split. With 3 SCVs the
// refinery gets nobody; with 4 it already gets its three and a single SCV is left to mine.
TEST(WorkerSlots, TheRefineryTakesThreeAndTheRestGoRoundTheFieldsInValueOrder)
{
  const struct
  {
    int scvs;
    // The SCVs expected on the refinery; the rest of the row's SCVs are expected on mineral slots.
    int onGas;
  } rows[] = {{20, 3}, {4, 3}, {3, 0}};
  for (const auto& row : rows)
  {
    OstrevanMatch m(shippedMap("Crossing"), false);
    ASSERT_GE(m.match.world().terrain().starts.size(), 2u);
    // Start locations are in tiles, while place() further down takes pixels, hence the factor 32
    // there.
    const auto start = m.match.world().terrain().starts[0];
    m.match.placeAtTile(m.me, UnitTypes::Terran_Command_Center, start.x, start.y);
    const auto enemyStart = m.match.world().terrain().starts[1];
    m.match.placeAtTile(m.foe, UnitTypes::Terran_Command_Center, enemyStart.x, enemyStart.y);
    // Supply for all: no Depot is queued, so no SCV leaves for construction.
    for (int i = 0; i < 3; ++i)
      m.match.placeAtTile(m.me, UnitTypes::Terran_Supply_Depot, start.x - 12, start.y - 6 + 3 * i);
    // Five SCVs to a line, 16 pixels apart: the one with i = 7 stands in column 2 of the second
    // line, at x + 96 and y + 136 from the start tile's corner.
    for (int i = 0; i < row.scvs; ++i)
      m.match.place(m.me, UnitTypes::Terran_SCV, start.x * 32 + 64 + 16 * (i % 5), start.y * 32 + 120 + 16 * (i / 5));
    m.match.start();
    BWTA::BaseLocation* home = BWTA::getStartLocation(m.self());
    ASSERT_EQ(home->getGeysers().size(), 1u);
    Unit* geyser = *home->getGeysers().begin();
    const int geyserId = geyser->getID();
    // Type and owner are changed on the unit itself, so its id stays and the geyser pointer taken
    // from BWTA now shows the refinery. The ASSERT after the rebalance confirms this before
    // desiredOn is asked with that pointer.
    m.match.world().changeType(geyserId, UnitTypes::Terran_Refinery);
    m.match.world().changeOwner(geyserId, m.me);
    runToSecondRebalance(m);
    ASSERT_TRUE(geyser->getType().isRefinery() && geyser->getPlayer() == m.self() && geyser->isCompleted());
    WorkerManager& workers = workerManager(m);
    EXPECT_EQ(workers.getWorkers().size(), static_cast<size_t>(row.scvs));
    // The same 19 is expected in every row, so the wanted count must not depend on how many SCVs
    // exist.
    EXPECT_EQ(workers.wantedWorkerCount, 19);
    EXPECT_EQ(workers.desiredOn(geyser), row.onGas) << row.scvs << " SCVs";
    const auto& slots = workers.getResourceSlots();
    ASSERT_EQ(slots.size(), 8u);
    // What gas leaves over is dealt one at a time from slot 0. For 20 SCVs, 17 remain: 17 / 8
    // gives two to each slot and the remainder 1 gives slot 0 a third. For 4 SCVs only slot 0 gets
    // one, and for 3 SCVs slots 0 to 2 get one each.
    const int onMinerals = row.scvs - row.onGas;
    for (size_t k = 0; k < slots.size(); ++k)
    {
      EXPECT_EQ(workers.desiredOn(slots[k].first), onMinerals / 8 + (static_cast<int>(k) < onMinerals % 8))
          << row.scvs << " SCVs, slot " << k;
      if (k > 0)
      {
        // Values may be equal but must not rise from one slot to the next; otherwise the extra
        // workers would not land on the most valued fields.
        EXPECT_GE(slots[k - 1].second, slots[k].second);
      }
    }
    // The comparison adds 1 for each worker with a place, so the sum equals the SCV count only
    // when nobody is left over.
    int assigned = 0;
    for (const auto& worker : workers.getWorkers())
      assigned += worker.second.assignedResource != nullptr;
    EXPECT_EQ(assigned, row.scvs) << "every worker has a place";
  }
}

// Turns the home fields into the two other mineral types by turns, so that a rate counted for
// Resource_Mineral_Field alone would come out too low.
TEST(WorkerIncome, EveryFieldTypeAddsToTheMineralRate)
{
  OstrevanMatch m(shippedMap("Crossing"));
  m.match.start();
  BWTA::BaseLocation* home = BWTA::getStartLocation(m.self());
  const UnitType kinds[] = {UnitTypes::Resource_Mineral_Field_Type_2, UnitTypes::Resource_Mineral_Field_Type_3};
  int i = 0;
  for (Unit* field : home->getMinerals())
    m.match.world().changeType(field->getID(), kinds[i++ % 2]);
  runToSecondRebalance(m);
  WorkerManager& workers = workerManager(m);
  // Only workers with a current resource are counted here, since an assignment alone does not show
  // that the worker is at work.
  int working = 0;
  for (const auto& worker : workers.getWorkers())
    if (worker.second.currentResource != nullptr)
    {
      // Proves that the fields really changed type; without it the rate below could come from
      // fields of the first type.
      EXPECT_NE(worker.second.currentResource->getType(), UnitTypes::Resource_Mineral_Field);
      ++working;
    }
  EXPECT_EQ(working, 4);
  // With the four workers at work this is 4 * 2 / 45, about 0.178 minerals per frame.
  EXPECT_DOUBLE_EQ(workers.mineralRate, working * 2.0 / 45);
  EXPECT_EQ(workers.gasRate, 0);
}

// Runs the same scene twice, once with the fields as the map has them and once with every field in
// the player's view changed to another type. The lone SCV must be sent out in the first pass and
// stay idle in the second.
TEST(WorkerFallback, WithoutBasesIdleWorkersGoToAFieldOfTheFirstTypeOnly)
{
  for (bool firstTypeKnown : {true, false})
  {
    OstrevanMatch m(shippedMap("Crossing"), false);
    ASSERT_GE(m.match.world().terrain().starts.size(), 2u);
    const auto start = m.match.world().terrain().starts[0];
    const auto enemyStart = m.match.world().terrain().starts[1];
    // Only the enemy gets a Command Center; our side owns a single SCV and so has no base to
    // assign it to.
    m.match.placeAtTile(m.foe, UnitTypes::Terran_Command_Center, enemyStart.x, enemyStart.y);
    const int scv = m.match.place(m.me, UnitTypes::Terran_SCV, start.x * 32 + 64, start.y * 32 + 150);
    m.match.start();
    if (!firstTypeKnown)
      for (Unit* field : m.match.view(m.me).getMinerals())
        m.match.world().changeType(field->getID(), UnitTypes::Resource_Mineral_Field_Type_2);
    m.match.step(130);
    Unit* worker = m.unit(scv);
    if (firstTypeKnown)
    {
      // Asserted rather than expected, because the next line reads the target's type and a null
      // target would crash the test.
      ASSERT_NE(worker->getTarget(), nullptr);
      EXPECT_EQ(worker->getTarget()->getType(), UnitTypes::Resource_Mineral_Field);
    }
    else
    {
      EXPECT_TRUE(worker->isIdle()) << "nobody is sent";
      EXPECT_EQ(worker->getTarget(), nullptr);
    }
  }
}

// Two held workers, each put some distance from its own field and nearer the other's: past 320
// pixels both are freed at the next rebalance and trade fields; up to 320 both keep theirs.
struct FarWorkerCase
{
  const char* name;
  double above, upTo;  // the distance from its own field lies in (above, upTo]
  // True when each worker must hold the other's field after the rebalance, false when each must
  // still hold its own.
  bool traded;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name with a failure;
  // without it the struct would be shown as raw bytes.
  friend void PrintTo(const FarWorkerCase& c, std::ostream* os) { *os << c.name; }
};

// Each FarWorkerCase runs as a test of its own, with a new match.
class WorkerDistance : public ::testing::TestWithParam<FarWorkerCase>
{
};

TEST_P(WorkerDistance, AWorkerMoreThan320FromItsFieldIsReassignedAtTheNextRebalance)
{
  const FarWorkerCase& c = GetParam();
  OstrevanMatch m(shippedMap("Crossing"));
  m.match.start();
  workerManager(m).autoBuild = false;  // no new SCV joins the assignment
  runToSecondRebalance(m);
  WorkerManager& workers = workerManager(m);
  // The two held workers whose fields lie farthest apart.
  Unit* a = nullptr;
  Unit* b = nullptr;
  // Below any real distance, so the first pair that qualifies is taken. Each pair comes up twice,
  // once in either order, and the strict comparison keeps the first.
  double apart = -1;
  for (const auto& one : workers.getWorkers())
    for (const auto& other : workers.getWorkers())
    {
      Unit* fieldOne = one.second.assignedResource;
      Unit* fieldOther = other.second.assignedResource;
      // Also drops a worker paired with itself, whose two fields are the same.
      if (fieldOne == nullptr || fieldOther == nullptr || fieldOne == fieldOther)
        continue;
      if (fieldOne->getPosition().getDistance(fieldOther->getPosition()) > apart)
      {
        apart = fieldOne->getPosition().getDistance(fieldOther->getPosition());
        a = one.first;
        b = other.first;
      }
    }
  // The two are set together, so this covers b too. It fails when no two workers have different
  // fields.
  ASSERT_NE(a, nullptr);
  Unit* fieldA = workers.getWorkers().at(a).assignedResource;
  Unit* fieldB = workers.getWorkers().at(b).assignedResource;
  // Towards the base from the other field, where the distance from the own field is in the
  // case's span and the other field is nearest.
  const Position home = BWTA::getStartLocation(m.self())->getPosition();
  const Position a0 = fieldA->getPosition(), b0 = fieldB->getPosition();
  const Position middle((a0.x() + b0.x()) / 2, (a0.y() + b0.y()) / 2);
  const double length = middle.getDistance(home);
  // By Pythagoras, a point this far from the other field, at a right angle to the line between the
  // fields, lies upTo from the own field. With upTo 320 and fields 192 apart, reach is sqrt(102400
  // - 36864) = 256. The max keeps the root from becoming NaN when the fields are farther apart
  // than upTo.
  const double reach = std::sqrt(std::max(0.0, c.upTo * c.upTo - apart * apart));
  // Each frame a held worker starts again from rest and walks a little towards where its order
  // sends it before the module looks. In the first 40 frames its orders settle (mining done,
  // cargo delivered); then its spot is sought again for the distance the module sees, and the
  // rebalance comes later.
  auto place = [&](Unit* worker, Position at) {
    // The state is held by reference, so clearing the three speeds acts on the simulated unit:
    // whatever pace it had gathered in the last step is gone.
    bwsim::UnitState& state = m.match.world().unit(worker->getID());
    m.match.world().setPosition(worker->getID(), at.x(), at.y());
    state.speed256 = state.velocityX256 = state.velocityY256 = 0;
  };
  // Tries every pixel within 160 of an estimated centre by really moving the worker there, so that
  // the distances are those the game itself reports. It returns the fitting pixel nearest the
  // other field, or Positions::None when none fits. The worker is left on the last pixel tried, so
  // it must be placed again before the next step.
  auto spot = [&](Unit* worker, Unit* own, Unit* other, double walked) {
    const Position o = other->getPosition();
    // Shifts the other field's position by reach along the direction from the middle of the two
    // fields to home. That direction is only roughly at a right angle to the line between the
    // fields, which is why a square around this point is searched.
    const Position centre(o.x() + int((home.x() - middle.x()) * reach / length),
                          o.y() + int((home.y() - middle.y()) * reach / length));
    Position best = Positions::None;
    double nearest = 1e9;
    for (int y = centre.y() - 160; y <= centre.y() + 160; ++y)
      for (int x = centre.x() - 160; x <= centre.x() + 160; ++x)
      {
        place(worker, Position(x, y));
        // walked is how much nearer one step brings the worker to its own field. With walked 3 and
        // a span of 320 to 321, the pixel must lie more than 323 and at most 324 away, so that the
        // distance after the step is in the span.
        const double distance = worker->getDistance(own) - walked;
        if (distance > c.above && distance <= c.upTo && worker->getDistance(other) < nearest)
        {
          nearest = worker->getDistance(other);
          best = Position(x, y);
        }
      }
    return best;
  };
  // How far a step carries them is not yet known, so the first search assumes 0; it is measured at
  // i = 39 and the search repeated.
  Position atA = spot(a, fieldA, fieldB, 0), atB = spot(b, fieldB, fieldA, 0);
  ASSERT_NE(atA, Positions::None);
  ASSERT_NE(atB, Positions::None);
  const size_t held = workers.getWorkers().size();
  // The rebalance has to fall after the first 40 of these steps: a trade before that fails the
  // ASSERT on kept.
  for (int i = 0; i < 124; ++i)
  {
    place(a, atA);
    place(b, atB);
    const double putA = a->getDistance(fieldA), putB = b->getDistance(fieldB);
    m.match.step();
    const bool kept = workers.getWorkers().at(a).assignedResource == fieldA &&
                      workers.getWorkers().at(b).assignedResource == fieldB;
    if (i < 40)
    {
      ASSERT_TRUE(kept) << "frame " << i;
      if (i == 39)
      {
        // Distance before the step minus distance after it, so a worker moving towards its field
        // gives a positive number.
        const double walkedA = putA - a->getDistance(fieldA), walkedB = putB - b->getDistance(fieldB);
        atA = spot(a, fieldA, fieldB, walkedA);
        atB = spot(b, fieldB, fieldA, walkedB);
        ASSERT_NE(atA, Positions::None);
        ASSERT_NE(atB, Positions::None);
      }
      continue;
    }
    // Once the fields are traded, the distance to the former field no longer matters and the span
    // checks would have no meaning.
    if (!kept)
      continue;
    // Checked after the step, on every frame until a trade, so whichever frame the rebalance falls
    // on, the distance was in the case's span.
    for (auto [worker, own] : {std::pair{a, fieldA}, std::pair{b, fieldB}})
    {
      ASSERT_GT(worker->getDistance(own), c.above) << "frame " << i;
      ASSERT_LE(worker->getDistance(own), c.upTo) << "frame " << i;
    }
    // Both together are nearer the other's field than their own, so a trade is the better
    // assignment once they are freed. If they keep their fields at 320, it is not for want of a
    // better choice.
    ASSERT_LT(a->getDistance(fieldB) + b->getDistance(fieldA), a->getDistance(fieldA) + b->getDistance(fieldB));
  }
  // A worker lost or gained would change the assignment for reasons other than distance.
  ASSERT_EQ(workers.getWorkers().size(), held);
  EXPECT_EQ(workers.getWorkers().at(a).assignedResource, c.traded ? fieldB : fieldA);
  EXPECT_EQ(workers.getWorkers().at(b).assignedResource, c.traded ? fieldA : fieldB);
}

// The last two cases close in on the limit from both sides: just over 320 trades, 320 and just
// under does not. The names become part of the test names, so they may hold only letters and
// digits and must differ.
INSTANTIATE_TEST_SUITE_P(Worker, WorkerDistance,
                         ::testing::Values(FarWorkerCase{"Some360", 330, 390, true},
                                           FarWorkerCase{"Over320UpTo321", 320, 321, true},
                                           FarWorkerCase{"Over319UpTo320", 319, 320, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(WorkerRevoke, AWorkerAnotherControllerTakesLeavesTheRecordsForGood)
{
  OstrevanMatch m(shippedMap("Crossing"));
  m.match.start();
  workerManager(m).autoBuild = false;
  runToSecondRebalance(m);
  WorkerManager& workers = workerManager(m);
  ASSERT_EQ(workers.getWorkers().size(), 4u);
  // The pointer is copied out now, because the worker's entry is expected to vanish from this map
  // after the next step.
  Unit* taken = workers.getWorkers().begin()->first;
  Holder holder(m.arbitrator());
  // The bid of 20 has to beat the worker manager's own; the ASSERT on the owner after the step
  // confirms that it did.
  m.arbitrator().setBid(&holder, taken, 20);
  m.match.step();
  ASSERT_EQ(m.arbitrator().getOwner(taken), &holder);
  EXPECT_EQ(workers.getWorkers().count(taken), 0u);
  m.match.step(125);
  EXPECT_EQ(workers.getWorkers().size(), 3u) << "nor does the next rebalance count it";
}

// Checks two ways of being at the wrong field: under way to it by a gather command, and already
// standing in wait there. In both the manager must send the worker back to its assigned field.
TEST(WorkerOrders, AWorkerHeadingForOrWaitingAtAnotherFieldIsSentToItsOwn)
{
  OstrevanMatch m(shippedMap("Crossing"));
  m.match.start();
  workerManager(m).autoBuild = false;
  runToSecondRebalance(m);
  const auto& held = workerManager(m).getWorkers();
  ASSERT_FALSE(held.empty());
  Unit* worker = held.begin()->first;
  Unit* own = held.begin()->second.assignedResource;
  ASSERT_NE(own, nullptr);
  // The home field farthest from it, so that it is still on its way a few frames on.
  Unit* other = nullptr;
  for (Unit* field : BWTA::getStartLocation(m.self())->getMinerals())
    if (field != own && (other == nullptr || worker->getDistance(field) > worker->getDistance(other)))
      other = field;
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(m.match.command(m.me, UnitCommand::gather(worker, other)));
  m.match.step();
  // Makes sure the foreign order took effect first; otherwise the target check two frames later
  // would pass without any correction by the manager.
  ASSERT_EQ(worker->getOrder(), Orders::MoveToMinerals);
  m.match.step(2);
  EXPECT_EQ(worker->getTarget(), own);

  // Waiting at a field another worker is mining.
  Unit* busy = nullptr;
  // Only a field with someone mining it will do, as a worker at a free field would start mining
  // instead of waiting.
  for (Unit* field : BWTA::getStartLocation(m.self())->getMinerals())
    if (field != own && m.match.world().unit(field->getID()).gatheredBy != bwsim::kNoUnit)
      busy = field;
  ASSERT_NE(busy, nullptr);
  // The waiting state is written straight into the simulation. Order, gatherResource and target
  // are set together so that the unit reads as one waiting at the busy field.
  bwsim::UnitState& waiting = m.match.world().unit(worker->getID());
  waiting.order = Orders::WaitForMinerals;
  waiting.gatherResource = busy->getID();
  waiting.target = busy->getID();
  ASSERT_EQ(worker->getTarget(), busy);
  m.match.step(2);
  EXPECT_EQ(worker->getTarget(), own) << "sent back from its wait";
}

// A worker stopped with cargo stands idle: it is sent to the depot, but not while a return
// given before may not have reached the game yet (twice the latency).
TEST(WorkerReturn, AnIdleWorkerWithCargoIsSentToTheDepotOnlyMoreThanTwiceTheLatencyAfterItsLastReturn)
{
  OstrevanMatch m(shippedMap("Crossing"));
  m.match.start();
  workerManager(m).autoBuild = false;
  runToSecondRebalance(m);
  Unit* worker = workerManager(m).getWorkers().begin()->first;
  ASSERT_TRUE(m.runUntil(400, [&] { return worker->getOrder() == Orders::ReturnMinerals; }));
  // Counting starts at the first frame on which the worker is seen returning; the waits below are
  // measured from here.
  const int returned = Broodwar->getFrameCount();
  // Looks among the commands given but not yet carried out, so it sees the module's order on the
  // very frame it is issued. The target is looked up only after the command is known to be this
  // worker's right click.
  auto sentToTheDepot = [&] {
    for (const bwsim::Command& command : m.match.world().pending())
      if (command.unit == worker->getID() && command.type == UnitCommandTypes::Right_Click_Unit &&
          m.match.world().unit(command.target).type == UnitTypes::Terran_Command_Center)
        return true;
    return false;
  };
  const int wait = 2 * Broodwar->getLatency();
  // Runs one frame past the wait to catch the first order allowed. With a latency of 3 the wait is
  // 6: frames 1 to 6 after the return must show no order, and frame 7 must show one.
  for (int frame = returned + 1; frame <= returned + wait + 1; ++frame)
  {
    // Stopped again each frame, after the module's own orders of the frame before.
    ASSERT_TRUE(m.match.command(m.me, UnitCommand::stop(worker)));
    m.match.step();
    ASSERT_EQ(Broodwar->getFrameCount(), frame);
    // Stopping must not cost the worker its load, since without cargo there would be nothing to
    // return.
    ASSERT_TRUE(worker->isCarryingMinerals());
    EXPECT_EQ(sentToTheDepot(), frame > returned + wait) << frame - returned << " frames after the return";
  }
}

TEST(WorkerReturn, CargoByABaseWithoutADepotIsSentNowhere)
{
  OstrevanMatch m(shippedMap("Crossing"));
  m.match.start();
  runToSecondRebalance(m);
  // The new base has a location but no depot yet, which the next two ASSERTs make sure of.
  BWTA::BaseLocation* natural = baseManager(m).expand();
  ASSERT_NE(natural, nullptr);
  ASSERT_EQ(baseManager(m).getBase(natural)->resourceDepot, nullptr);
  Unit* worker = workerManager(m).getWorkers().begin()->first;
  const Position at = natural->getPosition();
  m.match.world().setPosition(worker->getID(), at.x() + 100, at.y() + 100);
  // Cargo is given by hand and the worker stopped, so it stands by the natural idle and loaded.
  m.match.world().unit(worker->getID()).carrying = 1;
  ASSERT_TRUE(m.match.command(m.me, UnitCommand::stop(worker)));
  // Returning its cargo by the natural, whose base has no depot yet.
  bool returning = false;
  // The condition is always false, so this steps through the full 10 frames and merely notes
  // whether the worker was returning cargo by the natural on one of them.
  m.runUntil(10, [&] {
    returning = returning || (worker->getOrder() == Orders::ReturnMinerals &&
                              BWTA::getNearestBaseLocation(worker->getTilePosition()) == natural);
    return false;
  });
  // Without this, a worker that had never come to return cargo there would pass the last check
  // too.
  ASSERT_TRUE(returning);
  // The stop command has no target, so null means that no targeted order followed it; a target
  // that is not a depot, such as a field, is accepted as well.
  Unit* sentTo = worker->getLastCommand().getTarget();
  EXPECT_TRUE(sentTo == nullptr || !sentTo->getType().isResourceDepot()) << "the module sent it to no depot";
}

TEST(WorkerReturn, CargoHeadingForAnotherBasesDepotGoesToTheNearestDepot)
{
  OstrevanMatch m(shippedMap("Crossing"));
  m.match.start();
  BWTA::BaseLocation* home = BWTA::getStartLocation(m.self());
  // Ends as the base location nearest to home by ground that is not a start location.
  BWTA::BaseLocation* natural = nullptr;
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
    if (location != home && !location->isStartLocation() &&
        (natural == nullptr || home->getGroundDistance(location) < home->getGroundDistance(natural)))
      natural = location;
  ASSERT_NE(natural, nullptr);
  const int second = m.match.placeAtTile(m.me, UnitTypes::Terran_Command_Center, natural->getTilePosition().x(),
                                         natural->getTilePosition().y());
  runToSecondRebalance(m);
  // The second base must have its depot on record before the worker is moved; else there would be
  // no nearer depot to turn to.
  ASSERT_EQ(baseManager(m).getBase(natural)->resourceDepot, m.unit(second));
  Unit* mainDepot = baseManager(m).getBase(home)->resourceDepot;
  // A worker on its way back to the main's depot, put down by the natural.
  Unit* worker = nullptr;
  // The distance of 150 leaves out workers about to deliver at the main, whose cargo could be gone
  // before the move has any effect.
  ASSERT_TRUE(m.runUntil(400, [&] {
    for (const auto& held : workerManager(m).getWorkers())
      if (held.first->getOrder() == Orders::ReturnMinerals && held.first->getTarget() == mainDepot &&
          held.first->getPosition().getDistance(mainDepot->getPosition()) > 150)
        worker = held.first;
    return worker != nullptr;
  }));
  const Position at = natural->getPosition();
  m.match.world().setPosition(worker->getID(), at.x() + 100, at.y() + 100);
  m.match.step(3);
  // The last command shows that the worker was given a new order, and the target that it now
  // follows it.
  EXPECT_EQ(worker->getLastCommand().getTarget(), m.unit(second));
  EXPECT_EQ(worker->getTarget(), m.unit(second));
}

// Two stages are checked: one step after the loss no record may still point to the field, and
// after the next rebalance each worker must have another one.
TEST(WorkerFields, AFieldDestroyedIsClearedFromItsWorkersWhoAreAssignedAnew)
{
  OstrevanMatch m(shippedMap("Crossing"));
  m.match.start();
  runToSecondRebalance(m);
  WorkerManager& workers = workerManager(m);
  // Taken from a worker's record, so at least one worker is affected by the loss.
  Unit* field = workers.getWorkers().begin()->second.assignedResource;
  ASSERT_NE(field, nullptr);
  m.match.world().killUnit(field->getID());
  m.match.step();
  for (const auto& worker : workers.getWorkers())
  {
    // Null is allowed at this stage; a replacement is demanded only after the next 125 frames.
    EXPECT_NE(worker.second.assignedResource, field);
    EXPECT_NE(worker.second.currentResource, field);
  }
  m.match.step(125);
  for (const auto& worker : workers.getWorkers())
  {
    ASSERT_NE(worker.second.assignedResource, nullptr);
    EXPECT_NE(worker.second.assignedResource, field);
  }
}
} // namespace
