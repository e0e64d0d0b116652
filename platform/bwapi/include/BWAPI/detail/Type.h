// What every type class of the game (UnitType, TechType, Order, Race, ...) is: a small id that
// names one row of the class's table.
// Guarantees: the id is always one the game has, any other id reads as the class's Unknown; the
// default is the class's None; comparisons and ordering are by id; construction is constexpr, so
// the named constants are constant-initialised and readable from any static initialiser.
#pragma once

#include <string>

namespace BWAPI
{
namespace detail
{
// Derived: the type class. Ids: its generated ids (none, unknown, end, and present: a bit per
// id below end), complete wherever a value is built.
template <class Derived, class Ids>
class Type
{
 public:
  constexpr Type() : id_(Ids::none) {}
  constexpr Type(int id) : id_(isId(id) ? id : Ids::unknown) {}

  constexpr int getID() const { return id_; }
  // As in 3.7 a type converts to its id: that gives ==, != and < by id (also against an int),
  // array indexing and switch cases.
  constexpr operator int() const { return id_; }

  // The game's name of the type ("Terran Marine", "PlayerGuard"); valid for the whole run.
  const std::string& getName() const;
  const char* c_str() const { return getName().c_str(); }

 private:
  static constexpr bool isId(int id)
  {
    return id >= 0 && id < Ids::end && ((Ids::present[id / 64] >> (id % 64)) & 1) != 0;
  }

  int id_;
};
}  // namespace detail
}  // namespace BWAPI
