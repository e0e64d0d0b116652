// The bunker manager filling and emptying Bunkers and the sweep scan manager's schedule, in
// scripted scenes.
#include "OrderScene.h"

#include "core/BunkerManager.h"
#include "core/PlayerProfileExt.h"
#include "core/SweepScanManager.h"
#include "military/DefenseManager.h"
#include "military/Random.h"
#include "military/WarManager.h"
#include "production/BaseManager.h"
#include "production/ConstructionManager.h"

#include <cstdlib>
#include <set>

using namespace BWAPI;

namespace
{
class MacroSceneWar : public IWarManager, public MacroManager
{
public:
  void onFrame() override {}
  Position getAttackCheckpoint() override { return checkpoint; }
  int getAttackMode() override { return mode; }
  int getAttackPositionCount() override { return static_cast<int>(positions.size()); }
  int getAttackPositionIndex() override { return index; }
  std::vector<std::pair<int, int>> getAttackPositions() override { return positions; }
  int getAttackStage() override { return stage; }
  bool isTargetUnknown() override { return targetUnknown; }
  void refreshAttackPositionCount() override {}

  // Far from the Bunkers in these scenes, so a scene that leaves it alone has no army beside a
  // Bunker.
  Position checkpoint = Position(3000, 3000);
  int mode = 0, stage = 0, index = 0;
  bool targetUnknown = false;
  std::vector<std::pair<int, int>> positions;
};

// Strategy answers read from two fields at each call, so a scene can switch them between passes.
// The argument of isBionic is ignored.
class BunkerStrategy : public SceneStrategy
{
public:
  BunkerStrategy() : SceneStrategy(false, false) {}
  bool isBionic(bool) override { return bionic; }
  bool isBionicArmyReady() override { return armyReady; }
  bool bionic = false, armyReady = true;
};

// Runs one real BunkerManager over a hand-built scene. The usual order is Add, Ready, Remember,
// then for each case Settle, Load or Park, Pass, and Issued to read the commands. Loading before
// Settle would be lost, because Settle takes the remembered units out of transports.
class BramixBunkerManager : public OrderScene
{
protected:
  BramixBunkerManager() : Defense(nullptr, State.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
  {
    // A global pointer to a member of this fixture. It is set before the manager is built and
    // cleared again in the destructor.
    warManager = &War;
    Manager = std::make_unique<BunkerManager>(Home.get(), &Plan);
  }
  ~BramixBunkerManager() override
  {
    // The members are destroyed after this body, so the globals are cleared here to keep them from
    // dangling into the next test.
    warManager = nullptr;
    defenseManager = nullptr;
  }

  // Sets the clock and runs the manager once without stepping the simulation. Commands are issued
  // but not carried out, and the frame number may jump or repeat freely.
  void Pass(int frame)
  {
    State->frame = frame;
    Manager->onFrame();
  }
  // The commands of the last pass applied and undone: every own unit back where it was
  // placed, standing idle outside any transport.
  void Settle()
  {
    // The step comes first so that pending commands take effect and are then overwritten.
    // Restoring first would let them move or load the units again.
    Match.step(1);
    for (const auto& [id, place] : Places)
    {
      bwsim::UnitState& unit = S(id);
      // Positions are kept in 1/256 of a pixel, so a pixel value has to be multiplied by 256
      // before it is stored here.
      unit.x256 = place.first;
      unit.y256 = place.second;
      unit.order = Orders::PlayerGuard;
      unit.orderTarget = bwsim::kNoUnit;
      unit.moving = false;
      unit.hasTargetPosition = false;
      unit.status.transport = bwsim::kNoUnit;
      // Scene frames start at 0, so -1000 puts any attack in the past.
      unit.status.attackFrame = unit.status.attackFrameEnd = -1000;
    }
    Refresh();
  }
  // Records where the own units stand. Units added later, and enemy or neutral ones, are not put
  // back by Settle unless a test enters them in Places itself. Changing an entry is also how a
  // test moves a unit: the next Settle puts it there.
  void Remember()
  {
    for (BWAPI::Unit* unit : Broodwar->self()->getUnits())
      Places[unit->getID()] = {S(unit->getID()).x256, S(unit->getID()).y256};
  }
  // Put into the Bunker, or out of every one and busy walking.
  void Load(int id, int bunker) { S(id).status.transport = bunker; }
  // The Move order is what makes the unit busy; it gets no target and does not really travel.
  // Tests park every unit that must not be picked as a candidate.
  void Park(int id)
  {
    S(id).status.transport = bwsim::kNoUnit;
    S(id).order = Orders::Move;
  }
  void Idle(int id) { S(id).order = Orders::PlayerGuard; }
  // A row running right in steps of 20 pixels, with ids in that order: Marines(3, 600, 600) stand
  // at x 600, 620 and 640.
  std::vector<int> Marines(int count, int x, int y)
  {
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
      ids.push_back(Add(Me, UnitTypes::Terran_Marine, x + 20 * i, y));
    return ids;
  }

  DefenseManager Defense;
  MacroSceneWar War;
  BunkerStrategy Plan;
  // Held by pointer so that a test can swap in a fresh manager, which knows nothing of Bunkers
  // marked as emptied in earlier passes.
  std::unique_ptr<BunkerManager> Manager;
  // Unit id to x and y in 1/256 pixels.
  std::map<int, std::pair<int, int>> Places;
};

// A Bunker at home (beside the defended chokepoint's tile) and a Marine right beside it.
TEST_F(BramixBunkerManager, PassesRunEvery48FramesUnlessTheAttackOrTheRushHoldsThemBack)
{
  const int bunker = Add(Me, UnitTypes::Terran_Bunker, 800, 800);
  const int marine = Add(Me, UnitTypes::Terran_Marine, 880, 800);
  Ready();
  Remember();
  // Tile 25 is pixel 25 * 32 = 800 on both axes, which is where the Bunker was placed.
  State->defenseChokepointTile = TilePosition(25, 25);
  // True for exactly one command, the Marine's right click on the Bunker. An additional command
  // from any unit makes it false.
  auto loads = [&] {
    const auto issued = Issued();
    return issued.size() == 1 && issued[0].unit == marine && issued[0].type == bwsim::kRightClickUnit &&
           issued[0].target == bunker;
  };

  struct Case
  {
    int frame, mode, stage;
    bool rush, targetUnknown, bionic;
    int alarmAgo;  // frames since enemies were last at the defended chokepoint, -1 never
    bool armyReady;
    int flag;  // bunkerLoadingActive afterwards, 7 where the pass left it alone
    bool loading;
  };
  // Each row sets every input anew, so rows can share a frame. A pass runs on multiples of 48:
  // 8976 is 187 * 48 and 9024 is 188 * 48, while 9000 falls between them and leaves the flag at 7
  // just as 47 and 49 do.
  const Case cases[] = {
      {47, 0, 0, false, false, false, -1, true, 7, false},
      {48, 0, 0, false, false, false, -1, true, 1, true},
      {49, 0, 0, false, false, false, -1, true, 7, false},
      {96, 0, 0, false, false, false, -1, true, 1, true},
      {144, 0, 0, true, false, false, -1, true, 0, false},  // rush
      {192, 0, 0, false, true, false, -1, true, 0, false},  // no target
      // The mass attack: stage 2 only after frame 9000, stage 1 never.
      {8976, 1, 2, false, false, false, -1, true, 0, false},
      {9000, 1, 2, false, false, false, -1, true, 7, false},
      {9024, 1, 2, false, false, false, -1, true, 1, true},
      {9024, 1, 1, false, false, false, -1, true, 0, false},
      {9024, 1, 0, false, false, false, -1, true, 1, true},
      {9024, 1, 3, false, false, false, -1, true, 1, true},
      // Bionic play with an attack under way and fewer than 20 war units: no filling.
      {9072, 0, 1, false, false, true, -1, true, 0, false},
      {9072, 0, 0, false, false, true, -1, true, 1, true},
      // Enemies at the chokepoint within 1080 frames while the bionic army is not ready.
      {9120, 0, 0, false, false, false, 1080, false, 0, false},
      {9120, 0, 0, false, false, false, 1081, false, 1, true},
      {9120, 0, 0, false, false, false, 1080, true, 1, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.frame);
    // 7 is neither of the values a pass writes, so finding it afterwards proves that the flag was
    // not touched.
    bunkerLoadingActive = 7;
    State->rush = c.rush ? 1 : 0;
    War.mode = c.mode;
    War.stage = c.stage;
    War.targetUnknown = c.targetUnknown;
    Plan.bionic = c.bionic;
    Plan.armyReady = c.armyReady;
    // An alarm 1080 frames ago at frame 9120 becomes frame 8040. Rows with -1 store 0, and all of
    // them have the army ready, so the alarm rule does not decide them.
    Defense.lastEnemiesAtChokeFrame = c.alarmAgo < 0 ? 0 : c.frame - c.alarmAgo;
    Pass(c.frame);
    EXPECT_EQ(bunkerLoadingActive, c.flag);
    EXPECT_EQ(loads(), c.loading);
    // Comes after the commands are read, and takes the Marine out again so that the next row
    // starts with an empty Bunker.
    Settle();
  }
}

// With one seat free, the distance decides the command. Up to 96 pixels the candidate right-clicks
// the Bunker; at 100 it attack-moves to the Bunker's corner, and that longer trip is dropped when
// somebody is already coming or twelve are loaded. An ensnared candidate is not sent even from
// close by.
TEST_F(BramixBunkerManager, ABunkerHoldingThreeTakesOneCandidate)
{
  const int bunker = Add(Me, UnitTypes::Terran_Bunker, 800, 800);
  const std::vector<int> inside = Marines(3, 600, 600);
  // The names give the gap between the edges of the two units, which is what getDistance measures.
  // The centres are further apart, 130 and 125 pixels, and the gap is asserted again in each case.
  const int at96 = Add(Me, UnitTypes::Terran_Marine, 800, 670);
  const int at100 = Add(Me, UnitTypes::Terran_Marine, 800, 925);
  const int coming = Add(Me, UnitTypes::Terran_Marine, 500, 800);
  // Two Dropships for twelve Marines loaded elsewhere.
  const int dropships[] = {Add(Me, UnitTypes::Terran_Dropship, 300, 1500), Add(Me, UnitTypes::Terran_Dropship, 400, 1500)};
  std::vector<int> elsewhere;
  for (int i = 0; i < 2; ++i)
    for (int id : Marines(6, 300, 1100 + 30 * i))
      elsewhere.push_back(id);
  Ready();
  Remember();
  State->defenseChokepointTile = TilePosition(25, 25);
  // The top left corner of the Bunker's build tiles in pixels. The attack move aims at this point
  // and not at the Bunker's centre.
  const Position corner(U(bunker)->getTilePosition().x() * 32, U(bunker)->getTilePosition().y() * 32);

  struct Case
  {
    const char* name;
    int candidate;
    int distance;
    bool incoming, twelveLoaded;
    int type;  // the command the candidate gets, -1 none
    bool ensnared = false;
  };
  const Case cases[] = {
      {"at 96 pixels", at96, 96, false, false, bwsim::kRightClickUnit},
      {"at 100 pixels", at100, 100, false, false, bwsim::kAttackMove},
      {"at 100 with one coming", at100, 100, true, false, -1},
      {"at 100 with twelve loaded", at100, 100, false, true, -1},
      {"at 96 with twelve loaded", at96, 96, false, true, bwsim::kRightClickUnit},
      {"at 96 ensnared", at96, 96, false, false, -1, true},
  };
  // Raised by 48 for each case, so every Pass lands on a frame where the manager works.
  int frame = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Settle();
    // Settle has just emptied the Bunker, so the three go back in for each case.
    for (int id : inside)
      Load(id, bunker);
    // All three outsiders are made busy first and then the one under test is made idle again,
    // which leaves a single possible candidate.
    Park(coming);
    Park(at96);
    Park(at100);
    Idle(c.candidate);
    // Written in both directions because Settle does not reset the timer.
    S(c.candidate).status.ensnareTimer = c.ensnared ? 100 : 0;
    ASSERT_EQ(U(c.candidate)->getDistance(U(bunker)), c.distance);
    // The two flags switch the approach on. The target, 16 pixels in from the corner on each axis,
    // is written either way.
    S(coming).moving = c.incoming;
    S(coming).hasTargetPosition = c.incoming;
    S(coming).targetX = corner.x() + 16;
    S(coming).targetY = corner.y() + 16;
    // Index / 6 puts the first six in one Dropship and the last six in the other. With the three
    // in the Bunker that makes 15 loaded, one short of the sixteen at which filling stops
    // altogether.
    for (std::size_t i = 0; i < elsewhere.size(); ++i)
    {
      Park(elsewhere[i]);
      if (c.twelveLoaded)
        Load(elsewhere[i], dropships[i / 6]);
    }
    Pass(frame += 48);
    // A free seat counts as filling even in the cases where nobody is sent.
    EXPECT_EQ(bunkerLoadingActive, 1);
    const auto issued = Issued();
    if (c.type == -1)
    {
      EXPECT_TRUE(issued.empty());
      continue;
    }
    ASSERT_EQ(issued.size(), 1u);
    EXPECT_EQ(issued[0].unit, c.candidate);
    EXPECT_EQ(issued[0].type, c.type);
    if (c.type == bwsim::kAttackMove)
    {
      EXPECT_EQ(Position(issued[0].x, issued[0].y), corner);
    }
  }

