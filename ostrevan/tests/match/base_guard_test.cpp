// The base guard in simulated scenes: an alert and the workers it calls out, the army that keeps
// it quiet, and the release of the workers to gas and minerals.
#include "GuardScene.h"

#include <algorithm>
#include <string>

using namespace BWAPI;

namespace
{
// Within 700 of the guarded centre and in the Command Center's sight, clear of the workers.
const int enemyX = 600, enemyY = 300;

class BaseGuard : public ::testing::Test, protected GuardScene
{
protected:
  std::vector<int> workersBidFor(const std::vector<int>& workers) const
  {
    std::vector<int> bid;
    for (int id : workers)
      if (bidOf(&guard(), id) == 100.0)
        bid.push_back(id);
    return bid;
  }
};

TEST_F(BaseGuard, AnEnemyProbeIsMetByOneWorkerThatAttacksItEveryFiftyFrames)
{
  const std::vector<int> scvs = placeRow(UnitTypes::Terran_SCV, 4, 300, 470);
  const int probe = m.match.place(m.foe, UnitTypes::Protoss_Probe, enemyX, enemyY);
  start();
  stepTo(9);
  EXPECT_TRUE(framesOf("Base alert!").empty());
  EXPECT_TRUE(workersBidFor(scvs).empty());
  EXPECT_FALSE(guard().isAlert());

  stepTo(10);
  EXPECT_EQ(framesOf("Base alert!"), std::vector<int>{10});
  const std::vector<int> called = workersBidFor(scvs);
  ASSERT_EQ(called.size(), 1u);
  EXPECT_EQ(guard().getDefenders(), std::set<Unit*>{unit(called[0])});
  const auto& drawn = m.match.view(m.me).drawings();
  EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const bwsim::DrawRecord& d) {
    return d.shape == bwsim::DrawRecord::Circle && d.coords[0] == 320 && d.coords[1] == 320 && d.coords[2] == 700;
  })) << "the guarded area is drawn during the alert";

  Unit* defender = unit(called[0]);
  std::vector<int> attackFrames;
  for (int frame = 11; frame <= 170; ++frame)
  {
    const int before = defender->getLastCommandFrame();
    stepTo(frame);
    if (defender->getLastCommandFrame() != before)
    {
      // The world applies a command at the start of the frame after it was given.
      attackFrames.push_back(defender->getLastCommandFrame() - 1);
      EXPECT_EQ(defender->getLastCommand().getType(), UnitCommandTypes::Attack_Unit);
      EXPECT_EQ(defender->getLastCommand().getTarget(), unit(probe));
    }
  }
  EXPECT_EQ(attackFrames, (std::vector<int>{50, 100, 150}));
  EXPECT_EQ(framesOf("Base alert!").size(), 1u);
}

TEST_F(BaseGuard, ZerglingsCallOutEveryCompletedWorkerThatIsNotBuilding)
{
  const std::vector<int> ready = placeRow(UnitTypes::Terran_SCV, 4, 300, 470);
  const int unfinished = m.match.place(m.me, UnitTypes::Terran_SCV, 300, 520, false);
  const int builder = m.match.place(m.me, UnitTypes::Terran_SCV, 350, 520);
  placeRow(UnitTypes::Zerg_Zergling, 2, enemyX, enemyY, m.foe);
  start();
  m.giveMoney(500, 0);
  ASSERT_TRUE(m.match.command(m.me, UnitCommand::build(unit(builder), TilePosition(30, 30),
                                                       UnitTypes::Terran_Supply_Depot)));
  stepTo(10);
  ASSERT_TRUE(unit(builder)->isConstructing());
  ASSERT_FALSE(unit(unfinished)->isCompleted());
  EXPECT_EQ(framesOf("Base alert!"), std::vector<int>{10});
  EXPECT_EQ(workersBidFor({ready[0], ready[1], ready[2], ready[3], unfinished, builder}), ready);
}

