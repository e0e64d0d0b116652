#pragma once
// The trace ring's name is system-wide: each test process traces into a ring of its own, so
// that checkouts testing at once never share one.
#include "util/Trace.h"

#include <string>
#include <unistd.h>

// Fixed at the first call, which the test environment makes before any test runs.
inline const std::string& OwnTraceRingName()
{
  static const std::string name = std::string(TraceRingName) + "-test-" + std::to_string(getpid());
  return name;
}
