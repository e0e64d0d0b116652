// The combat group's geometry, who joins it, the attack target and the gathering decisions,
// against fake units placed at exact pixels.
#include "MatchFixture.h"

#include "orders/CombatGroup.h"
#include "orders/OrderPriorityAttack.h"
#include "records/Factories.h"
#include "records/Info.h"
#include "strategy/OrderAssignment.h"
#include "strategy/Priority.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

using namespace BWAPI;

namespace
{
// A unit at an exact pixel, with its box from its type, standing or holding as the test says.
class PlacedUnit : public FakeUnit
{
public:
  Position At;
  bool Holding = false;
  bool UnderAttack = false;

  Position getPosition() const override { return At; }
  TilePosition getTilePosition() const override { return TilePosition(At.x() / 32, At.y() / 32); }
  int getLeft() const override { return At.x() - Type.dimensionLeft(); }
  int getTop() const override { return At.y() - Type.dimensionUp(); }
  int getRight() const override { return At.x() + Type.dimensionRight(); }
  int getBottom() const override { return At.y() + Type.dimensionDown(); }
  bool isHoldingPosition() const override { return Holding; }
  bool isUnderAttack() const override { return UnderAttack; }
  double getDistance(Position p) const override
  {
    const int dx = std::max({getLeft() - p.x(), p.x() - getRight(), 0});
    const int dy = std::max({getTop() - p.y(), p.y() - getBottom(), 0});
    return std::sqrt(static_cast<double>(dx * dx + dy * dy));
  }
};

const int Now = 5000;

class Group : public MatchFixture
{
protected:
  void SetUp() override
  {
    MatchFixture::SetUp();
    Start();
    World.Game.Frame = Now;
    TheGlobal->Map.StartDistance.Reset(World.Game.Width, World.Game.Height, 0);
  }

  CombatGroup& G() { return TheGlobal->Group; }
  Grid<int>& Enemy() { return TheGlobal->Enemy.Distance; }

  // An own unit with its combat record, not in the group.
  PlacedUnit& Unit(UnitType type, int x, int y)
  {
    Placed.emplace_back();
    PlacedUnit& unit = Placed.back();
    unit.Id = World.NextId++;
    unit.Owner = &World.Own;
    unit.Type = type;
    unit.At = Position(x, y);
    World.Game.AllUnits.insert(&unit);
    World.Own.Units.insert(&unit);
    CreateCombatUnitInfo(&unit);
    return unit;
  }

  // A member that joined the given number of frames ago.
  PlacedUnit& Member(UnitType type, int x, int y, int joinedAgo = 100)
  {
    PlacedUnit& unit = Unit(type, x, y);
    CombatUnitInfo* info = GetInfoAs<CombatUnitInfo>(&unit);
    info->InGroup = true;
    info->GroupJoinFrame = Now - joinedAgo;
    G().Members.insert(&unit);
    return unit;
  }

  // An enemy building as scouting files it, remembered at a pixel.
  FakeUnit& Building(Position at, int startLevel)
  {
    FakeUnit& unit = World.Add(&World.Foe, UnitTypes::Terran_Barracks, true, TilePosition(at.x() / 32, at.y() / 32));
    EnemyInfo* record = CreateEnemyInfo(&unit);
    record->LastPosition = at;
    record->LastTilePosition = TilePosition(at.x() / 32, at.y() / 32);
    TheGlobal->Scouting.EnemyBuildings.insert(&unit);
    if (at.isValid())
      TheGlobal->Map.StartDistance.At(at.x() / 32, at.y() / 32) = startLevel;
    return unit;
  }

