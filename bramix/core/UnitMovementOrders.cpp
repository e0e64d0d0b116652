// The orders that move whole groups: swarming on a target while keeping together, spreading
// over the map, holding, following the army and stopping when nearly alone.
#include "core/UnitGroup.h"

#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/OrderGates.h"
#include "core/PathHelpers.h"
#include "core/UnitListRegistry.h"
#include "military/IUnitAgent.h"
#include "military/Random.h"
#include "military/UnitAgent.h"
#include "production/DebugLog.h"

#include <BWTA.h>

#include <vector>

using namespace BWAPI;

namespace
{
constexpr int SwarmPeriod = 12;
constexpr int ArrivedReach = 300;
constexpr int NarrowChokeWidth = 90;
constexpr int ChokeReach = 224;
constexpr int EnemyReach = 320;
constexpr int CloseEnough = 60;
constexpr int JoinChance = 48;
constexpr int HeavyReach = 448;
constexpr int FightReach = 320;
constexpr int SupportReach = 224;
constexpr int AheadMargin = 224;
constexpr int FriendsReach = 500;
constexpr int StepBack = 80;
constexpr int FarFromFriends = 224;
constexpr int StraggleReach = 128;

constexpr int RegroupStopPeriod = 1200;
// A gap of exactly this many frames still waits, so the next order comes after 73 frames at the
// earliest.
constexpr int RegroupPause = 72;
constexpr int MapMargin = 60;

constexpr int FollowPause = 48;
constexpr int FollowHold = 240;
constexpr int FollowReach = 450;
constexpr int WanderStep = 256;

constexpr int IsolatedReach = 96;
// A usable unit that is no building counts itself, so 4 stands for itself and three neighbours.
constexpr int IsolatedBelow = 4;

std::map<Unit*, int> regroupFrames;
std::map<Unit*, int> followCheckFrames;
int followRotation = 0;


// Flyers by the straight line, ground units by the ground (-1 without a path).
double distanceTo(Unit* unit, Position target, TilePosition targetTile)
{
  // Flyers ignore terrain, so a path length would overstate their way and make them look further
  // behind than they are.
  if (unit->getType().isFlyer())
    return unit->getDistance(target);
  return getGroundDistance(unit->getTilePosition(), targetTile);
}

bool nearNarrowChokepoint(Unit* unit)
{
  BWTA::Chokepoint* chokepoint = BWTA::getNearestChokepoint(unit->getTilePosition());
  return chokepoint != nullptr && chokepoint->getWidth() < NarrowChokeWidth &&
         unit->getDistance(chokepoint->getCenter()) < ChokeReach;
}

// A light fighter moving without a target in reach may join the heavy units that are fighting.
void joinFight(Unit* unit, const UnitGroup& groundAttackers)
{
  // The random draw comes first, so the searches over groups run only for units that win it. A
  // unit that already has an attacker in weapon range keeps its present order.
  if (!oneIn(JoinChance) || !isLightFighter(unit->getType()) || groundAttackers.empty() ||
      makeUnitGroup(unit).countInWeaponRange(true, groundAttackers) > 0)
    return;
  // Siege tanks in either mode and Goliaths; a single one is not enough to join.
  const UnitGroup heavy = ownWarUnits(94, 93).inRadiusOfUnit(HeavyReach, unit);
  if (heavy.size() <= 1)
    return;
  // The loop goes on after a match, so when several heavy units qualify, the last one sets the
  // final order.
  for (Unit* h : heavy)
    if (groundAttackers.countInRadiusOfUnit(h, FightReach, true) > 0 &&
        ownWarUnits.countInRadiusOfUnit(h, SupportReach, false) >= 2 &&
        ownSiegeTanks.countInRadiusOfUnit(h, SupportReach, true) > 0)
      unit->attack(h->getPosition());
}
}  // namespace

// Frame counts start again with a new match. A remembered frame of 20000 would make the
// differences below negative and hold a unit back for a long time.
void clearMovementOrderMemory()
{
  regroupFrames.clear();
  followCheckFrames.clear();
  followRotation = 0;
}

