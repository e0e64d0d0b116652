#include "HashTrace.h"

#include <cinttypes>
#include <stdexcept>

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
  file_ = std::fopen(path.c_str(), "w");
  if (file_ == nullptr)
    throw std::runtime_error("cannot write the hash trace " + path);
}

HashTrace::~HashTrace()
{
  if (file_ != nullptr)
    std::fclose(file_);
}

void HashTrace::frame(int frame, uint64_t worldHash, const std::string& stepBytes)
{
  if (file_ == nullptr)
    return;
  uint64_t steps = mixBytes(1469598103934665603ull, stepBytes.data(), stepBytes.size());
  digest_ = mixWord(mixWord(mixWord(digest_, static_cast<uint64_t>(frame)), worldHash), steps);
  std::fprintf(file_, "%d %016" PRIx64 " %016" PRIx64 " %016" PRIx64 "\n", frame, worldHash, steps, digest_);
}
}  // namespace bwhost
