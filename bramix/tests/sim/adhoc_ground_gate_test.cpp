// The ad-hoc ground step on Crossing under the queue's real production gate: with a Guardian
// seen, three Vultures and five Goliaths beside an Armory the gate holds the Vulture back but
// lets the Siege Tank through, so a factory with a Machine Shop always gets a tank, and the
// factories without one still get Vultures.
#include "AdhocScene.h"

#include <gtest/gtest.h>

#include <utility>

using namespace BWAPI;

namespace
{
class BramixAdhocGroundGate : public AdhocScene
{
protected:
  // The traces of that many ground steps without money, so every factory stays idle and the
  // gate stays shut.
  std::pair<int, int> VulturesAndTanks(int calls)
  {
    GiveMoney(0, 200);
    EXPECT_FALSE(Queue.isUnitTypeAllowed(UnitTypes::Terran_Vulture));
    EXPECT_TRUE(Queue.isUnitTypeAllowed(UnitTypes::Terran_Siege_Tank_Tank_Mode));
    SceneTraces().clear();
    for (int i = 0; i < calls; ++i)
      Adhoc.trainGroundUnits();
    return {TraceCount("training a Vulture manually"), TraceCount("training a Tank manually")};
  }
  // What the factory starts when a ground step can pay.
  UnitType Trained(Unit* factory)
  {
    GiveMoney(300, 200);
    Adhoc.trainGroundUnits();
    Settle();
    return factory->getTrainingQueue().empty() ? UnitTypes::None : factory->getTrainingQueue().front();
  }
};

TEST_F(BramixAdhocGroundGate, WithTheVultureHeldBackOnlyAFactoryWithoutAShopTrainsVultures)
{
  Give(UnitTypes::Terran_Armory, 0);
  Unit* plain = Give(UnitTypes::Terran_Factory, 1);
  for (const auto& [type, count] : {std::pair(UnitTypes::Terran_Vulture, 3), std::pair(UnitTypes::Terran_Goliath, 5)})
    for (int i = 0; i < count; ++i)
      PlaceAt(Me, type, Depot->getPosition().x() - 96, Depot->getPosition().y() + 96);
  // Supply for them and what the factories train.
  for (int i = 0; i < 3; ++i)
    Give(UnitTypes::Terran_Supply_Depot, 3);
  Unit* guardian = PlaceAt(Foe, UnitTypes::Zerg_Guardian, Depot->getPosition().x() + 64, Depot->getPosition().y());
  ASSERT_NE(guardian, nullptr);
  EnemyStrategy.onUnitShow(guardian);
  At(9000);
  // No idle factory can make a tank: Vultures every time.
  EXPECT_EQ(VulturesAndTanks(200), std::make_pair(200, 0));
  EXPECT_EQ(Trained(plain), UnitTypes::Terran_Vulture);

  // A second factory with a Machine Shop, the first one busy: a tank every time.
  Unit* withShop = GiveWithAddon(UnitTypes::Terran_Factory, UnitTypes::Terran_Machine_Shop, 2);
  At(9000);
  EXPECT_EQ(VulturesAndTanks(200), std::make_pair(0, 200));
  EXPECT_EQ(Trained(withShop), UnitTypes::Terran_Siege_Tank_Tank_Mode);
}
}  // namespace