  // A Bunker holding one considers three candidates.
  S(at96).status.ensnareTimer = 0;
  // Everyone is idle after this. Once the others are loaded or parked, four idle Marines remain:
  // at96, at100, coming and the first of elsewhere. Three commands therefore show the limit set by
  // the free seats and not a lack of Marines.
  Settle();
  Load(inside[0], bunker);
  Park(inside[1]);
  Park(inside[2]);
  for (std::size_t i = 1; i < elsewhere.size(); ++i)
    Park(elsewhere[i]);
  Pass(frame += 48);
  EXPECT_EQ(Issued().size(), 3u);
}

// Bionic play keeps the infantry within 320 pixels of the attack position the army is at.
TEST_F(BramixBunkerManager, BionicInfantryWithin320OfTheCurrentAttackPositionIsNoCandidate)
{
  Add(Me, UnitTypes::Terran_Bunker, 800, 800);
  const int marine = Add(Me, UnitTypes::Terran_Marine, 900, 800);
  Ready();
  Remember();
  State->defenseChokepointTile = TilePosition(25, 25);
  // Attack positions are tiles: the second, {40, 25}, is pixel (1280, 800), the target used below.
  War.positions = {{10, 10}, {40, 25}};
  const Position target(40 * 32, 25 * 32);

  struct Case
  {
    bool bionic;
    int index, distance;
    bool filled;
  };
  // Index 0 names a position far from the Marine, while 2 and -1 lie outside the two-entry list.
  // In all three the Marine is not held back and gets sent.
  const Case cases[] = {
      {true, 1, 320, false}, {true, 1, 321, true}, {false, 1, 320, true},
      {true, 0, 320, true},  {true, 2, 320, true}, {true, -1, 320, true},
  };
  int frame = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << c.bionic << " " << c.index << " " << c.distance);
    Plan.bionic = c.bionic;
    War.index = c.index;
    // Puts the Marine's right edge the wanted distance left of the target. For 320 that edge
    // belongs at x 960. Its y stays at 800, the same as the target's, so the gap is purely
    // horizontal.
    Places[marine].first = (target.x() - c.distance - UnitTypes::Terran_Marine.dimensionRight()) * 256;
    Settle();
    ASSERT_EQ(U(marine)->getDistance(target), c.distance);
    Pass(frame += 48);
    const auto issued = Issued();
    ASSERT_EQ(issued.size(), c.filled ? 1u : 0u);
    if (c.filled)
    {
      EXPECT_EQ(issued[0].unit, marine);
    }
  }
}

