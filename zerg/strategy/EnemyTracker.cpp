#include "strategy/EnemyTracker.h"

#include "map/GridFill.h"
#include "module/Global.h"
#include "orders/UnitQueries.h"
#include "records/Info.h"
#include "strategy/Power.h"

using namespace BWAPI;

namespace
{
const int Period = 20;
const int ThreatLevels = 10;    // wave levels from an own depot within which an enemy threatens
const int NearLevels = 60;      // below this many levels from an own depot the enemy is near
const int FarLevels = 40;       // above this many levels from its buildings it is far out
const int RecentFrames = 200;   // sightings older than this say nothing of where the enemy is
const double BulkShare = 0.3;

// Module-wide, not per match: the first call of every match after the first may wait.
int DueFrame = 0;

bool InsideMap(const TileRect& r)
{
  return r.Left >= 0 && r.Top >= 0 && r.Left + r.Width - 1 < Broodwar->mapWidth() &&
         r.Top + r.Height - 1 < Broodwar->mapHeight();
}
} // namespace

TileRect UnitTileRect(Unit* unit)
{
  if (EnemyInfo* record = GetInfoAs<EnemyInfo>(unit))
    return TileRect{record->LastTilePosition.x(), record->LastTilePosition.y(), record->Type.tileWidth(),
                    record->Type.tileHeight()};
  const TilePosition tile = unit->getTilePosition();
  return TileRect{tile.x(), tile.y(), unit->getType().tileWidth(), unit->getType().tileHeight()};
}

EnemyTracker::EnemyTracker()
    : Distance(Broodwar->mapWidth(), Broodwar->mapHeight(), 0), State(EEnemyState::Unknown), FrontTile(0, 0),
      DefendPosition(-1, -1), Follower(nullptr), Found(false)
{
}

void EnemyTracker::Update()
{
  const int frame = Broodwar->getFrameCount();
  if (DueFrame != 0 && frame < DueFrame)
    return;
  FrontTile = TilePosition(-1, -1);
  Distance.Reset(Broodwar->mapWidth(), Broodwar->mapHeight(), 0);

  std::set<Unit*> seeds;
  for (Unit* unit : TheGlobal->Scouting.EnemyBuildings)
    if (EnemyInfo* record = GetInfoAs<EnemyInfo>(unit))
      if (record->Type.canProduce() || record->Type.canAttack())
        seeds.insert(unit);
  if (!seeds.empty())
    FillFromBuildings(seeds);
  else
  {
    const TilePosition start = TheGlobal->Scouting.NearestUnexploredStart();
    if (start.isValid())
      FillFromTile(start);
  }

  if (FrontTile.isValid())
  {
    const TilePosition front = StepTowardsEnemy(FrontTile);
    DefendPosition = Position(front.x() * 32 + 16, front.y() * 32 + 16);
  }
  UpdateThreats();
  UpdateState();
  DueFrame = frame + Period;
}

void EnemyTracker::FillFromBuildings(const std::set<Unit*>& units)
{
  TileSet seeds;
  for (Unit* unit : units)
  {
    const TileRect r = UnitTileRect(unit);
    if (!InsideMap(r))
      continue;
    for (int y = r.Top; y < r.Top + r.Height; ++y)
      for (int x = r.Left; x < r.Left + r.Width; ++x)
        seeds.insert(TilePosition(x, y));
  }
  Fill(seeds);
}

void EnemyTracker::FillFromTile(TilePosition tile)
{
  TileSet seeds;
  if (Distance.Contains(tile.x(), tile.y()))
    seeds.insert(tile);
  Fill(seeds);
}

void EnemyTracker::Fill(const TileSet& seeds)
{
  Found = false;
  MapData& map = TheGlobal->Map;
  FloodFill(
      seeds, Distance, [&map](int x, int y, int cell) {
        return cell == 0 && map.Unwalkable.Contains(x, y) && map.Unwalkable.At(x, y) == 0;
      },
      [this](int x, int y, int level) { VisitTile(x, y, level); });
}

void EnemyTracker::VisitTile(int x, int y, int level)
{
  // Replays carry no map analysis: no tile is known as an own building's.
  if (!Found && TheGlobal->Map.TileTypes.Contains(x, y))
  {
    const FlagClass<EBuildTileType> kinds = TheGlobal->Map.TileTypeAt(x, y);
    if (kinds.Has(EBuildTileType::Building) && kinds.Has(EBuildTileType::Own))
    {
      Player* self = Broodwar->self();
      for (Unit* unit : Broodwar->getUnitsOnTile(x, y))
      {
        const UnitType type = unit->getType();
        if (unit->getPlayer() == self && type.isBuilding() && !type.canAttack() &&
            type != UnitTypes::Zerg_Creep_Colony)
        {
          FrontTile = TilePosition(x, y);
          Found = true;
          break;
        }
      }
    }
  }
  Distance.At(x, y) = level;
}

TilePosition EnemyTracker::StepTowardsEnemy(TilePosition tile) const
{
  if (!Distance.Contains(tile.x(), tile.y()))
    return tile;
  return DescendGrid(ReadCells(Distance), Distance.Area, tile, 2);
}

void EnemyTracker::UpdateThreats()
{
  Threats.clear();
  Player* self = Broodwar->self();
  const Grid<int>& bases = TheGlobal->Placement.BaseDistance;
  for (Unit* unit : TheGlobal->Scouting.EnemyUnits)
  {
    EnemyInfo* record = GetInfoAs<EnemyInfo>(unit);
    if (record == nullptr)
      continue;
    const TilePosition at = record->LastTilePosition;
    if (at.isValid() && bases.Contains(at.x(), at.y()))
    {
      const int level = bases.At(at.x(), at.y());
      if (level >= 1 && level <= ThreatLevels)
        Threats.insert(unit);
    }
    if (unit->isVisible() && unit->isAttacking())
    {
      Unit* target = unit->getOrderTarget();
      if (target != nullptr && target->getPlayer() == self &&
          (target->getType().isBuilding() || target->getType().isWorker()))
        Threats.insert(unit);
    }
  }
}

void EnemyTracker::UpdateState()
{
  const int total = EnemyPower(EPowerType::Units | EPowerType::Incomplete);
  const int frame = Broodwar->getFrameCount();
  const TileRect& area = TheGlobal->MapArea;
  const Grid<int>& bases = TheGlobal->Placement.BaseDistance;
  int near = 0, far = 0;
  for (Unit* unit : TheGlobal->Scouting.EnemyUnits)
  {
    EnemyInfo* record = GetInfoAs<EnemyInfo>(unit);
    if (record == nullptr || !record->LastTilePosition.isValid() || frame - record->LastFrame >= RecentFrames)
      continue;
    const TilePosition at = record->LastTilePosition;
    const int fromBases = FindNearestNonZero(ReadCells(bases), area, at.x(), at.y());
    if (fromBases > 0 && fromBases < NearLevels)
      near += UnitPower(unit);
    if (FindNearestNonZero(ReadCells(Distance), area, at.x(), at.y()) > FarLevels)
      far += UnitPower(unit);
  }
  if (near > BulkShare * total)
    State = EEnemyState::Near;
  else if (far > BulkShare * total)
    State = EEnemyState::Far;
  else
    State = EEnemyState::Midway;
}
