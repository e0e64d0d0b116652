#pragma once
// The lockstep messages. After each frame a player process sends a Report (its callback
// times, its command records and chat of the frame, its new screen lines, the drawings of a
// snapshot frame, the state hash every N frames); the host answers with a Step (every player's
// records and chat in slot order, then issue order) that all processes apply before the next
// world step.
#include "Wire.h"

#include <bwsim/Command.h>
#include <bwsim/GameView.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bwhost
{
enum MessageKind : uint8_t
{
  kReport = 1,
  kCrash = 2,  // payload: the reason, as text
  kStep = 3
};

struct ChatRecord
{
  int player = -1;
  bool toAllies = false;
  std::string text;
};

struct Report
{
  int frame = 0;
  int64_t startMicros = -1;  // frame 0 only: onStart
  int64_t frameMicros = 0;   // the frame's callbacks, onStart excluded
  bool ended = false;        // onEnd delivered; the process exits
  bool hasHash = false;
  uint64_t hash = 0;
  std::vector<bwsim::Command> commands;
  std::vector<ChatRecord> chat;
  std::vector<std::string> screen;
  std::vector<bwsim::DrawRecord> drawings;
  int screenX = 0, screenY = 0;
};

struct Step
{
  std::vector<bwsim::Command> commands;
  std::vector<ChatRecord> chat;
};

std::string encode(const Report& r);
Report decodeReport(const std::string& bytes);
std::string encode(const Step& s);
Step decodeStep(const std::string& bytes);
}  // namespace bwhost
