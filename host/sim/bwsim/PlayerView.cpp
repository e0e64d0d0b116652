/*
 * Answers the bot's questions about a player or a team by reading the world's record for one slot
 * at the moment of the call, so nothing is cached here. Facts open to everybody, such as name,
 * scores and match result, come straight from that record, while stock, supply, counts and
 * research pass through isSelf first and read 0 or false for another player. What the viewer has
 * committed this frame, held by the view, is taken off the stock and added to the spent and used
 * figures. Visible units come instead from the set that the view keeps in each player object.
 */
#include "bwsim/PlayerView.h"

#include "bwsim/Abilities.h"
#include "bwsim/Combat.h"
#include "bwsim/GameView.h"
#include "bwsim/World.h"

#include <BWAPI/PlayerType.h>

using namespace BWAPI;

namespace bwsim
{
namespace
{
// Player colours by slot: red, blue, teal, purple, orange, brown, white, yellow.
constexpr int kSlotColors[] = {111, 165, 159, 164, 179, 19, 255, 135};

// The per-id vectors are indexed directly by callers, so each tests the id here first. A negative
// id or one past the end turns into the caller's 0 or false.
bool validType(int id, size_t size)
{
  return id >= 0 && static_cast<size_t>(id) < size;
}
}  // namespace

// The gate for private figures: true just for the slot this view belongs to.
bool PlayerView::isSelf() const
{
  return slot_ == view_.selfSlot();
}

std::string PlayerView::getName() const
{
  return view_.world().player(slot_).name;
}

// Since the supply calls without an argument use this race, an Unknown answer makes them return 0
// as well.
Race PlayerView::getRace() const
{
  const PlayerState& p = view_.world().player(slot_);
  return p.randomRace && !view_.raceKnown(slot_) ? Races::Unknown : p.race;
}

PlayerType PlayerView::getType() const
{
  return PlayerType(view_.world().player(slot_).playerType);
}

// A player without a force has index -1, which becomes a null pointer here, so callers must test
// the result.
Force* PlayerView::getForce() const
{
  int force = view_.world().player(slot_).force;
  return force >= 0 ? view_.getForce(force) : nullptr;
}

// The neutral player is tested first because its slot number would otherwise pick a player colour.
// Slots past 7 wrap round: slot 9 gets entry 1, which is 165.
Color PlayerView::getColor() const
{
  if (view_.world().player(slot_).neutral)
    return Color(0);
  return Color(kSlotColors[slot_ % 8]);
}

// Slots 0 to 7 give codes 2 to 9, and slot 8 starts again at 2.
int PlayerView::getTextColor() const
{
  return 2 + slot_ % 8;
}

// Null is never an enemy. The other player's id is passed on as a slot, which works because getID
// returns the slot.
bool PlayerView::isEnemy(Player* player) const
{
  return player != nullptr && view_.world().isEnemy(slot_, player->getID());
}

bool PlayerView::isAlly(Player* player) const
{
  return player != nullptr && view_.world().isAlly(slot_, player->getID());
}

bool PlayerView::isNeutral() const
{
  return view_.world().player(slot_).neutral;
}

bool PlayerView::isObserver() const
{
  return view_.world().player(slot_).observer;
}

// Only startX is tested: -1 there marks a player with no start tile.
TilePosition PlayerView::getStartLocation() const
{
  const PlayerState& p = view_.world().player(slot_);
  return p.startX >= 0 ? TilePosition(p.startX, p.startY) : TilePositions::None;
}

bool PlayerView::isVictorious() const
{
  return view_.world().player(slot_).won;
}

bool PlayerView::isDefeated() const
{
  return view_.world().player(slot_).defeated;
}

bool PlayerView::leftGame() const
{
  return view_.world().player(slot_).left;
}

// With 300 in stock and 100 committed this reads 200, so a bot that gives several orders in one
// frame doesn't count the same money twice. spentMinerals rises by the same 100, which keeps the
// sum of both steady.
int PlayerView::minerals() const
{
  return isSelf() ? view_.world().player(slot_).minerals - view_.committed().minerals : 0;
}

int PlayerView::gas() const
{
  return isSelf() ? view_.world().player(slot_).gas - view_.committed().gas : 0;
}

// Not gated by isSelf: the score reads the same for any player.
int PlayerView::getKillScore() const
{
  return view_.world().player(slot_).killScore;
}

int PlayerView::getRazingScore() const
{
  return view_.world().player(slot_).razingScore;
}

int PlayerView::gatheredMinerals() const
{
  return isSelf() ? view_.world().player(slot_).gatheredMinerals : 0;
}

int PlayerView::gatheredGas() const
{
  return isSelf() ? view_.world().player(slot_).gatheredGas : 0;
}

int PlayerView::repairedMinerals() const
{
  return isSelf() ? view_.world().player(slot_).repairedMinerals : 0;
}

int PlayerView::repairedGas() const
{
  return isSelf() ? view_.world().player(slot_).repairedGas : 0;
}

int PlayerView::refundedMinerals() const
{
  return isSelf() ? view_.world().player(slot_).refundedMinerals : 0;
}

int PlayerView::refundedGas() const
{
  return isSelf() ? view_.world().player(slot_).refundedGas : 0;
}

int PlayerView::spentMinerals() const
{
  return isSelf() ? view_.world().player(slot_).spentMinerals + view_.committed().minerals : 0;
}

int PlayerView::spentGas() const
{
  return isSelf() ? view_.world().player(slot_).spentGas + view_.committed().gas : 0;
}

int PlayerView::supplyTotal() const
{
  return supplyTotal(getRace());
}

int PlayerView::supplyUsed() const
{
  return supplyUsed(getRace());
}

// Only race ids 0 to 2 have an entry in the array; None, Unknown and the like answer 0.
int PlayerView::supplyTotal(Race race) const
{
  int r = race.getID();
  return isSelf() && r >= 0 && r < kSupplyRaces ? view_.world().player(slot_).supplyTotal[r] : 0;
}

// Committed supply carries no race of its own, so it is added for one race alone; otherwise asking
// for each race in turn would count it three times.
int PlayerView::supplyUsed(Race race) const
{
  int r = race.getID();
  if (!isSelf() || r < 0 || r >= kSupplyRaces)
    return 0;
  // Supply committed this frame is counted for the player's own race.
  return view_.world().player(slot_).supplyUsed[r] + (race == getRace() ? view_.committed().supply : 0);
}

int PlayerView::allUnitCount(UnitType unit) const
{
  if (!isSelf())
    return 0;
  const PlayerState& p = view_.world().player(slot_);
  // AllUnits stands for a sum and has no count of its own, so it is handled before the lookup by
  // id. The loop relies on both count vectors having the same length.
  if (unit == UnitTypes::AllUnits)
  {
    int n = 0;
    for (size_t i = 0; i < p.completedCount.size(); ++i)
      n += p.completedCount[i] + p.incompleteCount[i];
    return n;
  }
  return completedUnitCount(unit) + incompleteUnitCount(unit);
}

// Counts the view's set, not the world's totals, so it works for other players too, as far as
// their units are accessible.
int PlayerView::visibleUnitCount(UnitType unit) const
{
  int n = 0;
  for (Unit* u : units_)
    if (unit == UnitTypes::AllUnits || u->getType() == unit)
      ++n;
  return n;
}

int PlayerView::completedUnitCount(UnitType unit) const
{
  const PlayerState& p = view_.world().player(slot_);
  return isSelf() && validType(unit.getID(), p.completedCount.size()) ? p.completedCount[unit.getID()] : 0;
}

int PlayerView::incompleteUnitCount(UnitType unit) const
{
  const PlayerState& p = view_.world().player(slot_);
  return isSelf() && validType(unit.getID(), p.incompleteCount.size()) ? p.incompleteCount[unit.getID()] : 0;
}

int PlayerView::getUpgradeLevel(UpgradeType upgrade) const
{
  const PlayerState& p = view_.world().player(slot_);
  return isSelf() && validType(upgrade.getID(), p.upgradeLevel.size()) ? p.upgradeLevel[upgrade.getID()] : 0;
}

bool PlayerView::hasResearched(TechType tech) const
{
  const PlayerState& p = view_.world().player(slot_);
  return isSelf() && validType(tech.getID(), p.researched.size()) && p.researched[tech.getID()];
}

// Looks in two places: the world's flag, then the player's units, so a unit that already reports
// the tech counts even while the flag is unset.
bool PlayerView::isResearching(TechType tech) const
{
  const PlayerState& p = view_.world().player(slot_);
  if (!isSelf() || !validType(tech.getID(), p.researching.size()))
    return false;
  if (p.researching[tech.getID()])
    return true;
  for (Unit* u : units_)
    if (u->getTech() == tech)
      return true;
  return false;
}

// Same two steps as isResearching, with the upgrade each unit reports.
bool PlayerView::isUpgrading(UpgradeType upgrade) const
{
  const PlayerState& p = view_.world().player(slot_);
  if (!isSelf() || !validType(upgrade.getID(), p.upgrading.size()))
    return false;
  if (p.upgrading[upgrade.getID()])
    return true;
  for (Unit* u : units_)
    if (u->getUpgrade() == upgrade)
      return true;
  return false;
}

int PlayerView::getMaxUpgradeLevel(UpgradeType upgrade) const
{
  return upgrade.maxRepeats();
}

bool PlayerView::isResearchAvailable(TechType tech) const
{
  return tech != TechTypes::None && tech != TechTypes::Unknown;
}

bool PlayerView::isUnitAvailable(UnitType unit) const
{
  return unit != UnitTypes::None && unit != UnitTypes::Unknown;
}

int PlayerView::maxEnergy(UnitType unit) const
{
  return abilities::maxEnergy(view_.world(), slot_, unit);
}

// Speeds, ranges and armour with this player's upgrades.
double PlayerView::topSpeed(UnitType unit) const
{
  // A unit without a speed upgrade gives None, which must not reach the level lookup. Speed
  // upgrades have one step here: any level above 0 counts as done.
  const UpgradeType up = abilities::speedUpgrade(unit);
  return abilities::topSpeed(unit, up != UpgradeTypes::None && combat::upgradeLevel(view_.world(), slot_, up) > 0);
}

int PlayerView::groundWeaponMaxRange(UnitType unit) const
{
  const WeaponType w = weaponAgainst(unit, false);
  // The upgrade that lengthens the range depends on both unit and weapon, so it is looked up from
  // the pair and its level handed to maxRangeFor.
  return maxRangeFor(unit, w, combat::upgradeLevel(view_.world(), slot_, rangeUpgrade(unit, w)));
}

int PlayerView::airWeaponMaxRange(UnitType unit) const
{
  const WeaponType w = unit.airWeapon();
  return maxRangeFor(unit, w, combat::upgradeLevel(view_.world(), slot_, rangeUpgrade(unit, w)));
}

// No unit is given, so no range upgrade can be chosen: this is the weapon's base range.
int PlayerView::weaponMaxRange(WeaponType weapon) const
{
  return weapon.maxRange();
}

int PlayerView::sightRange(UnitType unit) const
{
  return unit.sightRange();
}

int PlayerView::groundWeaponDamageCooldown(UnitType unit) const
{
  return unit.groundWeapon().damageCooldown();
}

// Each upgrade level adds one point: base armour 1 at level 2 gives 3.
int PlayerView::armor(UnitType unit) const
{
  return unit.armor() + combat::upgradeLevel(view_.world(), slot_, unit.armorUpgrade());
}

std::string ForceView::getName() const
{
  return view_.world().forces()[index_].name;
}

// Built anew on each call. The set is sorted by pointer, so its order says nothing about slots.
std::set<Player*> ForceView::getPlayers() const
{
  std::set<Player*> players;
  for (int slot : view_.world().forces()[index_].players)
    players.insert(view_.playerView(slot));
  return players;
}
}  // namespace bwsim
