// A module that, at frame 30, puts one message of its own making into the exchange with the host,
// as a module that found the shared region among its mappings could, then ends its process: the
// match's seed (BWAI_SEED) picks the message, a report right but for one field, or none wrong.
#include "Channel.h"

#include <BWAPI.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
constexpr int kForgeFrame = 30;
constexpr uint8_t kReportKind = 1, kCrashKind = 2;  // as the protocol numbers them

enum Forgery
{
  UnknownKind = 1,
  WrongFrame = 2,
  HashUnasked = 3,
  HashMissing = 4,  // at a frame the host asks a hash of
  StartTimeLate = 5,
  NegativeTime = 6,
  EndedEarly = 7,
  EmptyCrash = 8,
  Sound = 9,
  SkippedNumber = 10,  // a sound report, numbered one past the next
  OverLong = 11,       // a sound report, its length past the mailbox
};

template <class T>
void put(std::string& bytes, T value)
{
  bytes.append(reinterpret_cast<const char*>(&value), sizeof value);  // little-endian, as the wire
}

std::string report(int forgery, int frame)
{
  std::string b;
  put<int32_t>(b, forgery == WrongFrame ? frame + 1 : frame);
  put<int64_t>(b, forgery == StartTimeLate ? 0 : -1);
  put<int64_t>(b, forgery == NegativeTime ? -1 : 0);
  put<uint8_t>(b, forgery == EndedEarly);
  put<uint8_t>(b, forgery == HashUnasked);
  put<uint64_t>(b, 0);
  for (int counts = 0; counts < 4; ++counts)  // commands, chat, screen lines, drawings
    put<int32_t>(b, 0);
  put<int32_t>(b, 0);  // the screen's place
  put<int32_t>(b, 0);
  return b;
}

// The shared region, by the name of its memory file; null when it is not mapped.
char* exchange()
{
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("/memfd:bwhost-exchange") != std::string::npos)
      return reinterpret_cast<char*>(std::stoul(line.substr(0, line.find('-')), nullptr, 16));
  return nullptr;
}

class ForgerModule : public BWAPI::AIModule
{
public:
  void onFrame() override
  {
    const int frame = BWAPI::Broodwar->getFrameCount();
    if (frame != kForgeFrame)
      return;
    const char* seed = std::getenv("BWAI_SEED");
    const int forgery = seed == nullptr ? 0 : std::atoi(seed);
    const uint8_t kind = forgery == UnknownKind ? 9 : forgery == EmptyCrash ? kCrashKind : kReportKind;
    const std::string payload = kind == kReportKind ? report(forgery, frame) : "";
    if (char* region = exchange())
    {
      auto* up = reinterpret_cast<bwhost::Mailbox::Header*>(region);  // the up mailbox leads
      std::memcpy(region + bwhost::Mailbox::kHeaderBytes, payload.data(), payload.size());
      up->length.store(forgery == OverLong ? bwhost::kMaxReport + 1 : static_cast<uint32_t>(payload.size()));
      up->kind.store(kind);
      up->seq.fetch_add(forgery == SkippedNumber ? 2 : 1);
    }
    ::_exit(0);
  }
};
}  // namespace

extern "C" BWAPI::AIModule* newAIModule(BWAPI::Game* game)
{
  BWAPI::Broodwar = game;
  return new ForgerModule();
}
