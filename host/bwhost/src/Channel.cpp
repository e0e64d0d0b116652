#include "Channel.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <linux/futex.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace bwhost
{
namespace
{
using Clock = std::chrono::steady_clock;

constexpr size_t kHeaderBytes = Mailbox::kHeaderBytes;
constexpr Clock::duration kMaxSpin = std::chrono::microseconds(50);
constexpr int kSliceMs = 10;  // how often a sleeping reader asks whether the writer lives

static_assert(sizeof(Mailbox::Header) <= kHeaderBytes, "the header fits its line");
static_assert(std::atomic<uint32_t>::is_always_lock_free, "the futex words are plain words");

void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Sleeps while *word == value, at most `ms`; returns at once when it is not.
void futexWait(std::atomic<uint32_t>& word, uint32_t value, int ms)
{
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT, value, &t, nullptr, 0);
}

void futexWake(std::atomic<uint32_t>& word)
{
  ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE, 1, nullptr, nullptr, 0);
}

size_t pageRound(size_t n)
{
  size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return (n + page - 1) / page * page;
}
}  // namespace

Mailbox::Mailbox(void* at, size_t capacity, bool fresh)
    : header_(fresh ? new (at) Header{} : static_cast<Header*>(at)), data_(static_cast<char*>(at) + kHeaderBytes), capacity_(capacity)
{
}

bool Mailbox::send(uint8_t kind, const std::string& payload)
{
  if (payload.size() > capacity_)
    return false;
  std::memcpy(data_, payload.data(), payload.size());
  header_->length.store(static_cast<uint32_t>(payload.size()), std::memory_order_relaxed);
  header_->kind.store(kind, std::memory_order_relaxed);
  // Publish, then wake a reader that went to sleep (seq_cst on both sides: either it sees the
  // new number before sleeping or this sees its flag).
  header_->seq.store(++sent_, std::memory_order_seq_cst);
  if (header_->sleeping.exchange(0, std::memory_order_seq_cst) != 0)
    futexWake(header_->seq);
  return true;
}

ReadStatus Mailbox::receive(Message& out, int timeoutMs, const std::function<bool()>& writerAlive)
{
  const Clock::time_point start = Clock::now();
  const uint32_t last = received_;
  // Spin about twice as long as the recent waits took, while they stay short; once the other
  // side keeps this one waiting longer (a busy machine, a slow module) spinning only burns
  // what a sleep saves, so it stops to a glance until the waits grow short again.
  const Clock::duration spin = typicalWait_ <= kMaxSpin / 2 ? 2 * typicalWait_ + std::chrono::microseconds(1)
                                                            : std::chrono::microseconds(1);
  uint32_t seq = header_->seq.load(std::memory_order_acquire);
  for (int i = 0; seq == last; ++i)
  {
    if (i % 16 == 0 && Clock::now() - start > spin)
      break;
    cpuRelax();
    seq = header_->seq.load(std::memory_order_acquire);
  }
  while (seq == last)
  {
    int slice = kSliceMs;
    if (timeoutMs >= 0)
    {
      auto left = std::chrono::milliseconds(timeoutMs) -
                  std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
      if (left.count() <= 0)
        return ReadStatus::Timeout;
      slice = std::min<int>(slice, static_cast<int>(left.count()));
    }
    header_->sleeping.store(1, std::memory_order_seq_cst);
    seq = header_->seq.load(std::memory_order_seq_cst);
    if (seq != last)
      break;
    futexWait(header_->seq, last, slice);
    seq = header_->seq.load(std::memory_order_acquire);
    if (seq == last && !writerAlive())
    {
      seq = header_->seq.load(std::memory_order_acquire);  // its last word, sent as it went
      if (seq == last)
        return ReadStatus::Closed;
    }
  }
  typicalWait_ = (7 * typicalWait_ + std::min(Clock::now() - start, 2 * kMaxSpin)) / 8;
  if (seq != last + 1)
    throw WireError("message out of sequence");
  received_ = seq;
  // Read once: the writer's side may change the words while this copies.
  uint32_t length = header_->length.load(std::memory_order_relaxed);
  if (length > capacity_)
    throw WireError("bad message length " + std::to_string(length));
  out.kind = static_cast<uint8_t>(header_->kind.load(std::memory_order_relaxed));
  out.payload.assign(data_, length);
  return ReadStatus::Ok;
}

size_t Channel::regionSize() { return pageRound(2 * kHeaderBytes + kMaxReport + kMaxMessage); }

Channel::Channel()
{
  // Untouched pages cost nothing: a mailbox uses what its largest message needs.
  fd_ = ::memfd_create("bwhost-exchange", MFD_CLOEXEC);
  if (fd_ < 0 || ::ftruncate(fd_, static_cast<off_t>(regionSize())) != 0)
  {
    std::string why = std::strerror(errno);
    close();
    throw WireError("cannot make the exchange: " + why);
  }
  map(fd_, true);
}

Channel::Channel(int fd)
{
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) != regionSize())
    throw WireError("not an exchange");
  map(fd, false);
}

void Channel::map(int fd, bool fresh)
{
  region_ = ::mmap(nullptr, regionSize(), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_NORESERVE, fd, 0);
  if (region_ == MAP_FAILED)
  {
    region_ = nullptr;
    std::string why = std::strerror(errno);
    close();
    throw WireError("cannot map the exchange: " + why);
  }
  char* base = static_cast<char*>(region_);
  up_ = Mailbox(base, kMaxReport, fresh);
  down_ = Mailbox(base + kHeaderBytes + kMaxReport, kMaxMessage, fresh);
}

Channel::~Channel() { close(); }

void Channel::close()
{
  if (region_ != nullptr)
    ::munmap(region_, regionSize());
  if (fd_ >= 0)
    ::close(fd_);
  region_ = nullptr;
  fd_ = -1;
  up_ = Mailbox();
  down_ = Mailbox();
}
}  // namespace bwhost
