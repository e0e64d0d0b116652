/*
 * Decides which ability commands a unit may carry out and plays them out frame by frame: casts,
 * cloaking, siege and burrow, transports, repair, healing and Spider Mines. A command passes
 * through handles, which claims it, check, which accepts or refuses it, and apply, which mostly
 * just writes an order and status fields; step then does the work on later frames. The order field
 * is the shared signal: the casting, repair, boarding and pickup steps give up once the unit's
 * order is no longer theirs, which is how a new command cancels them. step runs timers, energy and
 * transitions for the live units before any of them acts. detect works apart from this and fills
 * the masks of players who can see each hidden unit.
 */
#include "bwsim/Abilities.h"

#include "bwsim/Combat.h"
#include "bwsim/Movement.h"
#include "bwsim/Nuke.h"
#include "bwsim/World.h"

#include <BWAPI/TechType.h>
#include <BWAPI/UpgradeType.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

using namespace BWAPI;

namespace bwsim
{
namespace abilities
{
namespace
{
// Energy and hit point rates are in 256ths of a point per frame, so slow changes add up without
// floating point: 8 gives one energy every 32 frames.
constexpr int kEnergyRegen256 = 8;
// A cloaked unit loses a point about every 20 frames (256 / 13 = 19.7) and regains nothing
// meanwhile.
constexpr int kCloakDrain256 = 13;
// A little over three quarters of a hit point per frame for each Medic at work.
constexpr int kHeal256 = 200;
constexpr int kIrradiate256 = 216;   // 250 points over the status's frames
constexpr int kIrradiateRadius = 32;
constexpr int kEmpRadius = 64;
// Reach for boarding a transport on the ground; flying ones use 32 in stepBoarding and stepPickup.
constexpr int kBoardDistance = 8;
constexpr int kHealDistance = 30;
constexpr int kRepairDistance = 8;

// The commands handled here whatever state the unit is in. Moves, attacks and right clicks are
// missing on purpose: handles claims those just for certain units and targets.
bool isUnitCommand(int type)
{
  return type == kSiege || type == kUnsiege || type == kBurrow || type == kUnburrow || type == kCloak ||
         type == kDecloak || type == kRepair || type == kLoad || type == kUnload || type == kUnloadAll ||
         type == kUnloadAllPosition || type == kUseTech || type == kUseTechPosition || type == kUseTechUnit;
}

// A unit that can't begin anything new. check refuses most commands for it, while stepCast merely
// waits, so a cast interrupted by such a state goes on afterwards if the order still stands.
bool busy(const UnitState& u)
{
  return !u.completed || u.inside || u.status.lockdownTimer > 0 || u.status.stasisTimer > 0 ||
         u.status.maelstromTimer > 0 || u.status.transition > 0;
}

bool friendly(const World& world, const UnitState& a, const UnitState& b)
{
  return a.player == b.player || world.isAlly(a.player, b.player);
}

// Adds up the riders from their own transport field on each call, so there is no stored total to
// correct when one boards, leaves or dies. Units still on their way take no space: of two heading
// for the last place, the first to arrive gets it and the other is refused when stepBoarding
// checks again.
int spaceUsed(const World& world, int transport)
{
  int used = 0;
  for (int id : world.live())
    if (world.unit(id).alive && world.unit(id).status.transport == transport)
      used += world.unit(id).type.spaceRequired();
  return used;
}

// Whether the unit works as a transport at this moment. An Overlord has space by its type but
// counts just when its owner has the upgrade, so every boarding rule has to ask here and not
// spaceProvided alone.
bool carries(const World& world, const UnitState& t)
{
  if (!t.alive || !t.completed || t.type.spaceProvided() <= 0)
    return false;
  if (t.type == UnitTypes::Zerg_Overlord)
    return combat::upgradeLevel(world, t.player, UpgradeTypes::Ventral_Sacs) > 0;
  return true;
}

// Whether `u` may board `t` now.
Error checkBoard(const World& world, const UnitState& u, const UnitState& t)
{
  // Transports take their owner's units, not an ally's. Whether u is alive is not tested here;
  // callers see to that.
  if (!carries(world, t) || t.player != u.player || u.type.isFlyer() || u.type.isBuilding() || u.inside)
    return Errors::Incompatible_UnitType;
  // A Bunker takes Terran infantry of size 1, which keeps out vehicles and other races' units.
  if (t.type == UnitTypes::Terran_Bunker &&
      !(u.type.getRace() == Races::Terran && u.type.isOrganic() && u.type.spaceRequired() == 1))
    return Errors::Incompatible_UnitType;
  // Filling the last place exactly is allowed: with 8 places and 4 in use, a rider of size 4 fits
  // and one of size 5 does not.
  if (u.type.spaceRequired() > 8 || spaceUsed(world, t.id) + u.type.spaceRequired() > t.type.spaceProvided())
    return Errors::Insufficient_Space;
  return Errors::None;
}

// What an SCV may mend: a finished, damaged machine or Terran building of its own side, but not
// itself. A target at full hit points fails the last test, and that is how stepRepair notices that
// the work is done.
bool repairable(const World& world, const UnitState& scv, const UnitState& t)
{
  return t.alive && t.completed && friendly(world, scv, t) && t.id != scv.id &&
         (t.type.isMechanical() || (t.type.isBuilding() && t.type.getRace() == Races::Terran)) &&
         t.hp256 < t.type.maxHitPoints() * 256;
}

// Like repairable, a patient at full hit points fails, which makes stepMedic look for the next
// one. Burrowed units and riders are left out.
bool healable(const World& world, const UnitState& medic, const UnitState& t)
{
  return t.alive && t.completed && !t.inside && t.id != medic.id && friendly(world, medic, t) &&
         t.type.isOrganic() && !t.type.isFlyer() && !t.type.isBuilding() && !t.status.burrowed &&
         t.hp256 < t.type.maxHitPoints() * 256;
}

// The weapon's own range wins where the tech has one; the fixed numbers serve techs without a
// ranged weapon. Casters that can't move ignore the result, because stepCast compares ranges just
// to decide whether to walk.
int castRange(TechType tech)
{
  if (tech == TechTypes::Nuclear_Strike)
    return nuke::kStrikeRange;
  WeaponType w = tech.getWeapon();
  if (w != WeaponTypes::None && w.maxRange() > 0)
    return w.maxRange();
  return tech == TechTypes::Optical_Flare ? 288 : tech == TechTypes::Restoration ? 192 : 320;
}

// The order a unit reads while it goes to cast the tech.
Order castOrder(TechType tech)
{
  // stepCast compares the unit's order with this result on each frame, so apply must set the order
  // from this same function or the cast would be dropped at once.
  if (tech == TechTypes::Spider_Mines)
    return Orders::PlaceMine;
  if (tech == TechTypes::Nuclear_Strike)
    return Orders::CastNuclearStrike;
  return tech.getOrder();
}

// Puts the unit aboard without any test of its own; callers run checkBoard first. The rider's old
// order and targets are cleared so that it does not take them up again when let out.
void load(World& world, UnitState& u, const UnitState& t)
{
  movement::halt(u);
  u.inside = true;
  u.status.transport = t.id;
  u.order = Orders::PlayerGuard;
  u.target = u.orderTarget = kNoUnit;
  world.setPosition(u.id, t.x(), t.y());
}

// Whether the unit's box centred there lies on walkable ground inside the map and clear of
// standing buildings.
bool canStandAt(const World& world, const UnitState& c, int x, int y)
{
  const int left = x - c.type.dimensionLeft(), right = x + c.type.dimensionRight();
  const int top = y - c.type.dimensionUp(), bottom = y + c.type.dimensionDown();
  // Must come before the walkability loop: a negative coordinate divided by 8 rounds towards zero
  // and would pass for the map's first column or row.
  if (left < 0 || top < 0 || right >= world.terrain().width() * 32 || bottom >= world.terrain().height() * 32)
    return false;
  // Terrain is known in squares of 8 px. The loops include both ends, so each square the box
  // touches is tested: a box from x = 100 to 122 covers columns 12 to 15.
  for (int wy = top / 8; wy <= bottom / 8; ++wy)
    for (int wx = left / 8; wx <= right / 8; ++wx)
      if (!world.terrain().walkable(wx, wy))
        return false;
  // Other mobile units are not considered, so riders let out one after another may pass this test
  // for the same spot. Buildings in the air do not block.
  for (int id : world.live())
  {
    const UnitState& o = world.unit(id);
    if (o.alive && !o.inside && o.type.isBuilding() && !o.flies() && o.left() <= right && left <= o.right() &&
        o.top() <= bottom && top <= o.bottom())
      return false;
  }
  return true;
}

// Below the transport first, then above, left, right and the corners beside it, a step
// farther out each round; with no such spot the unit stays aboard.
bool unload(World& world, UnitState& c, const UnitState& t)
{
  // Centre to centre distances at which the two boxes just clear each other. With 11 px above the
  // rider's centre and 20 px below the transport's, below is 32, which leaves the boxes from
  // touching.
  const int below = c.type.dimensionUp() + t.type.dimensionDown() + 1;
  const int above = c.type.dimensionDown() + t.type.dimensionUp() + 1;
  const int aside = c.type.dimensionRight() + t.type.dimensionLeft() + 1;
  const int beside = c.type.dimensionLeft() + t.type.dimensionRight() + 1;
  // Five rounds, 0 to 32 px farther out, of eight spots each. The order of the table is the order
  // of preference, and the first spot that fits ends the search.
  for (int extra = 0; extra <= 32; extra += 8)
  {
    const int offsets[][2] = {{0, below + extra},           {0, -(above + extra)},
                              {-(aside + extra), 0},         {beside + extra, 0},
                              {-(aside + extra), below + extra}, {beside + extra, below + extra},
                              {-(aside + extra), -(above + extra)}, {beside + extra, -(above + extra)}};
    for (const auto& offset : offsets)
    {
      const int x = t.x() + offset[0], y = t.y() + offset[1];
      if (!canStandAt(world, c, x, y))
        continue;
      c.inside = false;
      c.status.transport = kNoUnit;
      c.order = Orders::PlayerGuard;
      world.setPosition(c.id, x, y);
      return true;
    }
  }
  // The rider has not been changed at this point, so a later unload command can try again.
  return false;
}

void layMine(World& world, UnitState& v)
{
  const int mine = world.createUnit(UnitTypes::Terran_Vulture_Spider_Mine, v.player, v.status.castX, v.status.castY);
  UnitState& m = world.unit(mine);
  // The mine starts out burrowed but harmless: stepMine ignores it until the frame set here.
  m.status.burrowed = true;
  m.status.mineArmFrame = world.frame() + kMineArmFrames;
  m.order = Orders::Burrowed;
  UnitState& vu = world.unit(v.id);  // the record may have moved with the new unit
  // One order lays one mine. The count was seen to be above zero in check when the command came
  // in.
  --vu.status.spiderMines;
  vu.order = Orders::PlayerGuard;
  vu.status.castTech = -1;
}

// The effect of a cast that has reached its target. Range, energy and the target being alive were
// settled by stepCast, so nothing is tested again here.
void castOnUnit(World& world, UnitState& caster, UnitState& t, TechType tech)
{
  UnitStatus& s = t.status;
  if (tech == TechTypes::Defensive_Matrix)
  {
    // A second matrix sets time and points back to full and does not add to what is left.
    // stepTimers wipes the points when the time runs out.
    s.matrixTimer = kMatrixFrames;
    s.matrixPoints256 = kMatrixPoints * 256;
  }
  else if (tech == TechTypes::Irradiate)
  {
    s.irradiateTimer = kIrradiateFrames;
    // Remembered so that kills made by the radiation later on are credited to the caster.
    s.irradiateBy = caster.id;
  }
  else if (tech == TechTypes::Lockdown)
  {
    s.lockdownTimer = kLockdownFrames;
    // The timer alone would leave the target following the route it already had.
    movement::halt(t);
  }
  else if (tech == TechTypes::Optical_Flare)
    s.blind = true;
  else if (tech == TechTypes::Restoration)
  {
    // Stasis, stim and the matrix are not among the things removed.
    s.lockdownTimer = s.irradiateTimer = s.ensnareTimer = s.plagueTimer = s.maelstromTimer = 0;
    s.blind = s.parasited = false;
  }
  else if (tech == TechTypes::Yamato_Gun)
    combat::damage(world, caster.id, t, AttackerStats{WeaponTypes::Yamato_Gun, 1, 0}, 100);
}

void castAtPosition(World& world, UnitState& caster, TechType tech, int x, int y)
{
  if (tech == TechTypes::EMP_Shockwave)
  {
    // Strikes every unit whose edge is within the radius, the owner's own included; just the
    // caster and units aboard transports are spared.
    for (int id : world.live())
    {
      UnitState& o = world.unit(id);
      if (!o.alive || o.inside || id == caster.id || edgeDistance(o, x, y) > kEmpRadius)
        continue;
      o.shields = 0;
      // The fraction goes as well, or a part of a shield point would survive the blast.
      o.status.shields256 = 0;
      o.energy = 0;
    }
  }
  else if (tech == TechTypes::Scanner_Sweep)
  {
    // The scan is a unit of its own. stepTimers removes it when its timer ends, and until then
    // detect counts it as a detector for the caster's owner.
    const int scan = world.createUnit(UnitTypes::Spell_Scanner_Sweep, caster.player, x, y);
    world.unit(scan).status.removeTimer = kScanFrames;
    world.unit(scan).order = Orders::Nothing;
  }
}

// A cast under way: walk into range, then the effect and its energy.
void stepCast(World& world, UnitState& u)
{
  // A negative castTech means that no cast is under way. For a busy unit the cast is kept, not
  // cancelled.
  if (u.status.castTech < 0 || busy(u))
    return;
  const TechType tech(u.status.castTech);
  if (tech == TechTypes::Spider_Mines)
  {
    // Some other command has replaced the order since, so the mine is not laid and none is used
    // up.
    if (u.order != Orders::PlaceMine)
    {
      u.status.castTech = -1;
      return;
    }
    // Standing still counts as having arrived, as does being within 16 px of the spot. The mine
    // goes to the ordered point, not under the Vulture.
    if (!u.moving || std::hypot(u.x() - u.status.castX, u.y() - u.status.castY) <= 16)
    {
      movement::halt(u);
      layMine(world, u);
    }
    return;
  }
  if (u.order != castOrder(tech))
  {
    u.status.castTech = -1;
    return;
  }
  // castTarget is kNoUnit for casts on the ground. A target that was named but has died ends the
  // cast here, before any energy is taken.
  UnitState* t = world.validUnit(u.status.castTarget) ? &world.unit(u.status.castTarget) : nullptr;
  if (u.status.castTarget != kNoUnit && (!t || !t->alive))
  {
    u.order = Orders::PlayerGuard;
    u.status.castTech = -1;
    return;
  }
  // Measured anew on each frame from where the target is now, so the caster follows a unit that
  // moves away.
  const double d = t ? edgeDistance(u, *t) : edgeDistance(u, u.status.castX, u.status.castY);
  // A caster that can't move, such as a building, skips the walk and casts at any distance.
  if (d > castRange(tech) && u.type.canMove())
  {
    movement::moveTo(world, u, t ? t->x() : u.status.castX, t ? t->y() : u.status.castY);
    return;
  }
  movement::halt(u);
  // check saw enough energy when the command was given, but the walk takes time and the energy may
  // be gone by now, for instance through an EMP Shockwave.
  if (u.energy < tech.energyUsed())
  {
    u.order = Orders::PlayerGuard;
    u.status.castTech = -1;
    return;
  }
  u.energy -= tech.energyUsed();
  if (tech == TechTypes::Nuclear_Strike)
  {
    // The Ghost keeps painting its target until the missile lands.
    u.status.castTech = -1;
    // On success the order and targets stay as they are; with castTech cleared, this function
    // leaves the Ghost alone from the next frame on. Just a failed launch sends it back to
    // guarding.
    if (!nuke::launch(world, u, t ? t->x() : u.status.castX, t ? t->y() : u.status.castY))
    {
      u.order = Orders::PlayerGuard;
      u.target = u.orderTarget = kNoUnit;
    }
    return;
  }
  if (t)
    castOnUnit(world, u, *t, tech);
  else
    castAtPosition(world, u, tech, u.status.castX, u.status.castY);
  UnitState& after = world.unit(u.id);
  after.order = Orders::PlayerGuard;
  after.status.castTech = -1;
  after.target = after.orderTarget = kNoUnit;
}

// Finishes sieging, unsieging, burrowing and unburrowing when their time is up. The order tells
// which of the four it was, so it has to survive the whole transition.
void stepTransition(World& world, UnitState& u)
{
  // The count goes down inside the condition, so the rest runs once, on the frame that takes it
  // from 1 to 0. A unit with no transition stops at the first half and its counter stays at 0.
  if (u.status.transition <= 0 || --u.status.transition > 0)
    return;
  if (u.order == Orders::Sieging)
    world.changeType(u.id, UnitTypes::Terran_Siege_Tank_Siege_Mode);
  else if (u.order == Orders::Unsieging)
    world.changeType(u.id, UnitTypes::Terran_Siege_Tank_Tank_Mode);
  else if (u.order == Orders::Burrowing)
    u.status.burrowed = true;
  else if (u.order == Orders::Unburrowing)
    u.status.burrowed = false;
  // Both siege changes leave burrowed false and so end in guarding, like an unburrow.
  u.order = u.status.burrowed ? Orders::Burrowed : Orders::PlayerGuard;
  // A move queued while the unit was still burrowed stays stored until it has come up, however
  // long that takes.
  if (!u.status.burrowed && u.status.queuedMove)
  {
    u.status.queuedMove = false;
    u.order = Orders::Move;
    u.hasTargetPosition = true;
    u.targetX = u.status.queuedX;
    u.targetY = u.status.queuedY;
    movement::moveTo(world, u, u.targetX, u.targetY);
  }
}

// Collects 256ths in energyFrac and moves whole points to or from energy. The remainder is kept
// between frames, so the average rate is exact.
void stepEnergy(const World& world, UnitState& u)
{
  if (u.type.maxEnergy() <= 0 || !u.completed)
    return;
  u.status.energyFrac += u.status.cloaked ? -kCloakDrain256 : kEnergyRegen256;
  const int cap = maxEnergy(world, u.player, u.type);
  // At the cap the fraction is still used up, so no energy is saved for later: after a cast, a
  // full unit starts from less than one point of progress.
  while (u.status.energyFrac >= 256)
  {
    u.status.energyFrac -= 256;
    u.energy = std::min(cap, u.energy + 1);
  }
  // Cloaked from a fraction of 0, the first frame gives -13, takes a point and leaves 243; the
  // next point goes 19 frames later.
  while (u.status.energyFrac < 0)
  {
    u.status.energyFrac += 256;
    u.energy = std::max(0, u.energy - 1);
  }
  // Running dry ends the cloak on the same frame.
  if (u.status.cloaked && u.energy == 0)
    u.status.cloaked = false;
}

void stepTimers(World& world, UnitState& u)
{
  UnitStatus& s = u.status;
  // These count down to zero and rest there. The irradiate and remove timers are handled below
  // because they do something as they run.
  for (int* t : {&s.stimTimer, &s.matrixTimer, &s.lockdownTimer, &s.stasisTimer, &s.ensnareTimer, &s.plagueTimer,
                 &s.maelstromTimer})
    if (*t > 0)
      --*t;
  if (s.matrixTimer == 0)
    s.matrixPoints256 = 0;
  // The irradiated unit need not be organic itself: a vehicle takes no harm but carries the burn
  // to organic units beside it.
  if (s.irradiateTimer > 0)
  {
    --s.irradiateTimer;
    // Organic units next to the irradiated one burn with it.
    for (int id : world.live())
    {
      UnitState& o = world.unit(id);
      if (!o.alive || o.inside || !o.type.isOrganic() || o.type.isBuilding() || edgeDistance(u, o) > kIrradiateRadius)
        continue;
      // Taken straight from the hit points, so shields, armour and a matrix do not soften it.
      // Several irradiated units close together add up.
      o.hp256 -= kIrradiate256;
      o.status.hitFrame = world.frame();
      // This may be the irradiated unit itself, which is why step looks at alive again after the
      // timers.
      if (o.hp256 <= 0)
        combat::kill(world, s.irradiateBy, o);
    }
  }
  // Zero stands for no time limit, so the first half keeps ordinary units from being removed.
  if (s.removeTimer > 0 && --s.removeTimer == 0)
    world.killUnit(u.id);
}

void stepRepair(World& world, UnitState& u)
{
  if (u.order != Orders::Repair)
    return;
  UnitState* t = world.validUnit(u.orderTarget) ? &world.unit(u.orderTarget) : nullptr;
  // Asked on every frame: a target that is mended, dead or no longer friendly ends the job through
  // this same branch.
  if (!t || !repairable(world, u, *t))
  {
    u.order = Orders::PlayerGuard;
    u.target = u.orderTarget = kNoUnit;
    movement::halt(u);
    return;
  }
  // A target that moves off is followed, since the nearest point beside it is worked out again
  // each time.
  if (edgeDistance(u, *t) > kRepairDistance)
  {
    int x, y;
    movement::approachPoint(u, *t, x, y);
    movement::moveTo(world, u, x, y);
    return;
  }
  movement::halt(u);
  const int max256 = t->type.maxHitPoints() * 256;
  // Mending from nothing takes about as long as building. For 60 hit points and 300 frames the
  // gain is 15360 / 300 = 51 per frame, some 302 frames in all. At least 1 is added, and never
  // more than what is missing.
  const int gain = std::min(max256 - t->hp256, std::max(1, max256 / std::max(1, t->type.buildTime())));
  // A full repair costs a third of the price, charged as the points come.
  const int64_t m = static_cast<int64_t>(t->type.mineralPrice()) * gain / (3LL * t->type.maxHitPoints());
  const int64_t g = static_cast<int64_t>(t->type.gasPrice()) * gain / (3LL * t->type.maxHitPoints());
  PlayerState& p = world.player(u.player);
  // Prices are in 256ths too, and the debt carries what is not yet a whole unit. With a price of
  // 50, 60 hit points and a gain of 51, m is 2550 / 180 = 14, so the first mineral falls due in
  // the 19th frame.
  int wantM = (u.status.debtMinerals256 + static_cast<int>(m)) / 256;
  int wantG = (u.status.debtGas256 + static_cast<int>(g)) / 256;
  // Stops before the debt, the bank or the target is touched, so a player who can't pay gets no
  // free points.
  if (wantM > p.minerals || wantG > p.gas)
  {
    u.order = Orders::PlayerGuard;
    u.target = u.orderTarget = kNoUnit;
    return;
  }
  // Keeps the remainder after payment: 252 owed plus 14 makes 266, one mineral is paid and 10
  // stays owed.
  u.status.debtMinerals256 += static_cast<int>(m) - wantM * 256;
  u.status.debtGas256 += static_cast<int>(g) - wantG * 256;
  p.minerals -= wantM;
  p.gas -= wantG;
  p.repairedMinerals += wantM;
  p.repairedGas += wantG;
  t->hp256 += gain;
}

void stepMedic(World& world, UnitState& u)
{
  const Order o = u.order;
  const bool healMove = o == Orders::AttackMove;
  // A Medic looks for patients in these orders alone; on a plain move it passes the wounded by.
  if (!(o == Orders::PlayerGuard || o == Orders::HoldPosition || o == Orders::MedicHeal1 ||
        o == Orders::MedicHeal2 || healMove))
    return;
  UnitState* t = world.validUnit(u.status.healTarget) ? &world.unit(u.status.healTarget) : nullptr;
  // The present patient is kept while it can be healed, even if another is now nearer, which stops
  // the Medic from switching back and forth.
  if (!t || !healable(world, u, *t) || u.energy <= 0)
  {
    t = nullptr;
    u.status.healTarget = kNoUnit;
    if (u.energy > 0)
    {
      // On hold position it considers just those it can reach without walking.
      const int radius = o == Orders::HoldPosition ? kHealDistance : u.type.seekRange();
      double best = 0;
      for (int id = 0; id < world.unitCount(); ++id)
      {
        UnitState& c = world.unit(id);
        if (!healable(world, u, c))
          continue;
        const double d = edgeDistance(u, c);
        // Ids rise through the loop and the comparison is strict, so of equally near patients the
        // lowest id is chosen. The test of t makes the first match count, as best holds nothing
        // useful before it.
        if (d <= radius && (!t || d < best))
        {
          t = &c;
          best = d;
        }
      }
    }
    if (!t)
    {
      if (o == Orders::MedicHeal1 || o == Orders::MedicHeal2)
      {
        u.order = Orders::PlayerGuard;
        u.target = kNoUnit;
      }
      return;
    }
    u.status.healTarget = t->id;
  }
  // On an attack move the order is left in place, so the unit still knows where it was going once
  // the healing is over; diverted records that it left its way.
  if (!healMove)
    u.order = Orders::MedicHeal1;
  u.target = t->id;
  if (edgeDistance(u, *t) > kHealDistance)
  {
    if (o == Orders::HoldPosition)
      return;
    movement::moveTo(world, u, t->x(), t->y());
    if (healMove)
      u.status.diverted = true;
    else
      u.order = Orders::MedicHeal2;
    return;
  }
  if (u.moving)
  {
    movement::halt(u);
    if (healMove)
      u.status.diverted = true;
  }
  // Capped by what is missing, so hit points can't pass the maximum.
  const int gain = std::min(kHeal256, t->type.maxHitPoints() * 256 - t->hp256);
  t->hp256 += gain;
  // One energy for every two points healed.
  u.status.healDebt256 += gain / 2;
  // At the full rate 100 is owed per frame: after three frames 300 is due, one energy is paid and
  // 44 carries over.
  while (u.status.healDebt256 >= 256 && u.energy > 0)
  {
    u.status.healDebt256 -= 256;
    --u.energy;
  }
}

void stepBoarding(World& world, UnitState& u)
{
  if (u.order != Orders::EnterTransport)
    return;
  UnitState* t = world.validUnit(u.orderTarget) ? &world.unit(u.orderTarget) : nullptr;
  // The conditions are tested on each frame of the approach, because the transport can fill up,
  // die or change hands before the unit gets there.
  if (!t || checkBoard(world, u, *t) != Errors::None)
  {
    u.order = Orders::PlayerGuard;
    u.target = u.orderTarget = kNoUnit;
    movement::halt(u);
    return;
  }
  // A flying transport can't be stood next to as a Bunker can, so it takes riders from farther
  // away.
  if (edgeDistance(u, *t) <= (t->type.isFlyer() ? 32 : kBoardDistance))
  {
    load(world, u, *t);
    if (t->order == Orders::PickupTransport)
      t->order = Orders::PickupIdle;
    return;
  }
  int x, y;
  movement::approachPoint(u, *t, x, y);
  movement::moveTo(world, u, x, y);
}

// A transport sent to pick a unit up flies to it and loads it, whatever the unit's order now;
// it reads PickupIdle once the unit is aboard, dead or no longer able to board.
void stepPickup(World& world, UnitState& u)
{
  if (u.order != Orders::PickupTransport)
    return;
  UnitState* r = world.validUnit(u.orderTarget) ? &world.unit(u.orderTarget) : nullptr;
  // Rider and transport may be closing in on each other, each with its own order, and whichever is
  // stepped first within reach does the loading. This covers the case where stepBoarding got there
  // first.
  const bool aboard = r && r->inside && r->status.transport == u.id;
  if (aboard || !r || !r->alive || checkBoard(world, *r, u) != Errors::None)
  {
    u.order = Orders::PickupIdle;
    u.target = u.orderTarget = kNoUnit;
    movement::halt(u);
    return;
  }
  if (edgeDistance(*r, u) <= 32)
  {
    load(world, *r, u);
    u.order = Orders::PickupIdle;
    u.target = u.orderTarget = kNoUnit;
    movement::halt(u);
    return;
  }
  movement::moveTo(world, u, r->x(), r->y());
}

// Whether a mine goes for the unit: an enemy on the ground of a kind it takes. The type facts
// come from the flat table: every armed mine without a target asks it of the units near it.
bool mineTrigger(const World& world, const UnitState& mine, const UnitState& o)
{
  if (!o.alive || o.inside || o.status.burrowed)
    return false;
  // The type rules here are repeated in MineCandidates::forEachNear and in the self check of
  // mineTarget. A change to one has to be made in all three, or mines will miss targets they
  // should take.
  const TypeFacts& f = facts(o.type);
  return !f.flyer && !f.building && !f.invincible && !f.resourceContainer && world.isEnemy(mine.player, o.player) &&
         o.type != UnitTypes::Terran_Vulture && o.type != UnitTypes::Terran_Vulture_Spider_Mine;
}

// The units a Spider Mine may go for, by place, for one abilities step: the live ground units
// of the kinds that trigger a mine, made at the first search and again once a unit has been
// created, placed or changed in type. The facts that change otherwise (alive, aboard, burrowed,
// owner) are read from the unit at each search.
class MineCandidates
{
public:
  // Cheap to construct: the grid belongs to the world and is not filled until a mine first
  // searches, so a step without searching mines pays nothing.
  explicit MineCandidates(World& world) : world_(world) {}

