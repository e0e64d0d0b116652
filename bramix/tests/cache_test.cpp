// The per-frame cache: a value is valid only in the frame it was stored in.
#include "FakeGame.h"

#include "core/Cache.h"
#include "core/GameState.h"

#include <gtest/gtest.h>

namespace
{
TEST(BramixCache, AValueIsValidOnlyInItsFrameAndAKeyNeverSetNever)
{
  FakeWorld world;
  GameState state;
  Cache memo(&state);
  EXPECT_EQ(cache, &memo);
  EXPECT_FALSE(memo.hasInt(1));
  EXPECT_EQ(memo.getInt(1), 0);
  EXPECT_FALSE(memo.hasInt(1));  // the read left an entry without a stamp
  EXPECT_FALSE(memo.getBool(5));
  EXPECT_FALSE(memo.hasBool(5));

  state.frame = 100;
  memo.setInt(2, 42);
  memo.setBool(4, true);
  EXPECT_TRUE(memo.hasInt(2));
  EXPECT_EQ(memo.getInt(2), 42);
  EXPECT_TRUE(memo.hasBool(4));
  EXPECT_FALSE(memo.hasInt(4));  // a bool is no int
  state.frame = 101;
  EXPECT_FALSE(memo.hasInt(2));
  EXPECT_FALSE(memo.hasBool(4));
  memo.setInt(2, 43);
  EXPECT_TRUE(memo.hasInt(2));
  memo.clear();
  EXPECT_FALSE(memo.hasInt(2));
}
}  // namespace
