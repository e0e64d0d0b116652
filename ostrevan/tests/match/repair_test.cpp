// The repair manager in simulated scenes: when it looks, what it needs before it takes workers,
// the three repair men it holds and what they repair, and their release and loss.
#include "GuardScene.h"

#include "agents/AgentManager.h"

#include <algorithm>

using namespace BWAPI;

namespace
{
// Five workers, a Bunker and a Supply Depot beside the base, and a mineral field.
struct RepairScene : GuardScene
{
  RepairScene()
  {
    scvs = placeRow(UnitTypes::Terran_SCV, 5, 300, 470);
    bunker = m.match.placeAtTile(m.me, UnitTypes::Terran_Bunker, 14, 16);
    depot = m.match.placeAtTile(m.me, UnitTypes::Terran_Supply_Depot, 6, 16);
    m.match.addResource(UnitTypes::Resource_Mineral_Field, 5, 10, 1500);
  }
  void damage(int id, int hitPoints) { m.match.world().unit(id).hp256 = hitPoints * 256; }
  // The workers that the repair manager now holds, by id.
  std::vector<int> heldWorkers() const
  {
    std::vector<int> held;
    for (int id : scvs)
      if (repair().getRepairMen().count(unit(id)) != 0)
        held.push_back(id);
    return held;
  }

