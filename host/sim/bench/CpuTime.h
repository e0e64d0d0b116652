#pragma once
// The calling thread's CPU time in milliseconds: steadier than the wall clock for frame costs
// measured on a busy machine.
#include <ctime>

namespace bwsim
{
inline double threadCpuMs()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
}  // namespace bwsim
