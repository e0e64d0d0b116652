// The module in a simulated match on Crossing against an idle Zerg, made in process as
// newAIModule makes it, with four own Vultures placed at the start and Spider Mines
// researched: the Vultures lay mines, and from frame 11000 two raid groups form whose raiders
// head for their targets; a Bunker at the natural brings the raids forward to frame 9500.
#include "ModuleMatch.h"

#include "core/GameState.h"

#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "military/VultureManager.h"

#include <BWTA.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace BWAPI;

namespace
{
class BramixVultureMatch : public ::testing::Test, public ModuleMatch
{
protected:
  BramixVultureMatch() : ModuleMatch("bramix_vultures", Races::Zerg) {}
};

TEST_F(BramixVultureMatch, FourVulturesLayMinesAndFromFrame11000RaidInTwoGroups)
{
  ASSERT_NE(Main, nullptr);
  ASSERT_TRUE(Main->enabled);
  // The army the module trains stays home: a wave would take the Vultures along with it.
  gameState->armyStrengthL1 = gameState->armyStrengthL2Prepare = gameState->armyStrengthL3Prepare = 1000;
  std::vector<char>& researched = Match.world().player(Me).researched;
  researched.resize(std::max<std::size_t>(researched.size(), TechTypes::Spider_Mines.getID() + 1));
  researched[TechTypes::Spider_Mines.getID()] = 1;
  const Position home(Match.view(Me).self()->getStartLocation().x() * 32 + 64,
                      Match.view(Me).self()->getStartLocation().y() * 32 + 160);
  for (int i = 0; i < 4; ++i)
  {
    const int id = Match.place(Me, UnitTypes::Terran_Vulture, home.x() + 40 * i, home.y());
    Match.world().unit(id).status.spiderMines = 3;
  }
  VultureManager* vultures = Main->vultureManager;
  int minesSeen = 0;
  bool headingOut = false;
  while (Match.view(Me).getFrameCount() < 14000 && !(headingOut && minesSeen > 0))
  {
    Match.step(24);
    ASSERT_FALSE(Match.over());
    minesSeen = std::max(minesSeen, static_cast<int>(ownSpiderMines.size()));
    const int frame = Match.view(Me).getFrameCount();
    if (frame < 11000)
    {
      EXPECT_TRUE(vultures->raidGroups.empty()) << frame;
      continue;
    }
    ASSERT_EQ(vultures->raidGroups.size(), 2u) << frame;
    EXPECT_EQ(vultures->raidGroups.begin()->first, 0);
    EXPECT_EQ(vultures->raidGroups.rbegin()->first, 1);
    // A raider in a group with a target attack-moves to it, or with mines to its base's centre.
    for (const auto& [group, members] : vultures->raidGroups)
      for (Unit* raider : members)
      {
        const Position target = vultures->raidTargets[group];
        if (target == Positions::None || raider->getOrder() != Orders::AttackMove)
          continue;
        EXPECT_EQ(vultures->getTask(raider), VultureTask::AggressionScouting);
        BWTA::BaseLocation* base = BWTA::getNearestBaseLocation(TilePosition(target.x() / 32, target.y() / 32));
        const Position heading = raider->getOrderTargetPosition();
        if (heading == target || (base != nullptr && heading == base->getPosition()))
          headingOut = true;
      }
  }
  EXPECT_GT(minesSeen, 0);
  EXPECT_TRUE(headingOut) << "frame " << Match.view(Me).getFrameCount();
  EXPECT_GT(Match.view(Me).self()->completedUnitCount(UnitTypes::Terran_Command_Center), 0);
}
TEST_F(BramixVultureMatch, ABunkerAtTheNaturalStartsTheRaidsAt9500)
{
  ASSERT_NE(Main, nullptr);
  gameState->expansionPriority = 0;  // no scripted expansion: one ordered holds the early raids back
  BWTA::BaseLocation* natural = playerProfileExt->getNaturalExpansion();
  ASSERT_NE(natural, nullptr);
  const TilePosition at = natural->getTilePosition();
  Match.placeAtTile(Me, UnitTypes::Terran_Bunker, at.x() + 1, at.y() + 4);
  const TilePosition start = Match.view(Me).self()->getStartLocation();
  Match.place(Me, UnitTypes::Terran_Vulture, start.x() * 32 + 64, start.y() * 32 + 160);
  VultureManager* vultures = Main->vultureManager;
  while (Match.view(Me).getFrameCount() < 9480)
  {
    Match.step(24);
    ASSERT_EQ(vultures->raidStartFrame, 11000);
  }
  Match.step(48);
  EXPECT_EQ(vultures->raidStartFrame, 9500);
  EXPECT_EQ(vultures->raidGroups.size(), 2u);
}
}  // namespace
