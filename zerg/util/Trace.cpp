#include "util/Trace.h"

#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/permissions.hpp>
#include <boost/interprocess/shared_memory_object.hpp>

#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

const char* const TraceRingName = "VA-DODEVEZE";

namespace
{
namespace bip = boost::interprocess;

// Kept open until the module is unloaded; the mapping goes before the object.
struct TraceMapping
{
  std::unique_ptr<bip::shared_memory_object> Object;
  std::unique_ptr<bip::mapped_region> Region;
  TraceRing* Ring = nullptr;

  TraceMapping(const std::string& name, bool removeOnOpen)
  {
    try
    {
      Open(name, removeOnOpen);
    }
    catch (...)
    {
      Ring = nullptr;
    }
    if (Ring == nullptr)
    {
      Region.reset();
      Object.reset();
    }
  }

  ~TraceMapping()
  {
    Region.reset();
    Object.reset();
  }

  void Open(const std::string& name, bool removeOnOpen)
  {
    // The name is system-wide: create it for this user only, and refuse an object that
    // another user owns or that has the wrong size after sizing.
    bip::permissions ownerOnly(0600);
    Object.reset(new bip::shared_memory_object(bip::open_or_create, name.c_str(), bip::read_write, ownerOnly));
    struct stat info;
    const int handle = Object->get_mapping_handle().handle;
    if (fstat(handle, &info) != 0 || info.st_uid != geteuid())
      return;
    // The open handle keeps the object alive for the sizing and the mapping below.
    if (removeOnOpen)
      bip::shared_memory_object::remove(name.c_str());
    Object->truncate(sizeof(TraceRing));
    bip::offset_t size = 0;
    if (!Object->get_size(size) || size != static_cast<bip::offset_t>(sizeof(TraceRing)))
      return;
    Region.reset(new bip::mapped_region(*Object, bip::read_write, 0, sizeof(TraceRing)));
    if (Region->get_size() < sizeof(TraceRing))
      return;
    Ring = static_cast<TraceRing*>(Region->get_address());
    std::memset(Ring, 0, sizeof(TraceRing));
  }
};

// Read once, by the ring's first open.
std::string& RingName()
{
  static std::string name = TraceRingName;
  return name;
}

bool& RemoveRingNameOnOpen()
{
  static bool remove = false;
  return remove;
}
} // namespace

void SetTraceRingName(const std::string& name, bool removeOnOpen)
{
  RingName() = name;
  RemoveRingNameOnOpen() = removeOnOpen;
}

TraceRing* TraceBuffer()
{
  static TraceMapping mapping(RingName(), RemoveRingNameOnOpen());
  return mapping.Ring;
}

void WriteTrace(const char* text)
{
  TraceRing* ring = TraceBuffer();
  if (ring == nullptr)
    return;
  TraceEntry& entry = ring->Entries[ring->Count & 1023];
  std::size_t length = 0;
  while (length < 63 && text[length] != '\0')
  {
    entry.Text[length] = text[length];
    ++length;
  }
  entry.Text[length] = '\0';
  entry.Reserved = 0;
  ring->Count = ring->Count + 1;
}
