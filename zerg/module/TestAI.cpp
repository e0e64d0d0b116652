#include "module/TestAI.h"

#include "module/Global.h"
#include "records/Factories.h"
#include "steps/BuildOrders.h"
#include "util/Format.h"
#include "util/Log.h"

using namespace BWAPI;

bool NotZerg = false;
std::set<BWAPI::Unit*> IncompleteUnits;

namespace
{
bool IsOwn(BWAPI::Unit* unit) { return unit->getPlayer() == Broodwar->self(); }

bool IsEnemy(BWAPI::Unit* unit) { return Broodwar->self()->isEnemy(unit->getPlayer()); }

// Buildings the map data keeps: neither mineral fields nor the bare geyser.
bool IsMapBuilding(BWAPI::UnitType type)
{
  return type.isBuilding() && !type.isMineralField() && type != UnitTypes::Resource_Vespene_Geyser;
}
} // namespace

void TestAI::onStart()
{
  NotZerg = false;
  // The set outlives the match; the previous match's units are gone.
  IncompleteUnits.clear();
  Global::Initialize("");
  if (Broodwar->isReplay())
    return;
  if (Broodwar->self()->getRace() != Races::Zerg)
    NotZerg = true;
  Log() << "-- new match --" << std::endl;
  TheGlobal->Map.OnStart();
  // Copies the shared step pointers: the walk consumes the table's own step objects.
  TheGlobal->BuildOrder = DefaultBuildOrder;
  // Alone, with allies only or beside observers there is no enemy: the default order plays.
  if (Player* enemy = Broodwar->enemy())
    TheGlobal->BuildOrder = SelectBuildOrder(enemy->getRace());
}

void TestAI::onEnd(bool isWinner)
{
  TheGlobal->DeleteAllInfos();
  Global::Finalize();
}

void TestAI::onUnitCreate(BWAPI::Unit* unit)
{
  if (Broodwar->isReplay())
    return;
  if (IsOwn(unit))
    Log() << Format("create: {0}, id: {1}, frame: {2}",
                    Args() << unit->getType() << unit->getID() << Broodwar->getFrameCount())
          << std::endl;
  if (IsEnemy(unit))
    TheGlobal->Scouting.OnUnitEvent(unit);
  if (IsMapBuilding(unit->getType()))
    TheGlobal->Map.AddBuilding(unit);
  if (!unit->isCompleted())
    IncompleteUnits.insert(unit);
  else
    OnUnitCompleted(unit);
}

void TestAI::onUnitDestroy(BWAPI::Unit* unit)
{
  if (Broodwar->isReplay())
    return;
  const UnitType type = unit->getType();
  Log() << Format("destroy: {0} at {1}, id: {2}, frame: {3}",
                  Args() << type << unit->getTilePosition() << unit->getID() << Broodwar->getFrameCount())
        << std::endl;
  if (IsEnemy(unit))
    TheGlobal->Scouting.OnUnitEvent(unit);
  if (IsOwn(unit) && type.isBuilding())
  {
    TheGlobal->OwnBuildings.Incomplete.erase(unit);
    TheGlobal->OwnBuildings.Completed.erase(unit);
    TheGlobal->Placement.UpdateBaseDistances(unit);
  }
  if (IsMapBuilding(type))
    TheGlobal->Map.RemoveBuilding(unit);
  IncompleteUnits.erase(unit);
  if (type.isResourceDepot())
    TheGlobal->Bases.erase(unit);
  // A dead resource keeps its record until scouting has seen its remembered place empty.
  Info* info = GetInfo(unit);
  if (info != nullptr && !TheGlobal->Scouting.OnResourceDestroyed(unit))
  {
    delete info;
    unit->setClientInfo(nullptr);
  }
  // The geyser under a dead refinery is a resource again.
  if (type.isRefinery())
    CreateGasInfo(unit);
}

void TestAI::onUnitMorph(BWAPI::Unit* unit)
{
  if (Broodwar->isReplay())
    return;
  const UnitType type = unit->getType();
  const bool own = IsOwn(unit);
  if (own && type.isBuilding())
  {
    TheGlobal->OwnBuildings.OnMorph(unit);
    TheGlobal->Placement.UpdateBaseDistances(unit);
  }
  if (own && type == UnitTypes::Zerg_Egg)
  {
    // The egg inherits what the larva was told to become, read before its record goes.
    UnitType morphType;
    if (LarvaInfo* larva = GetInfoAs<LarvaInfo>(unit))
      morphType = larva->MorphType;
    else
    {
      morphType = unit->getBuildType();
      Log() << Format("!egg without larva record: {0}, id: {1}", Args() << type << unit->getID()) << std::endl;
    }
    CreateEggInfo(unit, morphType);
  }
  if (own && type == UnitTypes::Zerg_Lurker_Egg)
    TheGlobal->Group.Members.erase(unit);
  if (own)
    Log() << "morph: " << type.getName() << ", id: " << unit->getID() << std::endl;
  if (IsEnemy(unit))
    TheGlobal->Scouting.OnUnitEvent(unit);
  if (IsMapBuilding(type))
    TheGlobal->Map.AddBuilding(unit);
  if (!unit->isCompleted())
    IncompleteUnits.insert(unit);
}

void TestAI::onUnitShow(BWAPI::Unit* unit)
{
  if (!Broodwar->isReplay() && IsEnemy(unit))
    TheGlobal->Scouting.OnUnitEvent(unit);
}

void TestAI::onUnitRenegade(BWAPI::Unit* unit)
{
  if (Broodwar->isReplay() || unit->getType() != UnitTypes::Resource_Vespene_Geyser)
    return;
  CreateGasInfo(unit);
  TheGlobal->Scouting.OnUnitEvent(unit);
}

void TestAI::OnUnitCompleted(BWAPI::Unit* unit)
{
  const UnitType type = unit->getType();
  if (!IsOwn(unit))
    return;
  if (type.isBuilding())
  {
    TheGlobal->OwnBuildings.Incomplete.erase(unit);
    TheGlobal->OwnBuildings.Completed.insert(unit);
    TheGlobal->Placement.UpdateBaseDistances(unit);
  }
  Log() << Format("frame: {0}, build: {1} at {2}, id: {3}",
                  Args() << Broodwar->getFrameCount() << type.getName() << unit->getTilePosition() << unit->getID())
        << std::endl;
  if (type.isResourceDepot())
  {
    TheGlobal->Bases.insert(unit);
    CreateBaseInfo(unit);
  }
  else if (type == UnitTypes::Zerg_Larva)
    CreateLarvaInfo(unit);
  else if (!type.isBuilding())
    CreateCombatUnitInfo(unit);
  else if (type != UnitTypes::Zerg_Extractor)
    CreateBuildingInfo(unit);
  // An Extractor keeps the record of its geyser.
}
