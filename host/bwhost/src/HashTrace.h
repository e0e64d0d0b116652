#pragma once
// The match's fingerprint, one line a frame: the frame, the host world's state hash, a hash of
// the command records and chat the players sent in that frame, and a running digest of all of
// them since frame 0. Two runs of one match agree on a line exactly when they agree on every
// frame up to it, so a recording keeps only sparse lines and still says where a change began.
#include "OutputFile.h"

#include <cstdint>
#include <memory>
#include <string>

namespace bwhost
{
class HashTrace
{
public:
  HashTrace() = default;
  // An empty path traces nothing. Throws UsageError when the file cannot be made, Interrupted when
  // a stop signal ends its open. The trace is written under a temporary name and takes the
  // path's place only when whole (finish); one that is never finished, or fails, leaves what was
  // at the path as it was.
  explicit HashTrace(const std::string& path);
  HashTrace(const HashTrace&) = delete;
  HashTrace& operator=(const HashTrace&) = delete;

  // Whether frames are traced: the world's hash is worth computing only then.
  bool active() const { return out_ != nullptr; }
  void frame(int frame, uint64_t worldHash, const std::string& stepBytes);
  // Puts the whole trace in place: an empty string, or which write failed and why. Throws
  // Interrupted when a stop signal ends a write.
  std::string finish();

private:
  std::unique_ptr<OutputFile> out_;
  uint64_t digest_ = 1469598103934665603ull;
};
}  // namespace bwhost
