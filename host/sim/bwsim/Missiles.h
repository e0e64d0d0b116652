#pragma once
// Attacks in flight and nuclear strikes under way: plain data the world keeps, in the order
// they started. Combat lands the missiles, the nuke rules the strikes.
#include "bwsim/Damage.h"

namespace bwsim
{
// A Mutalisk's glave: bounces after its first hit, how near (edge to edge, px) the next
// target must be to the last one hit, and the frames from one hit to the next.
constexpr int kGlaveBounces = 2;
constexpr int kGlaveBounceRadius = 96;
constexpr int kGlaveBounceDelay = 5;

// A missile, spore or bolt on its way. It follows its target and lands on it, or where the
// target was last when it died on the way. A Mutalisk's glave goes on from its target to
// further ones, a new missile for each bounce.
struct Missile
{
  int attacker = -1;
  int player = -1;         // the attacker's owner when it fired
  int target = -1;
  AttackerStats stats;
  int fromX = 0, fromY = 0;  // where it was fired from
  int reach = 0;             // a line splash's length (the Lurker's spines)
  int x = 0, y = 0;          // the target's last position
  bool air = false;          // it strikes the air layer
  int landFrame = 0;
  int bounces = 0;            // a glave's bounces so far
};

// A Ghost's nuclear strike from its launch to its landing.
struct NukeStrike
{
  int ghost = -1;
  int missile = -1;        // the Nuclear Missile unit taken from the silo
  int player = -1;
  int x = 0, y = 0;
  int launchFrame = 0;
  int landFrame = 0;
  bool over = false;       // landed or lost
};
}  // namespace bwsim
