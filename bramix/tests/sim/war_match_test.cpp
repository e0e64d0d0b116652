// The module in whole simulated matches on Crossing against an idle opponent of each race, made
// in process as newAIModule makes it: the war manager, read each frame, harasses, then sends
// waves through every stage until the enemy is eliminated, telling no one (there is no ally).
#include "ModuleMatch.h"

#include "core/GameState.h"
#include "military/WarManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace BWAPI;

namespace
{
// The sanitizer build plays slower: it stops once the stages are reached.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

class BramixWarMatch : public ::testing::TestWithParam<Race>, public ModuleMatch
{
protected:
  BramixWarMatch() : ModuleMatch("bramix_war_match_" + GetParam().getName(), GetParam(), "7") {}

  // Whether a resource depot of the enemy still stands.
  bool EnemyDepotStands()
  {
    for (int id = 0; id < Match.world().unitCount(); ++id)
    {
      const bwsim::UnitState& unit = Match.world().unit(id);
      if (unit.player == Foe && unit.alive && unit.type.isResourceDepot())
        return true;
    }
    return false;
  }
};

TEST_P(BramixWarMatch, HarassmentTurnsToWavesThatReachEveryStageAndEliminateTheIdleEnemy)
{
  // The army is given at once, with the strengths a build order would set, and one Marine sent
  // off ends the harassment.
  Match.step(1);
  ASSERT_NE(warManager, nullptr);
  ASSERT_NE(gameState, nullptr);
  // A rush: the army marches straight in, and the wave strikes as soon as it is in the attack
  // stage.
  gameState->armyStrengthL2Prepare = 12;
  gameState->rush = 1;
  const bool harassed = warManager->getAttackMode() == AttackMode::Harass;
  const Position start(Match.view(Me).self()->getStartLocation());
  int runner = -1;
  for (int i = 0; i < 16; ++i)
    runner = Match.place(Me, UnitTypes::Terran_Marine, start.x() + 160 + 20 * (i % 6), start.y() + 100 + 20 * (i / 6));
  Match.step(1);
  Match.command(Me, UnitCommand::move(Match.unit(Me, runner), Position(start.x() + 300, start.y() + 100)));
  const int limit = Sanitized ? 24000 : 36000;
  std::set<int> stages;
  bool massAttack = false;
  int depotFell = -1, allyLines = 0;
  while (!Match.over() && Match.world().frame() < limit)
  {
    Match.step(1);
    ASSERT_NE(warManager, nullptr);
    const int mode = warManager->getAttackMode();
    // The mode never returns to harassment.
    if (massAttack)
    {
      ASSERT_EQ(mode, AttackMode::MassAttack);
    }
    massAttack = massAttack || mode == AttackMode::MassAttack;
    if (massAttack)
      stages.insert(warManager->getAttackStage());
    if (depotFell < 0 && !EnemyDepotStands())
      depotFell = Match.world().frame();
    for (const bwsim::ChatLine& line : Match.world().chat())
      allyLines += line.player == Me && line.toAllies ? 1 : 0;
    if (Sanitized && stages.size() == 4)
      break;
  }
  RecordProperty("depot_fell", depotFell);
  RecordProperty("frames", Match.world().frame());
  EXPECT_TRUE(harassed);
  EXPECT_TRUE(massAttack);
  EXPECT_EQ(stages, (std::set<int>{AttackStage::Mobilize, AttackStage::Advance, AttackStage::Attack,
                                   AttackStage::Push}));
  EXPECT_EQ(allyLines, 0);
  if (!Sanitized)
  {
    EXPECT_GE(depotFell, 0);
    EXPECT_TRUE(Match.over());
    EXPECT_TRUE(Match.world().player(Me).won);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRace, BramixWarMatch, ::testing::Values(Races::Zerg, Races::Terran, Races::Protoss),
                         [](const ::testing::TestParamInfo<Race>& race) { return race.param.getName(); });
}  // namespace
