/*
 * Folds each frame's number, world hash and step bytes into a running digest and prints one line a
 * frame to a file that finish() puts in place. With an empty path no file is opened, and frame()
 * and finish() do nothing.
 */
#include "HashTrace.h"

#include "Options.h"

#include <cerrno>
#include <cinttypes>

namespace bwhost
{
namespace
{
constexpr uint64_t kPrime = 1099511628211ull;

uint64_t mixBytes(uint64_t h, const void* data, size_t size)
{
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i)
  {
    h ^= p[i];
    h *= kPrime;
  }
  return h;
}

// Takes the bytes lowest first by shifting, so the result does not depend on the machine's byte
// order.
uint64_t mixWord(uint64_t h, uint64_t v)
{
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i)
    bytes[i] = static_cast<unsigned char>(v >> (i * 8));
  return mixBytes(h, bytes, sizeof bytes);
}
}  // namespace

HashTrace::HashTrace(const std::string& path)
{
  if (path.empty())
    return;
  out_ = std::make_unique<OutputFile>(path);
  if (out_->file() == nullptr)
    throw UsageError("--hash-trace: " + out_->error());
}

void HashTrace::frame(int frame, uint64_t worldHash, const std::string& stepBytes)
{
  if (out_ == nullptr)
    return;
  // Starts afresh each frame, so this column depends on that frame's bytes alone, unlike digest_.
  uint64_t steps = mixBytes(1469598103934665603ull, stepBytes.data(), stepBytes.size());
  digest_ = mixWord(mixWord(mixWord(digest_, static_cast<uint64_t>(frame)), worldHash), steps);
  // After a failed write the rest is not worth writing: the trace will not be whole.
  if (out_->error().empty() &&
      std::fprintf(out_->file(), "%d %016" PRIx64 " %016" PRIx64 " %016" PRIx64 "\n", frame, worldHash, steps,
                   digest_) < 0)
    out_->fail(errno);
}

std::string HashTrace::finish() { return out_ == nullptr ? "" : out_->finish(); }
}  // namespace bwhost
