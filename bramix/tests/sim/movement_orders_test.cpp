// Groups swarming on a target, regrouping over the map, following the army and stopping when
// alone, in scripted scenes.
#include "OrderScene.h"

#include "core/UnitGroup.h"
#include "core/PathHelpers.h"
#include "military/Random.h"

#include <cmath>
#include <cstdlib>

using namespace BWAPI;

namespace
{
// 96 x 64 tiles cut in two by a wall at columns 48 and 49 with a gap two tiles wide at rows 30
// and 31: one chokepoint about 64 pixels wide.
bwsim::Terrain chokeTerrain()
{
  std::vector<std::string> rows(64, std::string(96, '.'));
  for (int y = 0; y < 64; ++y)
    if (y != 30 && y != 31)
      rows[y][48] = rows[y][49] = '#';
  bwsim::Terrain terrain = bwsim::Terrain::fromRows(rows);
  terrain.starts = {{8, 8}, {88, 50}};
  return terrain;
}

class BramixMovementOrders : public OrderScene
{
protected:
  explicit BramixMovementOrders(bwsim::Terrain terrain = sceneTerrain()) : OrderScene(Races::Zerg, std::move(terrain))
  {
    // A frame of the scene divisible by every period of the orders.
    Round = (Base / 2400 + 1) * 2400;
  }

  void Frame(int frame) { State->frame = Round + frame; }

  UnitGroup Group(std::initializer_list<int> ids)
  {
    UnitGroup group;
    for (int id : ids)
      group.push_back(U(id));
    return group;
  }

  int Walker(int x, int y) { return Add(Me, UnitTypes::Terran_Marine, x, y); }
  // On its way, as a group walking to the target.
  void SetMoving(std::initializer_list<int> ids)
  {
    for (int id : ids)
    {
      S(id).moving = true;
      S(id).order = Orders::Move;
    }
  }

  static double Between(Position a, Position b)
  {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
  }