void UnitGroup::swarmTowardsHome(UnitGroup& units, int idleRange, Position target, Position fallback)
{
  if (units.empty() || gameState->frame % SwarmPeriod != 0)
    return;
  // Two ground war units near the target, members of this group or not, count as arrival. From
  // then on the group goes in without waiting for stragglers; flyers alone do not trigger this.
  if (ownWarUnits.exclude(69).countInRadius(ArrivedReach, target.x(), target.y(), false) >= 2)
  {
    for (Unit* unit : units)
    {
      IUnitAgent* agent = IUnitAgent::factory(unit, false);
      if (!agent->isOccupied())
        agent->attackMoveIdleTo(target, idleRange);
    }
    return;
  }

  // Without buildings, so static defences do not draw light fighters into a fight.
  const UnitGroup groundAttackers = enemyGroundAttackers.exclude(86);
  const TilePosition targetTile(target);
  std::vector<double> distances;
  distances.reserve(units.size());
  // Measured once before any order is given, so every unit is compared with the same picture of
  // the group.
  for (Unit* unit : units)
    distances.push_back(distanceTo(unit, target, targetTile));

  for (Unit* unit : units)
  {
    IUnitAgent* agent = IUnitAgent::factory(unit, false);
    if (agent->isOccupied())
      continue;
    // Ground units in a narrow passage or still at home press on and skip the waiting below, since
    // a unit that halts there would block those behind it.
    if (!unit->getType().isFlyer() && (nearNarrowChokepoint(unit) || agent->isInHomeRegion()))
    {
      agent->attackMoveIdleTo(target, 0);
      continue;
    }
    // Standing units and those with an enemy near are sent at the target whatever their place in
    // the group. Within 60 pixels of it they get no new order.
    if (!unit->isMoving() || enemyUnits.countInRadiusOfUnit(unit, EnemyReach, true) > 0)
    {
      if (unit->getDistance(target) > CloseEnough)
        agent->attackMoveIdleTo(target, idleRange);
      continue;
    }
    joinFight(unit, groundAttackers);

    // The share of the group that is not far behind this unit: a leader has a small one.
    const double own = distanceTo(unit, target, targetTile);
    int notBehind = 0;
    // A unit counts itself. With own at 1000 and the others at 1100, 1300, 1400 and 1500, only
    // 1000 and 1100 fall below it after the margin of 224, so the ratio is 2 / 5 = 0.4 and the
    // unit is a leader.
    for (double distance : distances)
      if (distance - AheadMargin < own)
        ++notBehind;
    const double ratio = static_cast<double>(notBehind) / static_cast<double>(units.size());
    if (ratio >= 0.5)
      continue;

    const Position at = unit->getPosition();
    const UnitGroup friends = ownWarUnits.inRadiusOfUnit(FriendsReach, unit);
    // With nobody to wait for, the runner steps back towards the fallback instead of a centre.
    if (friends.size() <= 1)
    {
      unit->attack(getPositionTowards(StepBack, false, at, fallback));
      continue;
    }
    const Position centre = friends.getCenter();
    if (centre == Positions::None || centre == Positions::Unknown)
    {
      debugLog("Swarming towards home");
      unit->attack(getPositionTowards(StepBack, false, at, fallback));
      continue;
    }
    const double distance = unit->getDistance(centre);
    // Beyond 224 pixels any leader turns back to its friends. Between 128 and 224 only a far
    // leader does: at 200 pixels a ratio of 0.2 turns back, while 0.4 carries on.
    if (distance > FarFromFriends || (ratio < 0.3 && distance > StraggleReach))
      unit->attack(getPositionTowards(StepBack, false, at, centre));
  }
}

