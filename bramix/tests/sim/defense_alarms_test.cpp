// The defense manager's frame step and alarms on the shipped maps: intruders placed in the own
// main (or at an expansion) at the frames that matter, then one frame step.
#include "DefenseScene.h"

#include "production/BuildOrderManager.h"

using namespace BWAPI;

namespace
{
class BramixDefenseAlarms : public DefenseScene
{
protected:
  UnitGroup Workers() { return ownWorkers; }
  // Bid on each own worker, in list order.
  std::vector<double> WorkerBids()
  {
    std::vector<double> bids;
    for (Unit* worker : ownWorkers)
      bids.push_back(BidOn(worker));
    return bids;
  }
  int WorkersBidAt(double bid)
  {
    int count = 0;
    for (Unit* worker : ownWorkers)
      count += BidOn(worker) == bid ? 1 : 0;
    return count;
  }
  // More workers beside the depot, so that the economy can spare some.
  void AddWorkers(int count)
  {
    for (int i = 0; i < count; ++i)
      PlaceNearHome(Me, UnitTypes::Terran_SCV, -64 + 16 * (i % 8), 64 + 16 * (i / 8));
  }
};

TEST_F(BramixDefenseAlarms, ARevokedUnitLowersTheHeldWorkersOnlyWhenItWasAHeldWorker)
{
  Load("Crossing.map");
  ASSERT_GE(ownWorkers.size(), 2u);
  Unit* held = ownWorkers[0];
  Unit* other = ownWorkers[1];
  Manager->addUnit(held);
  Manager->heldWorkers = 1;
  Manager->onRevoke(other, 0.0);
  EXPECT_EQ(Manager->heldWorkers, 1);
  Manager->onRevoke(held, 0.0);
  EXPECT_EQ(Manager->heldWorkers, 0);
  EXPECT_FALSE(Manager->hasUnit(held));
}

TEST_F(BramixDefenseAlarms, WithoutAnAlarmNothingIsDefendedAndFlyersOnlyBidForWhatCannotShootThem)
{
  Load("Crossing.map");
  Unit* tank = PlaceNearHome(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 0, -96);
  Unit* marine = PlaceNearHome(Me, UnitTypes::Terran_Marine, 32, -96);
  At(7001);
  Manager->update();
  EXPECT_EQ(Manager->alarm, 0);
  EXPECT_EQ(Manager->attackedPosition, Positions::None);
  EXPECT_FALSE(Manager->hasPositionToDefend());
  EXPECT_EQ(BidOn(tank), 20.0);

  PlaceNearHome(Foe, UnitTypes::Zerg_Mutalisk, 96, 96);
  At(7003);
  Manager->update();
  EXPECT_EQ(Manager->alarm, 1);
  EXPECT_TRUE(Manager->airAttack);
  EXPECT_EQ(Manager->attackedPosition, Positions::None);
  EXPECT_FALSE(Manager->hasPositionToDefend());
  // The tank cannot shoot up: it keeps the plain bid; the Marine is wanted against the flyer.
  EXPECT_EQ(BidOn(tank), 20.0);
  EXPECT_EQ(BidOn(marine), 70.0);
}

TEST_F(BramixDefenseAlarms, AMainOnRaisedGroundGetsAHomeDefendPositionOnItsOutline)
{
  Load("Crossing.map");
  ASSERT_GT(Broodwar->getGroundHeight(Home->getHomeTilePosition()), 0);
  Manager->onStart();
  ASSERT_NE(Manager->homeDefendPosition, Positions::None);
  EXPECT_EQ(BWTA::getRegion(Manager->homeDefendPosition), Home->getHomeRegion());
}

TEST_F(BramixDefenseAlarms, ALowMainGetsNoHomeDefendPosition)
{
  Load("Outpost.map");
  Manager->onStart();
  EXPECT_EQ(Manager->homeDefendPosition, Positions::None);
}
}  // namespace
