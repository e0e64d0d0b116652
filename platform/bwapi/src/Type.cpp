// The members every type class shares, instantiated once per class.
#include <BWAPI/BulletType.h>
#include <BWAPI/DamageType.h>
#include <BWAPI/Error.h>
#include <BWAPI/ExplosionType.h>
#include <BWAPI/GameType.h>
#include <BWAPI/Order.h>
#include <BWAPI/PlayerType.h>
#include <BWAPI/Race.h>
#include <BWAPI/TechType.h>
#include <BWAPI/UnitCommandType.h>
#include <BWAPI/UnitSizeType.h>
#include <BWAPI/UnitType.h>
#include <BWAPI/UpgradeType.h>
#include <BWAPI/WeaponType.h>

#include "Catalog.h"
#include "GameTypeTable.h"
#include "generated/BulletTypeTable.h"
#include "generated/DamageTypeTable.h"
#include "generated/ErrorTable.h"
#include "generated/ExplosionTypeTable.h"
#include "generated/OrderTable.h"
#include "generated/PlayerTypeTable.h"
#include "generated/RaceTable.h"
#include "generated/TechTypeTable.h"
#include "generated/UnitCommandTypeTable.h"
#include "generated/UnitSizeTypeTable.h"
#include "generated/UnitTypeTable.h"
#include "generated/UpgradeTypeTable.h"
#include "generated/WeaponTypeTable.h"

#include <cctype>

namespace BWAPI
{
namespace detail
{
// Catalog applies this both to the table's names when it fills its map and to the name being
// looked up, so the two sides meet: "Terran Marine" and "terran_marine" both become TERRAN_MARINE.
// Other characters, such as the hyphen in "U-238 Shells", are kept and must match.
std::string lookupKey(const std::string& name)
{
  std::string key = name;
  // std::toupper is undefined for negative values other than EOF, and a plain char may be
  // negative, hence the cast to unsigned char.
  for (char& c : key)
    c = c == ' ' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// Defined here and not in the header because it needs Catalog and the tables, which live beside
// the sources. The downcast holds because a type class derives from Type with itself as Derived.
// The reference points into the class's static Catalog, which the first call builds.
template <class Derived, class Ids>
const std::string& Type<Derived, Ids>::getName() const
{
  return Catalog<Derived>::get().name(static_cast<const Derived&>(*this));
}

// These instantiations emit getName for code that sees only its declaration in the header. A new
// type class needs a line here, with its table included above, or calls to its getName fail to
// link.
template class Type<BulletType, BulletTypeIds>;
template class Type<DamageType, DamageTypeIds>;
template class Type<Error, ErrorIds>;
template class Type<ExplosionType, ExplosionTypeIds>;
template class Type<GameType, GameTypeIds>;
template class Type<Order, OrderIds>;
template class Type<PlayerType, PlayerTypeIds>;
template class Type<Race, RaceIds>;
template class Type<TechType, TechTypeIds>;
template class Type<UnitCommandType, UnitCommandTypeIds>;
template class Type<UnitSizeType, UnitSizeTypeIds>;
template class Type<UnitType, UnitTypeIds>;
template class Type<UpgradeType, UpgradeTypeIds>;
template class Type<WeaponType, WeaponTypeIds>;
}  // namespace detail

// The name look-ups and sets of the classes that carry nothing but a name.
#define BW_NAME_ONLY_TYPE(Class, Space, getter, allOf)                                   \
  Class Space::getter(const std::string& name) { return detail::Catalog<Class>::get().find(name); } \
  const std::set<Class>& Space::allOf() { return detail::Catalog<Class>::get().all(); }
// Each line defines two functions, the look-up by name and the set of values, both served by the
// class's one Catalog. Race, TechType, UnitType, UpgradeType and WeaponType are listed too
// although they carry more than a name, since these two functions work alike for them. The sets
// come out ordered by id because std::set compares the values through their conversion to int.
BW_NAME_ONLY_TYPE(BulletType, BulletTypes, getBulletType, allBulletTypes)
BW_NAME_ONLY_TYPE(DamageType, DamageTypes, getDamageType, allDamageTypes)
BW_NAME_ONLY_TYPE(Error, Errors, getError, allErrors)
BW_NAME_ONLY_TYPE(ExplosionType, ExplosionTypes, getExplosionType, allExplosionTypes)
BW_NAME_ONLY_TYPE(GameType, GameTypes, getGameType, allGameTypes)
BW_NAME_ONLY_TYPE(Order, Orders, getOrder, allOrders)
BW_NAME_ONLY_TYPE(PlayerType, PlayerTypes, getPlayerType, allPlayerTypes)
BW_NAME_ONLY_TYPE(UnitCommandType, UnitCommandTypes, getUnitCommandType, allUnitCommandTypes)
BW_NAME_ONLY_TYPE(UnitSizeType, UnitSizeTypes, getUnitSizeType, allUnitSizeTypes)
BW_NAME_ONLY_TYPE(Race, Races, getRace, allRaces)
BW_NAME_ONLY_TYPE(TechType, TechTypes, getTechType, allTechTypes)
BW_NAME_ONLY_TYPE(UnitType, UnitTypes, getUnitType, allUnitTypes)
BW_NAME_ONLY_TYPE(UpgradeType, UpgradeTypes, getUpgradeType, allUpgradeTypes)
BW_NAME_ONLY_TYPE(WeaponType, WeaponTypes, getWeaponType, allWeaponTypes)
#undef BW_NAME_ONLY_TYPE
}  // namespace BWAPI
