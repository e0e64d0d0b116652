// The UnitView readings of combat, movement and ability state.
#include "bwsim/GameView.h"
#include "bwsim/Nuke.h"
#include "bwsim/UnitView.h"
#include "bwsim/World.h"

using namespace BWAPI;

namespace bwsim
{
namespace
{
int frameOf(const GameView& view)
{
  return view.world().frame();
}
}  // namespace

// Points into the record that state() returns, so it is null exactly when state() is. The readings
// built on it then answer 0, false or null.
const UnitStatus* UnitView::status() const
{
  const UnitState* s = state();
  return s ? &s->status : nullptr;
}

int UnitView::getKillCount() const { const UnitStatus* s = status(); return s ? s->killCount : 0; }
int UnitView::getSpiderMineCount() const { const UnitStatus* s = status(); return s ? s->spiderMines : 0; }
int UnitView::getGroundWeaponCooldown() const { const UnitStatus* s = status(); return s ? s->groundCooldown : 0; }
int UnitView::getAirWeaponCooldown() const { const UnitStatus* s = status(); return s ? s->airCooldown : 0; }
int UnitView::getSpellCooldown() const { const UnitStatus* s = status(); return s ? s->spellCooldown : 0; }
int UnitView::getDefenseMatrixPoints() const
{
  // Points are kept in 1/256 and rounded up, so a nearly spent matrix still shows 1: 256 gives 1,
  // 257 gives 2. Once the timer has run out the answer is 0, whatever points are left in the
  // record.
  const UnitStatus* s = status();
  return s && s->matrixTimer > 0 ? (s->matrixPoints256 + 255) / 256 : 0;
}
int UnitView::getDefenseMatrixTimer() const { const UnitStatus* s = status(); return s ? s->matrixTimer : 0; }
int UnitView::getEnsnareTimer() const { const UnitStatus* s = status(); return s ? s->ensnareTimer : 0; }
int UnitView::getIrradiateTimer() const { const UnitStatus* s = status(); return s ? s->irradiateTimer : 0; }
int UnitView::getLockdownTimer() const { const UnitStatus* s = status(); return s ? s->lockdownTimer : 0; }
int UnitView::getMaelstromTimer() const { const UnitStatus* s = status(); return s ? s->maelstromTimer : 0; }
int UnitView::getPlagueTimer() const { const UnitStatus* s = status(); return s ? s->plagueTimer : 0; }
int UnitView::getRemoveTimer() const { const UnitStatus* s = status(); return s ? s->removeTimer : 0; }
int UnitView::getStasisTimer() const { const UnitStatus* s = status(); return s ? s->stasisTimer : 0; }
int UnitView::getStimTimer() const { const UnitStatus* s = status(); return s ? s->stimTimer : 0; }

bool UnitView::hasNuke() const
{
  // The type test comes first, so the missile lookup runs for silos only.
  const UnitState* s = state();
  return s && s->type == UnitTypes::Terran_Nuclear_Silo && nuke::missileIn(view_.world(), *s) != kNoUnit;
}

bool UnitView::isAttacking() const
{
  // Needs a target in the world's record, then an order under which units fight, then a recent
  // shot. The order comes from getOrder(), so an order in the overlay counts here. With a ground
  // cooldown of 15, a shot keeps this true for 2 * 15 + 2 = 32 frames; under AttackUnit no shot is
  // needed.
  const UnitState* s = state();
  if (!s || s->target == kNoUnit)
    return false;
  const Order o = getOrder();
  if (o != Orders::AttackUnit && o != Orders::AttackMove && o != Orders::PlayerGuard && o != Orders::Guard &&
      o != Orders::HoldPosition && o != Orders::Patrol && o != Orders::Nothing)
    return false;
  // In its attack cycle: fired within the last cooldown, or closing in on an order target.
  return frameOf(view_) - s->status.attackFrame <= 2 * s->type.groundWeapon().damageCooldown() + 2 ||
         o == Orders::AttackUnit;
}
bool UnitView::isAttackFrame() const
{
  // Both ends count: with attackFrame 100 and attackFrameEnd 105, frames 100 to 105 are true.
  const UnitStatus* s = status();
  return s && frameOf(view_) >= s->attackFrame && frameOf(view_) <= s->attackFrameEnd;
}
bool UnitView::isStartingAttack() const
{
  const UnitStatus* s = status();
  return s && s->attackFrame == frameOf(view_);
}
bool UnitView::isUnderAttack() const
{
  // The bound is strict: the frame of the hit is age 0, and the reading turns false at age
  // kUnderAttackFrames.
  const UnitStatus* s = status();
  return s && frameOf(view_) - s->hitFrame < kUnderAttackFrames;
}
bool UnitView::isBeingHealed() const
{
  // The link is stored on the healer, not on the patient, so the whole unit list is searched for
  // one whose healTarget is this id. The alive test matters because dead units keep their last
  // values, and the order test drops a healTarget left over from an earlier heal.
  const UnitState* s = state();
  if (!s)
    return false;
  const World& w = view_.world();
  for (int id = 0; id < w.unitCount(); ++id)
  {
    const UnitState& m = w.unit(id);
    if (m.alive && m.status.healTarget == id_ &&
        (m.order == Orders::MedicHeal1 || m.order == Orders::MedicHeal2))
      return true;
  }
  return false;
}
bool UnitView::isBlind() const { const UnitStatus* s = status(); return s && s->blind; }
bool UnitView::isBurrowed() const { const UnitStatus* s = status(); return s && s->burrowed; }
bool UnitView::isCloaked() const
{
  // A cloak in the status counts for any type, while the type's permanent cloak counts only when
  // it is not a building.
  const UnitState* s = state();
  return s && (s->status.cloaked || (s->type.hasPermanentCloak() && !s->type.isBuilding()));
}
bool UnitView::isDefenseMatrixed() const { const UnitStatus* s = status(); return s && s->matrixTimer > 0; }
bool UnitView::isEnsnared() const { const UnitStatus* s = status(); return s && s->ensnareTimer > 0; }
bool UnitView::isHallucination() const
{
  // Only its owner knows a hallucination for one.
  const UnitState* s = state();
  return s && s->status.hallucination && s->player == view_.selfSlot();
}
bool UnitView::isIrradiated() const { const UnitStatus* s = status(); return s && s->irradiateTimer > 0; }
bool UnitView::isLoaded() const { const UnitStatus* s = status(); return s && s->transport != kNoUnit; }
bool UnitView::isLockedDown() const { const UnitStatus* s = status(); return s && s->lockdownTimer > 0; }
bool UnitView::isMaelstrommed() const { const UnitStatus* s = status(); return s && s->maelstromTimer > 0; }
bool UnitView::isParasited() const { const UnitStatus* s = status(); return s && s->parasited; }
bool UnitView::isPlagued() const { const UnitStatus* s = status(); return s && s->plagueTimer > 0; }
bool UnitView::isStasised() const { const UnitStatus* s = status(); return s && s->stasisTimer > 0; }
bool UnitView::isStimmed() const { const UnitStatus* s = status(); return s && s->stimTimer > 0; }
bool UnitView::isStuck() const { const UnitStatus* s = status(); return s && s->stuck; }

Unit* UnitView::getTransport() const
{
  // The id is checked against kNoUnit before the lookup, so a unit that is not loaded gives null
  // without asking the view.
  const UnitStatus* s = status();
  return s && s->transport != kNoUnit ? view_.unitView(s->transport) : nullptr;
}

std::set<Unit*> UnitView::getLoadedUnits() const
{
  // Passengers hold the id of their transport and the transport keeps no list, so they are found
  // by a search over the world's units. Dead passengers are skipped because their records still
  // name the transport.
  std::set<Unit*> out;
  if (!state())
    return out;
  const World& w = view_.world();
  for (int id = 0; id < w.unitCount(); ++id)
    if (w.unit(id).alive && w.unit(id).status.transport == id_)
      out.insert(view_.unitView(id));
  return out;
}
}  // namespace bwsim
