// The spells in scripted scenes: one table of single casts, then the EMP's approach and its
// memory of recent centres.
#include "OrderScene.h"

#include "core/UnitGroup.h"

#include "bwsim/Nuke.h"

#include <algorithm>
#include <string_view>

using namespace BWAPI;

namespace
{
// A unit of the scene, placed relative to the caster.
struct Piece
{
  // Put turns this into a side: true places the unit for Me, false for Foe.
  bool own;
  UnitType type;
  // Pixels from the caster's centre, x growing to the right and y downwards, so {100, 150} with
  // the caster at (600, 1000) stands at (700, 1150).
  int dx, dy;
  int hitPoints = -1;  // -1: full
  int shields = -1;    // -1: the type's
  // In whole points. At 0 Dress leaves the matrix state alone, and matrixTimer then goes unused.
  int matrixPoints = 0;
  bool cloaked = false;
  bool armed = false;  // a Nuclear Silo holding a missile
  bool stasised = false;
  // Written as it stands, unlike the stasis and irradiate flags, because the Lockdown cases turn
  // on the exact remainder: 2 still holds a new Lockdown back, 1 no longer does.
  int lockdownTimer = 0;
  bool irradiated = false;
  // Enough for a matrix to count as lasting: with 60 points left, a timer of 5 keeps a new matrix
  // away, while a timer of 1 lets it through.
  int matrixTimer = 5;
  int energy = -1;  // -1: as placed
};

// One row of the table: the scene, the order called on the caster and the command expected from
// it. It is an aggregate filled by position, so a new field belongs at the end with a default, or
// the rows below shift their meaning.
struct SpellCase
{
  const char* name;
  // A pointer to a UnitGroup order without arguments, which lets one test body run every spell
  // through the same call.
  void (UnitGroup::*order)() const;
  UnitType caster;
  int energy;
  // Applied after the pieces are dressed. The low values matter where a weak caster is less
  // choosy, as with a Vessel at 49 against one at 50, or a Ghost at 19 against one at 20.
  int casterHitPoints;  // -1: full
  bool engaged, casterCloaked;
  std::vector<Piece> pieces;
  // An index into pieces, and equally into the ids that Stage collects, since both keep the same
  // order. In the nuke cases the Silo is piece 0, so the first Turret is 1.
  int target;   // the piece cast on; -1 for no command
  // The value 0 means that silence is expected. A cloak or a stop goes with target -1, as neither
  // has a piece to be compared with.
  int command;  // the caster's command
  bool casterMoving = false;
  Order casterOrder = Orders::None;  // None: as placed
};

// In pixels. The scenes are laid out around this spot, so moving it moves the pieces along but
// changes which part of the map they stand on.
constexpr int CasterX = 600, CasterY = 1000;

// GoogleTest finds this by argument lookup when it prints a parameter. Without it a failing row
// would be shown as the raw bytes of the struct.
void PrintTo(const SpellCase& c, std::ostream* out)
{
  *out << c.name;
}

// The fixture for every scene here. A test puts its units down, calls Ready, writes their state,
// sets the frame with At, calls one order and then reads the commands through Issued.
class BramixSpellOrders : public OrderScene
{
protected:
  BramixSpellOrders() : OrderScene(Races::Protoss)
  {
    // Defensive Matrix and the nuclear strike are not in the list because the game asks no
    // research for them.
    for (TechType tech : {TechTypes::Optical_Flare, TechTypes::Irradiate, TechTypes::EMP_Shockwave,
                          TechTypes::Yamato_Gun, TechTypes::Lockdown, TechTypes::Personnel_Cloaking})
      Research(tech);
  }
  // Runs after each test, so that targets tracked in one scene do not carry over into the next.
  ~BramixSpellOrders() override { clearTrackedTargets(); }

  // Reads just the side, the type and the armed flag of the piece. Hit points, shields, energy and
  // status have to be written later by Dress or by the test itself. The id returned is that of the
  // piece, not of a missile stored in it.
  int Put(const Piece& piece, int x, int y)
  {
    const int id = Add(piece.own ? Me : Foe, piece.type, x, y);
    // The missile is a unit of its own that has to exist before it can be stored. It belongs to Me
    // whatever the piece says, so an armed piece is meant to be an own Silo.
    if (piece.armed)
      bwsim::nuke::store(Match.world(), id, Add(Me, UnitTypes::Terran_Nuclear_Missile, x, y));
    return id;
  }

  // Writes the piece's figures over the placed unit. Hit points, shields, matrix and energy are
  // touched only when the piece sets them, but cloak, stasis, lockdown and irradiation are written
  // in every case, so a piece left at its defaults clears them.
  void Dress(int id, const Piece& piece)
  {
    bwsim::UnitState& state = S(id);
    if (piece.hitPoints >= 0)
      Hp(id, piece.hitPoints);
    // Zero is a real value here and strips the shields; a negative one keeps what the unit was
    // placed with.
    if (piece.shields >= 0)
      state.shields = piece.shields;
    if (piece.matrixPoints > 0)
    {
      state.status.matrixTimer = piece.matrixTimer;
      // Kept in 256ths of a point: 40 points are stored as 10240. The timer has to be set with
      // them, as the cases depend on both.
      state.status.matrixPoints256 = piece.matrixPoints * 256;
    }
    state.status.cloaked = piece.cloaked;
    // The flag becomes a timer of 100, well above zero for the single look that a case takes.
    state.status.stasisTimer = piece.stasised ? 100 : 0;
    state.status.lockdownTimer = piece.lockdownTimer;
    state.status.irradiateTimer = piece.irradiated ? 100 : 0;
    if (piece.energy >= 0)
      state.energy = piece.energy;
  }
};

// Joins the scene to a table row. Stage builds the row's scene, the test calls the order, and
// ExpectTheCast compares what was issued with the row.
class BramixSpellTable : public BramixSpellOrders, public ::testing::WithParamInterface<SpellCase>
{
protected:
  // The case's caster and pieces placed and dressed; returns the caster.
  int Stage(const SpellCase& c)
  {
    // The caster is not among Pieces, which keeps index i there equal to index i in the row.
    const int caster = Add(Me, c.caster, CasterX, CasterY);
    for (const Piece& piece : c.pieces)
      Pieces.push_back(Put(piece, CasterX + piece.dx, CasterY + piece.dy));
    // Every unit stands before Ready and gets its figures after it, the sequence that the other
    // tests keep as well.
    Ready();
    // Pairs ids and pieces by index. That holds because Pieces starts empty for each test and
    // Stage runs once in it; a second call would append to the old ids and read past the end of
    // c.pieces.
    for (std::size_t i = 0; i < Pieces.size(); ++i)
      Dress(Pieces[i], c.pieces[i]);
    // Unlike a piece's energy, the caster's has no value for "as placed": each row has to name it.
    S(caster).energy = c.energy;
    if (c.casterHitPoints >= 0)
      Hp(caster, c.casterHitPoints);
    S(caster).status.cloaked = c.casterCloaked;
    S(caster).moving = c.casterMoving;
    // The order is overwritten directly, without a command, so it does not show up among the
    // issued ones. Hold and Follow still let a waiting Ghost cloak, while Move makes it count as
    // walking.
    if (c.casterOrder != Orders::None)
      S(caster).order = c.casterOrder;
    // The mark that launchNuke sets and clears, and that castLockdown respects: an engaged Ghost
    // with 200 energy leaves even a Battlecruiser alone.
    if (c.engaged)
      engagedUnits[U(caster)] = 1;
    return caster;
  }

  // The case's spell, cast by the caster on its target piece, is the one command issued.
  void ExpectTheCast(const SpellCase& c, int caster)
  {
    // The tests count on Issued handing over the commands since the last call, so it is read once
    // per look and kept.
    const auto issued = Issued();
    // A failed assertion leaves this helper but not the test that called it. It has to come first,
    // since the lines below index the first command.
    ASSERT_EQ(issued.size(), 1u);
    EXPECT_EQ(issued[0].unit, caster);
    EXPECT_EQ(issued[0].type, c.command);
    // A cast on a unit carries an id, a cast on a spot carries coordinates. Cloak and stop match
    // neither branch, which also keeps their target of -1 from being used as an index.
    if (c.command == bwsim::kUseTechUnit)
    {
      EXPECT_EQ(issued[0].target, Pieces[c.target]);
    }
    else if (c.command == bwsim::kUseTechPosition)
    {
      // Compared with where the target stands now, so the match must not be stepped between the
      // order and this check.
      EXPECT_EQ(Position(issued[0].x, issued[0].y), U(Pieces[c.target])->getPosition());
    }
  }