  std::vector<int> scvs;
  int bunker = 0, depot = 0;
};

class Repair : public ::testing::Test, public RepairScene
{
};

// A building damaged just after a check (after that frame was delivered) waits for the next one.
TEST_F(Repair, ChecksRunAtFrame13AndEvery30FramesAfter)
{
  const struct
  {
    int damagedAt, firstTaken;
  } rows[] = {{0, 13}, {12, 13}, {13, 43}, {43, 73}};
  for (const auto& row : rows)
  {
    RepairScene scene;
    scene.start();
    scene.m.giveMoney(500, 0);
    scene.stepTo(row.damagedAt);
    scene.damage(scene.bunker, 100);
    scene.stepTo(row.firstTaken + 1);
    EXPECT_EQ(scene.framesOf("Repair man acquired :)"), std::vector<int>(3, row.firstTaken)) << row.damagedAt;
  }
}

TEST_F(Repair, ABuildingUnderConstructionIsNotDamaged)
{
  const int rising = m.match.placeAtTile(m.me, UnitTypes::Terran_Barracks, 20, 16, false);
  start();
  m.giveMoney(500, 0);
  stepTo(14);
  ASSERT_LT(unit(rising)->getHitPoints(), UnitTypes::Terran_Barracks.maxHitPoints());
  EXPECT_TRUE(repair().getDamagedUnits().empty());
  EXPECT_TRUE(framesOf("Repair man acquired :)").empty());
}

TEST_F(Repair, NoRepairMenAndNoOrdersUntilMineralsExceed100)
{
  damage(bunker, 100);
  start();
  m.giveMoney(100, 0);
  stepTo(80);
  EXPECT_TRUE(repair().getRepairMen().empty());
  EXPECT_EQ(repair().getDamagedUnits(), std::set<Unit*>{unit(bunker)});
  for (int id : scvs)
    EXPECT_EQ(bidOf(&repair(), id), 0) << id;

  m.giveMoney(101, 0);
  stepTo(103);
  ASSERT_EQ(framesOf("Repair man acquired :)"), std::vector<int>(3, 103));
  const std::vector<int> held = heldWorkers();
  ASSERT_EQ(held.size(), 3u);
  // Held men get no repair order while the bank is low (with no field at this base the worker
  // manager's fall-back may send the idle men to mine, but the repair manager keeps them).
  m.giveMoney(80, 0);
  stepTo(140);
  for (int id : held)
  {
    EXPECT_NE(unit(id)->getLastCommand().getType(), UnitCommandTypes::Repair) << id;
    EXPECT_EQ(m.arbitrator().getOwner(unit(id)), &repair()) << id;
  }
  m.giveMoney(101, 0);
  stepTo(164);
  for (int id : held)
  {
    EXPECT_EQ(unit(id)->getLastCommand().getType(), UnitCommandTypes::Repair) << id;
    EXPECT_EQ(unit(id)->getLastCommandFrame(), 163 + 1) << "given at the check of frame 163";
  }
}

TEST_F(Repair, ThreeMenRepairTheFirstDamagedBuildingUntilAllIsWholeThenGoBackToMinerals)
{
  damage(bunker, 100);
  damage(depot, 200);
  start();
  m.giveMoney(2000, 0);
  stepTo(14);
  const std::vector<int> held = heldWorkers();
  ASSERT_EQ(held.size(), 3u);
  for (int id : scvs)
  {
    const bool isHeld = std::count(held.begin(), held.end(), id) != 0;
    // The two offered beyond three are declined with 0, which drops the bid.
    EXPECT_EQ(bidOf(&repair(), id), isHeld ? 90.0 : 0.0) << id;
    EXPECT_EQ(m.arbitrator().getOwner(unit(id)), isHeld ? &repair() : nullptr) << id;
  }

  stepTo(44);
  Unit* first = *repair().getDamagedUnits().begin();
  for (int id : held)
  {
    EXPECT_EQ(unit(id)->getLastCommand().getType(), UnitCommandTypes::Repair) << id;
    EXPECT_EQ(unit(id)->getLastCommand().getTarget(), first) << id;
  }
  stepTo(74);
  for (int id : held)
    EXPECT_EQ(unit(id)->getLastCommandFrame(), 43 + 1) << "a man repairing is not ordered again";

  const auto& drawn = m.match.view(m.me).drawings();
  EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(),
                          [](const bwsim::DrawRecord& d) {
                            return d.shape == bwsim::DrawRecord::Circle && d.coords[2] == 50;
                          }),
            2 + 3)
      << "a circle around each damaged building and each repair man";

  ASSERT_TRUE(runUntil(2000, [&] { return !framesOf("Firing repair man.").empty(); }));
  EXPECT_EQ(unit(bunker)->getHitPoints(), UnitTypes::Terran_Bunker.maxHitPoints());
  EXPECT_EQ(unit(depot)->getHitPoints(), UnitTypes::Terran_Supply_Depot.maxHitPoints());
  const std::vector<int> fired = framesOf("Firing repair man.");
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(fired[0] % 30, 13);
  stepTo(frame() + 1);
  EXPECT_TRUE(repair().getRepairMen().empty());
  for (int id : held)
  {
    EXPECT_EQ(unit(id)->getLastCommand().getType(), UnitCommandTypes::Gather) << id;
    // The worker manager's standing bid takes each back at the hand-out.
    EXPECT_EQ(m.arbitrator().getOwner(unit(id)), m.module->getManager(0)) << id;
  }
}

TEST_F(Repair, AKilledRepairMansPlaceIsTakenAtTheNextCheck)
{
  damage(bunker, 20);
  start();
  m.giveMoney(2000, 0);
  stepTo(14);
  const std::vector<int> held = heldWorkers();
  ASSERT_EQ(held.size(), 3u);
  Unit* dead = unit(held[0]);
  m.match.world().killUnit(held[0]);
  stepTo(20);
  EXPECT_EQ(framesOf("Repair man killed :("), std::vector<int>{15});
  EXPECT_EQ(repair().getRepairMen().size(), 2u);
  // The arbitrator forgot it too: no owner and no bid is left to offer it again.
  EXPECT_EQ(m.arbitrator().getOwner(dead), nullptr);
  EXPECT_EQ(m.arbitrator().bidsOn(dead), nullptr);
  EXPECT_EQ(m.module->getAgentManager()->agentOf(dead), nullptr);
  stepTo(44);
  ASSERT_FALSE(framesOf("Repair man acquired :)").empty());
  EXPECT_EQ(framesOf("Repair man acquired :)").back(), 43);
  EXPECT_EQ(repair().getRepairMen().size(), 3u);
}
} // namespace
