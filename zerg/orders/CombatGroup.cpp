/*
 * Moves the army between gathering, regrouping and advancing. UpdateGatherPoint fetches the attack
 * target and either sets a gathering point and enters Regroup or goes straight to Advance; Update
 * then ends Regroup once IsGathered holds. While the group regroups, an enemy close to the lead
 * unit or to a member under attack can take over as the target. The centre and the spread count
 * settled members only, so a newcomer far away does not distort them, while the bounds include
 * everyone.
 */
#include "orders/CombatGroup.h"

#include "module/Global.h"
#include "orders/UnitQueries.h"
#include "records/Info.h"
#include "strategy/OrderAssignment.h"

#include <algorithm>
#include <cmath>

using namespace BWAPI;

namespace
{
// Serves twice: as the membership time after which a unit counts as settled, and as the least time
// in Regroup before IsGathered looks at what the members are doing.
const int SettleFrames = 50;
const int FarFromEnemyLevels = 30;
const int JoinLevels = 20;
const int GatherBudget = 20;

// The enemy tracker's level nearest the tile; 0 when none is within three tiles.
int EnemyLevelNear(TilePosition tile)
{
  return FindNearestNonZero(ReadCells(TheGlobal->Enemy.Distance), TheGlobal->MapArea, tile.x(), tile.y());
}

TilePosition TileOf(Position p) { return TilePosition(p.x() / 32, p.y() / 32); }
} // namespace

bool IsSettledMember(BWAPI::Unit* unit)
{
  const CombatUnitInfo* info = GetInfoAs<CombatUnitInfo>(unit);
  // A negative join frame never counts as settled. A unit that joined at frame 100 is settled from
  // frame 150 on.
  return info != nullptr && info->GroupJoinFrame >= 0 &&
         Broodwar->getFrameCount() - info->GroupJoinFrame >= SettleFrames;
}

Position CombatGroup::GetCenter() const
{
  int x = 0, y = 0, count = 0;
  for (BWAPI::Unit* unit : Members)
    if (IsSettledMember(unit))
    {
      const Position p = unit->getPosition();
      x += p.x();
      y += p.y();
      ++count;
    }
  return count == 0 ? Position(-1, -1) : Position(x / count, y / count);
}

PixelRect CombatGroup::GetBounds() const
{
  if (Members.empty())
    return PixelRect{};
  BWAPI::Unit* first = *Members.begin();
  int left = first->getLeft(), top = first->getTop(), right = first->getRight(), bottom = first->getBottom();
  for (BWAPI::Unit* unit : Members)
  {
    left = std::min(left, unit->getLeft());
    top = std::min(top, unit->getTop());
    right = std::max(right, unit->getRight());
    bottom = std::max(bottom, unit->getBottom());
  }
  // The right and bottom edges belong to the box, hence the + 1: left 10 and right 41 give a width
  // of 32.
  return PixelRect{left, top, right - left + 1, bottom - top + 1};
}

int CombatGroup::GetMeanDistance() const
{
  const Position center = GetCenter();
  double sum = 0;
  int count = 0;
  for (BWAPI::Unit* unit : Members)
    if (IsSettledMember(unit))
    {
      sum += unit->getDistance(center);
      ++count;
    }
  return count == 0 ? -1 : static_cast<int>(sum / count);
}

int CombatGroup::GetExpectedRadius() const
{
  int sum = 0;
  for (BWAPI::Unit* unit : Members)
  {
    // Each ground unit adds the larger of its two dimensions; flyers add nothing. Ten units of 16
    // pixels sum to 160, and the root of 8 * 160 gives a radius of 35.
    const UnitType type = unit->getType();
    if (!type.isFlyer())
      sum += std::max(type.dimensionLeft() + type.dimensionRight(), type.dimensionUp() + type.dimensionDown());
  }
  return static_cast<int>(std::sqrt(8.0 * sum));
}

BWAPI::Unit* CombatGroup::FindLeadUnit() const
{
  BWAPI::Unit* lead = nullptr;
  int leadLevel = 0;
  for (BWAPI::Unit* unit : Members)
  {
    const int level = EnemyLevelNear(unit->getTilePosition());
    if (lead == nullptr || (level != 0 && level < leadLevel))
    {
      lead = unit;
      leadLevel = level;
    }
  }
  return lead;
}

bool CombatGroup::TryJoin(BWAPI::Unit* unit)
{
  if (!Accepts(unit))
    return false;
  Members.insert(unit);
  return true;
}

bool CombatGroup::Accepts(BWAPI::Unit* unit) const
{
  const UnitType type = unit->getType();
  if (!type.canAttack() || type.isWorker())
    return false;
  const Position center = GetCenter();
  // Before the first regroup or advance every attacker is welcome wherever it stands; the distance
  // tests below apply only afterwards.
  if (State == EGroupState::Gather)
    return true;
  if (type.isFlyer())
    return unit->getDistance(center) < 128;
  const int groupLevel = EnemyLevelNear(TileOf(center));
  const int unitLevel = EnemyLevelNear(unit->getTilePosition());
  const Position at = unit->getPosition();
  // Tested before the levels, so a unit inside the box is accepted even where the tracker has no
  // level. Outside it, with the group at level 30, a unit at 49 joins and one at 50 does not.
  if (RectContains(GetBounds(), at.x(), at.y()))
    return true;
  // Not much farther from the enemy than the group's centre, or nearer.
  return groupLevel != 0 && unitLevel != 0 && unitLevel - groupLevel < JoinLevels;
}

