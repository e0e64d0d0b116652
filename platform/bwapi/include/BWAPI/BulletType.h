// A bullet (projectile or hit effect) type of the game.
// Guarantees: Ids are the game's (0 Melee, 141 Fusion_Cutter_Hit ... 209 None, 210 Unknown). See detail/Type.h for what every type class guarantees.
#pragma once

#include <BWAPI/detail/Type.h>
#include <set>
#include <string>

namespace BWAPI
{
namespace detail
{
struct BulletTypeIds;
}

class BulletType : public detail::Type<BulletType, detail::BulletTypeIds>
{
 public:
  using Type::Type;
};

namespace BulletTypes
{
// The type of that name; Unknown when none matches (case and blanks versus underscores ignored).
BulletType getBulletType(const std::string& name);
// Every BulletType, ordered by id.
const std::set<BulletType>& allBulletTypes();
}  // namespace BulletTypes
}  // namespace BWAPI

#include <BWAPI/generated/BulletTypeConstants.h>
