// A raid on the main base of Crossing, the module playing with its game plan: three Zerglings of
// the idle enemy, placed at the main's entrance at frame 2000 and sent at the Command Center, are
// fought off by the workers the base guard calls out; then the repair manager repairs what they
// damaged.
#include "GuardScene.h"

#include <BWTA.h>

using namespace BWAPI;

namespace
{
TEST(BaseRaid, OnCrossingTheWorkersFightOffThreeZerglingsAndTheDamageIsRepaired)
{
  GuardScene scene(shippedMap("Crossing"));
  OstrevanMatch& m = scene.m;
  m.withPlan = true;
  scene.start();
  Unit* center = nullptr;
  for (Unit* unit : m.self()->getUnits())
    if (unit->getType() == UnitTypes::Terran_Command_Center)
      center = unit;
  ASSERT_NE(center, nullptr);
  scene.stepTo(2000);
  EXPECT_EQ(m.self()->allUnitCount(UnitTypes::Terran_Barracks), 0) << "no Barracks guards the main";
  EXPECT_FALSE(scene.framesDrawn("Defending base? no").empty());
  EXPECT_TRUE(scene.framesDrawn("Defending base? yes").empty());

  const BWTA::Chokepoint* entrance = BWTA::getNearestChokepoint(m.self()->getStartLocation());
  ASSERT_NE(entrance, nullptr);
  const Position gate = entrance->getCenter();
  std::vector<int> raiders;
  for (int i = 0; i < 3; ++i)
    raiders.push_back(m.match.place(m.foe, UnitTypes::Zerg_Zergling, gate.x() + 20 * i, gate.y()));
  scene.stepTo(2001);
  for (int id : raiders)
    ASSERT_TRUE(m.match.command(m.foe, UnitCommand::attack(m.match.unit(m.foe, id), center->getPosition())));

  bool workersFought = false;
  const auto raidersDead = [&] {
    for (int id : raiders)
      if (m.match.world().unit(id).alive)
        return false;
    return true;
  };
  ASSERT_TRUE(scene.runUntil(4000, [&] {
    for (Unit* unit : m.self()->getUnits())
      if (unit->getType().isWorker() && unit->getLastCommand().getType() == UnitCommandTypes::Attack_Unit &&
          unit->getLastCommand().getTarget() != nullptr &&
          unit->getLastCommand().getTarget()->getType() == UnitTypes::Zerg_Zergling)
        workersFought = true;
    return raidersDead() && !scene.framesOf("Base is safe.").empty();
  })) << "frame " << scene.frame();
  ASSERT_EQ(scene.framesOf("Base alert!").size(), 1u);
  EXPECT_LT(scene.framesOf("Base alert!")[0], scene.framesOf("Base is safe.")[0]);
  EXPECT_TRUE(workersFought);
  // The plan saw the raiders by its Command Center.
  const std::vector<int> defending = scene.framesDrawn("Defending base? yes");
  ASSERT_FALSE(defending.empty());
  EXPECT_GT(defending.front(), 2001);
  EXPECT_LT(defending.front(), scene.framesOf("Base is safe.")[0]);

  Unit* damaged = nullptr;
  for (Unit* unit : m.self()->getUnits())
    if (unit->getType().isBuilding() && unit->getHitPoints() < unit->getType().maxHitPoints())
      damaged = unit;
  if (damaged == nullptr)
  {
    damaged = center;
    m.match.world().unit(center->getID()).hp256 = 900 * 256;
  }
  // The repairs wait for more than 100 minerals, which the plan may be spending.
  m.giveMoney(500, 0);
  std::set<Unit*> repairMen;
  ASSERT_TRUE(scene.runUntil(3000, [&] {
    repairMen.insert(scene.repair().getRepairMen().begin(), scene.repair().getRepairMen().end());
    return !scene.framesOf("Firing repair man.").empty();
  })) << "frame " << scene.frame();
  EXPECT_EQ(damaged->getHitPoints(), damaged->getType().maxHitPoints());
  EXPECT_GE(repairMen.size(), 1u);
  EXPECT_LE(repairMen.size(), 3u);
  EXPECT_EQ(scene.framesOf("Firing repair man.").size(), repairMen.size());
}
} // namespace
