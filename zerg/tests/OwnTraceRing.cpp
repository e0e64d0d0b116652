#include "OwnTraceRing.h"

#include <gtest/gtest.h>

namespace
{
// Names the ring before anything opens it. Its name goes as soon as it is open, so that no
// test process leaves one behind, however it ends (by _exit, or killed at its timeout).
class OwnTraceRing : public ::testing::Environment
{
public:
  void SetUp() override { SetTraceRingName(OwnTraceRingName(), true); }
};

::testing::Environment* const Registered = ::testing::AddGlobalTestEnvironment(new OwnTraceRing);
} // namespace
