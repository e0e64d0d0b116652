// The orders that keep SCVs repairing and Medics near the fighters and the wounded.
#include "core/UnitGroup.h"

#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/OrderGates.h"
#include "core/UnitListRegistry.h"
#include "military/IUnitAgent.h"
#include "military/UnitAgentType.h"

using namespace BWAPI;

namespace
{
// Both pauses are added to the frame of an order, and LookPause counts from there, so the real gap
// is the sum of the two.
constexpr int RepairPause = 24;
constexpr int MedicPause = 48;
constexpr int RepairReach = 18;
// These reaches are in pixels. WoundedReach serves twice, for the straight distance and for the
// way on the ground.
constexpr int SupportFighterReach = 320;
constexpr int FighterNear = 128;
constexpr int WoundedReach = 256;
constexpr int HealReach = 64;

// One map per task, so that a Medic sent back to the fighters is not also held up for healing.
std::map<Unit*, int> repairFrames;
std::map<Unit*, int> medicRetreatFrames;
std::map<Unit*, int> medicHealFrames;

}  // namespace

void clearSupportOrderMemory()
{
  repairFrames.clear();
  medicRetreatFrames.clear();
  medicHealFrames.clear();
}

bool UnitGroup::repairDamaged() const
{
  const int frame = gameState->frame;
  bool repairing = false;
  // Selected once for all SCVs; only the distance filter runs for each of them.
  const UnitGroup pool = ownUsableUnits(95).exclude(47, 36, 35, 39);
  for (Unit* scv : units)
  {
    if (frame - gateFrame(repairFrames, scv) < LookPause)
    {
      if (!scv->isRepairing())
        repairing = false;
      continue;
    }
    // No stamp is set here, so an SCV that finishes its repair is free for the next job on the
    // following call.
    if (scv->isRepairing())
    {
      repairing = true;
      continue;
    }
    // The SCV is taken out of its own surroundings, as it cannot repair itself.
    const UnitGroup near = pool.inRadiusOfUnit(RepairReach, scv).without(scv)(8);
    if (near.empty())
    {
      repairing = false;
      repairFrames[scv] = frame;
      continue;
    }
    for (Unit* damaged : near)
    {
      IUnitAgent* agent = IUnitAgent::factory(damaged, false);
      if (agent->getHitPointsAndShields() >= agent->getUnitAgentType()->getMaxHitPointsAndShields())
        continue;
      // The right click is the fallback when BWAPI refuses the repair order.
      if (!scv->repair(damaged))
        scv->rightClick(damaged);
      repairFrames[scv] = frame + RepairPause;
      repairing = true;
    }
  }
  return repairing;
}

void UnitGroup::retreatToNearbyFighters() const
{
  const int frame = gameState->frame;
  const UnitGroup fighters = ownUsableUnits(66).exclude(41, 58);
  for (Unit* medic : units)
  {
    if (frame - gateFrame(medicRetreatFrames, medic) < LookPause)
      continue;
    medicRetreatFrames[medic] = frame;
    const UnitGroup near = fighters.inRadiusOfUnit(SupportFighterReach, medic);
    const Position at = medic->getPosition();
    // Only a gap is closed: a fighter within 128 pixels means the Medic is already in place, and
    // none within 320 leaves nothing to walk to. With the nearest one at 200, the Medic heads for
    // the centre of all fighters within 320.
    if (near.empty() || near.countInRadius(FighterNear, at.x(), at.y(), true) > 0)
      continue;
    medic->rightClick(near.getCenter());
    medicRetreatFrames[medic] = frame + MedicPause;
  }
}

// Each Medic settles on the first patient in group order that it can reach on foot, not on the
// nearest or the weakest.
void UnitGroup::healNearbyWounded() const
{
  const int frame = gameState->frame;
  const UnitGroup wounded = ownUsableUnits(73).exclude(41, 104, 58);
  for (Unit* medic : units)
  {
    if (frame - gateFrame(medicHealFrames, medic) < LookPause)
      continue;
    medicHealFrames[medic] = frame;
    for (Unit* patient : wounded.inRadius(WoundedReach, false, medic->getPosition()))
    {
      if (patient->getHitPoints() >= patient->getType().maxHitPoints())
        continue;
      const TilePosition tile = patient->getTilePosition();
      const int distance = getGroundDistance(medic->getTilePosition(), tile);
      // A patient 200 pixels away across a cliff may be 900 away on foot and is passed over; -1
      // means there is no path at all.
      if (distance == -1 || distance > WoundedReach)
        continue;
      // Already on its way, or close enough for the heal to reach.
      if (TilePosition(medic->getTargetPosition()) != tile && medic->getDistance(patient) > HealReach)
      {
        // An attack order to a position lets a Medic heal on the way, where a plain move would
        // pass the wounded by.
        medic->attack(Position(tile.x() * 32, tile.y() * 32));
        medicHealFrames[medic] = frame + MedicPause;
      }
      // Stands outside the distance test, so a Medic already near its patient does not go on to
      // another one.
      break;
    }
  }
}