  // The ids of the row's pieces in row order; missiles placed by Put are not in it.
  std::vector<int> Pieces;
};

// The fifth value is the hit points. With 40 left it falls under both flare limits, 80 below 200
// energy and 50 below 250, so it takes a Medic with 250 or more.
const Piece Hydralisk40{false, UnitTypes::Zerg_Hydralisk, 100, 0, 40};
const Piece Hydralisk80{false, UnitTypes::Zerg_Hydralisk, 100, 0, 80};
const Piece Zergling{false, UnitTypes::Zerg_Zergling, 100, 0};
const Piece Drone{false, UnitTypes::Zerg_Drone, 100, 0};
// The second candidate a shock needs before it is cast at all. It stands 100 pixels below the High
// Templar, out of the 64 that count around a centre, and so adds nothing to the weight there.
const Piece SpareZergling{false, UnitTypes::Zerg_Zergling, 100, 100};
// Hurt enough for a matrix, which the cases give from 10 up to 70 hit points; WithHitPoints moves
// it to either edge.
const Piece TankAt60{true, UnitTypes::Terran_Siege_Tank_Tank_Mode, 100, 0, 60};
// Full health makes 160 with shields. At {100, 150} it is about 180 pixels from the caster and 150
// from TankAt60, near enough to be the threat that the matrix cases need.
const Piece Zealot{false, UnitTypes::Protoss_Zealot, 100, 150};
// By position: hit points and shields as placed, no matrix, not cloaked, armed. It stands 300
// pixels to the left, on the side away from the targets.
const Piece Silo{true, UnitTypes::Terran_Nuclear_Silo, -300, 0, -1, -1, 0, false, true};
// Shifts add to the 350: moved by 100 it stands at 450, within 512 of the Ghost, and moved by 230
// at 580, beyond it.
const Piece Turret{false, UnitTypes::Terran_Missile_Turret, 350, 0};
// An own unit 80 pixels below the Turret that keeps the targets in sight. One beside the target
// still allows a strike, three in the same place forbid it, so add further ones with care.
const Piece Spotter{true, UnitTypes::Terran_Marine, 350, 80};

// Takes the piece by value and returns the changed copy, as the helpers below do, so the shared
// constants stay as they are and calls can be nested. The shift adds to the offset: HighTemplar
// moved by 50 stands at 150.
Piece Shifted(Piece piece, int dx, int dy)
{
  piece.dx += dx;
  piece.dy += dy;
  return piece;
}

Piece Stasised(Piece piece)
{
  piece.stasised = true;
  return piece;
}

// The default of 100 is a lasting Lockdown; the cases at the edge pass 2 or 1.
Piece LockedDown(Piece piece, int timer = 100)
{
  piece.lockdownTimer = timer;
  return piece;
}

// Both values decide. In the cases 49 points with timer 5 are worn enough for a new matrix and 50
// with timer 2 are not, while 60 with timer 1 are about to run out and get one.
Piece Matrixed(Piece piece, int points, int timer)
{
  piece.matrixPoints = points;
  piece.matrixTimer = timer;
  return piece;
}

Piece Irradiated(Piece piece)
{
  piece.irradiated = true;
  return piece;
}

// Hit points alone. Where a limit counts shields too, a case sets both: a Zealot with 60 and 60
// reaches the 120 for Irradiate, with 60 and 59 it does not.
Piece WithHitPoints(Piece piece, int hitPoints)
{
  piece.hitPoints = hitPoints;
  return piece;
}

Piece WithShields(Piece piece, int shields)
{
  piece.shields = shields;
  return piece;
}

const UnitType Medic = UnitTypes::Terran_Medic, Vessel = UnitTypes::Terran_Science_Vessel,
               Ghost = UnitTypes::Terran_Ghost, Cruiser = UnitTypes::Terran_Battlecruiser;
// Placed with 40 hit points and 40 shields. A case that wants it as the centre of a shock sets the
// shields itself, since 0 and 33 are accepted there while 1, 20 and 32 are refused.
const Piece HighTemplar{false, UnitTypes::Protoss_High_Templar, 100, 0};
const Piece Dragoon{false, UnitTypes::Protoss_Dragoon, 150, 0};
// One point under full health, so that four of them make 4 * 79 = 316, the least that four units
// need for a strike. With one at 78 the sum is 315 and the Ghost holds.
const Piece Hydralisk79{false, UnitTypes::Zerg_Hydralisk, 350, 0, 79};
// Without shields it weighs 1 as the centre of a shock, one short of the 2 needed. Anything within
// 64 pixels that adds 1 or more tips the case.
const Piece DarkArchon{false, UnitTypes::Protoss_Dark_Archon, 100, 0, -1, 0};

// Each row runs name, order, caster, energy, hit points, engaged, cloaked, pieces, target,
// command, and where needed moving and order. Most limits are held from both sides by neighbouring
// rows that differ in one value: a Medic at 199 energy spares a Hydralisk of 79 and one at 200
// blinds it; at 249 she spares one of 49 and at 250 blinds it. When a limit changes, move both
// rows of its pair. Names become test names, so keep them unique and to letters and digits.
const SpellCase SpellCases[] = {
    {"FlareAt230Spares40", &UnitGroup::castOpticalFlare, Medic, 230, -1, false, false, {Hydralisk40}, -1, 0},
    {"FlareAt230Blinds80", &UnitGroup::castOpticalFlare, Medic, 230, -1, false, false, {Hydralisk80}, 0,
     bwsim::kUseTechUnit},
    {"FlareAt260Blinds40", &UnitGroup::castOpticalFlare, Medic, 260, -1, false, false, {Hydralisk40}, 0,
     bwsim::kUseTechUnit},
    {"FlareAt150Spares40", &UnitGroup::castOpticalFlare, Medic, 150, -1, false, false, {Hydralisk40}, -1, 0},
    {"FlareAt150Blinds80", &UnitGroup::castOpticalFlare, Medic, 150, -1, false, false, {Hydralisk80}, 0,
     bwsim::kUseTechUnit},
    // Below 250 energy no flare on less than 50 hit points and shields, below 200 none on less
    // than 80.
    {"FlareAt150Spares79", &UnitGroup::castOpticalFlare, Medic, 150, -1, false, false,
     {WithHitPoints(Hydralisk80, 79)}, -1, 0},
    {"FlareAt150BlindsAZealotOf160", &UnitGroup::castOpticalFlare, Medic, 150, -1, false, false, {Zealot}, 0,
     bwsim::kUseTechUnit},
    {"FlareAt199Spares79", &UnitGroup::castOpticalFlare, Medic, 199, -1, false, false,
     {WithHitPoints(Hydralisk80, 79)}, -1, 0},
    {"FlareAt200Blinds79", &UnitGroup::castOpticalFlare, Medic, 200, -1, false, false,
     {WithHitPoints(Hydralisk80, 79)}, 0, bwsim::kUseTechUnit},
    {"FlareAt230Blinds50", &UnitGroup::castOpticalFlare, Medic, 230, -1, false, false,
     {WithHitPoints(Hydralisk80, 50)}, 0, bwsim::kUseTechUnit},
    {"FlareAt249Spares49", &UnitGroup::castOpticalFlare, Medic, 249, -1, false, false,
     {WithHitPoints(Hydralisk80, 49)}, -1, 0},
    {"FlareAt250Blinds49", &UnitGroup::castOpticalFlare, Medic, 250, -1, false, false,
     {WithHitPoints(Hydralisk80, 49)}, 0, bwsim::kUseTechUnit},
    // Spellcasters and mines at any energy and health; within 11 tiles by ground.
    {"FlareAt150OnAHighTemplarOf40", &UnitGroup::castOpticalFlare, Medic, 150, -1, false, false,
     {WithHitPoints(WithShields(HighTemplar, 0), 40)}, 0, bwsim::kUseTechUnit},
    {"FlareAt150OnADefilerOf40", &UnitGroup::castOpticalFlare, Medic, 150, -1, false, false,
     {WithHitPoints({false, UnitTypes::Zerg_Defiler, 100, 0}, 40)}, 0, bwsim::kUseTechUnit},
    {"FlareAt150OnAGhostOf40", &UnitGroup::castOpticalFlare, Medic, 150, -1, false, false,
     {WithHitPoints({false, UnitTypes::Terran_Ghost, 100, 0}, 40)}, 0, bwsim::kUseTechUnit},
    {"FlareAt150OnAQueenOf40", &UnitGroup::castOpticalFlare, Medic, 150, -1, false, false,
     {WithHitPoints({false, UnitTypes::Zerg_Queen, 100, 0}, 40)}, 0, bwsim::kUseTechUnit},
    {"FlareAt150OnAMine", &UnitGroup::castOpticalFlare, Medic, 150, -1, false, false,
     {{true, UnitTypes::Terran_Vulture_Spider_Mine, 100, 0}}, 0, bwsim::kUseTechUnit},
    {"FlareElevenTilesOffByGround", &UnitGroup::castOpticalFlare, Medic, 230, -1, false, false,
     {Shifted(Hydralisk80, -460, 0), Shifted(Spotter, -700, 0)}, 0, bwsim::kUseTechUnit},
    {"NoFlareTwelveTilesOffByGround", &UnitGroup::castOpticalFlare, Medic, 230, -1, false, false,
     {Shifted(Hydralisk80, -480, 0), Shifted(Spotter, -700, 0)}, -1, 0},
    {"FlareOnAnOwnMineFirst", &UnitGroup::castOpticalFlare, Medic, 260, -1, false, false,
     {Hydralisk80, {true, UnitTypes::Terran_Vulture_Spider_Mine, 60, 60}}, 1, bwsim::kUseTechUnit},
    {"IrradiateByAWoundedVesselOnAnyone", &UnitGroup::castIrradiate, Vessel, 100, 45, false, false, {Zergling}, 0,
     bwsim::kUseTechUnit},
    {"IrradiateSparesALoneZergling", &UnitGroup::castIrradiate, Vessel, 100, -1, false, false, {Zergling}, -1, 0},
    {"IrradiateByAVesselAt49OnAnyone", &UnitGroup::castIrradiate, Vessel, 100, 49, false, false, {Zergling}, 0,
     bwsim::kUseTechUnit},
    {"IrradiateByAVesselAt50SparesALoneZergling", &UnitGroup::castIrradiate, Vessel, 100, 50, false, false,
     {Zergling}, -1, 0},
    {"IrradiateOnACluster",
     &UnitGroup::castIrradiate,
     Vessel,
     100,
     -1,
     false,
     false,
     {Zergling, Shifted(Zergling, 20, 0), Shifted(Zergling, 0, 20), Shifted(Zergling, 20, 20),
      Shifted(Zergling, 10, 10)},
     0,
     bwsim::kUseTechUnit},
    // Workers and Medics from 36 hit points only by a Vessel with 175 energy; Lurkers and Queens
    // from 36 hit points, Ultralisks from 250, anyone from 120 hit points and shields.
    {"IrradiateAt175OnADrone", &UnitGroup::castIrradiate, Vessel, 175, -1, false, false, {Drone}, 0,
     bwsim::kUseTechUnit},
    {"IrradiateAt174SparesADrone", &UnitGroup::castIrradiate, Vessel, 174, -1, false, false, {Drone}, -1, 0},
    {"IrradiateAt175SparesADroneAt35", &UnitGroup::castIrradiate, Vessel, 175, -1, false, false,
     {WithHitPoints(Drone, 35)}, -1, 0},
    {"IrradiateAt175OnAMedic", &UnitGroup::castIrradiate, Vessel, 175, -1, false, false,
     {{false, UnitTypes::Terran_Medic, 100, 0}}, 0, bwsim::kUseTechUnit},
    {"IrradiateAt175OnAnScv", &UnitGroup::castIrradiate, Vessel, 175, -1, false, false,
     {{false, UnitTypes::Terran_SCV, 100, 0}}, 0, bwsim::kUseTechUnit},
    {"IrradiateOnAHighTemplar", &UnitGroup::castIrradiate, Vessel, 100, -1, false, false, {WithShields(HighTemplar, 0)},
     0, bwsim::kUseTechUnit},
    {"IrradiateOnADefiler", &UnitGroup::castIrradiate, Vessel, 100, -1, false, false,
     {{false, UnitTypes::Zerg_Defiler, 100, 0}}, 0, bwsim::kUseTechUnit},
    {"IrradiateOnAGhost", &UnitGroup::castIrradiate, Vessel, 100, -1, false, false,
     {{false, UnitTypes::Terran_Ghost, 100, 0}}, 0, bwsim::kUseTechUnit},
    {"IrradiateOnALurkerAt36", &UnitGroup::castIrradiate, Vessel, 100, -1, false, false,
     {WithHitPoints({false, UnitTypes::Zerg_Lurker, 100, 0}, 36)}, 0, bwsim::kUseTechUnit},
    {"IrradiateSparesALurkerAt35", &UnitGroup::castIrradiate, Vessel, 100, -1, false, false,
     {WithHitPoints({false, UnitTypes::Zerg_Lurker, 100, 0}, 35)}, -1, 0},
    {"IrradiateOnAQueenAt36", &UnitGroup::castIrradiate, Vessel, 100, -1, false, false,
     {WithHitPoints({false, UnitTypes::Zerg_Queen, 100, 0}, 36)}, 0, bwsim::kUseTechUnit},
    {"IrradiateSparesAQueenAt35", &UnitGroup::castIrradiate, Vessel, 100, -1, false, false,
     {WithHitPoints({false, UnitTypes::Zerg_Queen, 100, 0}, 35)}, -1, 0},
    {"IrradiateOnAnUltraliskAt250", &UnitGroup::castIrradiate, Vessel, 100, -1, false, false,
     {WithHitPoints({false, UnitTypes::Zerg_Ultralisk, 100, 0}, 250)}, 0, bwsim::kUseTechUnit},
    {"IrradiateSparesAnUltraliskAt119", &UnitGroup::castIrradiate, Vessel, 100, -1, false, false,
     {WithHitPoints({false, UnitTypes::Zerg_Ultralisk, 100, 0}, 119)}, -1, 0},
    {"IrradiateOnAnUltraliskAt120", &UnitGroup::castIrradiate, Vessel, 100, -1, false, false,
     {WithHitPoints({false, UnitTypes::Zerg_Ultralisk, 100, 0}, 120)}, 0, bwsim::kUseTechUnit},
    {"IrradiateOnAZealotOf120", &UnitGroup::castIrradiate, Vessel, 100, -1, false, false,
     {WithShields(WithHitPoints({false, UnitTypes::Protoss_Zealot, 100, 0}, 60), 60)}, 0, bwsim::kUseTechUnit},
    {"IrradiateSparesAZealotOf119", &UnitGroup::castIrradiate, Vessel, 100, -1, false, false,
     {WithShields(WithHitPoints({false, UnitTypes::Protoss_Zealot, 100, 0}, 60), 59)}, -1, 0},
    {"IrradiateSparesAnIrradiatedDefiler", &UnitGroup::castIrradiate, Vessel, 100, -1, false, false,
     {Irradiated({false, UnitTypes::Zerg_Defiler, 100, 0})}, -1, 0},
    {"EmpNeverOnACentreWith20Shields", &UnitGroup::castEmpShockwave, Vessel, 100, -1, false, false,
     {WithShields(HighTemplar, 20), WithShields(Shifted(Zealot, 0, -50), 20)}, -1, 0},
    {"EmpOnASpellcasterOfWeight2", &UnitGroup::castEmpShockwave, Vessel, 100, -1, false, false,
     {WithShields(HighTemplar, 0), SpareZergling}, 0, bwsim::kUseTechPosition},
    {"EmpNeverWithALoneCandidate", &UnitGroup::castEmpShockwave, Vessel, 100, -1, false, false,
     {WithShields(HighTemplar, 0)}, -1, 0},
    // Interceptors and Scarabs are no second candidate.
    {"EmpNeverWithAnInterceptorForSecond", &UnitGroup::castEmpShockwave, Vessel, 100, -1, false, false,
     {WithShields(HighTemplar, 0), {false, UnitTypes::Protoss_Interceptor, 100, 100}}, -1, 0},
    {"EmpNeverWithAScarabForSecond", &UnitGroup::castEmpShockwave, Vessel, 100, -1, false, false,
     {WithShields(HighTemplar, 0), {false, UnitTypes::Protoss_Scarab, 100, 100}}, -1, 0},
    {"EmpNotOnASpellcasterOfWeight1", &UnitGroup::castEmpShockwave, Vessel, 100, -1, false, false,
     {DarkArchon, SpareZergling}, -1, 0},
    // Five Zealots with 250 shields between them make a centre without any spellcaster.
    {"EmpOnFiveZealotsOf250Shields", &UnitGroup::castEmpShockwave, Vessel, 100, -1, false, false,
     {WithShields(Zealot, 50), WithShields(Shifted(Zealot, 25, 0), 50), WithShields(Shifted(Zealot, 0, 25), 50),
      WithShields(Shifted(Zealot, 25, 25), 50), WithShields(Shifted(Zealot, -25, 0), 50)},
     0, bwsim::kUseTechPosition},
    {"NoEmpOnFiveZealotsOf245Shields", &UnitGroup::castEmpShockwave, Vessel, 100, -1, false, false,
     {WithShields(Zealot, 49), WithShields(Shifted(Zealot, 25, 0), 49), WithShields(Shifted(Zealot, 0, 25), 49),
      WithShields(Shifted(Zealot, 25, 25), 49), WithShields(Shifted(Zealot, -25, 0), 49)},
     -1, 0},
    {"NoEmpOnFiveZealotsOf249Shields", &UnitGroup::castEmpShockwave, Vessel, 100, -1, false, false,
     {WithShields(Zealot, 50), WithShields(Shifted(Zealot, 25, 0), 50), WithShields(Shifted(Zealot, 0, 25), 50),
      WithShields(Shifted(Zealot, 25, 25), 50), WithShields(Shifted(Zealot, -25, 0), 49)},
     -1, 0},
    {"EmpNeverOnACentreWith32Shields", &UnitGroup::castEmpShockwave, Vessel, 100, -1, false, false,
     {WithShields(HighTemplar, 32), WithShields(Shifted(HighTemplar, 30, 0), 32)}, -1, 0},
    {"EmpNeverOnACentreWith1Shield", &UnitGroup::castEmpShockwave, Vessel, 100, -1, false, false,
     {WithShields(HighTemplar, 1), WithShields(Shifted(HighTemplar, 30, 0), 33)}, 1, bwsim::kUseTechPosition},
    // Only own units that are no ready spellcasters keep a shock off their spot: not a Vessel.
    {"EmpBesideAnOwnVesselWith100Energy", &UnitGroup::castEmpShockwave, Vessel, 100, -1, false, false,
     {WithShields(HighTemplar, 0), SpareZergling, [] {
        // It stands 20 pixels from the High Templar, well inside the shock. With 100 energy it can
        // cast for itself, and so does not hold the shock back.
        Piece vessel{true, UnitTypes::Terran_Science_Vessel, 120, 0};
        vessel.energy = 100;
        return vessel;
      }()},
     0, bwsim::kUseTechPosition},
    {"NoEmpBesideAnOwnMedicWith65Energy", &UnitGroup::castEmpShockwave, Vessel, 100, -1, false, false,
     {WithShields(HighTemplar, 0), SpareZergling, [] {
        // Optical Flare costs 75 energy, so a Medic with 65 cannot cast it now. She is no ready
        // caster, has energy worth keeping, and the shock is withheld.
        Piece medic{true, UnitTypes::Terran_Medic, 120, 0};
        medic.energy = 65;
        return medic;
      }()},
     -1, 0},
    // A locked-down Vessel beside the centre still weighs 2.
    {"EmpCountsALockedDownVesselBesideTheCentre", &UnitGroup::castEmpShockwave, Vessel, 100, -1, false, false,
     {DarkArchon, LockedDown({false, Vessel, 130, 0})}, 0, bwsim::kUseTechPosition},
    {"MatrixAt40Points", &UnitGroup::castDefensiveMatrix, Vessel, 200, -1, false, false,
     {[] {
        // The timer stays at its default of 5, so the 40 points alone make the old matrix weak
        // enough to be replaced.
        Piece tank = TankAt60;
        tank.matrixPoints = 40;
        return tank;
      }(),
      Zealot},
     0, bwsim::kUseTechUnit},
    {"NoMatrixAt60PointsWithTimer5", &UnitGroup::castDefensiveMatrix, Vessel, 200, -1, false, false,
     {[] {
        // The same tank and timer with 60 points: neither the points nor the time are low, and the
        // Vessel saves its energy although the tank is hurt and a Zealot is near.
        Piece tank = TankAt60;
        tank.matrixPoints = 60;
        return tank;
      }(),
      Zealot},
     -1, 0},
    {"NoMatrixWithOnlyAMineNear", &UnitGroup::castDefensiveMatrix, Vessel, 200, -1, false, false,
     {TankAt60, {false, UnitTypes::Terran_Vulture_Spider_Mine, 100, 150}}, -1, 0},
    // Tanks, Goliaths, Wraiths, Vultures, Cruisers and Vessels from 10 up to 70 hit points, once
    // an armed enemy that is no worker, Medic, cloaked unit or mine is near.
    {"MatrixOnATankAt70", &UnitGroup::castDefensiveMatrix, Vessel, 200, -1, false, false,
     {WithHitPoints(TankAt60, 70), Zealot}, 0, bwsim::kUseTechUnit},
    {"NoMatrixOnATankAt71", &UnitGroup::castDefensiveMatrix, Vessel, 200, -1, false, false,
     {WithHitPoints(TankAt60, 71), Zealot}, -1, 0},
    {"MatrixOnATankAt10", &UnitGroup::castDefensiveMatrix, Vessel, 200, -1, false, false,
     {WithHitPoints(TankAt60, 10), Zealot}, 0, bwsim::kUseTechUnit},
    {"NoMatrixOnATankAt9", &UnitGroup::castDefensiveMatrix, Vessel, 200, -1, false, false,
     {WithHitPoints(TankAt60, 9), Zealot}, -1, 0},
    {"MatrixOnAGoliath", &UnitGroup::castDefensiveMatrix, Vessel, 200, -1, false, false,
     {{true, UnitTypes::Terran_Goliath, 100, 0, 60}, Zealot}, 0, bwsim::kUseTechUnit},
    {"MatrixOnAVulture", &UnitGroup::castDefensiveMatrix, Vessel, 200, -1, false, false,
     {{true, UnitTypes::Terran_Vulture, 100, 0, 60}, Zealot}, 0, bwsim::kUseTechUnit},
    {"MatrixOnAWraith", &UnitGroup::castDefensiveMatrix, Vessel, 200, -1, false, false,
     {{true, UnitTypes::Terran_Wraith, 100, 0, 60}, Zealot}, 0, bwsim::kUseTechUnit},
    {"MatrixOnACruiser", &UnitGroup::castDefensiveMatrix, Vessel, 200, -1, false, false,
     {{true, UnitTypes::Terran_Battlecruiser, 100, 0, 60}, Zealot}, 0, bwsim::kUseTechUnit},
    {"MatrixOnAVessel", &UnitGroup::castDefensiveMatrix, Vessel, 200, -1, false, false,
     {{true, UnitTypes::Terran_Science_Vessel, 100, 0, 60}, Zealot}, 0, bwsim::kUseTechUnit},
    {"NoMatrixOnAMarine", &UnitGroup::castDefensiveMatrix, Vessel, 200, -1, false, false,
     {{true, UnitTypes::Terran_Marine, 100, 0, 30}, Zealot}, -1, 0},
    {"NoMatrixWithOnlyAProbeNear", &UnitGroup::castDefensiveMatrix, Vessel, 200, -1, false, false,
     {TankAt60, {false, UnitTypes::Protoss_Probe, 100, 150}}, -1, 0},
    {"NoMatrixWithOnlyADarkTemplarNear", &UnitGroup::castDefensiveMatrix, Vessel, 200, -1, false, false,
     {TankAt60, {false, UnitTypes::Protoss_Dark_Templar, 100, 150}}, -1, 0},
    {"NoMatrixWithOnlyAStasisedZealotNear", &UnitGroup::castDefensiveMatrix, Vessel, 200, -1, false, false,
     {TankAt60, Stasised(Zealot)}, -1, 0},
    {"MatrixAt49PointsWithTimer5", &UnitGroup::castDefensiveMatrix, Vessel, 200, -1, false, false,
     {Matrixed(TankAt60, 49, 5), Zealot}, 0, bwsim::kUseTechUnit},
    {"NoMatrixAt50PointsWithTimer2", &UnitGroup::castDefensiveMatrix, Vessel, 200, -1, false, false,
     {Matrixed(TankAt60, 50, 2), Zealot}, -1, 0},
    {"MatrixAt60PointsWithTimer1", &UnitGroup::castDefensiveMatrix, Vessel, 200, -1, false, false,
     {Matrixed(TankAt60, 60, 1), Zealot}, 0, bwsim::kUseTechUnit},
    {"YamatoAt240OnAPhotonCannon", &UnitGroup::castYamatoGun, Cruiser, 240, -1, false, false,
     {{false, UnitTypes::Protoss_Photon_Cannon, 150, 0}}, 0, bwsim::kUseTechUnit},
    {"NoYamatoAt240OnAHighTemplar", &UnitGroup::castYamatoGun, Cruiser, 240, -1, false, false,
     {WithShields(Shifted(HighTemplar, 50, 0), 40)}, -1, 0},
    {"YamatoAt250OnAHighTemplar", &UnitGroup::castYamatoGun, Cruiser, 250, -1, false, false,
     {WithShields(Shifted(HighTemplar, 50, 0), 40)}, 0, bwsim::kUseTechUnit},
    // The dangerous types at any energy; the others of the second list from 80 hit points and
    // shields and 250 energy.
    {"YamatoAt150OnASiegedTank", &UnitGroup::castYamatoGun, Cruiser, 150, -1, false, false,
     {{false, UnitTypes::Terran_Siege_Tank_Siege_Mode, 150, 0}}, 0, bwsim::kUseTechUnit},
    {"YamatoAt150OnAWraith", &UnitGroup::castYamatoGun, Cruiser, 150, -1, false, false,
     {{false, UnitTypes::Terran_Wraith, 150, 0}}, 0, bwsim::kUseTechUnit},
    {"YamatoAt150OnAnUltralisk", &UnitGroup::castYamatoGun, Cruiser, 150, -1, false, false,
     {{false, UnitTypes::Zerg_Ultralisk, 150, 0}}, 0, bwsim::kUseTechUnit},
    {"NoYamatoAt250OnAHighTemplarOf79", &UnitGroup::castYamatoGun, Cruiser, 250, -1, false, false,
     {WithShields(Shifted(HighTemplar, 50, 0), 39)}, -1, 0},
    {"YamatoAt250OnABunker", &UnitGroup::castYamatoGun, Cruiser, 250, -1, false, false,
     {{false, UnitTypes::Terran_Bunker, 150, 0}}, 0, bwsim::kUseTechUnit},
    {"NoYamatoAt249OnABunker", &UnitGroup::castYamatoGun, Cruiser, 249, -1, false, false,
     {{false, UnitTypes::Terran_Bunker, 150, 0}}, -1, 0},
    {"NoYamatoAt250OnAZealot", &UnitGroup::castYamatoGun, Cruiser, 250, -1, false, false, {Zealot}, -1, 0},
    {"NoYamatoOnALockedDownCruiser", &UnitGroup::castYamatoGun, Cruiser, 240, -1, false, false,
     {LockedDown({false, UnitTypes::Terran_Battlecruiser, 150, 0})}, -1, 0},
    {"NoYamatoOnAStasisedCruiser", &UnitGroup::castYamatoGun, Cruiser, 240, -1, false, false,
     {Stasised({false, UnitTypes::Terran_Battlecruiser, 150, 0})}, -1, 0},
    {"LockdownOnACruiser", &UnitGroup::castLockdown, Ghost, 200, -1, false, false,
     {{false, UnitTypes::Terran_Battlecruiser, 150, 0}}, 0, bwsim::kUseTechUnit},
    {"NoLockdownByAnEngagedGhost", &UnitGroup::castLockdown, Ghost, 200, -1, true, false,
     {{false, UnitTypes::Terran_Battlecruiser, 150, 0}}, -1, 0},
    // Other heavy targets from 190 energy, or by a Ghost below 20 hit points.
    {"LockdownAt190OnADragoon", &UnitGroup::castLockdown, Ghost, 190, -1, false, false, {Dragoon}, 0,
     bwsim::kUseTechUnit},
    {"NoLockdownAt189OnADragoon", &UnitGroup::castLockdown, Ghost, 189, -1, false, false, {Dragoon}, -1, 0},
    {"LockdownByAGhostAt19OnADragoon", &UnitGroup::castLockdown, Ghost, 100, 19, false, false, {Dragoon}, 0,
     bwsim::kUseTechUnit},
    {"NoLockdownByAGhostAt20OnADragoon", &UnitGroup::castLockdown, Ghost, 100, 20, false, false, {Dragoon}, -1, 0},
    {"LockdownAt100OnAShuttle", &UnitGroup::castLockdown, Ghost, 100, -1, false, false,
     {{false, UnitTypes::Protoss_Shuttle, 150, 0}}, 0, bwsim::kUseTechUnit},
    {"LockdownAt100OnADropship", &UnitGroup::castLockdown, Ghost, 100, -1, false, false,
     {{false, UnitTypes::Terran_Dropship, 150, 0}}, 0, bwsim::kUseTechUnit},
    {"LockdownAt100OnAReaver", &UnitGroup::castLockdown, Ghost, 100, -1, false, false,
     {{false, UnitTypes::Protoss_Reaver, 150, 0}}, 0, bwsim::kUseTechUnit},
    {"NoLockdownAt250OnAZealot", &UnitGroup::castLockdown, Ghost, 250, -1, false, false, {Zealot}, -1, 0},
    {"NoLockdownOnACruiserLockedFor2", &UnitGroup::castLockdown, Ghost, 200, -1, false, false,
     {LockedDown({false, UnitTypes::Terran_Battlecruiser, 150, 0}, 2)}, -1, 0},
    {"LockdownOnACruiserLockedFor1", &UnitGroup::castLockdown, Ghost, 200, -1, false, false,
     {LockedDown({false, UnitTypes::Terran_Battlecruiser, 150, 0}, 1)}, 0, bwsim::kUseTechUnit},
    {"NoNukeReadyReleasesAnEngagedGhost", &UnitGroup::launchNuke, Ghost, 100, -1, true, false, {}, -1, 0},
    {"NoNukeReadyStopsAMovingEngagedGhost", &UnitGroup::launchNuke, Ghost, 100, -1, true, false, {}, -1, bwsim::kStop,
     true},
    {"NoNukeReadyLetsAMovingFreeGhostGo", &UnitGroup::launchNuke, Ghost, 100, -1, false, false, {}, -1, 0, true},
    {"ANukeReadyReleasesAGhostAt98", &UnitGroup::launchNuke, Ghost, 98, -1, true, false, {Silo}, -1, 0},
    {"ANukeReadyCloaksAGhostAt99", &UnitGroup::launchNuke, Ghost, 99, -1, false, false, {Silo}, -1, bwsim::kCloak},
    {"ANukeReadyCloaksAHoldingGhost", &UnitGroup::launchNuke, Ghost, 99, -1, false, false, {Silo}, -1, bwsim::kCloak,
     false, Orders::HoldPosition},
    {"ANukeReadyCloaksAFollowingGhost", &UnitGroup::launchNuke, Ghost, 99, -1, false, false, {Silo}, -1, bwsim::kCloak,
     false, Orders::Follow},
    {"ANukeReadyReleasesAWalkingGhost", &UnitGroup::launchNuke, Ghost, 99, -1, true, false, {Silo}, -1, 0, false,
     Orders::Move},
    {"AStrikeOnThreeTurrets", &UnitGroup::launchNuke, Ghost, 100, -1, false, true,
     {Silo, Turret, Shifted(Turret, 64, 0), Shifted(Turret, 0, 64), Spotter}, 1, bwsim::kUseTechPosition},
    // A Turret (912 with its bonus) and a Hydralisk beside it reach 950, fighting the spotter or
    // not; a stasised one counts for nothing. A Zergling farther off makes two candidates.
    {"AStrikeOnATurretAndAHydralisk", &UnitGroup::launchNuke, Ghost, 100, -1, false, true,
     {Silo, Turret, {false, UnitTypes::Zerg_Hydralisk, 390, 0}, Zergling, Spotter}, 1, bwsim::kUseTechPosition},
    {"NoStrikeWhereAStasisedHydraliskMakesTheScore", &UnitGroup::launchNuke, Ghost, 100, -1, false, true,
     {Silo, Turret, Stasised({false, UnitTypes::Zerg_Hydralisk, 390, 0}), Zergling, Spotter}, -1, 0},
    // A Ghost with 25 energy or less is released without a strike.
    {"NoStrikeByAGhostAt25", &UnitGroup::launchNuke, Ghost, 25, -1, true, true,
     {Silo, Turret, Shifted(Turret, 64, 0), Shifted(Turret, 0, 64), Spotter}, -1, 0},
    {"AStrikeByAGhostAt26", &UnitGroup::launchNuke, Ghost, 26, -1, false, true,
     {Silo, Turret, Shifted(Turret, 64, 0), Shifted(Turret, 0, 64), Spotter}, 1, bwsim::kUseTechPosition},
    // Below 950, four units around from 316 points on; three are never enough.
    {"AStrikeOnFourHydralisksOf316", &UnitGroup::launchNuke, Ghost, 100, -1, false, true,
     {Silo, Hydralisk79, Shifted(Hydralisk79, 30, 0), Shifted(Hydralisk79, 0, 30), Shifted(Hydralisk79, 30, 30),
      Spotter},
     1, bwsim::kUseTechPosition},
    {"NoStrikeOnFourHydralisksOf315", &UnitGroup::launchNuke, Ghost, 100, -1, false, true,
     {Silo, Hydralisk79, Shifted(Hydralisk79, 30, 0), Shifted(Hydralisk79, 0, 30),
      WithHitPoints(Shifted(Hydralisk79, 30, 30), 78), Spotter},
     -1, 0},
    // Two units within 512 of the Ghost, a stasised one not counted, make a strike possible; a
    // Turret beyond 512 still counts around a target.
    {"AStrikeBesideATurretBeyond512", &UnitGroup::launchNuke, Ghost, 100, -1, false, true,
     {Silo, Shifted(Zergling, 100, -100), Shifted(Turret, 100, 0), Shifted(Turret, 230, 0), Spotter,
      Shifted(Spotter, 200, 0)},
     2, bwsim::kUseTechPosition},
    {"NoStrikeWithOneUnstasisedUnitNear", &UnitGroup::launchNuke, Ghost, 100, -1, false, true,
     {Silo, Stasised(Shifted(Zergling, 100, -100)), Shifted(Turret, 100, 0), Shifted(Turret, 230, 0), Spotter,
      Shifted(Spotter, 200, 0)},
     -1, 0},
    {"NoStrikeOnThreeZealotsOf480", &UnitGroup::launchNuke, Ghost, 100, -1, false, true,
     {Silo, Shifted(Zealot, 250, -150), Shifted(Zealot, 280, -150), Shifted(Zealot, 250, -120), Spotter}, -1, 0},
    {"NoStrikeWithThreeOwnUnitsNear", &UnitGroup::launchNuke, Ghost, 100, -1, false, true,
     {Silo, Turret, Shifted(Turret, 64, 0), Shifted(Turret, 0, 64), Spotter, Shifted(Spotter, 20, 0),
      Shifted(Spotter, 40, 0)},
     -1, 0},
};

// Runs one row: a single look at frame 1000 by a group of the caster alone. Rows with command 0
// demand silence, the others exactly one command.
TEST_P(BramixSpellTable, OneCasterOneCall)
{
  const SpellCase& c = GetParam();
  const int caster = Stage(c);
  At(1000);
  (makeUnitGroup(U(caster)).*c.order)();
  if (c.command == 0)
  {
    const auto issued = Issued();
    // The message is built only when the check fails, that is when there is at least one command,
    // so front is not called on an empty list.
    EXPECT_TRUE(issued.empty()) << issued.size() << " commands, the first of type " << issued.front().type;
    // Silence from launchNuke has two meanings, and the engaged mark tells them apart. Rows that
    // start engaged expect a release, as the Ghost at 98 energy with a Silo ready; rows that start
    // free are not checked for the mark.
    if (c.order == &UnitGroup::launchNuke && c.engaged)
    {
      EXPECT_EQ(engagedUnits[U(caster)], 0);
    }
    return;
  }
  ExpectTheCast(c, caster);
  // A strike does not come here: the mark is compared after a cloak or a stop alone.
  if (c.command == bwsim::kCloak || c.command == bwsim::kStop)
  {
    // A cloaking Ghost is engaged; a stopped one released.
    EXPECT_EQ(engagedUnits[U(caster)], c.command == bwsim::kCloak ? 1 : 0);
  }
}

// GoogleTest takes the row's name as the suffix of the test name, which makes a single row easy to
// run by filter.
INSTANTIATE_TEST_SUITE_P(Cases, BramixSpellTable, ::testing::ValuesIn(SpellCases),
                         [](const ::testing::TestParamInfo<SpellCase>& row) { return row.param.name; });

// A new game forgets the pacing of the last: a caster that has just cast, and its target, are
// free again at once, and so is the spot of a recent shock.
class BramixSpellMemory : public BramixSpellTable
{
};

// The order is called three times in the same frame on an unchanged scene. Nothing but the spell
// memory can silence the second call, and nothing but clearing it can bring the third back.
TEST_P(BramixSpellMemory, ClearingTheMemoryFreesTheCasterAndItsTarget)
{
  const SpellCase& c = GetParam();
  const int caster = Stage(c);
  At(1000);
  (makeUnitGroup(U(caster)).*c.order)();
  // Also takes the first command out of the list, so that the next check sees just what the second
  // call issued.
  ExpectTheCast(c, caster);
  (makeUnitGroup(U(caster)).*c.order)();
  EXPECT_TRUE(Issued().empty()) << "paced within the game";
  clearSpellOrderMemory();
  (makeUnitGroup(U(caster)).*c.order)();
  // The match is not stepped, so the first cast has cost no energy and harmed no target, and the
  // same expectation holds again.
  ExpectTheCast(c, caster);
}

// Copies the named rows in the order of the table, not of the names. A name without a row is
// dropped without notice, so renaming a row there shrinks the set of tests here unless the list is
// changed too.
std::vector<SpellCase> CasesNamed(std::initializer_list<std::string_view> names)
{
  std::vector<SpellCase> cases;
  // The names are string views, so the comparison goes by the text and not by the pointer.
  for (const SpellCase& c : SpellCases)
    if (std::find(names.begin(), names.end(), c.name) != names.end())
      cases.push_back(c);
  return cases;
}

// One spell of the common walk, the shock with its recent spots, the nuke with its own pacing.
INSTANTIATE_TEST_SUITE_P(Spells, BramixSpellMemory,
                         ::testing::ValuesIn(CasesNamed({"FlareAt200Blinds79", "EmpOnASpellcasterOfWeight2",
                                                         "AStrikeOnThreeTurrets"})),
                         [](const ::testing::TestParamInfo<SpellCase>& row) { return row.param.name; });

// An enemy whose start is known from the outset, so a test of the walk needs no scouting first.
class StartKnownEnemies : public EnemyProfile
{
public:
  using EnemyProfile::EnemyProfile;
  // In tiles. The walk is expected at its top left corner in pixels, (40 * 32, 20 * 32) = (1280,
  // 640).
  TilePosition getEnemyStartLocation() override { return TilePosition(40, 20); }
};

// A cloaked Ghost with a nuke ready and nothing worth a strike walks to the enemy start while
// it waits, looked at again 24 frames later; walking already, it is left alone.
TEST_F(BramixSpellOrders, AWaitingCloakedGhostWithNothingToStrikeWalksToTheEnemyStart)
{
  const int ghost = Add(Me, Ghost, CasterX, CasterY);
  // The Silo's dy is 0, so its height is the caster's. Without the missile in it the Ghost would
  // be released and not wait.
  Put(Silo, CasterX + Silo.dx, CasterY);
  Ready();
  StartKnownEnemies known(State.get(), Own.get(), HomeOf());
  S(ghost).energy = 100;
  S(ghost).status.cloaked = true;
  // Here walking is what the Ghost is doing before the look, and walks is whether the look should
  // send it off.
  struct Case
  {
    int frame;
    bool walking, walks;
  };
  // The look at 1023 comes 23 frames after the first and is too early; 1024 is the 24th and
  // commands again. At 1500 the pause is long over, so the silence there comes from the Move
  // order. Naming the type in the first entry settles it for the rest.
  for (const Case& c : {Case{1000, false, true}, {1023, false, false}, {1024, false, true}, {1500, true, false}})
  {
    SCOPED_TRACE(::testing::Message() << "at " << c.frame << (c.walking ? ", walking" : ""));
    // Each look in a game frame of its own, as in a match.
    Match.step(1);
    Refresh();
    // Set after the step, which may have changed the order, so the look finds the one that the
    // case names.
    S(ghost).order = c.walking ? Orders::Move : Orders::PlayerGuard;
    At(c.frame);
    makeUnitGroup(U(ghost)).launchNuke();
    const auto issued = Issued();
    // Holds for the silent looks too: a waiting Ghost stays engaged between commands, unlike one
    // that is released.
    EXPECT_EQ(engagedUnits[U(ghost)], 1);
    if (!c.walks)
    {
      EXPECT_TRUE(issued.empty());
      continue;
    }
    ASSERT_EQ(issued.size(), 1u);
    EXPECT_EQ(issued[0].type, bwsim::kRightClickPosition);
    EXPECT_EQ(Position(issued[0].x, issued[0].y), Position(40 * 32, 20 * 32));
  }
  // The scene's own profile goes back in place before known ends with this test, so that the
  // pointer is not left on a dead local.
  enemyProfile = Enemies.get();
}

// A waiting Ghost that strikes walks nowhere besides; it is looked at again 120 frames and a
// look's pause later.
TEST_F(BramixSpellOrders, AStrikingGhostWalksNowhereAndWaits120FramesAndAPause)
{
  const int ghost = Add(Me, Ghost, CasterX, CasterY);
  // The scene of AStrikeOnThreeTurrets: three Turrets together pass the score for a strike, and
  // the Spotter is the one own unit near them.
  for (const Piece& piece : {Silo, Turret, Shifted(Turret, 64, 0), Shifted(Turret, 0, 64), Spotter})
    Put(piece, CasterX + piece.dx, CasterY + piece.dy);
  Ready();
  StartKnownEnemies known(State.get(), Own.get(), HomeOf());
  S(ghost).energy = 100;
  S(ghost).status.cloaked = true;
  // A strike at 1000 is followed by 120 frames plus the pause of 24, so 1143 is one frame short
  // and 1144 strikes again. The match is not stepped, so missile, energy and targets are still
  // there.
  for (const auto& [frame, strikes] : {std::pair<int, bool>{1000, true}, {1143, false}, {1144, true}})
  {
    SCOPED_TRACE(frame);
    At(frame);
    makeUnitGroup(U(ghost)).launchNuke();
    const auto issued = Issued();
    // For the look at 1143 this also rules out a walk to the known enemy start during the wait.
    ASSERT_EQ(issued.size(), strikes ? 1u : 0u);
    if (strikes)
    {
      EXPECT_EQ(issued[0].type, bwsim::kUseTechPosition);
    }
  }
  enemyProfile = Enemies.get();
}

// Two looks at one target: the first finds it too far for a shock and answers with a move, the
// second follows from nearer by. The Vessel has full hit points, as the spacing rules differ for a
// wounded one.
TEST_F(BramixSpellOrders, AHealthyVesselMovesCloserAndCastsSixFramesLater)
{
  const int vessel = Add(Me, Vessel, CasterX, CasterY);
  const int templar = Add(Foe, UnitTypes::Protoss_High_Templar, CasterX + 320, CasterY);
  Add(Foe, UnitTypes::Protoss_High_Templar, CasterX + 320, CasterY + 100);
  Add(Me, UnitTypes::Terran_Medic, CasterX + 250, CasterY + 200);  // sees them, fights nobody
  Ready();
  S(vessel).energy = 100;
  // Just the first Templar loses its shields. The other is there so that the first is not a lone
  // candidate, which would get no shock.
  S(templar).shields = 0;
  At(1000);
  makeUnitGroup(U(vessel)).castEmpShockwave();
  auto issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].type, bwsim::kRightClickPosition);
  // The Templar is 320 pixels off on the same row. Going 96 of them leaves 224, measured centre to
  // centre.
  EXPECT_EQ(Position(issued[0].x, issued[0].y), Position(CasterX + 96, CasterY));

  // Steps the match until the move has been carried out. The limit of 40 frames ends the loop
  // should the Vessel not get there, and the distance check below then reports it.
  for (int frame = 0; frame < 40 && U(vessel)->getPosition().x() < CasterX + 96; ++frame)
    Match.step(1);
  Refresh();
  // Shows that the range is no longer an obstacle, so the silence at 1005 can only be the pause
  // after the move.
  ASSERT_LT(U(vessel)->getDistance(U(templar)->getPosition()), 288);
  // The looks go by the frame set with At, not by the number of steps just run: 1005 is five
  // frames after the first look and 1006 is six.
  At(1005);
  makeUnitGroup(U(vessel)).castEmpShockwave();
  EXPECT_TRUE(Issued().empty());
  At(1006);
  makeUnitGroup(U(vessel)).castEmpShockwave();
  issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].type, bwsim::kUseTechPosition);
}