  int Round = 0;
};

class BramixMovementAtAChokepoint : public BramixMovementOrders
{
protected:
  BramixMovementAtAChokepoint() : BramixMovementOrders(chokeTerrain()) {}
};

TEST_F(BramixMovementOrders, NearTheTargetEveryUnitNotOccupiedAttackMovesWithTheIdleRangeOnMultiplesOf12)
{
  const Position target(1600, 400);
  const int near1 = Add(Me, UnitTypes::Terran_Marine, 1600, 500);
  const int near2 = Add(Me, UnitTypes::Terran_Marine, 1500, 400);
  const int far = Add(Me, UnitTypes::Terran_Marine, 400, 1600);
  const int wraith = Add(Me, UnitTypes::Terran_Wraith, 300, 1700);
  const int busy = Add(Me, UnitTypes::Terran_Marine, 500, 1600);
  const int zergling = Add(Foe, UnitTypes::Zerg_Zergling, 1000, 1800);
  Ready();
  S(busy).orderTarget = zergling;  // an order target keeps it occupied
  UnitGroup group = Group({near1, near2, far, wraith, busy});
  const Position home(200, 200);

  UnitGroup empty;
  Frame(12);
  UnitGroup::swarmTowardsHome(empty, 192, target, home);
  EXPECT_TRUE(Issued().empty());
  Frame(13);
  UnitGroup::swarmTowardsHome(group, 192, target, home);
  EXPECT_TRUE(Issued().empty());

  Frame(24);
  UnitGroup::swarmTowardsHome(group, 192, target, home);
  const auto issued = Issued();
  std::vector<int> ordered;
  for (const bwsim::Command& command : issued)
  {
    EXPECT_EQ(command.type, bwsim::kAttackMove);
    // Within one and a half times the idle range of the target.
    EXPECT_LE(Between(Position(command.x, command.y), target), 288.0);
    ordered.push_back(command.unit);
  }
  EXPECT_EQ(ordered, (std::vector<int>{near1, near2, far, wraith}));

  // One ground war unit near the target is not enough: the far, standing units walk in.
  // The attack-moves applied and undone: the units stand again, one of them moved away.
  Match.step(1);
  for (int id : {near1, near2, far, wraith, busy})
  {
    S(id).order = Orders::PlayerGuard;
    S(id).moving = false;
  }
  S(near2).x256 = 900 * 256;
  S(near2).y256 = 900 * 256;
  S(busy).orderTarget = zergling;
  Refresh();
  Frame(36);
  UnitGroup::swarmTowardsHome(group, 0, target, home);
  ordered.clear();
  for (const bwsim::Command& command : Issued())
  {
    EXPECT_EQ(command.type, bwsim::kAttackMove);
    // Range 0: at the target itself, or a step towards it once close.
    if (command.unit == near1)
    {
      EXPECT_LE(Between(Position(command.x, command.y), target), 100.0);
    }
    else
    {
      EXPECT_EQ(Position(command.x, command.y), target);
    }
    ordered.push_back(command.unit);
  }
  // The Marine beside the target, at 100 pixels, is farther than 60 from it and walks too.
  EXPECT_EQ(ordered, (std::vector<int>{near1, near2, far, wraith}));
}

// The group has arrived once two ground war units stand within 300 pixels of the target: then
// even a unit beside the target is ordered on; flyers there do not count.
TEST_F(BramixMovementOrders, ArrivalTakesTwoGroundWarUnitsWithin300OfTheTarget)
{
  const Position target(1600, 400);
  const int close = Add(Me, UnitTypes::Terran_Marine, 1600, 460);
  const int other = Add(Me, UnitTypes::Terran_Marine, 400, 1600);
  const int wraiths[] = {Add(Me, UnitTypes::Terran_Wraith, 1650, 400), Add(Me, UnitTypes::Terran_Wraith, 1550, 450)};
  Ready();
  // Farther than 32 (where it would stand), not farther than 60 (where it would walk anyway).
  ASSERT_GT(U(close)->getDistance(target), 32);
  ASSERT_LE(U(close)->getDistance(target), 60);
  struct Case
  {
    int otherAt;  // pixels from the target, 0 far away
    bool flyers, ordered;
  };
  UnitGroup group = Group({close});
  // The one case that orders comes last: no order given before stands in the way.
  int frame = 0;
  for (const Case& c : {Case{0, true, false}, Case{301, false, false}, Case{0, false, false}, Case{300, false, true}})
  {
    SCOPED_TRACE(::testing::Message() << c.otherAt << " " << c.flyers);
    S(other).x256 = (c.otherAt == 0 ? 400 : target.x() - c.otherAt - UnitTypes::Terran_Marine.dimensionRight()) * 256;
    S(other).y256 = (c.otherAt == 0 ? 1600 : target.y()) * 256;
    if (c.otherAt != 0)
    {
      ASSERT_EQ(U(other)->getDistance(target), c.otherAt);
    }
    for (int wraith : wraiths)
      S(wraith).y256 = (c.flyers ? 420 : 1800) * 256;
    Frame(frame += 12);
    UnitGroup::swarmTowardsHome(group, 0, target, Position(200, 200));
    const auto issued = Issued();
    ASSERT_EQ(issued.size(), c.ordered ? 1u : 0u);
    if (c.ordered)
    {
      EXPECT_EQ(issued[0].unit, close);
      EXPECT_EQ(issued[0].type, bwsim::kAttackMove);
    }
  }
}

// A leader on its way with an enemy within 320 pixels keeps going; farther, it is pulled back
// towards the group.
TEST_F(BramixMovementOrders, ALeaderWithAnEnemyWithin320IsNotPulledBack)
{
  const int lead = Walker(1100, 1000);
  const int d = Walker(700, 1000), e = Walker(720, 1000);
  const int zergling = Add(Foe, UnitTypes::Zerg_Zergling, 1500, 1000);
  // Sees the Zergling from beyond the leader's friends.
  const int turret = Add(Me, UnitTypes::Terran_Missile_Turret, 1750, 1000);
  Ready();
  SetMoving({lead, d, e});
  UnitGroup three = Group({lead, d, e});
  int frame = 0;
  for (const auto& [distance, pulled] : {std::pair<int, bool>{320, false}, {321, true}})
  {
    SCOPED_TRACE(distance);
    S(zergling).x256 = (U(lead)->getPosition().x() + distance + UnitTypes::Zerg_Zergling.dimensionLeft()) * 256;
    Refresh();
    ASSERT_EQ(Match.unit(Me, zergling)->getDistance(U(lead)->getPosition()), distance);
    Frame(frame += 12);
    UnitGroup::swarmTowardsHome(three, 0, Position(1950, 1000), Position(100, 1000));
    const auto issued = Issued();
    ASSERT_EQ(issued.size(), pulled ? 1u : 0u);
    if (pulled)
    {
      EXPECT_EQ(issued[0].unit, lead);
    }
  }
  (void)turret;
}

// Three Marines walking east along one line: the leader is far ahead of the two others.
TEST_F(BramixMovementOrders, ALeaderWaitsForTheFewBehindItAndALoneRunnerStepsBackHome)
{
  // Each line has its target and home on its own row.
  auto target = [](int y) { return Position(1950, y); };
  auto home = [](int y) { return Position(100, y); };
  // Four units, the leader with ratio 1/4 and 210 pixels from its friends' centre.
  const int lead4 = Walker(1000, 300);
  const int a = Walker(700, 300), b = Walker(720, 300), c = Walker(740, 300);
  // Three units, the leader with ratio 1/3 and about 193 pixels from the centre.
  const int lead3 = Walker(1000, 1000);
  const int d = Walker(700, 1000), e = Walker(720, 1000);
  // A runner with nobody within 500.
  const int runner = Walker(1000, 1700);
  const int f = Walker(200, 1700), g = Walker(220, 1700);
  Ready();
  SetMoving({lead4, a, b, c, lead3, d, e, runner, f, g});

  Frame(48);
  UnitGroup four = Group({lead4, a, b, c});
  UnitGroup::swarmTowardsHome(four, 0, target(300), home(300));
  auto issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].unit, lead4);
  EXPECT_EQ(issued[0].type, bwsim::kAttackMove);
  const Position centre4 = Group({lead4, a, b, c}).getCenter();
  EXPECT_LT(Between(U(lead4)->getPosition(), centre4), 224.0);
  EXPECT_GT(Between(U(lead4)->getPosition(), centre4), 128.0);
  EXPECT_EQ(Position(issued[0].x, issued[0].y), getPositionTowards(80, false, U(lead4)->getPosition(), centre4));

  UnitGroup three = Group({lead3, d, e});
  UnitGroup::swarmTowardsHome(three, 0, target(1000), home(1000));
  EXPECT_TRUE(Issued().empty());
  // Beyond 224 from the centre it is pulled back.
  S(lead3).x256 = 1100 * 256;
  UnitGroup::swarmTowardsHome(three, 0, target(1000), home(1000));
  issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].unit, lead3);
  const Position centre3 = Group({lead3, d, e}).getCenter();
  EXPECT_EQ(Position(issued[0].x, issued[0].y), getPositionTowards(80, false, U(lead3)->getPosition(), centre3));

  UnitGroup runners = Group({runner, f, g});
  UnitGroup::swarmTowardsHome(runners, 0, target(1700), home(1700));
  issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].unit, runner);
  EXPECT_EQ(Position(issued[0].x, issued[0].y), getPositionTowards(80, false, U(runner)->getPosition(), home(1700)));
}