  std::deque<PlacedUnit> Placed;
};

TEST_F(Group, EmptyGroup)
{
  EXPECT_EQ(G().GetCenter(), Position(-1, -1));
  EXPECT_EQ(G().GetBounds(), PixelRect{});
  EXPECT_EQ(G().GetMeanDistance(), -1);
  EXPECT_EQ(G().GetExpectedRadius(), 0);
  EXPECT_EQ(G().FindLeadUnit(), nullptr);
  EXPECT_TRUE(G().IsGathered());
}

// Centre and spread count settled members only; the box and the packed radius count everyone.
TEST_F(Group, SettledMembersMakeTheCentre)
{
  Member(UnitTypes::Zerg_Zergling, 100, 100, 50);
  Member(UnitTypes::Zerg_Zergling, 201, 100, 50);
  Member(UnitTypes::Zerg_Hydralisk, 1000, 1000, 49); // joined too recently
  EXPECT_EQ(G().GetCenter(), Position(150, 100));
  // Each Zergling's box (8 px left of it, 7 right) is 43 pixels from the centre.
  EXPECT_EQ(G().GetMeanDistance(), 43);
  const UnitType ling = UnitTypes::Zerg_Zergling, hydra = UnitTypes::Zerg_Hydralisk;
  const int right = 1000 + hydra.dimensionRight(), bottom = 1000 + hydra.dimensionDown();
  EXPECT_EQ(G().GetBounds(),
            (PixelRect{100 - ling.dimensionLeft(), 100 - ling.dimensionUp(), right - (100 - ling.dimensionLeft()) + 1,
                       bottom - (100 - ling.dimensionUp()) + 1}));
  // The larger side of each ground member's box, the recent one included.
  const int lingSide = std::max(ling.dimensionLeft() + ling.dimensionRight(), ling.dimensionUp() + ling.dimensionDown());
  const int hydraSide =
      std::max(hydra.dimensionLeft() + hydra.dimensionRight(), hydra.dimensionUp() + hydra.dimensionDown());
  EXPECT_EQ(G().GetExpectedRadius(), static_cast<int>(std::sqrt(8.0 * (2 * lingSide + hydraSide))));
}

TEST_F(Group, FlyersHaveNoPackedRadius)
{
  Member(UnitTypes::Zerg_Mutalisk, 100, 100);
  Member(UnitTypes::Zerg_Mutalisk, 100, 100);
  EXPECT_EQ(G().GetExpectedRadius(), 0);
  G().GatherPoint = Position(100, 100);
  G().StateFrame = Now;
  // Standing on the point with spread 0 is not below radius 0: not gathered through the spread.
  EXPECT_FALSE(G().IsGathered());
}

TEST_F(Group, WorkersAndUnarmedNeverJoin)
{
  for (int state : {EGroupState::Advance, EGroupState::Gather, EGroupState::Regroup})
  {
    G().State = state;
    EXPECT_FALSE(G().TryJoin(&Unit(UnitTypes::Zerg_Drone, 100, 100))) << state;
    EXPECT_FALSE(G().TryJoin(&Unit(UnitTypes::Zerg_Overlord, 100, 100))) << state;
  }
  EXPECT_TRUE(G().Members.empty());
  G().State = EGroupState::Gather;
  EXPECT_TRUE(G().TryJoin(&Unit(UnitTypes::Zerg_Hydralisk, 1500, 1500)));
  EXPECT_EQ(G().Members.size(), 1u);
}

// Outside Gather: flyers near the centre, ground units inside the box or not much farther from
// the enemy than the centre is.
TEST_F(Group, WhoJoinsAnAdvancingGroup)
{
  G().State = EGroupState::Advance;
  Member(UnitTypes::Zerg_Zergling, 320, 320);
  Member(UnitTypes::Zerg_Zergling, 480, 320);
  // Centre (400, 320), tile (12, 10); box x 312..487, y 316..327.
  Enemy().At(12, 10) = 30;
  Enemy().At(40, 10) = 49;
  Enemy().At(41, 20) = 50;
  const int mutaliskUp = UnitTypes::Zerg_Mutalisk.dimensionUp();

  struct Case
  {
    UnitType Type;
    Position At;
    bool Joins;
  } cases[] = {
      {UnitTypes::Zerg_Mutalisk, Position(400, 320 + 127 + mutaliskUp), true}, // box 127 px below the centre
      {UnitTypes::Zerg_Mutalisk, Position(400, 320 + 128 + mutaliskUp), false},
      {UnitTypes::Zerg_Zergling, Position(450, 322), true},             // inside the box, grid 0 there
      {UnitTypes::Zerg_Zergling, Position(40 * 32 + 5, 10 * 32 + 5), true},  // 19 levels farther
      {UnitTypes::Zerg_Zergling, Position(41 * 32 + 5, 20 * 32 + 5), false}, // 20 levels farther
      {UnitTypes::Zerg_Zergling, Position(50 * 32 + 5, 50 * 32 + 5), false}, // no level there
  };
  for (const Case& c : cases)
    EXPECT_EQ(G().TryJoin(&Unit(c.Type, c.At.x(), c.At.y())), c.Joins) << c.Type.getName() << " " << c.At.x() << "," << c.At.y();
}

// Without settled members the centre is (-1,-1): tile (0,0) for the ground test.
TEST_F(Group, UnsettledGroupMeasuresFromTheCorner)
{
  G().State = EGroupState::Regroup;
  Member(UnitTypes::Zerg_Zergling, 2000, 2000, 10);
  Enemy().At(0, 0) = 5;
  Enemy().At(20, 20) = 24;
  Enemy().At(30, 30) = 25;
  EXPECT_FALSE(G().TryJoin(&Unit(UnitTypes::Zerg_Zergling, 30 * 32 + 5, 30 * 32 + 5)));
  EXPECT_TRUE(G().TryJoin(&Unit(UnitTypes::Zerg_Zergling, 20 * 32 + 5, 20 * 32 + 5)));
  // A flyer measures to (-1,-1) itself.
  EXPECT_TRUE(G().TryJoin(&Unit(UnitTypes::Zerg_Mutalisk, 60, 60)));
  EXPECT_FALSE(G().TryJoin(&Unit(UnitTypes::Zerg_Mutalisk, 300, 300)));
}

TEST_F(Group, LeadIsTheMemberNearestTheEnemy)
{
  PlacedUnit& far = Member(UnitTypes::Zerg_Zergling, 5 * 32, 5 * 32);
  PlacedUnit& near = Member(UnitTypes::Zerg_Zergling, 20 * 32, 5 * 32);
  Member(UnitTypes::Zerg_Zergling, 40 * 32, 40 * 32);
  Enemy().At(40, 40) = 60;
  Enemy().At(5, 5) = 40;
  Enemy().At(20, 5) = 12;
  EXPECT_EQ(G().FindLeadUnit(), &near);
  Enemy().At(5, 5) = 11;
  EXPECT_EQ(G().FindLeadUnit(), &far);
}

// While regrouping, an armed enemy near the lead, or near the first member under attack, becomes
// the target and the army gathers where it stands; an enemy worker of any race there is passed over. Each
// search takes what its own member can hit: a Zergling lead cannot hit the Wraith that the
// Hydralisk under attack can.
TEST_F(Group, RegroupEngagesArmedEnemiesNearTheLeadNotWorkers)
{
  struct Case
  {
    const char* searcher;
    bool attacked; // a Hydralisk that is not the lead is under attack
    UnitType armed;
    UnitType worker;
  };
  const Case cases[] = {
      {"the lead", false, UnitTypes::Terran_Marine, UnitTypes::Terran_SCV},
      {"the member under attack", true, UnitTypes::Terran_Wraith, UnitTypes::Protoss_Probe},
      {"the lead", false, UnitTypes::Terran_Marine, UnitTypes::Zerg_Drone},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.searcher) + ", " + c.worker.getName());
    G().Members.clear();
    G().TargetUnit = nullptr;
    G().State = EGroupState::Regroup;
    G().StateFrame = Now; // too recent for the group to count as gathered
    G().GatherPoint = Position(2000, 2000);
    Member(UnitTypes::Zerg_Zergling, 10 * 32, 10 * 32);
    Enemy().At(10, 10) = 10;
    if (c.attacked)
    {
      Member(UnitTypes::Zerg_Hydralisk, 14 * 32, 10 * 32).UnderAttack = true;
      Enemy().At(14, 10) = 20;
    }
    const Position center = G().GetCenter();
    FakeUnit& worker = World.Add(&World.Foe, c.worker, true, TilePosition(11, 10));
    World.Game.UnitsInRadius = {&worker};
    G().Update();
    EXPECT_EQ(G().TargetUnit, nullptr) << "a worker is no reason to engage";
    EXPECT_EQ(G().GatherPoint, Position(2000, 2000));

