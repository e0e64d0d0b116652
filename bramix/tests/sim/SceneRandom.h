#pragma once
// Seeds for the module's coin flips (oneIn), so that a scene meets the answers it needs.
#include "military/Random.h"

#include <cstdlib>
#include <utility>
#include <vector>

// A seed after which the draws answer as asked, the first one first.
inline unsigned int SeedFor(const std::vector<std::pair<int, bool>>& draws)
{
  for (unsigned int seed = 1;; ++seed)
  {
    std::srand(seed);
    bool fits = true;
    for (const auto& [n, answer] : draws)
      fits = fits && oneIn(n) == answer;
    if (fits)
      return seed;
  }
}
