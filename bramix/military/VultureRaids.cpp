// The raids of the vulture manager: two groups of at most two Vultures, each heading for the
// mineral line of a base location that is out of sight, was not seen for a while and is no
// known enemy base. A target comes off when it comes into sight, turns out defended or held,
// or has been chased for 960 frames.
#include "military/VultureManager.h"

#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/PlayerProfileExt.h"
#include "military/IUnitAgent.h"
#include "military/Random.h"
#include "military/UnitAgentVulture.h"
#include "production/BaseManager.h"

#include <BWTA.h>

#include <iterator>

using namespace BWAPI;

namespace
{
constexpr int RaidGroupCount = 2;
constexpr int RaidGroupSize = 2;
constexpr int ChaseFrames = 960;

int countNamed(const char* kind, Position at)
{
  return enemyProfile->countEnemyBuildingsNear(512, at, kind);
}

// Defended by more land-attacking buildings than a third of the group, or held by a depot.
bool isGuarded(Position at, std::size_t groupSize)
{
  // Integer division: raid groups hold two Vultures at most, so groupSize / 3 is 0 and one
  // land-attacking building already guards the place.
  return countNamed("enemy_land_attacking_buildings", at) > static_cast<int>(groupSize / 3) ||
         countNamed("enemy_resource_depots", at) > 0;
}

Position targetOf(const std::map<int, Position>& targets, int group)
{
  const auto found = targets.find(group);
  return found == targets.end() ? Positions::None : found->second;
}
}  // namespace

// First tends the existing groups, then fills their number up to two. Groups past the second go,
// groups without a target get a new one, and a target that fails a test is dropped here and
// replaced on the next call.
void VultureManager::raidEnemyBases()
{
  const int frame = gameState->frame;
  int n = 0;
  for (auto it = raidGroups.begin(); it != raidGroups.end();)
  {
    // Taken before the body runs, since erasing a map entry invalidates its iterator.
    const auto next = std::next(it);
    const int group = it->first;
    std::set<Unit*>& members = it->second;
    if (++n > RaidGroupCount)
    {
      raidGroups.erase(it);
      it = next;
      continue;
    }
    if (targetOf(raidTargets, group) == Positions::None)
    {
      raidTargets[group] = chooseRaidTarget(static_cast<int>(members.size()));
      stampRaidTarget(group);
    }
    const Position target = raidTargets[group];
    if (target == Positions::None)
    {
      // The members keep their task and join another group on their next action.
      members.clear();
      it = next;
      continue;
    }
    bool drop = Broodwar->isVisible(target.x() / 32, target.y() / 32);
    if (!drop && frame % 48 == 0)
      drop = isGuarded(target, members.size());
    if (!drop)
    {
      // A start of -1 means that nobody has set out yet, so the chase clock stands still until
      // joinRaidGroup starts it.
      const int start = raidTargetStartFrames[target];
      drop = start != -1 && frame - start >= ChaseFrames;
    }
    if (drop)
    {
      raidTargets[group] = Positions::None;
      // Barred from the choice for another 2400 frames.
      raidTargetStartFrames[target] = frame - ChaseFrames;
    }
    it = next;
  }
  for (; n < RaidGroupCount; ++n)
  {
    int id = 0;
    // Group ids are reused from 0 upward; -1 stays free for findRaidGroup and joinRaidGroup to
    // report that there is no group.
    while (id <= 100 && raidGroups.count(id) != 0)
      ++id;
    if (id > 100)
      return;
    raidGroups[id];
    raidTargets[id] = chooseRaidTarget(0);
    stampRaidTarget(id);
  }
}

// Walks the base locations in a circle and takes a suitable one with odds of one in three. The
// one-in-40 draw ends the walk when none qualifies, so None can also come back while suitable
// targets exist; raidEnemyBases then tries again on its next call.
Position VultureManager::chooseRaidTarget(int groupSize)
{
  const std::set<BWTA::BaseLocation*>& locations = BWTA::getBaseLocations();
  if (locations.empty())
    return Positions::None;
  const int frame = gameState->frame;
  const TilePosition home = playerProfileExt->getHomeTilePosition();
  for (auto it = locations.begin();; it = std::next(it) == locations.end() ? locations.begin() : std::next(it))
  {
    if (oneIn(40))
      return Positions::None;
    BWTA::BaseLocation* location = *it;
    if (Broodwar->isVisible(location->getTilePosition()) ||
        frame - baseManager->lastSeenFrame[location] <= 2400 ||
        enemyProfile->getEnemyBaseLocations().count(location) != 0 ||
        getGroundDistance(home, location->getTilePosition()) <= 0 || !oneIn(3))
      continue;
    const Position target = firstMineralPoint(location);
    if (isRaidTargetTaken(target))
      continue;
    // A target is barred for 3360 frames from its start. As raidEnemyBases backdates a dropped
    // target by 960, one dropped at frame 5000 stores 4040 and is free again at frame 7400.
    const int start = raidTargetStartFrames[target];
    if ((start != -1 && frame - start < 3360) || isGuarded(target, static_cast<std::size_t>(groupSize)))
      continue;
    return target;
  }
}