    FakeUnit& armed = World.Add(&World.Foe, c.armed, true, TilePosition(11, 11));
    World.Game.UnitsInRadius = {&worker, &armed};
    G().Update();
    EXPECT_EQ(G().TargetUnit, &armed);
    EXPECT_EQ(G().GatherPoint, center) << "the army gathers at its centre";
  }
}

TEST_F(Group, AttackTargetWithoutBuildings)
{
  G().TargetUnit = &Unit(UnitTypes::Zerg_Zergling, 10, 10); // not an enemy record
  G().TargetChanged = false;
  EXPECT_EQ(G().GetAttackTarget(), Position(-1, -1));
  EXPECT_EQ(G().TargetUnit, nullptr);
  EXPECT_TRUE(G().TargetChanged);
}

TEST_F(Group, AttackTargetIsTheBuildingNearestTheOwnStart)
{
  Building(Position(-1, -1), 0); // no remembered place: skipped
  Building(Position(1600, 320), 60);
  FakeUnit& nearest = Building(Position(1200, 900), 45);
  Building(Position(1800, 1800), 70);
  EXPECT_EQ(G().GetAttackTarget(), Position(1200, 900));
  EXPECT_EQ(G().TargetUnit, &nearest);
  EXPECT_TRUE(G().TargetChanged);

  // A kept target is not chosen again.
  G().TargetChanged = false;
  GetInfoAs<EnemyInfo>(&nearest)->LastPosition = Position(1210, 910);
  EXPECT_EQ(G().GetAttackTarget(), Position(1210, 910));
  EXPECT_FALSE(G().TargetChanged);

  // Out of sight it is kept whoever owns it now; in sight, only while an enemy owns it.
  nearest.Owner = &World.Neutral;
  nearest.Visible = false;
  EXPECT_EQ(G().GetAttackTarget(), Position(1210, 910));
  nearest.Visible = true;
  G().GetAttackTarget();
  EXPECT_TRUE(G().TargetChanged);
}

