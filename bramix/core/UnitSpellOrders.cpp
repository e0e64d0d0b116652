// The Terran spells: each caster looks for one target by fixed rules and casts on the first
// that passes; casters and targets are paced by their own maps per spell.
#include "core/UnitGroup.h"

#include "core/EnemyProfile.h"
#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/OrderGates.h"
#include "core/PathHelpers.h"
#include "core/UnitListRegistry.h"
#include "military/IUnitAgent.h"

#include <cmath>
#include <initializer_list>

using namespace BWAPI;

// Every selection takes the units in reach first: the filters cost more than the distances.
namespace
{
// After a cast the caster is looked at again 96 frames later.
constexpr int CastPause = 72;
// More than the half diagonal of any unit: the units around a target within reach of a caster
// lie within reach plus the radius around the target plus this.
constexpr int UnitSlack = 128;

// Frame stamps that pace one spell. A stamp may lie in the future, which lengthens the pause by
// that much. The target stamps are shared by all casters of the spell, so they also keep two
// casters from picking the same target.
struct SpellGates
{
  std::map<Unit*, int> casters;
  std::map<Unit*, int> targets;
};

SpellGates opticalFlareGates, irradiateGates, empGates, matrixGates, yamatoGates, lockdownGates;
// Kept apart from SpellGates because a nuclear strike paces only the Ghost and has no stamps for
// targets.
std::map<Unit*, int> nukeCasterFrames;
// Keyed by the centre of the units hit, not by the position of the unit aimed at. Old entries stay
// until the clear; nearRecentEmp ignores them by age.
std::map<Position, int> recentEmpCenters;

bool isAnyOf(UnitType type, std::initializer_list<UnitType> types)
{
  for (UnitType listed : types)
    if (type == listed)
      return true;
  return false;
}

int hitPointsAndShields(Unit* unit)
{
  return IUnitAgent::factory(unit, false)->getHitPointsAndShields();
}

// The common walk: each caster due for a look casts on the first candidate whose target gate
// lies `targetPause` back and that passes the test.
template <typename Candidates, typename Passes>
void castOnFirst(const UnitGroup& casters, SpellGates& gates, TechType tech, int targetPause,
                 Candidates candidatesOf, Passes passes)
{
  const int frame = gameState->frame;
  for (Unit* caster : casters)
  {
    if (frame - gateFrame(gates.casters, caster) < LookPause)
      continue;
    // Stamped before the search, so a caster that finds no target also waits LookPause before the
    // next, costly selection.
    gates.casters[caster] = frame;
    const UnitGroup candidates = candidatesOf(caster);
    for (Unit* target : candidates)
    {
      // The cheap gate comes before the test of the spell. The test also gets the whole candidate
      // group, which castIrradiate needs to count neighbours.
      if (frame - gateFrame(gates.targets, target) < targetPause || !passes(caster, target, candidates))
        continue;
      caster->useTech(tech, target);
      // Replaces the stamp set above: a cast at frame 1000 stores 1072, and LookPause only starts
      // to count from there.
      gates.casters[caster] = frame + CastPause;
      // Takes effect within the same loop: for the next caster the difference is 0, below every
      // targetPause in use, so it goes on to another target.
      gates.targets[target] = frame;
      break;
    }
  }
}

// Weights for the threshold of 2 in chooseEmpCenter: one spellcaster of the listed types reaches
// it alone, while other spellcasters need a second one beside them.
int empWeight(UnitType type)
{
  if (!type.isSpellcaster())
    return 0;
  return isAnyOf(type, {UnitTypes::Protoss_Dark_Templar, UnitTypes::Protoss_High_Templar, UnitTypes::Terran_Ghost,
                        UnitTypes::Terran_Science_Vessel, UnitTypes::Zerg_Queen, UnitTypes::Zerg_Defiler})
             ? 2
             : 1;
}

bool nearRecentEmp(Position center, int frame)
{
  for (const auto& [position, castFrame] : recentEmpCenters)
  {
    const double dx = position.x() - center.x(), dy = position.y() - center.y();
    // A cast at frame 1000 blocks centres less than 96 pixels away up to and including frame 1168.
    if (frame - castFrame <= 168 && std::sqrt(dx * dx + dy * dy) < 96.0)
      return true;
  }
  return false;
}

// The first candidate the Vessel may shock, with the units around it; null when none. The
// units that may be hit are taken from the enemies near the Vessel, which hold them all.
Unit* chooseEmpCenter(const UnitGroup& candidates, const UnitGroup& nearVessel, const UnitGroup& ownCasters,
                      int frame, bool healthy, Position& around)
{
  for (Unit* center : candidates)
  {
    const int shields = center->getShields();
    // castEmpShockwave stamps its target 120 frames ahead, so a unit hit at frame 1000 can be the
    // centre again from frame 1600. Shields of 1 to 32 rule a unit out, but 0 does not, since a
    // spellcaster without shields is still worth hitting for its energy.
    if (frame - gateFrame(empGates.targets, center) < 480 || (shields >= 1 && shields <= 32))
      continue;
    const Position at = center->getPosition();
    // Drawn from nearVessel rather than from the candidates, so units that may not be the centre
    // themselves still add their shields and weight.
    const UnitGroup hit = nearVessel.inRadius(64, false, at);
    int shieldSum = 0, weight = 0;
    for (Unit* unit : hit)
    {
      shieldSum += unit->getShields();
      weight += empWeight(unit->getType());
    }
    // Either sum is enough. Four units with 60 shields each make 240 and fail unless spellcasters
    // among them bring the weight to 2.
    if (shieldSum < 250 && weight < 2)
      continue;
    // Written for rejected candidates too, so the caller may use `around` only when a unit is
    // returned.
    around = hit.getCenter();
    // A Vessel that is not healthy skips this test and may cast where a shockwave has just gone
    // off.
    if (healthy && nearRecentEmp(around, frame))
      continue;
    if (ownCasters.countInRadius(64, at.x(), at.y(), true) > 0)
      continue;
    return center;
  }
  return nullptr;
}

// `nearGhost`: the enemies near the Ghost, which hold every unit around its targets.
bool isNukeTarget(Unit* target, const UnitGroup& nearGhost)
{
  // A target this weak is not worth aiming at, though it still adds to the score of a stronger one
  // nearby.
  if (hitPointsAndShields(target) <= 32)
    return false;
  const Position at = target->getPosition();
  const UnitGroup around = nearGhost.inRadius(160, false, at);
  int score = 0;
  for (Unit* unit : around)
  {
    score += hitPointsAndShields(unit);
    if (isAnyOf(unit->getType(),
                {UnitTypes::Terran_Missile_Turret, UnitTypes::Zerg_Spore_Colony, UnitTypes::Protoss_Photon_Cannon}))
      score += 712;
  }
  // Two ways to qualify: a score of 950, or at least four units that together make 316. A Missile
  // Turret with 200 hit points scores 200 + 712 = 912, so alone it falls short, and any neighbours
  // with 38 points between them tip it over.
  if (score < 950 && !(score >= 316 && around.size() >= 4))
    return false;
  // Spares the own army: with three or more usable units within 320 pixels the target is refused.
  return ownUsableUnits.countInRadius(320, at.x(), at.y(), false) <= 2;
}
}  // namespace

