// Orders that fight on their own: patrols, idle units guarding their place, holding units.
#include "Fixtures.h"

#include "bwsim/Combat.h"

#include <BWAPI/Game.h>
#include <BWAPI/Player.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace BWAPI;

namespace bwsim
{
namespace
{
using test::Fight;

// The Drone stands 30 px off the line from (200, 300) to (700, 300), about halfway along, so the
// Marine has to break off its patrol to kill it and then take the patrol up again.
TEST_F(Fight, APatrolWalksBothWaysAndFightsWhatItMeets)
{
  const int marine = place(me, UnitTypes::Terran_Marine, 200, 300);
  const int drone = place(foe, UnitTypes::Zerg_Drone, 450, 330);
  m.step();
  ASSERT_TRUE(mine(marine)->patrol(Position(700, 300)));
  m.step();
  EXPECT_EQ(mine(marine)->getOrder(), Orders::Patrol);
  EXPECT_TRUE(mine(marine)->isPatrolling());
  EXPECT_EQ(mine(marine)->getTargetPosition(), Position(700, 300));

  ASSERT_TRUE(runUntil(400, [&] { return !alive(drone); }));
  EXPECT_EQ(mine(marine)->getOrder(), Orders::Patrol);
  EXPECT_EQ(mine(marine)->getKillCount(), 1);
  // Each end turns it round, for good.
  for (const Position end : {Position(700, 300), Position(200, 300), Position(700, 300)})
  {
    // Only x is compared, as both ends lie at y 300. The 2 px leave room for the Marine to turn
    // just short of the end, before it is seen on the exact pixel.
    ASSERT_TRUE(runUntil(300, [&] { return std::abs(at(marine).x() - end.x()) <= 2; })) << end.x();
    // One frame more for the order to swap its ends. After that the target must no longer be the
    // end just reached, though the Marine still patrols and moves.
    m.step();
    EXPECT_TRUE(mine(marine)->isPatrolling());
    EXPECT_TRUE(mine(marine)->isMoving());
    EXPECT_NE(mine(marine)->getTargetPosition(), end);
  }
}

// Each Marine has a row of its own, 200 px from the next, so the move, the stop, the hold and the
// follow run side by side in one match without getting in each other's way.
TEST_F(Fight, MoveStopHoldAndFollowReadAsTheGameDoes)
{
  const int a = place(me, UnitTypes::Terran_Marine, 200, 200);
  const int b = place(me, UnitTypes::Terran_Marine, 200, 400);
  const int c = place(me, UnitTypes::Terran_Marine, 200, 600);
  const int leader = place(me, UnitTypes::Terran_SCV, 300, 800);
  const int follower = place(me, UnitTypes::Terran_Marine, 200, 800);
  m.step();
  EXPECT_TRUE(mine(a)->isIdle());
  EXPECT_EQ(mine(a)->getOrder(), Orders::PlayerGuard);
  EXPECT_EQ(mine(a)->getTargetPosition(), Position(200, 200));  // never had a destination
  ASSERT_TRUE(mine(a)->move(Position(600, 200)));
  EXPECT_EQ(mine(a)->getOrder(), Orders::Move);  // at the call
  ASSERT_TRUE(mine(b)->move(Position(600, 400)));
  ASSERT_TRUE(mine(c)->holdPosition());
  ASSERT_TRUE(mine(follower)->follow(mine(leader)));
  m.step();
  EXPECT_TRUE(mine(a)->isMoving());
  EXPECT_FALSE(mine(a)->isIdle());
  EXPECT_EQ(mine(a)->getTargetPosition(), Position(600, 200));
  // Angles are in radians, with 0 pointing east.
  EXPECT_NEAR(mine(a)->getAngle(), 0.0, 1e-9);  // heading east
  EXPECT_GT(mine(a)->getVelocityX(), 3.0);
  EXPECT_TRUE(mine(c)->isHoldingPosition());
  EXPECT_TRUE(mine(follower)->isFollowing());
  EXPECT_EQ(mine(follower)->getOrderTarget(), mine(leader));

  // Long enough for b to be well under way and still short of (600, 400), so the stop catches it
  // in mid-walk.
  m.step(20);
  ASSERT_TRUE(mine(b)->stop());
  EXPECT_EQ(mine(b)->getOrder(), Orders::Stop);
  ASSERT_TRUE(mine(leader)->move(Position(300, 1100)));
  // Stop shows only between the call and the next frame, by which time the unit has gone over to
  // PlayerGuard.
  m.step();
  EXPECT_FALSE(mine(b)->isMoving());
  EXPECT_EQ(mine(b)->getOrder(), Orders::PlayerGuard);
  EXPECT_EQ(mine(b)->getTargetPosition(), Position(600, 400));  // the last destination stays

  ASSERT_TRUE(runUntil(200, [&] { return !mine(a)->isMoving() && !mine(leader)->isMoving(); }));
  // The wait above ends when the leader rests, not the follower, so these frames let the follower
  // close up before its distance is measured.
  m.step(20);
  EXPECT_EQ(mine(a)->getPosition(), Position(600, 200));
  EXPECT_EQ(mine(a)->getOrder(), Orders::PlayerGuard);
  EXPECT_TRUE(mine(a)->isIdle());
  EXPECT_TRUE(mine(c)->isHoldingPosition());  // until the next command
  EXPECT_TRUE(mine(follower)->isFollowing());
  EXPECT_LE(mine(follower)->getDistance(mine(leader)), 40);
  // Map y grows downward, so a quarter turn from east, plus pi / 2, is south.
  EXPECT_NEAR(mine(leader)->getAngle(), M_PI / 2, 0.05);  // at rest it still faces south
}

// A unit stopped between pixels and sent to the pixel it reads settles exactly on that pixel,
// whichever way it is off.
TEST_F(Fight, AMoveToTheUnitsOwnPixelSettlesItOnThePixel)
{
  // One pass goes east and one south, so that each pass leaves a fraction of a pixel on one axis
  // and none on the other.
  for (const Position way : {Position(400, 0), Position(0, 400)})
  {
    SCOPED_TRACE(way.x());
    const int ling = place(me, UnitTypes::Zerg_Zergling, 200, 200);
    m.step();
    ASSERT_TRUE(mine(ling)->move(Position(200, 200) + way));
    // The goal is 400 px off, so after 7 frames the Zergling is still walking and the stop catches
    // it between pixels.
    m.step(7);
    ASSERT_TRUE(mine(ling)->stop());
    m.step(2);
    // Positions count in 256ths of a pixel, so the low 8 bits are the fraction: 200 px is 51200,
    // with low bits 0. If the stop happened to fall on a whole pixel the test would prove nothing,
    // hence the ASSERT.
    ASSERT_EQ((at(ling).x256 & 255) != 0, way.x() != 0);
    ASSERT_EQ((at(ling).y256 & 255) != 0, way.y() != 0);
    const Position here = mine(ling)->getPosition();
    ASSERT_TRUE(mine(ling)->move(here));
    // Gives the move a frame to begin, so that a Zergling not yet moving isn't taken for one that
    // has arrived.
    m.step();
    ASSERT_TRUE(runUntil(50, [&] { return !at(ling).moving; }));
    // Compared in 256ths, because getPosition gives whole pixels and would read the same with the
    // fraction still there.
    EXPECT_EQ(at(ling).x256, here.x() * 256);
    EXPECT_EQ(at(ling).y256, here.y() * 256);
    // The next pass starts from the same (200, 200), so the spot has to be empty again.
    m.world().killUnit(ling);
    m.step();
  }
}

// The walker meets a Drone 20 px off its line and must go on to its goal afterwards. The hunter
// has no goal but its prey, so its order ends with the kill.
TEST_F(Fight, AttackMoveFightsOnTheWayAndAttackUnitEndsWithItsTarget)
{
  const int walker = place(me, UnitTypes::Terran_Marine, 200, 300);
  const int hunter = place(me, UnitTypes::Terran_Marine, 200, 700);
  const int onTheWay = place(foe, UnitTypes::Zerg_Drone, 450, 320);
  const int prey = place(foe, UnitTypes::Zerg_Drone, 400, 700);
  m.step();
  ASSERT_TRUE(mine(walker)->attack(Position(800, 300)));
  ASSERT_TRUE(mine(hunter)->attack(mine(prey)));
  m.step();
  EXPECT_EQ(mine(walker)->getOrder(), Orders::AttackMove);
  EXPECT_EQ(mine(walker)->getTargetPosition(), Position(800, 300));
  EXPECT_EQ(mine(hunter)->getOrder(), Orders::AttackUnit);
  EXPECT_EQ(mine(hunter)->getOrderTarget(), mine(prey));
  EXPECT_EQ(mine(hunter)->getTarget(), mine(prey));
  EXPECT_TRUE(mine(hunter)->isAttacking());

  // Kept across frames, since the Marine standing still with the Drone as its target shows only
  // during the fight and is gone once the wait ends.
  bool fought = false;
  ASSERT_TRUE(runUntil(600, [&] {
    fought = fought || (mine(walker)->getTarget() == mine(onTheWay) && !mine(walker)->isMoving());
    return !alive(onTheWay) && !alive(prey);
  }));
  EXPECT_TRUE(fought);
  m.step();
  EXPECT_EQ(mine(hunter)->getOrder(), Orders::PlayerGuard);
  EXPECT_EQ(mine(hunter)->getTarget(), nullptr);
  EXPECT_EQ(mine(walker)->getOrder(), Orders::AttackMove);  // on its way again
  // Arrival ends the attack move in PlayerGuard, so the order tells when to read the position.
  ASSERT_TRUE(runUntil(300, [&] { return mine(walker)->getOrder() == Orders::PlayerGuard; }));
  EXPECT_NEAR(at(walker).x(), 800, 2);
}

// A Marine at (400, 400) fires on an Overlord in range that flies off faster each frame than
// the Marine's shots could bring it down.
struct GuardCase
{
  const char* name;
  // The order the Marine starts under and must be back in at the end.
  Order order;
  // Whether the order lets the unit leave its place after a target; if not, it may not shift by
  // even a pixel.
  bool chases;
};

// Joins the Fight fixture to a test parameter, so that TEST_P runs the same match once for each
// GuardCase.
class Guarding : public Fight, public ::testing::WithParamInterface<GuardCase>
{
};

TEST_P(Guarding, AnIdleUnitChasesWithinItsLeashAndComesBack)
{
  const GuardCase& c = GetParam();
  // The speed upgrade is what lets the Overlord get away alive; if it were shot down, the Marine
  // would turn back for want of a target and not because of its leash.
  upgrade(foe, UpgradeTypes::Pneumatized_Carapace);
  const int marine = place(me, UnitTypes::Terran_Marine, 400, 400);
  const int overlord = place(foe, UnitTypes::Zerg_Overlord, 540, 400);
  // Set straight in the world's state, so that all three orders start the same way, without a
  // command.
  m.world().unit(marine).order = c.order;
  m.step();
  ASSERT_TRUE(theirs(overlord)->move(Position(1260, 400)));
  // Measured eastward only, as the Overlord flees due east along the Marine's own row.
  int farthest = 0;
  bool shot = false;
  // Runs all 800 frames with no early end: the chase, the letting go and the walk back must all be
  // over before the final state is read.
  for (int i = 0; i < 800; ++i)
  {
    m.step();
    farthest = std::max(farthest, at(marine).x() - 400);
    // Latched at the first loss below the full 200 hit points, as Zerg units regenerate and the
    // wound may have healed by the end.
    shot = shot || at(overlord).hp256 < 200 * 256;
  }
  EXPECT_TRUE(shot) << c.name;
  EXPECT_TRUE(alive(overlord)) << c.name;
  if (c.chases)
  {
    // The lower bound shows a real chase rather than a step or two; the upper one allows 8 px
    // beyond the leash for the frame in which it is noticed.
    EXPECT_GT(farthest, 100) << c.name;
    EXPECT_LE(farthest, combat::kGuardLeash + 8) << c.name;
  }
  else
    EXPECT_EQ(farthest, 0) << c.name;
  EXPECT_EQ(mine(marine)->getOrder(), c.order) << c.name;
  EXPECT_FALSE(mine(marine)->isMoving()) << c.name;
  EXPECT_EQ(mine(marine)->getPosition(), Position(400, 400)) << c.name;
  // A unit holding position stands still like the others but does not count as idle.
  EXPECT_EQ(mine(marine)->isIdle(), c.order != Orders::HoldPosition) << c.name;
  // The Overlord let go holds neither the target nor the order's.
  EXPECT_EQ(at(marine).target, kNoUnit) << c.name;
  EXPECT_EQ(at(marine).orderTarget, kNoUnit) << c.name;
}

const GuardCase kGuardCases[] = {
    {"PlayerGuard", Orders::PlayerGuard, true},
    {"Guard", Orders::Guard, true},
    {"HoldPosition", Orders::HoldPosition, false},
};
// The case's name becomes the test's suffix, as in
// Orders/Guarding.AnIdleUnitChasesWithinItsLeashAndComesBack/Guard, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Orders, Guarding, ::testing::ValuesIn(kGuardCases),
                         [](const ::testing::TestParamInfo<GuardCase>& i) { return std::string(i.param.name); });

// ---- Transports ----

// Boards the unit into the transport by the transport's pick-up.
void pickUp(TestMatch& m, BWAPI::Unit* transport, BWAPI::Unit* unit)
{
  // An ASSERT returns from the function it stands in, so this helper must be void, and a failure
  // here ends the helper but not the calling test.
  ASSERT_TRUE(transport->rightClick(unit));
  for (int i = 0; i < 600 && !unit->isLoaded(); ++i)
    m.step();
  ASSERT_TRUE(unit->isLoaded());
}

class Transports : public Fight
{
public:
  // A block of cliff, 160 px square, round (1280, 320).
  static Terrain withCliff()
  {
    // The size is in tiles of 32 px, while setWalkable takes cells of 8 px. Columns 140 to 179
    // cover x 1120 to 1439 and rows 20 to 59 cover y 160 to 479, so the cliff reaches 160 px each
    // way from (1280, 320).
    Terrain terrain(48, 40);
    for (int wy = 20; wy < 60; ++wy)
      for (int wx = 140; wx < 180; ++wx)
        terrain.setWalkable(wx, wy, false);
    return terrain;
  }
  // withCliff is static because it runs before the Fight base, which needs the terrain, is built.
  Transports() : Fight(withCliff()) {}
};

TEST_F(Transports, APickUpFliesToTheUnitAndLoadsItWhateverItsOrderThenReadsPickupIdle)
{
  const int ship = place(me, UnitTypes::Terran_Dropship, 200, 200);
  const int vulture = place(me, UnitTypes::Terran_Vulture, 700, 600);
  m.step();
  ASSERT_TRUE(mine(ship)->rightClick(mine(vulture)));
  m.step();
  EXPECT_EQ(mine(ship)->getOrder(), Orders::PickupTransport);
  // Ordered elsewhere, the Vulture is still fetched.
  ASSERT_TRUE(mine(vulture)->move(Position(900, 700)));
  ASSERT_TRUE(runUntil(900, [&] { return mine(vulture)->isLoaded(); }));
  m.step();
  EXPECT_EQ(mine(ship)->getOrder(), Orders::PickupIdle);
  EXPECT_TRUE(mine(ship)->isIdle());
  EXPECT_EQ(mine(ship)->getLoadedUnits().size(), 1u);
}

// The pick-up is cut short in two ways: the unit dies on the way, or the room it needs is taken
// first.
TEST_F(Transports, APickUpEndsIdleWhenTheUnitDiesOrCannotBoard)
{
  const int ship = place(me, UnitTypes::Terran_Dropship, 200, 200);
  const int marine = place(me, UnitTypes::Terran_Marine, 700, 600);
  const int tank = place(me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 700, 400);
  m.step();
  ASSERT_TRUE(mine(ship)->rightClick(mine(marine)));
  m.step();
  m.world().killUnit(marine);
  m.step(2);
  EXPECT_EQ(mine(ship)->getOrder(), Orders::PickupIdle);
  // A second tank that boards on its own fills the ship before the Goliath is reached.
  pickUp(m, mine(ship), mine(tank));
  const UnitState& shipState = at(ship);
  // Placed just under the ship so that it boards within the 3 frames below, while the Goliath is
  // still far off. A tank takes 4 of a Dropship's 8 places, so the two tanks fill it and the
  // Goliath's 2 no longer fit.
  const int second = place(me, UnitTypes::Terran_Siege_Tank_Tank_Mode, shipState.x(), shipState.bottom() + 20);
  const int goliath = place(me, UnitTypes::Terran_Goliath, 1200, 900);
  m.step();
  ASSERT_TRUE(mine(ship)->rightClick(mine(goliath)));
  ASSERT_TRUE(mine(second)->rightClick(mine(ship)));
  m.step(3);
  EXPECT_TRUE(mine(second)->isLoaded());
  EXPECT_FALSE(mine(goliath)->isLoaded());
  EXPECT_EQ(mine(ship)->getOrder(), Orders::PickupIdle);
}

TEST_F(Transports, AUnitThatRightClicksATransportWalksToIt)
{
  const int ship = place(me, UnitTypes::Terran_Dropship, 300, 300);
  const int marine = place(me, UnitTypes::Terran_Marine, 700, 600);
  m.step();
  ASSERT_TRUE(mine(marine)->rightClick(mine(ship)));
  ASSERT_TRUE(runUntil(900, [&] { return mine(marine)->isLoaded(); }));
  // The ship has not moved, so it was the Marine that did the walking, the reverse of a pick-up.
  EXPECT_EQ(mine(ship)->getPosition(), Position(300, 300));
}

// A unit on its way to board stops where it is once the transport is gone or has no room.
TEST_F(Transports, AUnitWalkingToBoardStopsWhenItCannot)
{
  for (const bool dies : {true, false})
  {
    SCOPED_TRACE(dies);
    const int ship = place(me, UnitTypes::Terran_Dropship, 300, 300);
    // Two tanks fill the ship.
    int tanks[2];
    for (int i = 0; i < 2; ++i)
      tanks[i] = place(me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 300 + 60 * i, 360);
    // Far enough away to be still walking after both tanks have been picked up.
    const int marine = place(me, UnitTypes::Terran_Marine, 900, 900);
    m.step();
    ASSERT_TRUE(mine(marine)->rightClick(mine(ship)));
    m.step(3);
    // Without this the checks below would also pass for a Marine that had never set out.
    ASSERT_TRUE(at(marine).moving);
    if (dies)
      m.world().killUnit(ship);
    else
    {
      for (int tank : tanks)
        pickUp(m, mine(ship), mine(tank));
    }
    m.step(2);
    EXPECT_EQ(at(marine).order, Orders::PlayerGuard);
    EXPECT_FALSE(at(marine).moving);
    EXPECT_FALSE(at(marine).inside);
    // Clears the ground, since the second pass places its units on the same spots.
    for (int id : {ship, tanks[0], tanks[1], marine})
      m.world().killUnit(id);
    m.step();
  }
}

// A unit the world takes away while aboard (a Drone its Extractor uses up, picked up in its last
// frame) is no longer among the loaded units, and its room is free for the next.
TEST_F(Transports, AUnitGoneWhileAboardLeavesTheLoadedUnitsAndItsRoom)
{
  const int ship = place(me, UnitTypes::Terran_Dropship, 600, 600);
  int tanks[3];
  for (int i = 0; i < 3; ++i)
    tanks[i] = place(me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 560 + 60 * i, 680);
  m.step();
  pickUp(m, mine(ship), mine(tanks[0]));
  pickUp(m, mine(ship), mine(tanks[1]));
  // Refused at the call: two tanks at 4 places each already use all 8.
  EXPECT_FALSE(mine(ship)->load(mine(tanks[2])));  // full
  m.world().killUnit(tanks[0]);
  m.step();
  EXPECT_EQ(mine(ship)->getLoadedUnits(), std::set<Unit*>{mine(tanks[1])});
  // The list of loaded units could be right while the places stayed taken; only a third tank
  // getting aboard shows that they were given back.
  pickUp(m, mine(ship), mine(tanks[2]));
  EXPECT_EQ(mine(ship)->getLoadedUnits().size(), 2u);
}

TEST_F(Transports, AnOverlordCarriesOnlyOnceVentralSacsAreResearched)
{
  const int overlord = place(foe, UnitTypes::Zerg_Overlord, 600, 600);
  const int ling = place(foe, UnitTypes::Zerg_Zergling, 640, 600);
  m.step();
  // The same pair is refused here and boards below with nothing changed but the upgrade, so
  // distance or size can't be the reason for the refusal.
  EXPECT_FALSE(theirs(overlord)->load(theirs(ling)));
  upgrade(foe, UpgradeTypes::Ventral_Sacs);
  pickUp(m, theirs(overlord), theirs(ling));
}

TEST_F(Transports, UnloadingPutsUnitsOnlyOnWalkableGroundClearOfBuildings)
{
  const int ship = place(me, UnitTypes::Terran_Dropship, 600, 600);
  const int marine = place(me, UnitTypes::Terran_Marine, 640, 600);
  const int vulture = place(me, UnitTypes::Terran_Vulture, 560, 600);
  m.step();
  pickUp(m, mine(ship), mine(marine));
  pickUp(m, mine(ship), mine(vulture));
  // Over the cliff nothing goes down.
  ASSERT_TRUE(mine(ship)->move(Position(1280, 320)));
  ASSERT_TRUE(runUntil(900, [&] { return mine(ship)->getPosition() == Position(1280, 320); }));
  // The command itself is accepted over the cliff; it is the unloading that finds no ground, so
  // the units have to be counted afterwards.
  ASSERT_TRUE(mine(ship)->unloadAll());
  m.step(2);
  EXPECT_EQ(mine(ship)->getLoadedUnits().size(), 2u);
  // The single unload must keep to the same ground rule as unloadAll.
  ASSERT_TRUE(mine(ship)->unload(mine(marine)));
  m.step(2);
  EXPECT_TRUE(mine(marine)->isLoaded());

  // Over a Command Center the units go down beside it, on open ground.
  const int center = place(me, UnitTypes::Terran_Command_Center, 640, 960);
  ASSERT_TRUE(mine(ship)->move(Position(640, 960)));
  ASSERT_TRUE(runUntil(900, [&] { return mine(ship)->getPosition() == Position(640, 960); }));
  ASSERT_TRUE(mine(ship)->unloadAll());
  m.step(2);
  EXPECT_TRUE(mine(ship)->getLoadedUnits().empty());
  const UnitState& building = at(center);
  for (int id : {marine, vulture})
  {
    const UnitState& u = at(id);
    EXPECT_FALSE(u.inside);
    // The edges are the last pixels inside each box, so a shared pixel counts as overlap: with the
    // building's right edge at 700, a unit whose left edge is 700 overlaps and one at 701 is
    // clear.
    const bool overlaps = u.left() <= building.right() && building.left() <= u.right() &&
                          u.top() <= building.bottom() && building.top() <= u.bottom();
    EXPECT_FALSE(overlaps) << id;
  }
}

// At the map's top edge the spot above the ship is taken only while the unit's box stays on the
// map: one pixel higher and it goes down beside the ship. A Supply Depot takes the spots below.
TEST_F(Transports, UnloadingAtTheMapsTopEdgeKeepsTheUnitOnTheMap)
{
  const UnitType marineType = UnitTypes::Terran_Marine, shipType = UnitTypes::Terran_Dropship;
  // The ship's height at which the spot above puts the Marine's top edge on row 0.
  const int onEdge = marineType.dimensionUp() + marineType.dimensionDown() + shipType.dimensionUp() + 1;
  // The distance between the centres of ship and Marine when the Marine is above. With the ship at
  // onEdge the Marine's centre comes to its own dimensionUp, which puts its top edge on row 0; a
  // ship one pixel higher would put it on row -1.
  const int above = marineType.dimensionDown() + shipType.dimensionUp() + 1;
  for (const int y : {onEdge, onEdge - 1})
  {
    SCOPED_TRACE(y);
    // Each height has its own column, as the first pass leaves its ship, Marine and depot
    // standing.
    const int x = y == onEdge ? 400 : 900;
    // Puts the depot's top edge at y + dimensionDown + 2. That blocks the spot below the ship but
    // leaves one clear row under a Marine set down beside it, whose lowest row is y +
    // dimensionDown.
    place(me, UnitTypes::Terran_Supply_Depot, x,
          y + marineType.dimensionDown() + 2 + UnitTypes::Terran_Supply_Depot.dimensionUp());
    const int ship = place(me, shipType, x, 600);
    const int marine = place(me, marineType, x, 700);
    m.step();
    pickUp(m, mine(ship), mine(marine));
    ASSERT_TRUE(mine(ship)->move(Position(x, y)));
    ASSERT_TRUE(runUntil(900, [&] { return mine(ship)->getPosition() == Position(x, y); }));
    ASSERT_TRUE(mine(ship)->unloadAll());
    m.step(2);
    ASSERT_FALSE(at(marine).inside);
    EXPECT_GE(at(marine).top(), 0);
    // On the edge the spot above still fits and is taken; one pixel higher it is passed over, and
    // the Marine's centre is then level with the ship's.
    if (y == onEdge)
      EXPECT_EQ(mine(marine)->getPosition(), Position(x, y - above));
    else
      EXPECT_EQ(mine(marine)->getPosition().y(), y);
  }
}

// The spots round the ship in the order tried: below, above, left, right, then the corners
// below. Each site blocks the centres of the spots before its own.
class UnloadSpots : public Fight
{
public:
  // One site for each entry of offsets(), so the two must change together.
  static constexpr int kSites = 6;
  // The sites are 200 px apart, which is 25 whole cells of 8 px, and both 164 and 604 lie 4 px
  // into a cell. So every site sits alike on the walk grid and blocks the same cells relative to
  // its ship.
  static int siteX(int site) { return 164 + 200 * site; }
  static constexpr int kSiteY = 604;
  static std::vector<Position> offsets()
  {
    const UnitType c = UnitTypes::Terran_Marine, t = UnitTypes::Terran_Dropship;
    // Each distance adds the half-sizes that face each other, plus 1 so the boxes share no pixel.
    // Left and right are worked out apart because a box need not be even about its centre.
    const int below = c.dimensionUp() + t.dimensionDown() + 1;
    const int above = c.dimensionDown() + t.dimensionUp() + 1;
    const int aside = c.dimensionRight() + t.dimensionLeft() + 1;
    const int beside = c.dimensionLeft() + t.dimensionRight() + 1;
    return {Position(0, below),       Position(0, -above),        Position(-aside, 0),
            Position(beside, 0),      Position(-aside, below),    Position(beside, below)};
  }
  static Terrain blocked()
  {
    Terrain terrain(40, 40);
    const std::vector<Position> spots = offsets();
    // Site 0 blocks nothing, and site 3 blocks the spots below, above and left, so the right one
    // is the first free. Dividing by 8 turns pixels into walk cells; one cell under the spot's
    // centre is enough to rule it out.
    for (int site = 0; site < kSites; ++site)
      for (int before = 0; before < site; ++before)
        terrain.setWalkable((siteX(site) + spots[before].x()) / 8, (kSiteY + spots[before].y()) / 8, false);
    return terrain;
  }
  UnloadSpots() : Fight(blocked()) {}
};

TEST_F(UnloadSpots, AUnitGoesDownAtTheFirstFreeSpotInTurn)
{
  std::vector<int> ships, marines;
  for (int site = 0; site < kSites; ++site)
  {
    // Boarding takes place 200 px and more below the sites, away from the blocked cells.
    ships.push_back(place(me, UnitTypes::Terran_Dropship, siteX(site), 800));
    marines.push_back(place(me, UnitTypes::Terran_Marine, siteX(site), 900));
  }
  m.step();
  for (int site = 0; site < kSites; ++site)
  {
    // Each pick-up steps the whole match, so ships sent off earlier are already flying while the
    // later ones load.
    pickUp(m, mine(ships[site]), mine(marines[site]));
    ASSERT_TRUE(mine(ships[site])->move(Position(siteX(site), kSiteY)));
  }
  // Waits for the exact pixel on all six, as the landing spots are reckoned from the ship's
  // position and an early unload would shift them.
  ASSERT_TRUE(runUntil(900, [&] {
    for (int site = 0; site < kSites; ++site)
      if (mine(ships[site])->getPosition() != Position(siteX(site), kSiteY))
        return false;
    return true;
  }));
  for (int site = 0; site < kSites; ++site)
    ASSERT_TRUE(mine(ships[site])->unloadAll());
  m.step(2);
  const std::vector<Position> spots = offsets();
  for (int site = 0; site < kSites; ++site)
  {
    SCOPED_TRACE(site);
    ASSERT_FALSE(mine(marines[site])->isLoaded());
    // Site 3, for one, has its ship at (764, 604) and expects the Marine at that point plus the
    // fourth offset, level with the ship on its right.
    EXPECT_EQ(mine(marines[site])->getPosition(), Position(siteX(site), kSiteY) + spots[site]);
  }
}
}  // namespace
}  // namespace bwsim
