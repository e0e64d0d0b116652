#include "Wire.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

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
  if (n < 0 || (minItemBytes > 0 && static_cast<size_t>(n) > (buf_.size() - pos_) / minItemBytes))
    throw WireError("item count beyond the message");
  return n;
}

bool writeMessage(int fd, uint8_t kind, const std::string& payload)
{
  if (payload.size() + 1 > kMaxMessage)
    throw WireError("message too long");
  std::string frame;
  frame.reserve(payload.size() + 5);
  uint32_t len = static_cast<uint32_t>(payload.size() + 1);
  for (int i = 0; i < 4; ++i)
    frame.push_back(static_cast<char>((len >> (8 * i)) & 0xff));
  frame.push_back(static_cast<char>(kind));
  frame += payload;
  size_t done = 0;
  while (done < frame.size())
  {
    ssize_t n = ::write(fd, frame.data() + done, frame.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

namespace
{
using Clock = std::chrono::steady_clock;

// Reads exactly n bytes before the deadline. Returns the bytes read (short on EOF) or -1 on timeout.
long readFully(int fd, char* dst, size_t n, bool limited, Clock::time_point deadline)
{
  size_t got = 0;
  while (got < n)
  {
    int wait = -1;
    if (limited)
    {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0)
        return -1;
      wait = static_cast<int>(left);
    }
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, wait);
    if (r < 0 && errno == EINTR)
      continue;
    if (r < 0)
      throw WireError("poll failed");
    if (r == 0)
      continue;  // the deadline check above ends the wait
    ssize_t k = ::read(fd, dst + got, n - got);
    if (k < 0 && (errno == EINTR || errno == EAGAIN))
      continue;
    if (k <= 0)
      return static_cast<long>(got);
    got += static_cast<size_t>(k);
  }
  return static_cast<long>(got);
}
}  // namespace

ReadStatus readMessage(int fd, int timeoutMs, Message& out)
{
  bool limited = timeoutMs >= 0;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limited ? timeoutMs : 0);
  char head[5];
  long got = readFully(fd, head, 5, limited, deadline);
  if (got < 0)
    return ReadStatus::Timeout;
  if (got == 0)
    return ReadStatus::Closed;
  if (got < 5)
    throw WireError("message cut short");
  uint32_t len = 0;
  for (int i = 0; i < 4; ++i)
    len |= static_cast<uint32_t>(static_cast<uint8_t>(head[i])) << (8 * i);
  if (len < 1 || len > kMaxMessage)
    throw WireError("bad message length " + std::to_string(len));
  out.kind = static_cast<uint8_t>(head[4]);
  out.payload.assign(len - 1, '\0');
  got = len > 1 ? readFully(fd, &out.payload[0], len - 1, limited, deadline) : 0;
  if (got < 0)
    return ReadStatus::Timeout;
  if (static_cast<uint32_t>(got) < len - 1)
    throw WireError("message cut short");
  return ReadStatus::Ok;
}
}  // namespace bwhost
