#include "strategy/EnemyTracker.h"

#include "module/Global.h"
#include "orders/UnitQueries.h"
#include "records/Info.h"
#include "strategy/Power.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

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
      DefendPosition(-1, -1), Follower(nullptr)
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

// The level flood of FloodFill from the seeds, over the tiles whose whole area is walkable.
// The wave depends only on the seeds and the walkability, which change seldom, so the last
// wave is kept and reused while both are the same; the front tile is looked for every time.
void EnemyTracker::Fill(const TileSet& seeds)
{
  const std::vector<TilePosition> seedList(seeds.begin(), seeds.end());
  const Grid<int>& unwalkable = TheGlobal->Map.Unwalkable;
  if (seedList != WaveSeeds || unwalkable.Rows != WaveUnwalkable || Wave.Width != Distance.Width ||
      Wave.Height != Distance.Height)
  {
    WaveSeeds = seedList;
    WaveUnwalkable = unwalkable.Rows;
    Flood(seedList, unwalkable);
  }
  Distance = Wave;
  FindFrontTile();
}

// A tile's level is written when it joins the next frontier, which also keeps it from joining
// twice; the seeds take level 1 whether walkable or not.
void EnemyTracker::Flood(const std::vector<TilePosition>& seeds, const Grid<int>& unwalkable)
{
  const int width = Distance.Width;
  const int height = Distance.Height;
  std::vector<uint8_t> open(static_cast<std::size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      open[y * width + x] = unwalkable.Contains(x, y) && unwalkable.At(x, y) == 0;
  std::vector<int> levels(open.size(), 0);
  std::vector<int> frontier, next;
  for (const TilePosition& tile : seeds)
  {
    levels[tile.y() * width + tile.x()] = 1;
    frontier.push_back(tile.y() * width + tile.x());
  }
  for (int level = 2; !frontier.empty(); ++level)
  {
    next.clear();
    const auto reach = [&](int index) {
      if (levels[index] == 0 && open[index])
      {
        levels[index] = level;
        next.push_back(index);
      }
    };
    for (int index : frontier)
    {
      const int x = index % width;
      const int y = index / width;
      if (y > 0)
        reach(index - width);
      if (x > 0)
        reach(index - 1);
      if (x < width - 1)
        reach(index + 1);
      if (y < height - 1)
        reach(index + width);
    }
    frontier.swap(next);
  }
  Wave.Reset(width, height, 0);
  for (int y = 0; y < height; ++y)
    std::copy(levels.begin() + y * width, levels.begin() + (y + 1) * width, Wave.Rows[y].begin());
}

// The own building tile the wave reaches first: the lowest level, then row order, among the
// tiles an own building covers, holding an own building that cannot attack and is no Creep
// Colony. Replays carry no map analysis, so no tile is known as an own building's.
void EnemyTracker::FindFrontTile()
{
  const Grid<FlagClass<EBuildTileType>>& kinds = TheGlobal->Map.TileTypes;
  std::vector<std::pair<int, TilePosition>> candidates;
  for (int y = 0; y < Distance.Height; ++y)
    for (int x = 0; x < Distance.Width; ++x)
    {
      const int level = Distance.Rows[y][x];
      if (level == 0 || !kinds.Contains(x, y))
        continue;
      const FlagClass<EBuildTileType>& kind = kinds.At(x, y);
      if (kind.Has(EBuildTileType::Building) && kind.Has(EBuildTileType::Own))
        candidates.emplace_back(level, TilePosition(x, y));
    }
  // Row order within a level is the scan's; a stable sort by level keeps it.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const std::pair<int, TilePosition>& a, const std::pair<int, TilePosition>& b) {
                     return a.first < b.first;
                   });
  Player* self = Broodwar->self();
  for (const auto& candidate : candidates)
    for (Unit* unit : Broodwar->getUnitsOnTile(candidate.second.x(), candidate.second.y()))
    {
      const UnitType type = unit->getType();
      if (unit->getPlayer() == self && type.isBuilding() && !type.canAttack() && type != UnitTypes::Zerg_Creep_Colony)
      {
        FrontTile = candidate.second;
        return;
      }
    }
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
