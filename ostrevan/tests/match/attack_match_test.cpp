// The attack rules with the whole module in simulated matches: an attack called off falls back
// to the own border; whole matches against an idle opponent whose ally starts with nothing, in
// which the module builds its army, attacks, destroys the opponent's buildings and expands.
#include "OstrevanMatch.h"

#include "agents/AgentManager.h"
#include "economy/BaseManager.h"
#include "economy/BorderManager.h"
#include "plan/GamePlanManager.h"
#include "units/UnitGroupManager.h"

#include <BWTA.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace BWAPI;

namespace
{
// Screen lines of every frame stepped through it.
struct Lines
{
  // Keeps the lines of earlier frames too, so a message shown once is still found many frames
  // later.
  std::vector<std::string> all;
  // Call it on each frame, since a view holds just the current frame's lines. runUntil calls its
  // condition before each step and again before returning, so a condition that collects misses no
  // frame. The frame that ends the run is collected twice, which any() does not mind.
  void collect(const bwsim::GameView& view)
  {
    for (const bwsim::TextRecord& line : view.screen())  // this frame's only
      all.push_back(line.text);
  }
  // rfind with position 0 can match at the start of the line alone, so this is a prefix test:
  // "Expanding, " finds a line whatever follows the comma.
  bool any(const std::string& prefix) const
  {
    return std::any_of(all.begin(), all.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
  }
};

// Nine Goliaths are enough with the one active base; six are not.
TEST(AttackScene, NineAttackWithOneActiveBaseAndAnAttackCalledOffFallsBackToTheBorder)
{
  bwsim::Terrain crossing = shippedMap("Crossing");
  ASSERT_FALSE(crossing.starts.empty());
  // Starts are in tiles of 32 px. They have to be read here, because crossing is moved into the
  // match on the next line.
  const Position home(crossing.starts[0].x * 32, crossing.starts[0].y * 32);
  OstrevanMatch m(std::move(crossing));
  // The factory given to setModule reads this flag when the module is made, so setting it after
  // start() would have no effect.
  m.withPlan = true;
  std::vector<int> army;
  // Rows of five, 24 px apart: i = 7 is column 2 of row 1, at home + (208, 224). The ids are kept
  // so that some can be killed later.
  for (int i = 0; i < 9; ++i)
    army.push_back(m.match.place(m.me, UnitTypes::Terran_Goliath, home.x() + 160 + 24 * (i % 5), home.y() + 200 + 24 * (i / 5)));
  m.match.start();
  GamePlanManager& plan = *m.module->getGamePlanManager();
  Lines lines;
  // The condition collects before it looks at the plan, so the frame on which the attack begins is
  // among the lines checked below.
  ASSERT_TRUE(m.runUntil(600, [&] {
    lines.collect(m.match.view(m.me));
    return plan.attacking;
  }));
  EXPECT_TRUE(lines.any("Commencing attack with 9 units"));
  // Nine less three leaves six, which is too few for one active base, so the running attack has to
  // be called off.
  for (int i = 0; i < 3; ++i)
    m.match.world().killUnit(army[i]);
  ASSERT_TRUE(m.runUntil(200, [&] {
    lines.collect(m.match.view(m.me));
    return !plan.attacking;
  }));
  EXPECT_TRUE(lines.any("Attack failed, fallback."));
  const std::set<BWTA::Chokepoint*>& border = BorderManager::instance()->ownBorder;
  ASSERT_FALSE(border.empty());
  // The set is ordered by pointer, so its first chokepoint is stable during the run but is no
  // particular place on the map. The agents are expected to be sent to this same element.
  const Position center = (*border.begin())->getCenter();
  for (const auto& held : m.module->getAgentManager()->getAgents())
    EXPECT_EQ(held.second->getTargetPosition(), center);
}

// With a second base active nine are not enough; with exactly two Command Centers every check
// that finds the army too small sends it to the border.
TEST(AttackScene, NineDoNotAttackWithTwoActiveBasesAndStandAtTheBorder)
{
  bwsim::Terrain crossing = shippedMap("Crossing");
  ASSERT_FALSE(crossing.starts.empty());
  const Position home(crossing.starts[0].x * 32, crossing.starts[0].y * 32);
  OstrevanMatch m(std::move(crossing));
  m.withPlan = true;
  for (int i = 0; i < 9; ++i)
    m.match.place(m.me, UnitTypes::Terran_Goliath, home.x() + 160 + 24 * (i % 5), home.y() + 200 + 24 * (i / 5));
  m.match.start();
  BWTA::BaseLocation* start = BWTA::getStartLocation(m.self());
  ASSERT_NE(start, nullptr);
  // The nearest base by ground distance becomes the second base. BWTA gives a negative distance
  // where no ground path exists, so the test for more than 0 keeps unreachable locations from
  // winning as the smallest.
  BWTA::BaseLocation* natural = nullptr;
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
    if (location != start && start->getGroundDistance(location) > 0 &&
        (natural == nullptr || start->getGroundDistance(location) < start->getGroundDistance(natural)))
      natural = location;
  ASSERT_NE(natural, nullptr);
  // Placed with the match already running. The base counts as active only after the module has
  // found this depot, hence the wait for two active bases before anything is judged.
  m.match.placeAtTile(m.me, UnitTypes::Terran_Command_Center, natural->getTilePosition().x(),
                      natural->getTilePosition().y());
  BaseManager& bases = *static_cast<BaseManager*>(m.module->getManager(ostrevan::AIModule::BaseManagerKey));
  ASSERT_TRUE(m.runUntil(700, [&] { return bases.getActiveBases().size() == 2; }));
  GamePlanManager& plan = *m.module->getGamePlanManager();
  Lines lines;
  // 101 frames cover every remainder of 100, so the run is sure to meet a frame ending in 44: from
  // frame 245 it stops at 344, after 99 steps.
  m.runUntil(101, [&] {
    lines.collect(m.match.view(m.me));
    return m.match.world().frame() % 100 == 44;  // a check has run
  });
  EXPECT_FALSE(plan.attacking);
  EXPECT_FALSE(lines.any("Commencing attack with "));
  EXPECT_FALSE(lines.any("Attack failed, fallback.")) << "no attack to call off";
  const Position center = (*BorderManager::instance()->ownBorder.begin())->getCenter();
  for (const auto& held : m.module->getAgentManager()->getAgents())
    EXPECT_EQ(held.second->getTargetPosition(), center);
}

// The opponent's buildings destroyed so far.
int enemyBuildingsDestroyed(OstrevanMatch& m)
{
  // Goes by the world and not by the player's view, so buildings lost out of sight count too. Dead
  // units keep their id with alive false, which is why scanning all ids finds them.
  const bwsim::World& world = m.match.world();
  int count = 0;
  for (int id = 0; id < world.unitCount(); ++id)
    count += world.unit(id).player == m.foe && !world.unit(id).alive && world.unit(id).type.isBuilding();
  return count;
}

// One whole match: the shipped map's name, without its extension, and the race of the idle
// opponent.
struct Pairing
{
  const char* map;
  Race race;
};

class WholeMatch : public ::testing::TestWithParam<Pairing>
{
};

// Stops once every check holds, at 30,000 frames at most.
TEST_P(WholeMatch, AgainstAnIdleOpponentItAttacksDestroysBuildingsAndExpands)
{
  const Pairing row = GetParam();
  // A fixed seed makes the rand() sequence the same on each run. It is set before the match and
  // the module exist, so nothing they draw comes earlier.
  std::srand(5);
  OstrevanMatch m(shippedMap(row.map), true, row.race, true);
  m.withPlan = true;
  m.match.start();
  Lines lines;
  // Zero means not seen yet; otherwise the frame at which the check first held.
  int attackFrame = 0, expandFrame = 0, destroyFrame = 0, secondCenterFrame = 0;
  // Writes once: if a check holds at frames 8000 and 8001, 8000 stays.
  auto note = [&](int& at, bool holds) {
    if (at == 0 && holds)
      at = m.match.world().frame();
  };
  // This condition does work as well as answer: it must collect the frame's lines before the two
  // notes that search them.
  auto done = [&] {
    lines.collect(m.match.view(m.me));
    note(attackFrame, lines.any("Commencing attack with "));
    note(expandFrame, lines.any("Expanding, "));
    note(destroyFrame, enemyBuildingsDestroyed(m) > 0);
    note(secondCenterFrame, selectAllOwn()(113)(13).size() >= 2);
    return attackFrame && expandFrame && destroyFrame && secondCenterFrame;
  };
  const bool held = m.runUntil(30000, done);
  // Printed for a pass as well as a failure, so that the timings of the pairings can be compared.
  std::printf("%s: checks %s at frame %d; attack %d, expansion %d, building destroyed %d, second centre %d\n", row.map,
              held ? "held" : "failed", m.match.world().frame(), attackFrame, expandFrame, destroyFrame, secondCenterFrame);
  // EXPECT and not ASSERT, so one run reports every goal that was missed.
  EXPECT_NE(attackFrame, 0) << "no attack";
  EXPECT_NE(expandFrame, 0) << "no expansion";
  EXPECT_NE(destroyFrame, 0) << "no enemy building destroyed";
  EXPECT_NE(secondCenterFrame, 0) << "no second Command Center";
}

// The map name becomes the suffix of the test name. GoogleTest needs these suffixes to be unique
// and made of letters, digits or underscores, so a map used twice needs another naming.
INSTANTIATE_TEST_SUITE_P(Pairings, WholeMatch,
                         ::testing::Values(Pairing{"Crossing", Races::Protoss}, Pairing{"Quadrant", Races::Zerg},
                                           Pairing{"Alliance", Races::Terran}, Pairing{"Outpost", Races::Protoss}),
                         [](const ::testing::TestParamInfo<Pairing>& pairing) { return std::string(pairing.param.map); });
} // namespace
