#pragma once
// What the unit agents ask of a unit type, from the game's data of the type.
#include <BWAPI.h>

#include <map>
#include <memory>

class IUnitAgentType
{
public:
  virtual ~IUnitAgentType() = default;
  // A Spider Mine, or a building that cannot lift off.
  virtual bool isImmobileType() = 0;
  virtual bool isWorker() = 0;
  virtual bool isSpellcaster() = 0;
  virtual bool isBuilding() = 0;
  virtual bool isFlyer() = 0;
  // A building with a weapon, or a Bunker.
  virtual bool isStaticDefense() = 0;
  virtual bool isSupplyProvider() = 0;
  // A Terran building or a mechanical unit.
  virtual bool isRepairable() = 0;
  virtual bool isMeleeGround() = 0;
  virtual bool isMeleeAir() = 0;
  virtual bool hasGroundWeapon() = 0;
  virtual bool hasAirWeapon() = 0;
  virtual int getMaxHitPointsAndShields() = 0;
  // Doubled, as the game counts supply.
  virtual int getSupplyRequired() = 0;
};

class UnitAgentType : public virtual IUnitAgentType
{
public:
  explicit UnitAgentType(BWAPI::UnitType type);

  bool isImmobileType() override;
  bool isWorker() override;
  bool isSpellcaster() override;
  bool isBuilding() override;
  bool isFlyer() override;
  bool isStaticDefense() override;
  bool isSupplyProvider() override;
  bool isRepairable() override;
  bool isMeleeGround() override;
  bool isMeleeAir() override;
  bool hasGroundWeapon() override;
  bool hasAirWeapon() override;
  int getMaxHitPointsAndShields() override;
  int getSupplyRequired() override;

private:
  BWAPI::UnitType type;
};

// One description per unit type but None and Unknown, made once before any agent is.
void initUnitAgentTypes();
extern std::map<BWAPI::UnitType, std::unique_ptr<IUnitAgentType>> UnitAgentTypeRegistry;