// A new spell must add its SpellGates to this list, or its stamps outlive the clear.
void clearSpellOrderMemory()
{
  for (SpellGates* gates : {&opticalFlareGates, &irradiateGates, &empGates, &matrixGates, &yamatoGates, &lockdownGates})
  {
    gates->casters.clear();
    gates->targets.clear();
  }
  nukeCasterFrames.clear();
  recentEmpCenters.clear();
}

void UnitGroup::castOpticalFlare() const
{
  castOnFirst(
      *this, opticalFlareGates, TechTypes::Optical_Flare, 288,
      [](Unit* medic) {
        return enemyUnits.inRadiusOfUnit(416, medic).usableUnits() + ownSpiderMines.inRadiusOfUnit(256, medic);
      },
      [](Unit* medic, Unit* target, const UnitGroup&) {
        if (target->isBlind())
          return false;
        // The listed types are taken whatever the Medic's energy; the others must pass the energy
        // test below.
        if (!isAnyOf(target->getType(), {UnitTypes::Terran_Vulture_Spider_Mine, UnitTypes::Protoss_High_Templar,
                                         UnitTypes::Zerg_Defiler, UnitTypes::Terran_Ghost, UnitTypes::Zerg_Queen}))
        {
          const int energy = medic->getEnergy(), health = hitPointsAndShields(target);
          // The weaker the target, the more energy it takes: with 45 points left it needs 250,
          // with 60 it needs 200, and from 80 on the energy no longer matters.
          if ((energy < 250 && health < 50) || (energy < 200 && health < 80))
            return false;
        }
        return getGroundDistance(medic->getTilePosition(), target->getTilePosition()) <= 352;
      });
}

