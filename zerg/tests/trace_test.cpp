// Each test runs in a process of its own (one CTest case each) under a lock on the ring's
// system-wide name, so every test sees the module's first open of the ring.
#include "util/Trace.h"

#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/shared_memory_object.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace bip = boost::interprocess;

TEST(TraceRing, WrapsAfter1024Lines)
{
  TraceRing* ring = TraceBuffer();
  ASSERT_NE(ring, nullptr);
  for (int line = 1; line <= 1025; ++line)
    WriteTrace("line " + std::to_string(line));
  EXPECT_EQ(ring->Count, 1025u);
  EXPECT_STREQ(ring->Entries[0].Text, "line 1025");
  EXPECT_STREQ(ring->Entries[1].Text, "line 2");
  EXPECT_STREQ(ring->Entries[1023].Text, "line 1024");
  EXPECT_EQ(ring->Entries[0].Reserved, 0u);
}

TEST(TraceRing, LongLinesKeep63Characters)
{
  TraceRing* ring = TraceBuffer();
  ASSERT_NE(ring, nullptr);
  WriteTrace(std::string(100, 'x'));
  EXPECT_EQ(std::string(ring->Entries[0].Text), std::string(63, 'x'));
  EXPECT_EQ(ring->Entries[0].Text[63], '\0');
  // A short line over a longer one leaves the older tail after its NUL.
  for (int i = 0; i < 1023; ++i)
    WriteTrace("");
  WriteTrace("ab");
  EXPECT_STREQ(ring->Entries[0].Text, "ab");
  EXPECT_EQ(ring->Entries[0].Text[3], 'x');
}

TEST(TraceRing, ExistingObjectIsZeroedOnFirstUse)
{
  {
    bip::shared_memory_object object(bip::open_or_create, TraceRingName, bip::read_write, bip::permissions(0600));
    object.truncate(sizeof(TraceRing));
    bip::mapped_region region(object, bip::read_write);
    std::memset(region.get_address(), 0xAB, sizeof(TraceRing));
  }
  TraceRing* ring = TraceBuffer();
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->Count, 0u);
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(ring);
  for (std::size_t i = 0; i < sizeof(TraceRing); ++i)
    ASSERT_EQ(bytes[i], 0) << i;
  // Another process reading the ring sees what the module writes.
  WriteTrace("combatUnitInfo->OnFrame();");
  bip::shared_memory_object reader(bip::open_only, TraceRingName, bip::read_only);
  bip::mapped_region view(reader, bip::read_only);
  const TraceRing* seen = static_cast<const TraceRing*>(view.get_address());
  EXPECT_EQ(seen->Count, 1u);
  EXPECT_STREQ(seen->Entries[0].Text, "combatUnitInfo->OnFrame();");
}
