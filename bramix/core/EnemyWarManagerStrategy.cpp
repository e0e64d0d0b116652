/*
 * Estimates what the enemy has and how dangerous it is from the units shown so far. onUnitShow
 * raises the air, drop and cloak levels, which never fall here, and marks types whose presence a
 * building gives away. update refreshes the remembered count of the tracked types every eighth
 * frame. The queries ask the enemy profile for known living units first and use the remembered
 * counts when it has none, while isEnemyRushing weighs those numbers against the frame they were
 * reached by.
 */
#include "core/EnemyWarManagerStrategy.h"

#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/UnitFilterIds.h"
#include "core/UnitListRegistry.h"
#include "military/IUnitAgent.h"

#include <algorithm>
#include <initializer_list>

using namespace BWAPI;
using namespace BWAPI::UnitTypes;

namespace
{
constexpr int ZerglingRushKey = 3;
constexpr int ZerglingRushUntil = 9600;
// At the Fastest game speed, 42 ms a frame, this is about 80 seconds.
constexpr int RememberFrames = 1920;
constexpr int RefreshPeriod = 8;

bool isOneOf(UnitType type, std::initializer_list<UnitType> types)
{
  return std::find(types.begin(), types.end(), type) != types.end();
}

// 0 to 4 by the thresholds 1, 4, 7 and 12.
int levelOf(int count)
{
  return count >= 12 ? 4 : count >= 7 ? 3 : count >= 4 ? 2 : count >= 1 ? 1 : 0;
}

struct Step
{
  int count, untilFrame;
};
}  // namespace

EnemyWarManagerStrategy::EnemyWarManagerStrategy(GameState* gameState, IEnemyProfile* enemyProfile)
    : gameState(gameState),
      enemyProfile(enemyProfile),
      trackedTypes{Terran_Marine,         Terran_Medic,        Terran_Wraith,        Terran_Goliath,
                   Terran_Siege_Tank_Tank_Mode, Terran_Siege_Tank_Siege_Mode, Protoss_Zealot, Protoss_Dragoon,
                   Protoss_High_Templar,  Protoss_Reaver,      Zerg_Zergling,        Zerg_Hydralisk,
                   Zerg_Lurker,           Zerg_Mutalisk,       Zerg_Guardian,        Zerg_Ultralisk,
                   Zerg_Defiler}
{
  for (UnitType type : trackedTypes)
  {
    enemyTypeCounts[type] = 0;
    enemyTypeFrames[type] = 0;
  }
  // The only key given an expiry; isThreatActive treats a key without one as lasting.
  threatExpiry[ZerglingRushKey] = ZerglingRushUntil;
}

// A count below the remembered one is believed only once the remembered one is old.
void EnemyWarManagerStrategy::refreshTypeCount(UnitType type)
{
  const int frame = gameState->frame;
  int& stamp = enemyTypeFrames[type];
  // A type already stamped in this frame is not counted twice.
  if (stamp == frame)
    return;
  const int seen = enemyProfile->hasVisibleEnemies() ? static_cast<int>(enemyUnits.ofType(type).size()) : 0;
  int& count = enemyTypeCounts[type];
  // With 5 remembered at frame 1000, seeing 2 at frame 2000 changes nothing; from frame 2921 the
  // lower number is taken. When both are 0 the stamp still moves on, so a recent stamp alone
  // proves no sighting and the count has to be checked with it.
  if (seen >= count || frame - stamp > RememberFrames)
  {
    count = seen;
    stamp = frame;
  }
}

void EnemyWarManagerStrategy::markTypeSeen(UnitType type)
{
  // Also used for types only inferred from others. The fresh stamp keeps the presumed unit
  // believed for the next 1920 frames, and a higher count is left alone.
  enemyTypeFrames[type] = gameState->frame;
  int& count = enemyTypeCounts[type];
  if (count < 1)
    count = 1;
}

void EnemyWarManagerStrategy::update()
{
  if (gameState->frame % RefreshPeriod != 0)
    return;
  for (UnitType type : trackedTypes)
    refreshTypeCount(type);
}