// Idle infantry within 64 pixels of the Bunker's corner counts as already coming: with two
// inside and one such, a fourth is not sent.
TEST_F(BramixBunkerManager, IdleInfantryBesideTheCornerCountsAsComing)
{
  const int bunker = Add(Me, UnitTypes::Terran_Bunker, 800, 800);
  const std::vector<int> inside = Marines(2, 600, 600);
  const int near = Add(Me, UnitTypes::Terran_Marine, 600, 900);
  const int far = Add(Me, UnitTypes::Terran_Marine, 1200, 1200);
  Ready();
  Remember();
  State->defenseChokepointTile = TilePosition(25, 25);
  const Position corner(U(bunker)->getTilePosition().x() * 32, U(bunker)->getTilePosition().y() * 32);

  // At 64 pixels the near Marine is sent and also counted as coming, so two inside and one coming
  // leave the far Marine at home. One pixel further out it no longer counts, and both are sent.
  int frame = 0;
  for (const auto& [distance, farSent] : {std::pair<int, bool>{64, false}, {65, true}})
  {
    SCOPED_TRACE(distance);
    // The right edge stands the given distance left of the corner and the centre is level with it,
    // so the measured gap is exactly that distance.
    Places[near] = {(corner.x() - distance - UnitTypes::Terran_Marine.dimensionRight()) * 256, corner.y() * 256};
    Settle();
    for (int id : inside)
      Load(id, bunker);
    ASSERT_EQ(U(near)->getDistance(corner), distance);
    Pass(frame += 48);
    const auto issued = Issued();
    ASSERT_EQ(issued.size(), farSent ? 2u : 1u);
    EXPECT_EQ(issued[0].unit, near);
    if (farSent)
    {
      EXPECT_EQ(issued[1].unit, far);
      EXPECT_EQ(issued[1].type, bwsim::kAttackMove);
    }
  }
}

