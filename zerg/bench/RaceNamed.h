#pragma once
// The race a benchmark's or trace's command line names: "zerg", "protoss", else Terran.
#include <BWAPI.h>

#include <string>

inline BWAPI::Race RaceNamed(const std::string& name)
{
  if (name == "zerg")
    return BWAPI::Races::Zerg;
  if (name == "protoss")
    return BWAPI::Races::Protoss;
  return BWAPI::Races::Terran;
}
