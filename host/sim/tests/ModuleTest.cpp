#include "Fixtures.h"

#include "bwsim/ModuleLoader.h"

#include <BWAPI/Game.h>
#include <BWAPI/Player.h>
#include <gtest/gtest.h>

using namespace BWAPI;
using namespace bwsim;

namespace
{
// Runs in a process of its own: the library stays loaded for the process's life.
TEST(ModuleLoading, ALibraryModulePlaysThroughItsOwnGamePointerAndLoadsOnce)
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
}  // namespace
