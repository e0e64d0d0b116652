// Cloak and decloak, scans of hidden enemies, Stim Packs and Bunkers: abilities used when
// enemies come close.
#include "core/UnitGroup.h"

#include "core/GameState.h"
#include "core/OrderGates.h"
#include "core/PlayerProfile.h"
#include "core/UnitListRegistry.h"
#include "military/IUnitAgent.h"

using namespace BWAPI;

namespace
{
constexpr int CloakWindow = 360;
constexpr int ScanMemory = 216;
constexpr int ScanCover = 288;
constexpr int DetectorCover = 224;
constexpr int FighterReach = 385;
constexpr int StimPause = 48;
constexpr int BunkerReach = 128;

// Filled by cloaking only. Decloaking leaves no entry, so a unit stays cloaked for at least 360
// frames under these orders but may cloak again right after decloaking.
std::map<Unit*, int> cloakFrames;
// Keyed by the place scanned, not by the enemy, so one sweep counts for the other hidden enemies
// around it. Old entries stay until clearAbilityOrderMemory and are passed over by age.
std::map<Position, int> recentScans;
std::map<Unit*, int> stimFrames;

bool hasU238Shells()
{
  Player* self = playerProfile->getPlayer();
  return self != nullptr && self->getUpgradeLevel(UpgradeTypes::U_238_Shells) > 0;
}

int groundRange(Unit* unit)
{
  return unit->getType().groundWeapon().maxRange();
}

// The units the two cloak orders may ask now.
template <typename Ask> void askOutsideCloakWindow(const UnitGroup& group, Ask ask)
{
  const int frame = gameState->frame;
  for (Unit* unit : group)
    if (gateFrame(engagedUnits, unit) == 0 && frame - gateFrame(cloakFrames, unit) >= CloakWindow)
      ask(unit, frame);
}

bool scannedLately(Unit* enemy, int frame)
{
  // A sweep cast at frame 1000 counts through frame 1216, for enemies less than 288 pixels from
  // its centre.
  for (const auto& [position, scanFrame] : recentScans)
    if (frame - scanFrame <= ScanMemory && enemy->getDistance(position) < ScanCover)
      return true;
  return false;
}

// A fighter near the enemy that aims at it or at nothing and has it in range.
bool fighterReady(const UnitGroup& fighters, Unit* enemy)
{
  // The radius only narrows the candidates; isInWeaponRange below makes the real decision.
  const UnitGroup near = fighters.inRadius(FighterReach, false, enemy->getPosition());
  for (Unit* fighter : enemy->getType().isFlyer() ? near(6) : near(7))
  {
    // The order target stands in when the unit has no direct target. A fighter busy with another
    // enemy does not justify a scan.
    Unit* target = fighter->getTarget();
    if (target == nullptr)
      target = fighter->getOrderTarget();
    if ((target == enemy || target == nullptr) && fighter->isInWeaponRange(enemy))
      return true;
  }
  return false;
}
}  // namespace

// The maps hold unit pointers and frame numbers, which mean nothing in another game, so they have
// to be emptied between games.
void clearAbilityOrderMemory()
{
  cloakFrames.clear();
  recentScans.clear();
  stimFrames.clear();
}

void UnitGroup::cloakWhenTargeted() const
{
  // The window starts only when the agent reports that it cloaked; otherwise the unit is asked
  // again on the next call.
  askOutsideCloakWindow(*this, [](Unit* unit, int frame) {
    if (IUnitAgent::factory(unit, false)->cloakIfTargeted())
      cloakFrames[unit] = frame;
  });
}

void UnitGroup::decloakWhenSafe() const
{
  askOutsideCloakWindow(*this, [](Unit* unit, int) { IUnitAgent::factory(unit, false)->decloakIfSafe(); });
}

