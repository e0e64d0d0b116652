// What the game answers to the ability commands (siege, burrow, cloak, repair, Stim Packs,
// Spider Mines, spells, loading and the moves of a burrowed unit): each rule on both sides.
#include "Fixtures.h"

#include <BWAPI/Game.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace BWAPI;

namespace bwsim
{
namespace
{
using test::Fight;

// A unit of `type` at (300, 300), the foe's when `zerg`; `prep` sets it up and may place a
// target (its id, or -1); after one frame `command` is issued by the unit's owner.
struct CheckCase
{
  // Doubles as the failure message and as the last part of the GoogleTest name, so it must be
  // unique in the table and hold letters, digits or underscores only, with no spaces.
  const char* name;
  // The unit that gets the command; a target, where the case has one, comes from `prep`.
  UnitType type;
  // Chooses the owner and nothing else. It is not derived from `type`, so a new row with a Zerg
  // unit has to set it by hand.
  bool zerg;
  // Runs before the frame and writes straight into the world's records. The test calls it without
  // checking for an empty function, so a row with nothing to set up passes `none`.
  std::function<int(TestMatch& m, UnitState& u)> prep;
  // Issued through the BWAPI interface after the frame. `target` is null when `prep` returned -1,
  // so a command may use it only in a row whose `prep` places one.
  std::function<bool(Unit* u, Unit* target)> command;
  // The error expected afterwards. Errors::None also means that the command must return true; any
  // other value means that it must return false.
  Error error;
};

// Sets the flag for whichever player owns the unit, so the same helper serves both sides. No
// money, building or research time is involved.
void learn(TestMatch& m, const UnitState& u, TechType tech) { m.world().player(u.player).researched[tech.getID()] = 1; }

// Energy that stays put for the frame before the command.
void setEnergy(UnitState& u, int energy)
{
  // Whole points, the unit the rows count in: 24 and 25 for a cloak, 99 and 100 for a Lockdown.
  u.energy = energy;
  // A leftover fraction could fill up to a whole point during the frame that follows. A Ghost set
  // to 24 would then have the 25 its cloak needs, and the row that expects a refusal would fail.
  u.status.energyFrac = 0;
}

// Unit ids start at 0, so -1 can't be mistaken for a target.
int none(TestMatch&, UnitState&) { return -1; }

// Gives energy without research. That suits a row that tests the missing tech, such as
// CloakUnresearched, and the Defensive Matrix and Scanner Sweep rows, which expect to get by
// without any.
auto energyOf(int energy)
{
  // Captured by value because the function is kept in the case table and runs long after this call
  // has returned.
  return [energy](TestMatch&, UnitState& u) {
    setEnergy(u, energy);
    return -1;
  };
}

// Researches `tech` and, if asked, sets the energy too. The default of -1 leaves the energy the
// unit was created with, which is enough for rows where energy plays no part, such as Siege.
auto withTech(TechType tech, int energy = -1)
{
  return [tech, energy](TestMatch& m, UnitState& u) {
    learn(m, u, tech);
    // Zero counts as a real amount here: withTech(tech, 0) empties the unit, and only a negative
    // value skips the step.
    if (energy >= 0)
      setEnergy(u, energy);
    // The Lockdown rows call the returned function inside a `target` callback. There this -1 is
    // dropped, and the id that `target` returns is the one the test sees.
    return -1;
  };
}

// Researches `tech` for the unit's owner, then `more` sets the unit up.
auto with(TechType tech, std::function<void(UnitState&)> more)
{
  // `more` is called without a check, so it must not be empty; with nothing further to set, use
  // withTech instead.
  return [tech, more](TestMatch& m, UnitState& u) {
    learn(m, u, tech);
    more(u);
    return -1;
  };
}

// Places a target of `type` for the unit's owner (or the other player) at (400, 300).
auto target(UnitType type, bool other, std::function<void(TestMatch&, UnitState&, UnitState&)> more = {})
{
  // Takes the place of `with` when a row needs a second unit. It researches nothing itself, so a
  // row that needs a tech learns it in `more`.
  return [type, other, more](TestMatch& m, UnitState& u) {
    // 1 - player swaps slots 0 and 1, so this works only while the two sides hold those slots. `u`
    // stays valid although a unit is added: World keeps its units in a deque, and adding at the
    // end of one moves no existing element. In a vector the reference could be left dangling.
    const int t = m.place(other ? 1 - u.player : u.player, type, 400, 300);
    // The default `more` is an empty function, which tests false and would throw if called. It
    // runs once the target exists, so it can change both units, for instance to damage the target.
    if (more)
      more(m, u, m.world().unit(t));
    return t;
  };
}

// Fight is already a test fixture, so the parameter comes in through WithParamInterface rather
// than TestWithParam, which would bring in a second Test base. GoogleTest builds a new fixture
// object for each row.
class AbilityChecks : public Fight, public ::testing::WithParamInterface<CheckCase>
{
};

// Each row goes through the same steps: place the unit, run `prep`, simulate one frame, issue the
// command, then compare its result and error. In CloakShortOfEnergy a Ghost with the tech and 24
// energy stands for a frame; cloak() must then return false and leave Insufficient_Energy.
TEST_P(AbilityChecks, AnswerAsTheGameDoes)
{
  const CheckCase& c = GetParam();
  // The owner is used three times: to place the unit, to fetch it and to read the error. All three
  // must agree, since the error is read from that player's own view.
  const int player = c.zerg ? foe : me;
  const int id = place(player, c.type, 300, 300);
  // Keeps the unit from acting by itself during the frame, such as attacking an enemy target 100
  // px away. It has to come before `prep`: the rows that start in Sieging or Unsieging set the
  // order there, and this line would wipe it out.
  m.world().unit(id).order = Orders::Nothing;
  const int t = c.prep(m, m.world().unit(id));
  // The check keeps -1 from being used as an index. The target's order is set after `prep`, so an
  // order that `prep` gave the target would be lost.
  if (t >= 0)
    m.world().unit(t).order = Orders::Nothing;
  // Exactly one frame passes between set-up and command. The timers of 100 and the transitions of
  // 20 in the table are long enough to be still running afterwards.
  m.step();
  Unit* u = m.unit(player, id);
  // An assertion rather than an expectation: it ends this row before the command can call through
  // a null pointer.
  ASSERT_NE(u, nullptr) << c.name;
  // This local hides the helper function `target` for the rest of the test.
  Unit* target = t >= 0 ? m.unit(player, t) : nullptr;
  // The return value and the error are checked separately, so a command that refuses but reports
  // no error, or the reverse, fails the row.
  EXPECT_EQ(c.command(u, target), c.error == Errors::None) << c.name;
  // Read right after the command, because it holds only the latest result; another command in
  // between would replace it.
  EXPECT_EQ(m.view(player).getLastError(), c.error) << c.name;
}

// 200 px right of the unit and 200 below it, clear of the target's spot at (400, 300).
const Position kThere(500, 500);

// The form of useTech without a target. The unused second parameter is there to match the type of
// `command`.
bool stim(Unit* u, Unit*) { return u->useTech(TechTypes::Stim_Packs); }

auto stimAt(int hp)
{
  // Hit points are stored in 256ths, so 11 becomes 2816. With a cost of 10, a Marine at 11 would
  // keep 1 and may go ahead, while at 10 it would keep none and is refused. A Firebat's line lies
  // between 21 and 20.
  return with(TechTypes::Stim_Packs, [hp](UnitState& u) { u.hp256 = hp * 256; });
}

// A refusal shows something only if the rest is in order, so rows grant what they don't test:
// SiegeAMarine has the tech, and CloakUnresearched has 200 energy. Limits come in pairs one step
// apart, such as 24 and 25 energy or 0 and 1 mines. When adding a rule, add a row that passes and
// one that just fails.
const CheckCase kCheckCases[] = {
    // Siege Mode
    {"SiegeUnresearched", UnitTypes::Terran_Siege_Tank_Tank_Mode, false, none, [](Unit* u, Unit*) { return u->siege(); },
     Errors::Insufficient_Tech},
    {"Siege", UnitTypes::Terran_Siege_Tank_Tank_Mode, false, withTech(TechTypes::Tank_Siege_Mode),
     [](Unit* u, Unit*) { return u->siege(); }, Errors::None},
    {"SiegeAMarine", UnitTypes::Terran_Marine, false, withTech(TechTypes::Tank_Siege_Mode),
     [](Unit* u, Unit*) { return u->siege(); }, Errors::Incompatible_UnitType},
    {"SiegeSieged", UnitTypes::Terran_Siege_Tank_Siege_Mode, false, withTech(TechTypes::Tank_Siege_Mode),
     [](Unit* u, Unit*) { return u->siege(); }, Errors::Incompatible_UnitType},
    {"SiegeUnfinished", UnitTypes::Terran_Siege_Tank_Tank_Mode, false,
     with(TechTypes::Tank_Siege_Mode, [](UnitState& u) { u.completed = false; }),
     [](Unit* u, Unit*) { return u->siege(); }, Errors::Incompatible_State},
    {"SiegeLockedDown", UnitTypes::Terran_Siege_Tank_Tank_Mode, false,
     with(TechTypes::Tank_Siege_Mode, [](UnitState& u) { u.status.lockdownTimer = 100; }),
     [](Unit* u, Unit*) { return u->siege(); }, Errors::Incompatible_State},
    {"SiegeInStasis", UnitTypes::Terran_Siege_Tank_Tank_Mode, false,
     with(TechTypes::Tank_Siege_Mode, [](UnitState& u) { u.status.stasisTimer = 100; }),
     [](Unit* u, Unit*) { return u->siege(); }, Errors::Incompatible_State},
    {"SiegeInMaelstrom", UnitTypes::Terran_Siege_Tank_Tank_Mode, false,
     with(TechTypes::Tank_Siege_Mode, [](UnitState& u) { u.status.maelstromTimer = 100; }),
     [](Unit* u, Unit*) { return u->siege(); }, Errors::Incompatible_State},
    {"Unsiege", UnitTypes::Terran_Siege_Tank_Siege_Mode, false, none, [](Unit* u, Unit*) { return u->unsiege(); },
     Errors::None},
    {"UnsiegeUnsieged", UnitTypes::Terran_Siege_Tank_Tank_Mode, false, withTech(TechTypes::Tank_Siege_Mode),
     [](Unit* u, Unit*) { return u->unsiege(); }, Errors::Incompatible_UnitType},
    {"UnsiegeUnfinished", UnitTypes::Terran_Siege_Tank_Siege_Mode, false,
     with(TechTypes::Tank_Siege_Mode, [](UnitState& u) { u.completed = false; }),
     [](Unit* u, Unit*) { return u->unsiege(); }, Errors::Incompatible_State},
    {"UnsiegeWhileUnsieging", UnitTypes::Terran_Siege_Tank_Siege_Mode, false,
     with(TechTypes::Tank_Siege_Mode, [](UnitState& u) { u.order = Orders::Unsieging; u.status.transition = 20; }),
     [](Unit* u, Unit*) { return u->unsiege(); }, Errors::Incompatible_State},
    // Burrowing
    {"BurrowUnresearched", UnitTypes::Zerg_Zergling, true, none, [](Unit* u, Unit*) { return u->burrow(); },
     Errors::Insufficient_Tech},
    {"Burrow", UnitTypes::Zerg_Zergling, true, withTech(TechTypes::Burrowing), [](Unit* u, Unit*) { return u->burrow(); },
     Errors::None},
    {"BurrowALurkerUnresearched", UnitTypes::Zerg_Lurker, true, none, [](Unit* u, Unit*) { return u->burrow(); },
     Errors::None},
    {"BurrowAMarine", UnitTypes::Terran_Marine, false, withTech(TechTypes::Burrowing),
     [](Unit* u, Unit*) { return u->burrow(); }, Errors::Incompatible_UnitType},
    {"BurrowBurrowed", UnitTypes::Zerg_Zergling, true,
     with(TechTypes::Burrowing, [](UnitState& u) { u.status.burrowed = true; }),
     [](Unit* u, Unit*) { return u->burrow(); }, Errors::Incompatible_State},
    {"UnburrowUnburrowed", UnitTypes::Zerg_Zergling, true, withTech(TechTypes::Burrowing),
     [](Unit* u, Unit*) { return u->unburrow(); }, Errors::Incompatible_State},
    {"Unburrow", UnitTypes::Zerg_Zergling, true,
     with(TechTypes::Burrowing, [](UnitState& u) { u.status.burrowed = true; }),
     [](Unit* u, Unit*) { return u->unburrow(); }, Errors::None},
    // A burrowed unit queues only a plain move behind its unburrow.
    {"MoveBurrowed", UnitTypes::Zerg_Zergling, true,
     with(TechTypes::Burrowing, [](UnitState& u) { u.status.burrowed = true; }),
     [](Unit* u, Unit*) { return u->move(kThere); }, Errors::Incompatible_State},
    {"QueueAMoveBurrowed", UnitTypes::Zerg_Zergling, true,
     with(TechTypes::Burrowing, [](UnitState& u) { u.status.burrowed = true; }),
     [](Unit* u, Unit*) { return u->move(kThere, true); }, Errors::None},
    {"QueueAnAttackBurrowed", UnitTypes::Zerg_Zergling, true,
     target(UnitTypes::Terran_Marine, true,
            [](TestMatch& m, UnitState& u, UnitState&) {
              // The attack needs a unit to aim at, so this row uses `target` and repeats by hand
              // what `with` does for the two rows above.
              learn(m, u, TechTypes::Burrowing);
              // The same state as in QueueAMoveBurrowed, where the queued command is accepted. The
              // kind of command is what makes the difference here.
              u.status.burrowed = true;
            }),
     [](Unit* u, Unit* t) { return u->attack(t, true); }, Errors::Incompatible_State},
    {"QueueAMoveWhileSieging", UnitTypes::Terran_Siege_Tank_Tank_Mode, false,
     with(TechTypes::Tank_Siege_Mode, [](UnitState& u) { u.order = Orders::Sieging; u.status.transition = 20; }),
     [](Unit* u, Unit*) { return u->move(kThere, true); }, Errors::Incompatible_State},
    // Cloaking
    {"CloakUnresearched", UnitTypes::Terran_Ghost, false,
     energyOf(200),
     [](Unit* u, Unit*) { return u->cloak(); }, Errors::Insufficient_Tech},
    {"CloakShortOfEnergy", UnitTypes::Terran_Ghost, false, withTech(TechTypes::Personnel_Cloaking, 24),
     [](Unit* u, Unit*) { return u->cloak(); }, Errors::Insufficient_Energy},
    {"Cloak", UnitTypes::Terran_Ghost, false, withTech(TechTypes::Personnel_Cloaking, 25),
     [](Unit* u, Unit*) { return u->cloak(); }, Errors::None},
    {"CloakAWraith", UnitTypes::Terran_Wraith, false, withTech(TechTypes::Cloaking_Field, 25),
     [](Unit* u, Unit*) { return u->cloak(); }, Errors::None},
    {"CloakAMarine", UnitTypes::Terran_Marine, false, withTech(TechTypes::Personnel_Cloaking, 200),
     [](Unit* u, Unit*) { return u->cloak(); }, Errors::Incompatible_UnitType},
    {"CloakCloaked", UnitTypes::Terran_Ghost, false,
     with(TechTypes::Personnel_Cloaking, [](UnitState& u) { setEnergy(u, 200); u.status.cloaked = true; }),
     [](Unit* u, Unit*) { return u->cloak(); }, Errors::Incompatible_State},
    {"DecloakUncloaked", UnitTypes::Terran_Ghost, false, withTech(TechTypes::Personnel_Cloaking, 200),
     [](Unit* u, Unit*) { return u->decloak(); }, Errors::Incompatible_State},
    {"Decloak", UnitTypes::Terran_Ghost, false,
     with(TechTypes::Personnel_Cloaking, [](UnitState& u) { setEnergy(u, 200); u.status.cloaked = true; }),
     [](Unit* u, Unit*) { return u->decloak(); }, Errors::None},
    // Repair: an SCV, of a damaged friendly machine.
    {"RepairAMachine", UnitTypes::Terran_SCV, false,
     target(UnitTypes::Terran_Siege_Tank_Tank_Mode, false, [](TestMatch&, UnitState&, UnitState& t) { t.hp256 -= 256; }),
     [](Unit* u, Unit* t) { return u->repair(t); }, Errors::None},
    {"RepairUndamaged", UnitTypes::Terran_SCV, false, target(UnitTypes::Terran_Siege_Tank_Tank_Mode, false),
     [](Unit* u, Unit* t) { return u->repair(t); }, Errors::Incompatible_State},
    {"RepairByAMarine", UnitTypes::Terran_Marine, false,
     target(UnitTypes::Terran_Siege_Tank_Tank_Mode, false, [](TestMatch&, UnitState&, UnitState& t) { t.hp256 -= 256; }),
     [](Unit* u, Unit* t) { return u->repair(t); }, Errors::Incompatible_UnitType},
    {"RepairAMarine", UnitTypes::Terran_SCV, false,
     target(UnitTypes::Terran_Marine, false, [](TestMatch&, UnitState&, UnitState& t) { t.hp256 -= 256; }),
     [](Unit* u, Unit* t) { return u->repair(t); }, Errors::Incompatible_State},
    {"RepairABuilding", UnitTypes::Terran_SCV, false,
     target(UnitTypes::Terran_Supply_Depot, false, [](TestMatch&, UnitState&, UnitState& t) { t.hp256 -= 256; }),
     [](Unit* u, Unit* t) { return u->repair(t); }, Errors::None},
    {"RepairAnUnfinishedMachine", UnitTypes::Terran_SCV, false,
     target(UnitTypes::Terran_Siege_Tank_Tank_Mode, false,
            [](TestMatch&, UnitState&, UnitState& t) {
              // Takes off one hit point. An undamaged machine is refused with the same
              // Incompatible_State, so without this line the row would pass even if unfinished
              // machines could be repaired.
              t.hp256 -= 256;
              // The one difference from RepairAMachine, which succeeds, so the refusal comes from
              // this flag.
              t.completed = false;
            }),
     [](Unit* u, Unit* t) { return u->repair(t); }, Errors::Incompatible_State},
    // Stim Packs cost 10 hit points (a Firebat's 20) and leave at least one.
    {"StimUnresearched", UnitTypes::Terran_Marine, false, none, stim,
     Errors::Insufficient_Tech},
    {"StimAt11", UnitTypes::Terran_Marine, false,
     stimAt(11), stim, Errors::None},
    {"StimAt10", UnitTypes::Terran_Marine, false,
     stimAt(10), stim, Errors::Incompatible_State},
    {"StimAFirebatAt21", UnitTypes::Terran_Firebat, false,
     stimAt(21), stim, Errors::None},
    {"StimAFirebatAt20", UnitTypes::Terran_Firebat, false,
     stimAt(20), stim, Errors::Incompatible_State},
    {"StimAMedic", UnitTypes::Terran_Medic, false, withTech(TechTypes::Stim_Packs),
     stim, Errors::Incompatible_UnitType},
    // Spider Mines: laid at a place, while the Vulture has any.
    {"LayAMine", UnitTypes::Terran_Vulture, false, withTech(TechTypes::Spider_Mines),
     [](Unit* u, Unit*) { return u->useTech(TechTypes::Spider_Mines, kThere); }, Errors::None},
    {"LayAMineOnAUnit", UnitTypes::Terran_Vulture, false,
     target(UnitTypes::Zerg_Zergling, true,
            [](TestMatch& m, UnitState& u, UnitState&) { learn(m, u, TechTypes::Spider_Mines); }),
     [](Unit* u, Unit* t) { return u->useTech(TechTypes::Spider_Mines, t); }, Errors::Incompatible_State},
    {"LayTheFourthMine", UnitTypes::Terran_Vulture, false,
     with(TechTypes::Spider_Mines, [](UnitState& u) { u.status.minesGiven = true; u.status.spiderMines = 0; }),
     [](Unit* u, Unit*) { return u->useTech(TechTypes::Spider_Mines, kThere); }, Errors::Insufficient_Ammo},
    {"LayTheLastMine", UnitTypes::Terran_Vulture, false,
     with(TechTypes::Spider_Mines, [](UnitState& u) { u.status.minesGiven = true; u.status.spiderMines = 1; }),
     [](Unit* u, Unit*) { return u->useTech(TechTypes::Spider_Mines, kThere); }, Errors::None},
    // Spells at a unit: researched, a unit target, enough energy, Lockdown on machines only.
    {"Lockdown", UnitTypes::Terran_Ghost, false,
     target(UnitTypes::Terran_Vulture, true,
            [](TestMatch& m, UnitState& u, UnitState&) { withTech(TechTypes::Lockdown, 100)(m, u); }),
     [](Unit* u, Unit* t) { return u->useTech(TechTypes::Lockdown, t); }, Errors::None},
    {"LockdownShortOfEnergy", UnitTypes::Terran_Ghost, false,
     target(UnitTypes::Terran_Vulture, true,
            [](TestMatch& m, UnitState& u, UnitState&) { withTech(TechTypes::Lockdown, 99)(m, u); }),
     [](Unit* u, Unit* t) { return u->useTech(TechTypes::Lockdown, t); }, Errors::Insufficient_Energy},
    {"LockdownUnresearched", UnitTypes::Terran_Ghost, false,
     target(UnitTypes::Terran_Vulture, true, [](TestMatch&, UnitState& u, UnitState&) { setEnergy(u, 200); }),
     [](Unit* u, Unit* t) { return u->useTech(TechTypes::Lockdown, t); }, Errors::Insufficient_Tech},
    {"LockdownAZergling", UnitTypes::Terran_Ghost, false,
     target(UnitTypes::Zerg_Zergling, true,
            [](TestMatch& m, UnitState& u, UnitState&) { withTech(TechTypes::Lockdown, 200)(m, u); }),
     [](Unit* u, Unit* t) { return u->useTech(TechTypes::Lockdown, t); }, Errors::Incompatible_UnitType},
    {"LockdownAPlace", UnitTypes::Terran_Ghost, false, withTech(TechTypes::Lockdown, 200),
     [](Unit* u, Unit*) { return u->useTech(TechTypes::Lockdown, kThere); }, Errors::Incompatible_TechType},
    {"LockdownByAMarine", UnitTypes::Terran_Marine, false,
     target(UnitTypes::Terran_Vulture, true,
            [](TestMatch& m, UnitState& u, UnitState&) { learn(m, u, TechTypes::Lockdown); }),
     [](Unit* u, Unit* t) { return u->useTech(TechTypes::Lockdown, t); }, Errors::Incompatible_UnitType},
    {"MatrixWithoutATarget", UnitTypes::Terran_Science_Vessel, false,
     energyOf(200),
     [](Unit* u, Unit*) { return u->useTech(TechTypes::Defensive_Matrix); }, Errors::Incompatible_TechType},
    {"Matrix", UnitTypes::Terran_Science_Vessel, false,
     target(UnitTypes::Terran_Marine, false, [](TestMatch&, UnitState& u, UnitState&) { setEnergy(u, 100); }),
     [](Unit* u, Unit* t) { return u->useTech(TechTypes::Defensive_Matrix, t); }, Errors::None},
    {"MatrixShortOfEnergy", UnitTypes::Terran_Science_Vessel, false,
     target(UnitTypes::Terran_Marine, false, [](TestMatch&, UnitState& u, UnitState&) { setEnergy(u, 99); }),
     [](Unit* u, Unit* t) { return u->useTech(TechTypes::Defensive_Matrix, t); }, Errors::Insufficient_Energy},
    {"ScanAPlace", UnitTypes::Terran_Comsat_Station, false,
     energyOf(50),
     [](Unit* u, Unit*) { return u->useTech(TechTypes::Scanner_Sweep, kThere); }, Errors::None},
    {"EmpAPlace", UnitTypes::Terran_Science_Vessel, false, withTech(TechTypes::EMP_Shockwave, 100),
     [](Unit* u, Unit*) { return u->useTech(TechTypes::EMP_Shockwave, kThere); }, Errors::None},
    // Loading: Terran infantry into a Bunker, ground units into a Dropship, own and finished.
    {"LoadIntoABunker", UnitTypes::Terran_Firebat, false, target(UnitTypes::Terran_Bunker, false),
     [](Unit* u, Unit* t) { return u->load(t); }, Errors::None},
    {"LoadAVultureIntoABunker", UnitTypes::Terran_Vulture, false, target(UnitTypes::Terran_Bunker, false),
     [](Unit* u, Unit* t) { return u->load(t); }, Errors::Incompatible_UnitType},
    {"LoadIntoAnUnfinishedBunker", UnitTypes::Terran_Marine, false,
     target(UnitTypes::Terran_Bunker, false, [](TestMatch&, UnitState&, UnitState& t) { t.completed = false; }),
     [](Unit* u, Unit* t) { return u->load(t); }, Errors::Incompatible_UnitType},
    {"LoadATankIntoADropship", UnitTypes::Terran_Siege_Tank_Tank_Mode, false, target(UnitTypes::Terran_Dropship, false),
     [](Unit* u, Unit* t) { return u->load(t); }, Errors::None},
    {"LoadAWraithIntoADropship", UnitTypes::Terran_Wraith, false, target(UnitTypes::Terran_Dropship, false),
     [](Unit* u, Unit* t) { return u->load(t); }, Errors::Incompatible_UnitType},
    {"ADropshipLoadsATank", UnitTypes::Terran_Dropship, false, target(UnitTypes::Terran_Siege_Tank_Tank_Mode, false),
     [](Unit* u, Unit* t) { return u->load(t); }, Errors::None},
    {"UnloadAllFromAMarine", UnitTypes::Terran_Marine, false, none, [](Unit* u, Unit*) { return u->unloadAll(); },
     Errors::Incompatible_UnitType},
    {"UnloadAll", UnitTypes::Terran_Dropship, false, none, [](Unit* u, Unit*) { return u->unloadAll(); }, Errors::None},
    {"UnloadAUnitNotAboard", UnitTypes::Terran_Dropship, false, target(UnitTypes::Terran_Marine, false),
     [](Unit* u, Unit* t) { return u->unload(t); }, Errors::Incompatible_State},
};

// Makes one test of each row, named after it, as in
// Commands/AbilityChecks.AnswerAsTheGameDoes/Siege. A single row can then be picked with a filter,
// and its name stays the same when rows are added above it, which the default numbering would not
// give.
INSTANTIATE_TEST_SUITE_P(Commands, AbilityChecks, ::testing::ValuesIn(kCheckCases),
                         [](const ::testing::TestParamInfo<CheckCase>& row) { return std::string(row.param.name); });
}  // namespace
}  // namespace bwsim
