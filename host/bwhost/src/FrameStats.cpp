/*
 * Keeps each frame time and updates the sum, maximum and per-limit counts as it arrives, so only
 * the percentile and framesOver go through the frames again.
 */
#include "FrameStats.h"

#include <algorithm>

namespace bwhost
{
FrameStats::FrameStats(std::vector<TimeLimit> limits) : limits_(std::move(limits)), overCounts_(limits_.size(), 0)
{
  frames_.reserve(4096);
}

void FrameStats::addFrame(int64_t micros)
{
  frames_.push_back(micros);
  totalMicros_ += micros;
  maxMicros_ = std::max(maxMicros_, micros);
  for (size_t i = 0; i < limits_.size(); ++i)
    if (micros > static_cast<int64_t>(limits_[i].ms) * 1000)
      ++overCounts_[i];
}

double FrameStats::meanMs() const
{
  return frames_.empty() ? 0.0 : totalMicros_ / 1000.0 / static_cast<double>(frames_.size());
}

double FrameStats::p99Ms() const
{
  if (frames_.empty())
    return 0.0;
  std::vector<int64_t> sorted = frames_;
  // 150 frames give 14949 / 100 = 149; a single frame gives 1, so rank - 1 stays a valid index.
  size_t rank = (sorted.size() * 99 + 99) / 100;  // ceil(0.99 n), 1-based
  std::nth_element(sorted.begin(), sorted.begin() + (rank - 1), sorted.end());
  return sorted[rank - 1] / 1000.0;
}

int FrameStats::framesOver(int ms) const
{
  int n = 0;
  for (int64_t f : frames_)
    n += f > static_cast<int64_t>(ms) * 1000;
  return n;
}

const TimeLimit* FrameStats::limitReached() const
{
  // With several limits reached, the earliest in limits_ is returned; a count equal to the limit's
  // is enough.
  for (size_t i = 0; i < limits_.size(); ++i)
    if (overCounts_[i] >= limits_[i].count)
      return &limits_[i];
  return nullptr;
}
}  // namespace bwhost
