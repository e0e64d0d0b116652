/*
 * Answers questions for the orders and scouting: where the nearest grid level lies, where a walk
 * to lower levels ends, who can attack whom and which own unit to employ. The grid functions read
 * through a CellReader, and both nearest-searches share VisitRings, so for the same input they
 * settle on the same cell. The searches for an own unit keep the best score in one pass and return
 * null when no unit qualifies.
 */
#include "orders/UnitQueries.h"

#include "orders/OrderBuild.h"
#include "orders/OrderMorph.h"
#include "records/Info.h"

#include <algorithm>
#include <functional>

using namespace BWAPI;

namespace
{
// Calls visit for the cells of the rings around (x, y), inside area, until it answers true.
template <class TVisit>
bool VisitRings(const TileRect& area, int x, int y, TVisit visit)
{
  // Each ring is scanned from its corners inward, so nearest means the smallest ring, not the
  // shortest line. Corners, and the centre at radius 0, are visited more than once, so visit must
  // bear repeats.
  for (int r = 0; r <= 3; ++r)
    for (int i = -r; i <= r; ++i)
    {
      const int cells[4][2] = {{x + i, y - r}, {x + i, y + r}, {x - r, y + i}, {x + r, y + i}};
      for (const auto& c : cells)
        if (RectContains(area, c[0], c[1]) && visit(c[0], c[1]))
          return true;
    }
  return false;
}

template <class TOrder>
bool HasUnfinished(BWAPI::Unit* unit)
{
  const UnitInfo* info = GetInfoAs<UnitInfo>(unit);
  if (info == nullptr)
    return false;
  // The cast yields null for an order of another class as well as for no order at all.
  const TOrder* order = dynamic_cast<const TOrder*>(info->Order.get());
  return order != nullptr && !order->IsFinished();
}
} // namespace

CellReader ReadCells(const Grid<int>& grid)
{
  return [&grid](int x, int y) { return grid.Contains(x, y) ? grid.At(x, y) : 0; };
}

bool RectContains(const TileRect& area, int x, int y)
{
  // The right and bottom edges are exclusive: Left 0 and Width 128 admit x from 0 to 127.
  return area.Left <= x && x <= area.Left + area.Width - 1 && area.Top <= y && y <= area.Top + area.Height - 1;
}

int FindNearestNonZero(const CellReader& cell, const TileRect& area, int x, int y)
{
  int found = 0;
  VisitRings(area, x, y, [&](int cx, int cy) {
    // Overwritten by each visited cell; when the search fails the last one was 0, which is the
    // answer for none.
    found = cell(cx, cy);
    return found != 0;
  });
  return found;
}

BWAPI::TilePosition FindNearestNonZeroTile(const CellReader& cell, const TileRect& area, int x, int y)
{
  TilePosition found(-1, -1);
  VisitRings(area, x, y, [&](int cx, int cy) {
    if (cell(cx, cy) == 0)
      return false;
    found = TilePosition(cx, cy);
    return true;
  });
  return found;
}

BWAPI::TilePosition DescendGrid(const CellReader& cell, const TileRect& area, BWAPI::TilePosition start, int budget)
{
  // The order matters, since the first lower neighbour is taken and not the lowest: diagonal steps
  // come before straight ones.
  static const int offsets[8][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}, {0, -1}, {-1, 0}, {1, 0}, {0, 1}};
  TilePosition current = start;
  int best = cell(start.x(), start.y());
  while (budget > 0)
  {
    bool moved = false;
    for (const auto& offset : offsets)
    {
      const int x = current.x() + offset[0];
      const int y = current.y() + offset[1];
      if (!RectContains(area, x, y))
        continue;
      const int value = cell(x, y);
      // Only strictly lower levels are entered, so the walk cannot circle and ends in a local
      // minimum at the latest.
      if (value == 0 || value >= best)
        continue;
      current = TilePosition(x, y);
      // The difference is negative, so this spends budget: going from level 20 to 17 turns 12 into
      // 9. The last step may overdraw, as a drop of 3 with 1 left does, and the loop then ends.
      budget += value - best;
      best = value;
      moved = true;
      break;
    }
    if (!moved)
      break;
  }
  return current;
}