// Two Dark Archons of weight 1 each make a centre only within 64 pixels of each other, edge to
// centre.
TEST_F(BramixSpellOrders, AShockCountsTheUnitsWithin64OfTheCentre)
{
  const int vessel = Add(Me, Vessel, CasterX, CasterY);
  const int first = Add(Foe, UnitTypes::Protoss_Dark_Archon, CasterX + 100, CasterY);
  const int second = Add(Foe, UnitTypes::Protoss_Dark_Archon, CasterX + 100, CasterY + 100);
  Ready();
  // Without shields to count, a shock depends on the weights: 1 for one Dark Archon alone, 2 once
  // the other lies close enough.
  S(first).shields = S(second).shields = 0;
  int frame = 1000;
  for (const auto& [distance, casts] : {std::pair<int, bool>{64, true}, {65, false}})
  {
    SCOPED_TRACE(distance);
    // Otherwise the shock of the first round would still be remembered in the second and could
    // explain its silence.
    clearSpellOrderMemory();
    // Moves the second Archon down from the first one's row a pixel at a time until the measured
    // distance fits, which spares the test from knowing the unit's size. Positions are kept in
    // 256ths of a pixel and are read back without a Refresh.
    for (int y = CasterY; y < CasterY + 200 && U(second)->getDistance(U(first)->getPosition()) != distance; ++y)
      S(second).y256 = y * 256;
    // Fails when the search ran through its 200 pixels without a match; the shock would then be
    // tested at a wrong distance.
    ASSERT_EQ(U(second)->getDistance(U(first)->getPosition()), distance);
    S(vessel).energy = 100;
    // The rounds look at 2000 and 3000, far enough apart for no pause to reach from one into the
    // other.
    At(frame += 1000);
    makeUnitGroup(U(vessel)).castEmpShockwave();
    const auto issued = Issued();
    ASSERT_EQ(issued.size(), casts ? 1u : 0u);
    if (casts)
    {
      EXPECT_EQ(issued[0].type, bwsim::kUseTechPosition);
    }
  }
}

