// Unit groups against fake units: set operations, filter numbers, attributes and relations,
// selections by place, the aggregates and the simple orders.
#include "ModuleFixture.h"

#include "core/GameState.h"
#include "core/GroundDistanceCache.h"
#include "core/MainManager.h"
#include "core/PlayerProfile.h"
#include "core/UnitGroup.h"
#include "military/IFilterUnitAgent.h"
#include "military/UnitAgentType.h"

#include <cmath>
#include <cstdlib>
#include <list>
#include <map>

using namespace BWAPI;

namespace
{
// A unit whose readings the test sets; distances are between centres.
class GroupUnit : public FakeUnit
{
public:
  // The defaults describe a finished, visible, idle unit that obeys orders, so a test sets only
  // the readings it is about.
  bool Completed = true;
  // Makes issueCommand answer false; the command is still recorded.
  bool Refuses = false;
  bool AttackFrame = false;
  bool Detected = true;
  int HitPoints = 40;
  int Energy = 0;
  double VelocityX = 0;
  BWAPI::Order CurrentOrder = Orders::None;
  Position Initial = Position(0, 0);
  Position TargetAt = Position(0, 0);
  Unit* Target = nullptr;
  Unit* OrderTarget = nullptr;
  Unit* Addon = nullptr;
  std::list<UnitType> Queue;
  std::set<Unit*> Loaded;
  // The units this one can hit. It is set by hand and has no tie to At, so range tests need no
  // real distances.
  std::set<Unit*> InRange;

  bool isCompleted() const override { return Completed; }
  bool isAttackFrame() const override { return AttackFrame; }
  int getHitPoints() const override { return HitPoints; }
  int getEnergy() const override { return Energy; }
  double getVelocityX() const override { return VelocityX; }
  BWAPI::Order getOrder() const override { return CurrentOrder; }
  Position getInitialPosition() const override { return Initial; }
  Position getTargetPosition() const override { return TargetAt; }
  Unit* getTarget() const override { return Target; }
  Unit* getOrderTarget() const override { return OrderTarget; }
  Unit* getAddon() const override { return Addon; }
  std::list<UnitType> getTrainingQueue() const override { return Queue; }
  std::set<Unit*> getLoadedUnits() const override { return Loaded; }
  // As the game answers: a unit in sight that is not cloaked is detected.
  bool isDetected() const override { return Exists && Detected; }
  bool isInWeaponRange(Unit* target) const override { return InRange.count(target) != 0; }
  double getDistance(Position to) const override
  {
    // The result is not rounded and unit sizes play no part, so a unit 50 pixels away reads
    // exactly 50 and radius limits can be tested on the pixel.
    return std::hypot(At.x() - to.x(), At.y() - to.y());
  }
  double getDistance(Unit* other) const override { return getDistance(other->getPosition()); }
  bool issueCommand(UnitCommand command) override
  {
    // Recorded before the answer is given, so a test can see that a refusing unit was asked too.
    Commands.push_back(command);
    return !Refuses;
  }
};

// Owns the fake units and the ground distance cache of one test, and puts the globals the tests
// touch back in place afterwards.
class BramixUnitGroup : public AgentFixture
{
protected:
  void SetUp() override
  {
    AgentFixture::SetUp();
    // The tests seed distances through the global groundDistanceCache; this pointer only holds
    // ownership.
    Distances = std::make_unique<GroundDistanceCache>();
  }

  void TearDown() override
  {
    // Agents outlast the call that made them and belong to a unit's address. They go while the
    // units still exist, or a later test's unit at the same address could meet an old agent.
    for (GroupUnit& unit : Units)
      eraseUnitAgent(&unit);
    // A global that the latency test changes; back to 0 so that the order of the tests does not
    // matter.
    latencyFrames = 0;
    Distances.reset();
    // The cache is gone at this point, so the global must not keep pointing at it.
    groundDistanceCache = nullptr;
    AgentFixture::TearDown();
  }

  // Creates a unit that lives until the fixture is destroyed. A null owner means the player's own
  // side. Set readings through the returned reference before the code under test first looks at
  // the unit, because an agent keeps the type it was made with.
  GroupUnit& Add(UnitType type, Position at = Position(100, 100), Player* owner = nullptr)
  {
    Units.emplace_back();
    Units.back().Owner = owner != nullptr ? owner : &World.Own;
    Units.back().Type = type;
    Units.back().At = at;
    return Units.back();
  }

  // Keeps the order given and any unit listed twice; several tests rely on such duplicates.
  static UnitGroup Group(std::initializer_list<Unit*> units)
  {
    UnitGroup group;
    for (Unit* unit : units)
      group.push_back(unit);
    return group;
  }

  // A plain vector makes comparisons strict about order and duplicates, and not just about which
  // units are in the group.
  static std::vector<Unit*> Members(const UnitGroup& group) { return std::vector<Unit*>(group.begin(), group.end()); }

