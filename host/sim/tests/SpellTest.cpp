// The Terran spells the modules cast, cloaking with its energy, detection and the scanner
// sweep, in the running simulation.
#include "Fixtures.h"

#include "bwsim/Abilities.h"

#include <BWAPI/Game.h>
#include <BWAPI/Player.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace BWAPI;

namespace bwsim
{
namespace
{
using test::Fight;

// A caster with 200 energy at (300, 400) casts on a unit at (900, 400); `check` reads the
// target once the cast is done.
struct SpellCase
{
  const char* name;
  UnitType caster;
  TechType tech;
  UnitType target;
  bool enemy;
  std::function<void(TestMatch& m, Unit* target, int targetId)> check;
};

class Spells : public Fight, public ::testing::WithParamInterface<SpellCase>
{
};

TEST_P(Spells, TakeTheirEnergyAndPutTheirStatus)
{
  const SpellCase& c = GetParam();
  research(me, c.tech);
  const int caster = place(me, c.caster, 300, 400);
  const int target = place(c.enemy ? foe : me, c.target, 900, 400);
  place(me, UnitTypes::Zerg_Overlord, 900, 600);  // sight of the target, out of its reach
  m.world().unit(caster).energy = 200;
  m.world().unit(caster).status.groundCooldown = 1000;  // no shots of its own in between
  m.world().unit(caster).status.airCooldown = 1000;
  m.world().unit(target).order = Orders::Nothing;  // a target that stands still
  m.step();
  ASSERT_TRUE(mine(caster)->useTech(c.tech, mine(target))) << c.name;
  m.step();
  // Out of range: it walks up with the spell's order first.
  EXPECT_EQ(mine(caster)->getOrder(), c.tech.getOrder()) << c.name;
  EXPECT_TRUE(mine(caster)->isMoving()) << c.name;
  ASSERT_TRUE(runUntil(300, [&] { return at(caster).energy <= 200 - c.tech.energyUsed() + 2; })) << c.name;
  EXPECT_EQ(mine(caster)->getOrder(), Orders::PlayerGuard) << c.name;
  c.check(m, mine(target), target);
}

const SpellCase kSpellCases[] = {
    {"DefensiveMatrix", UnitTypes::Terran_Science_Vessel, TechTypes::Defensive_Matrix, UnitTypes::Terran_Marine,
     false,
     [](TestMatch&, Unit* t, int) {
       EXPECT_TRUE(t->isDefenseMatrixed());
       EXPECT_EQ(t->getDefenseMatrixPoints(), 250);
       EXPECT_GT(t->getDefenseMatrixTimer(), 1000);
     }},
    {"Irradiate", UnitTypes::Terran_Science_Vessel, TechTypes::Irradiate, UnitTypes::Zerg_Zergling, true,
     [](TestMatch& m, Unit* t, int id) {
       EXPECT_TRUE(t->isIrradiated());
       EXPECT_GT(t->getIrradiateTimer(), 0);
       m.step(100);
       EXPECT_LT(m.world().unit(id).hitPoints(), 35);  // it burns
       m.step(200);
       EXPECT_FALSE(m.world().unit(id).alive);
     }},
    {"Lockdown", UnitTypes::Terran_Ghost, TechTypes::Lockdown, UnitTypes::Terran_Vulture, true,
     [](TestMatch& m, Unit* t, int id) {
       EXPECT_TRUE(t->isLockedDown());
       EXPECT_GT(t->getLockdownTimer(), 1000);
       // Its owner cannot move it.
       EXPECT_FALSE(m.unit(1, id)->move(Position(100, 100)));
     }},
    {"OpticalFlare", UnitTypes::Terran_Medic, TechTypes::Optical_Flare, UnitTypes::Zerg_Overlord, true,
     [](TestMatch&, Unit* t, int) { EXPECT_TRUE(t->isBlind()); }},
    {"YamatoGun", UnitTypes::Terran_Battlecruiser, TechTypes::Yamato_Gun, UnitTypes::Zerg_Ultralisk, true,
     [](TestMatch& m, Unit*, int id) { EXPECT_EQ(m.world().unit(id).hp256 >> 8, 400 - (260 - 1)); }},
};
INSTANTIATE_TEST_SUITE_P(Terran, Spells, ::testing::ValuesIn(kSpellCases),
                         [](const ::testing::TestParamInfo<SpellCase>& i) { return std::string(i.param.name); });

TEST_F(Fight, RestorationClearsAndEmpDrainsAndLockdownNeedsAMachine)
{
  research(me, TechTypes::Restoration);
  research(me, TechTypes::EMP_Shockwave);
  research(me, TechTypes::Lockdown);
  const int medic = place(me, UnitTypes::Terran_Medic, 300, 300);
  const int marine = place(me, UnitTypes::Terran_Marine, 360, 300);
  const int vessel = place(me, UnitTypes::Terran_Science_Vessel, 300, 700);
  const int archon = place(foe, UnitTypes::Protoss_Archon, 600, 700);
  const int queen = place(foe, UnitTypes::Zerg_Queen, 630, 720);
  const int ghost = place(me, UnitTypes::Terran_Ghost, 300, 500);
  const int ling = place(foe, UnitTypes::Zerg_Zergling, 500, 500);
  for (int id : {medic, vessel, ghost})
    m.world().unit(id).energy = 200;
  for (int id : {archon, queen, ling})
    m.world().unit(id).order = Orders::Nothing;
  m.world().unit(queen).energy = 150;
  m.world().unit(marine).status.lockdownTimer = 500;
  m.world().unit(marine).status.blind = true;
  m.step();
  EXPECT_TRUE(mine(marine)->isLockedDown());

  ASSERT_TRUE(mine(medic)->useTech(TechTypes::Restoration, mine(marine)));
  ASSERT_TRUE(mine(vessel)->useTech(TechTypes::EMP_Shockwave, Position(610, 700)));
  EXPECT_FALSE(mine(ghost)->useTech(TechTypes::Lockdown, mine(ling)));
  EXPECT_EQ(m.view(me).getLastError(), Errors::Incompatible_UnitType);
  // Shields and energy drained (a point regenerated since, at most).
  ASSERT_TRUE(runUntil(200, [&] { return at(archon).shields <= 1; }));
  EXPECT_LE(at(queen).energy, 1);
  EXPECT_NEAR(at(vessel).energy, 100, 1);
  EXPECT_FALSE(mine(marine)->isLockedDown());
  EXPECT_FALSE(mine(marine)->isBlind());
  EXPECT_NEAR(at(medic).energy, 150, 2);
}

TEST_F(Fight, CloakingHidesFromEnemiesWithoutDetectionAndCostsEnergy)
{
  research(me, TechTypes::Cloaking_Field);
  const int wraith = place(me, UnitTypes::Terran_Wraith, 400, 400);
  m.world().unit(wraith).order = Orders::HoldPosition;
  m.world().unit(wraith).energy = 30;
  m.step();
  ASSERT_TRUE(mine(wraith)->cloak());
  m.step();
  EXPECT_TRUE(mine(wraith)->isCloaked());
  EXPECT_NEAR(at(wraith).energy, 5, 1);
  const int hydra = place(foe, UnitTypes::Zerg_Hydralisk, 480, 400);
  m.world().unit(hydra).order = Orders::HoldPosition;
  m.step();
  ASSERT_TRUE(theirs(wraith)->exists());  // in sight: accessible, but not detected
  EXPECT_FALSE(theirs(wraith)->isDetected());
  const int hp = at(wraith).hitPoints();
  m.step(60);
  EXPECT_EQ(at(wraith).hitPoints(), hp);
  EXPECT_FALSE(theirs(hydra)->isAttacking());

  // An Overlord comes: detected, and shot at.
  place(foe, UnitTypes::Zerg_Overlord, 470, 330);
  m.step(2);
  EXPECT_TRUE(theirs(wraith)->isDetected());
  ASSERT_TRUE(runUntil(40, [&] { return at(wraith).hitPoints() < hp; }));
  // The drain empties the energy and the cloak drops.
  ASSERT_TRUE(runUntil(600, [&] { return !mine(wraith)->isCloaked(); }));
  EXPECT_EQ(at(wraith).energy, 0);
  EXPECT_FALSE(mine(wraith)->decloak());

  // A Dark Templar is cloaked for good.
  const int templar = place(me, UnitTypes::Protoss_Dark_Templar, 200, 200);
  m.step();
  EXPECT_TRUE(mine(templar)->isCloaked());
  EXPECT_FALSE(mine(templar)->cloak());
  EXPECT_EQ(m.view(me).getLastError(), Errors::Incompatible_UnitType);
}

TEST_F(Fight, AScannerSweepRevealsAndDetectsForAWhile)
{
  const int comsat = m.placeAtTile(me, UnitTypes::Terran_Comsat_Station, 2, 2);
  const int ling = place(foe, UnitTypes::Zerg_Zergling, 900, 900);
  m.world().unit(ling).status.burrowed = true;
  m.world().unit(ling).order = Orders::Burrowed;
  m.step();
  EXPECT_EQ(mine(comsat)->getEnergy(), 50);
  EXPECT_FALSE(m.unit(me, ling)->exists());  // out of sight
  ASSERT_TRUE(mine(comsat)->useTech(TechTypes::Scanner_Sweep, Position(900, 900)));
  m.step(2);
  EXPECT_EQ(mine(comsat)->getEnergy(), 0);
  const int scan = m.world().unitCount() - 1;
  ASSERT_EQ(at(scan).type, UnitTypes::Spell_Scanner_Sweep);
  ASSERT_TRUE(mine(ling)->exists());
  EXPECT_TRUE(mine(ling)->isBurrowed());
  EXPECT_TRUE(mine(ling)->isDetected());
  EXPECT_FALSE(mine(comsat)->useTech(TechTypes::Scanner_Sweep, Position(100, 100)));
  EXPECT_EQ(m.view(me).getLastError(), Errors::Insufficient_Energy);
  ASSERT_TRUE(runUntil(400, [&] { return !at(scan).alive; }));
  m.step();
  EXPECT_FALSE(m.unit(me, ling)->exists());
}

// Statuses no unit in these fights causes read false and 0 on every unit.
TEST_F(Fight, StatusesNothingCausedReadFalse)
{
  const int marine = place(me, UnitTypes::Terran_Marine, 300, 300);
  const int ling = place(foe, UnitTypes::Zerg_Zergling, 340, 300);
  m.step(30);
  const auto timers = [](Unit* u) {
    return u->getStasisTimer() + u->getEnsnareTimer() + u->getPlagueTimer() + u->getMaelstromTimer() +
           u->getRemoveTimer() + u->getStimTimer() + u->getLockdownTimer() + u->getIrradiateTimer();
  };
  for (int id : {marine, ling})
  {
    Unit* u = m.unit(me, id);
    ASSERT_TRUE(u->exists());
    EXPECT_FALSE(u->isStasised() || u->isEnsnared() || u->isPlagued() || u->isMaelstrommed() ||
                 u->isParasited() || u->isUnderStorm() || u->isUnderDarkSwarm() || u->isUnderDisruptionWeb() ||
                 u->isHallucination() || u->isUnpowered() || u->isBlind() || u->isIrradiated() ||
                 u->isLockedDown() || u->isDefenseMatrixed() || u->isStimmed());
    EXPECT_EQ(timers(u), 0);
  }
  // A unit gone from sight reads none either.
  Unit* gone = m.unit(me, ling);
  m.world().killUnit(ling);
  m.step();
  ASSERT_FALSE(gone->exists());
  EXPECT_EQ(timers(gone), 0);
}

// Lockdown, Stasis Field and Maelstrom hold a unit: while one runs the unit takes no command,
// not even one that needs no free hands, as unloading or decloaking; once it runs out it does.
TEST_F(Fight, AHeldUnitTakesNoCommandUntilItsHoldRunsOut)
{
  research(me, TechTypes::Cloaking_Field);
  const int ship = place(me, UnitTypes::Terran_Dropship, 300, 300);
  const int marine = place(me, UnitTypes::Terran_Marine, 340, 300);
  const int wraith = place(me, UnitTypes::Terran_Wraith, 600, 300);
  m.world().unit(wraith).energy = 200;
  m.step();
  ASSERT_TRUE(mine(marine)->rightClick(mine(ship)));
  ASSERT_TRUE(runUntil(300, [&] { return mine(marine)->isLoaded(); }));
  ASSERT_TRUE(mine(wraith)->cloak());
  m.step();
  ASSERT_TRUE(mine(wraith)->isCloaked());

  const std::pair<const char*, int UnitStatus::*> holds[] = {{"Lockdown", &UnitStatus::lockdownTimer},
                                                             {"Stasis Field", &UnitStatus::stasisTimer},
                                                             {"Maelstrom", &UnitStatus::maelstromTimer}};
  const std::pair<const char*, std::function<bool()>> commands[] = {
      {"unload all", [&] { return mine(ship)->unloadAll(); }},
      {"decloak", [&] { return mine(wraith)->decloak(); }}};
  for (const auto& [hold, timer] : holds)
  {
    for (int id : {ship, wraith})
      m.world().unit(id).status.*timer = 1;
    for (const auto& [command, give] : commands)
    {
      EXPECT_FALSE(give()) << hold << ", " << command;
      EXPECT_EQ(m.view(me).getLastError(), Errors::Incompatible_State) << hold << ", " << command;
    }
    for (int id : {ship, wraith})
      m.world().unit(id).status.*timer = 0;
  }
  for (const auto& [command, give] : commands)
    EXPECT_TRUE(give()) << command << ": " << m.view(me).getLastError().getName();
}

// A reactor raises the type's energy cap by 50 for its owner alone: regeneration stops there
// and the player reads the raised maximum.
TEST_F(Fight, AReactorRaisesTheEnergyCapOfItsOwnersUnits)
{
  const int vessel = place(me, UnitTypes::Terran_Science_Vessel, 300, 300);
  m.world().unit(vessel).energy = 199;
  m.step(200);
  EXPECT_EQ(mine(vessel)->getEnergy(), 200);
  EXPECT_EQ(m.view(me).self()->maxEnergy(UnitTypes::Terran_Science_Vessel), 200);
  upgrade(me, UpgradeTypes::Titan_Reactor);
  EXPECT_EQ(m.view(me).self()->maxEnergy(UnitTypes::Terran_Science_Vessel), 250);
  EXPECT_EQ(m.view(foe).self()->maxEnergy(UnitTypes::Terran_Science_Vessel), 200);
  EXPECT_EQ(m.view(me).self()->maxEnergy(UnitTypes::Terran_Ghost), 200);
  m.step(1700);
  EXPECT_EQ(mine(vessel)->getEnergy(), 250);
}

// Each caster's energy cap is 200, and 250 with its own reactor (or amulet, node, jewel...): no
// other upgrade raises it.
TEST_F(Fight, EachCastersCapRisesWithItsOwnEnergyUpgradeOnly)
{
  using namespace UnitTypes;
  using namespace UpgradeTypes;
  const std::pair<UnitType, UpgradeType> casters[] = {
      {Terran_Science_Vessel, Titan_Reactor},   {Terran_Ghost, Moebius_Reactor},
      {Terran_Wraith, Apollo_Reactor},          {Terran_Battlecruiser, Colossus_Reactor},
      {Terran_Medic, Caduceus_Reactor},         {Zerg_Queen, Gamete_Meiosis},
      {Zerg_Defiler, Metasynaptic_Node},        {Protoss_High_Templar, Khaydarin_Amulet},
      {Protoss_Arbiter, Khaydarin_Core},        {Protoss_Corsair, Argus_Jewel},
      {Protoss_Dark_Archon, Argus_Talisman}};
  for (const auto& [caster, reactor] : casters)
  {
    SCOPED_TRACE(reactor.getName());
    PlayerState& p = m.world().player(me);
    std::fill(p.upgradeLevel.begin(), p.upgradeLevel.end(), 0);
    upgrade(me, reactor);
    for (const auto& other : casters)
      EXPECT_EQ(m.view(me).self()->maxEnergy(other.first), other.first == caster ? 250 : 200)
          << other.first.getName();
  }
  EXPECT_EQ(abilities::energyUpgrade(Terran_Marine), UpgradeTypes::None);
}

// A caster gains a point of energy every 32 frames; an unfinished one gains none.
TEST_F(Fight, EnergyGrowsAPointEvery32Frames)
{
  const int vessel = place(me, UnitTypes::Terran_Science_Vessel, 300, 300);
  const int unfinished = m.place(me, UnitTypes::Terran_Science_Vessel, 600, 300, false);
  for (int id : {vessel, unfinished})
  {
    m.world().unit(id).energy = 50;
    m.world().unit(id).status.energyFrac = 0;
  }
  m.step(320);
  EXPECT_EQ(at(vessel).energy, 60);
  EXPECT_EQ(at(unfinished).energy, 50);
  m.step(31);
  EXPECT_EQ(at(vessel).energy, 60);
  m.step(1);
  EXPECT_EQ(at(vessel).energy, 61);
}

// The energy is checked again on arrival: a caster that spent it on the way casts nothing and
// stands; with the spell's cost still left it casts.
TEST_F(Fight, ACasterShortOfEnergyOnArrivalCastsNothing)
{
  research(me, TechTypes::Irradiate);
  const int cost = TechTypes::Irradiate.energyUsed();
  for (const int energy : {cost, cost - 1})
  {
    SCOPED_TRACE(energy);
    const int vessel = place(me, UnitTypes::Terran_Science_Vessel, 300, 400);
    const int ling = place(foe, UnitTypes::Zerg_Zergling, 900, 400);
    place(me, UnitTypes::Zerg_Overlord, 900, 600);  // sight of the target, out of its reach
    m.world().unit(vessel).energy = 200;
    m.world().unit(ling).order = Orders::Nothing;
    m.step();
    ASSERT_TRUE(mine(vessel)->useTech(TechTypes::Irradiate, theirs(ling)));
    m.step();
    ASSERT_TRUE(mine(vessel)->isMoving());
    ASSERT_TRUE(runUntil(300, [&] {
      if (at(vessel).order != Orders::CastIrradiate)
        return true;
      m.world().unit(vessel).energy = energy;
      return false;
    }));
    EXPECT_EQ(at(vessel).order, Orders::PlayerGuard);
    EXPECT_EQ(at(ling).status.irradiateTimer > 0, energy >= cost);
    EXPECT_EQ(at(vessel).energy, energy >= cost ? energy - cost : energy);
    m.world().killUnit(vessel);
    m.world().killUnit(ling);
    m.step();
  }
}
}  // namespace
}  // namespace bwsim

