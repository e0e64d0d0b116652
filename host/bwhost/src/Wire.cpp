/*
 * Packs fields without tags into a byte string and unpacks them, so a reader must ask for them in
 * the order written; pos_ moves only after need() has found enough bytes.
 */
#include "Wire.h"

namespace bwhost
{
void WireWriter::i32(int32_t v)
{
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i)
    buf_.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

void WireWriter::u64(uint64_t v)
{
  for (int i = 0; i < 8; ++i)
    buf_.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void WireWriter::str(const std::string& s)
{
  i32(static_cast<int32_t>(s.size()));
  buf_ += s;
}

void WireReader::need(size_t n) const
{
  // pos_ never passes the size, so the subtraction cannot wrap, whereas pos_ + n could for a huge
  // n.
  if (buf_.size() - pos_ < n)
    throw WireError("message ends early");
}

uint8_t WireReader::u8()
{
  need(1);
  return static_cast<uint8_t>(buf_[pos_++]);
}

int32_t WireReader::i32()
{
  need(4);
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i)
    u |= static_cast<uint32_t>(static_cast<uint8_t>(buf_[pos_++])) << (8 * i);
  return static_cast<int32_t>(u);
}

uint64_t WireReader::u64()
{
  need(8);
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i)
    u |= static_cast<uint64_t>(static_cast<uint8_t>(buf_[pos_++])) << (8 * i);
  return u;
}

std::string WireReader::str()
{
  int32_t n = i32();
  if (n < 0)
    throw WireError("negative string length");
  need(static_cast<size_t>(n));
  std::string s = buf_.substr(pos_, static_cast<size_t>(n));
  pos_ += static_cast<size_t>(n);
  return s;
}

int WireReader::count(size_t minItemBytes)
{
  int32_t n = i32();
  // Dividing avoids an overflowing product: with 10 bytes left and items of 4, a count of 2 passes
  // and 3 throws.
  if (n < 0 || (minItemBytes > 0 && static_cast<size_t>(n) > (buf_.size() - pos_) / minItemBytes))
    throw WireError("item count beyond the message");
  return n;
}

}  // namespace bwhost