bool CombatGroup::IsGoodTarget(BWAPI::Unit* unit) const
{
  const EnemyInfo* record = GetInfoAs<EnemyInfo>(unit);
  if (record == nullptr || !record->LastPosition.isValid())
    return false;
  // A target out of sight is kept on the strength of its record; one in view must still belong to
  // an enemy.
  return !unit->isVisible() || Broodwar->self()->isEnemy(unit->getPlayer());
}

Position CombatGroup::GetAttackTarget()
{
  // A target that still holds is returned without touching TargetChanged, so repeated calls do not
  // make the orders regroup again.
  if (TargetUnit != nullptr && IsGoodTarget(TargetUnit))
    return GetInfoAs<EnemyInfo>(TargetUnit)->LastPosition;
  const Grid<int>& start = TheGlobal->Map.StartDistance;
  BWAPI::Unit* chosen = nullptr;
  Position chosenAt(-1, -1);
  int chosenLevel = 0;
  for (BWAPI::Unit* building : TheGlobal->Scouting.EnemyBuildings)
  {
    const EnemyInfo* record = GetInfoAs<EnemyInfo>(building);
    if (record == nullptr || !record->LastPosition.isValid())
      continue;
    const TilePosition tile = TileOf(record->LastPosition);
    // A remembered place outside the grid gets level 0, which means no known distance and never
    // displaces a building already chosen.
    const int level = start.Contains(tile.x(), tile.y()) ? start.At(tile.x(), tile.y()) : 0;
    if (chosen == nullptr || (level != 0 && level < chosenLevel))
    {
      chosen = building;
      chosenAt = record->LastPosition;
      chosenLevel = level;
    }
  }
  TargetUnit = chosen;
  // Set whenever the search runs, even if it finds no building.
  TargetChanged = true;
  return chosenAt;
}

void CombatGroup::UpdateGatherPoint()
{
  const Position target = GetAttackTarget();
  if (!target.isValid())
    return;
  const int level = EnemyLevelNear(TileOf(GetCenter()));
  // Level 0 means the tracker has no value nearby, and the group then advances. Level 30 also
  // advances; 31 regroups.
  if (level != 0 && level > FarFromEnemyLevels)
  {
    // The descent starts from the target, not from the army, so the gathering point is tied to
    // where the attack will go.
    const TilePosition tile = DescendGrid(ReadCells(TheGlobal->Placement.CompletedBaseDistance), TheGlobal->MapArea,
                                          TileOf(target), GatherBudget);
    GatherPoint = Position(tile.x() * 32, tile.y() * 32);
    State = EGroupState::Regroup;
    // Restarts the waiting time that IsGathered measures.
    StateFrame = Broodwar->getFrameCount();
    return;
  }
  ResumeAdvance();
  State = EGroupState::Advance;
}

bool CombatGroup::IsGathered() const
{
  // An empty group counts as gathered; otherwise it could stay in Regroup with nobody to arrive.
  if (Members.empty())
    return true;
  const Position center = GetCenter();
  if (GatherPoint.getApproxDistance(center) < 32 && GetMeanDistance() < GetExpectedRadius())
    return true;
  // Without this wait, members still idle because they have yet to set off would count as ready
  // below.
  if (Broodwar->getFrameCount() - StateFrame < SettleFrames)
    return false;
  int total = 0, ready = 0;
  for (BWAPI::Unit* unit : Members)
  {
    if (!IsSettledMember(unit))
      continue;
    ++total;
    if (unit->getType().isFlyer())
    {
      // Flyers are judged by distance to the point, ground units by having stopped, wherever that
      // is.
      if (unit->getDistance(GatherPoint) < 64)
        ++ready;
    }
    else if (unit->getOrder() == Orders::PlayerGuard || unit->getOrder() == Orders::Guard || unit->isHoldingPosition())
      ++ready;
  }
  // Strictly more than 80 percent: of ten settled members nine must be ready, eight are not
  // enough. With no settled member 0 > 0 fails and the group goes on regrouping.
  return ready > 0.8 * total;
}

bool CombatGroup::EngageNear(BWAPI::Unit* around, BWAPI::Unit* attacker, Position center)
{
  Player* self = Broodwar->self();
  const std::set<BWAPI::Unit*> near = Broodwar->getUnitsInRadius(around->getPosition(), 250);
  for (BWAPI::Unit* unit : near)
  {
    if (unit->getType().isWorker() || !self->isEnemy(unit->getPlayer()) || !CanAttackUnit(attacker, unit))
      continue;
    // Pulls the gathering point to where the army already is, so that it does not march away from
    // the enemy it has met.
    if (center.getApproxDistance(GatherPoint) > 32)
      GatherPoint = center;
    TargetUnit = unit;
    return true;
  }
  return false;
}

void CombatGroup::Update()
{
  if (State != EGroupState::Regroup)
    return;
  const Position center = GetCenter();
  if (BWAPI::Unit* lead = FindLeadUnit())
    EngageNear(lead, lead, center);
  // Runs after the lead unit's search, so an enemy found here replaces that target. The break
  // limits this to the first attacked member in a frame.
  for (BWAPI::Unit* unit : Members)
    if (unit->isUnderAttack())
    {
      EngageNear(unit, unit, center);
      break;
    }
  // Checked last because EngageNear may just have moved the gathering point to the centre, which
  // can complete the gathering in the same frame.
  if (IsGathered())
  {
    ResumeAdvance();
    State = EGroupState::Advance;
  }
}