TEST_F(BramixSpellOrders, ACentreNearARecentShockWaits168FramesButNot169)
{
  const int first = Add(Foe, UnitTypes::Protoss_High_Templar, CasterX + 100, CasterY);
  const int second = Add(Foe, UnitTypes::Protoss_High_Templar, CasterX + 190, CasterY);
  std::vector<int> vessels;
  // One Vessel for each look. The pause of a caster then plays no part, and what holds the second
  // one back has to be the recent shock.
  for (int i = 0; i < 3; ++i)
    vessels.push_back(Add(Me, Vessel, CasterX, CasterY + 40 * i));
  Ready();
  S(first).shields = S(second).shields = 0;
  for (int vessel : vessels)
    S(vessel).energy = 200;

  At(1000);
  makeUnitGroup(U(vessels[0])).castEmpShockwave();
  auto issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  // Fixes where the remembered shock lies; the distance of 90 pixels to the second Templar is
  // counted from here.
  EXPECT_EQ(Position(issued[0].x, issued[0].y), U(first)->getPosition());
  // The second Templar, 90 px from the centre of that shock, waits while it is recent.
  At(1168);
  makeUnitGroup(U(vessels[1])).castEmpShockwave();
  EXPECT_TRUE(Issued().empty());
  // One frame past the 168. A fresh Vessel looks, as the one before had its look just a frame ago.
  At(1169);
  makeUnitGroup(U(vessels[2])).castEmpShockwave();
  issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(Position(issued[0].x, issued[0].y), U(second)->getPosition());
}

