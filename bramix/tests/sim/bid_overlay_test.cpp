// The main manager's bid overlay in a module match: off, it draws nothing; on, every own unit
// bid for shows one line a bidder, the highest bid first and in white, the next lines 15 pixels
// lower each.
#include "ModuleMatch.h"

#include "core/UnitListRegistry.h"
#include "production/Arbitrator.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace BWAPI;

namespace
{
using Line = std::tuple<int, int, std::string>;

std::vector<Line> MapTexts(const bwsim::GameView& view)
{
  std::vector<Line> lines;
  for (const bwsim::DrawRecord& draw : view.drawings())
    if (draw.shape == bwsim::DrawRecord::Text && draw.ctype == CoordinateType::Map)
      lines.emplace_back(draw.coords[0], draw.coords[1], draw.text);
  return lines;
}

TEST(BramixBidOverlay, EachUnitBidForShowsItsBiddersHighestFirstFifteenPixelsApart)
{
  ModuleMatch match("bramix_bid_overlay", Races::Zerg);
  match.Match.step(24);
  EXPECT_TRUE(MapTexts(match.Match.view(match.Me)).empty());

  match.Main->bidOverlay = true;
  match.Match.step(1);
  std::vector<Line> expected;
  int bidders = 0;
  for (Unit* unit : ownUsableUnits)
  {
    const Position at = unit->getPosition();
    int line = 0;
    for (const auto& [bidder, bid] : match.Main->arbitrator->getAllBidders(unit))
    {
      const char color = line == 0 ? 7 : 0x16;
      expected.emplace_back(at.x(), at.y() + 15 * line++,
                            std::string(1, color) + bidder->getShortName() + ": " + std::to_string(static_cast<int>(bid)));
      ++bidders;
    }
  }
  ASSERT_GT(bidders, 0);
  EXPECT_EQ(MapTexts(match.Match.view(match.Me)), expected);
}
}  // namespace
