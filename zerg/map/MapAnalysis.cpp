// The match-start analysis of MapData: tile kinds, ground distance from the own start,
// walkability, base sites with their distance grids and geysers, and the mining area.
#include "map/GridFill.h"
#include "map/MapData.h"
#include "records/Info.h"

#include <algorithm>

using namespace BWAPI;

namespace
{
const int ResourceMargin = 4; // the resource tile and 3 more each way
const int SiteSearchMargin = 5;
const int RichMineralField = 200; // more than this
const int CountedGeyser = 200;    // at least this
const int GeyserAttributionLimit = 12;

// A unit at or below lowLimit still marks its tiles, but as ResourceLow, and joins no group. It
// therefore neither attracts a base site nor blocks the tiles around it. With a limit of 200, a
// field of 200 is low and one of 201 counts.
void MarkResources(MapData& map, const std::set<BWAPI::Unit*>& units, int lowLimit)
{
  for (BWAPI::Unit* unit : units)
  {
    const bool low = unit->getResources() <= lowLimit;
    if (!low)
      map.ResourceGroups[unit->getResourceGroup()].insert(unit);
    const int kind = low ? EBuildTileType::ResourceLow : EBuildTileType::Resource;
    // Pixel edges become tiles of 32 pixels and are clamped to the map, because At throws outside
    // it.
    const int right = std::min(unit->getRight() / 32, map.Width - 1);
    const int bottom = std::min(unit->getBottom() / 32, map.Height - 1);
    for (int y = std::max(0, unit->getTop() / 32); y <= bottom; ++y)
      for (int x = std::max(0, unit->getLeft() / 32); x <= right; ++x)
        map.TileTypes.At(x, y) = FlagClass<EBuildTileType>(kind);
  }
}

bool IsExactly(const FlagClass<EBuildTileType>& cell, int kind) { return cell.Value == kind; }
} // namespace

// The order matters: InitBaseCandidates reads the tile kinds and resource groups of the first
// step, the start distances of the second and the unwalkable tiles of the third.
void MapData::Initialize()
{
  InitTileTypes();
  InitStartDistance();
  InitUnwalkable();
  InitBaseCandidates();
  Reserved.Reset(Width, Height, 0);
}

void MapData::InitTileTypes()
{
  const FlagClass<EBuildTileType> buildable(EBuildTileType::Buildable);
  TileTypes.Reset(Width, Height, buildable);
  // The counter is 0 exactly on tiles that are not buildable, so those get Unbuildable and the
  // others Buildable. The fill writes every tile, so the resources have to be marked after it.
  FillLines(TileTypes, EGridMethod::Rows, EGridDirection::Forward,
            [](int x, int y, int) { return !Broodwar->isBuildable(x, y, false); },
            TwoValueVisit(TileTypes, buildable, FlagClass<EBuildTileType>(EBuildTileType::Unbuildable)), true);
  MarkResources(*this, Broodwar->getMinerals(), RichMineralField);
  MarkResources(*this, Broodwar->getGeysers(), 0);
}

// A breadth-first walk in four directions that gives the start tile level 1, which leaves 0 to
// mean never reached. InitBaseCandidates turns that 0 into Unreachable.
void MapData::InitStartDistance()
{
  StartDistance.Reset(Width, Height, 0);
  std::set<TilePosition> frontier;
  frontier.insert(Broodwar->self()->getStartLocation());
  for (int level = 1; !frontier.empty(); ++level)
  {
    std::set<TilePosition> next;
    for (const TilePosition& t : frontier)
    {
      // A start tile off the map (no start location) leaves every distance 0.
      if (!Inside(t.x(), t.y()))
        continue;
      // Neighbours were tested when they were collected, but the start tile was not. If it is not
      // walkable, the walk ends here and every distance stays 0.
      if (StartDistance.At(t.x(), t.y()) == 0 && IsWalkableTile(t.x(), t.y()))
      {
        StartDistance.At(t.x(), t.y()) = level;
        AddWalkableNeighbours(next, StartDistance, t.x(), t.y());
      }
    }
    frontier.swap(next);
  }
}

void MapData::InitUnwalkable()
{
  Unwalkable.Reset(Width, Height, 0);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      if (!IsWalkableTile(x, y))
        Unwalkable.At(x, y) = 1;
}

