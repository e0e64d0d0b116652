/*
 * Scores an enemy unit for one kind of attacker: 0 leaves the unit out, and among the rest the
 * smaller score is the better target. ReadTarget first turns the unit into a set of plain facts or
 * refuses it. Each Evaluate then runs through its own list of tests and returns at the first that
 * fits, so the order of the tests is part of the result. A target that fits none gets 1000: still
 * allowed, but last.
 */
#include "strategy/Priority.h"

#include "records/Info.h"

using namespace BWAPI;

namespace
{
// What every scorer reads of a target, taken once.
struct TargetFacts
{
  UnitType Type;
  bool Worker, Building, CanAttack, Caster, Detector, Producer, Depot, AirWeapon;
  bool AttacksOwn, Repairing, Idle, Constructing, ZergDepot;
};

// False for a target the own player does not count as an enemy, and for a larva.
bool ReadTarget(Unit* target, TargetFacts& facts)
{
  Player* self = Broodwar->self();
  if (!self->isEnemy(target->getPlayer()))
    return false;
  // The recorded type goes first, because the game does not tell the type of a unit that is out of
  // sight.
  EnemyInfo* record = GetInfoAs<EnemyInfo>(target);
  const UnitType type = record != nullptr ? record->Type : target->getType();
  if (type == UnitTypes::Zerg_Larva)
    return false;
  facts.Type = type;
  facts.Worker = type.isWorker();
  facts.Building = type.isBuilding();
  facts.CanAttack = type.canAttack();
  facts.Caster = type.isSpellcaster();
  facts.Detector = type.isDetector();
  facts.Producer = type.canProduce();
  facts.Depot = type.isResourceDepot();
  facts.AirWeapon = type.airWeapon() != WeaponTypes::None;
  Unit* victim = target->getOrderTarget();
  facts.AttacksOwn = target->isAttacking() && victim != nullptr && victim->getPlayer() == self;
  facts.Repairing = target->isRepairing();
  const Order order = target->getOrder();
  facts.Idle = order == Orders::PlayerGuard || order == Orders::HoldPosition;
  facts.Constructing = target->isConstructing();
  facts.ZergDepot = facts.Depot && type.getRace() == Races::Zerg;
  return true;
}
} // namespace

int RushPriority::Evaluate(Unit* target)
{
  TargetFacts t;
  if (!ReadTarget(target, t))
    return 0;
  if (t.Worker && (t.AttacksOwn || t.Repairing || t.Idle))
    return 10;
  // Workers are kept out, as they can attack too and would score 10 here before the constructing
  // test below gives them 20.
  if (t.CanAttack && !t.Worker)
    return 10;
  if (t.Type == UnitTypes::Terran_Bunker || (t.Caster && !t.Building))
    return 10;
  if (t.Worker && t.Constructing)
    return 20;
  if (t.Type == UnitTypes::Protoss_Pylon)
    return 20;
  if ((t.Building && t.Producer && !t.Depot) || t.ZergDepot)
    return 30;
  return 1000;
}

int AirUnitPriority::Evaluate(Unit* target)
{
  TargetFacts t;
  if (!ReadTarget(target, t))
    return 0;
  // Has to come before the caster test, which would give the same unit 40.
  if (t.Type == UnitTypes::Protoss_High_Templar)
    return 5;
  if (t.AirWeapon && !t.Building)
    return 10;
  if (t.Worker && t.Repairing)
    return 20;
  if (t.Type == UnitTypes::Terran_Bunker || (t.AirWeapon && t.Building))
    return 30;
  // Attackers with an air weapon have returned above with 10 or 30, so 35 is left to those that
  // hit only the ground.
  if (t.CanAttack && !t.Worker)
    return 35;
  if (t.Caster && !t.Building)
    return 40;
  if (t.Worker && t.Constructing)
    return 100;
  if (t.Type == UnitTypes::Protoss_Pylon)
    return 120;
  if ((t.Building && t.Producer && !t.Depot) || t.ZergDepot)
    return 130;
  return 1000;
}

int LurkerPriority::Evaluate(Unit* target)
{
  TargetFacts t;
  if (!ReadTarget(target, t))
    return 0;
  // Comes before the detector test: a Photon Cannon both attacks and detects, and scores 10, not
  // 40.
  if (t.CanAttack && !t.Worker)
    return 10;
  if (t.Worker && t.Repairing)
    return 20;
  if ((t.Caster && !t.Building) || t.Type == UnitTypes::Terran_Bunker || t.Detector)
    return 40;
  if (t.Worker && (t.AttacksOwn || t.Idle))
    return 60;
  if (t.Worker && t.Constructing)
    return 100;
  if (t.Type == UnitTypes::Protoss_Pylon)
    return 80;
  if ((t.Building && t.Producer && !t.Depot) || t.ZergDepot)
    return 120;
  return 1000;
}