// Who is in the guarded area when the guard first looks, and whether it calls out the workers.
TEST_F(BaseGuard, TheArmyInTheBaseAndTheKindOfIntrudersDecideTheAlert)
{
  struct Row
  {
    const char* name;
    int fromFrame;  // the scene is placed once this frame is reached
    UnitType own;
    int ownCount;
    UnitType enemy;
    int enemyCount;
    bool alert;
  };
  const Row rows[] = {
      {"two Marines against four", 0, UnitTypes::Terran_Marine, 2, UnitTypes::Zerg_Zergling, 4, true},
      {"three Marines against four", 0, UnitTypes::Terran_Marine, 3, UnitTypes::Zerg_Zergling, 4, false},
      {"a Vulture against ten after frame 10000", 10001, UnitTypes::Terran_Vulture, 1, UnitTypes::Zerg_Zergling, 10,
       false},
      {"no army against ten after frame 10000", 10001, UnitTypes::Terran_Marine, 0, UnitTypes::Zerg_Zergling, 10,
       true},
      {"flyers", 0, UnitTypes::Terran_Marine, 0, UnitTypes::Zerg_Mutalisk, 3, false},
      {"a Photon Cannon", 0, UnitTypes::Terran_Marine, 0, UnitTypes::Protoss_Photon_Cannon, 1, true},
  };
  for (const Row& row : rows)
  {
    GuardScene scene;
    scene.placeRow(UnitTypes::Terran_SCV, 4, 300, 470);
    scene.start();
    scene.stepTo(row.fromFrame);
    scene.placeRow(row.own, row.ownCount, 300, 560);
    scene.placeRow(row.enemy, row.enemyCount, enemyX, enemyY, scene.m.foe);
    const int placed = scene.frame();
    scene.stepTo(placed + 30);
    EXPECT_EQ(scene.guard().isAlert(), row.alert) << row.name;
    EXPECT_EQ(scene.framesOf("Base alert!").size(), row.alert ? 1u : 0u) << row.name;
  }
}

TEST_F(BaseGuard, NeutralUnitsAreNoIntruders)
{
  placeRow(UnitTypes::Terran_SCV, 4, 300, 470);
  start();
  placeRow(UnitTypes::Critter_Rhynadon, 2, enemyX, enemyY, m.match.world().neutralPlayer());
  placeRow(UnitTypes::Zerg_Overlord, 2, enemyX, enemyY + 100, m.foe);
  stepTo(40);
  EXPECT_TRUE(framesOf("Base alert!").empty());
}

// Twelve defenders give three to the refinery near the base; eight are too few to spare any;
// without a refinery all go to minerals. A refinery counts up to 1000 pixels from the base
// position, edge to edge.
TEST_F(BaseGuard, ReleasedDefendersGoBackToGasAndMinerals)
{
  const struct
  {
    int workers;
    bool refinery;
    int toGas;
    int gap;  // the refinery's top edge below the base position; -1: at tile (4, 16)
  } rows[] = {{12, true, 3, -1}, {8, true, 0, -1}, {12, false, 0, -1}, {12, true, 3, 1000}, {12, true, 0, 1001}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(std::to_string(row.workers) + (row.refinery ? " workers" : " workers, no refinery") +
                 (row.gap < 0 ? "" : ", refinery " + std::to_string(row.gap) + " away"));
    GuardScene scene;
    const std::vector<int> scvs = scene.placeRow(UnitTypes::Terran_SCV, row.workers, 300, 470);
    int refinery = row.refinery && row.gap < 0 ? scene.m.match.placeAtTile(scene.m.me, UnitTypes::Terran_Refinery, 4, 16) : -1;
    scene.m.match.addResource(UnitTypes::Resource_Mineral_Field, 5, 10, 1500);
    const std::vector<int> zerglings = scene.placeRow(UnitTypes::Zerg_Zergling, 2, enemyX, enemyY, scene.m.foe);
    scene.start();
    if (row.gap >= 0)
    {
      const Position base = scene.guard().getBasePosition();
      refinery = scene.m.match.place(scene.m.me, UnitTypes::Terran_Refinery, base.x(),
                                     base.y() + row.gap + UnitTypes::Terran_Refinery.dimensionUp());
    }
    scene.stepTo(11);
    ASSERT_EQ(scene.guard().getDefenders().size(), static_cast<size_t>(row.workers));
    for (int zergling : zerglings)
      scene.m.match.world().killUnit(zergling);
    scene.stepTo(12);
    ASSERT_EQ(scene.framesOf("Base is safe."), std::vector<int>{12});
    EXPECT_FALSE(scene.guard().isAlert());
    EXPECT_TRUE(scene.guard().getDefenders().empty());
    scene.stepTo(13);
    int toGas = 0, toMinerals = 0;
    for (int id : scvs)
    {
      const UnitCommand last = scene.unit(id)->getLastCommand();
      EXPECT_EQ(scene.unit(id)->getLastCommandFrame(), 12 + 1) << "given at frame 12";
      ASSERT_EQ(last.getType(), UnitCommandTypes::Gather);
      if (row.refinery && last.getTarget() == scene.unit(refinery))
        ++toGas;
      else if (last.getTarget()->getType() == UnitTypes::Resource_Mineral_Field)
        ++toMinerals;
      EXPECT_FALSE(scene.m.arbitrator().hasBid(scene.unit(id))) << "the bid is withdrawn";
    }
    EXPECT_EQ(toGas, row.toGas);
    EXPECT_EQ(toMinerals, row.workers - row.toGas);
  }
}
} // namespace
