#include "military/Random.h"

#include <cstdlib>

int randomInt(int n)
{
  const int sign = std::rand() % 2 == 1 ? 1 : -1;
  const long value = std::labs(static_cast<long>(std::rand()) * sign);
  // No remainder by zero: the draws are made all the same, so the sequence does not shift.
  if (n == 0)
    return 0;
  return static_cast<int>(value % n);
}

bool oneIn(int n)
{
  return n != 0 && randomInt(n) == 0;
}
