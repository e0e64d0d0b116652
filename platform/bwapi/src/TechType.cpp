/*
 * Reads a tech's properties straight from its row in the generated table. The exception is
 * whatUses: a row spreads the users over six columns, so techUsers gathers them into sets once,
 * and the accessor returns a reference to one of these.
 */
#include <BWAPI/TechType.h>

#include "Catalog.h"
#include "generated/TechTypeTable.h"

#include <vector>

namespace BWAPI
{
namespace
{
using TechTable = detail::TableOf<TechType>;

const detail::TechTypeRow& row(TechType t) { return detail::rowOf(t); }

// whatUses of every row; built once, on first use.
const std::vector<std::set<UnitType>>& techUsers()
{
  // The static vector is const once built, so references handed out by whatUses stay valid.
  static const std::vector<std::set<UnitType>> sets = [] {
    std::vector<std::set<UnitType>> result(TechTable::rowCount);
    for (int i = 0; i < TechTable::rowCount; ++i)
    {
      const detail::TechTypeRow& r = TechTable::rows[i];
      // Unused columns hold None, which must not appear as a user; the set also merges repeats.
      for (UnitType user : {r.whatUses1, r.whatUses2, r.whatUses3, r.whatUses4, r.whatUses5, r.whatUses6})
        if (user != UnitTypes::None)
          result[i].insert(user);
    }
    return result;
  }();
  return sets;
}
}  // namespace

Race TechType::getRace() const { return row(*this).race; }
int TechType::mineralPrice() const { return row(*this).mineralPrice; }
int TechType::gasPrice() const { return row(*this).gasPrice; }
int TechType::researchTime() const { return row(*this).researchTime; }
int TechType::energyUsed() const { return row(*this).energyUsed; }
UnitType TechType::whatResearches() const { return row(*this).whatResearches; }
WeaponType TechType::getWeapon() const { return row(*this).weapon; }
bool TechType::targetsUnit() const { return row(*this).targetsUnit; }
bool TechType::targetsPosition() const { return row(*this).targetsPosition; }
Order TechType::getOrder() const { return row(*this).order; }
// The sets are in row order, so the id is turned into a row index first; indexing by id would go
// wrong wherever the table skips an id.
const std::set<UnitType>& TechType::whatUses() const { return techUsers()[TechTable::rowOf[getID()]]; }
}  // namespace BWAPI