  // A deque, because emplace_back leaves references to existing elements valid. Tests hold
  // pointers to earlier units while adding more, and a vector would move them on growth.
  std::deque<GroupUnit> Units;
  std::unique_ptr<GroundDistanceCache> Distances;
};

// ---- Set operations and single units ----

TEST_F(BramixUnitGroup, UnionDifferenceAndWithoutKeepOrderAndDuplicatesAsStated)
{
  Unit* u1 = &Add(UnitTypes::Terran_Marine);
  Unit* u2 = &Add(UnitTypes::Terran_Marine);
  Unit* u3 = &Add(UnitTypes::Terran_Marine);
  const UnitGroup a = Group({u1, u2, u1});
  // The right operand comes first, followed by the left units it does not hold. Here u2 and u3
  // lead, the left u2 is dropped as already present, and both copies of u1 stay.
  EXPECT_EQ(Members(a + Group({u2, u3})), (std::vector<Unit*>{u2, u3, u1, u1}));
  // Each listed unit takes away one occurrence, the earliest: u1, u2, u1 minus one u1 leaves u2,
  // u1. Listing u1 twice removes both, and u3, which is not in the group, changes nothing.
  EXPECT_EQ(Members(a.removeUnits(Group({u1}))), (std::vector<Unit*>{u2, u1}));
  EXPECT_EQ(Members(a.removeUnits(Group({u1, u1, u3}))), (std::vector<Unit*>{u2}));
  // Unlike removeUnits, this drops every occurrence of the unit.
  EXPECT_EQ(Members(a.without(u1)), (std::vector<Unit*>{u2}));
  EXPECT_EQ(Members(a.without(nullptr)), Members(a));
  EXPECT_EQ(a.size(), 3u);  // the operands stay as they were
}

TEST_F(BramixUnitGroup, FirstAndLastCountFromTheEnds)
{
  Unit* u1 = &Add(UnitTypes::Terran_Marine);
  Unit* u2 = &Add(UnitTypes::Terran_Marine);
  const UnitGroup group = Group({u1, u2});
  // A count of zero or less gives an empty group, and one above the size gives the whole group.
  EXPECT_TRUE(group.first(0).empty());
  EXPECT_TRUE(group.first(-3).empty());
  EXPECT_EQ(Members(group.first(1)), (std::vector<Unit*>{u1}));
  EXPECT_EQ(Members(group.first(10)), Members(group));
  EXPECT_EQ(group.last(), u2);
  EXPECT_EQ(UnitGroup().last(), nullptr);
}

TEST_F(BramixUnitGroup, GetRandomDrawsOnePerUnitUntilARemainderIsZero)
{
  Unit* u1 = &Add(UnitTypes::Terran_Marine);
  Unit* u2 = &Add(UnitTypes::Terran_Marine);
  Unit* u3 = &Add(UnitTypes::Terran_Marine);
  EXPECT_EQ(UnitGroup().getRandom(), nullptr);

  std::srand(5);
  // The first number after this seed. If getRandom on a single unit consumed a number, the later
  // call to rand would return the second one instead.
  const int next = std::rand();
  std::srand(5);
  EXPECT_EQ(Group({u1}).getRandom(), u1);
  EXPECT_EQ(std::rand(), next);  // one unit draws nothing

  const UnitGroup three = Group({u1, u2, u3});
  for (unsigned int seed = 1; seed < 20; ++seed)
  {
    std::srand(seed);
    Unit* expected = nullptr;
    // Replays the expected walk: one draw for each unit in turn, wrapping round at the end, until
    // a draw divides by the group size. With remainders 2, 1, 1, 0 the fourth draw decides, and
    // index 3 % 3 = 0 picks u1.
    for (int draw = 0; expected == nullptr; ++draw)
      if (static_cast<unsigned int>(std::rand()) % 3 == 0)
        expected = three[draw % 3];
    // The same seed again, so getRandom sees the very numbers the replay used.
    std::srand(seed);
    EXPECT_EQ(three.getRandom(), expected) << seed;
  }
}

TEST_F(BramixUnitGroup, GetNearestInAStraightLineKeepsTheEarlierOfEqualDistances)
{
  Unit* far = &Add(UnitTypes::Terran_Marine, Position(400, 100));
  Unit* left = &Add(UnitTypes::Terran_Marine, Position(90, 100));
  Unit* right = &Add(UnitTypes::Terran_Marine, Position(110, 100));
  // left and right are both 10 away, so the order in the group decides. A later unit has to be
  // strictly nearer to replace an earlier one, which is why the swapped group below gives right.
  EXPECT_EQ(Group({far, left, right}).getNearest(false, Position(100, 100)), left);
  EXPECT_EQ(Group({far, right, left}).getNearest(false, Position(100, 100)), right);
  EXPECT_EQ(UnitGroup().getNearest(false, Position(100, 100)), nullptr);
}

TEST_F(BramixUnitGroup, GetNearestByGroundPassesOverUnitsWithoutAPath)
{
  Unit* cut = &Add(UnitTypes::Terran_Marine, Position(40, 40));
  Unit* reachable = &Add(UnitTypes::Terran_Marine, Position(640, 640));
  const TilePosition from(3, 3);
  // Seeds the cache under start tile and target tile, so no path has to be computed on a map. -1
  // stands for no path.
  groundDistanceCache->distances[from][cut->getTilePosition()] = -1;
  groundDistanceCache->distances[from][reachable->getTilePosition()] = 900;
  // Checks the seeding first, so that a failure further down can only come from getNearest.
  ASSERT_EQ(getGroundDistance(from, cut->getTilePosition()), -1) << "the remembered distance is read back";
  ASSERT_EQ(getGroundDistance(from, reachable->getTilePosition()), 900);
  // The position (127, 96) lies on tile (3, 3), since both coordinates divided by 32 give 3, and
  // that is the tile seeded above. cut is much nearer in a straight line, yet -1 must not win as
  // the smallest number.
  EXPECT_EQ(Group({cut, reachable}).getNearest(true, Position(3 * 32 + 31, 3 * 32)), reachable);
  // With no unit that has a path the answer is null, not the first unit.
  EXPECT_EQ(Group({cut}).getNearest(true, Position(100, 100)), nullptr);
  // A unit on the position's own tile is 0 away, the nearest there is.
  Unit* here = &Add(UnitTypes::Terran_Marine, Position(3 * 32 + 10, 3 * 32 + 10));
  // 0 is a real distance and must not be taken for a missing one; only the negative value means no
  // path.
  groundDistanceCache->distances[from][here->getTilePosition()] = 0;
  EXPECT_EQ(Group({reachable, here}).getNearest(true, Position(3 * 32 + 31, 3 * 32)), here);
}

TEST_F(BramixUnitGroup, GetCenterAveragesTheKnownPositions)
{
  Unit* origin = &Add(UnitTypes::Terran_Marine, Position(0, 0));
  Unit* other = &Add(UnitTypes::Terran_Marine, Position(3, 5));
  Unit* unknown = &Add(UnitTypes::Terran_Marine, Positions::Unknown);
  Unit* none = &Add(UnitTypes::Terran_Marine, Positions::None);
  // The averages are whole numbers: 3 / 2 gives 1 and 5 / 2 gives 2.
  EXPECT_EQ(Group({origin, other}).getCenter(), Position(1, 2));
  // The unknown unit counts neither in the sum nor in the divisor. Dividing by 3 would give (1,
  // 1).
  EXPECT_EQ(Group({origin, unknown, other}).getCenter(), Position(1, 2));
  // A lone unit without a known position yields Unknown, while two such units, or no unit at all,
  // yield None. Callers have to expect both values.
  EXPECT_EQ(Group({unknown}).getCenter(), Positions::Unknown);
  EXPECT_EQ(Group({unknown, none}).getCenter(), Positions::None);
  EXPECT_EQ(UnitGroup().getCenter(), Positions::None);
}

// ---- Filter numbers ----

TEST_F(BramixUnitGroup, NumbersOutsideTheTableFailAndTheirNegationsPass)
{
  GroupUnit& alive = Add(UnitTypes::Terran_Marine);
  GroupUnit& dead = Add(UnitTypes::Terran_Marine);
  dead.Exists = false;
  // The numbers outside the table must answer alike for a unit that exists and one that does not.
  for (GroupUnit* unit : {&alive, &dead})
  {
    for (int number : {0, 218, 1000})
      EXPECT_FALSE(UnitGroup::passesFilter(unit, number)) << number;
    // A negative number is the opposite of its positive one. 218 fails for everyone, so -218
    // passes for everyone.
    EXPECT_TRUE(UnitGroup::passesFilter(unit, -218));
    // The smallest int has no positive counterpart, so plain negation would overflow. It still has
    // to behave as the negation of a number outside the table.
    EXPECT_TRUE(UnitGroup::passesFilter(unit, std::numeric_limits<int>::min()));
  }
  // Number 1 follows Exists, so its negation fails for the living unit and passes for the dead
  // one.
  EXPECT_FALSE(UnitGroup::passesFilter(&alive, -1));
  EXPECT_TRUE(UnitGroup::passesFilter(&dead, -1));
  // The last two numbers: no unit type, an unknown one.
  EXPECT_TRUE(UnitGroup::passesFilter(&Add(UnitTypes::None), 216));
  EXPECT_TRUE(UnitGroup::passesFilter(&Add(UnitTypes::Unknown), 217));
  EXPECT_FALSE(UnitGroup::passesFilter(&Add(UnitTypes::Unknown), 216));
  // 16 asks whether the unit is detected; 0, never.
  EXPECT_TRUE(UnitGroup::passesFilter(&alive, 16));
  alive.Detected = false;
  EXPECT_FALSE(UnitGroup::passesFilter(&alive, 16));
  alive.Detected = true;
  // Number 30 follows completion and not existence: the dead unit is dropped as long as Completed
  // is true, and kept once it is false.
  EXPECT_EQ(Members(Group({&alive, &dead})(-30)), std::vector<Unit*>{});
  dead.Completed = false;
  EXPECT_EQ(Members(Group({&alive, &dead})(-30)), std::vector<Unit*>{&dead});
}

TEST_F(BramixUnitGroup, TypeNumbersAndTheirExceptions)
{
  // For each type, the numbers that must pass. Both tank modes share 94, so a tank is found by it
  // whether sieged or not.
  const std::map<UnitType, std::vector<int>> passes = {
      {UnitTypes::Terran_Siege_Tank_Tank_Mode, {94, 66, 74}},
      {UnitTypes::Terran_Siege_Tank_Siege_Mode, {94, 66, 74}},
      {UnitTypes::Terran_Dropship, {98, 68, 69}},
      {UnitTypes::Protoss_Shuttle, {130, 68, 69}},
      {UnitTypes::Zerg_Overlord, {112, 68, 69}},
      {UnitTypes::Terran_Marine, {90, 73}},
      {UnitTypes::Terran_Command_Center, {147, 86, 78}},
      {UnitTypes::Resource_Mineral_Field, {209, 77}},
      {UnitTypes::Spell_Dark_Swarm, {215}},
  };
  for (const auto& [type, numbers] : passes)
  {
    GroupUnit& unit = Add(type);
    for (int number : numbers)
      EXPECT_TRUE(UnitGroup::passesFilter(&unit, number)) << type.getName() << " " << number;
    // 68 is checked in both directions: it passes for the three types that list it and fails for
    // all others in the table.
    EXPECT_EQ(UnitGroup::passesFilter(&unit, 68), std::find(numbers.begin(), numbers.end(), 68) != numbers.end())
        << type.getName();
    // 90 passes for the Marine, so the Marine is tried with 91 and the other types with 90.
    EXPECT_FALSE(UnitGroup::passesFilter(&unit, type == UnitTypes::Terran_Marine ? 91 : 90)) << type.getName();
  }
}

TEST_F(BramixUnitGroup, OwnTestsAskTheAgent)
{
  GroupUnit& mine = Add(UnitTypes::Terran_Vulture_Spider_Mine);
  EXPECT_TRUE(UnitGroup::passesFilter(&mine, 5));
  EXPECT_FALSE(UnitGroup::passesFilter(&mine, 7));

  GroupUnit& marine = Add(UnitTypes::Terran_Marine);
  marine.AttackFrame = true;
  // Number 13 depends on the latency: during an attack frame it passes at 4 and fails at 5. Number
  // 12 still passes at 5.
  latencyFrames = 4;
  EXPECT_TRUE(UnitGroup::passesFilter(&marine, 13));
  latencyFrames = 5;
  EXPECT_FALSE(UnitGroup::passesFilter(&marine, 13));
  EXPECT_TRUE(UnitGroup::passesFilter(&marine, 12));
  // A ready spellcaster is one that is not disabled; a Marine is none.
  EXPECT_FALSE(UnitGroup::passesFilter(&marine, 4));
  GroupUnit& medic = Add(UnitTypes::Terran_Medic);
  EXPECT_TRUE(UnitGroup::passesFilter(&medic, 4));
  GroupUnit& unfinished = Add(UnitTypes::Terran_Medic);
  // An unfinished caster counts as disabled, so it is not ready although its type fits.
  unfinished.Completed = false;
  EXPECT_FALSE(UnitGroup::passesFilter(&unfinished, 4));

  GroupUnit& tank = Add(UnitTypes::Terran_Siege_Tank_Tank_Mode);
  // This one order satisfies three numbers: 55, 56 and 14.
  tank.CurrentOrder = Orders::Sieging;
  EXPECT_TRUE(UnitGroup::passesFilter(&tank, 55));
  EXPECT_TRUE(UnitGroup::passesFilter(&tank, 56));
  EXPECT_TRUE(UnitGroup::passesFilter(&tank, 14));

  GroupUnit& building = Add(UnitTypes::Terran_Barracks);
  building.Completed = false;
  EXPECT_TRUE(UnitGroup::passesFilter(&building, 15));
  EXPECT_FALSE(UnitGroup::passesFilter(&building, 3));
  EXPECT_TRUE(UnitGroup::passesFilter(&building, 8));
}

TEST_F(BramixUnitGroup, EveryTestLeavesAnAgent)
{
  // Includes 0 and 1000, which lie outside the table: even a test that fails at once must have
  // created the agent.
  for (int number : {0, 1, 17, 66, 90, 1000})
  {
    GroupUnit& unit = Add(UnitTypes::Zerg_Zergling, Position(100, 100), &World.Foe);
    UnitGroup::passesFilter(&unit, number);
    IUnitAgent* agent = IUnitAgent::factory(&unit, true);
    ASSERT_NE(agent, nullptr);
    // The agent was made with the unit's type of the test, so a later type does not show.
    unit.Type = UnitTypes::Zerg_Ultralisk;
    // Supply is counted in halves, so a Zergling reads 1. An Ultralisk would read 8, which would
    // show that the agent was first made after the type changed.
    EXPECT_EQ(agent->getUnitAgentType()->getSupplyRequired(), 1) << number;
  }
}

TEST_F(BramixUnitGroup, SeveralNumbersKeepWhatPassesAnyAndExcludeWhatPassesNone)
{
  Unit* marine = &Add(UnitTypes::Terran_Marine);
  Unit* scv = &Add(UnitTypes::Terran_SCV);
  Unit* medic = &Add(UnitTypes::Terran_Medic);
  const UnitGroup group = Group({marine, scv, medic, marine});
  // One matching number is enough, and the repeated Marine stays in its place. The exclude below
  // with the same numbers gives exactly the rest.
  EXPECT_EQ(Members(group(90, 104)), (std::vector<Unit*>{marine, medic, marine}));
  EXPECT_EQ(Members(group.exclude(90, 104)), (std::vector<Unit*>{scv}));
  // The numbers outside the table match nothing and do not disturb 95, the one that fits the SCV.
  EXPECT_EQ(Members(group(1000, 1000, 1000, 1000, 1000, 95)), (std::vector<Unit*>{scv}));
  EXPECT_EQ(Members(group.exclude(80, 86, 69, 58, 90)), (std::vector<Unit*>{medic}));
  EXPECT_TRUE(UnitGroup()(1).empty());
}

// ---- Attributes, relations, agent filters ----

TEST_F(BramixUnitGroup, ComparisonTextsAdmitTheirOutcomesOnly)
{
  GroupUnit& low = Add(UnitTypes::Terran_Medic);
  GroupUnit& even = Add(UnitTypes::Terran_Medic);
  GroupUnit& high = Add(UnitTypes::Terran_Medic);
  // One below, one equal and one above the compared 50, so each comparison leaves its own pattern.
  low.Energy = 49;
  even.Energy = 50;
  high.Energy = 51;
  const UnitGroup group = Group({&low, &even, &high});
  // The last row holds texts that are no comparison: reversed signs, a trailing space, an empty
  // text and null. They keep nothing instead of falling back to some default.
  const std::vector<std::pair<const char*, std::vector<Unit*>>> cases = {
      {"=", {&even}},        {"==", {&even}},         {"<=", {&low, &even}}, {">=", {&even, &high}},
      {"<", {&low}},         {"!=", {&low, &high}},   {"<>", {&low, &high}}, {">", {&high}},
      {"=>", {}},            {">= ", {}},             {"", {}},              {nullptr, {}},
  };
  for (const auto& [text, kept] : cases)
    EXPECT_EQ(Members(group(3, text, 50)), kept) << (text != nullptr ? text : "null");
  // Unknown attributes read 0.
  EXPECT_EQ(group(45, ">=", 0).size(), 3u);
  // The unknown attribute reads 0, and 0 is not below 0.
  EXPECT_TRUE(group(-1, "<", 0).empty());
}

TEST_F(BramixUnitGroup, AttributesAreTruncatedTowardZeroAndCountsComeFromCopies)
{
  GroupUnit& leftwards = Add(UnitTypes::Terran_Vulture);
  leftwards.VelocityX = -0.7;
  // The value itself keeps its fraction. Only the comparison cuts it to a whole number: -0.7
  // becomes 0 and equals 0, where rounding down would give -1.
  EXPECT_DOUBLE_EQ(UnitGroup::attributeValue(29, &leftwards), -0.7);
  EXPECT_EQ(Group({&leftwards})(29, "==", 0).size(), 1u);

  GroupUnit& factory = Add(UnitTypes::Terran_Factory);
  GroupUnit& busy = Add(UnitTypes::Terran_Factory);
  // Attribute 36 counts the training queue, so this factory reads 1 and fails "< 1". Attribute 37
  // does the same for loaded units.
  busy.Queue = {UnitTypes::Terran_Vulture};
  GroupUnit& bunker = Add(UnitTypes::Terran_Bunker);
  bunker.Loaded = {&leftwards};
  EXPECT_EQ(Members(Group({&factory, &busy})(36, "<", 1)), std::vector<Unit*>{&factory});
  EXPECT_EQ(Members(Group({&factory, &bunker})(37, ">", 0)), std::vector<Unit*>{&bunker});
  EXPECT_DOUBLE_EQ(UnitGroup::attributeValue(20, &factory), 100.0);
}

TEST_F(BramixUnitGroup, RelationsKeepTheUnitsLinkedToTheTarget)
{
  GroupUnit& enemy = Add(UnitTypes::Zerg_Zergling, Position(100, 100), &World.Foe);
  GroupUnit& shooter = Add(UnitTypes::Terran_Marine);
  GroupUnit& idle = Add(UnitTypes::Terran_Marine);
  GroupUnit& factory = Add(UnitTypes::Terran_Factory);
  GroupUnit& shop = Add(UnitTypes::Terran_Machine_Shop);
  shooter.Target = &enemy;
  factory.Addon = &shop;
  const UnitGroup group = Group({&shooter, &idle, &factory, &idle});
  EXPECT_EQ(Members(group(0, &enemy)), std::vector<Unit*>{&shooter});
  // A null target is a real question: it keeps the units that have no such link, here those
  // without a target and, with relation 6, those without an addon.
  EXPECT_EQ(Members(group(0, nullptr)), (std::vector<Unit*>{&idle, &factory, &idle}));
  EXPECT_EQ(Members(group(6, nullptr)), (std::vector<Unit*>{&shooter, &idle, &idle}));
  // For a relation number without a link of its own the unit itself is compared with the target,
  // so idle is found at both its places.
  EXPECT_EQ(Members(group(99, &idle)), (std::vector<Unit*>{&idle, &idle}));
  EXPECT_EQ(Members(group(3, &idle)), (std::vector<Unit*>{&idle, &idle}));
}

class DropsMarines : public IFilterUnitAgent
{
public:
  bool operator()(IUnitAgent* agent) override { return agent->getUnit()->getType() == UnitTypes::Terran_Marine; }
};

TEST_F(BramixUnitGroup, AnAgentFilterDropsWhatItAnswersTrueFor)
{
  Unit* marine = &Add(UnitTypes::Terran_Marine);
  Unit* medic = &Add(UnitTypes::Terran_Medic);
  DropsMarines filter;
  EXPECT_EQ(Members(Group({marine, medic, marine})(&filter)), std::vector<Unit*>{medic});
  // No trace line so far, which proves that the single line expected below comes from the null
  // filter.
  EXPECT_TRUE(TraceLines().empty());
  // The cast selects the agent filter overload. A null filter yields an empty group, not the
  // unfiltered one, and leaves a trace line.
  EXPECT_TRUE(Group({marine, medic})(static_cast<IFilterUnitAgent*>(nullptr)).empty());
  EXPECT_EQ(TraceLines(), std::vector<std::string>{"Invalid filter arg passed to operator()(IFilterUnitAgent* filter)!"});
}

// ---- Selections, places, aggregates, orders ----

TEST_F(BramixUnitGroup, FixedSelectionsPickTheirTypes)
{
  Unit* tank = &Add(UnitTypes::Terran_Siege_Tank_Siege_Mode);
  Unit* marine = &Add(UnitTypes::Terran_Marine);
  Unit* vulture = &Add(UnitTypes::Terran_Vulture);
  Unit* scv = &Add(UnitTypes::Terran_SCV);
  Unit* depot = &Add(UnitTypes::Terran_Supply_Depot);
  Unit* mine = &Add(UnitTypes::Terran_Vulture_Spider_Mine);
  const UnitGroup group = Group({tank, marine, vulture, scv, depot, mine});
  EXPECT_EQ(Members(group.mechAndShips()), (std::vector<Unit*>{tank, vulture}));
  EXPECT_EQ(Members(group.armyUnits(92, 94)), (std::vector<Unit*>{tank, marine, vulture}));
  EXPECT_EQ(Members(group.heavyTargets()), std::vector<Unit*>{tank});
  EXPECT_EQ(Members(group.groundCombatUnits()), (std::vector<Unit*>{tank, marine, vulture}));
  EXPECT_EQ(Members(group.usableUnits()), (std::vector<Unit*>{tank, marine, vulture, scv}));
  // The depot goes as a building, the Marine by 90 and the SCV by 95. 1000 is outside the table
  // and excludes nothing.
  EXPECT_EQ(Members(group.excludeBuildingsAnd(90, 92, 95, 100, 1000)), std::vector<Unit*>{tank});
  // ofType compares the exact type, so a sieged tank is not found as a tank in tank mode, although
  // filter 94 passes both.
  EXPECT_EQ(Members(group.ofType(UnitTypes::Terran_Siege_Tank_Tank_Mode)), std::vector<Unit*>{});
}

// Each fixed selection, one unit at a time: every type it names is kept, its neighbours in the
// type numbers and the kinds it leaves out are not.
TEST_F(BramixUnitGroup, EachFixedSelectionKeepsExactlyItsTypes)
{
  using T = UnitType;
  namespace U = UnitTypes;
  // The arguments of armyUnits decide which types are let in: the Medic is dropped with 94 and 92
  // but kept with 91 and 104, where tanks and Vultures drop out.
  const struct
  {
    const char* name;
    // A plain function pointer is enough because none of the lambdas below captures anything.
    UnitGroup (*select)(const UnitGroup&);
    std::vector<T> kept, dropped;
  } cases[] = {
      {"mechAndShips", [](const UnitGroup& g) { return g.mechAndShips(); },
       {U::Terran_Siege_Tank_Tank_Mode, U::Terran_Siege_Tank_Siege_Mode, U::Terran_Vulture, U::Terran_Goliath,
        U::Terran_Wraith, U::Terran_Battlecruiser},
       {U::Terran_Ghost, U::Terran_SCV, U::Terran_Science_Vessel, U::Terran_Dropship, U::Terran_Marine,
        U::Terran_Vulture_Spider_Mine}},
      {"armyUnits(94, 92)", [](const UnitGroup& g) { return g.armyUnits(94, 92); },
       {U::Terran_Marine, U::Terran_Firebat, U::Terran_Siege_Tank_Tank_Mode, U::Terran_Vulture, U::Terran_Goliath,
        U::Terran_Wraith, U::Terran_Battlecruiser},
       {U::Terran_Ghost, U::Terran_SCV, U::Terran_Science_Vessel, U::Terran_Dropship, U::Terran_Vulture_Spider_Mine,
        U::Terran_Nuclear_Missile, U::Spell_Scanner_Sweep, U::Terran_Medic}},
      {"armyUnits(91, 104)", [](const UnitGroup& g) { return g.armyUnits(91, 104); },
       {U::Terran_Ghost, U::Terran_Medic, U::Terran_Marine},
       {U::Terran_Vulture, U::Terran_Siege_Tank_Tank_Mode, U::Zerg_Larva}},
      {"heavyTargets", [](const UnitGroup& g) { return g.heavyTargets(); },
       {U::Protoss_Arbiter, U::Protoss_Carrier, U::Terran_Battlecruiser, U::Protoss_Reaver, U::Protoss_Shuttle,
        U::Terran_Siege_Tank_Tank_Mode, U::Terran_Wraith, U::Terran_Dropship, U::Protoss_Scout, U::Protoss_Dragoon,
        U::Terran_Science_Vessel},
       {U::Protoss_Interceptor, U::Protoss_Observer, U::Protoss_Archon, U::Protoss_High_Templar, U::Protoss_Zealot,
        U::Terran_SCV, U::Terran_Goliath, U::Terran_Vulture_Spider_Mine, U::Terran_Vulture, U::Zerg_Ultralisk}},
      {"groundCombatUnits", [](const UnitGroup& g) { return g.groundCombatUnits(); },
       {U::Terran_Marine, U::Protoss_Zealot, U::Protoss_Dragoon, U::Protoss_Dark_Archon, U::Zerg_Zergling,
        U::Zerg_Ultralisk, U::Terran_Siege_Tank_Siege_Mode},
       {U::Terran_SCV, U::Protoss_Probe, U::Zerg_Drone, U::Terran_Supply_Depot, U::Terran_Wraith, U::Protoss_Archon,
        U::Terran_Vulture_Spider_Mine, U::Protoss_High_Templar, U::Zerg_Defiler}},
      {"usableUnits", [](const UnitGroup& g) { return g.usableUnits(); },
       {U::Terran_Marine, U::Terran_SCV, U::Terran_Wraith, U::Terran_Battlecruiser, U::Terran_Nuclear_Missile},
       {U::Terran_Supply_Depot, U::Terran_Vulture_Spider_Mine}},
  };
  for (const auto& c : cases)
  {
    // Each type gets a group of its own, so a failure names the one type that went wrong.
    for (T type : c.kept)
      EXPECT_EQ(c.select(Group({&Add(type)})).size(), 1u) << c.name << " keeps " << type.getName();
    for (T type : c.dropped)
      EXPECT_TRUE(c.select(Group({&Add(type)})).empty()) << c.name << " drops " << type.getName();
  }
}

TEST_F(BramixUnitGroup, OrderTileAndAddonSelections)
{
  // This stands on tile (10, 2), as 330 / 32 is 10 and 70 / 32 is 2. Its target lies on tile (2,
  // 10), the tile the factory stands on, so the two readings cannot be confused.
  GroupUnit& walker = Add(UnitTypes::Terran_Marine, Position(330, 70));
  walker.CurrentOrder = Orders::Move;
  walker.TargetAt = Position(70, 330);
  GroupUnit& factory = Add(UnitTypes::Terran_Factory, Position(70, 330));
  GroupUnit& shop = Add(UnitTypes::Terran_Machine_Shop);
  factory.Addon = &shop;
  const UnitGroup group = Group({&walker, &factory});
  EXPECT_EQ(Members(group.ofOrder(Orders::Move)), std::vector<Unit*>{&walker});
  // Mode 0 compares the tile of the unit's own position and mode 2 that of its target position, so
  // the same tile finds a different unit each time.
  EXPECT_EQ(Members(group.atTile(0, 2, 10)), std::vector<Unit*>{&factory});
  EXPECT_EQ(Members(group.atTile(2, 2, 10)), std::vector<Unit*>{&walker});
  EXPECT_TRUE(group.atTile(1, 2, 10).empty());
  EXPECT_EQ(Members(group.withAddon(UnitTypes::Terran_Machine_Shop)), std::vector<Unit*>{&factory});
  EXPECT_TRUE(group.withAddon(UnitTypes::Terran_Comsat_Station).empty());
}

TEST_F(BramixUnitGroup, RadiusTestsAreInclusiveAndSplitAGroup)
{
  Unit* at = &Add(UnitTypes::Terran_Marine, Position(100, 100));
  Unit* edge = &Add(UnitTypes::Terran_Marine, Position(150, 100));
  Unit* beyond = &Add(UnitTypes::Terran_Marine, Position(151, 100));
  const UnitGroup group = Group({beyond, edge, at});
  const Position centre(100, 100);
  // The limit belongs to the circle: 50 is inside and 51 is not. outsideRadius below takes exactly
  // the remainder.
  EXPECT_EQ(Members(group.inRadius(50, false, centre)), (std::vector<Unit*>{edge, at}));
  // The flag leaves out units at distance 0, those standing on the centre itself.
  EXPECT_EQ(Members(group.inRadius(50, true, centre)), std::vector<Unit*>{edge});
  EXPECT_EQ(Members(group.inRadius(0, false, centre)), std::vector<Unit*>{at});
  EXPECT_EQ(Members(group.outsideRadius(50, 100, 100)), std::vector<Unit*>{beyond});
  EXPECT_EQ(Members(group.inRadiusOfUnit(50, at)), (std::vector<Unit*>{edge, at}));
  EXPECT_EQ(group.countInRadius(51, 100, 100, false), 3);
  // With the last argument true the count becomes a yes or no: 1 as soon as a unit is inside, 0 if
  // none is.
  EXPECT_EQ(group.countInRadius(51, 100, 100, true), 1);
  EXPECT_EQ(group.countInRadius(10, 400, 400, true), 0);
  // The unit counts itself at distance 0, and beyond is 1 away, which makes 2.
  EXPECT_EQ(group.countInRadiusOfUnit(edge, 1, false), 2);
}

TEST_F(BramixUnitGroup, NearInitialPositionKeeps32AndDrops33)
{
  GroupUnit& near = Add(UnitTypes::Terran_Marine);
  GroupUnit& far = Add(UnitTypes::Terran_Marine);
  // 32 away along x, while the other unit is 33 away along y. Both stand at the same place, so
  // only the initial position can tell them apart.
  near.Initial = Position(132, 100);
  far.Initial = Position(100, 133);
  EXPECT_EQ(Members(Group({&near, &far}).nearInitialPosition(100, 100)), std::vector<Unit*>{&near});
}

TEST_F(BramixUnitGroup, WeaponRangeAsksTheShooter)
{
  GroupUnit& tank = Add(UnitTypes::Terran_Siege_Tank_Siege_Mode);
  GroupUnit& a = Add(UnitTypes::Zerg_Zergling, Position(100, 100), &World.Foe);
  GroupUnit& b = Add(UnitTypes::Zerg_Zergling, Position(100, 100), &World.Foe);
  GroupUnit& marine = Add(UnitTypes::Terran_Marine);
  tank.InRange = {&a, &b};
  marine.InRange = {&b};
  EXPECT_EQ(Members(Group({&a, &b}).inWeaponRangeOf(&marine)), std::vector<Unit*>{&b});
  // Counts pairs of shooter and target: the tank reaches two and the Marine one, so b counts
  // twice. With true the result is only 1 or 0.
  EXPECT_EQ(Group({&tank, &marine}).countInWeaponRange(false, Group({&a, &b})), 3);
  EXPECT_EQ(Group({&tank, &marine}).countInWeaponRange(true, Group({&a, &b})), 1);
  EXPECT_EQ(Group({&tank, &marine}).countInWeaponRange(false, UnitGroup()), 0);
}

TEST_F(BramixUnitGroup, SupplyIsSummedDoubled)
{
  // Counted in halves so that half supplies stay whole: 2 for the Marine and 4 for the tank.
  EXPECT_EQ(Group({&Add(UnitTypes::Terran_Marine), &Add(UnitTypes::Terran_Siege_Tank_Tank_Mode)}).sumAgentValue(), 6);
  EXPECT_EQ(UnitGroup().sumAgentValue(), 0);
}

TEST_F(BramixUnitGroup, AverageGroundDistanceTakesTheReachableOfTheFirstFifteen)
{
  // An empty group gives 0, which differs from the -1 for a group in which no unit has a path.
  EXPECT_EQ(UnitGroup().averageGroundDistanceTo(0, 0), 0.0);
  const TilePosition from(0, 0);
  UnitGroup twenty;
  for (int i = 0; i < 20; ++i)
  {
    GroupUnit& unit = Add(UnitTypes::Terran_Marine, Position(32 * i + 16, 16));
    // Only the first fifteen units carry the distance 15. Taking in even the sixteenth would lift
    // the average to (15 * 15 + 1000) / 16, about 76.6.
    groundDistanceCache->distances[from][unit.getTilePosition()] = i < 15 ? 15 : 1000;
    twenty.push_back(&unit);
  }
  // Tile (0, 30), away from the row of the twenty, so its -1 overwrites none of their distances.
  GroupUnit& cut = Add(UnitTypes::Terran_Marine, Position(16, 32 * 30 + 16));
  groundDistanceCache->distances[from][cut.getTilePosition()] = -1;
  ASSERT_EQ(getGroundDistance(from, cut.getTilePosition()), -1) << "the remembered distance is read back";
  EXPECT_DOUBLE_EQ(twenty.averageGroundDistanceTo(0, 0), 15.0);
  EXPECT_DOUBLE_EQ((Group({&cut}) + twenty).averageGroundDistanceTo(0, 0), 15.0);
  EXPECT_DOUBLE_EQ(Group({&cut}).averageGroundDistanceTo(0, 0), -1.0);
}

TEST_F(BramixUnitGroup, AnOrderCommandsEveryUnitAndTellsWhetherAllTookIt)
{
  GroupUnit& a = Add(UnitTypes::Terran_Marine);
  GroupUnit& refusing = Add(UnitTypes::Terran_Marine);
  GroupUnit& c = Add(UnitTypes::Terran_Marine);
  refusing.Refuses = true;
  const UnitGroup three = Group({&a, &refusing, &c});
  // One refusal makes the whole answer false but does not end the loop: the unit after the
  // refusing one must still get its command.
  EXPECT_FALSE(three.attack(300, 400));
  for (GroupUnit* unit : {&a, &refusing, &c})
  {
    ASSERT_EQ(unit->Commands.size(), 1u);
    EXPECT_EQ(unit->Commands[0].getType(), UnitCommandTypes::Attack_Move);
    EXPECT_EQ(unit->Commands[0].getTargetPosition(), Position(300, 400));
  }
  EXPECT_TRUE(Group({&a, &c}).stop());
  // With no unit there is none to refuse, so an order to an empty group counts as taken.
  EXPECT_TRUE(UnitGroup().holdPosition());
  EXPECT_TRUE(Group({&a}).cancelTrain());
  // Reading back() of an empty vector is undefined, so the test stops here if nothing was
  // recorded.
  ASSERT_FALSE(a.Commands.empty());
  EXPECT_EQ(a.Commands.back().getType(), UnitCommandTypes::Cancel_Train_Slot);
  EXPECT_EQ(a.Commands.back().getSlot(), 1);
}

TEST_F(BramixUnitGroup, HoldPositionIfUntargetedLeavesUnitsWithAKnownTarget)
{
  GroupUnit& enemy = Add(UnitTypes::Zerg_Zergling, Position(100, 100), &World.Foe);
  // The target's type is Unknown, so it does not count as a known target and the unit aiming at it
  // has to hold.
  GroupUnit& unseen = Add(UnitTypes::Unknown, Position(100, 100), &World.Foe);
  GroupUnit& busy = Add(UnitTypes::Terran_Marine);
  GroupUnit& blind = Add(UnitTypes::Terran_Marine);
  GroupUnit& idle = Add(UnitTypes::Terran_Marine);
  // The target of the current order protects a unit from the command just as a direct target does.
  busy.OrderTarget = &enemy;
  blind.Target = &unseen;
  Group({&busy, &blind, &idle}).holdPositionIfUntargeted();
  EXPECT_TRUE(busy.Commands.empty());
  ASSERT_EQ(blind.Commands.size(), 1u);
  EXPECT_EQ(blind.Commands[0].getType(), UnitCommandTypes::Hold_Position);
  EXPECT_EQ(idle.Commands.size(), 1u);
}

TEST_F(BramixUnitGroup, ClearTrackedTargetsFreesEveryEngagedUnit)
{
  // engagedUnits is a global that outlives the test, so the clearing checked here also keeps this
  // entry from reaching other tests.
  engagedUnits[&Add(UnitTypes::Terran_Ghost)] = 1;
  clearTrackedTargets();
  EXPECT_TRUE(engagedUnits.empty());
}
}  // namespace
