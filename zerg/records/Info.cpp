#include "records/Info.h"

#include "module/Global.h"
#include "orders/CustomOrder.h"
#include "util/Format.h"

#include <cstdlib>
#include <new>

using namespace BWAPI;

namespace
{
int DoubledSupply(BWAPI::UnitType type)
{
  return type.isTwoUnitsInOneEgg() ? 2 * type.supplyRequired() : type.supplyRequired();
}

bool IsInsideMap(const TilePosition& tile)
{
  return tile.x() >= 0 && tile.y() >= 0 && tile.x() < Broodwar->mapWidth() && tile.y() < Broodwar->mapHeight();
}
} // namespace

Info::Info(BWAPI::Unit* unit)
    : Unit(unit), Id(unit->getID()), Type(unit->getType()), Player(nullptr), LastFrame(0)
{
}

Info::~Info()
{
  // The entry goes here, the last destructor to run, not in operator delete, which would read
  // Id after the object is gone.
  if (TheGlobal != nullptr)
    TheGlobal->Infos.erase(Id);
}

// Neither half is inlined: GCC 12, seeing one of them inlined into a new-expression of the same
// file, takes the pair for mismatched (-Wmismatched-new-delete).
[[gnu::noinline]] void* Info::operator new(std::size_t size)
{
  void* memory = std::malloc(size);
  if (memory == nullptr)
    throw std::bad_alloc();
  return memory;
}

[[gnu::noinline]] void Info::operator delete(void* memory) { std::free(memory); }

void Info::Refresh()
{
  if (!Unit->isVisible())
    return;
  Type = Unit->getType();
  Player = Unit->getPlayer();
  LastFrame = Broodwar->getFrameCount();
}

void Info::Update() { Refresh(); }

UnitInfo::UnitInfo(BWAPI::Unit* unit) : Info(unit), Order(new OrderEmpty()) {}

// Releasing the order runs its destructor when this was its last reference; each order
// tests Global::ShuttingDown itself.
UnitInfo::~UnitInfo() {}

void UnitInfo::SetOrder(const CustomOrder& order, BWAPI::Unit* unit)
{
  // The old order's destructor runs here, before the new order is set up.
  Order.reset(order.Clone());
  Order->Owner = unit;
  Order->OwnerInitialize();
}

CombatUnitInfo::CombatUnitInfo(BWAPI::Unit* unit) : UnitInfo(unit) {}

CombatUnitInfo::~CombatUnitInfo()
{
  if (InGroup && !TheGlobal->ShuttingDown)
    TheGlobal->Group.Members.erase(Unit);
}

std::string CombatUnitInfo::ToString() const
{
  std::string text = "CombatUnitInfo\n" + Format(" in-group:{0}", Args() << InGroup);
  if (Order)
    text += "\n" + Order->ToString();
  return text;
}

void CombatUnitInfo::OnFrame()
{
  if (InGroup)
    return;
  if (TheGlobal->Group.TryJoin(Unit))
  {
    InGroup = true;
    GroupJoinFrame = Broodwar->getFrameCount();
  }
}

EggInfo::EggInfo(BWAPI::Unit* unit, BWAPI::UnitType morphType) : Info(unit), MorphType(morphType)
{
  TheGlobal->OwnBuildings.Morphing[MorphType] += 1;
}

EggInfo::~EggInfo()
{
  if (!TheGlobal->ShuttingDown)
    TheGlobal->OwnBuildings.Morphing[MorphType] -= 1;
}

LarvaInfo::LarvaInfo(BWAPI::Unit* unit) : Info(unit), MorphType(UnitTypes::None) {}

LarvaInfo::~LarvaInfo()
{
  if (TheGlobal->ShuttingDown || MorphType == UnitTypes::None)
    return;
  TheGlobal->OwnBuildings.Morphing[MorphType] -= 1;
  TheGlobal->Economy.PendingSupply -= DoubledSupply(MorphType);
  MorphType = UnitTypes::None;
}

void LarvaInfo::SetMorphType(BWAPI::UnitType type)
{
  if (MorphType != UnitTypes::None)
    return;
  MorphType = type;
  TheGlobal->OwnBuildings.Morphing[type] += 1;
  TheGlobal->Economy.PendingSupply += DoubledSupply(type);
}

EnemyInfo::EnemyInfo(BWAPI::Unit* unit) : Info(unit), LastPosition(-1, -1), LastTilePosition(-1, -1) {}

std::string EnemyInfo::ToString() const { return Format("EnemyInfo: {0}", Args() << Type); }

void EnemyInfo::Update()
{
  if (Unit->isVisible())
  {
    LastPosition = Unit->getPosition();
    LastTilePosition = Unit->getTilePosition();
  }
  else if (IsInsideMap(LastTilePosition) && Broodwar->isVisible(LastTilePosition.x(), LastTilePosition.y()))
  {
    // In sight, and the unit is not there any more.
    LastPosition = BWAPI::Position(-1, -1);
    LastTilePosition = BWAPI::TilePosition(-1, -1);
  }
  Refresh();
}

ResourceInfo::ResourceInfo(BWAPI::Unit* unit)
    : Info(unit), TilePosition(unit->getTilePosition()), InitialType(unit->getType()), Position(unit->getPosition())
{
  // A resource out of sight reads an unknown place; a static one still tells where it began.
  if (!IsInsideMap(TilePosition) && IsInsideMap(unit->getInitialTilePosition()))
  {
    TilePosition = unit->getInitialTilePosition();
    Position = unit->getInitialPosition();
  }
}

std::string MineralInfo::ToString() const
{
  const int workers = static_cast<int>(Workers.size());
  return Format("MineralInfo({0}): {1}", Args() << workers << GatherRate());
}

int MineralInfo::GatherRate() const
{
  int sum = 0;
  for (signed char sample : GatherSamples)
    if (sample >= 0)
      sum += sample;
  const std::size_t count = GatherSamples.size();
  if (count == 0 || count >= 1000)
    return sum;
  return static_cast<int>(static_cast<double>(sum) / static_cast<double>(count) * 1000.0);
}

std::string GasInfo::ToString() const
{
  const int workers = static_cast<int>(Workers.size());
  return Format("GasInfo({0})", Args() << workers);
}

bool IsLastKnownPlaceVisible(BWAPI::Unit* unit)
{
  if (unit->isVisible())
    return true;
  BWAPI::TilePosition place = unit->getTilePosition();
  // Without a record the unit's current type decides between a building's corners and a tile.
  BWAPI::UnitType type = unit->getType();
  if (Info* info = GetInfo(unit))
  {
    type = info->Type;
    if (EnemyInfo* enemy = dynamic_cast<EnemyInfo*>(info))
      place = enemy->LastTilePosition;
    else if (ResourceInfo* resource = dynamic_cast<ResourceInfo*>(info))
      place = resource->TilePosition;
  }
  if (!IsInsideMap(place))
    return false;
  const int x = place.x();
  const int y = place.y();
  if (!type.isBuilding())
    return Broodwar->isVisible(x, y);
  const int w = type.tileWidth() - 1;
  const int h = type.tileHeight() - 1;
  if (!Broodwar->isVisible(x, y) || !Broodwar->isVisible(x + w, y + h))
    return false;
  return Broodwar->isVisible(x + w, y) || Broodwar->isVisible(x, y + h);
}