TEST_F(Group, GatherPointDecisions)
{
  // No attack target: nothing changes, not even the state.
  G().UpdateGatherPoint();
  EXPECT_EQ(G().State.Value, EGroupState::Gather);
  EXPECT_EQ(G().GatherPoint, Position(-1, -1));

  // The target at tile (40, 10); the completed bases' levels fall by one per tile westward.
  Building(Position(40 * 32 + 16, 10 * 32 + 16), 50);
  Grid<int>& bases = TheGlobal->Placement.CompletedBaseDistance;
  for (int x = 0; x < 64; ++x)
    bases.At(x, 10) = x + 1;
  Member(UnitTypes::Zerg_Zergling, 5 * 32 + 16, 10 * 32 + 16);

  struct Case
  {
    int LevelAtCentre;
    int State;
  } cases[] = {{31, EGroupState::Regroup}, {30, EGroupState::Advance}, {0, EGroupState::Advance}};
  for (const Case& c : cases)
  {
    G().State = EGroupState::Gather;
    G().GatherPoint = Position(-1, -1);
    Enemy().At(5, 10) = c.LevelAtCentre;
    G().UpdateGatherPoint();
    EXPECT_EQ(G().State.Value, c.State) << c.LevelAtCentre;
    if (c.State == EGroupState::Regroup)
    {
      // Twenty tiles back from the target towards the bases.
      EXPECT_EQ(G().GatherPoint, Position(20 * 32, 10 * 32));
      EXPECT_EQ(G().StateFrame, Now);
    }
    else
      EXPECT_EQ(G().GatherPoint, Position(-1, -1));
  }
}

// More than 80 percent of the settled members standing or holding (flyers: near the point).
TEST_F(Group, GatheredWhenMostMembersStand)
{
  G().GatherPoint = Position(1000, 1000);
  G().StateFrame = Now - 50;
  std::vector<PlacedUnit*> members;
  for (int i = 0; i < 4; ++i)
    members.push_back(&Member(UnitTypes::Zerg_Zergling, 100 + 40 * i, 100));
  const int up = UnitTypes::Zerg_Mutalisk.dimensionUp();
  PlacedUnit& flyer = Member(UnitTypes::Zerg_Mutalisk, 1000, 1000 + up + 64);
  Member(UnitTypes::Zerg_Zergling, 100, 300, 10); // unsettled: not counted
  members[0]->CurrentOrder = Orders::PlayerGuard;
  members[1]->CurrentOrder = Orders::Guard;
  members[2]->Holding = true;
  members[3]->CurrentOrder = Orders::Move;
  EXPECT_FALSE(G().IsGathered()); // 3 of 5
  flyer.At = Position(1000, 1000 + up + 63);
  EXPECT_FALSE(G().IsGathered()); // 4 of 5 is not above 80 percent
  members[3]->CurrentOrder = Orders::PlayerGuard;
  EXPECT_TRUE(G().IsGathered());
  G().StateFrame = Now - 49; // the regroup began too recently
  EXPECT_FALSE(G().IsGathered());

  // The frame's update ends the regroup once gathered, and sends the waiting attackers on.
  SetUnitOrder(members[0], OrderPriorityAttack(Position(3000, 100), RushPriority()));
  GetPriorityAttackOrder(members[0])->State = EOrderPriorityAttackState::Holding;
  G().State = EGroupState::Regroup;
  G().Update();
  EXPECT_EQ(G().State.Value, EGroupState::Regroup);
  EXPECT_EQ(GetPriorityAttackOrder(members[0])->State.Value, EOrderPriorityAttackState::Holding);
  G().StateFrame = Now - 50;
  G().Update();
  EXPECT_EQ(G().State.Value, EGroupState::Advance);
  EXPECT_EQ(GetPriorityAttackOrder(members[0])->State.Value, EOrderPriorityAttackState::Advance);
}

TEST_F(Group, GatheredWhenTightAtThePoint)
{
  G().StateFrame = Now; // the ratio test cannot run yet
  Member(UnitTypes::Zerg_Hydralisk, 1000, 1000);
  Member(UnitTypes::Zerg_Hydralisk, 1030, 1000);
  Member(UnitTypes::Zerg_Hydralisk, 1000, 1010, 5); // unsettled, but it counts for the radius
  G().GatherPoint = Position(1015 + 31, 1000);
  EXPECT_TRUE(G().IsGathered());
  G().GatherPoint = Position(1015 + 32, 1000);
  EXPECT_FALSE(G().IsGathered());
}

} // namespace
