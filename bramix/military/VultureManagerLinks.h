#pragma once
// What the vulture manager reads of the defense manager, in one place: while the defense
// manager still stands in, the answers are those of a match start (nothing to defend, no
// alarm). The Vultures it hands over for defence go through the defense manager's controller
// operations directly.
#include <BWAPI.h>

// An attacked position is set (never during an alarm by flyers only).
bool defenseHasPositionToDefend();
// None while there is none.
BWAPI::Position defensePositionToDefend();
// A base or expansion alarm held in the defense manager's last frame step.
bool defenseHasAlarm();
// The last frame on which it counted enemies at the defended chokepoint; 0 until then.
int defenseLastEnemiesAtChokeFrame();