void EnemyWarManagerStrategy::onUnitShow(Unit* unit)
{
  if (!IUnitAgent::factory(unit, false)->isEnemy())
    return;
  const UnitType t = unit->getType();
  const int frame = gameState->frame;
  // Comes first, because the tests below read enemyTypeCounts for this type. hasEnemyUnits reads
  // the enemy profile, so a unit shown for the first time is included there only if the profile
  // has handled the event already.
  refreshTypeCount(t);

  // The air levels are tested from 4 down, each guarded so that a weaker sign cannot lower the
  // level. A Mutalisk means 4 up to frame 17000 and 3 after it. One Stargate means 1, two mean 3,
  // and three, or two with a Fleet Beacon, mean 4.
  if (airThreatLevel < 4 &&
      (isOneOf(t, {Protoss_Carrier, Terran_Battlecruiser, Terran_Physics_Lab, Zerg_Guardian}) ||
       (isOneOf(t, {Protoss_Scout, Terran_Wraith, Zerg_Spire, Zerg_Mutalisk}) && frame <= 17000) ||
       (t == Protoss_Stargate &&
        (enemyProfile->hasEnemyUnits(Protoss_Stargate, 3) ||
         (enemyProfile->hasEnemyUnits(Protoss_Stargate, 2) && getEnemyUnitCount(Protoss_Fleet_Beacon) > 0)))))
  {
    airThreatLevel = 4;
    if ((t == Zerg_Mutalisk || t == Zerg_Guardian) && enemyTypeCounts[t] == 0)
      markTypeSeen(t);
  }
  if (airThreatLevel < 3 &&
      (isOneOf(t, {Zerg_Scourge, Protoss_Fleet_Beacon, Terran_Wraith, Zerg_Spire, Zerg_Mutalisk}) ||
       (t == Protoss_Stargate && enemyProfile->hasEnemyUnits(Protoss_Stargate, 2))))
    airThreatLevel = 3;
  if (airThreatLevel < 2 && isOneOf(t, {Protoss_Fleet_Beacon, Terran_Valkyrie, Protoss_Corsair, Zerg_Devourer}))
    airThreatLevel = 2;
  if (airThreatLevel < 1 &&
      (isOneOf(t, {Protoss_Arbiter, Protoss_Arbiter_Tribunal, Protoss_Robotics_Support_Bay, Protoss_Stargate}) ||
       (t.isFlyer() && t.canAttack())))
    airThreatLevel = 1;

  // Buildings that merely lead to transports give level 1; a transport itself or one of the two
  // add-on signs below gives 4 at once.
  if (dropThreatLevel == 0 && isOneOf(t, {Terran_Starport, Zerg_Lair, Zerg_Hive, Protoss_Robotics_Facility}))
    dropThreatLevel = 1;
  if (dropThreatLevel < 4 &&
      isOneOf(t, {Terran_Dropship, Protoss_Shuttle, Protoss_Robotics_Support_Bay, Terran_Control_Tower}))
    dropThreatLevel = 4;

  if (cloakThreatLevel < 3 && isOneOf(t, {Protoss_Dark_Templar, Protoss_Templar_Archives}))
    cloakThreatLevel = 3;
  if (cloakThreatLevel != 4 && t == Protoss_Arbiter)
    cloakThreatLevel = 4;

  if (std::find(trackedTypes.begin(), trackedTypes.end(), t) != trackedTypes.end() && enemyTypeCounts[t] == 0)
    enemyTypeCounts[t] = 1;

  // Dark Templar on the way: no early expansion to defend.
  if (t == Protoss_Templar_Archives && enemyTypeCounts[Protoss_Dark_Templar] == 0)
  {
    markTypeSeen(Protoss_Dark_Templar);
    if (frame <= 8000)
      gameState->cancelScheduledExpansion();
  }
  // A Hydralisk Den shown before any Hydralisk marks both Hydralisks and Lurkers as present.
  if ((t == Zerg_Hydralisk || t == Zerg_Hydralisk_Den) && enemyTypeCounts[Zerg_Hydralisk] < 1)
  {
    markTypeSeen(Zerg_Hydralisk);
    markTypeSeen(Zerg_Lurker);
  }
  // Any shown enemy can set this off, not just a Zerg one: it is enough that Hydralisks or their
  // den and a Lair or Hive are known while no Lurker is counted.
  if (enemyTypeCounts[Zerg_Lurker] < 1 &&
      (t == Zerg_Lurker || t == Zerg_Lurker_Egg ||
       ((getEnemyUnitCount(Zerg_Hydralisk) > 0 || getEnemyUnitCount(Zerg_Hydralisk_Den) > 0) &&
        (getEnemyUnitCount(Zerg_Lair) > 0 || getEnemyUnitCount(Zerg_Hive) > 0))))
  {
    markTypeSeen(Zerg_Hydralisk);
    markTypeSeen(Zerg_Lurker);
    cloakThreatLevel = std::max(cloakThreatLevel, 2);
  }
  // The flag is never cleared here; isThreatActive stops honouring it at frame 9600.
  if (t == Zerg_Zergling && isEnemyRushing(Zerg_Zergling, false))
    threatFlags[ZerglingRushKey] = true;
  if (t == Protoss_Gateway && isEnemyRushing(Protoss_Gateway, false))
    markTypeSeen(Protoss_Zealot);
  if (t == Zerg_Spawning_Pool && isEnemyRushing(Zerg_Spawning_Pool, unit->isCompleted()))
    threatFlags[ZerglingRushKey] = true;
}