// Two Siege Tanks with a Zergling 250 pixels off, 300 pixels ahead of a walking unit alone in its
// group: over 480 draws a Marine, Firebat, Vulture or Goliath heads for each tank now and then (1 in
// 48), never on most draws; no other unit ever does.
TEST_F(BramixMovementOrders, NowAndThenAMovingLightFighterJoinsEveryTankInAFight)
{
  const int tank1 = Add(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 1300, 1000);
  const int tank2 = Add(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 1300, 1100);
  Add(Foe, UnitTypes::Zerg_Zergling, 1550, 1000);
  const std::pair<UnitType, bool> rows[] = {
      {UnitTypes::Terran_Ghost, false},  {UnitTypes::Terran_Medic, false},  {UnitTypes::Terran_Marine, true},
      {UnitTypes::Terran_Firebat, true}, {UnitTypes::Terran_Vulture, true}, {UnitTypes::Terran_Goliath, true}};
  std::vector<int> walkers;
  for (const auto& row : rows)
    walkers.push_back(Add(Me, row.first, 1000, 1000 + 40 * static_cast<int>(walkers.size())));
  Ready();
  Frame(48);
  for (std::size_t i = 0; i < walkers.size(); ++i)
  {
    SCOPED_TRACE(rows[i].first.getName());
    SetMoving({walkers[i]});
    UnitGroup alone = Group({walkers[i]});
    const std::vector<std::pair<int, Position>> joined{{walkers[i], U(tank1)->getPosition()},
                                                       {walkers[i], U(tank2)->getPosition()}};
    int joins = 0;
    for (unsigned seed = 1; seed <= 480; ++seed)
    {
      std::srand(seed);
      UnitGroup::swarmTowardsHome(alone, 0, Position(1950, 1000), Position(100, 1000));
      std::vector<std::pair<int, Position>> orders;
      for (const bwsim::Command& command : Issued())
        if (command.type == bwsim::kAttackMove)
          orders.emplace_back(command.unit, Position(command.x, command.y));
        else
          ADD_FAILURE() << "command " << command.type;
      if (orders.empty())
        continue;
      EXPECT_EQ(orders, joined);
      ++joins;
    }
    if (rows[i].second)
    {
      EXPECT_GE(joins, 1);
      EXPECT_LE(joins, 30);
    }
    else
      EXPECT_EQ(joins, 0);
  }
}

