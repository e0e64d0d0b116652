#pragma once
// The unit type facts the frame loop reads for every unit, copied once from the game's tables
// into one flat array: a read is an index, not a call into the type library.
#include <BWAPI/UnitType.h>

#include <cstdint>

namespace bwsim
{
struct TypeFacts
{
  // Pixels from the centre to each edge of the box, and the largest of the four.
  int16_t left = 0, up = 0, right = 0, down = 0, extent = 0;
  int8_t tileWidth = 0, tileHeight = 0;
  int8_t race = -1;  // the race id
  bool flyer = false;
  bool building = false;
  bool resourceContainer = false;
  bool worker = false;
  bool canMove = false;
  bool canAttack = false;
  bool spellcaster = false;
  bool invincible = false;
  bool spell = false;
  bool permanentCloak = false;
  bool detector = false;
  bool armed = false;  // a ground or an air weapon
};

namespace detail
{
constexpr int kTypeFactsSize = 256;
extern const TypeFacts* const typeFacts;
}  // namespace detail

inline const TypeFacts& facts(BWAPI::UnitType type)
{
  const unsigned id = static_cast<unsigned>(type.getID());
  return detail::typeFacts[id < static_cast<unsigned>(detail::kTypeFactsSize) ? id : BWAPI::UnitTypes::Unknown.getID()];
}
}  // namespace bwsim
