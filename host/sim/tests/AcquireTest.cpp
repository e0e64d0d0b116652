// Which enemy a unit on hold takes by itself: within its weapon's reach only, threats (armed
// units, spellcasters, Bunkers) before harmless ones, then the nearest, then the lowest id.
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace BWAPI;

namespace bwsim
{
namespace
{
using test::Fight;

// An enemy `gap` px right of the Marine's box (left when `gap` is negative).
struct Candidate
{
  UnitType type;
  int gap;
};

struct AcquireCase
{
  const char* name;
  std::vector<Candidate> candidates;  // placed in this order, so in id order
  int taken;                          // the index of the one taken, -1 for none
};

class Acquire : public Fight, public ::testing::WithParamInterface<AcquireCase>
{
};

TEST_P(Acquire, TakesTheFirstByThreatDistanceAndId)
{
  const AcquireCase& c = GetParam();
  const int marine = place(me, UnitTypes::Terran_Marine, 600, 600);
  m.world().unit(marine).order = Orders::HoldPosition;
  std::vector<int> ids;
  for (const Candidate& k : c.candidates)
  {
    const int g = std::abs(k.gap);
    const int x = k.gap >= 0 ? at(marine).right() + 1 + k.type.dimensionLeft() + g - 1
                             : at(marine).left() - 1 - k.type.dimensionRight() - g + 1;
    const int id = place(foe, k.type, x, 600);
    ASSERT_EQ(edgeDistance(at(marine), at(id)), g) << c.name << " " << k.type.getName();
    m.world().unit(id).order = Orders::Nothing;
    m.world().unit(id).status.groundCooldown = m.world().unit(id).status.airCooldown = 100000;
    ids.push_back(id);
  }
  m.step();
  EXPECT_EQ(at(marine).target, c.taken < 0 ? kNoUnit : ids[c.taken]) << c.name;
}

const int kReach = UnitTypes::Terran_Marine.groundWeapon().maxRange();

const AcquireCase kAcquireCases[] = {
    {"AtItsReach", {{UnitTypes::Zerg_Zergling, kReach}}, 0},
    {"BeyondItsReach", {{UnitTypes::Zerg_Zergling, kReach + 1}}, -1},
    {"AThreatBeforeANearerHarmlessUnit", {{UnitTypes::Zerg_Overlord, 20}, {UnitTypes::Zerg_Zergling, 100}}, 1},
    {"ASpellcasterIsAThreat", {{UnitTypes::Zerg_Overlord, 20}, {UnitTypes::Zerg_Defiler, -100}}, 1},
    {"ABunkerIsAThreat", {{UnitTypes::Zerg_Overlord, 20}, {UnitTypes::Terran_Bunker, -100}}, 1},
    {"TheNearerOfTwoThreats", {{UnitTypes::Zerg_Zergling, 100}, {UnitTypes::Zerg_Zergling, -60}}, 1},
    {"TheNearerOfTwoHarmless", {{UnitTypes::Zerg_Overlord, 100}, {UnitTypes::Zerg_Overlord, -60}}, 1},
    {"TheLowerIdAtOneDistance", {{UnitTypes::Zerg_Zergling, 60}, {UnitTypes::Zerg_Zergling, -60}}, 0},
    {"TheLowerIdAtOneDistanceLeft", {{UnitTypes::Zerg_Zergling, -60}, {UnitTypes::Zerg_Zergling, 60}}, 0},
};

INSTANTIATE_TEST_SUITE_P(Targets, Acquire, ::testing::ValuesIn(kAcquireCases),
                         [](const ::testing::TestParamInfo<AcquireCase>& row) { return std::string(row.param.name); });
}  // namespace
}  // namespace bwsim
