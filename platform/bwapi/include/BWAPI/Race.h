// A race (Zerg, Terran, Protoss) or one of the markers Random, Other, None, Unknown.
// Guarantees: ids are the game's (0 Zerg, 1 Terran, 2 Protoss, 3 Random, 4 Other, 5 None,
// 6 Unknown); the unit accessors answer Unknown for Random, Other and Unknown, None for None.
#pragma once

#include <BWAPI/detail/Type.h>
#include <set>
#include <string>

namespace BWAPI
{
class UnitType;
namespace detail
{
struct RaceIds;
}

class Race : public detail::Type<Race, detail::RaceIds>
{
 public:
  using Type::Type;
  // Its worker (Drone, SCV, Probe).
  UnitType getWorker() const;
  // Its resource depot (Hatchery, Command Center, Nexus).
  UnitType getCenter() const;
  // Its gas building (Extractor, Refinery, Assimilator).
  UnitType getRefinery() const;
  // Its transport (Overlord, Dropship, Shuttle).
  UnitType getTransport() const;
  // What it builds for supply (Overlord, Supply Depot, Pylon).
  UnitType getSupplyProvider() const;
};

namespace Races
{
// The race of that name; Unknown when none matches (case and blanks versus underscores ignored).
Race getRace(const std::string& name);
// Every race and marker, ordered by id.
const std::set<Race>& allRaces();
}  // namespace Races
}  // namespace BWAPI

#include <BWAPI/generated/RaceConstants.h>
#include <BWAPI/UnitType.h>
