#pragma once
// The truth about one unit in the world. Plain data: the rules in the other files change it,
// the views read it. A unit's record is never removed: a dead unit keeps its last values.
#include "bwsim/Statuses.h"
#include "bwsim/TypeFacts.h"

#include <BWAPI/Order.h>
#include <BWAPI/TechType.h>
#include <BWAPI/UnitType.h>
#include <BWAPI/UpgradeType.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace bwsim
{
constexpr int kNoUnit = -1;
constexpr int kQueueSize = 5;

struct UnitState
{
  int id = kNoUnit;
  BWAPI::UnitType type = BWAPI::UnitTypes::None;
  int player = -1;
  // Centre position in 1/256 pixels, so slow movement accumulates exactly.
  int x256 = 0;
  int y256 = 0;

  bool alive = true;
  bool completed = true;
  int createdFrame = 0;
  int deathFrame = -1;
  int changedFrame = -1;      // the last frame the type or owner changed
  int refineryDeaths = 0;     // times it died as a refinery and became the geyser again
  // For the match's result, which no player sees: a worker its building took (the Drone of an
  // Extractor) is gone but not lost, and the Drone back from a cancelled Extractor is that one.
  bool usedUp = false;
  bool cameBack = false;

  int hp256 = 0;
  int shields = 0;
  int energy = 0;
  int resources = 0;
  int resourceGroup = 0;

  BWAPI::UnitType initialType = BWAPI::UnitTypes::None;
  int initialX = 0, initialY = 0;
  int initialResources = 0;
  int initialHitPoints = 0;
  bool presentAtStart = false;

  BWAPI::Order order = BWAPI::Orders::PlayerGuard;
  int orderTarget = kNoUnit;
  int orderTimer = 0;
  int target = kNoUnit;
  bool hasTargetPosition = false;
  int targetX = 0, targetY = 0;

  // Work in progress: construction, training, morphs.
  BWAPI::UnitType buildType = BWAPI::UnitTypes::None;
  BWAPI::UnitType morphFrom = BWAPI::UnitTypes::None;  // a building morph's former type
  int remainingBuildTime = 0;
  int buildUnit = kNoUnit;
  std::array<BWAPI::UnitType, kQueueSize> queue{};
  int queueSize = 0;
  int remainingTrainTime = 0;
  BWAPI::TechType tech = BWAPI::TechTypes::None;
  BWAPI::UpgradeType upgrade = BWAPI::UpgradeTypes::None;
  int remainingResearchTime = 0;
  int remainingUpgradeTime = 0;
  bool inside = false;   // a trainee inside its producer or a worker inside a refinery

  // A worker's building site while it walks there.
  int siteX = 0, siteY = 0;

  // Economy.
  int carrying = 0;            // 0 nothing, 1 minerals, 2 gas
  int cargo = 0;               // the amount carried
  int gatherResource = kNoUnit;
  int gatheredBy = kNoUnit;    // on a resource: the worker working it

  // Zerg.
  int hatchery = kNoUnit;      // a larva's depot
  int larvaTimer = 0;          // a depot's frames to its next larva

  // Terran add-ons.
  int addon = kNoUnit;
  int addonParent = kNoUnit;

  // A Terran building in the air (its type stays the building's).
  bool lifted = false;
  // Where a producer sends what it makes: a unit, else a position when hasRally.
  bool hasRally = false;
  int rallyX = 0, rallyY = 0;
  int rallyUnit = kNoUnit;
  // An Interceptor's Carrier or a Scarab's Reaver; its Interceptors once given to a Carrier.
  int hangar = kNoUnit;
  bool hangarStocked = false;
  int hangarCount = 0;         // a holder's units as of this frame's hangar step, for combat

  // Movement.
  bool moving = false;
  int destX = 0, destY = 0;
  int velocityX256 = 0, velocityY256 = 0;
  int speed256 = 0;            // current speed, 1/256 px a frame

  int lastCommandFrame = -1;
  int completeAtFrame = -1;    // a hatched or morphed unit completes on this frame
  int removeAtFrame = -1;      // a Drone that made an Extractor goes on this frame

  UnitStatus status;           // combat, movement and abilities

  int x() const { return x256 >> 8; }
  int y() const { return y256 >> 8; }
  int left() const { return x() - facts(type).left; }
  int top() const { return y() - facts(type).up; }
  int right() const { return x() + facts(type).right; }
  int bottom() const { return y() + facts(type).down; }
  int hitPoints() const { return (hp256 + 255) >> 8; }
  // Flies now: a flyer type or a lifted building.
  bool flies() const { return facts(type).flyer || lifted; }
  int tileX() const { return (x() - 16 * facts(type).tileWidth) / 32; }
  int tileY() const { return (y() - 16 * facts(type).tileHeight) / 32; }
  bool isMorphing() const
  {
    return alive && (type == BWAPI::UnitTypes::Zerg_Egg || type == BWAPI::UnitTypes::Zerg_Lurker_Egg ||
                     type == BWAPI::UnitTypes::Zerg_Cocoon || morphFrom != BWAPI::UnitTypes::None ||
                     (!completed && type.getRace() == BWAPI::Races::Zerg && type.isBuilding()));
  }
};

// The gap between the spans [lo, hi] and [otherLo, otherHi]: 0 when they overlap.
inline int gap(int lo, int hi, int otherLo, int otherHi)
{
  return std::max({0, otherLo - hi, lo - otherHi});
}

// Edge-to-edge distance between two boxes: 0 when they overlap; the first form from the gaps.
// Inline: combat, movement and the views ask it many times a frame.
inline double edgeDistance(int dx, int dy)
{
  return std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
}

inline double edgeDistance(const UnitState& a, const UnitState& b)
{
  return edgeDistance(gap(a.left(), a.right(), b.left(), b.right()), gap(a.top(), a.bottom(), b.top(), b.bottom()));
}

inline double edgeDistance(const UnitState& a, int px, int py)
{
  return edgeDistance(gap(a.left(), a.right(), px, px), gap(a.top(), a.bottom(), py, py));
}
}  // namespace bwsim