TEST_F(BramixMovementAtAChokepoint, AGroundUnitBesideANarrowChokepointOnlyAttackMovesWithRangeZero)
{
  ASSERT_EQ(BWTA::getChokepoints().size(), 1u);
  BWTA::Chokepoint* choke = *BWTA::getChokepoints().begin();
  ASSERT_LT(choke->getWidth(), 90.0);
  const Position centre = choke->getCenter();
  const Position target(2900, centre.y());
  const Position home(100, centre.y());
  // A leader walking through the gap far ahead of two others, nobody within 500 of it: from
  // 224 pixels off the gap on it steps back; nearer, moving, it gets no order.
  const int leader = Walker(centre.x() - 100, centre.y());
  const int b1 = Walker(centre.x() - 900, centre.y()), b2 = Walker(centre.x() - 920, centre.y());
  Ready();
  SetMoving({leader, b1, b2});
  UnitGroup group = Group({leader, b1, b2});
  // The leader's box this many pixels west of the gap's centre.
  const int gapAt100 = static_cast<int>(U(leader)->getDistance(centre));
  auto placeLeader = [&](int gap) {
    S(leader).x256 = (centre.x() - 100 - (gap - gapAt100)) * 256;
    ASSERT_EQ(U(leader)->getDistance(centre), static_cast<double>(gap));
  };
  Frame(12);
  for (int gap : {gapAt100, 223})
  {
    placeLeader(gap);
    UnitGroup::swarmTowardsHome(group, 192, target, home);
    EXPECT_TRUE(Issued().empty()) << gap;
  }
  placeLeader(224);
  UnitGroup::swarmTowardsHome(group, 192, target, home);
  auto issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].unit, leader);
  EXPECT_EQ(Position(issued[0].x, issued[0].y), getPositionTowards(80, false, U(leader)->getPosition(), home));

  // Standing beside the gap: straight at the target, range 0 even in mecha play.
  const int standing = Add(Me, UnitTypes::Terran_Goliath, centre.x() - 150, centre.y() + 40);
  Ready();
  Frame(24);
  UnitGroup alone = Group({standing});
  UnitGroup::swarmTowardsHome(alone, 192, target, home);
  issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].unit, standing);
  EXPECT_EQ(issued[0].type, bwsim::kAttackMove);
  EXPECT_EQ(Position(issued[0].x, issued[0].y), target);
}

TEST_F(BramixMovementAtAChokepoint, RegroupStopsGroundUnitsEvery1200FramesThenSpreadsThemOverTheMap)
{
  const int marine = Add(Me, UnitTypes::Terran_Marine, 600, 600);
  const int wraith = Add(Me, UnitTypes::Terran_Wraith, 700, 600);
  Ready();
  UnitGroup group = Group({marine, wraith});
  UnitGroup().regroup();

  Frame(0);
  group.regroup();
  auto issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].unit, marine);
  EXPECT_EQ(issued[0].type, bwsim::kStop);

  // y first, then x: the map is 96 x 64 tiles, so the two draws tell themselves apart.
  std::srand(7);
  const int y = 60 + randomInt(64 * 32 - 120);
  const int x = 60 + randomInt(96 * 32 - 120);
  std::srand(7);
  Frame(1);
  group.regroup();
  issued = Issued();
  ASSERT_EQ(issued.size(), 2u);
  EXPECT_EQ(issued[0].unit, marine);
  EXPECT_EQ(issued[0].type, bwsim::kAttackMove);
  EXPECT_EQ(Position(issued[0].x, issued[0].y), Position(x, y));
  for (const bwsim::Command& command : issued)
  {
    EXPECT_GE(command.x, 60);
    EXPECT_LT(command.x, 96 * 32 - 60);
    EXPECT_GE(command.y, 60);
    EXPECT_LT(command.y, 64 * 32 - 60);
  }

  Frame(73);
  group.regroup();
  EXPECT_TRUE(Issued().empty());
  Frame(74);
  group.regroup();
  EXPECT_EQ(Issued().size(), 2u);
}

