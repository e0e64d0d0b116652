// What a player reads of itself and of the others: money and totals are its own secret, as in
// the game; scores are public.
#include "Fixtures.h"

#include <BWAPI/Force.h>
#include <BWAPI/Game.h>
#include <BWAPI/Player.h>
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

using namespace BWAPI;
using namespace bwsim;

namespace
{
struct MoneyCase
{
  const char* name;
  int (Player::*read)() const;
  int PlayerState::*field;
  bool public_;  // others read it too
};

const MoneyCase kMoney[] = {
    {"minerals", &Player::minerals, &PlayerState::minerals, false},
    {"gas", &Player::gas, &PlayerState::gas, false},
    {"gatheredMinerals", &Player::gatheredMinerals, &PlayerState::gatheredMinerals, false},
    {"gatheredGas", &Player::gatheredGas, &PlayerState::gatheredGas, false},
    {"repairedMinerals", &Player::repairedMinerals, &PlayerState::repairedMinerals, false},
    {"repairedGas", &Player::repairedGas, &PlayerState::repairedGas, false},
    {"refundedMinerals", &Player::refundedMinerals, &PlayerState::refundedMinerals, false},
    {"refundedGas", &Player::refundedGas, &PlayerState::refundedGas, false},
    {"spentMinerals", &Player::spentMinerals, &PlayerState::spentMinerals, false},
    {"spentGas", &Player::spentGas, &PlayerState::spentGas, false},
    {"killScore", &Player::getKillScore, &PlayerState::killScore, true},
    {"razingScore", &Player::getRazingScore, &PlayerState::razingScore, true},
};

struct Pair
{
  Pair()
  {
    me = m.addPlayer({"me", Races::Terran});
    other = m.addPlayer({"other", Races::Terran});
    m.start();
  }
  Player* self() { return m.view(me).self(); }
  Player* seen() { return m.view(me).getPlayer(other); }  // the other player, from our view