void UnitGroup::castIrradiate() const
{
  castOnFirst(
      *this, irradiateGates, TechTypes::Irradiate, 288,
      [](Unit* vessel) { return enemyUnits.inRadiusOfUnit(500, vessel)(73).exclude(86, 41, 58, 39); },
      [](Unit* vessel, Unit* target, const UnitGroup& candidates) {
        if (target->isIrradiated())
          return false;
        const UnitType type = target->getType();
        const int hitPoints = target->getHitPoints();
        const Position at = target->getPosition();
        // The conditions are alternatives, and one is enough. A Vessel below 50 hit points takes
        // the first target not yet irradiated, whatever its type. The crowd count at the end
        // includes the target itself, so four other candidates within 64 pixels suffice.
        return vessel->getHitPoints() < 50 ||
               isAnyOf(type, {UnitTypes::Protoss_High_Templar, UnitTypes::Zerg_Defiler, UnitTypes::Terran_Ghost}) ||
               (isAnyOf(type, {UnitTypes::Zerg_Lurker, UnitTypes::Zerg_Queen}) && hitPoints >= 36) ||
               (type == UnitTypes::Zerg_Ultralisk && hitPoints >= 250) ||
               (isAnyOf(type, {UnitTypes::Terran_Medic, UnitTypes::Terran_SCV, UnitTypes::Zerg_Drone}) &&
                hitPoints >= 36 && vessel->getEnergy() >= 175) ||
               hitPointsAndShields(target) >= 120 || candidates.countInRadius(64, at.x(), at.y(), false) >= 5;
      });
}

// Walks the casters itself instead of using castOnFirst, because the target depends on the units
// around it and the Vessel may have to fly closer before it casts.
void UnitGroup::castEmpShockwave() const
{
  const int frame = gameState->frame;
  UnitGroup ownCasters;
  bool castersKnown = false;
  for (Unit* vessel : units)
  {
    if (frame - gateFrame(empGates.casters, vessel) < LookPause)
      continue;
    empGates.casters[vessel] = frame;
    const UnitGroup candidates = enemyUnits.inRadiusOfUnit(500, vessel).excludeBuildingsAnd(47, 41, 58, 134, 137);
    if (candidates.size() < 2)
      continue;
    // Selected at most once per call, and only when some Vessel has enough candidates to need it;
    // the later Vessels reuse it.
    if (!castersKnown)
    {
      ownCasters = ownUsableUnits.exclude(4)(3, ">=", 65);
      castersKnown = true;
    }
    // 500 + 64 + 128 = 692 pixels, wide enough to hold every unit that can stand within 64 pixels
    // of a candidate. A smaller radius would undercount the shields around targets at the edge.
    const UnitGroup nearVessel = enemyUnits.inRadiusOfUnit(500 + 64 + UnitSlack, vessel).exclude(86, 41, 58);
    const bool healthy = hitPointsAndShields(vessel) >= 50;
    Position around = Positions::None;
    Unit* center = chooseEmpCenter(candidates, nearVessel, ownCasters, frame, healthy, around);
    if (center == nullptr)
      continue;
    const Position target = center->getPosition();
    // Only a healthy Vessel closes in first. A damaged one casts from where it is, as it may not
    // live to do so later.
    if (healthy && vessel->getDistance(target) >= 288)
    {
      // Closer first; looked at again 6 frames later.
      vessel->rightClick(getPositionTowards(96, false, vessel->getPosition(), target));
      empGates.casters[vessel] = frame - 18;
      continue;
    }
    vessel->useTech(TechTypes::EMP_Shockwave, target);
    empGates.casters[vessel] = frame + CastPause;
    // These two entries also steer the Vessels later in this loop away from the same unit and the
    // same spot.
    empGates.targets[center] = frame + 120;
    recentEmpCenters[around] = frame;
  }
}

