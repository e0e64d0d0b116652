#pragma once
// The lockstep messages' framing (a kind and a payload, at most kMaxMessage bytes; see
// Channel.h) and a bounds-checked little-endian encoding of their fields. A reader never
// trusts a length or a count: one beyond what is left of the message is an error.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace bwhost
{
struct WireError : std::runtime_error
{
  using std::runtime_error::runtime_error;
};

constexpr uint32_t kMaxMessage = 64u << 20;

class WireWriter
{
public:
  void u8(uint8_t v) { buf_.push_back(static_cast<char>(v)); }
  void i32(int32_t v);
  void u64(uint64_t v);
  void i64(int64_t v) { u64(static_cast<uint64_t>(v)); }
  void str(const std::string& s);
  const std::string& bytes() const { return buf_; }
  void clear() { buf_.clear(); }  // keeps the capacity
  void reserve(size_t n) { buf_.reserve(n); }

private:
  std::string buf_;
};

class WireReader
{
public:
  explicit WireReader(const std::string& bytes) : buf_(bytes) {}
  uint8_t u8();
  int32_t i32();
  uint64_t u64();
  int64_t i64() { return static_cast<int64_t>(u64()); }
  std::string str();
  // A count of items that follow, each at least `minItemBytes` long: checked against what is left.
  int count(size_t minItemBytes);
  bool done() const { return pos_ == buf_.size(); }

private:
  void need(size_t n) const;
  const std::string& buf_;
  size_t pos_ = 0;
};

struct Message
{
  uint8_t kind = 0;
  std::string payload;
};

enum class ReadStatus
{
  Ok, Closed, Timeout  // Closed: the other side is gone
};

}  // namespace bwhost