bool EnemyWarManagerStrategy::isEnemyRushing(UnitType type, bool completed)
{
  // The step tables ask for more units as time passes. At frame 6000 the step of 5 infantry by
  // 5800 has lapsed, so 6 are no rush but 7 are, by the step that runs to 6800.
  const int f = gameState->frame;
  // The first step whose frame has not passed and whose count is reached.
  const auto anyStep = [f](std::initializer_list<Step> steps, auto reached) {
    for (const Step& step : steps)
      if (f <= step.untilFrame && reached(step.count))
        return true;
    return false;
  };
  const auto profileHas = [this](UnitType of) {
    return [this, of](int count) { return enemyProfile->hasEnemyUnits(of, count); };
  };
  if (type == Terran_Marine && f <= 10400)
  {
    const int infantry = getEnemyUnitCount(Terran_Marine) + getEnemyUnitCount(Terran_Medic);
    if (anyStep({{5, 5800}, {7, 6800}, {8, 7200}, {10, 7700}, {12, 8200}, {14, 8500}},
                [infantry](int count) { return infantry >= count; }))
      return true;
    // Two Barracks or an Academy without a Factory point to an infantry attack before the Marines
    // themselves are counted.
    if (f <= 7700 &&
        (enemyProfile->hasEnemyUnits(Terran_Barracks, 2) || getEnemyUnitCount(Terran_Academy) >= 1) &&
        getEnemyUnitCount(Terran_Factory) == 0)
      return true;
  }
  if (type == Protoss_Zealot && f <= 10400 &&
      anyStep({{3, 5800}, {4, 6400}, {5, 6800}, {6, 7200}, {7, 7700}, {8, 8200}, {9, 8500}, {10, 8800}},
              profileHas(Protoss_Zealot)))
    return true;
  if (type == Zerg_Lurker && f <= 17600 && anyStep({{2, 11000}, {3, 14800}}, profileHas(Zerg_Lurker)))
    return true;
  if (type == Zerg_Zergling)
  {
    const int zerglings = getEnemyUnitCount(Zerg_Zergling);
    if (anyStep({{6, 4200}, {8, 4600}}, [zerglings](int count) { return zerglings >= count; }))
      return true;
  }
  // Two Gateways without a Cybernetics Core count only if no Assimilator is known either; with
  // three the gas no longer matters.
  if (type == Protoss_Gateway && f <= 8000 && enemyProfile->hasEnemyUnits(Protoss_Gateway, 2) &&
      getEnemyUnitCount(Protoss_Cybernetics_Core) == 0 &&
      (getEnemyUnitCount(Protoss_Assimilator) == 0 || enemyProfile->hasEnemyUnits(Protoss_Gateway, 3)))
    return true;
  // This early the pool counts in any state. From frame 2051 to 3300 it has to be completed, which
  // the last line tests.
  if (type == Zerg_Spawning_Pool && f <= 2050)
    return true;
  return f <= 3300 && completed;
}

// Callers pass the filter number of the Vultures (92) or the Siege Tanks (94).
bool EnemyWarManagerStrategy::needsAntiAir(int filter)
{
  if (playerProfile->getGas() < 100 || airThreatLevel < 3)
    return false;
  // Any other filter number leaves mech at 0, and so the smaller limit below applies.
  const int mech = filter == VultureFilter     ? static_cast<int>(ownVultures.size())
                   : filter == SiegeTankFilter ? static_cast<int>(ownSiegeTanks.size())
                                               : 0;
  if (ownBuildings(ArmoryFilter, ControlTowerFilter).empty())
    return false;
  const int antiAir = static_cast<int>(ownAntiAirUnits.size());
  // With few mech units the answer is yes until there are 5 anti-air units. From 3 mech units at
  // level 4, or 6 at level 3, the limit rises to 12, and beyond that the enemy's armed flyers must
  // outweigh ours: a value of 1000 counts as 1300.
  if (!((airThreatLevel >= 4 && mech >= 3) || mech >= 6))
    return antiAir <= 4;
  if (antiAir <= 12)
    return true;
  return 13 * enemyUnits(FlyerFilter)(CanAttackFilter).sumAgentValue() / 10 > ownAntiAirUnits.sumAgentValue();
}