void UnitGroup::scanCloakedEnemies() const
{
  if (units.empty())
    return;
  const int frame = gameState->frame;
  // Filter 66 is CanAttackFilter and 41 is LoadedFilter, so units inside a transport or Bunker do
  // not count as fighters.
  const UnitGroup fighters = ownUsableUnits(66).exclude(21, 41, 58, 42, 43);
  const UnitGroup detectors = ownUsableUnits(76).exclude(21);
  for (Unit* enemy : units)
  {
    // A hidden enemy that is already detected can be attacked without a sweep. An enemy that is
    // neither cloaked nor burrowed gets past this test, so the group is expected to hold hidden
    // ones.
    if ((enemy->isCloaked() || enemy->isBurrowed()) && enemy->isDetected())
      continue;
    if (scannedLately(enemy, frame) || anyWithin(detectors, DetectorCover, enemy->getPosition()) ||
        !fighterReady(fighters, enemy))
      continue;
    // Attribute 3 is energy, and 50 is the price of one sweep.
    Unit* comsat = ownCompletedBuildings(148)(3, ">=", 50).getRandom();
    if (comsat == nullptr)
      continue;
    comsat->useTech(TechTypes::Scanner_Sweep, enemy->getPosition());
    // Recorded inside the loop, so the next enemy of the same group sees this sweep and does not
    // trigger a second one close by.
    recentScans[enemy->getPosition()] = frame;
  }
}

void UnitGroup::useStimPacks() const
{
  if (units.empty())
    return;
  const int frame = gameState->frame;
  const UnitGroup targets = enemyUnits(16).exclude(58);
  // Filter 69 is FlyerFilter: a Firebat's weapon cannot hit flyers, so they must not make it use a
  // Stim Pack or enter a Bunker.
  const UnitGroup groundTargets = targets.exclude(69);
  for (Unit* unit : units)
  {
    // A dose given at frame 1000 blocks the next through frame 1048. Together with the stim timer
    // test below, this avoids repeated doses, each of which costs hit points.
    if (frame - gateFrame(stimFrames, unit) <= StimPause)
      continue;
    const UnitType type = unit->getType();
    const Position at = unit->getPosition();
    bool needed = false;
    // Types other than Firebat and Marine leave needed false and are passed over. A Marine's limit
    // is four tiles, or five with U-238 Shells.
    if (type == UnitTypes::Terran_Firebat)
      needed = anyWithin(groundTargets, groundRange(unit), at);
    else if (type == UnitTypes::Terran_Marine)
      needed = anyWithin(targets, hasU238Shells() ? 160 : 128, at);
    if (needed && unit->getStimTimer() == 0)
    {
      unit->useTech(TechTypes::Stim_Packs);
      stimFrames[unit] = frame;
    }
  }
}

void UnitGroup::loadIntoBunkers() const
{
  if (units.empty())
    return;
  // Attribute 37 counts the units loaded, so this keeps the Bunkers with fewer than four inside.
  const UnitGroup bunkers = ownCompletedBuildings(164)(37, "<", 4);
  if (bunkers.empty())
    return;
  const UnitGroup targets = enemyUnits.exclude(58);
  const UnitGroup groundTargets = targets.exclude(69);
  const UnitGroup shortRanged = targets(2);
  for (Unit* unit : units)
  {
    Unit* bunker = bunkers.inRadius(BunkerReach, false, unit->getPosition()).last();
    if (bunker == nullptr)
      continue;
    const Position at = bunker->getPosition();
    bool enter;
    // Ranges are measured from the Bunker, where the unit would fire from. A Firebat also goes in
    // when an enemy from shortRanged is within 96 pixels of the Firebat itself.
    if (unit->getType() == UnitTypes::Terran_Firebat)
      enter = anyWithin(groundTargets, groundRange(unit), at) || anyWithin(shortRanged, 96, unit->getPosition());
    else
      enter = anyWithin(targets, hasU238Shells() ? 192 : 160, at);
    if (enter)
      unit->rightClick(bunker);
  }
}