// A full Bunker sends nobody and does not count as filling.
TEST_F(BramixBunkerManager, ABunkerHoldingFourTakesNobody)
{
  const int bunker = Add(Me, UnitTypes::Terran_Bunker, 800, 800);
  const std::vector<int> inside = Marines(4, 600, 600);
  // Idle and close enough to be sent, so a missing command in the first round can come only from
  // the Bunker being full.
  Add(Me, UnitTypes::Terran_Marine, 800, 670);
  Ready();
  Remember();
  State->defenseChokepointTile = TilePosition(25, 25);
  // Three inside is the control: the same scene then issues one command. The frames work out as 48
  // * 1 for four and 48 * 2 for three.
  for (const int loaded : {4, 3})
  {
    SCOPED_TRACE(loaded);
    Settle();
    for (int i = 0; i < loaded; ++i)
      Load(inside[i], bunker);
    // The Marine left outside is made busy, or it would be a second candidate.
    for (int i = loaded; i < 4; ++i)
      Park(inside[i]);
    Pass(48 * (5 - loaded));
    EXPECT_EQ(bunkerLoadingActive, loaded == 4 ? 0 : 1);
    EXPECT_EQ(Issued().size(), loaded == 4 ? 0u : 1u);
  }
}

// The Bunkers' infantry is the Marines and the Firebats: only they are sent, and only they
// count as loaded towards the twelve that stop sending from afar.
TEST_F(BramixBunkerManager, OnlyMarinesAndFirebatsFillBunkersAndCountAsLoaded)
{
  const int bunker = Add(Me, UnitTypes::Terran_Bunker, 800, 800);
  // The ids follow this order, so the two expected to be sent are the entries at 0 and 2.
  const UnitType beside[] = {UnitTypes::Terran_Marine, UnitTypes::Terran_Ghost, UnitTypes::Terran_Firebat,
                             UnitTypes::Terran_Medic, UnitTypes::Terran_SCV};
  std::vector<int> besideIds;
  for (int i = 0; i < 5; ++i)
    besideIds.push_back(Add(Me, beside[i], 740 + 30 * i, 870));
  // Away from the Bunker: one to send from afar, the loaded ones and the two to load with them.
  const int far = Add(Me, UnitTypes::Terran_Marine, 1200, 1200);
  // The transport is written straight into the unit state, so one Dropship can be given more than
  // the eight it would normally hold.
  const std::vector<int> loaded = Marines(11, 300, 1100);
  const int firebat = Add(Me, UnitTypes::Terran_Firebat, 300, 1200);
  const int ghost = Add(Me, UnitTypes::Terran_Ghost, 300, 1250);
  const int dropship = Add(Me, UnitTypes::Terran_Dropship, 300, 1500);
  Ready();
  Remember();
  State->defenseChokepointTile = TilePosition(25, 25);

  // Has to run after each Settle, which takes everybody out of the Dropship and makes them idle.
  const auto busy = [&] {
    for (int id : loaded)
      Load(id, dropship);
    Park(firebat);
    Park(ghost);
  };
  Settle();
  busy();
  // Leaves the five units beside the Bunker as the only idle infantry or workers, so the set of
  // senders shows which types are accepted.
  Park(far);
  Pass(48);
  std::set<int> sent;
  for (const bwsim::Command& command : Issued())
  {
    EXPECT_EQ(command.type, bwsim::kRightClickUnit);
    EXPECT_EQ(command.target, bunker);
    sent.insert(command.unit);
  }
  EXPECT_EQ(sent, (std::set<int>{besideIds[0], besideIds[2]}));

  // Eleven Marines loaded and a twelfth unit with them: a Firebat stops the far Marine.
  int frame = 48;
  // With the Firebat aboard, 11 + 1 = 12 count as loaded and the far Marine stays. With the Ghost
  // aboard the count remains 11 and he is sent.
  for (const auto& [twelfth, farSent] : {std::pair<int, bool>{firebat, false}, {ghost, true}})
  {
    SCOPED_TRACE(twelfth);
    Settle();
    busy();
    for (int id : besideIds)
      Park(id);
    // Comes after busy, which has just taken both units out of the transport.
    Load(twelfth, dropship);
    Pass(frame += 48);
    const auto issued = Issued();
    ASSERT_EQ(issued.size(), farSent ? 1u : 0u);
    if (farSent)
    {
      EXPECT_EQ(issued[0].unit, far);
      EXPECT_EQ(issued[0].type, bwsim::kAttackMove);
    }
  }
}

// Four Bunkers of four make sixteen loaded. The fifth Bunker at home has free seats and an idle
// Marine next to it, yet nobody is sent and the flag is 0. The forward Bunker still gets its
// unload command, so emptying does not depend on filling being allowed.
TEST_F(BramixBunkerManager, SixteenLoadedFillNothingButForwardBunkersAreStillEmptied)
{
  std::vector<int> full;
  for (int i = 0; i < 4; ++i)
  {
    full.push_back(Add(Me, UnitTypes::Terran_Bunker, 650 + 100 * i, 800));
    // Loaded while the scene is being built, which lasts here because no Settle runs before the
    // single pass.
    for (int id : Marines(4, 300, 1000 + 30 * i))
      Load(id, full.back());
  }
  const int room = Add(Me, UnitTypes::Terran_Bunker, 800, 650);
  Add(Me, UnitTypes::Terran_Marine, 800, 580);
  // Nobody is inside; the unload command is given all the same.
  const int forward = Add(Me, UnitTypes::Terran_Bunker, 1800, 300);
  Ready();
  State->defenseChokepointTile = TilePosition(25, 25);
  Pass(48);
  EXPECT_EQ(bunkerLoadingActive, 0);
  const auto issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].unit, forward);
  EXPECT_EQ(issued[0].type, bwsim::kUnloadAll);
  (void)room;
}

