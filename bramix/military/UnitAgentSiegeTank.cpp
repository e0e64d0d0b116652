/*
 * Decides when a Siege Tank sieges and unsieges, using maps keyed by tank to carry the timing from
 * frame to frame. Making an agent loads the settings for the enemy's race, which the crowding
 * limits and random draws then read. A siege in formation stamps SiegeFrameMap, the others stamp
 * SiegeStartMap, and updateUnsiege weighs both against the current frame before it lets the tank
 * go. A start stamp may lie in the future, which lengthens the stay.
 */
#include "military/UnitAgentSiegeTank.h"

#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/MainManager.h"
#include "core/PlayerProfile.h"
#include "military/Random.h"
#include "military/WarManager.h"
#include "production/DebugLog.h"

using namespace BWAPI;

std::map<Unit*, int> SiegeFrameMap;
std::map<Unit*, int> SiegeStartMap;
std::map<Unit*, int> NearSiegeFrameMap;
int siegeChanceDivisor = 0;

namespace
{
int countWithin(const UnitGroup& group, Unit* unit, int radius)
{
  const Position at = unit->getPosition();
  return group.countInRadius(radius, at.x(), at.y(), false);
}

bool anyWithin(const UnitGroup& group, Unit* unit, int radius)
{
  const Position at = unit->getPosition();
  return group.countInRadius(radius, at.x(), at.y(), true) > 0;
}

// Without an enemy profile the answer is false, so the enemy is then handled like a non-Terran
// one.
bool isEnemyTerran()
{
  return enemyProfile != nullptr && enemyProfile->getEnemyRace() == Races::Terran;
}
}  // namespace

void setSiegeFrame(Unit* tank, int frame)
{
  // Absent tanks read as 0, so a stored 0 would look like no entry; 1 is the mark for a tank held
  // by the defence.
  SiegeFrameMap[tank] = frame == 0 ? 1 : frame;
}

int getSiegeFrame(Unit* tank)
{
  // The lookup inserts a 0 entry for an unknown tank, so asking also grows the map.
  return SiegeFrameMap[tank];
}

void clearSiegeFramesBeyond(int distance, Position center)
{
  if (center == Positions::None)
  {
    SiegeFrameMap.clear();
    return;
  }
  for (auto entry = SiegeFrameMap.begin(); entry != SiegeFrameMap.end();)
    if (entry->first->getDistance(center) > distance)
      entry = SiegeFrameMap.erase(entry);
    else
      ++entry;
}

UnitAgentSiegeTank::UnitAgentSiegeTank(Unit* unit) : UnitAgent(unit)
{
  initRaceSettings();
}

// Runs for each tank agent made and writes the shared settings again. For a race that is none of
// the three, the range is 160 and the divisor 16, while both counts keep their earlier values.
void UnitAgentSiegeTank::initRaceSettings()
{
  gameState->tankDefenseRange = 160;
  siegeChanceDivisor = 16;
  const Race race = enemyProfile->getEnemyRace();
  if (race == Races::Terran)
  {
    gameState->tankDefenseRange = 192;
    gameState->tankSiegeCount = 5;
    gameState->tankDefenseCount = 5;
    siegeChanceDivisor = 30;
  }
  else if (race == Races::Zerg)
  {
    gameState->tankSiegeCount = 1;
    gameState->tankDefenseCount = 1;
    siegeChanceDivisor = 22;
  }
  else if (race == Races::Protoss)
  {
    gameState->tankDefenseRange = 256;
    gameState->tankSiegeCount = 1;
    gameState->tankDefenseCount = 1;
    siegeChanceDivisor = 12;
  }
}

