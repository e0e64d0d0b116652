// Each test process has a ring of its own name. The ring is opened once a process, so the
// tests count from wherever it stands, and the first-open test runs in a fresh process of its own.
#include "OwnTraceRing.h"
#include "util/Log.h"
#include "util/Trace.h"

#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/shared_memory_object.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace bip = boost::interprocess;

TEST(TraceRing, WrapsAfter1024Lines)
{
  TraceRing* ring = TraceBuffer();
  ASSERT_NE(ring, nullptr);
  const uint32_t start = ring->Count;
  for (int line = 1; line <= 1025; ++line)
    WriteTrace("line " + std::to_string(line));
  EXPECT_EQ(ring->Count, start + 1025u);
  const auto entry = [&](uint32_t index) { return ring->Entries[(start + index) % 1024].Text; };
  EXPECT_STREQ(entry(0), "line 1025");
  EXPECT_STREQ(entry(1), "line 2");
  EXPECT_STREQ(entry(1023), "line 1024");
  EXPECT_EQ(ring->Entries[start % 1024].Reserved, 0u);
}

TEST(TraceRing, LongLinesKeep63Characters)
{
  TraceRing* ring = TraceBuffer();
  ASSERT_NE(ring, nullptr);
  TraceEntry& entry = ring->Entries[ring->Count % 1024];
  WriteTrace(std::string(100, 'x'));
  EXPECT_EQ(std::string(entry.Text), std::string(63, 'x'));
  EXPECT_EQ(entry.Text[63], '\0');
  // A short line over a longer one leaves the older tail after its NUL.
  for (int i = 0; i < 1023; ++i)
    WriteTrace("");
  WriteTrace("ab");
  EXPECT_STREQ(entry.Text, "ab");
  EXPECT_EQ(entry.Text[3], 'x');
}

void OpenOverOldContents()
{
  // Another process's view of the ring: a mapping of the object the name stands for now.
  bip::shared_memory_object object(bip::open_or_create, OwnTraceRingName().c_str(), bip::read_write,
                                   bip::permissions(0600));
  object.truncate(sizeof(TraceRing));
  bip::mapped_region view(object, bip::read_write);
  std::memset(view.get_address(), 0xAB, sizeof(TraceRing));
  TraceRing* ring = TraceBuffer();
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->Count, 0u);
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(ring);
  for (std::size_t i = 0; i < sizeof(TraceRing); ++i)
    ASSERT_EQ(bytes[i], 0) << i;
  // The other view sees what the module writes; the test's name is gone once the ring is open.
  WriteTrace("combatUnitInfo->OnFrame();");
  const TraceRing* seen = static_cast<const TraceRing*>(view.get_address());
  EXPECT_EQ(seen->Count, 1u);
  EXPECT_STREQ(seen->Entries[0].Text, "combatUnitInfo->OnFrame();");
  EXPECT_FALSE(bip::shared_memory_object::remove(OwnTraceRingName().c_str()));
  std::exit(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(TraceRing, ExistingObjectIsZeroedOnFirstUse)
{
  // A fresh process, so that this is the module's first open of the ring.
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(OpenOverOldContents(), ::testing::ExitedWithCode(0), "");
}

namespace
{
// In a fresh process: an object of that name that another user owns turns the trace off.
void OpenForeignObject()
{
  bip::shared_memory_object::remove(OwnTraceRingName().c_str());
  {
    bip::shared_memory_object object(bip::create_only, OwnTraceRingName().c_str(), bip::read_write,
                                     bip::permissions(0666));
    object.truncate(sizeof(TraceRing));
  }
  const bool handedOver = chown(("/dev/shm/" + OwnTraceRingName()).c_str(), 65534, 65534) == 0;
  const bool off = TraceBuffer() == nullptr;
  WriteTrace("nothing happens");
  bip::shared_memory_object::remove(OwnTraceRingName().c_str());
  std::exit(handedOver && off ? 0 : 1);
}
} // namespace

TEST(TraceRing, ForeignObjectSwitchesTheTraceOff)
{
  if (geteuid() != 0)
    GTEST_SKIP() << "needs to hand the object to another user";
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(OpenForeignObject(), ::testing::ExitedWithCode(0), "");
}

// Outside a match the log goes to memory; its text reads back whole across the blocks it is
// kept in, however long it grows.
TEST(MemoryLog, KeepsEveryLineAcrossBlocks)
{
  const std::string before = LogText();
  std::string written;
  for (int i = 0; i < 40000; ++i)
  {
    const std::string line = "line " + std::to_string(i) + " of a long log that fills more than one block";
    Log() << line << std::endl;
    written += line + "\n";
  }
  const std::string after = LogText();
  ASSERT_EQ(after.size(), before.size() + written.size());
  EXPECT_EQ(after.compare(0, before.size(), before), 0);
  EXPECT_EQ(after.compare(before.size(), std::string::npos, written), 0);
}
