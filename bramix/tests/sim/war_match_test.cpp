// Whole matches of the module, made in process: on Crossing against an idle opponent of each
// race: the war manager, read every frame, turns from harassment to mass attack and takes its
// wave through every stage until the enemy is eliminated, with no word to allies; on Alliance,
// beside an idle ally against two idle enemies, it tells the ally where it attacks.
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
#include <set>
#include <vector>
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

// The module in a match of its own, with idle players for the others (given as name, race and
// team; the module's player is on team 0).
class ModuleMatch
{
public:
  ModuleMatch(const std::string& map, const std::vector<bwsim::PlayerSetup>& others)
      : Folder(std::filesystem::temp_directory_path() / ("bramix_war_match_" + std::to_string(::getpid()))),
        Match(ShippedMap(map))
  {
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder / "bwapi-data/AI/bramix_2_26/settings");
    std::filesystem::copy_file(std::string(BRAMIX_MAPS_DIR) + "/../bwapi-data/AI/bramix_2_26/settings/common.txt",
                               Folder / "bwapi-data/AI/bramix_2_26/settings/common.txt");
    Previous = std::filesystem::current_path();
    std::filesystem::current_path(Folder);
    ::setenv("BWAI_SEED", "5", 1);
    Me = Match.addPlayer({"me", Races::Terran, others.size() > 1 ? 0 : -1});
    Match.setModule(Me, [this](Game* game) -> AIModule* {
      Broodwar = game;
      Module = std::make_unique<bramixAIModule>();
      return Module.get();
    });
    for (const bwsim::PlayerSetup& other : others)
      Match.setModule(Match.addPlayer(other), &Others);
    Match.start();
  }

  ~ModuleMatch()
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

  // The build orders are not made yet: forty Marines are given beside the start base and sent
  // out of it as from the Barracks' rally, busy so that the harassment ends.
  void GiveArmy()
  {
    const TilePosition start = Match.view(Me).self()->getStartLocation();
    std::vector<int> marines;
    for (int i = 0; i < 40; ++i)
      marines.push_back(
          Match.placeAtTile(Me, UnitTypes::Terran_Marine, start.x() + 6 + i % 8, start.y() + 4 + i / 8));
    Match.step(1);
    for (int id : marines)
      Match.command(Me, UnitCommand::move(Match.unit(Me, id), Position(TilePosition(start.x() + 8, start.y() + 10))));
  }

  // One frame; the module's chat lines to allies of the frames not looked at yet are added.
  void Step(std::vector<bwsim::ChatLine>& allyLines)
  {
    Match.step(1);
    // Lines of frames already looked at may stay a while; those of earlier frames go.
    int newest = chatCounted;
    for (const bwsim::ChatLine& line : Match.world().chat())
      if (line.frame > chatCounted)
      {
        if (line.player == Me && line.toAllies)
          allyLines.push_back(line);
        newest = std::max(newest, line.frame);
      }
    chatCounted = newest;
  }

  std::filesystem::path Folder, Previous;
  std::unique_ptr<bramixAIModule> Module;
  Idle Others;
  bwsim::TestMatch Match;
  int Me = 0, chatCounted = -1;
};

class BramixWarMatch : public ::testing::TestWithParam<WarMatchCase>
{
};

TEST_P(BramixWarMatch, TheWavesPassEveryStageAndEliminateTheEnemy)
{
  ModuleMatch match("Crossing.map", {{"enemy", GetParam().race}});
  bwsim::TestMatch& Match = match.Match;
  int depot = -1;
  for (int id = 0; id < Match.world().unitCount(); ++id)
    if (Match.world().unit(id).player != match.Me && Match.world().unit(id).type.isResourceDepot())
      depot = id;
  ASSERT_GE(depot, 0);
  const bool harassFirst = warManager->getAttackMode() == AttackMode::Harass;
  match.GiveArmy();

  // The first frame of the mass attack and of each of its stages.
  int massAttackFrame = -1;
  std::map<int, int> stageFrames;
  std::vector<bwsim::ChatLine> allyLines;
  while (!Match.over() && Match.world().frame() < 36000)
  {
    match.Step(allyLines);
    if (warManager->getAttackMode() == AttackMode::MassAttack)
    {
      if (massAttackFrame < 0)
        massAttackFrame = Match.world().frame();
      stageFrames.emplace(warManager->getAttackStage(), Match.world().frame());
    }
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
  EXPECT_TRUE(allyLines.empty());
}

const WarMatchCase WarMatchCases[] = {
    {"Zerg", Races::Zerg},
    {"Terran", Races::Terran},
    {"Protoss", Races::Protoss},
};

INSTANTIATE_TEST_SUITE_P(Races, BramixWarMatch, ::testing::ValuesIn(WarMatchCases),
                         [](const ::testing::TestParamInfo<WarMatchCase>& row) { return row.param.name; });
}  // namespace

namespace
{
TEST(BramixWarTeamMatch, BesideAnAllyItTellsWhereItAttacksAtEachStrikeAndEvery72Frames)
{
  ModuleMatch match("Alliance.map", {{"ally", Races::Terran, 0}, {"enemy1", Races::Zerg, 1},
                                     {"enemy2", Races::Protoss, 1}});
  bwsim::TestMatch& Match = match.Match;
  match.GiveArmy();
  std::set<int> strikes;
  std::vector<bwsim::ChatLine> allyLines;
  int stage = warManager->getAttackStage();
  while (!Match.over() && Match.world().frame() < 36000)
  {
    match.Step(allyLines);
    if (stage == AttackStage::Attack && warManager->getAttackStage() == AttackStage::Push)
      strikes.insert(Match.world().frame());
    stage = warManager->getAttackStage();
  }
  std::printf("%zu strikes, %zu lines to allies, the match ended at %d\n", strikes.size(), allyLines.size(),
              Match.world().frame());
  ASSERT_FALSE(strikes.empty());
  int attacks = 0;
  for (const bwsim::ChatLine& line : allyLines)
  {
    int x = 0, y = 0;
    char end = 0;
    if (line.text == ":r")
      continue;
    ASSERT_EQ(std::sscanf(line.text.c_str(), ":a %d %d%c", &x, &y, &end), 2) << line.text;
    ++attacks;
    EXPECT_TRUE(line.frame % 72 == 0 || strikes.count(line.frame) != 0) << line.frame << " " << line.text;
    EXPECT_TRUE(TilePosition(x, y).isValid()) << line.text;
  }
  EXPECT_GE(attacks, 1);
}
}  // namespace
