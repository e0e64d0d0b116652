// The lockstep messages' field encoding byte by byte, and a reader that meets too few bytes.
#include "Channel.h"
#include "Wire.h"

#include <gtest/gtest.h>

#include <functional>

using namespace bwhost;

namespace wire_bytes
{
// Little-endian fixed widths; a string is its length, then its bytes.
TEST(WireBytes, FieldsHaveTheirLittleEndianBytes)
{
  WireWriter w;
  w.u8(0xfe);
  w.i32(-2);
  w.i32(0x01020304);
  w.u64(0x1122334455667788ull);
  w.i64(-3);
  w.str("ab");
  w.str("");
  const std::string expected("\xfe"
                             "\xfe\xff\xff\xff"
                             "\x04\x03\x02\x01"
                             "\x88\x77\x66\x55\x44\x33\x22\x11"
                             "\xfd\xff\xff\xff\xff\xff\xff\xff"
                             "\x02\x00\x00\x00" "ab"
                             "\x00\x00\x00\x00",
                             1 + 4 + 4 + 8 + 8 + 6 + 4);
  EXPECT_EQ(w.bytes(), expected);
  WireReader r(w.bytes());
  EXPECT_EQ(r.u8(), 0xfe);
  EXPECT_EQ(r.i32(), -2);
  EXPECT_EQ(r.i32(), 0x01020304);
  EXPECT_EQ(r.u64(), 0x1122334455667788ull);
  EXPECT_EQ(r.i64(), -3);
  EXPECT_FALSE(r.done());
  EXPECT_EQ(r.str(), "ab");
  EXPECT_EQ(r.str(), "");
  EXPECT_TRUE(r.done());
}

// Each field needs all its bytes; a count is checked against the bytes left for its items.
TEST(WireBytes, AReaderRefusesWhatTheBytesCannotHold)
{
  const auto fails = [](const std::string& bytes, const std::function<void(WireReader&)>& read) {
    WireReader r(bytes);
    try
    {
      read(r);
    }
    catch (const WireError& e)
    {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(fails("", [](WireReader& r) { r.u8(); }), "message ends early");
  EXPECT_EQ(fails("abc", [](WireReader& r) { r.i32(); }), "message ends early");
  EXPECT_EQ(fails("abcd", [](WireReader& r) { r.i32(); }), "");
  EXPECT_EQ(fails("abcdefg", [](WireReader& r) { r.u64(); }), "message ends early");
  EXPECT_EQ(fails("abcdefgh", [](WireReader& r) { r.u64(); }), "");
  EXPECT_EQ(fails(std::string("\x03\0\0\0ab", 6), [](WireReader& r) { r.str(); }), "message ends early");
  EXPECT_EQ(fails(std::string("\x03\0\0\0abc", 7), [](WireReader& r) { r.str(); }), "");
  EXPECT_EQ(fails("\xff\xff\xff\xff", [](WireReader& r) { r.str(); }), "negative string length");
  EXPECT_EQ(fails("\xff\xff\xff\xff", [](WireReader& r) { r.count(0); }), "item count beyond the message");
  // Two items of four bytes fit eight bytes left, not seven; with no least size any count goes.
  EXPECT_EQ(fails(std::string("\x02\0\0\0", 4) + std::string(8, 'x'), [](WireReader& r) { EXPECT_EQ(r.count(4), 2); }), "");
  EXPECT_EQ(fails(std::string("\x02\0\0\0", 4) + std::string(7, 'x'), [](WireReader& r) { r.count(4); }),
            "item count beyond the message");
  EXPECT_EQ(fails(std::string("\x09\0\0\0", 4), [](WireReader& r) { EXPECT_EQ(r.count(0), 9); }), "");
}

// A player's report may hold 8 MB, not a byte more.
TEST(WireBytes, AReportHoldsEightMegabytes)
{
  Channel channel;
  EXPECT_TRUE(channel.up().send(1, std::string(std::size_t(8) << 20, 'r')));
  Channel other;
  EXPECT_FALSE(other.up().send(1, std::string((std::size_t(8) << 20) + 1, 'r')));
}
}  // namespace wire_bytes
