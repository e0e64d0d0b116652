#pragma once
// The library keeps some state from match to match by design (the build-order tables that a
// match consumes, the strategy's and the enemy tracker's due frames), and the simulation loads
// a module library once a process. A test that needs the library as it loads runs its body here:
// in a child process started afresh, which runs the test again from its start.
#include <gtest/gtest.h>

#include <cstdlib>

namespace tarnwheel_fresh
{
template <class Body>
void InFreshProcess(Body body)
{
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(
      {
        body();
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "")
      << "the test failed in its own process (its output is above)";
}
} // namespace tarnwheel_fresh
