#include "OwnTraceRing.h"

#include <boost/interprocess/shared_memory_object.hpp>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Names the ring before anything opens it, and removes it when the process ends (forked and
// re-run death-test children included, which end by exit).
class OwnTraceRing : public ::testing::Environment
{
public:
  void SetUp() override
  {
    SetTraceRingName(OwnTraceRingName());
    static const bool removedAtExit =
        std::atexit([] { boost::interprocess::shared_memory_object::remove(OwnTraceRingName().c_str()); }) == 0;
    (void)removedAtExit;
  }
};

::testing::Environment* const Registered = ::testing::AddGlobalTestEnvironment(new OwnTraceRing);
} // namespace