// A recent shock keeps off the centres under 96 pixels from its own, only for a healthy Vessel: a
// Vessel below 50 hit points and shields shocks them all the same.
TEST_F(BramixSpellOrders, ARecentShockKeepsAHealthyVesselOffCentresUnder96PixelsAway)
{
  const int first = Add(Foe, UnitTypes::Protoss_High_Templar, CasterX + 100, CasterY);
  const int second = Add(Foe, UnitTypes::Protoss_High_Templar, CasterX + 196, CasterY);
  std::vector<int> vessels;
  for (int i = 0; i < 2; ++i)
    vessels.push_back(Add(Me, Vessel, CasterX, CasterY + 40 * i));
  Ready();
  S(first).shields = S(second).shields = 0;
  // Here apart is the distance between the two Templars, and hitPoints are those of the Vessel
  // that looks second.
  struct Case
  {
    int apart, hitPoints;
    bool casts;
  };
  int frame = 1000;
  // The pairs hold both limits: 96 apart is free and 95 is not at full health, then at 95 apart a
  // Vessel with 49 hit points shocks and one with 50 waits.
  for (const Case& c : {Case{96, 200, true}, Case{95, 200, false}, Case{95, 49, true}, Case{95, 50, false}})
  {
    SCOPED_TRACE(::testing::Message() << c.apart << " apart, " << c.hitPoints);
    clearSpellOrderMemory();
    // Moves the second Templar along its row: with 95 apart it stands at 600 + 100 + 95 = 795.
    S(second).x256 = (CasterX + 100 + c.apart) * 256;
    ASSERT_EQ(U(second)->getPosition().x() - U(first)->getPosition().x(), c.apart);
    for (int vessel : vessels)
      S(vessel).energy = 200;
    // The first Vessel keeps full health in every round, as it has to set the recent shock in the
    // usual way.
    Hp(vessels[1], c.hitPoints);
    At(frame += 1000);
    makeUnitGroup(U(vessels[0])).castEmpShockwave();
    auto issued = Issued();
    ASSERT_EQ(issued.size(), 1u);
    // The rest of the round means nothing unless the first shock lies on the first Templar.
    ASSERT_EQ(Position(issued[0].x, issued[0].y), U(first)->getPosition());
    // Well inside the 168 frames for which a shock counts as recent, so distance and health alone
    // decide.
    At(frame + 100);
    makeUnitGroup(U(vessels[1])).castEmpShockwave();
    issued = Issued();
    ASSERT_EQ(issued.size(), c.casts ? 1u : 0u);
    if (c.casts)
    {
      EXPECT_EQ(issued[0].type, bwsim::kUseTechPosition);
      EXPECT_EQ(Position(issued[0].x, issued[0].y), U(second)->getPosition());
    }
  }
}

