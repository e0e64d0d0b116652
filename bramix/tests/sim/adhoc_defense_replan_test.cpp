// The ad-hoc static defence on Crossing over the queue's own replan: once the first Bunker at
// the defence tile stands, the replan drops its item, so 1200 frames after the first the next
// one is added on top.
#include "AdhocScene.h"

#include <gtest/gtest.h>

using namespace BWAPI;

namespace
{
class BramixAdhocDefenseReplan : public AdhocScene
{
};

TEST_F(BramixAdhocDefenseReplan, TheBuiltFirstBunkerLeavesTheQueueAndTheNextComesOnTop)
{
  const TilePosition tile(Depot->getTilePosition().x() + 4, Depot->getTilePosition().y() + 12);
  State->defenseChokepointTile = tile;
  Give(UnitTypes::Terran_Barracks, 0);
  // Early Bunkers wait unless asked for.
  Wanted.markUnitTypeRequested(UnitTypes::Terran_Bunker, true);
  GiveMoney(192, 0);
  At(1200);
  Adhoc.onFrame();
  ASSERT_EQ(Total(UnitTypes::Terran_Bunker, 71), 1);

  // Queued and not built: the replan keeps it, and it blocks the rule.
  Queue.updatePlan();
  EXPECT_TRUE(Queue.hasPendingInQueue(UnitTypes::Terran_Bunker));
  At(2400);
  Adhoc.onFrame();
  EXPECT_EQ(Extra(UnitTypes::Terran_Bunker, 71), 0);

  // Built (away from the tile, which the placer's records alone guard): the replan drops it.
  Give(UnitTypes::Terran_Bunker, 2);
  Queue.updatePlan();
  EXPECT_FALSE(Queue.hasPendingInQueue(UnitTypes::Terran_Bunker));
  At(2640);
  Adhoc.onFrame();
  EXPECT_EQ(Extra(UnitTypes::Terran_Bunker, 71, tile), 1);
}
}  // namespace
