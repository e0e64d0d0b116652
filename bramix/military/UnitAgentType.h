#pragma once
// What the unit agents ask of a unit type, from the game's data of the type, with the table of
// the enemy types each kind of attacker prefers to shoot.
#include <BWAPI.h>

#include <list>
#include <map>

// Per attacker type, the enemy types it prefers, most preferred first; nine attackers have one.
using TargetPriorityTable = std::map<BWAPI::UnitType, std::list<BWAPI::UnitType>>;

class IUnitAgentType
{
public:
  // Owners free types through this interface.
  virtual ~IUnitAgentType() = default;
  // A copy; the same for every type object.
  virtual TargetPriorityTable getTargetPriorityTable() = 0;
  // A Spider Mine, or a building that cannot lift off.
  virtual bool isImmobileType() = 0;
  virtual bool isGroundUnit() = 0;
  virtual bool isFlyer() = 0;
  virtual bool isWorker() = 0;
  virtual bool isSpellcaster() = 0;
  virtual bool isBuilding() = 0;
  // A building with a weapon, or a Bunker.
  virtual bool isStaticDefense() = 0;
  virtual bool isSupplyProvider() = 0;
  virtual bool isOrganicOrSCV() = 0;
  // A Terran building or a mechanical unit.
  virtual bool isRepairable() = 0;
  virtual bool isInvincible() = 0;
  virtual bool canAttack() = 0;
  virtual bool hasGroundWeapon() = 0;
  virtual bool hasAirWeapon() = 0;
  virtual bool isMeleeGround() = 0;
  virtual bool isMeleeAir() = 0;
  virtual bool canMove() = 0;
  // Pixels; -1 without a ground weapon.
  virtual int getGroundRange() = 0;
  // One hit's damage by the weapon for the target's layer, scaled by the target's size only;
  // 0 (with a trace line) when the target has no weapon for its own layer.
  virtual int getWeaponDmgVsUnitType(IUnitAgentType* target) = 0;
  // Doubled, as the game counts supply.
  virtual int getSupplyRequired() = 0;
  virtual int getMaxHitPointsAndShields() = 0;
  virtual BWAPI::UnitSizeType getSize() = 0;
};

class UnitAgentType : public virtual IUnitAgentType
{
public:
  // Fills the target priority table (again, unchanged, after the first type).
  explicit UnitAgentType(BWAPI::UnitType type);

  TargetPriorityTable getTargetPriorityTable() override;
  bool isImmobileType() override;
  bool isGroundUnit() override;
  bool isFlyer() override;
  bool isWorker() override;
  bool isSpellcaster() override;
  bool isBuilding() override;
  bool isStaticDefense() override;
  bool isSupplyProvider() override;
  bool isOrganicOrSCV() override;
  bool isRepairable() override;
  bool isInvincible() override;
  bool canAttack() override;
  bool hasGroundWeapon() override;
  bool hasAirWeapon() override;
  bool isMeleeGround() override;
  bool isMeleeAir() override;
  bool canMove() override;
  int getGroundRange() override;
  int getWeaponDmgVsUnitType(IUnitAgentType* target) override;
  int getSupplyRequired() override;
  int getMaxHitPointsAndShields() override;
  BWAPI::UnitSizeType getSize() override;

private:
  BWAPI::UnitType type;
};

// One description per unit type but None and Unknown, made once before any agent is.
void initUnitAgentTypes();
// The registry's description; a type it lacks gets one of its own, kept for the match, with a
// trace line.
IUnitAgentType* getUnitAgentType(BWAPI::UnitType type);
void buildTargetPriorityTable();
// The factor of the weapon's damage type against the size.
double getDamageFactor(BWAPI::WeaponType weapon, BWAPI::UnitSizeType size);
