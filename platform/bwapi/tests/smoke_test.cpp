/*
 * Checks that the global game pointer is null until something sets it.
 */
#include <BWAPI/Game.h>
#include <gtest/gtest.h>

TEST(Broodwar, StartsUnset) { EXPECT_EQ(BWAPI::Broodwar, nullptr); }
