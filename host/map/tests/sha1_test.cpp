/*
 * Compares bwsim::sha1Hex, which gives lower-case hex, with fixed digests for inputs from empty to
 * a million bytes.
 */
#include "bwmap/MapData.h"

#include <gtest/gtest.h>

namespace
{
// Known answers from FIPS 180 and the usual padding edge cases (55, 56 and 64 bytes).
TEST(Sha1, KnownAnswers)
{
  struct Case
  {
    std::string input;
    const char* digest;
  };
  // Padding needs 9 bytes of a 64 byte block: 55 bytes just fit, 56 spill into a second block. A
  // million bytes fill 15625 blocks exactly.
  const Case cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"The quick brown fox jumps over the lazy dog", "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
      {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
      {std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
      {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bwsim::sha1Hex(c.input), c.digest) << "input length " << c.input.size();
}
} // namespace