// A Bunker outside the home and natural regions, 400 pixels from the attack checkpoint and
// from the defended chokepoint's tile, no mineral field near, a Zergling 180 pixels away.
TEST_F(BramixBunkerManager, AForwardBunkerIsEmptiedAndKeptEmptyUnlessAnEnemyIsInReach)
{
  const int bunker = Add(Me, UnitTypes::Terran_Bunker, 1800, 400);
  const int marine = Add(Me, UnitTypes::Terran_Marine, 1800, 1000);
  const int zergling = Add(Foe, UnitTypes::Zerg_Zergling, 1800, 584);
  Ready();
  Remember();
  const Position at = U(bunker)->getPosition();
  War.checkpoint = Position(at.x() - 400, at.y());
  // Division to whole tiles can bring the chokepoint up to 31 pixels nearer than 400, so the
  // distance that matters is asserted below.
  State->defenseChokepointTile = TilePosition(at.x() / 32, (at.y() + 400) / 32);
  ASSERT_EQ(Match.unit(Me, zergling)->getDistance(at), 180);
  ASSERT_GE(U(bunker)->getDistance(Position(State->defenseChokepointTile.x() * 32, State->defenseChokepointTile.y() * 32)),
            320);

  Pass(48);
  auto issued = Issued();
  // A single command also shows that the idle Marine is not sent to the Bunker being emptied.
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].unit, bunker);
  EXPECT_EQ(issued[0].type, bwsim::kUnloadAll);
  EXPECT_EQ(bunkerLoadingActive, 0);
  // Marked: left alone while the army and the defence stay away.
  Pass(96);
  EXPECT_TRUE(Issued().empty());
  // The attack checkpoint comes near: it is filled again.
  War.checkpoint = Position(at.x() - 200, at.y());
  Pass(144);
  issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].unit, marine);
  // Moves the army away again, so the filling below can be due only to the enemy in reach.
  War.checkpoint = Position(at.x() - 400, at.y());

  // With U-238 Shells the Zergling is within reach: not emptied, filled.
  Settle();
  // The old manager has this Bunker marked from the first pass. A fresh one has to decide anew,
  // with the longer range in force.
  Manager = std::make_unique<BunkerManager>(Home.get(), &Plan);
  // The upgrade lengthens Marine range by one tile, 32 pixels, which brings the Zergling at 180
  // into reach.
  Upgrade(UpgradeTypes::U_238_Shells, 1);
  Pass(192);
  issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].unit, marine);
  EXPECT_EQ(issued[0].type, bwsim::kAttackMove);
  EXPECT_EQ(bunkerLoadingActive, 1);
}

// A forward Bunker within 224 pixels of the attack checkpoint stays manned; at 225 it is emptied.
TEST_F(BramixBunkerManager, AForwardBunkerWithin224OfTheAttackCheckpointStaysManned)
{
  const int bunker = Add(Me, UnitTypes::Terran_Bunker, 1800, 400);
  const int marine = Add(Me, UnitTypes::Terran_Marine, 1800, 1000);
  Ready();
  Remember();
  const Position at = U(bunker)->getPosition();
  State->defenseChokepointTile = TilePosition(at.x() / 32, (at.y() + 400) / 32);
  int frame = 0;
  for (const auto& [distance, emptied] : {std::pair<int, bool>{224, false}, {225, true}})
  {
    SCOPED_TRACE(distance);
    Position checkpoint = at;
    // Walks the checkpoint left one pixel at a time until the measured gap fits, so the Bunker's
    // own size need not be known. The assertion after it catches a walk that never hit the
    // distance.
    for (int x = at.x(); x > 0 && U(bunker)->getDistance(checkpoint) != distance; --x)
      checkpoint = Position(x, at.y());
    ASSERT_EQ(U(bunker)->getDistance(checkpoint), distance);
    War.checkpoint = checkpoint;
    // A Bunker marked as emptied would carry over into the next case, so each case gets its own
    // manager.
    Manager = std::make_unique<BunkerManager>(Home.get(), &Plan);
    Settle();
    Pass(frame += 48);
    const auto issued = Issued();
    ASSERT_EQ(issued.size(), 1u);
    // Staying manned shows as the distant Marine being called in, emptying as the Bunker's own
    // unload command.
    EXPECT_EQ(issued[0].unit, emptied ? bunker : marine);
    EXPECT_EQ(issued[0].type, emptied ? bwsim::kUnloadAll : bwsim::kAttackMove);
  }
}

// A forward Bunker guarding a mineral field within 448 pixels stays manned.
TEST_F(BramixBunkerManager, AForwardBunkerBesideAMineralFieldIsNotEmptied)
{
  const int bunker = Add(Me, UnitTypes::Terran_Bunker, 1800, 400);
  const int marine = Add(Me, UnitTypes::Terran_Marine, 1800, 1000);
  const int field = Match.place(Match.world().neutralPlayer(), UnitTypes::Resource_Mineral_Field, 1800, 900);
  Ready();
  Remember();
  const Position at = U(bunker)->getPosition();
  War.checkpoint = Position(at.x() - 400, at.y());
  State->defenseChokepointTile = TilePosition(at.x() / 32, (at.y() + 400) / 32);
  int frame = 0;
  for (const auto& [distance, emptied] : {std::pair<int, bool>{448, false}, {449, true}})
  {
    SCOPED_TRACE(distance);
    // Slides the field up towards the Bunker until the gap fits. The field is neutral and so not
    // among the remembered places, which means Settle leaves it where this loop put it.
    for (int y = 1000; y > 600 && U(field)->getDistance(at) != distance; --y)
      S(field).y256 = y * 256;
    Settle();
    ASSERT_EQ(U(field)->getDistance(at), distance);
    // Fresh for each distance, so that no mark from an earlier pass decides the result.
    Manager = std::make_unique<BunkerManager>(Home.get(), &Plan);
    Pass(frame += 48);
    const auto issued = Issued();
    ASSERT_EQ(issued.size(), 1u);
    EXPECT_EQ(issued[0].unit, emptied ? bunker : marine);
    EXPECT_EQ(issued[0].type, emptied ? bwsim::kUnloadAll : bwsim::kAttackMove);
  }
}

