// The module in a simulated match on Crossing against an idle Zerg, made in process as
// newAIModule makes it, with its army held home so that the match lasts: by frame 24000 every
// base whose Command Center has stood for 2400 frames has a completed Refinery on its gas.
#include "ModuleMatch.h"

#include "core/GameState.h"

#include <BWTA.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace BWAPI;

namespace
{
class BramixAdhocMatch : public ::testing::Test, public ModuleMatch
{
protected:
  BramixAdhocMatch() : ModuleMatch("bramix_adhoc", Races::Zerg) {}
};

TEST_F(BramixAdhocMatch, By24000EveryBaseStandingFor2400FramesHasARefinery)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "24000 frames of a whole match: the normal build only";
#endif
  ASSERT_NE(Main, nullptr);
  ASSERT_TRUE(Main->enabled);
  // No wave leaves home, so the idle Zerg lives to frame 24000.
  gameState->armyStrengthL1 = gameState->armyStrengthL2Prepare = gameState->armyStrengthL3Prepare = 1000;
  Player* self = Match.view(Me).self();
  const int end = 24000;
  // Each Command Center's first frame seen completed.
  std::map<Unit*, int> completedSince;
  for (int frame = Match.view(Me).getFrameCount(); frame < end; frame = Match.view(Me).getFrameCount())
  {
    Match.step(std::min(24, end - frame));
    ASSERT_FALSE(Match.over()) << Match.view(Me).getFrameCount();
    for (Unit* unit : self->getUnits())
      if (unit->getType() == UnitTypes::Terran_Command_Center && unit->isCompleted())
        completedSince.emplace(unit, Match.view(Me).getFrameCount());
  }
  ASSERT_EQ(Match.view(Me).getFrameCount(), end);

  int bases = 0;
  for (const auto& [center, since] : completedSince)
  {
    if (!center->exists() || end - since < 2400)
      continue;
    ++bases;
    // A Command Center on a base location stands for that base.
    BWTA::BaseLocation* location = BWTA::getNearestBaseLocation(center->getTilePosition());
    const Position base = location != nullptr && location->getTilePosition() == center->getTilePosition()
                              ? location->getPosition()
                              : center->getPosition();
    bool refinery = false;
    for (Unit* unit : self->getUnits())
      refinery = refinery || (unit->getType() == UnitTypes::Terran_Refinery && unit->isCompleted() &&
                              unit->getDistance(base) <= 352);
    EXPECT_TRUE(refinery) << "base at " << base.x() << ", " << base.y() << ", complete since " << since;
  }
  // The main and at least the natural.
  EXPECT_GE(bases, 2);
}
}  // namespace