void UnitGroup::regroup() const
{
  if (units.empty())
    return;
  const int frame = gameState->frame;
  // The return keeps this frame free of new attack orders, which would undo the stop.
  if (frame % RegroupStopPeriod == 0)
  {
    for (Unit* unit : units)
      if (!unit->getType().isFlyer())
        unit->stop();
    return;
  }
  // Tiles are 32 pixels wide, and the margin comes off both sides: 128 tiles give 4096 - 120 =
  // 3976. Adding the margin to the draw then keeps points away from the map's edge.
  const int width = gameState->mapWidth * 32 - 2 * MapMargin;
  const int height = gameState->mapHeight * 32 - 2 * MapMargin;
  for (Unit* unit : units)
  {
    if (frame - gateFrame(regroupFrames, unit) <= RegroupPause)
      continue;
    const int y = MapMargin + randomInt(height);
    const int x = MapMargin + randomInt(width);
    unit->attack(Position(x, y));
    regroupFrames[unit] = frame;
  }
}

void UnitGroup::holdPositionRandomly() const
{
  for (Unit* unit : units)
    if (randomInt(10) == 0)
      unit->holdPosition();
}

bool UnitGroup::supportFollowArmy(bool moveWhenUnneeded, bool bionic, Position home) const
{
  if (units.empty())
    return false;
  const int frame = gameState->frame;
  bool placed = true;
  for (Unit* unit : units)
  {
    // A unit held by a spell order keeps its command, which a follow would replace. It does not
    // affect the result.
    if (gateFrame(engagedUnits, unit) != 0)
      continue;
    // After a follow the stored frame lies ahead: an order at frame 1000 stores 1240, so the unit
    // is looked at again at 1288. An unplaced unit stores 1000 and is retried at 1048.
    if (frame - gateFrame(followCheckFrames, unit) < FollowPause)
    {
      if (!unit->isFollowing())
        placed = false;
      continue;
    }
    const UnitType type = unit->getType();
    const bool healer = type == UnitTypes::Terran_Medic || type == UnitTypes::Terran_Science_Vessel;
    const UnitGroup army = bionic && healer ? ownWarUnits.armyUnits(94, 92) : ownWarUnits.mechAndShips();
    const UnitGroup candidates = army.inRadiusOfUnit(FollowReach, unit);
    const int n = static_cast<int>(candidates.size());
    if (n > 0)
    {
      Unit* leader = candidates[0];
      if (n > 1)
      {
        // The counter is shared by all calls and moves before and after a pick. With three
        // candidates and the counter at 0, it rises to 1, entry 1 leads and it ends at 2; the next
        // pick raises it to 3, takes the last entry and resets it. Candidate counts differ between
        // units, hence the bound check before indexing.
        ++followRotation;
        if (followRotation >= n)
        {
          leader = candidates.last();
          followRotation = 0;
        }
        else
          leader = candidates[followRotation++];
      }
      unit->follow(leader);
      followCheckFrames[unit] = frame + FollowHold;
      continue;
    }
    placed = false;
    followCheckFrames[unit] = frame;
    if (!moveWhenUnneeded)
      continue;
    const Position at = unit->getPosition();
    const bool flyer = type.isFlyer();
    // About one unit in three heads for the defended chokepoint, the others for home. Flyers take
    // a straight step of 256 pixels, ground units a point along the path.
    if (oneIn(3))
    {
      const TilePosition chokeTile = gameState->defenseChokepointTile;
      const Position choke(chokeTile.x() * 32, chokeTile.y() * 32);
      unit->rightClick(flyer ? getPositionTowards(WanderStep, false, at, choke)
                             : getPathPoint(WanderStep, unit->getTilePosition(), chokeTile));
    }
    else
      unit->rightClick(flyer ? getPositionTowards(WanderStep, false, at, home)
                             : getPathPoint(WanderStep, unit->getTilePosition(), TilePosition(home)));
  }
  return placed;
}

void UnitGroup::stopIfIsolated() const
{
  // Buildings are left out, so a unit standing alone beside its own base still counts as isolated.
  const UnitGroup neighbours = ownUsableUnits.exclude(86);
  for (Unit* unit : units)
  {
    const Position at = unit->getPosition();
    if (neighbours.countInRadius(IsolatedReach, at.x(), at.y(), false) < IsolatedBelow)
      unit->stop();
  }
}
