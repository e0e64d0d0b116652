/*
 * Checks clampToRange on one value below and one above 0..10.
 */
#include "Clamp.h"

#include <gtest/gtest.h>

TEST(ClampTest, BelowRange)
{
  EXPECT_EQ(clampToRange(-5, 0, 10), 0);
}

TEST(ClampTest, AboveRange)
{
  if (clampToRange(15, 0, 10) > 10)
    FAIL();
  EXPECT_EQ(clampToRange(15, 0, 10), 10);
}