// A shock would drain the casters loaded in an own Bunker: a centre within 64 of an own unit
// with 65 energy or more that cannot cast now is passed over for the next one; a caster free
// to act is no reason.
TEST_F(BramixSpellOrders, AShockSparesACentreNearALoadedOwnCasterWith65Energy)
{
  const int vessel = Add(Me, Vessel, CasterX, CasterY);
  const int first = Add(Foe, UnitTypes::Protoss_High_Templar, CasterX + 100, CasterY);
  const int second = Add(Foe, UnitTypes::Protoss_High_Templar, CasterX + 190, CasterY);
  // Stands 60 pixels below the first Templar in all rounds. Having no energy to lose, it does not
  // hold a shock back by itself.
  const int bunker = Add(Me, UnitTypes::Terran_Bunker, CasterX + 100, CasterY + 60);
  const int medic = Add(Me, UnitTypes::Terran_Medic, CasterX + 100, CasterY + 60);
  Ready();
  S(first).shields = S(second).shields = 0;
  int frame = 1000;
  // Loaded with 65 energy the Medic protects the spot, with 64 she has one point too little, and
  // free with 200 she can cast for herself and does not count.
  const struct
  {
    int energy;
    bool loaded, spared;
  } cases[] = {{65, true, true}, {64, true, false}, {200, false, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.energy << (c.loaded ? " loaded" : " free"));
    clearSpellOrderMemory();
    // Loading is written straight into the state, and kNoUnit takes her out again, so no command
    // or boarding time enters the scene.
    S(medic).status.transport = c.loaded ? bunker : bwsim::kNoUnit;
    // Put back in each round, so that the distances checked below do not depend on what the round
    // before did with her.
    S(medic).x256 = (CasterX + 100) * 256;
    S(medic).y256 = (CasterY + 60) * 256;
    S(vessel).energy = 200;
    S(medic).energy = c.energy;
    At(frame += 1000);
    ASSERT_EQ(U(medic)->isLoaded(), c.loaded);
    // Together with the next check this keeps the case clear: the Medic is near the first centre
    // and not near the second, so she can rule out one and leave the other.
    ASSERT_LE(U(medic)->getDistance(U(first)->getPosition()), 64);
    ASSERT_GT(U(medic)->getDistance(U(second)->getPosition()), 64);
    makeUnitGroup(U(vessel)).castEmpShockwave();
    const auto issued = Issued();
    ASSERT_EQ(issued.size(), 1u);
    EXPECT_EQ(issued[0].type, bwsim::kUseTechPosition);
    // Every round ends in a shock and only its spot tells the result: with 65 energy loaded it
    // moves to the second Templar, 90 pixels further along.
    EXPECT_EQ(Position(issued[0].x, issued[0].y), U(c.spared ? second : first)->getPosition());
  }
}

