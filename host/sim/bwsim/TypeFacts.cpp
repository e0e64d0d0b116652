/*
 * Copies facts about unit types out of BWAPI once, into a flat table indexed by type id, and
 * publishes a pointer to its first entry, so that a lookup is an array read rather than a series
 * of library calls.
 */
#include "bwsim/TypeFacts.h"

#include <BWAPI/Race.h>
#include <BWAPI/WeaponType.h>

#include <algorithm>
#include <array>

namespace bwsim
{
namespace
{
using Table = std::array<TypeFacts, detail::kTypeFactsSize>;

Table build()
{
  Table table;
  for (int id = 0; id < detail::kTypeFactsSize; ++id)
  {
    const BWAPI::UnitType t(id);  // an id that is no type reads as Unknown
    TypeFacts& f = table[id];
    f.left = static_cast<int16_t>(t.dimensionLeft());
    f.up = static_cast<int16_t>(t.dimensionUp());
    f.right = static_cast<int16_t>(t.dimensionRight());
    f.down = static_cast<int16_t>(t.dimensionDown());
    // The farthest reach from the centre on any side: 16, 16, 15 and 15 give 16.
    f.extent = std::max({f.left, f.up, f.right, f.down});
    f.tileWidth = static_cast<int8_t>(t.tileWidth());
    f.tileHeight = static_cast<int8_t>(t.tileHeight());
    f.race = static_cast<int8_t>(t.getRace().getID());
    f.flyer = t.isFlyer();
    f.building = t.isBuilding();
    f.resourceContainer = t.isResourceContainer();
    f.worker = t.isWorker();
    f.canMove = t.canMove();
    f.canAttack = t.canAttack();
    f.spellcaster = t.isSpellcaster();
    f.invincible = t.isInvincible();
    f.spell = t.isSpell();
    f.permanentCloak = t.hasPermanentCloak();
    f.detector = t.isDetector();
    // One weapon, ground or air, is enough.
    f.armed = t.groundWeapon() != BWAPI::WeaponTypes::None || t.airWeapon() != BWAPI::WeaponTypes::None;
  }
  return table;
}

const Table& table()
{
  // Built on the first call and kept in static storage, so the pointer taken from it below stays
  // valid.
  static const Table t = build();
  return t;
}
}  // namespace

namespace detail
{
// Filled before main: the type library's tables are constant data.
const TypeFacts* const typeFacts = table().data();
}  // namespace detail
}  // namespace bwsim
