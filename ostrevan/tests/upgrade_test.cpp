// Upgrade requests: one level per call up to the upgrade's maximum.
#include "production/UpgradeManager.h"

#include <gtest/gtest.h>

using namespace BWAPI;

namespace
{
// Levels are counted as they are requested, since nothing is researched here. Ion Thrusters have
// one level, so the second call is refused; Infantry Weapons take three calls and refuse the
// fourth. Accepted levels line up per building that researches them, and the last check shows that
// the refused Ion Thrusters call left no entry.
TEST(UpgradeRequests, EachCallQueuesTheNextLevelUpToTheMaximum)
{
  Arbitrator::Arbitrator<Unit*, double> arbitrator;
  UpgradeManager manager(&arbitrator);
  EXPECT_TRUE(manager.upgrade(UpgradeTypes::Ion_Thrusters));
  EXPECT_FALSE(manager.upgrade(UpgradeTypes::Ion_Thrusters));
  EXPECT_EQ(manager.getPlannedLevel(UpgradeTypes::Ion_Thrusters), 1);
  for (int level = 1; level <= 3; ++level)
    EXPECT_TRUE(manager.upgrade(UpgradeTypes::Terran_Infantry_Weapons)) << level;
  EXPECT_FALSE(manager.upgrade(UpgradeTypes::Terran_Infantry_Weapons));
  const std::list<UpgradeManager::Level> expected = {{UpgradeTypes::Terran_Infantry_Weapons, 1},
                                                     {UpgradeTypes::Terran_Infantry_Weapons, 2},
                                                     {UpgradeTypes::Terran_Infantry_Weapons, 3}};
  EXPECT_EQ(manager.queueOf(UnitTypes::Terran_Engineering_Bay), expected);
  EXPECT_EQ(manager.queueOf(UnitTypes::Terran_Machine_Shop).size(), 1u);
}
} // namespace