// The spells' reach: one unit moved along its row to a gap from another, edge to edge.
class BramixSpellReach : public BramixSpellOrders
{
protected:
  // Side by side on a row, the gap follows the moved unit's x one for one; `away` is the side
  // it moves to as the gap grows.
  void Gap(int moved, int fixed, int gap, int away)
  {
    // Adds the missing pixels in 256ths. For the Medic, left of her target with away at -1, going
    // from 417 to 416 gives -1 * (416 - 417) * 256 = 256, one pixel to the right and so nearer.
    S(moved).x256 += away * (gap - U(moved)->getDistance(U(fixed))) * 256;
    // Lets the match take in the new position before the look. Units may act during this frame,
    // which is why the gap is checked after it and why the tests write energy and health again.
    Match.step(1);
    Refresh();
    ASSERT_EQ(U(moved)->getDistance(U(fixed)), gap);
    // Each gap is looked at in the same frame 1000, which works because nothing is remembered from
    // the look before.
    clearSpellOrderMemory();
    At(1000);
  }

  // The one command issued, of the type; none wanted when `type` is 0.
  void ExpectOnly(int type, int target = -1, Position at = Positions::None)
  {
    const auto issued = Issued();
    // With type 0 the other two arguments are ignored, so a caller may pass them for both
    // outcomes.
    if (type == 0)
    {
      EXPECT_TRUE(issued.empty());
      return;
    }
    ASSERT_EQ(issued.size(), 1u);
    EXPECT_EQ(issued[0].type, type);
    // Unit ids are not negative, so -1 can mean that the target is not to be checked;
    // Positions::None does the same for the spot.
    if (target >= 0)
    {
      EXPECT_EQ(issued[0].target, target);
    }
    if (at != Positions::None)
    {
      EXPECT_EQ(Position(issued[0].x, issued[0].y), at);
    }
  }
};