void UnitGroup::castDefensiveMatrix() const
{
  castOnFirst(
      *this, matrixGates, TechTypes::Defensive_Matrix, 48,
      [](Unit* vessel) {
        const UnitGroup threats =
            enemyUnits.inRadiusOfUnit(450, vessel)(66).exclude(80, 40, 41, 58, 88).exclude(104, 71, 100);
        // Without a threat nearby the Vessel gets no candidates, which also saves the selection of
        // own units.
        if (threats.empty())
          return UnitGroup();
        return ownUsableUnits.inRadiusOfUnit(450, vessel)(94, 93, 96, 92, 99, 97)(0, "<=", 70)(0, ">=", 10);
      },
      [](Unit*, Unit* target, const UnitGroup&) {
        // A target that still has a matrix is passed over only while the matrix has 50 points and
        // 2 timer units left; one worn down to 40 points may be renewed.
        return !(target->isDefenseMatrixed() && target->getDefenseMatrixPoints() >= 50 &&
                 target->getDefenseMatrixTimer() >= 2);
      });
}

void UnitGroup::castYamatoGun() const
{
  castOnFirst(
      *this, yamatoGates, TechTypes::Yamato_Gun, 288,
      [](Unit* cruiser) { return enemyUnits.inRadiusOfUnit(500, cruiser).exclude(41, 58, 42); },
      [](Unit* cruiser, Unit* target, const UnitGroup&) {
        const UnitType type = target->getType();
        // These types are worth the shot at any health and any energy that allows the cast.
        if (isAnyOf(type, {UnitTypes::Protoss_Arbiter, UnitTypes::Protoss_Carrier, UnitTypes::Protoss_Photon_Cannon,
                           UnitTypes::Protoss_Reaver, UnitTypes::Protoss_Shuttle, UnitTypes::Zerg_Spore_Colony,
                           UnitTypes::Zerg_Ultralisk, UnitTypes::Zerg_Devourer, UnitTypes::Terran_Battlecruiser,
                           UnitTypes::Terran_Wraith, UnitTypes::Terran_Missile_Turret,
                           UnitTypes::Terran_Siege_Tank_Siege_Mode}))
          return true;
        // The second rank needs at least 80 points on the target and 250 energy on the cruiser; a
        // type in neither list is refused.
        return isAnyOf(type, {UnitTypes::Protoss_Stargate, UnitTypes::Protoss_High_Templar,
                              UnitTypes::Protoss_Dark_Archon, UnitTypes::Protoss_Archon, UnitTypes::Zerg_Defiler,
                              UnitTypes::Terran_Science_Vessel, UnitTypes::Terran_Bunker}) &&
               hitPointsAndShields(target) >= 80 && cruiser->getEnergy() >= 250;
      });
}

