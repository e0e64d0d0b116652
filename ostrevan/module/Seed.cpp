/*
 * Yields a generator seed, taking a strictly decimal environment setting first and falling back to
 * the clock when parsing rejects it.
 */
#include "module/Seed.h"

#include <cstdlib>
#include <ctime>

namespace ostrevan
{
bool parseSeed(const char* text, uint32_t& seed)
{
  if (text == nullptr || *text == '\0')
    return false;
  uint64_t value = 0;
  for (const char* at = text; *at != '\0'; ++at)
  {
    if (*at < '0' || *at > '9')
      return false;
    value = value * 10 + static_cast<uint64_t>(*at - '0');
    // Tested after each digit, value cannot pass 42949672959 and wrap.
    if (value > UINT32_MAX)
      return false;
  }
  seed = static_cast<uint32_t>(value);
  return true;
}

uint32_t startSeed()
{
  uint32_t seed = 0;
  if (parseSeed(std::getenv("BWAI_SEED"), seed))
    return seed;
  return static_cast<uint32_t>(std::time(nullptr));
}
} // namespace ostrevan