TEST_F(BramixMovementOrders, SupportersFollowTheArmyInTurnAndAreLookedAtAgainLater)
{
  const int m1 = Add(Me, UnitTypes::Terran_Medic, 600, 600);
  const int m2 = Add(Me, UnitTypes::Terran_Medic, 620, 640);
  for (int i = 0; i < 3; ++i)
    Add(Me, UnitTypes::Terran_Goliath, 700 + 40 * i, 600);
  const int alone = Add(Me, UnitTypes::Terran_Medic, 1700, 1800);
  Ready();
  State->defenseChokepointTile = TilePosition(40, 56);
  const Position home(1800, 1800);
  EXPECT_FALSE(UnitGroup().supportFollowArmy(true, false, home));

  // Three candidates, the rotation at 0: the first follows index 1, the next the last.
  Frame(48);
  const UnitGroup supporters = Group({m1, m2});
  // The candidates in the order of the own war units.
  const UnitGroup candidates = ownWarUnits.mechAndShips().inRadiusOfUnit(450, U(m1));
  ASSERT_EQ(candidates.size(), 3u);
  EXPECT_TRUE(supporters.supportFollowArmy(false, false, home));
  auto issued = Issued();
  ASSERT_EQ(issued.size(), 2u);
  EXPECT_EQ(issued[0].type, bwsim::kFollow);
  EXPECT_EQ(issued[0].unit, m1);
  EXPECT_EQ(issued[0].target, candidates[1]->getID());
  EXPECT_EQ(issued[1].unit, m2);
  EXPECT_EQ(issued[1].target, candidates[2]->getID());

  // Handled again 288 frames later; until then only a supporter that stopped following
  // turns the result false.
  Match.step(1);
  Refresh();
  ASSERT_TRUE(U(m1)->isFollowing());
  Frame(48 + 287);
  EXPECT_TRUE(supporters.supportFollowArmy(false, false, home));
  S(m2).order = Orders::PlayerGuard;
  EXPECT_FALSE(supporters.supportFollowArmy(false, false, home));
  EXPECT_TRUE(Issued().empty());
  Frame(48 + 288);
  EXPECT_TRUE(supporters.supportFollowArmy(false, false, home));
  issued = Issued();
  ASSERT_EQ(issued.size(), 2u);
  // The rotation went on from 0: index 1, then the last.
  EXPECT_EQ(issued[0].target, candidates[1]->getID());
  EXPECT_EQ(issued[1].target, candidates[2]->getID());

  // Nothing to follow: false, a walk towards home or the defended chokepoint, and again 48
  // frames later.
  const UnitGroup lonely = Group({alone});
  Frame(48);
  EXPECT_FALSE(lonely.supportFollowArmy(true, false, home));
  issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].type, bwsim::kRightClickPosition);
  Frame(48 + 47);
  EXPECT_FALSE(lonely.supportFollowArmy(true, false, home));
  EXPECT_TRUE(Issued().empty());
  Frame(48 + 48);
  EXPECT_FALSE(lonely.supportFollowArmy(true, false, home));
  EXPECT_EQ(Issued().size(), 1u);
  // Without the move flag it stays.
  Frame(48 + 96);
  EXPECT_FALSE(lonely.supportFollowArmy(false, false, home));
  EXPECT_TRUE(Issued().empty());
  // Held by a spell order, it is left alone and not counted.
  engagedUnits[U(alone)] = 1;
  Frame(48 + 240);
  EXPECT_TRUE(lonely.supportFollowArmy(true, false, home));
  EXPECT_TRUE(Issued().empty());
  engagedUnits[U(alone)] = 0;
}

TEST_F(BramixMovementOrders, ALoneFlyerWandersTowardsTheDefendedChokepointsCornerOrHome)
{
  const int vessel = Add(Me, UnitTypes::Terran_Science_Vessel, 1000, 1000);
  Ready();
  State->defenseChokepointTile = TilePosition(40, 10);
  const Position home(1800, 1800);
  const Position at = U(vessel)->getPosition();
  const Position towardsChoke = getPositionTowards(256, false, at, Position(40 * 32, 10 * 32));
  const Position towardsHome = getPositionTowards(256, false, at, home);
  // About one draw in three goes towards the chokepoint.
  int toChoke = 0, toHome = 0;
  for (int k = 1; k <= 300; ++k)
  {
    std::srand(k);
    Frame(48 * k);
    EXPECT_FALSE(Group({vessel}).supportFollowArmy(true, false, home));
    const auto issued = Issued();
    ASSERT_EQ(issued.size(), 1u);
    const Position to(issued[0].x, issued[0].y);
    toChoke += to == towardsChoke;
    toHome += to == towardsHome;
  }
  EXPECT_GE(toChoke, 88);
  EXPECT_LE(toChoke, 112);
  EXPECT_EQ(toChoke + toHome, 300);
}