// Gives a location one stable point, which matters because targets are compared and keyed by
// position. The initial tile is used, so the point holds after the minerals are mined out.
Position VultureManager::firstMineralPoint(BWTA::BaseLocation* location)
{
  const std::set<Unit*>& minerals = location->getStaticMinerals();
  if (minerals.empty())
    return location->getPosition();
  const TilePosition tile = (*minerals.begin())->getInitialTilePosition();
  return Position(tile.x() * 32, tile.y() * 32);
}

// Resets the losses and the chase clock for a newly chosen target; without members the clock is
// parked at -1, so that waiting does not use up the 960 frames.
void VultureManager::stampRaidTarget(int group)
{
  const Position target = targetOf(raidTargets, group);
  if (target == Positions::None)
    return;
  const auto members = raidGroups.find(group);
  const bool empty = members == raidGroups.end() || members->second.empty();
  raidTargetStartFrames[target] = empty ? -1 : gameState->frame;
  raidGroupLosses[group] = 0;
}

bool VultureManager::isRaidTargetTaken(Position target)
{
  for (const auto& [group, taken] : raidTargets)
    if (taken == target)
      return true;
  return false;
}

// The conditions match those of joinRaidGroup; if only one place changed, a Vulture could be
// promised a group that then refuses it.
bool VultureManager::hasOpenRaidGroup()
{
  for (const auto& [group, members] : raidGroups)
    if (members.size() < RaidGroupSize && targetOf(raidTargets, group) != Positions::None)
      return true;
  return false;
}

int VultureManager::findRaidGroup(Unit* unit)
{
  for (const auto& [group, members] : raidGroups)
    if (members.count(unit) != 0)
      return group;
  return -1;
}

// Expects a unit that is in no group yet, as advanceRaid makes sure, because membership is not
// checked here. The first member starts the chase clock.
int VultureManager::joinRaidGroup(Unit* unit)
{
  for (auto& [group, members] : raidGroups)
  {
    const Position target = targetOf(raidTargets, group);
    if (members.size() >= RaidGroupSize || target == Positions::None)
      continue;
    if (members.empty())
      raidTargetStartFrames[target] = gameState->frame;
    members.insert(unit);
    return group;
  }
  return -1;
}

void VultureManager::leaveRaidGroup(Unit* unit)
{
  const int group = findRaidGroup(unit);
  if (group == -1)
    return;
  const auto target = raidTargets.find(group);
  // Departures count only while the group has a target; the second one strips it, and
  // raidEnemyBases then chooses another.
  if (target != raidTargets.end() && target->second != Positions::None && ++raidGroupLosses[group] >= 2)
    target->second = Positions::None;
  raidGroups[group].erase(unit);
}

// True means that the Vulture stays with the raid, also when a recent or running order leaves it
// alone for now. False means that no group had room for it or that its group has lost its target.
bool VultureManager::advanceRaid(Unit* unit)
{
  const int frame = gameState->frame;
  if (frame - raidOrderFrames[unit] < 24 || (!unit->isIdle() && !unit->isHoldingPosition()))
    return true;
  raidOrderFrames[unit] = frame;
  int group = findRaidGroup(unit);
  if (group == -1)
    group = joinRaidGroup(unit);
  if (group == -1)
    return false;
  if (targetOf(raidTargets, group) == Positions::None)
  {
    leaveRaidGroup(unit);
    return false;
  }
  sendToRaidTarget(dynamic_cast<IUnitAgentVulture*>(IUnitAgent::factory(unit, false)), group);
  return true;
}

void VultureManager::sendToRaidTarget(IUnitAgentVulture* agent, int group)
{
  if (agent == nullptr)
    return;
  const Position target = targetOf(raidTargets, group);
  Unit* unit = agent->getUnit();
  if (agent->hasSpiderMines())
  {
    // With mines the raider heads for the location's centre, where it lays one.
    BWTA::BaseLocation* location = BWTA::getNearestBaseLocation(TilePosition(target.x() / 32, target.y() / 32));
    if (location != nullptr && unit->getDistance(location->getPosition()) > 64)
      unit->attack(location->getPosition(), false);
  }
  else if (unit->getDistance(target) > 64)
    unit->attack(target, false);
}