  TestMatch m{test::twoBaseMap()};
  int me = 0, other = 1;
};

TEST(PlayerReadings, MoneyAndTotalsReadOnlyByTheirOwnerAndScoresByAll)
{
  Pair p;
  int value = 1000;
  for (const MoneyCase& c : kMoney)
  {
    p.m.world().player(p.me).*c.field = ++value;
    p.m.world().player(p.other).*c.field = value + 500;
  }
  value = 1000;
  for (const MoneyCase& c : kMoney)
  {
    ++value;
    EXPECT_EQ((p.self()->*c.read)(), value) << c.name;
    EXPECT_EQ((p.seen()->*c.read)(), c.public_ ? value + 500 : 0) << c.name;
    EXPECT_EQ((p.m.view(p.other).self()->*c.read)(), value + 500) << c.name;
  }
}

// An order given this frame is paid at once for the player's own reading: its stock less, its
// spending more; the world is charged when the frame ends.
TEST(PlayerReadings, AnOrderOfThisFrameIsPaidInTheOwnReadingsAtOnce)
{
  Pair p;
  const int academy = p.m.place(p.me, UnitTypes::Terran_Academy, 300, 500);
  PlayerState& mine = p.m.world().player(p.me);
  mine.minerals = 400;
  mine.gas = 300;
  mine.spentMinerals = 20;
  mine.spentGas = 10;
  p.m.step();
  ASSERT_TRUE(p.m.view(p.me).getUnit(academy)->research(TechTypes::Stim_Packs))
      << p.m.view(p.me).getLastError().getName();
  const int minerals = TechTypes::Stim_Packs.mineralPrice(), gas = TechTypes::Stim_Packs.gasPrice();
  ASSERT_GT(gas, 0);
  EXPECT_EQ(p.self()->minerals(), 400 - minerals);
  EXPECT_EQ(p.self()->gas(), 300 - gas);
  EXPECT_EQ(p.self()->spentMinerals(), 20 + minerals);
  EXPECT_EQ(p.self()->spentGas(), 10 + gas);
  EXPECT_EQ(p.seen()->spentGas(), 0);
  EXPECT_EQ(p.m.view(p.other).getPlayer(p.me)->spentGas(), 0);
}

// Counts, supply and research are the owner's alone too.
TEST(PlayerReadings, CountsSupplyAndResearchReadOnlyByTheirOwner)
{
  Pair p;
  for (int slot : {p.me, p.other})
  {
    PlayerState& s = p.m.world().player(slot);
    s.researched[TechTypes::Stim_Packs.getID()] = 1;
    s.researching[TechTypes::Lockdown.getID()] = 1;
    s.upgradeLevel[UpgradeTypes::U_238_Shells.getID()] = 1;
    s.upgrading[UpgradeTypes::Ion_Thrusters.getID()] = 1;
  }
  for (Player* reader : {p.self(), p.seen()})
  {
    const bool own = reader == p.self();
    SCOPED_TRACE(own ? "own" : "the other's");
    EXPECT_EQ(reader->completedUnitCount(UnitTypes::Terran_SCV), own ? 4 : 0);
    EXPECT_EQ(reader->allUnitCount(UnitTypes::AllUnits), own ? 5 : 0);
    EXPECT_EQ(reader->supplyUsed(), own ? 8 : 0);
    EXPECT_EQ(reader->supplyTotal(), own ? 20 : 0);
    EXPECT_EQ(reader->hasResearched(TechTypes::Stim_Packs), own);
    EXPECT_EQ(reader->isResearching(TechTypes::Lockdown), own);
    EXPECT_EQ(reader->getUpgradeLevel(UpgradeTypes::U_238_Shells), own ? 1 : 0);
    EXPECT_EQ(reader->isUpgrading(UpgradeTypes::Ion_Thrusters), own);
    EXPECT_FALSE(reader->hasResearched(TechTypes::Lockdown));
    EXPECT_FALSE(reader->isResearching(TechTypes::Stim_Packs));
  }
}

// Every real type and tech is available; the placeholders None and Unknown are not.
TEST(PlayerReadings, OnlyRealTypesAndTechsAreAvailable)
{
  Pair p;
  for (Player* reader : {p.self(), p.seen()})
  {
    EXPECT_TRUE(reader->isResearchAvailable(TechTypes::Stim_Packs));
    EXPECT_TRUE(reader->isResearchAvailable(TechTypes::Burrowing));
    EXPECT_FALSE(reader->isResearchAvailable(TechTypes::None));
    EXPECT_FALSE(reader->isResearchAvailable(TechTypes::Unknown));
    EXPECT_TRUE(reader->isUnitAvailable(UnitTypes::Terran_Marine));
    EXPECT_TRUE(reader->isUnitAvailable(UnitTypes::Zerg_Drone));
    EXPECT_FALSE(reader->isUnitAvailable(UnitTypes::None));
    EXPECT_FALSE(reader->isUnitAvailable(UnitTypes::Unknown));
  }
}

// Each slot plays in the game's colour for it (red, blue, teal, purple, orange, brown, white,
// yellow), as every player reads it; the neutral player has none.
TEST(PlayerReadings, EachSlotHasItsColour)
{
  TestMatch m(Terrain(64, 64));
  const int colours[] = {111, 165, 159, 164, 179, 19, 255, 135};
  for (int i = 0; i < 8; ++i)
    m.addPlayer({"p" + std::to_string(i), Races::Terran, -1, false, false});
  m.start();
  for (int reader : {0, 5})
    for (int i = 0; i < 8; ++i)
    {
      Player* p = m.view(reader).getPlayer(i);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->getColor(), Color(colours[i])) << reader << " reads " << i;
      EXPECT_EQ(p->getTextColor(), 2 + i) << reader << " reads " << i;
    }
  EXPECT_EQ(m.view(0).neutral()->getColor(), Color(0));
}

