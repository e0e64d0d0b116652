#include "military/UnitAgentType.h"

using namespace BWAPI;

std::map<UnitType, std::unique_ptr<IUnitAgentType>> UnitAgentTypeRegistry;

UnitAgentType::UnitAgentType(UnitType type) : type(type) {}

bool UnitAgentType::isImmobileType()
{
  if (type == UnitTypes::Terran_Vulture_Spider_Mine)
    return true;
  const bool liftable = type == UnitTypes::Terran_Engineering_Bay || type == UnitTypes::Terran_Barracks ||
                        type == UnitTypes::Terran_Factory || type == UnitTypes::Terran_Starport ||
                        type == UnitTypes::Terran_Science_Facility || type == UnitTypes::Terran_Command_Center;
  return type.isBuilding() && !liftable;
}

bool UnitAgentType::isWorker()
{
  return type.isWorker();
}

bool UnitAgentType::isSpellcaster()
{
  return type.isSpellcaster();
}

bool UnitAgentType::isBuilding()
{
  return type.isBuilding();
}

bool UnitAgentType::isFlyer()
{
  return type.isFlyer();
}

bool UnitAgentType::isStaticDefense()
{
  return (type.isBuilding() && (hasGroundWeapon() || hasAirWeapon())) || type == UnitTypes::Terran_Bunker;
}

bool UnitAgentType::isSupplyProvider()
{
  return type == UnitTypes::Terran_Supply_Depot || type == UnitTypes::Protoss_Pylon || type == UnitTypes::Zerg_Overlord;
}

bool UnitAgentType::isRepairable()
{
  return (type.isBuilding() && type.getRace() == Races::Terran) || type.isMechanical();
}

bool UnitAgentType::isMeleeGround()
{
  return type == UnitTypes::Terran_Firebat || type == UnitTypes::Protoss_Archon ||
         (hasGroundWeapon() && type.groundWeapon().maxRange() <= 64);
}

bool UnitAgentType::isMeleeAir()
{
  return type == UnitTypes::Protoss_Archon || type == UnitTypes::Zerg_Scourge ||
         (hasAirWeapon() && type.airWeapon().maxRange() <= 64);
}

bool UnitAgentType::hasGroundWeapon()
{
  return type.groundWeapon() != WeaponTypes::None;
}

bool UnitAgentType::hasAirWeapon()
{
  return type.airWeapon() != WeaponTypes::None;
}

int UnitAgentType::getMaxHitPointsAndShields()
{
  return type.maxHitPoints() + type.maxShields();
}

int UnitAgentType::getSupplyRequired()
{
  return type.supplyRequired();
}

void initUnitAgentTypes()
{
  for (UnitType type : UnitTypes::allUnitTypes())
    if (type != UnitTypes::None && type != UnitTypes::Unknown)
      UnitAgentTypeRegistry[type] = std::make_unique<UnitAgentType>(type);
}
