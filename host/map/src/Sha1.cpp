// SHA-1 (FIPS 180-4), only used to name maps: Game::mapHash.
#include "bwmap/MapData.h"

#include <array>
#include <cstdint>

namespace bwsim
{
namespace
{
// n must stay between 1 and 31: at 0 the right shift would be by 32 bits, which is undefined for a
// 32-bit value. The calls here pass 1, 5 and 30.
std::uint32_t rotl(std::uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

// Reads exactly 64 bytes at block and adds the result into h, so blocks must be fed in message
// order.
void compress(std::array<std::uint32_t, 5>& h, const unsigned char* block)
{
  std::uint32_t w[80];
  // Shifting the bytes together gives big-endian words whatever the host's byte order.
  for (int i = 0; i < 16; ++i)
    w[i] = (std::uint32_t(block[4 * i]) << 24) | (std::uint32_t(block[4 * i + 1]) << 16) |
           (std::uint32_t(block[4 * i + 2]) << 8) | std::uint32_t(block[4 * i + 3]);
  for (int i = 16; i < 80; ++i)
    w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

  std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
  for (int i = 0; i < 80; ++i)
  {
    std::uint32_t f, k;
    if (i < 20)
    {
      f = (b & c) | (~b & d);
      k = 0x5A827999u;
    }
    else if (i < 40)
    {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1u;
    }
    else if (i < 60)
    {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDCu;
    }
    else
    {
      f = b ^ c ^ d;
      k = 0xCA62C1D6u;
    }
    // Unsigned addition wraps modulo 2^32, which the algorithm relies on.
    std::uint32_t t = rotl(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = rotl(b, 30);
    b = a;
    a = t;
  }
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
}
} // namespace

std::string sha1Hex(const std::string& bytes)
{
  std::array<std::uint32_t, 5> h = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();

  // Whole blocks only: 130 bytes give 128, leaving a rest of 2.
  std::size_t full = size / 64 * 64;
  for (std::size_t off = 0; off < full; off += 64)
    compress(h, data + off);

  // Tail: the rest, 0x80, zeros, and the bit length as 64-bit big-endian.
  unsigned char tail[128] = {};
  std::size_t rest = size - full;
  for (std::size_t i = 0; i < rest; ++i)
    tail[i] = data[full + i];
  tail[rest] = 0x80;
  // A rest of 55 just fits one block (55 + 1 + 8 = 64); 56 needs a second.
  std::size_t tailSize = rest + 1 + 8 <= 64 ? 64 : 128;
  std::uint64_t bits = std::uint64_t(size) * 8;
  for (int i = 0; i < 8; ++i)
    tail[tailSize - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
  compress(h, tail);
  if (tailSize == 128)
    compress(h, tail + 64);

  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(40);
  // Highest four bits first, so five words give 40 digits with leading zeros kept.
  for (std::uint32_t v : h)
    for (int shift = 28; shift >= 0; shift -= 4)
      out.push_back(digits[(v >> shift) & 0xF]);
  return out;
}

} // namespace bwsim