// A force for each team and one for the observers (whatever their team), in the order they
// first appear; a player without a team has none. Allies are the own team's players, enemies
// every other player, and the observers are neither.
TEST(PlayerReadings, ForcesHoldTheirTeamsAndTheObservers)
{
  TestMatch m(Terrain(64, 64));
  const struct
  {
    int team;
    bool observer;
  } setups[] = {{0, false}, {-1, false}, {0, false}, {4, false}, {0, true}, {-1, false}, {-1, true}};
  for (const auto& s : setups)
    m.addPlayer({"", Races::Terran, s.team, s.observer, false});
  m.start();

  struct ForceRow
  {
    const char* name;
    std::set<int> players;
  };
  const ForceRow forces[] = {{"Team 1", {0, 2}}, {"Team 5", {3}}, {"Observers", {4, 6}}};
  GameView& v = m.view(1);
  auto players = [](GameView& view, const std::set<int>& slots) {
    std::set<Player*> out;
    for (int slot : slots)
      out.insert(view.getPlayer(slot));
    return out;
  };
  ASSERT_EQ(v.getForces().size(), std::size(forces));
  for (int id = 0; id < static_cast<int>(std::size(forces)); ++id)
  {
    Force* f = v.getForce(id);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(v.getForces().count(f));
    EXPECT_EQ(f->getID(), id);
    EXPECT_EQ(f->getName(), forces[id].name);
    EXPECT_EQ(f->getPlayers(), players(v, forces[id].players)) << f->getName();
    for (int slot : forces[id].players)
      EXPECT_EQ(v.getPlayer(slot)->getForce(), f) << slot;
  }
  for (int slot : {1, 5})
    EXPECT_EQ(v.getPlayer(slot)->getForce(), nullptr) << slot;

  struct SideRow
  {
    int reader;
    std::set<int> allies, enemies;
  };
  const SideRow sides[] = {
      {0, {2}, {1, 3, 5}},
      {3, {}, {0, 1, 2, 5}},  // alone in its team
      {1, {}, {0, 2, 3, 5}},  // no team: every player its enemy, the other without one too
      {4, {}, {}},             // an observer, whatever its team
  };
  for (const SideRow& r : sides)
  {
    GameView& own = m.view(r.reader);
    EXPECT_EQ(own.allies(), players(own, r.allies)) << r.reader;
    EXPECT_EQ(own.enemies(), players(own, r.enemies)) << r.reader;
    std::set<int> watching = {4, 6};
    watching.erase(r.reader);
    EXPECT_EQ(own.observers(), players(own, watching)) << r.reader;
    for (int slot = 0; slot < 7; ++slot)
      EXPECT_EQ(own.self()->isAlly(own.getPlayer(slot)), slot == r.reader || r.allies.count(slot) > 0)
          << r.reader << " and " << slot;
  }
}

// Counts by type are the owner's; what a player sees of another's units it counts as seen.
TEST(PlayerReadings, UnfinishedAndVisibleUnitsCountByType)
{
  Pair p;
  p.m.place(p.me, UnitTypes::Terran_Supply_Depot, 400, 400, false);
  p.m.place(p.me, UnitTypes::Terran_Marine, 500, 400);  // type 0, the first counted
  const TilePosition home = p.self()->getStartLocation();
  p.m.place(p.other, UnitTypes::Terran_Marine, home.x() * 32 + 64, home.y() * 32 + 140);
  p.m.step();
  for (Player* reader : {p.self(), p.seen()})
  {
    const bool own = reader == p.self();
    SCOPED_TRACE(own ? "own" : "the other's");
    EXPECT_EQ(reader->incompleteUnitCount(UnitTypes::Terran_Supply_Depot), own ? 1 : 0);
    EXPECT_EQ(reader->completedUnitCount(UnitTypes::Terran_Supply_Depot), 0);
    EXPECT_EQ(reader->incompleteUnitCount(UnitTypes::Terran_SCV), 0);
    EXPECT_EQ(reader->allUnitCount(UnitTypes::Terran_Supply_Depot), own ? 1 : 0);
    EXPECT_EQ(reader->allUnitCount(UnitTypes::AllUnits), own ? 7 : 0);
    EXPECT_EQ(reader->visibleUnitCount(UnitTypes::Terran_SCV), own ? 4 : 0);
    EXPECT_EQ(reader->visibleUnitCount(UnitTypes::Terran_Marine), 1);
    EXPECT_EQ(reader->visibleUnitCount(UnitTypes::AllUnits), own ? 7 : 1);
  }
  EXPECT_FALSE(p.seen()->isObserver());
  p.m.world().player(p.other).observer = true;
  EXPECT_TRUE(p.seen()->isObserver());
  EXPECT_FALSE(p.self()->isObserver());
}