  // Calls `visit(id)` for every candidate whose box may reach into [l, r] x [t, b], and others.
  template <class Visit>
  void forEachNear(int l, int t, int r, int b, Visit visit)
  {
    ColliderGrid& grid = world_.mineCandidates();
    // A changed placement count means that the stored boxes or types may be out of date, so the
    // whole grid is filled again.
    if (!made_ || placements_ != world_.placements())
    {
      grid.reset(world_.terrain().width() * 32, world_.terrain().height() * 32, world_.unitCount());
      for (int id : world_.live())
      {
        const UnitState& u = world_.unit(id);
        // Just facts fixed by the type are filtered here, besides alive; a unit that is burrowed
        // or aboard now goes in, since that may change without a new placement.
        const TypeFacts& f = facts(u.type);
        if (u.alive && !f.flyer && !f.building && !f.invincible && !f.resourceContainer &&
            u.type != UnitTypes::Terran_Vulture && u.type != UnitTypes::Terran_Vulture_Spider_Mine)
          grid.add(id, u.x(), u.y(), ColliderGrid::Box{u.left(), u.top(), u.right(), u.bottom()});
      }
      made_ = true;
      placements_ = world_.placements();
    }
    grid.forEach(l, t, r, b, visit);
  }

private:
  World& world_;
  bool made_ = false;
  // Means nothing until made_ is true.
  int placements_ = 0;
};

// The unit a mine without a target goes for: the nearest that triggers it within its seek
// range, then the lowest id.
int mineTarget(const World& world, const UnitState& m, MineCandidates& candidates)
{
  // The search box is the mine's own box widened by the range on all sides, which holds every unit
  // whose edge could be in range.
  const int range = m.type.seekRange();
  const int l = m.left(), t = m.top(), r = m.right(), b = m.bottom();
  int found = kNoUnit;
  double best = 0;
  candidates.forEachNear(l - range, t - range, r + range, b + range, [&](int id) {
    const UnitState& o = world.unit(id);
    // The grid may also hand over units outside the box. The two gaps along the axes drop those
    // cheaply before the enemy test and the exact distance.
    if (gap(l, r, o.left(), o.right()) > range || gap(t, b, o.top(), o.bottom()) > range || !mineTrigger(world, m, o))
      return;
    const double d = edgeDistance(m, o);
    // The grid does not promise an order by id, so ties are settled outright: with ids 12 and 7
    // equally near, 7 is taken whichever comes first.
    if (d <= range && (found == kNoUnit || d < best || (d == best && id < found)))
    {
      found = id;
      best = d;
    }
  });
#ifdef BWSIM_SELF_CHECKS
  // Repeats the search over every unit, with the type's own methods in place of the flat table.
  // Ids rise here, so the strict comparison alone gives the lowest one on a tie.
  int everywhere = kNoUnit;
  best = 0;
  for (int id = 0; id < world.unitCount(); ++id)
  {
    const UnitState& o = world.unit(id);
    if (!o.alive || o.inside || o.type.isFlyer() || o.type.isBuilding() || o.status.burrowed ||
        !world.isEnemy(m.player, o.player) || o.type == UnitTypes::Terran_Vulture || o.type.isInvincible() ||
        o.type.isResourceContainer() || o.type == UnitTypes::Terran_Vulture_Spider_Mine)
      continue;
    const double d = edgeDistance(m, o);
    if (d <= m.type.seekRange() && (everywhere == kNoUnit || d < best))
    {
      everywhere = id;
      best = d;
    }
  }
  if (found != everywhere)
    throw std::logic_error("abilities: the mine's search by place found another target than a search of every unit");
#endif
  return found;
}

void stepMine(World& world, UnitState& m, MineCandidates& candidates)
{
  if (m.type != UnitTypes::Terran_Vulture_Spider_Mine || world.frame() < m.status.mineArmFrame)
    return;
  UnitState* t = world.validUnit(m.orderTarget) ? &world.unit(m.orderTarget) : nullptr;
  // A target is kept up to 32 px beyond the range at which it would be picked, so one moving along
  // the edge is not lost and found again on alternate frames.
  if (t && (!mineTrigger(world, m, *t) || edgeDistance(m, *t) > m.type.seekRange() + 32))
    t = nullptr;
  if (!t)
  {
    const int id = mineTarget(world, m, candidates);
    t = id == kNoUnit ? nullptr : &world.unit(id);
  }
  if (!t)
  {
    // A mine that had come up digs in again where it now stands. One still in the ground needs
    // nothing.
    if (!m.status.burrowed)
    {
      movement::halt(m);
      m.status.burrowed = true;
      m.order = Orders::Burrowed;
      m.orderTarget = m.target = kNoUnit;
    }
    return;
  }
  // Coming up takes no time, unlike a unit's unburrowing, and from here on the mine chases its
  // target.
  m.status.burrowed = false;
  m.order = Orders::VultureMine;
  m.orderTarget = m.target = t->id;
  const WeaponType w = WeaponTypes::Spider_Mines;
  if (edgeDistance(m, *t) <= w.maxRange())
  {
    // It goes off: the target and everything around, own units too.
    const AttackerStats stats{w, 1, 0};
    // Copied before any damage is dealt, so the splash and the removal use the mine's values from
    // the moment it went off.
    const int x = m.x(), y = m.y(), mine = m.id, owner = m.player;
    combat::damage(world, mine, *t, stats, 100);
    combat::splash(world, mine, owner, w, stats, x, y, t->id, false);
    world.killUnit(mine);
    return;
  }
  movement::moveTo(world, m, t->x(), t->y());
}
}  // namespace

namespace
{
// Speed upgrades and their factor on the type's top speed, as a fraction.
struct SpeedUpgrade
{
  UnitType type;
  UpgradeType upgrade;
  // The top speed is multiplied by num / den, so 3, 2 means half as fast again.
  int num, den;
};
const SpeedUpgrade kSpeedUpgrades[] = {
    {UnitTypes::Zerg_Zergling, UpgradeTypes::Metabolic_Boost, 3, 2},
    {UnitTypes::Zerg_Hydralisk, UpgradeTypes::Muscular_Augments, 3, 2},
    {UnitTypes::Zerg_Ultralisk, UpgradeTypes::Anabolic_Synthesis, 5, 4},
    {UnitTypes::Zerg_Overlord, UpgradeTypes::Pneumatized_Carapace, 4, 1},
    {UnitTypes::Terran_Vulture, UpgradeTypes::Ion_Thrusters, 3, 2},
    {UnitTypes::Protoss_Zealot, UpgradeTypes::Leg_Enhancements, 3, 2},
    {UnitTypes::Protoss_Shuttle, UpgradeTypes::Gravitic_Drive, 3, 2},
    {UnitTypes::Protoss_Observer, UpgradeTypes::Gravitic_Boosters, 3, 2},
    {UnitTypes::Protoss_Scout, UpgradeTypes::Gravitic_Thrusters, 4, 3},
};

// The result points into the static table and stays valid; null means that no upgrade changes this
// type's speed.
const SpeedUpgrade* speedUpgradeOf(UnitType type)
{
  for (const SpeedUpgrade& s : kSpeedUpgrades)
    if (s.type == type)
      return &s;
  return nullptr;
}
}  // namespace

UpgradeType speedUpgrade(UnitType type)
{
  const SpeedUpgrade* s = speedUpgradeOf(type);
  return s ? s->upgrade : UpgradeTypes::None;
}

// The player's research is left to the caller, so this also answers what the speed would be. The
// product is a double from the start, so num / den is not cut to a whole number.
double topSpeed(UnitType type, bool upgraded)
{
  const SpeedUpgrade* s = speedUpgradeOf(type);
  return upgraded && s ? type.topSpeed() * s->num / s->den : type.topSpeed();
}

// The speed in 256ths of a pixel per frame, with the owner's upgrade and stim included. A top
// speed of 4.0 under stim becomes 6.0, which gives 1536.
int topSpeed256(const World& world, const UnitState& u)
{
  const UpgradeType up = speedUpgrade(u.type);
  double speed = topSpeed(u.type, up != UpgradeTypes::None && combat::upgradeLevel(world, u.player, up) > 0);
  if (u.status.stimTimer > 0)
    speed *= 1.5;
  return static_cast<int>(std::lround(speed * 256.0));
}

UpgradeType energyUpgrade(UnitType type)
{
  static const std::pair<UnitType, UpgradeType> kUpgrades[] = {
      {UnitTypes::Terran_Science_Vessel, UpgradeTypes::Titan_Reactor},
      {UnitTypes::Terran_Ghost, UpgradeTypes::Moebius_Reactor},
      {UnitTypes::Terran_Wraith, UpgradeTypes::Apollo_Reactor},
      {UnitTypes::Terran_Battlecruiser, UpgradeTypes::Colossus_Reactor},
      {UnitTypes::Terran_Medic, UpgradeTypes::Caduceus_Reactor},
      {UnitTypes::Zerg_Queen, UpgradeTypes::Gamete_Meiosis},
      {UnitTypes::Zerg_Defiler, UpgradeTypes::Metasynaptic_Node},
      {UnitTypes::Protoss_High_Templar, UpgradeTypes::Khaydarin_Amulet},
      {UnitTypes::Protoss_Arbiter, UpgradeTypes::Khaydarin_Core},
      {UnitTypes::Protoss_Corsair, UpgradeTypes::Argus_Jewel},
      {UnitTypes::Protoss_Dark_Archon, UpgradeTypes::Argus_Talisman}};
  for (const auto& entry : kUpgrades)
    if (entry.first == type)
      return entry.second;
  return UpgradeTypes::None;
}

// The upgrade adds a flat 50, so a caster with 200 goes to 250. stepEnergy asks for this when it
// fills energy up, so research takes effect for units already in play.
int maxEnergy(const World& world, int player, UnitType type)
{
  const UpgradeType up = energyUpgrade(type);
  const bool upgraded = up != UpgradeTypes::None && combat::upgradeLevel(world, player, up) > 0;
  return type.maxEnergy() + (upgraded ? 50 : 0);
}

bool available(const World& world, int player, TechType tech)
{
  // A tech that costs neither money nor time is one its users have from the start, so there is no
  // research to look for.
  if (tech.mineralPrice() == 0 && tech.gasPrice() == 0 && tech.researchTime() == 0)
    return true;
  return combat::hasResearched(world, player, tech);
}

// True in both directions: a ground unit clicking a transport, or a flying transport clicking a
// ground unit. Space and state are left to check, so a click on a full transport is claimed here
// and then refused there with the proper error.
bool isLoadClick(const World& world, const UnitState& u, const UnitState& t)
{
  if (t.player != u.player || t.id == u.id)
    return false;
  return (carries(world, t) && !u.type.isFlyer() && !u.type.isBuilding()) ||
         (carries(world, u) && u.type.isFlyer() && !t.type.isFlyer() && !t.type.isBuilding());
}

// For the commands in isUnitCommand the answer is given before the unit id is looked at, so a true
// result does not mean that the id is valid.
bool handles(const World& world, const Command& c)
{
  if (isUnitCommand(c.type))
    return true;
  if (!world.validUnit(c.unit))
    return false;
  const UnitState& u = world.unit(c.unit);
  if (c.type == kRightClickUnit && world.validUnit(c.target))
    return isLoadClick(world, u, world.unit(c.target));
  const bool move = c.type == kMove || c.type == kRightClickPosition || c.type == kAttackMove ||
                    c.type == kPatrol || c.type == kAttackUnit || c.type == kFollow;
  // Units in these states can't simply walk off. Claiming their moves brings them to check, which
  // refuses them or lets them be queued.
  return move && (u.status.burrowed || u.order == Orders::Burrowing || u.order == Orders::Unburrowing ||
                  u.order == Orders::Sieging || u.order == Orders::Unsieging || u.status.lockdownTimer > 0 ||
                  u.status.stasisTimer > 0);
}

// Needs a valid c.unit, which is used without a test; the target may be invalid. It changes
// nothing. Type and research errors come before state errors in most cases, so the player learns
// of the lasting obstacle first.
Error check(const World& world, const Command& c)
{
  const UnitState& u = world.unit(c.unit);
  const UnitState* t = world.validUnit(c.target) ? &world.unit(c.target) : nullptr;
  // Stands before the switch, so a unit held like this can't even decloak or unload.
  if (u.status.lockdownTimer > 0 || u.status.stasisTimer > 0 || u.status.maelstromTimer > 0)
    return Errors::Incompatible_State;
  switch (c.type)
  {
  case kMove:
  case kRightClickPosition:
  case kAttackMove:
  case kPatrol:
  case kAttackUnit:
  case kFollow:
    // Only a move queued behind an unburrow; the rest wait for the transition.
    return c.shift && (u.order == Orders::Unburrowing || u.status.burrowed) && c.type != kAttackUnit &&
                   c.type != kFollow
               ? Errors::None
               : Errors::Incompatible_State;
  case kRightClickUnit:
  case kLoad:
  {
    if (!t || !t->alive)
      return Errors::Unit_Does_Not_Exist;
    if (busy(u))
      return Errors::Incompatible_State;
    // A flying transport takes the target aboard; in every other case the commanded unit is the
    // one that boards. apply picks rider and carrier by the same test, and the two must stay
    // alike.
    return carries(world, u) && u.type.isFlyer() ? checkBoard(world, *t, u) : checkBoard(world, u, *t);
  }
  case kUnload:
    return t && t->alive && t->status.transport == u.id ? Errors::None : Errors::Incompatible_State;
  case kUnloadAll:
  case kUnloadAllPosition:
    return carries(world, u) ? Errors::None : Errors::Incompatible_UnitType;
  case kSiege:
    if (u.type != UnitTypes::Terran_Siege_Tank_Tank_Mode)
      return Errors::Incompatible_UnitType;
    if (!available(world, u.player, TechTypes::Tank_Siege_Mode))
      return Errors::Insufficient_Tech;
    return busy(u) || u.order == Orders::Sieging ? Errors::Incompatible_State : Errors::None;
  case kUnsiege:
    if (u.type != UnitTypes::Terran_Siege_Tank_Siege_Mode)
      return Errors::Incompatible_UnitType;
    return busy(u) || u.order == Orders::Unsieging ? Errors::Incompatible_State : Errors::None;
  case kBurrow:
    if (!u.type.isBurrowable())
      return Errors::Incompatible_UnitType;
    // Lurkers burrow without the research.
    if (u.type != UnitTypes::Zerg_Lurker && !available(world, u.player, TechTypes::Burrowing))
      return Errors::Insufficient_Tech;
    return busy(u) || u.status.burrowed ? Errors::Incompatible_State : Errors::None;
  case kUnburrow:
    return u.status.burrowed && !busy(u) ? Errors::None : Errors::Incompatible_State;
  case kCloak:
  case kDecloak:
  {
    const TechType tech = u.type.cloakingTech();
    if (tech == TechTypes::None || u.type.hasPermanentCloak())
      return Errors::Incompatible_UnitType;
    if (!available(world, u.player, tech))
      return Errors::Insufficient_Tech;
    // Decloaking is answered before the busy and energy tests, as it costs nothing.
    if (c.type == kDecloak)
      return u.status.cloaked ? Errors::None : Errors::Incompatible_State;
    if (u.status.cloaked || busy(u))
      return Errors::Incompatible_State;
    return u.energy >= tech.energyUsed() ? Errors::None : Errors::Insufficient_Energy;
  }
  case kRepair:
    if (u.type != UnitTypes::Terran_SCV)
      return Errors::Incompatible_UnitType;
    if (!t || !t->alive)
      return Errors::Unit_Does_Not_Exist;
    if (busy(u))
      return Errors::Incompatible_State;
    return repairable(world, u, *t) ? Errors::None : Errors::Incompatible_State;
  case kUseTech:
  case kUseTechPosition:
  case kUseTechUnit:
  {
    const TechType tech(c.extra);
    if (!tech.whatUses().count(u.type))
      return Errors::Incompatible_UnitType;
    if (!available(world, u.player, tech))
      return Errors::Insufficient_Tech;
    if (busy(u))
      return Errors::Incompatible_State;
    // The unit must have more than the price, so stim can't kill it: a Marine with 11 hit points
    // is left with 1, and one with 10 is refused.
    if (tech == TechTypes::Stim_Packs)
      return c.type == kUseTech && u.hitPoints() > (u.type == UnitTypes::Terran_Firebat ? 20 : 10)
                 ? Errors::None
                 : Errors::Incompatible_State;
    // Mines are paid for from the Vulture's stock, not with energy, and need a place on the
    // ground.
    if (tech == TechTypes::Spider_Mines)
      return c.type != kUseTechPosition ? Errors::Incompatible_State
             : u.status.spiderMines > 0 ? Errors::None : Errors::Insufficient_Ammo;
    if (c.type == kUseTechUnit && (!tech.targetsUnit() || !t || !t->alive || t->inside))
      return Errors::Unit_Does_Not_Exist;
    if (c.type == kUseTechPosition && !tech.targetsPosition())
      return Errors::Incompatible_TechType;
    // Stim was dealt with above; whatever is left needs a unit or a place to aim at.
    if (c.type == kUseTech)
      return Errors::Incompatible_TechType;
    if (tech == TechTypes::Lockdown && t && !t->type.isMechanical())
      return Errors::Incompatible_UnitType;
    // The price of a strike is a ready silo, so that is asked for in place of energy.
    if (tech == TechTypes::Nuclear_Strike)
      return nuke::readySilo(world, u.player) != kNoUnit ? Errors::None : Errors::Insufficient_Ammo;
    return u.energy >= tech.energyUsed() ? Errors::None : Errors::Insufficient_Energy;
  }
  default:
    return Errors::Incompatible_State;
  }
}

// Relies on check having returned None for the same command: units, targets and prices are used
// here without another test.
void apply(World& world, const Command& c)
{
  UnitState& u = world.unit(c.unit);
  const int mapW = world.terrain().width() * 32 - 1, mapH = world.terrain().height() * 32 - 1;
  // Limits the point to the map's last pixel: on a map 128 tiles wide, x ends at 4095.
  const int x = std::clamp(c.x, 0, mapW), y = std::clamp(c.y, 0, mapH);
  // Stops the unit and clears its targets, so nothing from the old order acts during the
  // transition that follows.
  auto settle = [&](Order order) {
    movement::halt(u);
    u.order = order;
    u.target = u.orderTarget = kNoUnit;
  };
  switch (c.type)
  {
  case kMove:
  case kRightClickPosition:
  case kAttackMove:
  case kPatrol:
    // check lets just queued moves of burrowed or unburrowing units come this far. There is one
    // slot, so a later move replaces an earlier one, and stepTransition starts it.
    u.status.queuedMove = true;
    u.status.queuedX = x;
    u.status.queuedY = y;
    break;
  case kRightClickUnit:
  case kLoad:
  {
    UnitState& t = world.unit(c.target);
    UnitState& rider = carries(world, u) && u.type.isFlyer() ? t : u;
    // Compares addresses to tell whether the commanded unit is the rider; the other of the two is
    // then the carrier.
    UnitState& carrier = &rider == &u ? t : u;
    rider.order = Orders::EnterTransport;
    rider.orderTarget = rider.target = carrier.id;
    // A transport that picks up flies to the unit itself (stepPickup).
    if (&carrier == &u)
    {
      u.order = Orders::PickupTransport;
      u.orderTarget = u.target = rider.id;
    }
    break;
  }
  // If no free spot is found the rider stays aboard and no error is reported.
  case kUnload: unload(world, world.unit(c.target), u); break;
  case kUnloadAll:
  case kUnloadAllPosition:
    for (int id : world.live())
      if (world.unit(id).alive && world.unit(id).status.transport == u.id)
        unload(world, world.unit(id), world.unit(c.unit));
    break;
  case kSiege:
    settle(Orders::Sieging);
    // From now until stepTransition counts this down, busy holds for the unit and refuses further
    // orders of this kind.
    u.status.transition = kSiegeFrames;
    break;
  case kUnsiege:
    settle(Orders::Unsieging);
    u.status.transition = kSiegeFrames;
    break;
  case kBurrow:
    settle(Orders::Burrowing);
    u.status.transition = kBurrowFrames;
    break;
  case kUnburrow:
    settle(Orders::Unburrowing);
    u.status.transition = kBurrowFrames;
    break;
  case kCloak:
    // The entry price is taken at once; the running cost is taken in stepEnergy.
    u.energy -= u.type.cloakingTech().energyUsed();
    u.status.cloaked = true;
    break;
  case kDecloak: u.status.cloaked = false; break;
  case kRepair:
    u.order = Orders::Repair;
    u.target = u.orderTarget = c.target;
    break;
  case kUseTech:
    // Stim is the one tech that check accepts without a target, so the tech is not looked at
    // again. A new dose restarts the timer and does not lengthen it.
    u.hp256 -= (u.type == UnitTypes::Terran_Firebat ? 20 : 10) * 256;
    u.status.stimTimer = kStimFrames;
    break;
  case kUseTechPosition:
  case kUseTechUnit:
  {
    const TechType tech(c.extra);
    u.status.castTech = tech.getID();
    // kNoUnit is what tells stepCast to aim at the point instead of a unit.
    u.status.castTarget = c.type == kUseTechUnit ? c.target : kNoUnit;
    u.status.castX = x;
    u.status.castY = y;
    u.order = castOrder(tech);
    u.orderTarget = u.target = u.status.castTarget;
    // The walk has to start here: the mine branch of stepCast never orders a move and takes a
    // standing Vulture as arrived, so without this the mine would be laid from wherever it stood.
    if (tech == TechTypes::Spider_Mines)
      movement::moveTo(world, u, x, y);
    break;
  }
  default: break;
  }
}

void detect(World& world)
{
  // The frame's detectors, from the live units: few, and setting the masks changes none of them.
  struct Detector
  {
    const UnitState* unit;
    int sight;
  };
  // Gathered once so that each hidden unit is compared with a few detectors and not with every
  // unit. The stored pointers hold because no unit is created before the function ends.
  std::vector<Detector> detectors;
  for (int id : world.live())
  {
    const UnitState& det = world.unit(id);
    // Each player has one bit of an int mask; ids from 31 up would reach the sign bit. A blinded
    // detector does not count.
    if (!det.alive || !det.completed || det.inside || det.status.blind || det.player < 0 || det.player >= 31)
      continue;
    if (!facts(det.type).detector && det.type != UnitTypes::Spell_Scanner_Sweep)
      continue;
    detectors.push_back(Detector{&det, det.type.sightRange()});
  }
  for (int id : world.live())
  {
    UnitState& u = world.unit(id);
    // Units that are not hidden keep their old mask, so it means something just while
    // combat::hidden holds.
    if (!u.alive || !combat::hidden(u))
      continue;
    // Built from zero on each call, so a detector that has left stops counting. Seen by players 0
    // and 2, a unit gets 1 + 4 = 5.
    int mask = 0;
    for (const Detector& d : detectors)
      if (edgeDistance(*d.unit, u) <= d.sight)
        mask |= 1 << d.unit->player;
#ifdef BWSIM_SELF_CHECKS
    // Works the mask out again over all units and throws if the short list of detectors gave
    // another result.
    int everywhere = 0;
    for (int d = 0; d < world.unitCount(); ++d)
    {
      const UnitState& det = world.unit(d);
      if (det.alive && det.completed && !det.inside && !det.status.blind && det.player >= 0 && det.player < 31 &&
          (det.type.isDetector() || det.type == UnitTypes::Spell_Scanner_Sweep) &&
          edgeDistance(det, u) <= det.type.sightRange())
        everywhere |= 1 << det.player;
    }
    if (mask != everywhere)
      throw std::logic_error("abilities: detection by the frame's detectors differs from a search of every unit");
#endif
    u.status.detectedMask = mask;
  }
}

void step(World& world)
{
  // First pass: units aboard a transport are included, so their timers run down and their energy
  // grows while they ride.
  for (int id : world.live())
  {
    UnitState& u = world.unit(id);
    if (!u.alive)
      continue;
    stepTimers(world, u);
    // Burning or a finished remove timer may have ended the unit just now.
    if (!world.unit(id).alive)
      continue;
    stepEnergy(world, u);
    stepTransition(world, u);
    // Vultures built before the research get their three mines as well. The flag makes this a
    // single gift, so a Vulture that has laid all three gets no more.
    if (u.type == UnitTypes::Terran_Vulture && !u.status.minesGiven &&
        combat::hasResearched(world, u.player, TechTypes::Spider_Mines))
    {
      u.status.minesGiven = true;
      u.status.spiderMines = 3;
    }
  }
  // Created after the first pass, so mines search with that pass's deaths and type changes already
  // made. It must not outlive this step.
  MineCandidates candidates(world);
  for (int id : world.live())
  {
    // Second pass: riders do not cast, repair, heal or board.
    if (!world.unit(id).alive || world.unit(id).inside)
      continue;
    stepCast(world, world.unit(id));
    if (!world.unit(id).alive)
      continue;
    // Looked up after stepCast and not before, because laying a mine or scanning creates a unit
    // and may move the records.
    UnitState& u = world.unit(id);
    if (u.type == UnitTypes::Terran_SCV)
      stepRepair(world, u);
    else if (u.type == UnitTypes::Terran_Medic)
      stepMedic(world, u);
    else if (u.type == UnitTypes::Terran_Vulture_Spider_Mine)
      stepMine(world, u, candidates);
    stepBoarding(world, world.unit(id));
    stepPickup(world, world.unit(id));
  }
  // Runs last, after the casts of this frame that may have launched a strike.
  nuke::step(world);
}
}  // namespace abilities
}  // namespace bwsim