bool CanAttackUnit(BWAPI::Unit* attacker, BWAPI::Unit* target)
{
  const UnitType a = attacker->getType();
  UnitType t = target->getType();
  // The record keeps the type last seen, which still serves when the enemy is out of sight.
  if (const EnemyInfo* enemy = GetInfoAs<EnemyInfo>(target))
    t = enemy->Type;
  if (target->isInvincible())
    return false;
  const bool lifted = target->isLifted();
  const bool airborne = t.isFlyer() || lifted;
  const bool ground = !t.isFlyer() || (t.isBuilding() && !lifted);
  if (airborne && a.airWeapon() == WeaponTypes::None)
    return false;
  if (ground && a.groundWeapon() == WeaponTypes::None)
    return false;
  return !((target->isCloaked() || target->isBurrowed()) && !target->isDetected());
}

BWAPI::Unit* FindNearestWorker(BWAPI::Position p)
{
  BWAPI::Unit* best = nullptr;
  double bestScore = 0;
  for (BWAPI::Unit* unit : Broodwar->self()->getUnits())
  {
    // A worker without a UnitInfo is passed over because SetUnitOrder could not give it an order.
    if (!unit->getType().isWorker() || unit->isGatheringGas() || GetInfoAs<UnitInfo>(unit) == nullptr ||
        HasUnfinished<OrderBuild>(unit))
      continue;
    double score = unit->getDistance(p);
    const BWAPI::Order order = unit->getOrder();
    // A miner 50 pixels away scores 150 and so loses to an otherwise free worker at 140.
    if (order == Orders::MiningMinerals || order == Orders::HarvestGas)
      score += 100;
    if (best == nullptr || score < bestScore)
    {
      best = unit;
      bestScore = score;
    }
  }
  return best;
}

BWAPI::Unit* FindMorphSource()
{
  BWAPI::Unit* best = nullptr;
  int bestScore = 0;
  for (BWAPI::Unit* unit : Broodwar->self()->getUnits())
  {
    if (!unit->exists() || !unit->isCompleted() || unit->getType() != UnitTypes::Zerg_Hydralisk ||
        HasUnfinished<OrderMorph>(unit))
      continue;
    // The wound bonus runs from 41 at 39 hit points to 79 at 1, always below the 100 for not
    // attacking. An unhurt idle Hydralisk thus beats a nearly dead one in combat, while an idle
    // one with 30 hit points scores 150.
    int score = unit->isAttacking() ? 0 : 100;
    if (unit->getHitPoints() < 40)
      score += 80 - unit->getHitPoints();
    if (best == nullptr || score > bestScore)
    {
      best = unit;
      bestScore = score;
    }
  }
  return best;
}

std::vector<Unit*> EnemyUnitsInRadius(Position center, int radius)
{
  // Above this many enemy units the area query, which looks only near the centre, is cheaper.
  const std::size_t ReadFromPlayersUpTo = 128;
  Player* self = Broodwar->self();
  std::vector<Player*> enemies;
  std::size_t count = 0;
  for (Player* player : Broodwar->getPlayers())
    if (self->isEnemy(player))
    {
      enemies.push_back(player);
      count += player->getUnits().size();
    }
  std::vector<Unit*> found;
  if (count > ReadFromPlayersUpTo)
  {
    // The area query returns the units of all players, so the own and neutral ones are dropped
    // here.
    for (Unit* unit : Broodwar->getUnitsInRadius(center, radius))
      if (self->isEnemy(unit->getPlayer()))
        found.push_back(unit);
    return found;
  }
  for (Player* player : enemies)
    for (Unit* unit : player->getUnits())
      if (unit->getDistance(center) <= radius)
        found.push_back(unit);
  // Units were gathered player by player; sorting gives both branches one order, which matters to
  // a caller such as OrderScout that takes the first fitting enemy. std::less is a total order
  // even for unrelated pointers.
  std::sort(found.begin(), found.end(), std::less<Unit*>());
  return found;
}
