// The named constants are constant expressions with the game's ids, and the markers and
// conversions hold at compile time.
#include <BWAPI/BulletType.h>
#include <BWAPI/Color.h>
#include <BWAPI/DamageType.h>
#include <BWAPI/Error.h>
#include <BWAPI/ExplosionType.h>
#include <BWAPI/Flag.h>
#include <BWAPI/GameType.h>
#include <BWAPI/Input.h>
#include <BWAPI/Latency.h>
#include <BWAPI/Order.h>
#include <BWAPI/PlayerType.h>
#include <BWAPI/Position.h>
#include <BWAPI/Race.h>
#include <BWAPI/TechType.h>
#include <BWAPI/TilePosition.h>
#include <BWAPI/UnitCommandType.h>
#include <BWAPI/UnitSizeType.h>
#include <BWAPI/UnitType.h>
#include <BWAPI/UpgradeType.h>
#include <BWAPI/WeaponType.h>
#include <gtest/gtest.h>

using namespace BWAPI;

// These checks run in the compiler, so a changed id stops the build before a test can run.
static_assert(UnitTypes::Terran_Marine.getID() == 0);
static_assert(UnitTypes::Zerg_Drone.getID() == 41);
// The special ids are not adjacent: AllUnits, at 229, lies between None and Unknown.
static_assert(UnitTypes::None.getID() == 228 && UnitTypes::Unknown.getID() == 233);
static_assert(UnitTypes::AllUnits.getID() == 229);
// Id 0 is Terran_Marine, so a default-constructed type must be given None's id explicitly; a
// zeroed one would read as a marine.
static_assert(UnitType() == UnitTypes::None);
static_assert(UnitType(4) == UnitTypes::Unknown, "an id the game lacks reads as Unknown");
// Ids below and above the range end up as Unknown, just like the gap at 4.
static_assert(UnitType(-1) == UnitTypes::Unknown && UnitType(5000) == UnitTypes::Unknown);
static_assert(UnitTypes::Terran_Marine < UnitTypes::Terran_Ghost);
static_assert(TechTypes::Nuclear_Strike.getID() == 46 && TechType() == TechTypes::None);
static_assert(UpgradeTypes::U_238_Shells.getID() == 16 && UpgradeType() == UpgradeTypes::None);
static_assert(WeaponTypes::None.getID() == 130 && WeaponType() == WeaponTypes::None);
// Zerg has id 0, so here too the default has to be None and not zero.
static_assert(Races::Zerg.getID() == 0 && Races::Unknown.getID() == 6 && Race() == Races::None);
static_assert(Orders::PlayerGuard.getID() == 3 && Orders::MedicHeal2.getID() == 179);
static_assert(Errors::None.getID() == 26 && Errors::Insufficient_Minerals.getID() == 11);
static_assert(DamageTypes::Ignore_Armor.getID() == 4 && UnitSizeTypes::Large.getID() == 3);
static_assert(ExplosionTypes::Air_Splash.getID() == 24 && BulletTypes::None.getID() == 209);
static_assert(PlayerTypes::Player.getID() == 2 && PlayerTypes::Computer.getID() == 1);
static_assert(UnitCommandTypes::Train.getID() == 4 && GameTypes::Melee.getID() == 2);
// 14 is a gap with a valid id after it, so a check against the highest id alone would let it
// through.
static_assert(GameType(14) == GameTypes::Unknown && GameType(15) == GameTypes::Top_vs_Bottom);
// Orange is compared with a plain number, without getID, so that comparison must also work in a
// constant expression.
static_assert(Colors::Blue.getID() == 165 && Colors::Red.getID() == 111 && Colors::Orange == 179);
static_assert(K_CONTROL == 0x11 && K_1 == 0x31 && K_7 == 0x37 && M_LEFT == 0 && M_MIDDLE == 2);
// A flag with value 0 cannot be a bit in a mask: flags are passed one at a time, not combined.
static_assert(Flag::CompleteMapInformation == 0 && Flag::UserInput == 1);
static_assert(Latency::SinglePlayer == 2);

static_assert(TilePosition(Positions::Invalid) == TilePositions::Invalid);
static_assert(TilePosition(Positions::None) == TilePositions::None);
static_assert(TilePosition(Positions::Unknown) == TilePositions::Unknown);
static_assert(Position(TilePositions::None) == Positions::None);
// Plain arithmetic would add 10 and halve the coordinates, giving an ordinary position; the
// operators have to pass a marker through unchanged.
static_assert((Positions::None + Position(10, 10)) / 2 == Positions::None);
static_assert((TilePositions::Unknown + TilePosition(3, 4)) / 2 == TilePositions::Unknown);

TEST(Constants, SwitchOnATypeWorksAsIn37)
{
  // A switch on a class type needs one implicit conversion to an integer or enum, and the case
  // labels need it to be constexpr. Making that conversion explicit would break this code at
  // compile time.
  auto kind = [](UnitType t) {
    switch (t)
    {
      case UnitTypes::Terran_Marine: return 1;
      case UnitTypes::Zerg_Drone: return 2;
      default: return 0;
    }
  };
  EXPECT_EQ(kind(UnitTypes::Zerg_Drone), 2);
  EXPECT_EQ(kind(UnitTypes::Protoss_Probe), 0);
}
