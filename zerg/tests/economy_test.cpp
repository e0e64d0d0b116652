/*
 * Checks the mineral and gas account in two parts. The first calls the static AddSample and
 * Project on hand-made windows and needs no game. The second starts a match, sets what the fake
 * player has gathered, reserves items and reads back what is available, projected or affordable.
 * The expected sums rest on BWAPI's unit prices, such as 300 minerals for a Hatchery.
 */
#include "strategy/Economy.h"

#include <gtest/gtest.h>

namespace
{
std::deque<int> Window(int oldest, int newest, std::size_t size)
{
  // The expected rates use only the two ends, so the samples between can all be equal. The size
  // must be at least 1, as back() on an empty deque is undefined; the case without samples builds
  // its own deque.
  std::deque<int> samples(size, oldest);
  samples.back() = newest;
  return samples;
}
} // namespace

TEST(EconomyWindow, KeepsTheLast100Samples)
{
  std::deque<int> samples;
  for (int frame = 0; frame < 150; ++frame)
    Economy::AddSample(samples, frame);
  ASSERT_EQ(samples.size(), 100u);
  EXPECT_EQ(samples.front(), 50);
  EXPECT_EQ(samples.back(), 149);
}

TEST(EconomyWindow, ProjectsTheRateOverTheSampleCount)
{
  // The divisor is the number of samples, not the 99 steps between them: 200 + 500 * 60 / 100 =
  // 500, where 99 would give 503.
  const struct
  {
    std::deque<int> samples;
    int available;
    int frames;
    int expected;
  } cases[] = {
      {Window(1000, 1500, 100), 200, 60, 500},
      {Window(1000, 1500, 100), 200, 0, 200},
      {Window(1000, 1499, 100), 200, 60, 499}, // trunc(299.4)
      {Window(1000, 1000, 1), 200, 60, 200},   // one sample: no rate
      {Window(1000, 900, 100), 200, 60, 140},  // a fall truncates toward zero
      {Window(0, 7, 100), -5, 1, -5},          // 0.07 truncates to 0
      {std::deque<int>(), 200, 60, -1},        // no samples
  };
  for (const auto& c : cases)
    EXPECT_EQ(Economy::Project(c.samples, c.available, c.frames), c.expected)
        << c.samples.size() << " samples, " << c.frames << " frames";
}

#include "MatchFixture.h"
#include "steps/BuildItem.h"

typedef MatchFixture EconomyAccount;

TEST_F(EconomyAccount, AvailableIsGatheredLessCommitmentsAndRepairsPlusRefunds)
{
  Start();
  Economy& economy = TheGlobal->Economy;
  // The account reads these counters at the time of the call, so later changes to them count
  // without an Update.
  World.Own.GatheredMinerals = 500;
  World.Own.GatheredGas = 120;
  economy.Reserve(BWAPI::UnitTypes::Zerg_Hatchery);
  EXPECT_EQ(economy.AvailableMinerals(), 200);
  economy.Reserve(BuildItem::OfUnit(BWAPI::UnitTypes::Zerg_Lair));
  EXPECT_EQ(economy.AvailableMinerals(), 50);
  EXPECT_EQ(economy.AvailableGas(), 20);
  World.Own.RefundedMinerals = 30;
  World.Own.RepairedMinerals = 10;
  World.Own.RefundedGas = 5;
  World.Own.RepairedGas = 1;
  EXPECT_EQ(economy.AvailableMinerals(), 70);
  EXPECT_EQ(economy.AvailableGas(), 24);
  EXPECT_TRUE(economy.CanAfford(BuildItem::OfUnit(BWAPI::UnitTypes::Zerg_Zergling)));
  // 70 minerals and 24 gas are each just short of the price, 75 and 25.
  EXPECT_FALSE(economy.CanAfford(BuildItem::OfUnit(BWAPI::UnitTypes::Zerg_Hydralisk)));
  EXPECT_TRUE(economy.CanAfford(BuildItem()));
}

TEST_F(EconomyAccount, CanAffordSoonWaitsForFullWindows)
{
  Start();
  Economy& economy = TheGlobal->Economy;
  for (int frame = 0; frame < 99; ++frame)
  {
    World.Own.GatheredMinerals = 50 + frame * 10;
    economy.Update();
  }
  // The 1030 minerals gathered by now would pay for a Drone, but 99 samples are one short of a
  // full window.
  EXPECT_FALSE(economy.CanAffordSoon(BWAPI::UnitTypes::Zerg_Drone, 1000));
  World.Own.GatheredMinerals = 50 + 99 * 10; // 1040, the rate is 990 / 100 a frame
  economy.Update();
  ASSERT_EQ(economy.MineralSamples.size(), 100u);
  EXPECT_EQ(economy.ProjectedMinerals(10), 1040 + 99);
  EXPECT_EQ(economy.ProjectedGas(10), 0);
  const struct
  {
    BWAPI::UnitType type;
    int frames;
    bool expected;
  } cases[] = {
      {BWAPI::UnitTypes::Zerg_Hatchery, 0, true},
      {BWAPI::UnitTypes::Zerg_Spawning_Pool, 0, true},
      {BWAPI::UnitTypes::Zerg_Lair, 1000, false}, // no gas coming in
      {BWAPI::UnitTypes::Zerg_Extractor, 0, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(economy.CanAffordSoon(c.type, c.frames), c.expected) << c.type.getName();
  // Reserving after the last Update leaves the rate at 9.9 a frame and lowers only the amount it
  // starts from. The Hatchery's 300 lies between the two projections, 239 and 1130.
  economy.Reserve(BWAPI::UnitTypes::Zerg_Hatchery);
  economy.Reserve(BWAPI::UnitTypes::Zerg_Hatchery);
  economy.Reserve(BWAPI::UnitTypes::Zerg_Hatchery);
  // 1040 - 900 = 140 now, 140 + 99 after 10 frames, 140 + 990 after 100.
  EXPECT_FALSE(economy.CanAffordSoon(BWAPI::UnitTypes::Zerg_Hatchery, 10));
  EXPECT_TRUE(economy.CanAffordSoon(BWAPI::UnitTypes::Zerg_Hatchery, 100));
}
