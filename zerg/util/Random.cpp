#include "util/Random.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int_distribution.hpp>
#include <boost/random/variate_generator.hpp>

#include <cstdlib>

bool ParseSeed(const std::string& text, uint32_t& seed)
{
  if (text.empty() || text.size() > 10)
    return false;
  uint64_t value = 0;
  for (char c : text)
  {
    if (c < '0' || c > '9')
      return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFull)
    return false;
  seed = static_cast<uint32_t>(value);
  return true;
}

uint32_t RandomSeed()
{
  // BWAI_SEED is the project's one seam for clock-seeded generators: the host always sets it
  // (its --seed), and tests set it to get reproducible picks. Unset or malformed: the clock.
  if (const char* text = std::getenv("BWAI_SEED"))
  {
    uint32_t seed = 0;
    if (ParseSeed(text, seed))
      return seed;
  }
  using namespace boost::posix_time;
  const ptime epoch(boost::gregorian::date(1941, 12, 7));
  const int64_t ms = (microsec_clock::local_time() - epoch).total_milliseconds();
  return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

namespace
{
typedef boost::random::uniform_int_distribution<int> Distribution;
typedef boost::variate_generator<boost::mt19937, Distribution> Generator;

Generator& TheGenerator()
{
  static Generator generator(boost::mt19937(RandomSeed()), Distribution(0, 203693490));
  return generator;
}
} // namespace

int RandomIndex(int n)
{
  if (n <= 0)
    return 0;
  return TheGenerator()() % n;
}