// Two Marines are inside and nobody is outside, so the random rule is the one thing that could
// give a command. The passes up to frame 9984 are checked together at the end, since any command
// issued on the way would still be listed.
TEST_F(BramixBunkerManager, NoBunkerIsEmptiedAtRandomBeforeFrame10000)
{
  const int bunker = Add(Me, UnitTypes::Terran_Bunker, 800, 800);
  for (int id : Marines(2, 600, 600))
    Load(id, bunker);
  Ready();
  State->defenseChokepointTile = TilePosition(25, 25);
  for (int frame = 0; frame < 10000; frame += 48)
    Pass(frame);
  EXPECT_TRUE(Issued().empty());

  // From 10000 on, a draw of 0 below 1000 empties it.
  unsigned seed = 1;
  // The seed is searched for and not written down, because the sequence behind a seed differs
  // between C libraries. It relies on the manager's first draw of the pass being the one out of
  // 1000.
  for (;; ++seed)
  {
    std::srand(seed);
    if (randomInt(1000) == 0)
      break;
  }
  // The neighbouring seed serves as the counterexample and is first checked not to draw 0. That
  // check uses up the draw, so the seed is set once more before the pass.
  std::srand(seed + 1);
  ASSERT_NE(randomInt(1000), 0);
  std::srand(seed + 1);
  // 10032 is 209 * 48, the first pass frame after 10000.
  Pass(10032);
  EXPECT_TRUE(Issued().empty());
  std::srand(seed);
  Pass(10080);
  const auto issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].type, bwsim::kUnloadAll);
}

// From frame 10000 a draw of 0 empties a Bunker only with somebody inside, no candidate to
// send and no enemy within 160 pixels.
TEST_F(BramixBunkerManager, ARandomEmptyingNeedsInfantryInsideNoCandidateAndNoEnemyNear)
{
  const int bunker = Add(Me, UnitTypes::Terran_Bunker, 800, 800);
  const std::vector<int> inside = Marines(2, 600, 600);
  const int candidate = Add(Me, UnitTypes::Terran_Marine, 880, 800);
  const int zergling = Add(Foe, UnitTypes::Zerg_Zergling, 800, 1000);
  Ready();
  Remember();
  State->defenseChokepointTile = TilePosition(25, 25);
  const Position at = U(bunker)->getPosition();
  unsigned seed = 1;
  // Finds a seed whose first draw is 0, so that in every case below the draw would allow emptying
  // and the other conditions decide.
  for (;; ++seed)
  {
    std::srand(seed);
    if (randomInt(1000) == 0)
      break;
  }

  struct Case
  {
    const char* name;
    int loaded;
    bool candidate;
    int enemyAt;  // pixels from the Bunker, 0 none
    bool emptied;
  };
  const Case cases[] = {
      {"two inside", 2, false, 0, true},
      {"nobody inside", 0, false, 0, false},
      {"a candidate beside", 2, true, 0, false},
      {"a Zergling at 160", 2, false, 160, false},
      {"a Zergling at 161", 2, false, 161, true},
  };
  int frame = 10032;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The Zergling is no own unit, so it is entered in Places by hand for Settle to hold it there.
    // Its right edge stands the given distance left of the Bunker's centre; for 0 it goes down to
    // y 1800, far out of the way.
    Places[zergling] = {(at.x() - c.enemyAt - UnitTypes::Zerg_Zergling.dimensionRight()) * 256,
                        c.enemyAt == 0 ? 1800 * 256 : at.y() * 256};
    // Written now as well, so that the step inside Settle already runs with the Zergling in its
    // new place.
    S(zergling).x256 = Places[zergling].first;
    S(zergling).y256 = Places[zergling].second;
    Settle();
    for (int i = 0; i < c.loaded; ++i)
      Load(inside[i], bunker);
    for (int i = c.loaded; i < 2; ++i)
      Park(inside[i]);
    if (!c.candidate)
      Park(candidate);
    if (c.enemyAt != 0)
    {
      ASSERT_EQ(Match.unit(Me, zergling)->getDistance(at), c.enemyAt);
    }
    // Set right before the pass, so that nothing else can use up the draw of 0.
    std::srand(seed);
    Pass(frame += 48);
    // Other commands are allowed here, such as a candidate being sent in; just the Bunker's unload
    // is looked for.
    bool unloaded = false;
    for (const bwsim::Command& command : Issued())
      unloaded = unloaded || (command.unit == bunker && command.type == bwsim::kUnloadAll);
    EXPECT_EQ(unloaded, c.emptied);
  }
}

// Under defence only the infantry of the Bunker's own region is sent; otherwise any.
TEST_F(BramixBunkerManager, UnderDefenceInfantryOutsideTheBunkersRegionStays)
{
  const int bunker = Add(Me, UnitTypes::Terran_Bunker, 800, 800);
  const int walled = Add(Me, UnitTypes::Terran_Marine, PocketX, PocketY);
  const int open = Add(Me, UnitTypes::Terran_Marine, 500, 800);
  Ready();
  Remember();
  State->defenseChokepointTile = TilePosition(25, 25);
  // The scene depends on the map: one Marine must stand in another region and one in the Bunker's
  // own, or the two rounds could not differ.
  ASSERT_NE(BWTA::getRegion(U(walled)->getPosition()), BWTA::getRegion(U(bunker)->getPosition()));
  ASSERT_EQ(BWTA::getRegion(U(open)->getPosition()), BWTA::getRegion(U(bunker)->getPosition()));
  int frame = 0;
  // Both Marines are sent in the first round, which shows that the walled one is a valid candidate
  // until defending rules him out.
  for (const int defending : {0, 1})
  {
    SCOPED_TRACE(defending);
    State->defenseState = defending;
    Settle();
    Pass(frame += 48);
    std::set<int> sent;
    for (const bwsim::Command& command : Issued())
    {
      EXPECT_EQ(command.type, bwsim::kAttackMove);
      sent.insert(command.unit);
    }
    EXPECT_EQ(sent, defending != 0 ? std::set<int>{open} : (std::set<int>{walled, open}));
  }
  State->defenseState = 0;
}

