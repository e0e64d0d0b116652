// The two sites the general search does not find: a new base, and a Creep Colony at the front.
#include "map/BuildingPlacement.h"

#include "map/GridFill.h"
#include "module/Global.h"

#include <cstdlib>

using namespace BWAPI;

namespace
{
const int CreepColonyBand = 8; // enemy-distance levels around the front tile's
const int BehindFrontCost = 6;
} // namespace

// Candidates come in ascending order of resource group, and a later one wins only with a strictly
// higher score, so a tie keeps the lower group.
BWAPI::TilePosition BuildingPlacement::ChooseExpansion(FlagClass<EBuildPlacement> flags)
{
  MapData& map = TheGlobal->Map;
  TilePosition result(-1, -1);
  int best = 0;
  for (const auto& entry : map.BaseCandidates)
  {
    const BaseCandidate& candidate = entry.second;
    if (candidate.Unreachable)
      continue;
    const TilePosition t = candidate.Tile;
    // Only the site's top-left tile is looked at. The comparison is for exactly Buildable, so a
    // tile AddBuilding marked as Building with an owner is refused.
    if (map.TileTypeAt(t.x(), t.y()).Value != EBuildTileType::Buildable || map.ReservedAt(t.x(), t.y()) != 0)
      continue;
    int score = 0;
    if (flags.Has(EBuildPlacement::PreferGas) && candidate.Geysers > 0)
      score = 1000;
    if (flags.Has(EBuildPlacement::NearStart) && candidate.IsStartLocation)
      score += 1000;
    const int own = CompletedBaseDistance.At(t.x(), t.y());
    if (flags.Has(EBuildPlacement::AwayFromEnemy))
      score += TheGlobal->Enemy.Distance.At(t.x(), t.y());
    else
      score -= own;
    // Without AwayFromEnemy this subtracts the own distance a second time: at distance 40 a site
    // without bonuses scores -40, and -80 with NearOwn.
    if (flags.Has(EBuildPlacement::NearOwn))
      score -= own;
    // Scores can be negative, so the first usable site is taken whatever its score; comparing it
    // with the initial 0 would lose it.
    if (!result.isValid() || score > best)
    {
      result = t;
      best = score;
    }
  }
  return result;
}

bool BuildingPlacement::CanBuildAt(int x, int y)
{
  const UnitType type = UnitTypes::Zerg_Creep_Colony;
  MapData& map = TheGlobal->Map;
  for (int ty = y; ty < y + type.tileHeight(); ++ty)
    for (int tx = x; tx < x + type.tileWidth(); ++tx)
    {
      // Off the map nothing is buildable; asked first so no grid is read there.
      if (tx < 0 || ty < 0 || tx >= map.Width || ty >= map.Height)
        return false;
      if (!Broodwar->isBuildable(tx, ty, true) || map.ReservedAt(tx, ty) != 0 || !Broodwar->hasCreep(tx, ty))
        return false;
    }
  return true;
}

// Grid access throws outside the map, so CanBuildAt must have accepted the same tile first; the
// flood's visit relies on the short-circuit for that.
bool BuildingPlacement::CreepColonyFootprintClear(int x, int y)
{
  const UnitType type = UnitTypes::Zerg_Creep_Colony;
  for (int ty = y; ty < y + type.tileHeight(); ++ty)
    for (int tx = x; tx < x + type.tileWidth(); ++tx)
      if (LarvaGrid.At(tx, ty) != 0 || TheGlobal->Map.MiningAreaAt(tx, ty) != 0)
        return false;
  return true;
}

BWAPI::TilePosition BuildingPlacement::FindCreepColonySite()
{
  const UnitType type = UnitTypes::Zerg_Creep_Colony;
  const Grid<int>& enemy = TheGlobal->Enemy.Distance;
  const TilePosition t = TheGlobal->Enemy.FrontTile;
  // No front tile (or none the wave grid covers): no site, and no grid is touched.
  if (!t.isValid() || !enemy.Contains(t.x(), t.y()))
    return TilePosition(-1, -1);
  const int d0 = enemy.At(t.x(), t.y());
  Grid<int> levels(Broodwar->mapWidth(), Broodwar->mapHeight(), 0);
  std::set<TilePosition> sites;
  TileSet seeds;
  seeds.insert(t);
  const Grid<int>* wave = &enemy;
  Grid<int>* levelGrid = &levels;
  // The levels grid doubles as the visited mark: a frontier is written before its neighbours are
  // tested, so a non-zero cell is never entered again. The front tile is a seed and is visited
  // without the band test.
  FloodFill(
      seeds, levels,
      [wave, d0](int x, int y, int cell) {
        const int d = wave->At(x, y);
        // A wave distance of 0 blocks the flood. With d0 at 20 it spreads over distances 12 to 28.
        const bool blocked = cell != 0 || d == 0 || std::abs(d0 - d) > CreepColonyBand;
        return !blocked;
      },
      [this, &sites, levelGrid](int x, int y, int level) {
        if (CanBuildAt(x, y) && CreepColonyFootprintClear(x, y))
          sites.insert(TilePosition(x, y));
        levelGrid->At(x, y) = level;
      });
  std::set<TilePosition> best;
  int bestScore = 0;
  const int tiles = type.tileWidth() * type.tileHeight();
  for (const TilePosition& s : sites)
  {
    int sum = 0;
    for (int y = s.y(); y < s.y() + type.tileHeight(); ++y)
      for (int x = s.x(); x < s.x() + type.tileWidth(); ++x)
        sum += enemy.At(x, y);
    const int e = sum / tiles;
    // The lowest score wins. With d0 at 20, an average of 19 scores 0 and 15 scores 4, while 20
    // already scores 26, so sites level with the front tile or beyond it are a fallback.
    const int score = d0 - e - 1 >= 0 ? d0 - e - 1 : e + BehindFrontCost;
    if (!best.empty() && score > bestScore)
      continue;
    if (best.empty() || score < bestScore)
      best.clear();
    // Equal scores gather in the set, and the final pick among them is random.
    best.insert(s);
    bestScore = score;
  }
  if (best.empty())
    return TilePosition(-1, -1);
  return RandomElement(best);
}
