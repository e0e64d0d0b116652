#pragma once
// One player's callback times: the onStart time, every onFrame time, and the counts of frames
// over the tournament thresholds, with the check whether a limit has been reached.
#include "Options.h"

#include <cstdint>
#include <vector>

namespace bwhost
{
class FrameStats
{
public:
  explicit FrameStats(std::vector<TimeLimit> limits = Options().timeLimits);

  void addStart(int64_t micros) { startMicros_ = micros; }
  void addFrame(int64_t micros);

  int frames() const { return static_cast<int>(frames_.size()); }
  double startMs() const { return startMicros_ / 1000.0; }
  double meanMs() const;
  // Nearest-rank 99th percentile; 0 with no frames.
  double p99Ms() const;
  double maxMs() const { return maxMicros_ / 1000.0; }
  // Frames whose time was strictly over `ms`.
  int framesOver(int ms) const;
  // The first limit reached, or null.
  const TimeLimit* limitReached() const;
  const std::vector<TimeLimit>& limits() const { return limits_; }

private:
  std::vector<TimeLimit> limits_;
  std::vector<int> overCounts_;  // per limit
  std::vector<int64_t> frames_;  // micros
  int64_t startMicros_ = 0;
  int64_t totalMicros_ = 0;
  int64_t maxMicros_ = 0;
};
}  // namespace bwhost