// Enemy profile with a start location the scene chooses; None means that it is not known.
class SweepSceneEnemies : public EnemyProfile
{
public:
  SweepSceneEnemies(GameState* state, IPlayerProfile* own, IPlayerProfileExt* ext) : EnemyProfile(state, own, ext) {}
  TilePosition getEnemyStartLocation() override { return start; }
  TilePosition start = TilePositions::None;
};

// Runs the sweep scan manager against an enemy start fixed at tile (50, 50). Stations are added
// with Comsat, then Ready and Charge follow before the first Decide. Construction is declared
// before Bases because Bases is built with a pointer to it.
class BramixSweepScans : public OrderScene
{
protected:
  BramixSweepScans()
      : Construction(nullptr, State.get(), Home.get(), nullptr),
        Bases(State.get(), &Construction, Home.get()),
        Scenery(State.get(), Own.get(), Home.get())
  {
    Scenery.start = TilePosition(50, 50);
  }
  // The global must not keep pointing at Bases once the fixture is gone.
  ~BramixSweepScans() override { baseManager = nullptr; }

  // One decision at a given frame. The match is not stepped, so a scan costs no energy and the
  // frames may even run backwards.
  void Decide(int frame)
  {
    State->frame = frame;
    Manager.onFrame();
  }
  // Notes the wanted energy without applying it; Charge writes it into the unit.
  int Comsat(int x, int y, int energy)
  {
    const int id = Add(Me, UnitTypes::Terran_Comsat_Station, x, y);
    Energy[id] = energy;
    return id;
  }
  // Pretends that all base locations were last seen at this frame. A late frame leaves no base
  // worth a random scan, and 0 makes them long unseen.
  void Freshen(int frame)
  {
    for (BWTA::BaseLocation* base : BWTA::getBaseLocations())
      Bases.lastSeenFrame[base] = frame;
  }
  void Charge()
  {
    for (const auto& [id, energy] : Energy)
      S(id).energy = energy;
  }
  // A scan near the enemy start; the scanner's id.
  int ScanNearEnemyStart()
  {
    const auto issued = Issued();
    // Answers -1 for no command and also for more than one, so comparing with a station's id
    // checks the count too.
    if (issued.size() != 1)
      return -1;
    EXPECT_EQ(issued[0].type, bwsim::kUseTechPosition);
    EXPECT_EQ(issued[0].extra, TechTypes::Scanner_Sweep.getID());
    // The start tile is pixel 50 * 32 = 1600, so the scan must land between 1301 and 1899 on each
    // axis.
    EXPECT_LE(std::abs(issued[0].x - 50 * 32), 299);
    EXPECT_LE(std::abs(issued[0].y - 50 * 32), 299);
    return issued[0].unit;
  }

  ConstructionManager Construction;
  BaseManager Bases;
  SweepSceneEnemies Scenery;
  SweepScanManager Manager;
  std::map<int, int> Energy;
};

TEST_F(BramixSweepScans, TheFirstScanWantsFiftyEnergyAndEveryLaterOne150)
{
  const int comsat = Comsat(300, 1500, 60);
  Ready();
  Charge();
  // Two refusals for different reasons: 7584 is a multiple of 96 but too early, 7700 is late
  // enough but off the 96-frame step. 7680 is 80 * 96 and satisfies both.
  Decide(7584);
  Decide(7700);
  EXPECT_TRUE(Issued().empty());
  Decide(7680);
  EXPECT_EQ(ScanNearEnemyStart(), comsat);

  // The enemy base waits 1200 frames. Every base location was looked at lately, so a random
  // base drawn instead is none and the enemy base is scanned in its place, in the same frame.
  Freshen(100000);
  S(comsat).energy = 200;
  // Stops at 8832, which is 1152 frames after the scan. Energy is ample, so the wait alone holds
  // it back.
  for (int frame = 7776; frame < 7680 + 1200; frame += 96)
    Decide(frame);
  EXPECT_TRUE(Issued().empty());
  // 8928 is 1248 frames after the scan, so the wait is over and the one missing point of energy is
  // what prevents the scan.
  S(comsat).energy = 149;
  Decide(8928);
  EXPECT_TRUE(Issued().empty());
  S(comsat).energy = 150;
  bool sawRandomBase = false;
  for (int seed = 1; seed <= 8; ++seed)
  {
    std::srand(seed);
    // Makes the same first draw the manager will make, to know which branch it takes. The seed is
    // then set again so that the manager gets that draw.
    const bool randomBase = randomInt(100) <= 30;
    sawRandomBase = sawRandomBase || randomBase;
    SCOPED_TRACE(randomBase ? "a random base drawn" : "the enemy base drawn");
    std::srand(seed);
    // 1248 is 13 * 96, the shortest step on the 96-frame grid that also clears the 1200-frame
    // wait.
    Decide(8928 + 1248 * seed);
    EXPECT_EQ(ScanNearEnemyStart(), comsat);
  }
  // Makes sure the eight seeds included the fallback from a random base, or the loop would not
  // have tested it.
  EXPECT_TRUE(sawRandomBase);

  // Base locations not looked at for long: a random one drawn is scanned and stamped (a scan
  // of the enemy base stamps none).
  Freshen(0);
  bool scannedBase = false;
  for (int seed = 1; seed <= 40 && !scannedBase; ++seed)
  {
    std::srand(seed);
    const int frame = 28800 + 96 * seed;
    Decide(frame);
    const auto issued = Issued();
    // After a scan of the enemy base the next dozen tries fall within the 1200-frame wait and
    // issue nothing, so they are passed over.
    if (issued.empty())
      continue;
    ASSERT_EQ(issued.size(), 1u);
    // The scan must lie within 299 pixels of a base on both axes, and that same base must carry
    // this frame as its stamp.
    for (BWTA::BaseLocation* base : BWTA::getBaseLocations())
      if (std::abs(issued[0].x - base->getPosition().x()) <= 299 &&
          std::abs(issued[0].y - base->getPosition().y()) <= 299 && Bases.lastSeenFrame[base] == frame)
        scannedBase = true;
  }
  EXPECT_TRUE(scannedBase);
}

