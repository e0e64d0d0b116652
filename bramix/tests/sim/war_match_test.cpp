// Whole matches of the module, made in process, on Crossing against an idle opponent of each
// race: the war manager, read every frame, turns from harassment to mass attack and takes its
// wave through every stage until the enemy is eliminated, with no word to allies.
#include "core/BramixAIModule.h"
#include "core/MainManager.h"
#include "military/IUnitAgent.h"
#include "military/WarManager.h"

#include "SceneTraces.h"

#include "bwsim/TestMatch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

using namespace BWAPI;

namespace
{
class Idle : public AIModule
{
};

struct WarMatchCase
{
  const char* name;
  Race race;
};

void PrintTo(const WarMatchCase& c, std::ostream* out)
{
  *out << c.name;
}

class BramixWarMatch : public ::testing::TestWithParam<WarMatchCase>
{
protected:
  BramixWarMatch()
      : Folder(std::filesystem::temp_directory_path() / ("bramix_war_match_" + std::to_string(::getpid()))),
        Match(ShippedMap("Crossing.map"))
  {
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder / "bwapi-data/AI/bramix_2_26/settings");
    std::filesystem::copy_file(std::string(BRAMIX_MAPS_DIR) + "/../bwapi-data/AI/bramix_2_26/settings/common.txt",
                               Folder / "bwapi-data/AI/bramix_2_26/settings/common.txt");
    Previous = std::filesystem::current_path();
    std::filesystem::current_path(Folder);
    ::setenv("BWAI_SEED", "5", 1);
    Me = Match.addPlayer({"me", Races::Terran});
    Foe = Match.addPlayer({"enemy", GetParam().race});
    Match.setModule(Me, [this](Game* game) -> AIModule* {
      Broodwar = game;
      Module = std::make_unique<bramixAIModule>();
      return Module.get();
    });
    Match.setModule(Foe, &FoeModule);
  }

  ~BramixWarMatch() override
  {
    Match.end();
    Module.reset();
    for (int id = 0; id < Match.world().unitCount(); ++id)
      eraseUnitAgent(Match.view(Me).unitView(id));
    Broodwar = nullptr;
    ::unsetenv("BWAI_SEED");
    std::filesystem::current_path(Previous);
    std::filesystem::remove_all(Folder);
  }

  std::filesystem::path Folder, Previous;
  std::unique_ptr<bramixAIModule> Module;
  Idle FoeModule;
  bwsim::TestMatch Match;
  int Me = 0, Foe = 0;
};

TEST_P(BramixWarMatch, TheWavesPassEveryStageAndEliminateTheEnemy)
{
  Match.start();
  int depot = -1;
  for (int id = 0; id < Match.world().unitCount(); ++id)
    if (Match.world().unit(id).player == Foe && Match.world().unit(id).type.isResourceDepot())
      depot = id;
  ASSERT_GE(depot, 0);
  // The build orders are not made yet: the army is given, beside the start base, and sent out
  // of it as from the Barracks' rally, busy so that the harassment ends.
  const TilePosition start = Match.view(Me).self()->getStartLocation();
  std::vector<int> marines;
  for (int i = 0; i < 40; ++i)
    marines.push_back(Match.placeAtTile(Me, UnitTypes::Terran_Marine, start.x() + 6 + i % 8, start.y() + 4 + i / 8));
  Match.step(1);
  for (int id : marines)
    Match.command(Me, UnitCommand::move(Match.unit(Me, id), Position(TilePosition(start.x() + 8, start.y() + 10))));

  // The first frame of the mass attack and of each of its stages.
  int massAttackFrame = -1;
  std::map<int, int> stageFrames;
  bool harassFirst = warManager->getAttackMode() == AttackMode::Harass;
  int allyLines = 0, chatCounted = -1;
  while (!Match.over() && Match.world().frame() < 36000)
  {
    Match.step(1);
    const int frame = Match.world().frame();
    if (warManager->getAttackMode() == AttackMode::MassAttack)
    {
      if (massAttackFrame < 0)
        massAttackFrame = frame;
      stageFrames.emplace(warManager->getAttackStage(), frame);
    }
    // Lines of frames already counted may stay a while; those of earlier frames go.
    int newest = chatCounted;
    for (const bwsim::ChatLine& line : Match.world().chat())
      if (line.frame > chatCounted)
      {
        allyLines += line.player == Me && line.toAllies ? 1 : 0;
        newest = std::max(newest, line.frame);
      }
    chatCounted = newest;
  }
  std::printf("mass attack from frame %d; stages", massAttackFrame);
  for (const auto& [stage, frame] : stageFrames)
    std::printf(" %d at %d", stage, frame);
  std::printf("; the depot fell at %d, the match ended at %d\n", Match.world().unit(depot).deathFrame,
              Match.world().frame());
  EXPECT_TRUE(harassFirst);
  EXPECT_GE(massAttackFrame, 0);
  for (int stage : {AttackStage::Mobilize, AttackStage::Advance, AttackStage::Attack, AttackStage::Push})
    EXPECT_EQ(stageFrames.count(stage), 1u) << stage;
  EXPECT_FALSE(Match.world().unit(depot).alive);
  EXPECT_TRUE(Match.over());
  EXPECT_EQ(allyLines, 0);
}

const WarMatchCase WarMatchCases[] = {
    {"Zerg", Races::Zerg},
    {"Terran", Races::Terran},
    {"Protoss", Races::Protoss},
};

INSTANTIATE_TEST_SUITE_P(Races, BramixWarMatch, ::testing::ValuesIn(WarMatchCases),
                         [](const ::testing::TestParamInfo<WarMatchCase>& row) { return row.param.name; });
}  // namespace
