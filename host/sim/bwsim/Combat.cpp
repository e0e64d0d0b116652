#include "bwsim/Combat.h"

#include "bwsim/Hangar.h"
#include "bwsim/Movement.h"
#include "bwsim/World.h"

#include <BWAPI/TechType.h>
#include <BWAPI/UpgradeType.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace BWAPI;

namespace bwsim
{
namespace combat
{
namespace
{
// The game's regeneration in 1/256 points a frame.
constexpr int kZergRegen256 = 4;
constexpr int kShieldRegen256 = 7;
// Frames of the attack animation that follows the start of an attack.
constexpr int kAttackAnimation = 4;

// Where a unit fires from: its Bunker when loaded in one.
const UnitState& body(const World& world, const UnitState& u)
{
  if (u.inside && world.validUnit(u.status.transport))
    return world.unit(u.status.transport);
  return u;
}

bool inBunker(const World& world, const UnitState& u)
{
  return u.inside && world.validUnit(u.status.transport) &&
         world.unit(u.status.transport).type == UnitTypes::Terran_Bunker;
}

bool disabled(const UnitState& u)
{
  return u.status.lockdownTimer > 0 || u.status.stasisTimer > 0 || u.status.transition > 0 ||
         u.status.maelstromTimer > 0 || !u.completed;
}

int& cooldownOf(UnitState& u, WeaponType w)
{
  return w == u.type.airWeapon() && w != u.type.groundWeapon() ? u.status.airCooldown : u.status.groundCooldown;
}

// Shields in 1/256 points, in step with the whole points the rest of the world reads.
int& shields256(UnitState& u)
{
  if (u.status.shields256 < 0 || (u.status.shields256 + 255) / 256 != u.shields)
    u.status.shields256 = u.shields * 256;
  return u.status.shields256;
}

AttackerStats statsOf(const World& world, const UnitState& u, WeaponType w)
{
  const int hits = u.type == UnitTypes::Protoss_Carrier ? hangar::hits(world, u) : hitsPerAttack(u.type, w);
  return AttackerStats{w, hits, upgradeLevel(world, u.player, w.upgradeType())};
}

// Orders on which a unit picks targets by itself, and whether it may chase them.
bool acquires(const UnitState& u)
{
  const Order o = u.order;
  return o == Orders::PlayerGuard || o == Orders::Guard || o == Orders::AttackMove || o == Orders::Patrol ||
         o == Orders::HoldPosition || o == Orders::Stop || o == Orders::Nothing || o == Orders::TowerGuard ||
         o == Orders::Burrowed;
}

bool canChase(const World& world, const UnitState& u)
{
  return u.type.canMove() && !u.inside && u.order != Orders::HoldPosition && !u.status.burrowed &&
         u.type != UnitTypes::Terran_Siege_Tank_Siege_Mode && !u.type.isBuilding() &&
         u.type.topSpeed() > 0 && !inBunker(world, u);
}

bool armed(const World& world, const UnitState& u)
{
  return hangar::isHangar(u.type) || facts(u.type).armed;
}

// How far a unit may have moved since combat bucketed it by place: out of a Bunker that died.
constexpr int kPlacedSlack = 64;

// Buckets every player's live units by place, for the searches of combat's step.
void placeUnits(World& world)
{
  world.placedUnits().current = true;
  std::vector<ColliderGrid>& grids = world.placedUnits().byPlayer;
  grids.resize(world.playerCount());
  const int width = world.terrain().width() * 32, height = world.terrain().height() * 32;
  for (ColliderGrid& g : grids)
    g.reset(width, height, world.unitCount());
  for (int id : world.live())
  {
    const UnitState& u = world.unit(id);
    if (u.alive && u.player >= 0 && u.player < world.playerCount())
      grids[u.player].add(id, u.x(), u.y(), ColliderGrid::Box{u.left(), u.top(), u.right(), u.bottom()});
  }
}

// Calls `visit(id)` for the units of the players `of(player)` accepts whose box may reach into
// the box [l, r] x [t, b], and some others.
template <class Of, class Visit>
void forEachPlaced(const World& world, Of of, int l, int t, int r, int b, Visit visit)
{
  const std::vector<ColliderGrid>& grids = world.placedUnits().byPlayer;
  for (int player = 0; player < static_cast<int>(grids.size()); ++player)
    if (of(player))
      grids[player].forEach(l - kPlacedSlack, t - kPlacedSlack, r + kPlacedSlack, b + kPlacedSlack, visit);
}

// Calls `visit(id)` in id order for every unit whose centre may lie in the box, and some
// others; every unit when combat has not bucketed them this frame.
template <class Visit>
void forEachInOrder(const World& world, int l, int t, int r, int b, Visit visit)
{
  if (!world.placedUnits().current)
  {
    for (int id : world.live())
      visit(id);
    return;
  }
  std::vector<int> ids;
  forEachPlaced(
      world, [](int) { return true; }, l, t, r, b, [&](int id) { ids.push_back(id); });
  std::sort(ids.begin(), ids.end());
  for (int id : ids)
    visit(id);
}

// Whether the candidate at (threat, d, id) comes before the best so far.
bool before(bool threat, double d, int id, int best, bool bestThreat, double bestDist)
{
  if (best == kNoUnit || threat != bestThreat)
    return best == kNoUnit || threat;
  return d < bestDist || (d == bestDist && id < best);
}

// The enemy to engage: threats before the rest, then the nearest, then the lowest id. The
// cheap tests run first: a candidate out of reach or behind the best so far needs no others.
template <class ForEachCandidate>
int acquireAmong(const World& world, const UnitState& u, int radius, ForEachCandidate forEachCandidate)
{
  if (radius < 0)
    return kNoUnit;
  const UnitState& from = body(world, u);
  const int fl = from.left(), ft = from.top(), fr = from.right(), fb = from.bottom();
  const int64_t radius2 = static_cast<int64_t>(radius) * radius;
  // The weapon depends on the target only by whether it flies: looked up once for each.
  WeaponType weapons[2] = {WeaponTypes::Unknown, WeaponTypes::Unknown};
  int best = kNoUnit;
  bool bestThreat = false;
  double bestDist = 0;
  forEachCandidate([&](int id) {
    const UnitState& t = world.unit(id);
    if (std::abs(t.x() - from.x()) > radius + 128 || std::abs(t.y() - from.y()) > radius + 128)
      return;
    const int dx = gap(fl, fr, t.left(), t.right());
    const int dy = gap(ft, fb, t.top(), t.bottom());
    const int64_t d2 = static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dy) * dy;
    if (d2 > radius2)
      return;
    const TypeFacts& f = facts(t.type);
    const bool threat = f.canAttack || t.type == UnitTypes::Terran_Bunker || f.spellcaster;
    const double d = edgeDistance(dx, dy);
    if (!before(threat, d, id, best, bestThreat, bestDist))
      return;
    if (!t.alive || t.id == u.id || !world.isEnemy(u.player, t.player))
      return;
    if (!targetable(world, u, t))
      return;
    WeaponType& w = weapons[t.flies() ? 1 : 0];
    if (w == WeaponTypes::Unknown)
      w = weaponFor(world, u, t);
    if (w == WeaponTypes::None || d < w.minRange())
      return;
    best = id;
    bestThreat = threat;
    bestDist = d;
  });
  return best;
}

int acquire(const World& world, const UnitState& u, int radius)
{
  const UnitState& from = body(world, u);
  const int best = acquireAmong(world, u, radius, [&](auto visit) {
    // Only a unit whose box comes within the radius of the body's box can be engaged.
    forEachPlaced(
        world, [&](int player) { return world.isEnemy(u.player, player); }, from.left() - radius,
        from.top() - radius, from.right() + radius, from.bottom() + radius, visit);
  });
#ifdef BWSIM_SELF_CHECKS
  const int everywhere = acquireAmong(world, u, radius, [&](auto visit) {
    for (int id = 0; id < world.unitCount(); ++id)
      visit(id);
  });
  if (best != everywhere)
    throw std::logic_error("combat: the search by place found another target than the search of every unit");
#endif
  return best;
}

void regenerate(UnitState& u)
{
  if (!u.completed)
    return;
  if (u.type.regeneratesHP() && u.type.getRace() == Races::Zerg)
  {
    const int max = u.type.maxHitPoints() * 256;
    if (u.hp256 < max)
      u.hp256 = std::min(max, u.hp256 + kZergRegen256);
  }
  if (u.type.maxShields() > 0)
  {
    int& s = shields256(u);
    const int max = u.type.maxShields() * 256;
    if (s < max)
    {
      s = std::min(max, s + kShieldRegen256);
      u.shields = (s + 255) / 256;
    }
  }
}

void tickCooldowns(UnitState& u)
{
  UnitStatus& s = u.status;
  if (s.groundCooldown > 0)
    --s.groundCooldown;
  if (s.airCooldown > 0)
    --s.airCooldown;
  if (s.spellCooldown > 0)
    --s.spellCooldown;
}

void dropTarget(UnitState& u)
{
  u.target = kNoUnit;
  if (u.order != Orders::AttackUnit)
    u.orderTarget = kNoUnit;
}

// One unit's combat for the frame.
void engage(World& world, UnitState& u)
{
  const bool attackOrder = u.order == Orders::AttackUnit;
  if (!attackOrder && !acquires(u))
    return;
  if (disabled(u) || (!armed(world, u) && !attackOrder))
    return;
  if (u.type.isWorker() && !attackOrder && u.order != Orders::AttackMove)
    return;  // idle workers do not start fights by themselves

  int tid = attackOrder ? u.orderTarget : u.target;
  const UnitState* t = world.validUnit(tid) ? &world.unit(tid) : nullptr;
  if (t && (!t->alive || !targetable(world, u, *t) || weaponFor(world, u, *t) == WeaponTypes::None))
    t = nullptr;
  const int groundRange = rangeOf(world, u, u.type.groundWeapon());
  const int airRange = rangeOf(world, u, u.type.airWeapon());
  const int range = std::max(u.type.seekRange(), groundRange);
  const int reach = u.order == Orders::HoldPosition || !canChase(world, u) ? std::max(groundRange, airRange)
                                                                          : std::max(range, airRange);
  if (!attackOrder && t && edgeDistance(body(world, u), *t) > reach + 32)
    t = nullptr;  // out of its acquisition range: look for another
  const bool guard = u.order == Orders::PlayerGuard || u.order == Orders::Guard;
  if (guard && u.status.guardSet && std::hypot(u.x() - u.status.guardX, u.y() - u.status.guardY) > kGuardLeash)
  {
    dropTarget(u);  // chased too far: back to the guard point before it takes on anything
    return;
  }
  if (!t && !attackOrder)
  {
    tid = acquire(world, u, reach);
    t = tid != kNoUnit ? &world.unit(tid) : nullptr;
  }
  if (!t)
  {
    if (attackOrder)
    {
      u.order = Orders::PlayerGuard;
      u.orderTarget = kNoUnit;
      movement::halt(u);
    }
    dropTarget(u);
    return;
  }
  UnitState& target = world.unit(t->id);
  u.target = target.id;
  if (!attackOrder)
    u.orderTarget = target.id;
  const WeaponType w = weaponFor(world, u, target);
  const double d = edgeDistance(body(world, u), target);
  if (inRange(static_cast<int>(d), w.minRange(), rangeOf(world, u, w)))
  {
    if (u.moving)
    {
      movement::halt(u);
      u.status.diverted = true;
    }
    if (cooldownOf(u, w) == 0)
      fire(world, u, target, w);
    return;
  }
  if (canChase(world, u) && d >= w.minRange())
  {
    movement::moveTo(world, u, target.x(), target.y());
    u.status.diverted = true;
    return;
  }
  dropTarget(u);
}

// After a fight: attack-move and patrol resume their walk, an idle unit walks back to its
// guard point. Attack-move ends at its destination (or as near as it gets); a patrol turns
// there and walks its next leg.
void resumeWalk(World& world, UnitState& u)
{
  if (disabled(u))
    return;
  UnitStatus& s = u.status;
  const Order o = u.order;
  if (o == Orders::PlayerGuard || o == Orders::Guard)
  {
    if (!s.guardSet || (!s.diverted && !u.moving))
    {
      s.guardSet = true;
      s.guardX = u.x();
      s.guardY = u.y();
    }
    if (u.target == kNoUnit && s.diverted)
    {
      s.diverted = false;
      movement::moveTo(world, u, s.guardX, s.guardY);
    }
    return;
  }
  s.guardSet = false;
  if ((o != Orders::AttackMove && o != Orders::Patrol) || u.target != kNoUnit)
    return;
  if (s.diverted)
  {
    s.diverted = false;
    movement::moveTo(world, u, u.targetX, u.targetY);
  }
  else if (u.moving)
    return;
  else if (o == Orders::AttackMove)
  {
    u.order = Orders::PlayerGuard;
    u.orderTarget = kNoUnit;
  }
  else
  {
    std::swap(u.targetX, s.patrolX);
    std::swap(u.targetY, s.patrolY);
    movement::moveTo(world, u, u.targetX, u.targetY);
  }
}

// The missiles due this frame land in firing order; the others follow their targets. A glave's
// bounce joins the end of the list while it runs and is kept for a later frame.
void landMissiles(World& world)
{
  std::vector<Missile>& missiles = world.missiles();
  size_t kept = 0;
  for (size_t i = 0; i < missiles.size(); ++i)
  {
    Missile m = missiles[i];
    if (world.validUnit(m.target) && world.unit(m.target).alive && !world.unit(m.target).inside)
    {
      m.x = world.unit(m.target).x();
      m.y = world.unit(m.target).y();
    }
    if (m.landFrame <= world.frame())
      land(world, m);
    else
      missiles[kept++] = m;
  }
  missiles.resize(kept);
}

// The glave's next target after `last`: an enemy the attacker could attack, other than the
// one it just struck (it may go back to an earlier one), within the bounce radius; the
// nearest, then the lowest id. kNoUnit if none.
int nextBounce(const World& world, const Missile& m, const UnitState& last)
{
  if (!world.validUnit(m.attacker))
    return kNoUnit;
  const UnitState& a = world.unit(m.attacker);
  const int reach = kGlaveBounceRadius + 128;  // box test before the exact distance
  int best = kNoUnit;
  double bestDist = 0;
  forEachInOrder(world, last.x() - reach, last.y() - reach, last.x() + reach, last.y() + reach, [&](int id) {
    const UnitState& o = world.unit(id);
    if (id == last.id || id == m.attacker || !o.alive || !world.isEnemy(m.player, o.player))
      return;
    if (std::abs(o.x() - last.x()) > reach || std::abs(o.y() - last.y()) > reach)
      return;
    if (!targetable(world, a, o) || weaponAgainst(a.type, o.flies()) == WeaponTypes::None)
      return;
    const double d = edgeDistance(last, o);
    if (d <= kGlaveBounceRadius && (best == kNoUnit || d < bestDist))
    {
      best = id;
      bestDist = d;
    }
  });
  return best;
}

// A glave that struck `last` flies on to its next target, a third as strong.
void bounce(World& world, const Missile& m, const UnitState& last)
{
  if (m.stats.weapon != WeaponTypes::Glave_Wurm || m.bounces >= kGlaveBounces)
    return;
  const int next = nextBounce(world, m, last);
  if (next == kNoUnit)
    return;
  const UnitState& t = world.unit(next);
  Missile b = m;
  ++b.bounces;
  b.stats.divisor *= 3;
  b.target = next;
  b.fromX = last.x();
  b.fromY = last.y();
  b.x = t.x();
  b.y = t.y();
  b.air = t.flies();
  b.landFrame = world.frame() + kGlaveBounceDelay;
  world.missiles().push_back(b);
}

// Whether the splash may strike `o` at all, by layer and side.
bool inSplashLayer(const World& world, SplashShape shape, int attackerPlayer, const UnitState& o, bool air)
{
  if (shape == SplashShape::Nuclear)
    return true;
  const bool flyer = o.flies();
  if (shape == SplashShape::Air ? !flyer : flyer != air)
    return false;
  return shape == SplashShape::Radial || world.isEnemy(attackerPlayer, o.player);
}
}  // namespace

int upgradeLevel(const World& world, int player, UpgradeType upgrade)
{
  if (player < 0 || player >= world.playerCount() || upgrade == UpgradeTypes::None)
    return 0;
  const auto& levels = world.player(player).upgradeLevel;
  const int id = upgrade.getID();
  return id >= 0 && id < static_cast<int>(levels.size()) ? levels[id] : 0;
}

bool hasResearched(const World& world, int player, TechType tech)
{
  if (player < 0 || player >= world.playerCount())
    return false;
  const auto& done = world.player(player).researched;
  const int id = tech.getID();
  return id >= 0 && id < static_cast<int>(done.size()) && done[id];
}

bool hidden(const UnitState& u)
{
  return u.status.cloaked || u.status.burrowed || facts(u.type).permanentCloak;
}

bool detectedBy(const UnitState& u, int player)
{
  return !hidden(u) || (player >= 0 && player < 31 && (u.status.detectedMask >> player) & 1);
}

bool targetable(const World& world, const UnitState& attacker, const UnitState& t)
{
  const TypeFacts& f = facts(t.type);
  if (!t.alive || t.inside || f.invincible || t.status.stasisTimer > 0 || f.spell)
    return false;
  return t.player == attacker.player || detectedBy(t, attacker.player);
}

WeaponType weaponFor(const World& world, const UnitState& u, const UnitState& t)
{
  if ((u.type == UnitTypes::Zerg_Lurker && !u.status.burrowed) || !hangar::armed(world, u))
    return WeaponTypes::None;
  return weaponAgainst(u.type, t.flies());
}

int rangeOf(const World& world, const UnitState& u, WeaponType w)
{
  if (w == WeaponTypes::None)
    return 0;
  int range = maxRangeFor(u.type, w, upgradeLevel(world, u.player, rangeUpgrade(u.type, w)));
  if (inBunker(world, u))
    range += 32;
  return range;
}

bool inWeaponRange(const World& world, const UnitState& u, const UnitState& t)
{
  // The query reads the type's weapon, so an unburrowed Lurker learns whether it would reach
  // the target once burrowed; it fires only burrowed all the same.
  const WeaponType w = weaponAgainst(u.type, t.type);
  if (w == WeaponTypes::None)
    return false;
  return inRange(static_cast<int>(edgeDistance(body(world, u), t)), w.minRange(), rangeOf(world, u, w));
}

void kill(World& world, int killer, UnitState& victim)
{
  if (!victim.alive)
    return;
  if (world.validUnit(killer))
  {
    UnitState& k = world.unit(killer);
    ++k.status.killCount;
    if (k.player >= 0 && k.player < world.playerCount() && world.isEnemy(k.player, victim.player))
    {
      PlayerState& p = world.player(k.player);
      (victim.type.isBuilding() ? p.razingScore : p.killScore) += victim.type.destroyScore();
    }
  }
  // Loaded units come out of a Bunker and go down with any other transport.
  for (int id : world.live())
  {
    UnitState& c = world.unit(id);
    if (!c.alive || c.status.transport != victim.id)
      continue;
    c.status.transport = kNoUnit;
    c.inside = false;
    if (victim.type == UnitTypes::Terran_Bunker)
      world.setPosition(id, victim.x(), victim.bottom() + c.type.dimensionUp() + 1);
    else
      kill(world, killer, c);
  }
  victim.hp256 = 0;
  world.killUnit(victim.id);
}

void damage(World& world, int attacker, UnitState& t, const AttackerStats& a, int percent)
{
  if (!t.alive || t.type.isInvincible() || t.status.stasisTimer > 0)
    return;
  t.status.hitFrame = world.frame();
  if (t.status.matrixTimer > 0 && t.status.matrixPoints256 > 0)
  {
    // The matrix takes the whole attack until its points run out.
    const WeaponType w = a.weapon;
    int raw = (w.damageAmount() + a.weaponLevel * w.damageBonus()) * std::max(1, a.hits) * 256 * percent / 100 /
              std::max(1, a.divisor);
    t.status.matrixPoints256 -= raw;
    if (t.status.matrixPoints256 <= 0)
    {
      t.status.matrixPoints256 = 0;
      t.status.matrixTimer = 0;
    }
    return;
  }
  DefenderStats d{t.type, upgradeLevel(world, t.player, t.type.armorUpgrade()),
                  upgradeLevel(world, t.player, UpgradeTypes::Protoss_Plasma_Shields), t.hp256, shields256(t)};
  applyAttack(a, d, percent);
  t.hp256 = d.hp256;
  t.status.shields256 = d.shields256;
  t.shields = (d.shields256 + 255) / 256;
  if (t.hp256 <= 0)
    kill(world, attacker, t);
}

void damagePoints(World& world, int attacker, UnitState& t, int points256)
{
  if (!t.alive || t.type.isInvincible() || t.status.stasisTimer > 0 || points256 <= 0)
    return;
  t.status.hitFrame = world.frame();
  if (t.status.matrixTimer > 0 && t.status.matrixPoints256 > 0)
  {
    // As with weapons, the matrix takes the whole blow while it has points left.
    t.status.matrixPoints256 = std::max(0, t.status.matrixPoints256 - points256);
    if (t.status.matrixPoints256 == 0)
      t.status.matrixTimer = 0;
    return;
  }
  int& s = shields256(t);
  const int onShields = std::min(s, points256);
  s -= onShields;
  t.shields = (s + 255) / 256;
  t.hp256 -= points256 - onShields;
  if (t.hp256 <= 0)
    kill(world, attacker, t);
}

void splash(World& world, int attacker, int attackerPlayer, WeaponType w, const AttackerStats& stats,
            const Impact& at)
{
  const SplashShape shape = splashShape(w);
  if (shape == SplashShape::None)
    return;
  const int outer = w.outerSplashRadius();
  // The line runs from the attacker through the impact point, out to the reach.
  const double dx = at.x - at.fromX, dy = at.y - at.fromY;
  const double len = std::hypot(dx, dy);
  const double endX = len > 0 ? at.fromX + dx * at.reach / len : at.x;
  const double endY = len > 0 ? at.fromY + dy * at.reach / len : at.y;
  const int minX = shape == SplashShape::Line ? static_cast<int>(std::min<double>(at.fromX, endX)) : at.x;
  const int maxX = shape == SplashShape::Line ? static_cast<int>(std::max<double>(at.fromX, endX)) : at.x;
  const int minY = shape == SplashShape::Line ? static_cast<int>(std::min<double>(at.fromY, endY)) : at.y;
  const int maxY = shape == SplashShape::Line ? static_cast<int>(std::max<double>(at.fromY, endY)) : at.y;
  const int margin = outer + 64;
  forEachInOrder(world, minX - margin, minY - margin, maxX + margin, maxY + margin, [&](int id) {
    UnitState& o = world.unit(id);
    if (id == at.skip || id == attacker || !o.alive || o.inside || o.type.isInvincible() || o.type.isSpell())
      return;
    if (o.x() < minX - margin || o.x() > maxX + margin || o.y() < minY - margin || o.y() > maxY + margin)
      return;
    if (!inSplashLayer(world, shape, attackerPlayer, o, at.air))
      return;
    int pct = 0;
    if (shape == SplashShape::Line)
      pct = segmentBoxDistance(at.fromX, at.fromY, endX, endY, o.left(), o.top(), o.right(), o.bottom()) <= outer
                ? 100
                : 0;
    else if (shape != SplashShape::EnemyInFront ||
             static_cast<double>(o.x() - at.fromX) * dx + static_cast<double>(o.y() - at.fromY) * dy > 0)
      pct = splashPercent(w, static_cast<int>(edgeDistance(o, at.x, at.y)));
    if (pct > 0)
      damage(world, attacker, o, stats, pct);
  });
}

void splash(World& world, int attacker, int attackerPlayer, WeaponType w, const AttackerStats& stats, int x, int y,
            int skip, bool air)
{
  Impact at;
  at.x = at.fromX = x;
  at.y = at.fromY = y;
  at.skip = skip;
  at.air = air;
  splash(world, attacker, attackerPlayer, w, stats, at);
}

void land(World& world, const Missile& m)
{
  UnitState* t = world.validUnit(m.target) ? &world.unit(m.target) : nullptr;
  if (t && (!t->alive || t->inside))
    t = nullptr;
  const int x = t ? t->x() : m.x, y = t ? t->y() : m.y;
  if (t)
  {
    damage(world, m.attacker, *t, m.stats, 100);
    bounce(world, m, *t);  // a kill passes the glave on as well
  }
  if (splashShape(m.stats.weapon) == SplashShape::None)
    return;
  Impact at;
  at.x = x;
  at.y = y;
  at.fromX = m.fromX;
  at.fromY = m.fromY;
  at.reach = m.reach;
  at.skip = t ? m.target : kNoUnit;
  at.air = m.air;
  splash(world, m.attacker, m.player, m.stats.weapon, m.stats, at);
}

void fire(World& world, UnitState& u, UnitState& t, WeaponType w)
{
  const bool stim = u.status.stimTimer > 0;
  const bool adrenal = upgradeLevel(world, u.player, UpgradeTypes::Adrenal_Glands) > 0;
  const int cooldown = attackCooldown(u.type, w, stim, adrenal);
  cooldownOf(u, w) = cooldown;
  u.status.attackFrame = world.frame();
  u.status.attackFrameEnd = world.frame() + std::min(kAttackAnimation, cooldown - 1);
  hangar::fired(world, u);
  const UnitState& from = body(world, u);
  if (t.x() != from.x() || t.y() != from.y())
  {
    u.status.headingX = t.x() - from.x();  // it turns to its target
    u.status.headingY = t.y() - from.y();
  }
  Missile m;
  m.attacker = u.id;
  m.player = u.player;
  m.target = t.id;
  m.stats = statsOf(world, u, w);
  m.fromX = from.x();
  m.fromY = from.y();
  m.reach = rangeOf(world, u, w) + std::max(from.type.dimensionRight(), from.type.dimensionDown());
  m.x = t.x();
  m.y = t.y();
  m.air = t.flies();
  const int flight = flightFrames(w, static_cast<int>(std::hypot(t.x() - from.x(), t.y() - from.y())));
  if (flight == 0)
  {
    land(world, m);
    return;
  }
  m.landFrame = world.frame() + flight;
  world.missiles().push_back(m);
}

void step(World& world)
{
  for (int id : world.live())
  {
    UnitState& u = world.unit(id);
    if (!u.alive)
      continue;
    tickCooldowns(u);
    regenerate(u);
  }
  placeUnits(world);
  landMissiles(world);
  for (int id : world.live())
  {
    UnitState& u = world.unit(id);
    if (!u.alive || (u.inside && !inBunker(world, u)) || u.type == UnitTypes::Terran_Vulture_Spider_Mine)
      continue;
    engage(world, u);
    if (u.alive)
      resumeWalk(world, u);
  }
  world.placedUnits().current = false;
}
}  // namespace combat
}  // namespace bwsim