// The state changes even when the siege is then refused. updateSiege and siegeInFormation order
// the siege on the unit directly, so they bypass the chokepoint test, the state and the command
// delay set here.
bool UnitAgentSiegeTank::siege(bool flag, int startFrame, bool ignoreChoke)
{
  state = flag ? 0 : 6;
  if (!ignoreChoke && isNearNarrowChokepoint(this))
  {
    debugLog("skipping sieging because too close to a narrow chokepoint");
    return false;
  }
  // A failed order reports false with the flag set and true with it unset.
  if (!unit->siege())
    return !flag;
  commandReadyFrame = frameCopy + latencyFrames + 20;
  SiegeStartMap[unit] = startFrame > -1 ? startFrame : gameState->frame;
  return true;
}

bool UnitAgentSiegeTank::isSieged()
{
  return unit->isSieged();
}

bool UnitAgentSiegeTank::isSieging()
{
  return unit->getOrder() == Orders::Sieging;
}

bool UnitAgentSiegeTank::siegeNearPosition(Position target, UnitGroup& siegedTanks, UnitGroup& enemies)
{
  const int frame = gameState->frame;
  // A tank without an entry reads 0, so no siege of this kind happens before frame 1080. The
  // crowding test is strict: with a limit of 1, one sieged tank within 96 is accepted and two are
  // not.
  if (frame - NearSiegeFrameMap[unit] < 1080 || !anyWithin(enemies, unit, 576) || unit->getDistance(target) > 416 ||
      countWithin(siegedTanks, unit, 96) > gameState->tankSiegeCount || !oneIn(siegeChanceDivisor) ||
      !enemies.inWeaponRangeOf(unit).empty())
    return false;
  // The start lies at least 48 frames ahead. If the draws give 0, a siege at frame 1000 counts
  // from 1048 and the timer in updateUnsiege runs out at 1169.
  siege(true, frame + 48 + randomInt(96), true);
  NearSiegeFrameMap[unit] = frame;
  return true;
}

void UnitAgentSiegeTank::siegeInFormation(Position target, int radius, int tankPush)
{
  if (!hasTankSiegeMode())
    return;
  const UnitGroup sieged = siegeTanksSnapshot(55, 56);
  const int frame = gameState->frame;
  int wait = 480 + randomInt(48);
  const int formationFrame = SiegeFrameMap[unit];
  // During a push a tank may not siege in formation again too soon. With draws of 0, one stamped
  // at frame 5000 can be released from 5240 but sieges again only from 5480, or from 5720 with two
  // sieged tanks within 256.
  if (tankPush != 0 && formationFrame > 1)
  {
    if (countWithin(sieged, unit, 256) >= 2)
      wait += 240;
    if (frame - formationFrame < wait)
      return;
  }
  if (countWithin(sieged, unit, 96) > gameState->tankSiegeCount)
    return;
  if (unit->getDistance(target) <= radius && unit->siege())
    setSiegeFrame(unit, frame);
}

bool UnitAgentSiegeTank::updateSiege()
{
  if (!hasTankSiegeMode())
    return false;
  const UnitGroup targets = enemyGroundTargets.exclude(80, 104, 100);
  if (targets.empty())
    return false;
  const UnitGroup sieged = siegeTanksSnapshot(55, 56);
  const Position at = unit->getPosition();
  const UnitGroup near = targets.inRadius(384, false, at);
  if (near.empty())
    return siegeFarFromEnemies(targets, sieged);

  if (near(66)(2).size() > 10)
    return false;
  // A tank that can fire at something from its present mode does so instead of losing time to the
  // mode change.
  if (isWeaponReady() && !near.inWeaponRangeOf(unit).empty())
    return false;
  const UnitGroup attackers = near(66);
  if (!attackers.empty() && attackers.exclude(2).empty())
  {
    // Only melee attackers: worth it only for spellcasters out of reach.
    const UnitGroup casters = near(4);
    if (casters.empty() || !casters.inWeaponRangeOf(unit).empty())
      return false;
  }
  if (!oneIn(25) && near.exclude(86).empty() && near(66, 164).empty())
    return false;
  // A sieged tank cannot hit targets closer than 64, so at least one must stand farther out. The
  // order to siege comes last, so it is given only once the other tests have passed.
  if (near.outsideRadius(64, at.x(), at.y()).empty() || countWithin(sieged, unit, 96) > gameState->tankSiegeCount ||
      !unit->siege())
    return false;
  SiegeStartMap[unit] = gameState->frame;
  if (oneIn(20) && isEnemyTerran())
  {
    // Moves the start ahead: a draw of 600 at frame 9000 gives 9600, and the timer in
    // updateUnsiege stays negative until then.
    SiegeStartMap[unit] += randomInt(720);
    debugLog("Giving very long siege on enemy bonus against Terran");
  }
  return true;
}