// Works in four steps: block the tiles where a Hatchery may not have its top-left corner, choose
// one site per resource group, flood distances from each site, then assign the geysers. In the
// blocked grid any non-zero value refuses a tile; the values 1 to 4 only tell the sweeps apart.
void MapData::InitBaseCandidates()
{
  const UnitType hatchery = UnitTypes::Zerg_Hatchery;
  const int w = hatchery.tileWidth();
  const int h = hatchery.tileHeight();
  Grid<int>& blocked = HatcheryBlocked;
  blocked.Reset(Width, Height, 0);

  // 4a: the 7 x 7 square around every Resource tile, then every top-left tile whose footprint
  // meets such a tile or an unbuildable one.
  for (int x = 0; x < Width; ++x)
    for (int pass = 0; pass < 2; ++pass)
    {
      int counter = 0;
      for (int i = 0; i < Height; ++i)
      {
        const int y = pass == 0 ? Height - 1 - i : i;
        if (IsExactly(TileTypes.At(x, y), EBuildTileType::Resource))
          counter = ResourceMargin;
        if (counter > 0)
        {
          blocked.At(x, y) = 1;
          --counter;
        }
      }
    }
  for (int y = 0; y < Height; ++y)
    for (int pass = 0; pass < 2; ++pass)
    {
      int counter = 0;
      for (int i = 0; i < Width; ++i)
      {
        const int x = pass == 0 ? Width - 1 - i : i;
        // Only the 1s of the column sweep restart the counter. If the 2s written here did so too,
        // the second pass would widen the margin beyond three tiles.
        if (blocked.At(x, y) == 1)
          counter = ResourceMargin;
        if (counter > 0)
        {
          if (blocked.At(x, y) == 0)
            blocked.At(x, y) = 2;
          --counter;
        }
      }
    }
  for (int x = 0; x < Width; ++x)
  {
    int counter = 0;
    for (int y = Height - 1; y >= 0; --y)
    {
      // Going upwards, a bad tile also refuses the rows from which a footprint would reach down to
      // it: with a height of 3, a tile at y 10 refuses 10, 9 and 8. Earlier 1s and 2s become 3, so
      // the next sweep has a single value to look for.
      if (IsExactly(TileTypes.At(x, y), EBuildTileType::Unbuildable) || blocked.At(x, y) != 0)
        counter = h;
      if (counter > 0)
      {
        blocked.At(x, y) = 3;
        --counter;
      }
    }
  }
  for (int y = 0; y < Height; ++y)
  {
    int counter = 0;
    for (int x = Width - 1; x >= 0; --x)
    {
      // The same towards the left: with a width of 4, a 3 at x 20 refuses 17 to 20. New cells get
      // 4, which does not restart the counter.
      if (blocked.At(x, y) == 3)
        counter = w;
      if (counter > 0)
      {
        if (blocked.At(x, y) == 0)
          blocked.At(x, y) = 4;
        --counter;
      }
    }
  }

  // 4b: per resource group the allowed top-left tile with the smallest distance sum.
  const std::set<TilePosition>& starts = Broodwar->getStartLocations();
  BaseCandidates.clear();
  for (const auto& group : ResourceGroups)
  {
    const std::set<BWAPI::Unit*>& units = group.second;
    if (units.empty())
      continue;
    int left = 0, top = 0, right = 0, bottom = 0;
    bool first = true;
    for (BWAPI::Unit* unit : units)
    {
      left = first ? unit->getLeft() : std::min(left, unit->getLeft());
      top = first ? unit->getTop() : std::min(top, unit->getTop());
      right = first ? unit->getRight() : std::max(right, unit->getRight());
      bottom = first ? unit->getBottom() : std::max(bottom, unit->getBottom());
      first = false;
    }
    bool found = false;
    int best = 0;
    TilePosition site(-1, -1);
    // The ends are exclusive, so the last row and column are not scanned; a Hatchery would not fit
    // there anyway. At the start the footprint's size is added to the margin: a group whose top is
    // in row 20 is searched from row 12.
    const int yEnd = std::min(Height - 1, bottom / 32 + SiteSearchMargin);
    const int xEnd = std::min(Width - 1, right / 32 + SiteSearchMargin);
    for (int y = std::max(0, top / 32 - h - SiteSearchMargin); y < yEnd; ++y)
      for (int x = std::max(0, left / 32 - w - SiteSearchMargin); x < xEnd; ++x)
      {
        // A footprint reaching past the map is left out: its tiles there were never looked at.
        if (blocked.At(x, y) != 0 || x + w > Width || y + h > Height)
          continue;
        // Measured from the centre of the footprint in pixels: for x 10 and a width of 4 that is
        // 320 + 64 = 384.
        const int d = SumDistances(units, Position(x * 32 + w * 32 / 2, y * 32 + h * 32 / 2));
        // On equal sums the first tile in row order stays.
        if (!found || d < best)
        {
          found = true;
          best = d;
          site = TilePosition(x, y);
        }
      }
    if (!found)
      continue;
    // The candidate takes its group's key, by which OnStart finds the resources again. A group
    // without an allowed tile gets no entry.
    BaseCandidate& candidate = BaseCandidates[group.first];
    candidate.Tile = site;
    candidate.Unreachable = StartDistance.At(site.x(), site.y()) == 0;
    candidate.IsStartLocation = starts.count(site) != 0;
  }

  // 4c: a distance grid from every site's footprint.
  for (auto& entry : BaseCandidates)
  {
    BaseCandidate& candidate = entry.second;
    TileSet seeds;
    for (int dy = 0; dy < h; ++dy)
      for (int dx = 0; dx < w; ++dx)
        seeds.insert(TilePosition(candidate.Tile.x() + dx, candidate.Tile.y() + dy));
    candidate.Distance.Reset(Width, Height, 0);
    // The distance grid is also the visited mark, so a tile keeps its first and smallest level.
    // The seeds are written untested, but the site search only accepted footprints that lie inside
    // the map.
    FloodFill(
        seeds, candidate.Distance, [this](int x, int y, int cell) { return Unwalkable.At(x, y) == 0 && cell == 0; },
        LevelVisit(candidate.Distance));
  }

  // 4d: each geyser with gas belongs to its nearest site, when that is near enough.
  for (BWAPI::Unit* geyser : Broodwar->getGeysers())
  {
    if (geyser->getResources() < CountedGeyser)
      continue;
    const TilePosition t = geyser->getTilePosition();
    BaseCandidate* nearest = nullptr;
    int nearestValue = 0;
    for (auto& entry : BaseCandidates)
    {
      const Grid<int>& distance = entry.second.Distance;
      // The cell right of the geyser's top-left tile is the one read.
      if (!distance.Contains(t.x() + 1, t.y()))
        continue;
      const int value = distance.At(t.x() + 1, t.y());
      // A 0 means the flood from that site never got here, so it must not pass for the smallest
      // distance.
      if (value != 0 && (nearest == nullptr || value < nearestValue))
      {
        nearest = &entry.second;
        nearestValue = value;
      }
    }
    // The limit is exclusive: a geyser read at level 11 is counted, one at 12 belongs to no site.
    if (nearest != nullptr && nearestValue < GeyserAttributionLimit)
      nearest->Geysers += 1;
  }
}