// A shock needs a second enemy within 500 of the Vessel, edge to edge: one at 501 leaves the
// near High Templar a lone candidate, unshocked; the same one at 500 lets it be shocked.
TEST_F(BramixSpellReach, AShockCountsCandidatesWithin500OfTheVesselButNot501)
{
  const int vessel = Add(Me, Vessel, CasterX, CasterY);
  // Put does not apply the piece's shields; they are set to 0 in the loop, after the step of each
  // round.
  const int templar = Put(WithShields(HighTemplar, 0), CasterX + HighTemplar.dx, CasterY);
  // A Probe, which acquires nothing and stays put, no centre itself; a depot keeps it in sight.
  const int far = Add(Foe, UnitTypes::Protoss_Probe, CasterX + 700, CasterY);
  Add(Me, UnitTypes::Terran_Supply_Depot, CasterX + 560, CasterY + 112);
  Ready();
  S(vessel).energy = 100;
  // The far gap comes first, so the Probe moves one pixel nearer for the second round and nothing
  // else in the scene changes.
  for (const int reach : {501, 500})
  {
    SCOPED_TRACE(::testing::Message() << "second candidate at " << reach);
    // The Probe stands to the right of the Vessel and is the one moved, so the Templar keeps its
    // distance in both rounds.
    Gap(far, vessel, reach, 1);
    // Shields regrown over the step would make it no centre.
    S(templar).shields = 0;
    makeUnitGroup(U(vessel)).castEmpShockwave();
    ExpectOnly(reach > 500 ? 0 : bwsim::kUseTechPosition, -1, U(templar)->getPosition());
  }
}

// A Medic looks at enemies within 416 of it, edge to edge: a Hydralisk walled off beyond any
// path, which the ground distance does not hold back, is blinded at 416 but not at 417.
TEST_F(BramixSpellReach, AFlareReachesEnemiesWithin416OfTheMedicButNot417)
{
  // The hit points of the piece are not applied by Put; the loop writes them.
  const int hydralisk = Put(Hydralisk80, PocketX, PocketY);
  // Placed roughly; Gap then brings her to the exact distance, and she is the one to move because
  // the Hydralisk has to stay in its pocket.
  const int medic = Add(Me, Medic, PocketX - 600, PocketY);
  // In sight of the pocket, out of the Hydralisk's range.
  Add(Me, UnitTypes::Terran_Supply_Depot, 38 * 32, PocketY);
  Ready();
  for (const int reach : {417, 416})
  {
    SCOPED_TRACE(::testing::Message() << "Hydralisk at " << reach);
    Gap(medic, hydralisk, reach, -1);
    // Renewed after the step in Gap. With 80 hit points against 230 energy the Hydralisk is well
    // above the limit of 50, so the reach alone decides.
    Hp(hydralisk, 80);
    S(medic).energy = 230;
    makeUnitGroup(U(medic)).castOpticalFlare();
    ExpectOnly(reach > 416 ? 0 : bwsim::kUseTechUnit, hydralisk);
  }
}
}  // namespace
