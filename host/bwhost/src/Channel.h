#pragma once
// The lockstep exchange between bwhost and one player process: a shared memory region made
// before the fork, holding two one-way mailboxes, the player's reports up and bwhost's steps
// down. The sides take turns, so a mailbox holds one message at a time and needs no lock: the
// writer copies the message in, then publishes its sequence number. The reader spins a few
// microseconds while the other side answers that fast, then sleeps on a futex, waking every
// few milliseconds to ask whether the writer still lives.
//
// The region is shared with a module, which may write anything into it: a reader takes a
// message only with the next sequence number and a length within the mailbox, and copies it
// out before looking at it. Each player has a region of its own, so a module reaches no other.
#include "Wire.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace bwhost
{
constexpr uint32_t kMaxReport = 8u << 20;  // a player's message; a step of 8 players fits kMaxMessage

class Mailbox
{
public:
  Mailbox() = default;
  // `fresh`: makes the shared words; otherwise takes those the other side made.
  Mailbox(void* at, size_t capacity, bool fresh = true);
  // False when the message does not fit.
  bool send(uint8_t kind, const std::string& payload);
  // Waits for the next message, at most `timeoutMs` (-1: no limit). Closed when `writerAlive`
  // says the writer is gone; WireError for a message that cannot be one.
  ReadStatus receive(Message& out, int timeoutMs, const std::function<bool()>& writerAlive);

  // The shared words: at the start of the mailbox, its message after kHeaderBytes.
  struct Header
  {
    std::atomic<uint32_t> seq;       // the last message published; a futex word
    std::atomic<uint32_t> sleeping;  // the reader sleeps on seq: the writer must wake it
    std::atomic<uint32_t> length;
    std::atomic<uint32_t> kind;
  };

  static constexpr size_t kHeaderBytes = 64;  // a cache line: the two mailboxes never share one
  Header* header() const { return header_; }  // for tests that write as a hostile writer would

private:
  Header* header_ = nullptr;
  char* data_ = nullptr;
  size_t capacity_ = 0;
  uint32_t sent_ = 0, received_ = 0;
  std::chrono::steady_clock::duration typicalWait_{};  // recent waits, for the spin
};

// One player's region: the up mailbox at its start, the down one after it, in a memory file.
// bwhost makes it and hands the player program the file (fd()); the player maps it by that
// descriptor, and no other player gets it.
class Channel
{
public:
  Channel();
  // The player's side: maps the region of the memory file `fd` (which stays open; the caller
  // closes it). Throws WireError when it is not one.
  explicit Channel(int fd);
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
  void close();
  Mailbox& up() { return up_; }      // reports, kMaxReport
  Mailbox& down() { return down_; }  // steps, kMaxMessage
  static size_t regionSize();
  int fd() const { return fd_; }  // bwhost's side: the memory file; -1 once closed

private:
  void map(int fd, bool fresh);
  void* region_ = nullptr;
  int fd_ = -1;
  Mailbox up_, down_;
};
}  // namespace bwhost
