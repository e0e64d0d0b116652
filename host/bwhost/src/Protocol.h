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
  kStep = 3,   // with the asks below in its high bits
  kSetup = 4   // bwhost's first message to a player: its PlayerSetup
};

// What a Step asks of the next frame's report, in the kind, outside the step's bytes (which the
// hash trace fingerprints): the state hash, and the drawings for a snapshot. The player does
// the same work whatever it is asked, so the asks cannot change what a module allocates.
constexpr uint8_t kAskHash = 0x10;
constexpr uint8_t kAskDrawings = 0x20;
constexpr uint8_t kKindMask = 0x0f;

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
// Into `w` (cleared first; a writer reserved once allocates nothing), with the given drawings
// in place of r.drawings.
void encode(const Report& r, const bwsim::DrawRecord* drawings, size_t count, WireWriter& w);
Report decodeReport(const std::string& bytes);
std::string encode(const Step& s);
Step decodeStep(const std::string& bytes);
}  // namespace bwhost