// Needs the sites and resource groups from Initialize. Each resource of a base adds its rectangle
// towards the Hatchery; overlapping rectangles simply set the same cells to 1.
void MapData::OnStart()
{
  const UnitType hatchery = UnitTypes::Zerg_Hatchery;
  MiningArea.Reset(Width, Height, 0);
  for (const auto& entry : BaseCandidates)
  {
    const TilePosition tile = entry.second.Tile;
    const TileRect site{tile.x(), tile.y(), hatchery.tileWidth(), hatchery.tileHeight()};
    const auto group = ResourceGroups.find(entry.first);
    if (group == ResourceGroups.end())
      continue;
    for (BWAPI::Unit* unit : group->second)
    {
      const TileRect r = MiningRect(unit, site);
      for (int y = std::max(0, r.Top); y <= std::min(Height - 1, r.Top + r.Height - 1); ++y)
        for (int x = std::max(0, r.Left); x <= std::min(Width - 1, r.Left + r.Width - 1); ++x)
          MiningArea.At(x, y) = 1;
    }
  }
}

TileRect MapData::MiningRect(BWAPI::Unit* resource, TileRect site)
{
  // The record keeps the resource's first place and type; without one the unit's own stand in.
  TilePosition tile = resource->getTilePosition();
  UnitType type = resource->getType();
  if (ResourceInfo* record = GetInfoAs<ResourceInfo>(resource))
  {
    tile = record->TilePosition;
    type = record->InitialType;
  }
  const TileRect own{tile.x(), tile.y(), type.tileWidth(), type.tileHeight()};
  // The point (px, py) lies just outside the site on the side facing the resource. For a site over
  // columns 10 to 13, a resource ending at column 5 gives 9 and one starting at 17 gives 14; if
  // the columns overlap, px stays 10. Rows work alike.
  int px = site.Left;
  if (own.Left + own.Width - 1 < site.Left)
    px = site.Left - 1;
  else if (site.Left + site.Width - 1 < own.Left)
    px = site.Left + site.Width;
  int py = site.Top;
  if (own.Top + own.Height - 1 < site.Top)
    py = site.Top - 1;
  else if (site.Top + site.Height - 1 < own.Top)
    py = site.Top + site.Height;
  return own.Include(px, py);
}