// After the first scan a draw under 31 in 100 picks a random base, 31 keeps to the enemy base.
TEST_F(BramixSweepScans, ADrawOf30PicksARandomBaseAnd31TheEnemyBase)
{
  const int comsat = Comsat(300, 1500, 200);
  Ready();
  Charge();
  // Uses up the first scan, which goes to the enemy base; the draw matters from the second one on.
  Decide(7680);
  ASSERT_EQ(ScanNearEnemyStart(), comsat);
  int frame = 7680;
  for (const auto& [draw, randomBase] : {std::pair<int, bool>{30, true}, {31, false}})
  {
    SCOPED_TRACE(::testing::Message() << "a draw of " << draw);
    // The first seed drawing it, whose base search then looks at least once.
    unsigned seed = 1;
    for (;; ++seed)
    {
      std::srand(seed);
      // The second condition keeps the base search from ending before it has looked at anything,
      // which would send the scan back to the enemy base.
      if (randomInt(100) == draw && randomInt(40) != 0)
        break;
    }
    // Also wipes the stamp left by the previous case.
    Freshen(0);
    S(comsat).energy = 200;
    frame += 1248;
    std::srand(seed);
    Decide(frame);
    bool stamped = false;
    // The stamp tells the two outcomes apart, since a scan of the enemy base leaves none.
    for (BWTA::BaseLocation* base : BWTA::getBaseLocations())
      stamped = stamped || Bases.lastSeenFrame[base] == frame;
    EXPECT_EQ(stamped, randomBase);
    if (randomBase)
      EXPECT_EQ(Issued().size(), 1u);
    else
      EXPECT_EQ(ScanNearEnemyStart(), comsat);
  }
}

TEST_F(BramixSweepScans, OverManyScansTheOffsetsRunFromMinus299To299OnEachAxis)
{
  const int comsat = Comsat(300, 1500, 200);
  Ready();
  Charge();
  int low[2] = {0, 0}, high[2] = {0, 0};
  // The range from -299 to 299 has 599 values, so evenly spread draws hit each about five times in
  // 3000 scans. The seeds are fixed, so a given C library repeats the same result.
  for (int scan = 0; scan < 3000; ++scan)
  {
    // Every base looked at lately: each scan goes to the enemy base at (50, 50).
    const int frame = 7680 + 1248 * scan;
    Freshen(frame);
    std::srand(scan + 1);
    Decide(frame);
    const auto issued = Issued();
    ASSERT_EQ(issued.size(), 1u) << "scan " << scan;
    ASSERT_EQ(issued[0].unit, comsat);
    const int offsets[2] = {issued[0].x - 50 * 32, issued[0].y - 50 * 32};
    for (int axis = 0; axis < 2; ++axis)
    {
      low[axis] = std::min(low[axis], offsets[axis]);
      high[axis] = std::max(high[axis], offsets[axis]);
    }
  }
  EXPECT_EQ(low[0], -299);
  EXPECT_EQ(high[0], 299);
  EXPECT_EQ(low[1], -299);
  EXPECT_EQ(high[1], 299);
}

// Seeing the enemy start restarts the 1200-frame wait just as a scan does, but it does not count
// as the first scan. The station has 100 energy, too little for a later scan at 150, and yet it
// scans once the wait is over.
TEST_F(BramixSweepScans, NoScanWhileTheEnemyStartIsInSightAndNoneWithoutOne)
{
  Comsat(300, 1500, 100);
  const int marine = Add(Me, UnitTypes::Terran_Marine, 50 * 32 + 16, 50 * 32 + 16);
  Ready();
  Charge();
  ASSERT_TRUE(Broodwar->isVisible(TilePosition(50, 50)));
  Decide(7680);
  EXPECT_TRUE(Issued().empty());
  // Out of sight now; the next scan waits 1200 frames from the sighting.
  S(marine).x256 = 300 * 256;
  S(marine).y256 = 300 * 256;
  // Visibility is worked out by the simulation, so moving the Marine needs a step before the tile
  // goes dark. The step may also change the station's energy, which is why Charge is called again
  // afterwards.
  Match.step(1);
  Refresh();
  ASSERT_FALSE(Broodwar->isVisible(TilePosition(50, 50)));
  Charge();
  // 1152 frames after the sighting is still too soon, and 1248 is the next step of 96 beyond 1200.
  Decide(7680 + 1152);
  EXPECT_TRUE(Issued().empty());
  Decide(7680 + 1248);
  EXPECT_GE(ScanNearEnemyStart(), 0);

  // A fresh manager has no earlier scan or sighting to wait for, so the missing start location is
  // the reason it stays quiet.
  SweepScanManager unknown;
  Scenery.start = TilePositions::None;
  for (int frame = 7680; frame < 20000; frame += 96)
  {
    State->frame = frame;
    unknown.onFrame();
  }
  EXPECT_TRUE(Issued().empty());
}

TEST_F(BramixSweepScans, OfTwoComsatStationsTheLastScans)
{
  Comsat(300, 1500, 60);
  const int last = Comsat(300, 1700, 60);
  Ready();
  Charge();
  Decide(7680);
  // The expected scanner is the last in the manager's kind of unit group, so the test does not
  // assume that the group keeps the order in which the stations were added.
  const UnitGroup comsats = ownCompletedBuildings(148);
  ASSERT_EQ(comsats.size(), 2u);
  EXPECT_EQ(ScanNearEnemyStart(), comsats.last()->getID());
  (void)last;
}
}  // namespace
