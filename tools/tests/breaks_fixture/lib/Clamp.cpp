#include "Clamp.h"

#include <cstdio>

#define CLAMP_LIMIT (1 < 2 && 3 > 4)

// Not code: if (a < b && c > d) return 1 + 2;
int clampToRange(int value, int low, int high)
{
  if (value < low)
    return low;
  if (value > high)
    return high;
  return value;
}

/* Nothing tests this, so each break of it survives: sum - 1 */
int unusedSum(const std::vector<int>& values)
{
  int sum = 0;
  for (int v : values)
    if (v > 0 && v < 100)
      sum = sum + v;
  std::vector<std::vector<int>> copies(1, values);
  copies.clear();
  return sum;
}

// Only logs: nothing here is broken.
void report(int value)
{
  std::fprintf(stderr, "value %d < %d\n", value + 1, 2);
  if (value > 3)
    std::printf("big: %d && %c\n", value - 1, '<');
  const char* text = "a < b || c == 1";
  (void)text;
}