void UnitGroup::castLockdown() const
{
  // Ghosts that launchNuke has claimed are left out, so a lockdown does not break off a strike or
  // spend the energy that keeps them cloaked.
  UnitGroup free;
  for (Unit* ghost : units)
    if (gateFrame(engagedUnits, ghost) == 0)
      free.push_back(ghost);
  castOnFirst(
      free, lockdownGates, TechTypes::Lockdown, 72,
      [](Unit* ghost) { return enemyUnits.inRadiusOfUnit(450, ghost).heavyTargets().exclude(41, 58); },
      [](Unit* ghost, Unit* target, const UnitGroup&) {
        // A lock about to run out, with a timer below 2, may be renewed. The target pause of 72
        // covers the time in which a shot is under way and isLockedDown is still false.
        if (target->isLockedDown() && target->getLockdownTimer() >= 2)
          return false;
        // A Ghost near death or rich in energy locks any candidate; otherwise the energy is saved
        // for the six listed types.
        return hitPointsAndShields(ghost) < 20 || ghost->getEnergy() >= 190 ||
               isAnyOf(target->getType(), {UnitTypes::Protoss_Arbiter, UnitTypes::Protoss_Carrier,
                                           UnitTypes::Terran_Battlecruiser, UnitTypes::Protoss_Reaver,
                                           UnitTypes::Protoss_Shuttle, UnitTypes::Terran_Dropship});
      });
}

// Takes each Ghost through steps spread over several calls: cloak once a nuke is ready, then
// strike, or walk towards the enemy start while there is no target. The engagedUnits entry is
// updated on the way, so castLockdown should see the state left by the latest call.
void UnitGroup::launchNuke() const
{
  const int frame = gameState->frame;
  const bool nukeReady = !ownCompletedBuildings(149)(29).empty();
  for (Unit* ghost : units)
  {
    // Read before any order is given here, since those orders would change the answer.
    const bool waiting = ghost->isIdle() || IUnitAgent::factory(ghost, false)->isHoldingPosition() ||
                         ghost->isFollowing();
    // Runs ahead of the LookPause gate, so an uncloaked Ghost is checked on every call. It goes no
    // further in this call even when it has just cloaked; the strike needs a later one.
    if (nukeReady && !ghost->isCloaked())
    {
      const bool cloaks = ghost->getEnergy() >= 99 && waiting;
      if (cloaks)
        ghost->cloak();
      engagedUnits[ghost] = cloaks ? 1 : 0;
      continue;
    }
    if (frame - gateFrame(nukeCasterFrames, ghost) < LookPause)
      continue;
    nukeCasterFrames[ghost] = frame;
    // With no nuke left, a Ghost still walking for a strike is halted once and released for
    // lockdown.
    if (!nukeReady)
    {
      if (gateFrame(engagedUnits, ghost) != 0 && ghost->isMoving())
        ghost->stop();
      engagedUnits[ghost] = 0;
      continue;
    }
    engagedUnits[ghost] = 1;
    // Too little energy to stay cloaked for long, so the Ghost is released instead of being sent
    // on.
    if (ghost->getEnergy() <= 25)
    {
      engagedUnits[ghost] = 0;
      continue;
    }
    bool struck = false;
    const UnitGroup near = enemyUnits.inRadiusOfUnit(512, ghost).exclude(58, 134, 137);
    // 512 + 160 + 128 = 800 pixels, so isNukeTarget sees the full surroundings even of a target at
    // the edge of reach. It is built only when there are two enemies to choose from.
    const UnitGroup nearGhost =
        near.size() >= 2 ? enemyUnits.inRadiusOfUnit(512 + 160 + UnitSlack, ghost).exclude(58) : UnitGroup();
    if (near.size() >= 2)
      for (Unit* target : near)
        if (isNukeTarget(target, nearGhost))
        {
          ghost->useTech(TechTypes::Nuclear_Strike, target->getPosition());
          // Stamped ahead so that no new order interrupts the aiming: a strike at frame 1000 is
          // left alone until 1120 plus LookPause.
          nukeCasterFrames[ghost] = frame + 120;
          struck = true;
          break;
        }
    // A Ghost already on its way is not waiting, so its walk is not ordered anew.
    if (struck || !waiting)
      continue;
    const TilePosition enemyStart = enemyProfile->getEnemyStartLocation();
    if (enemyStart != TilePositions::None)
      ghost->rightClick(Position(enemyStart.x() * 32, enemyStart.y() * 32));
  }
}
