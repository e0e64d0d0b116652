/*
 * Checks small value types and the random source without a running match. The rectangle,
 * enumeration and parsing tests work on local values, while the Random tests also depend on the
 * BWAI_SEED environment variable and on the generator that RandomIndex seeds once per process.
 * Because that generator is shared, the exact draws are compared in a child process.
 */
#include "util/Enums.h"
#include "util/Random.h"
#include "util/TileRect.h"

#include <gtest/gtest.h>

TEST(TileRect, IncludeGrowsToTheTile)
{
  const TileRect rect{5, 5, 4, 3};
  // The right edge is 8, so x = 10 gives width 10 - 5 + 1 = 6; y = 4 lies above the top, so height
  // becomes 5 - 4 + 3 = 4.
  EXPECT_EQ(rect.Include(10, 4), (TileRect{5, 4, 6, 4}));
  EXPECT_EQ(rect.Include(2, 6), (TileRect{2, 5, 7, 3}));
  EXPECT_EQ(rect.Include(8, 7), rect);
  EXPECT_EQ(rect.Include(5, 5), rect);
  EXPECT_EQ(rect, (TileRect{5, 5, 4, 3})); // the input is unchanged
}

TEST(EnumClass, ValuesCompareAndCopy)
{
  EnumClass<EStepPriority> priority = EStepPriority::Normal;
  EXPECT_EQ(priority.Value, 200);
  EXPECT_TRUE(priority == EStepPriority::Normal);
  EXPECT_TRUE(priority != EStepPriority::High);
  EnumClass<EStepPriority> copy = priority;
  priority = EStepPriority::Lowest;
  EXPECT_EQ(copy.Value, 200);
  EXPECT_EQ(priority.Value, 10);
}

TEST(FlagClass, TestsBits)
{
  // 26 is 2 + 8 + 16, the three bits listed in set.
  const FlagClass<EBuildPlacement> flags(26);
  const int set[] = {EBuildPlacement::Expansion, EBuildPlacement::PreferGas, EBuildPlacement::AwayFromEnemy};
  const int clear[] = {EBuildPlacement::Default, EBuildPlacement::NearStart, EBuildPlacement::NearOwn};
  for (int bit : set)
    EXPECT_TRUE(flags.Has(bit)) << bit;
  for (int bit : clear)
    EXPECT_FALSE(flags.Has(bit)) << bit;
  const FlagClass<EBuildPlacement> copy = flags;
  EXPECT_EQ(copy.Value, 26);
}

TEST(Random, SeedParsing)
{
  const struct
  {
    const char* text;
    bool valid;
    uint32_t seed;
  } cases[] = {
      {"0", true, 0},          {"1", true, 1},      {"4294967295", true, 4294967295u},
      {"4294967296", false, 0}, {"", false, 0},      {"-1", false, 0},
      {"12a", false, 0},        {" 5", false, 0},    {"99999999999", false, 0},
  };
  for (const auto& c : cases)
  {
    // 77 is none of the expected seeds, so a parse that reports success without storing its result
    // fails below.
    uint32_t seed = 77;
    EXPECT_EQ(ParseSeed(c.text, seed), c.valid) << c.text;
    if (c.valid)
    {
      EXPECT_EQ(seed, c.seed) << c.text;
    }
  }
}

TEST(Random, SeedComesFromTheSeam)
{
  setenv("BWAI_SEED", "12345", 1);
  EXPECT_EQ(RandomSeed(), 12345u);
  setenv("BWAI_SEED", "not a number", 1);
  const uint32_t clock = RandomSeed(); // falls back to the clock
  unsetenv("BWAI_SEED");
  EXPECT_NE(clock, 0u);
}

TEST(Random, IndexStaysInRange)
{
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(RandomIndex(1), 0);
  bool seen[7] = {};
  for (int i = 0; i < 700; ++i)
  {
    const int value = RandomIndex(7);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 7);
    seen[value] = true;
  }
  for (bool s : seen)
    EXPECT_TRUE(s);
}

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int_distribution.hpp>

#include <cstdlib>

namespace
{
// In a fresh process: the first draw seeds the source from BWAI_SEED.
void DrawSeeded()
{
  setenv("BWAI_SEED", "20261215", 1);
  boost::mt19937 engine(20261215u);
  boost::random::uniform_int_distribution<int> distribution(0, 203693490);
  bool same = true;
  // 203693491 is one more than the largest draw, so its remainder is the draw itself.
  for (int n : {7, 1000, 3, 203693491, 2})
    same = same && RandomIndex(n) == distribution(engine) % n;
  std::exit(same ? 0 : 1);
}
} // namespace

// The threadsafe style starts the test binary anew for the child, so draws made by earlier tests
// cannot have seeded its generator already.
TEST(Random, SeededSourceDrawsTheMersenneTwisterModuloN)
{
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(DrawSeeded(), ::testing::ExitedWithCode(0), "");
}
