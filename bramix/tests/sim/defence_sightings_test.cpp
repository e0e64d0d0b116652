// The game state's note of an enemy defence seen near a base location, on a shipped map.
#include "BaseScene.h"

#include <gtest/gtest.h>

using namespace BWAPI;

namespace
{
class BramixDefenceSightings : public BaseScene
{
};

TEST_F(BramixDefenceSightings, OnlyAnEnemysBuildingWithAGroundWeaponStampsTheBaseLocation)
{
  const Position at = Main->getPosition();
  At(100);
  // A ground weapon, but the own player's; the enemy's, but for the air only.
  ASSERT_NE(PlaceAt(Me, UnitTypes::Zerg_Sunken_Colony, at.x() - 160, at.y() + 128), nullptr);
  ASSERT_NE(PlaceAt(Foe, UnitTypes::Zerg_Spore_Colony, at.x(), at.y() + 128), nullptr);
  EXPECT_EQ(Bases.lastSeenFrame.count(Main), 0u);
  const int shown = State->frame;
  ASSERT_NE(PlaceAt(Foe, UnitTypes::Zerg_Sunken_Colony, at.x() + 160, at.y() + 128), nullptr);
  EXPECT_EQ(Bases.lastSeenFrame[Main], shown);
}
}  // namespace