// Ranges and armour count the player's own upgrades; a Reaver's or Carrier's reach is its
// launcher's; the other weapon readings are the types' own.
TEST(PlayerReadings, WeaponRangesAndArmourCountThePlayersUpgrades)
{
  struct Case
  {
    const char* name;
    int (Player::*read)(UnitType) const;
    UnitType type;
    UpgradeType upgrade;  // None: nothing raises it
    int plain, raised;
  };
  const int gauss = WeaponTypes::Gauss_Rifle.maxRange(), hellfire = WeaponTypes::Hellfire_Missile_Pack.maxRange();
  const Case cases[] = {
      {"marine ground", &Player::groundWeaponMaxRange, UnitTypes::Terran_Marine, UpgradeTypes::U_238_Shells, gauss,
       gauss + 32},
      {"marine air", &Player::airWeaponMaxRange, UnitTypes::Terran_Marine, UpgradeTypes::U_238_Shells, gauss, gauss + 32},
      {"goliath air", &Player::airWeaponMaxRange, UnitTypes::Terran_Goliath, UpgradeTypes::Charon_Boosters, hellfire,
       hellfire + 96},
      {"goliath ground", &Player::groundWeaponMaxRange, UnitTypes::Terran_Goliath, UpgradeTypes::Charon_Boosters,
       WeaponTypes::Twin_Autocannons.maxRange(), WeaponTypes::Twin_Autocannons.maxRange()},
      {"dragoon", &Player::groundWeaponMaxRange, UnitTypes::Protoss_Dragoon, UpgradeTypes::Singularity_Charge,
       WeaponTypes::Phase_Disruptor.maxRange(), WeaponTypes::Phase_Disruptor.maxRange() + 64},
      {"hydralisk", &Player::airWeaponMaxRange, UnitTypes::Zerg_Hydralisk, UpgradeTypes::Grooved_Spines,
       WeaponTypes::Needle_Spines.maxRange(), WeaponTypes::Needle_Spines.maxRange() + 32},
      {"reaver", &Player::groundWeaponMaxRange, UnitTypes::Protoss_Reaver, UpgradeTypes::None, 256, 256},
      {"carrier", &Player::groundWeaponMaxRange, UnitTypes::Protoss_Carrier, UpgradeTypes::None, 256, 256},
      {"marine armour", &Player::armor, UnitTypes::Terran_Marine, UpgradeTypes::Terran_Infantry_Armor, 0, 1},
      {"zealot armour", &Player::armor, UnitTypes::Protoss_Zealot, UpgradeTypes::Protoss_Ground_Armor, 1, 2},
  };
  for (const Case& c : cases)
  {
    Pair p;
    EXPECT_EQ((p.self()->*c.read)(c.type), c.plain) << c.name;
    if (c.upgrade == UpgradeTypes::None)
      continue;
    p.m.world().player(p.other).upgradeLevel[c.upgrade.getID()] = 1;
    EXPECT_EQ((p.self()->*c.read)(c.type), c.plain) << c.name << ": the other's upgrade";
    p.m.world().player(p.me).upgradeLevel[c.upgrade.getID()] = 1;
    EXPECT_EQ((p.self()->*c.read)(c.type), c.raised) << c.name;
  }
  Pair p;
  EXPECT_EQ(p.self()->weaponMaxRange(WeaponTypes::Gauss_Rifle), gauss);
  EXPECT_EQ(p.self()->sightRange(UnitTypes::Terran_Marine), UnitTypes::Terran_Marine.sightRange());
  EXPECT_EQ(p.self()->groundWeaponDamageCooldown(UnitTypes::Terran_Marine), WeaponTypes::Gauss_Rifle.damageCooldown());
  EXPECT_EQ(p.self()->getMaxUpgradeLevel(UpgradeTypes::Terran_Infantry_Weapons), 3);
  EXPECT_EQ(p.self()->getMaxUpgradeLevel(UpgradeTypes::U_238_Shells), 1);
}
// A slot or force id past either end of the match names no player and no side.
TEST(PlayerReadings, IdsOffTheMatchNameNoPlayerOrForceAndNoSide)
{
  TestMatch m(Terrain(64, 64));
  m.addPlayer({"", Races::Terran, 0, false, false});
  m.addPlayer({"", Races::Terran, 1, false, false});
  m.start();
  GameView& v = m.view(0);
  const int slots = m.world().playerCount();  // the neutral player last
  ASSERT_EQ(v.getPlayer(slots - 1), v.neutral());
  EXPECT_NE(v.getPlayer(0), nullptr);
  EXPECT_EQ(v.getPlayer(-1), nullptr);
  EXPECT_EQ(v.getPlayer(slots), nullptr);
  const int forces = static_cast<int>(v.getForces().size());
  ASSERT_EQ(forces, 2);
  EXPECT_NE(v.getForce(0), nullptr);
  EXPECT_NE(v.getForce(forces - 1), nullptr);
  EXPECT_EQ(v.getForce(-1), nullptr);
  EXPECT_EQ(v.getForce(forces), nullptr);

  const World& w = m.world();
  struct SideRow
  {
    int a, b;
    bool enemy;
  };
  const SideRow rows[] = {{0, 1, true}, {1, 0, true}, {0, 0, false}, {0, slots - 1, false}, {slots - 1, 0, false},
                          {-1, 0, false}, {0, -1, false}, {slots, 0, false}, {0, slots, false}};
  for (const SideRow& r : rows)
  {
    EXPECT_EQ(w.isEnemy(r.a, r.b), r.enemy) << r.a << " and " << r.b;
    EXPECT_EQ(w.isAlly(r.a, r.b), r.a == r.b) << r.a << " and " << r.b;
  }
}
// The host keeps no unit or building score and no tally of deaths and kills: a module reads
// zero for them rather than a figure it might trust.
TEST(PlayerReadings, ScoresAndTalliesTheHostDoesNotKeepReadZero)
{
  Pair p;
  p.m.step();
  for (Player* reader : {p.self(), p.seen()})
  {
    EXPECT_EQ(reader->getUnitScore(), 0);
    EXPECT_EQ(reader->getBuildingScore(), 0);
    EXPECT_EQ(reader->getCustomScore(), 0);
    EXPECT_EQ(reader->deadUnitCount(UnitTypes::Terran_SCV), 0);
    EXPECT_EQ(reader->killedUnitCount(UnitTypes::Terran_SCV), 0);
  }
}
// Supply is kept by race: a Terran player's Zerg and Protoss supply read none, and a unit ordered
// this frame adds to the Terran supply alone.
TEST(PlayerReadings, SupplyOfAnotherRaceReadsNoneEvenWithAnOrderOfThisFrame)
{
  Pair p;
  Unit* cc = nullptr;
  for (Unit* u : p.self()->getUnits())
    if (u->getType() == UnitTypes::Terran_Command_Center)
      cc = u;
  ASSERT_NE(cc, nullptr);
  ASSERT_TRUE(cc->train(UnitTypes::Terran_SCV));
  EXPECT_EQ(p.self()->supplyUsed(Races::Terran), 8 + 2);
  EXPECT_EQ(p.self()->supplyTotal(Races::Terran), 20);
  for (Race other : {Races::Zerg, Races::Protoss})
  {
    EXPECT_EQ(p.self()->supplyUsed(other), 0) << other.getName();
    EXPECT_EQ(p.self()->supplyTotal(other), 0) << other.getName();
  }
}

// A player set up without start units has none, even on a map with a start for it.
TEST(PlayerReadings, APlayerWithoutStartUnitsStartsWithNothing)
{
  TestMatch m(test::twoBaseMap());
  const int bare = m.addPlayer({"bare", Races::Terran, -1, false, false});
  const int full = m.addPlayer({"full", Races::Terran});
  m.start();
  m.step();
  EXPECT_TRUE(m.view(bare).self()->getUnits().empty());
  EXPECT_EQ(m.view(full).self()->getUnits().size(), 5u);
}
}  // namespace