bool UnitAgentSiegeTank::siegeFarFromEnemies(const UnitGroup& targets, const UnitGroup& sieged)
{
  if (isEnemyTerran() || !oneIn(24))
    return false;
  const UnitGroup units = targets.exclude(86);
  const Position at = unit->getPosition();
  const bool neighbours = !sieged.inRadius(192, false, at).empty();
  const bool crowded = countWithin(sieged, unit, 96) > gameState->tankSiegeCount;
  if (neighbours && !crowded)
  {
    // This draw comes on top of the one in 24 above. With a divisor of 12 it is one in 24 again,
    // so about one call in 576 gets through.
    if (oneIn(2 * siegeChanceDivisor) && anyWithin(units, unit, 499) && unit->siege())
      return farSiege();
    // Join a sieged neighbour that has an enemy near it.
    for (Unit* tank : sieged)
      if (anyWithin(units, tank, 384))
      {
        unit->siege();
        SiegeStartMap[unit] = gameState->frame + 48;
        return true;
      }
    return false;
  }
  if (neighbours)
    return false;
  if (oneIn(2 * siegeChanceDivisor) && !isInHomeRegion() && anyWithin(units, unit, 576) && unit->siege())
    return farSiege();
  return false;
}

bool UnitAgentSiegeTank::farSiege()
{
  SiegeStartMap[unit] = gameState->frame + randomInt(168);
  debugLog("Sieging far from enemy");
  return true;
}

void UnitAgentSiegeTank::updateUnsiege(int tankPush, bool defensive)
{
  const UnitGroup targets = enemyGroundTargets.exclude(80);
  const int frame = gameState->frame;
  if (!defensive && warManager != nullptr)
  {
    // Both holds in this block come before the range tests, so they keep the tank sieged even with
    // enemies right beside it.
    if (SiegeFrameMap[unit] == 1 && warManager->getAttackStage() == 0)
      return;
    const Position checkpoint = warManager->getAttackCheckpoint();
    if (checkpoint != Positions::None && unit->getDistance(checkpoint) <= 64)
      return;
  }
  const UnitGroup inRange = targets.inWeaponRangeOf(unit);
  if (!inRange.empty())
  {
    if (isWeaponReady())
      return;
    const UnitGroup attackers = inRange(66);
    if (!attackers.empty() && attackers.exclude(2).empty() && inRange(4).empty())
    {
      // Melee attackers at the tank: leave once the siege is old enough.
      if (frame - SiegeStartMap[unit] > 120 && anyWithin(inRange, unit, 128))
        unit->unsiege();
      return;
    }
    // Restarts the clock while targets are in range, so the countdown to unsiege runs from the
    // last such call. It also replaces a start that lay in the future.
    SiegeStartMap[unit] = frame;
    return;
  }
  if (anyWithin(targets, unit, 64))
  {
    unit->unsiege();
    return;
  }
  const int formationFrame = SiegeFrameMap[unit];
  // With no push under way, a tank sieged in formation stays put for as long as no target comes
  // within range or within 64.
  if (formationFrame > 1 && (tankPush == 0 || frame - formationFrame < 240 + randomInt(168)))
    return;
  if (frame - SiegeStartMap[unit] > 120 + randomInt(48))
    unit->unsiege();
}