int EnemyWarManagerStrategy::getAirThreatLevel()
{
  return airThreatLevel;
}

int EnemyWarManagerStrategy::getDropThreatLevel()
{
  return dropThreatLevel;
}

int EnemyWarManagerStrategy::getEnemyMechLevel()
{
  // The two Siege Tank modes are separate unit types in BWAPI, so both have to be added.
  return levelOf(getEnemyUnitCount(Terran_Siege_Tank_Siege_Mode) + getEnemyUnitCount(Terran_Goliath) +
                 getEnemyUnitCount(Terran_Siege_Tank_Tank_Mode));
}

int EnemyWarManagerStrategy::getEnemyTankLevel()
{
  return levelOf(getEnemyUnitCount(Terran_Siege_Tank_Siege_Mode) + getEnemyUnitCount(Terran_Siege_Tank_Tank_Mode));
}

int EnemyWarManagerStrategy::getCloakThreatLevel()
{
  return cloakThreatLevel;
}

// The known living units; without any, one while the type was seen in the last 1920 frames.
int EnemyWarManagerStrategy::getEnemyUnitCount(UnitType type)
{
  const int known = enemyProfile->countEnemyUnits(type);
  if (known != 0)
    return known;
  // Memory gives 1 at most, whatever count was remembered. Templar Archives first shown at frame
  // 5000 make this report one Dark Templar up to frame 6920.
  return gameState->frame - enemyTypeFrames[type] <= RememberFrames && enemyTypeCounts[type] > 0 ? 1 : 0;
}

int EnemyWarManagerStrategy::getLastSeenFrame(UnitType type)
{
  return enemyTypeFrames[type];
}

bool EnemyWarManagerStrategy::isThreatActive(int key)
{
  const auto flag = threatFlags.find(key);
  const bool set = flag != threatFlags.end() && flag->second;
  const auto expiry = threatExpiry.find(key);
  // The expiry frame itself is excluded: a Zergling rush flag is active at frame 9599 and no
  // longer at 9600. A key that was never set gives false.
  return expiry != threatExpiry.end() ? gameState->frame < expiry->second && set : set;
}

std::vector<UnitType> EnemyWarManagerStrategy::getEnemyTypes()
{
  return trackedTypes;
}

int EnemyWarManagerStrategy::getEnemyGroundArmyCount()
{
  int count = 0;
  // Presumed units enter the sum too, so a Hydralisk Den alone can add one Hydralisk and one
  // Lurker. Marines and Zerglings are not in the list.
  for (UnitType type : {Protoss_Dragoon, Protoss_Reaver, Protoss_Zealot, Zerg_Ultralisk, Zerg_Lurker, Zerg_Hydralisk,
                        Terran_Goliath, Terran_Siege_Tank_Tank_Mode, Terran_Siege_Tank_Siege_Mode})
    count += getEnemyUnitCount(type);
  return count;
}

int EnemyWarManagerStrategy::getEnemyAirArmyCount()
{
  int count = 0;
  for (UnitType type :
       {Zerg_Mutalisk, Zerg_Guardian, Protoss_Scout, Protoss_Carrier, Terran_Wraith, Terran_Battlecruiser})
    count += getEnemyUnitCount(type);
  return count;
}

bool EnemyWarManagerStrategy::hasEnemyHeavyUnits()
{
  // Mech level above 2 means at least 7 tanks and Goliaths. Since memory yields no more than 1 per
  // type, a remembered unit alone can meet only the Defiler's limit.
  return getEnemyMechLevel() > 2 || getEnemyUnitCount(Protoss_High_Templar) > 2 ||
         getEnemyUnitCount(Protoss_Reaver) > 2 || getEnemyUnitCount(Zerg_Lurker) > 2 ||
         getEnemyUnitCount(Zerg_Ultralisk) > 1 || getEnemyUnitCount(Zerg_Defiler) >= 1;
}