TEST_F(BramixMovementOrders, InBionicPlayOnlyHealersFollowTheInfantry)
{
  const int vessel = Add(Me, UnitTypes::Terran_Science_Vessel, 600, 600);
  const int ghost = Add(Me, UnitTypes::Terran_Ghost, 620, 640);
  const int marine = Add(Me, UnitTypes::Terran_Marine, 700, 600);
  Ready();
  const Position home(1800, 1800);
  Frame(48);
  // The Ghost follows Siege Tanks, Goliaths and ships only: none here.
  EXPECT_FALSE(Group({ghost}).supportFollowArmy(false, true, home));
  EXPECT_TRUE(Issued().empty());
  EXPECT_TRUE(Group({vessel}).supportFollowArmy(false, true, home));
  const auto issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].type, bwsim::kFollow);
  EXPECT_EQ(issued[0].target, marine);
}

// Each unit holds its position on a draw of 0 in 10, its own draw in the group's order.
TEST_F(BramixMovementOrders, EachUnitHoldsOnItsOwnDrawOfOneInTen)
{
  const std::vector<int> ids = {Walker(400, 400), Walker(440, 400), Walker(480, 400)};
  Ready();
  const UnitGroup group = Group({ids[0], ids[1], ids[2]});
  int held = 0, kept = 0;
  for (unsigned seed = 1; seed <= 40; ++seed)
  {
    SCOPED_TRACE(seed);
    std::srand(seed);
    std::vector<int> expected;
    for (int id : ids)
      if (randomInt(10) == 0)
        expected.push_back(id);
    std::srand(seed);
    group.holdPositionRandomly();
    std::vector<int> holding;
    for (const bwsim::Command& command : Issued())
    {
      EXPECT_EQ(command.type, bwsim::kHoldPosition);
      holding.push_back(command.unit);
    }
    EXPECT_EQ(holding, expected);
    held += static_cast<int>(holding.size());
    kept += static_cast<int>(ids.size() - holding.size());
  }
  EXPECT_GT(held, 0);
  EXPECT_GT(kept, held);
}

TEST_F(BramixMovementOrders, AUnitWithTwoNeighboursStopsAndOneWithThreeDoesNot)
{
  const int lonely = Add(Me, UnitTypes::Terran_Goliath, 400, 1200);
  Add(Me, UnitTypes::Terran_Marine, 440, 1200);
  Add(Me, UnitTypes::Terran_Marine, 360, 1200);
  Add(Me, UnitTypes::Terran_Supply_Depot, 400, 1260);  // a building does not count
  const int crowded = Add(Me, UnitTypes::Terran_Goliath, 1400, 1200);
  for (int dx : {-40, 40})
    Add(Me, UnitTypes::Terran_Marine, 1400 + dx, 1200);
  Add(Me, UnitTypes::Terran_Marine, 1400, 1250);
  Ready();
  Group({lonely, crowded}).stopIfIsolated();
  const auto issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].unit, lonely);
  EXPECT_EQ(issued[0].type, bwsim::kStop);
}

// The neighbourhood reaches 96 pixels from the unit's centre to a neighbour's edge.
TEST_F(BramixMovementOrders, ANeighbourCountsWhileItsEdgeIsWithin96PixelsOfTheCentre)
{
  const int edge = UnitTypes::Terran_Marine.dimensionLeft();
  const auto goliathWithThirdNeighbourAt = [&](int x, int gap) {
    const int goliath = Add(Me, UnitTypes::Terran_Goliath, x, 1200);
    for (int dx : {-40, 40})
      Add(Me, UnitTypes::Terran_Marine, x + dx, 1200);
    Add(Me, UnitTypes::Terran_Marine, x + gap + edge, 1200);
    return goliath;
  };
  const int within = goliathWithThirdNeighbourAt(400, 96);
  const int beyond = goliathWithThirdNeighbourAt(1400, 97);
  Ready();
  Group({within, beyond}).stopIfIsolated();
  const auto issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].unit, beyond);
  EXPECT_EQ(issued[0].type, bwsim::kStop);
}
}  // namespace
