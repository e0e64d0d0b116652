#include "Fixtures.h"

#include "bwsim/ModuleLoader.h"

#include <BWAPI/Game.h>
#include <BWAPI/Player.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace BWAPI;
using namespace bwsim;

namespace
{
// A match with the test module, which then may not be loaded again.
void playWithTheTestModule()
{
  TestMatch m(test::twoBaseMap());
  int me = m.addPlayer({"me", Races::Protoss});
  m.addPlayer({"enemy", Races::Zerg});
  m.loadModule(me, BWSIM_TEST_MODULE);
  m.start();
  GameView& v = m.view(me);
  ASSERT_FALSE(v.screen().empty());
  EXPECT_EQ(v.screen()[0].text, "start Test Map");
  m.step(1000);
  ASSERT_EQ(v.screen().size(), 1u);  // the view keeps the text of the frame it delivered
  EXPECT_EQ(v.screen()[0].text, "minerals " + std::to_string(v.self()->gatheredMinerals()));
  EXPECT_GT(v.self()->gatheredMinerals(), 50);
  m.end();
  ASSERT_FALSE(v.chatSent().empty());
  EXPECT_EQ(v.chatSent().back().text, "over");
  EXPECT_THROW(loadModule(BWSIM_TEST_MODULE, &v), ModuleLoadError);
  EXPECT_THROW(loadModule("/nonexistent/module.so", &v), ModuleLoadError);
}

// The library stays loaded for the life of the process that loads it, so the test plays in a
// child process started afresh: it passes again in one process (--gtest_repeat).
TEST(ModuleLoading, ALibraryModulePlaysThroughItsOwnGamePointerAndLoadsOnce)
{
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(
      {
        playWithTheTestModule();
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "")
      << "the match with the test module failed in its own process";
}
}  // namespace
