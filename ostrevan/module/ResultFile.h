#pragma once
// The match result, appended to a text file at the end of a match: when it ended (local time,
// in asctime's form), who played (every Player or Computer slot with its race) and whether
// this module won. A file that cannot be opened gets nothing, and nothing is reported.
#include <BWAPI.h>

#include <string>

namespace ostrevan
{
void writeResultFile(BWAPI::Game* game, bool isWinner, const std::string& fileName);
} // namespace ostrevan
