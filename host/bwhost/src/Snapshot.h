#pragma once
// A picture of the match at one frame, one pixel per 8-pixel walk cell: the whole map as it
// is (terrain by height, creep, resources, every unit in its player's colour), then one panel
// per player with what that player sees (unexplored black, explored but unseen dimmed, only
// the units it can see) and the drawing calls its module made in that frame. Under the panels
// the frame number, and each player's name, race and colour.
#include "Image.h"
#include "Options.h"
#include "Protocol.h"

#include <bwsim/World.h>

#include <string>
#include <vector>

namespace bwhost
{
// reports[slot] holds that player's drawings of the frame (empty for idle players).
Image renderSnapshot(const bwsim::World& world, const std::vector<Report>& reports);
// Renders and writes; an empty string on success, else what went wrong (Interrupted: as
// Image::writePng).
std::string writeSnapshot(const bwsim::World& world, const std::vector<Report>& reports, const std::string& path);
// What to tell the user of each snapshot asked for after `lastFrame`, the match's end.
std::vector<std::string> snapshotsNotTaken(const std::vector<SnapshotSpec>& snapshots, int lastFrame);
}  // namespace bwhost
