// The unit agent types, the random helpers and the agents' state questions against the fake
// game: types and damages, the priority lists, seeded draws, the registry's life of an agent,
// health, latency, Dark Swarm, cloaking and the attack's latency bookkeeping.
#include "ModuleFixture.h"

#include "core/MainManager.h"
#include "core/PlayerProfileExt.h"
#include "core/UnitListRegistry.h"
#include "military/Random.h"
#include "military/UnitAgent.h"
#include "military/UnitAgentSiegeTank.h"
#include "military/UnitAgentVulture.h"

#include <cmath>
#include <cstdlib>
#include <deque>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

using namespace BWAPI;

namespace
{
// A fake unit with readings the agents ask for; distances are between centres.
class Body : public FakeUnit
{
public:
  // The defaults are a Marine at full health, 40 hit points and no shields; another type needs its
  // own figures set before a test asks about its health.
  int HitPoints = 40, Shields = 0;
  bool DarkSwarm = false, AttackFrame = false, StartingAttack = false, Moving = false, Cloaked = false;
  bool Sieged = false, Burrowed = false, Repairing = false, BeingHealed = false;
  int Mines = 0, GroundCooldown = 0, AirCooldown = 0;
  // At (0, 0) this lies on tile (0, 0), so a test that wants the unit to head somewhere has to set
  // it.
  Position Heading = Position(0, 0);
  Order Doing = Orders::PlayerGuard;
  // Target and OrderTarget are kept apart because the agents' questions may accept one, the other
  // or either; a test sets just the one it means. Both are plain pointers to units owned
  // elsewhere.
  Unit* Target = nullptr;
  Unit* OrderTarget = nullptr;

  int getHitPoints() const override { return HitPoints; }
  int getShields() const override { return Shields; }
  // Units placed on one row give exact whole distances, such as hypot(384, 0) = 384, so the tests
  // can probe a limit one pixel at a time.
  double getDistance(Position p) const override { return std::hypot(At.x() - p.x(), At.y() - p.y()); }
  // Goes through the position overload, so both ways of asking give the same figure; other must
  // not be null.
  double getDistance(Unit* other) const override { return getDistance(other->getPosition()); }
  bool isUnderDarkSwarm() const override { return DarkSwarm; }
  bool isAttackFrame() const override { return AttackFrame; }
  bool isStartingAttack() const override { return StartingAttack; }
  bool isMoving() const override { return Moving; }
  bool isCloaked() const override { return Cloaked; }
  bool isSieged() const override { return Sieged; }
  bool isBurrowed() const override { return Burrowed; }
  bool isRepairing() const override { return Repairing; }
  bool isBeingHealed() const override { return BeingHealed; }
  // Detection is fixed and does not follow Cloaked or Burrowed; a test that is about detectors
  // places them in enemyDetectors instead.
  bool isDetected() const override { return true; }
  int getSpiderMineCount() const override { return Mines; }
  int getGroundWeaponCooldown() const override { return GroundCooldown; }
  int getAirWeaponCooldown() const override { return AirCooldown; }
  Position getTargetPosition() const override { return Heading; }
  Order getOrder() const override { return Doing; }
  Unit* getTarget() const override { return Target; }
  Unit* getOrderTarget() const override { return OrderTarget; }

  // The one status that takes the unit out of play, by name; empty for none.
  std::string Status;
  // A single name instead of a flag for each status makes the statuses exclude one another, so a
  // test can show that one alone is enough. A misspelt name matches none of these and leaves the
  // unit in play.
  bool isHallucination() const override { return Status == "hallucination"; }
  bool isLoaded() const override { return Status == "loaded"; }
  bool isStasised() const override { return Status == "stasised"; }
  bool isLockedDown() const override { return Status == "locked down"; }
  bool isMaelstrommed() const override { return Status == "maelstrommed"; }
  bool isMorphing() const override { return Status == "morphing"; }
  // This one is turned round: a unit counts as completed unless it is marked incomplete, so the
  // default and the other statuses all describe a finished unit.
  bool isCompleted() const override { return Status != "incomplete"; }
  bool isUnpowered() const override { return Status == "unpowered"; }
};

// Answers research questions from a set the test fills. The set starts empty, so an ability that
// needs research is off until a test inserts its TechType.
class ResearchedProfile : public PlayerProfile
{
public:
  using PlayerProfile::PlayerProfile;
  std::set<TechType> Researched;
  bool hasResearched(TechType tech) override { return Researched.count(tech) != 0; }
};

// Holds the fake units and the profile, while the agents live in a registry outside the fixture
// that finds them by the unit's address. The two lifetimes have to be kept in step, which is the
// work of SetUp, Make and TearDown.
class BramixAgentTest : public AgentFixture
{
protected:
  void SetUp() override
  {
    // The base set-up has to run first, because the lines below use the Own and State it provides.
    AgentFixture::SetUp();
    // Released before Researcher is built, so the old object and its replacement do not exist side
    // by side.
    Own.reset();
    Researcher = std::make_unique<ResearchedProfile>(State.get());
    frameCopy = 0;
    // Many expected numbers rest on this 2: a cooldown of 2 still allows an attack and 3 does not,
    // and a hold at frame 100 leaves the unit ready at 103.
    latencyFrames = 2;
    ClearLists();
    playerProfileExt = nullptr;  // an earlier test's may be gone
  }
  void TearDown() override
  {
    // The agents go while their units still exist. One left behind would stay in the registry
    // under a dead address, and a later Body at that address could be handed it. Erasing a unit
    // that has no agent does nothing, so the loop need not know which ones got one.
    for (Body& body : Bodies)
      eraseUnitAgent(&body);
    ClearLists();
    // The frame and the latency are globals that outlive the fixture, so they go back to zero for
    // whatever test runs next.
    latencyFrames = 0;
    frameCopy = 0;
    AgentFixture::TearDown();
  }

  // Earlier tests in the process may have left units of their own games in the lists.
  static void ClearLists()
  {
    // These lists are globals holding plain pointers, while the units die with their fixture.
    // Clearing both before and after a test keeps dead units out of it and leaves none behind. A
    // new global list that these tests fill belongs here too.
    for (UnitGroup* list : {&ownUnits, &ownUsableUnits, &ownWarUnits, &ownWorkers, &ownSiegeTanks,
                            &ownCompletedBuildings, &ownBuildings, &enemyUnits, &enemyGroundAttackers,
                            &enemyAirAttackers, &neutralUnits, &mineralFields, &siegeTanksSnapshot, &enemyDetectors,
                            &enemyTargets, &enemyGroundTargets})
      list->clear();
  }

  // Makes a unit but no agent, and puts it in none of the global lists; a test that needs either
  // does so itself. Without coordinates the unit stands at (100, 100), the point many distances
  // below are counted from.
  Body& Make(Player* owner, UnitType type, int x = 100, int y = 100)
  {
    Bodies.emplace_back();
    // Owner and type must be in place before the first factory call on the unit, because its agent
    // keeps what it saw then.
    Bodies.back().Owner = owner;
    Bodies.back().Type = type;
    Bodies.back().At = Position(x, y);
    return Bodies.back();
  }

  std::unique_ptr<ResearchedProfile> Researcher;
  // A deque, because adding at the end leaves the existing elements where they are. A vector would
  // move them as it grows, breaking the references Make returned, the pointers in the lists and
  // the addresses the registry uses.
  std::deque<Body> Bodies;
};

// ---- Agent types ----

TEST_F(BramixAgentTest, TypeQuestionsFollowTheGamesData)
{
  struct Case
  {
    UnitType type;
    bool immobile, staticDefense, supply, repairable, meleeGround, meleeAir;
    int groundRange;
  };
  // A ground range of -1 means no ground weapon. The flags are independent of it and of one
  // another: the Bunker is a static defence with -1, the Scourge is melee against air with -1, and
  // the Archon is melee on both layers with a range of 64. The Overlord provides supply without
  // being immobile, as the Supply Depot is.
  const Case cases[] = {
      {UnitTypes::Terran_Vulture_Spider_Mine, true, false, false, false, true, false, 10},
      {UnitTypes::Terran_Barracks, false, false, false, true, false, false, -1},
      // The other buildings that lift off; an Academy does not.
      {UnitTypes::Terran_Engineering_Bay, false, false, false, true, false, false, -1},
      {UnitTypes::Terran_Factory, false, false, false, true, false, false, -1},
      {UnitTypes::Terran_Starport, false, false, false, true, false, false, -1},
      {UnitTypes::Terran_Science_Facility, false, false, false, true, false, false, -1},
      {UnitTypes::Terran_Command_Center, false, false, false, true, false, false, -1},
      {UnitTypes::Terran_Academy, true, false, false, true, false, false, -1},
      {UnitTypes::Terran_Bunker, true, true, false, true, false, false, -1},
      {UnitTypes::Protoss_Photon_Cannon, true, true, false, true, false, false, 224},  // mechanical
      {UnitTypes::Zerg_Sunken_Colony, true, true, false, false, false, false, 224},  // neither Terran nor mechanical
      {UnitTypes::Terran_Supply_Depot, true, false, true, true, false, false, -1},
      {UnitTypes::Zerg_Overlord, false, false, true, false, false, false, -1},
      {UnitTypes::Terran_Firebat, false, false, false, false, true, false, 32},
      {UnitTypes::Zerg_Scourge, false, false, false, false, false, true, -1},
      {UnitTypes::Protoss_Archon, false, false, false, false, true, true, 64},
      {UnitTypes::Terran_Medic, false, false, false, false, false, false, -1},
      {UnitTypes::Terran_Goliath, false, false, false, true, false, false, 192},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.type.getName());
    IUnitAgentType* type = getUnitAgentType(c.type);
    EXPECT_EQ(type->isImmobileType(), c.immobile);
    EXPECT_EQ(type->isStaticDefense(), c.staticDefense);
    EXPECT_EQ(type->isSupplyProvider(), c.supply);
    EXPECT_EQ(type->isRepairable(), c.repairable);
    EXPECT_EQ(type->isMeleeGround(), c.meleeGround);
    EXPECT_EQ(type->isMeleeAir(), c.meleeAir);
    EXPECT_EQ(type->getGroundRange(), c.groundRange);
    // Checked against the game's flyer flag, so a building that can lift off still counts as a
    // ground unit by its type.
    EXPECT_EQ(type->isGroundUnit(), !c.type.isFlyer());
  }
  EXPECT_TRUE(getUnitAgentType(UnitTypes::Terran_SCV)->isOrganicOrSCV());
  // A type missing from the registry would leave a trace when looked up, so an empty trace shows
  // that each type in the table has its own description.
  EXPECT_TRUE(TraceLines().empty());

  // A Barracks agent is immobile only while landed: the type is not.
  Body& barracks = Make(&World.Own, UnitTypes::Terran_Barracks);
  IUnitAgent* agent = IUnitAgent::factory(&barracks, false);
  EXPECT_TRUE(agent->isImmobile());
}

TEST_F(BramixAgentTest, EachStatusThatTakesAUnitOutOfPlayAloneDisablesItsAgent)
{
  // The first row has no status and is the control: it shows that a plain Marine is neither
  // disabled nor immobile, so the status must be what makes the difference in the others.
  for (const char* status : {"", "hallucination", "loaded", "stasised", "locked down", "maelstrommed", "morphing",
                             "incomplete", "unpowered"})
  {
    Body& marine = Make(&World.Own, UnitTypes::Terran_Marine);
    marine.Status = status;
    IUnitAgent* agent = IUnitAgent::factory(&marine, false);
    // The condition is true for each named status and false for the control row.
    EXPECT_EQ(agent->isDisabled(), *status != '\0') << status;
    // A Marine's type can move, so here immobility comes from being disabled alone.
    EXPECT_EQ(agent->isImmobile(), *status != '\0') << status;
    // Only stasis, a transport or an unfinished body keep the unit from being shot at.
    const std::string name = status;
    // Disabled and untargetable are different questions: a locked down Marine is disabled but can
    // still be shot at.
    EXPECT_EQ(agent->isUntargetable(), name == "stasised" || name == "loaded" || name == "incomplete") << status;
  }
  // The Scarab has no status set, so it is untargetable because of its type.
  EXPECT_TRUE(IUnitAgent::factory(&Make(&World.Foe, UnitTypes::Protoss_Scarab), false)->isUntargetable());
}

TEST_F(BramixAgentTest, FullHealthCountsHitPointsAndShieldsTogether)
{
  struct Case
  {
    UnitType type;
    int hitPoints, shields;
    bool full;
  };
  // A Zealot's full health is 100 + 60 = 160. The last two rows each add up to 159, one short in
  // the shields and one short in the hit points, so neither part may be left out of the sum.
  const Case cases[] = {{UnitTypes::Terran_Marine, 40, 0, true},
                        {UnitTypes::Terran_Marine, 39, 0, false},
                        {UnitTypes::Protoss_Zealot, 100, 60, true},
                        {UnitTypes::Protoss_Zealot, 100, 59, false},
                        {UnitTypes::Protoss_Zealot, 99, 60, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.type.getName() + " " + std::to_string(c.hitPoints) + " " + std::to_string(c.shields));
    Body& unit = Make(&World.Own, c.type);
    unit.HitPoints = c.hitPoints;
    unit.Shields = c.shields;
    EXPECT_EQ(IUnitAgent::factory(&unit, false)->isFullHealth(), c.full);
  }
}

// Owners free agents and types through their interfaces; an agent frees its type with itself.
static_assert(std::has_virtual_destructor_v<IUnitAgent>, "agents are deleted through IUnitAgent");
// Deleting a derived object through a base without a virtual destructor is undefined behaviour, so
// dropping either destructor should stop the build here and not show up at run time.
static_assert(std::has_virtual_destructor_v<IUnitAgentType>, "types are deleted through IUnitAgentType");

TEST_F(BramixAgentTest, WeaponDamageScalesByTheTargetsSizeAndIsZeroForATargetWithoutAWeaponOfItsLayer)
{
  struct Case
  {
    UnitType attacker, target;
    int damage;
  };
  // Each damage is the weapon's base figure times the factor for the target's size, with the
  // fraction dropped. The tank's 30 gives 15 on a small Marine at a half, and 22.5, so 22, on a
  // medium Vulture at three quarters. A Vulture's 20 falls to 5 on a large Dragoon.
  const Case cases[] = {
      {UnitTypes::Terran_Vulture, UnitTypes::Zerg_Zergling, 20},
      {UnitTypes::Terran_Vulture, UnitTypes::Protoss_Dragoon, 5},
      {UnitTypes::Terran_Siege_Tank_Tank_Mode, UnitTypes::Terran_Marine, 15},
      {UnitTypes::Terran_Siege_Tank_Tank_Mode, UnitTypes::Terran_Vulture, 22},
      {UnitTypes::Terran_Goliath, UnitTypes::Zerg_Mutalisk, 5},  // one explosive missile of 10 on a small flyer
      {UnitTypes::Terran_Marine, UnitTypes::Terran_Medic, 0},
      {UnitTypes::Terran_Goliath, UnitTypes::Zerg_Overlord, 0},
      {UnitTypes::Terran_Medic, UnitTypes::Terran_Marine, 0},  // WeaponTypes::None
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.attacker.getName() + " on " + c.target.getName());
    // The traces are emptied for each row so that the count below belongs to this one call.
    TraceLines().clear();
    EXPECT_EQ(getUnitAgentType(c.attacker)->getWeaponDmgVsUnitType(getUnitAgentType(c.target)), c.damage);
    // The trace depends on the target and not on the attacker. A Medic attacking a Marine also
    // deals 0 but writes nothing, while a Medic or an Overlord as the target gives 0 with a trace,
    // even when the attacker has a weapon that reaches it.
    const bool noWeapon = c.target == UnitTypes::Terran_Medic || c.target == UnitTypes::Zerg_Overlord;
    EXPECT_EQ(TracesWith("Invalid unitAgentType passed in calling getWeaponDmgVsUnitType()!").size(),
              noWeapon ? 1u : 0u);
  }
  // The three weapons stand for the three damage kinds: explosive, concussive and normal. Normal
  // damage ignores size and keeps the factor 1.0 even against a large target.
  EXPECT_DOUBLE_EQ(getDamageFactor(WeaponTypes::Arclite_Cannon, UnitSizeTypes::Medium), 0.75);
  EXPECT_DOUBLE_EQ(getDamageFactor(WeaponTypes::Fragmentation_Grenade, UnitSizeTypes::Large), 0.25);
  EXPECT_DOUBLE_EQ(getDamageFactor(WeaponTypes::Gauss_Rifle, UnitSizeTypes::Large), 1.0);
}

// None and Unknown get no description at the start: none is made with the bad type's trace, and
// asking for Unknown later leaves the trace of a type the registry lacks.
TEST_F(BramixAgentTest, TheDescriptionsMadeAtTheStartLeaveOutNoneAndUnknown)
{
  TraceLines().clear();
  // Makes the descriptions once more, after the traces were emptied, so that whatever this run
  // writes can be seen by itself.
  initUnitAgentTypes();
  EXPECT_TRUE(TracesWith("Invalid bwapi unit type").empty());
  // A lookup of a known type comes first and must stay silent; that way the single trace counted
  // at the end can only come from Unknown.
  EXPECT_EQ(getUnitAgentType(UnitTypes::Terran_Marine)->getMaxHitPointsAndShields(), 40);
  EXPECT_TRUE(TracesWith("Couldn't find").empty());
  getUnitAgentType(UnitTypes::Unknown);
  EXPECT_EQ(TracesWith("Couldn't find IUnitAgentType class for BWAPI Unit type").size(), 1u);
}

TEST_F(BramixAgentTest, NineAttackersHaveAPriorityListAndAnUnknownTypeGetsAKeptDescription)
{
  // The table is copied here, so the comparisons below do not depend on the description it came
  // from.
  const TargetPriorityTable table = getUnitAgentType(UnitTypes::Terran_Marine)->getTargetPriorityTable();
  const std::pair<UnitType, std::size_t> sizes[] = {
      {UnitTypes::Terran_Marine, 22},        {UnitTypes::Terran_Ghost, 11},
      {UnitTypes::Terran_Vulture, 15},       {UnitTypes::Terran_Siege_Tank_Tank_Mode, 19},
      {UnitTypes::Terran_Siege_Tank_Siege_Mode, 18}, {UnitTypes::Terran_Goliath, 26},
      {UnitTypes::Terran_Missile_Turret, 6}, {UnitTypes::Terran_Battlecruiser, 7},
      {UnitTypes::Terran_Wraith, 18}};
  EXPECT_EQ(table.size(), 9u);
  // at() throws for a missing attacker and so fails the test, where operator[] would quietly add
  // an empty list and could not be used on a const table.
  for (const auto& [type, size] : sizes)
    EXPECT_EQ(table.at(type).size(), size) << type.getName();
  // An ASSERT, because front() on an empty list is undefined; the test has to stop here rather
  // than go on.
  ASSERT_FALSE(table.at(UnitTypes::Terran_Marine).empty());
  EXPECT_EQ(table.at(UnitTypes::Terran_Marine).front(), UnitTypes::Terran_Ghost);
  ASSERT_FALSE(table.at(UnitTypes::Terran_Wraith).empty());
  EXPECT_EQ(table.at(UnitTypes::Terran_Wraith).back(), UnitTypes::Terran_Siege_Tank_Tank_Mode);
  // A missing entry and an empty list are not the same thing: the Firebat has no list at all, so
  // callers have to look before they use at().
  EXPECT_EQ(table.count(UnitTypes::Terran_Firebat), 0u);
  // The table does not depend on the type that is asked: the Lurker has no list of its own in it,
  // yet returns the same table as the Marine.
  EXPECT_EQ(getUnitAgentType(UnitTypes::Zerg_Lurker)->getTargetPriorityTable(), table);

  const std::string notFound = "Couldn't find IUnitAgentType class for BWAPI Unit type: None!";
  const std::string invalid = "Invalid bwapi unit type passed in calling UnitAgentType()!";
  IUnitAgentType* none = getUnitAgentType(UnitTypes::None);
  EXPECT_EQ(TracesWith(notFound).size(), 1u);
  // The fallback type is made once a process and kept: only the lookup that makes it writes
  // the constructor's trace, and an earlier test may have made it.
  EXPECT_LE(TracesWith(invalid).size(), 1u);
  // The fallback is a usable object, not null. It answers with neutral figures: no ground weapon
  // and no health.
  EXPECT_EQ(none->getGroundRange(), -1);
  EXPECT_EQ(none->getMaxHitPointsAndShields(), 0);
  TraceLines().clear();
  // The same pointer must come back. The lookup still complains about the missing type, but the
  // constructor's trace stays away, which shows that nothing new was built.
  EXPECT_EQ(getUnitAgentType(UnitTypes::None), none);
  EXPECT_EQ(TracesWith(notFound).size(), 1u);
  EXPECT_EQ(TracesWith(invalid).size(), 0u);
  // Building one directly runs the constructor for certain, whatever earlier tests did, so here
  // its trace can be counted exactly.
  const UnitAgentType fresh(UnitTypes::None);
  EXPECT_EQ(TracesWith(invalid).size(), 1u);
}

// ---- Random helpers ----

TEST(BramixRandom, ANumberIsTheSecondOfTwoDrawsAndOneInZeroDrawsNothing)
{
  for (int n : {0, 1, 2, 7, 200})
  {
    SCOPED_TRACE(n);
    // Works out the expected values first: after seeding, one draw is thrown away, the second is
    // the one that counts, and the third marks where the sequence should stand afterwards.
    std::srand(11);
    std::rand();
    const int second = std::rand(), third = std::rand();
    // The same seed replays the same sequence for the function under test.
    std::srand(11);
    EXPECT_EQ(randomInt(n), n == 0 ? 0 : second % n);
    // Meeting the third value next proves that exactly two draws were used. This holds for
    // randomInt(0) as well: it returns 0 without dividing but still takes both draws.
    EXPECT_EQ(std::rand(), third);
    // For 0 the expected value below would be a division by zero; oneIn(0) is tested on its own
    // after the loop.
    if (n == 0)
      continue;
    std::srand(11);
    // oneIn is true when the number drawn from n is 0. With n = 7, a second draw of 14 gives true
    // and 15 gives false.
    EXPECT_EQ(oneIn(n), second % n == 0);
    EXPECT_EQ(std::rand(), third);
  }
  std::srand(11);
  const int first = std::rand();
  std::srand(11);
  EXPECT_FALSE(oneIn(0));
  // The first value is still to come, so oneIn(0) used no draw, unlike randomInt(0). Changing that
  // would shift the draws that follow in seeded tests.
  EXPECT_EQ(std::rand(), first);
  EXPECT_TRUE(oneIn(1));
  // The remainder of a division by -1 is 0, the same as by 1, so a negative one counts as certain.
  EXPECT_TRUE(oneIn(-1));
}

// ---- The registry ----

TEST_F(BramixAgentTest, AnAgentKeepsItsOwnerAndTypeUntilErasedAndAVanishedUnitKeepsIt)
{
  Body& unit = Make(&World.Own, UnitTypes::Terran_Marine);
  IUnitAgent* agent = IUnitAgent::factory(&unit, false);
  ASSERT_NE(agent, nullptr);
  EXPECT_TRUE(agent->isOwn());
  // Owner, type and existence change behind the agent's back, as when a unit is taken over, morphs
  // or disappears.
  unit.Owner = &World.Foe;
  unit.Type = UnitTypes::Zerg_Ultralisk;
  unit.Exists = false;
  // The vanished unit is reported in the trace, but the agent already kept for its address is
  // still handed back.
  EXPECT_EQ(IUnitAgent::factory(&unit, false), agent);
  EXPECT_EQ(TracesWith("Invalid unit passed to IUnitAgent::factory()").size(), 1u);
  EXPECT_TRUE(agent->isOwn());
  EXPECT_EQ(agent->getUnitAgentType()->getMaxHitPointsAndShields(), 40);
  // BWAPI counts supply in halves, so a Marine that takes 1 in the game is 2 here.
  EXPECT_EQ(agent->getUnitAgentType()->getSupplyRequired(), 2);

  // From here on the old agent pointer, and the type obtained through it, must not be used.
  eraseUnitAgent(&unit);
  // The unit still does not exist, yet with true as the second argument it gets a new agent, which
  // reads owner and type afresh: an enemy with an Ultralisk's 400 hit points.
  IUnitAgent* fresh = IUnitAgent::factory(&unit, true);
  EXPECT_TRUE(fresh->isEnemy());
  EXPECT_EQ(fresh->getUnitAgentType()->getMaxHitPointsAndShields(), 400);
  eraseUnitAgent(&unit);
  eraseUnitAgent(&unit);  // nothing left to erase

  TraceLines().clear();
  // A null unit has no kept agent to fall back on, so the result is null and a caller has to be
  // ready for it.
  EXPECT_EQ(IUnitAgent::factory(nullptr, true), nullptr);
  EXPECT_EQ(TracesWith("Invalid unit passed to IUnitAgent::factory()").size(), 1u);
}

// The side follows the owner; without a player profile no unit is own or an enemy.
TEST_F(BramixAgentTest, AnAgentsSideIsItsOwnersAndNoneIsOwnOrEnemyWithoutAPlayerProfile)
{
  const struct
  {
    Player* owner;
    bool own, enemy, neutral;
  } cases[] = {{&World.Own, true, false, false}, {&World.Foe, false, true, false}, {&World.Neutral, false, false, true}};
  std::vector<IUnitAgent*> agents;
  for (const auto& c : cases)
  {
    // The agents are made while the profile is still there; the second loop asks the same agents
    // again without it.
    agents.push_back(IUnitAgent::factory(&Make(c.owner, UnitTypes::Terran_Marine), false));
    EXPECT_EQ(agents.back()->isOwn(), c.own) << c.owner->isNeutral();
    EXPECT_EQ(agents.back()->isEnemy(), c.enemy) << c.owner->isNeutral();
    EXPECT_EQ(agents.back()->isNeutral(), c.neutral) << c.owner->isNeutral();
  }
  // The global is put away and put back by hand. The checks in between are EXPECTs, which carry on
  // after a failure; an ASSERT would leave the function early with playerProfile still null.
  IPlayerProfile* profile = playerProfile;
  playerProfile = nullptr;
  for (std::size_t i = 0; i < agents.size(); ++i)
  {
    EXPECT_FALSE(agents[i]->isOwn()) << i;
    EXPECT_FALSE(agents[i]->isEnemy()) << i;
    // Being neutral needs no profile, so this answer stays the same while the other two turn
    // false.
    EXPECT_EQ(agents[i]->isNeutral(), cases[i].neutral) << i;
  }
  playerProfile = profile;
}

TEST_F(BramixAgentTest, ATankFirstSeenSiegedKeepsItsAgentAndSiegeModeTypeAfterUnsieging)
{
  Body& tank = Make(&World.Foe, UnitTypes::Terran_Siege_Tank_Siege_Mode);
  IUnitAgent* agent = IUnitAgent::factory(&tank, false);
  ASSERT_NE(dynamic_cast<UnitAgentSiegeTank*>(agent), nullptr);
  // Kept to compare later: both the agent and its type object must be the same ones after the tank
  // changes mode.
  IUnitAgentType* type = agent->getUnitAgentType();
  EXPECT_EQ(type->getGroundRange(), UnitTypes::Terran_Siege_Tank_Siege_Mode.groundWeapon().maxRange());
  // The game changes the unit's type when a tank unsieges. The agent's type stays at siege mode
  // with the longer range, so it tells how the tank was first seen and not which mode it is in
  // now.
  tank.Type = UnitTypes::Terran_Siege_Tank_Tank_Mode;
  EXPECT_EQ(IUnitAgent::factory(&tank, false), agent);
  EXPECT_EQ(agent->getUnitAgentType(), type);
  EXPECT_EQ(type->getGroundRange(), UnitTypes::Terran_Siege_Tank_Siege_Mode.groundWeapon().maxRange());

  Body& vulture = Make(&World.Own, UnitTypes::Terran_Vulture);
  auto* mines = dynamic_cast<IUnitAgentVulture*>(IUnitAgent::factory(&vulture, false));
  ASSERT_NE(mines, nullptr);
  // The unit itself reports three mines, but without the research the agent answers 0; once the
  // TechType is in the set below, the same agent answers 3 without being made again.
  vulture.Mines = 3;
  EXPECT_EQ(mines->getSpiderMineCount(), 0);
  EXPECT_FALSE(mines->hasSpiderMines());
  Researcher->Researched.insert(TechTypes::Spider_Mines);
  EXPECT_EQ(mines->getSpiderMineCount(), 3);
  // The order is set to placing a mine first, and the agent answers with a single Stop command.
  vulture.Doing = Orders::PlaceMine;
  mines->stopPlacingMine();
  ASSERT_EQ(vulture.Commands.size(), 1u);
  EXPECT_EQ(vulture.Commands[0].getType(), UnitCommandTypes::Stop);
  // Asking an agent for an interface of another kind gives null, so callers can tell the kinds
  // apart by the cast.
  EXPECT_EQ(dynamic_cast<IUnitAgentSiegeTank*>(IUnitAgent::factory(&vulture, false)), nullptr);
}

TEST_F(BramixAgentTest, ATankAgentSetsTheTankSettingsAndSiegeChancesByTheEnemyRace)
{
  struct Case
  {
    Race race;
    int range, siege, defense, divisor;
  };
  const Case cases[] = {{Races::Protoss, 256, 1, 1, 12},
                        {Races::Unknown, 160, 1, 1, 16},
                        {Races::Zerg, 160, 1, 1, 22},
                        {Races::Terran, 192, 5, 5, 30}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.race.getName());
    // The race has to be set before the factory call, because the settings are chosen while the
    // tank's agent is being made.
    enemyProfile->setEnemyRace(c.race);
    // The call is made for its effect on the shared settings, and the agent it returns is ignored.
    // Each row needs a new tank, as a known unit would just get its kept agent back. The tank
    // belongs to the enemy, so the settings do not wait for an own one.
    IUnitAgent::factory(&Make(&World.Foe, UnitTypes::Terran_Siege_Tank_Tank_Mode), false);
    EXPECT_EQ(State->tankDefenseRange, c.range);
    EXPECT_EQ(State->tankSiegeCount, c.siege);
    EXPECT_EQ(State->tankDefenseCount, c.defense);
    // The divisor differs in all four rows, so a value left over from the row before cannot pass
    // as the right one.
    EXPECT_EQ(siegeChanceDivisor, c.divisor);
  }
}

// A new match starts with no agent, no combat list and no siege marks.
TEST_F(BramixAgentTest, ClearingTheAgentsEmptiesTheRegistryTheCombatListsAndTheSiegeMaps)
{
  Body& tank = Make(&World.Own, UnitTypes::Terran_Siege_Tank_Tank_Mode);
  IUnitAgent::factory(&tank, false);
  Body& observer = Make(&World.Foe, UnitTypes::Protoss_Observer);
  // What the lists hold does not matter here, only that they are not empty, so one unit goes into
  // all four.
  for (UnitGroup* list : {&siegeTanksSnapshot, &enemyDetectors, &enemyTargets, &enemyGroundTargets})
    list->push_back(&observer);
  setSiegeFrame(&tank, 5);
  SiegeStartMap[&tank] = 5;
  NearSiegeFrameMap[&tank] = 5;
  // One agent, although there are two units: the observer was never passed to the factory. The
  // count also shows that earlier tests left none in the registry.
  ASSERT_EQ(unitAgentCount(), 1u);
  clearUnitAgents();
  EXPECT_EQ(unitAgentCount(), 0u);
  for (UnitGroup* list : {&siegeTanksSnapshot, &enemyDetectors, &enemyTargets, &enemyGroundTargets})
    EXPECT_TRUE(list->empty());
  EXPECT_TRUE(SiegeFrameMap.empty());
  EXPECT_TRUE(SiegeStartMap.empty());
  EXPECT_TRUE(NearSiegeFrameMap.empty());
}

TEST_F(BramixAgentTest, LowHealthByTheMaximumAndAMarineNever)
{
  struct Case
  {
    UnitType type;
    int hitPoints;
    bool low;
  };
  // Most limits are tested from both sides, one point apart, and the comparison is strict: a
  // Valkyrie is low at 59 and not at 60. The Marine is not low even at 1 hit point.
  const Case cases[] = {
      {UnitTypes::Terran_Marine, 1, false},   {UnitTypes::Terran_Goliath, 39, true},
      {UnitTypes::Terran_Goliath, 40, false}, {UnitTypes::Terran_Wraith, 49, true},
      {UnitTypes::Terran_Wraith, 50, false},  {UnitTypes::Terran_Valkyrie, 59, true},  // 200 x 30 % = 60
      {UnitTypes::Terran_Valkyrie, 60, false}, {UnitTypes::Terran_Ghost, 12, true},    // 45: below 13
      {UnitTypes::Terran_Ghost, 13, false},
      {UnitTypes::Terran_Medic, 39, false},  // 60 is no maximum above 60
      {UnitTypes::Terran_Battlecruiser, 149, true}, {UnitTypes::Terran_Battlecruiser, 150, false},  // 500 x 30 %
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.type.getName() + " " + std::to_string(c.hitPoints));
    Body& unit = Make(&World.Own, c.type);
    unit.HitPoints = c.hitPoints;
    EXPECT_EQ(IUnitAgent::factory(&unit, false)->isLowHealth(), c.low);
  }
}

// The combat lists: every seen enemy but loaded, stasised ones and Interceptors is a target;
// the ground targets leave the flyers out; the detectors are the enemy's.
TEST_F(BramixAgentTest, TheCombatListsLeaveOutInterceptorsAndUnitsOutOfPlay)
{
  Body& zealot = Make(&World.Foe, UnitTypes::Protoss_Zealot);
  Body& reaver = Make(&World.Foe, UnitTypes::Protoss_Reaver);
  Body& interceptor = Make(&World.Foe, UnitTypes::Protoss_Interceptor);
  Body& scout = Make(&World.Foe, UnitTypes::Protoss_Scout);
  Body& observer = Make(&World.Foe, UnitTypes::Protoss_Observer);
  Body& loaded = Make(&World.Foe, UnitTypes::Protoss_Dragoon);
  loaded.Status = "loaded";
  Body& stasised = Make(&World.Foe, UnitTypes::Protoss_Archon);
  stasised.Status = "stasised";
  Body& tank = Make(&World.Own, UnitTypes::Terran_Siege_Tank_Tank_Mode);
  // The lists are built from enemyUnits and ownSiegeTanks, so the units have to be entered there
  // before the refresh.
  for (Body* body : {&zealot, &reaver, &interceptor, &scout, &observer, &loaded, &stasised})
    enemyUnits.push_back(body);
  ownSiegeTanks.push_back(&tank);
  refreshCombatLists();
  // Compares the order as well as the contents, so a refresh that reorders the units or enters one
  // twice fails.
  const auto same = [](const UnitGroup& group, std::vector<Unit*> units) {
    return std::vector<Unit*>(group.begin(), group.end()) == units;
  };
  // The observer is both a target and a detector; being in one list does not keep a unit out of
  // the other.
  EXPECT_TRUE(same(enemyTargets, {&zealot, &reaver, &scout, &observer}));
  // The Scout and the Observer fly, so of the four targets just the Zealot and the Reaver remain.
  EXPECT_TRUE(same(enemyGroundTargets, {&zealot, &reaver}));
  EXPECT_TRUE(same(enemyDetectors, {&observer}));
  EXPECT_TRUE(same(siegeTanksSnapshot, {&tank}));
}

TEST_F(BramixAgentTest, TheLightFightersAreMarinesFirebatsVulturesAndGoliaths)
{
  for (UnitType type : {UnitTypes::Terran_Marine, UnitTypes::Terran_Firebat, UnitTypes::Terran_Vulture,
                        UnitTypes::Terran_Goliath})
    EXPECT_TRUE(isLightFighter(type)) << type.getName();
  // The Zergling shows that the group is a fixed set of types and not a matter of size or cost.
  for (UnitType type : {UnitTypes::Terran_Medic, UnitTypes::Terran_Ghost, UnitTypes::Terran_Siege_Tank_Tank_Mode,
                        UnitTypes::Terran_SCV, UnitTypes::Terran_Wraith, UnitTypes::Zerg_Zergling})
    EXPECT_FALSE(isLightFighter(type)) << type.getName();
}

// In range means within the ground weapon's reach; near, within 96 more. Without a ground weapon
// a unit is neither, however close.
TEST_F(BramixAgentTest, GroundWeaponRangeAndNearItNeedAGroundWeapon)
{
  struct Case
  {
    UnitType type;
    int distance;
    bool in, near;
  };
  // Taken from the game's data, so that the rows follow the weapon and do not repeat its number.
  const int reach = UnitTypes::Terran_Goliath.groundWeapon().maxRange();
  // Both limits are inclusive. With a Goliath's reach of 192, a place at 192 is in range, 193 to
  // 288 is near, and 289 is neither. The Valkyrie has a weapon, but just against air, so it
  // answers as the unarmed Science Vessel does.
  const Case cases[] = {
      {UnitTypes::Terran_Goliath, reach, true, true},       {UnitTypes::Terran_Goliath, reach + 1, false, true},
      {UnitTypes::Terran_Goliath, reach + 96, false, true}, {UnitTypes::Terran_Goliath, reach + 97, false, false},
      {UnitTypes::Terran_Valkyrie, 10, false, false},       {UnitTypes::Terran_Science_Vessel, 10, false, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.type.getName() + " " + std::to_string(c.distance));
    IUnitAgent* agent = IUnitAgent::factory(&Make(&World.Own, c.type), false);
    // The unit stands at (100, 100), so a point on the same row is exactly the wanted distance
    // away.
    const Position at(100 + c.distance, 100);
    EXPECT_EQ(agent->isInGroundWeaponRange(at), c.in);
    EXPECT_EQ(agent->isNearGroundWeaponRange(at), c.near);
  }
  // A tile by its top left corner.
  IUnitAgent* goliath = IUnitAgent::factory(&Make(&World.Own, UnitTypes::Terran_Goliath, 7 * 32 - reach, 3 * 32), false);
  // The Goliath stands at x = 224 - 192 = 32 on the row of the corner (224, 96), so that corner is
  // exactly at its reach. Tile (8, 3) lies 32 pixels further, and the corner of (7, 4) is
  // hypot(192, 32), about 194.6, away.
  EXPECT_TRUE(goliath->isInGroundWeaponRangeOfTile(7, 3));
  EXPECT_FALSE(goliath->isInGroundWeaponRangeOfTile(8, 3));
  EXPECT_FALSE(goliath->isInGroundWeaponRangeOfTile(7, 4));
}

// A unit no SCV looks after is occupied while attacking or with an order's target.
// A repairer is an own worker repairing this very unit with its centre within 64 pixels; the
// unit must be one an SCV can repair.
TEST_F(BramixAgentTest, ARepairerNearbyRepairsThisUnitFromWithin64Pixels)
{
  Body& goliath = Make(&World.Own, UnitTypes::Terran_Goliath, 100, 100);
  Body& marine = Make(&World.Own, UnitTypes::Terran_Marine, 100, 400);
  const struct
  {
    Body* patient;
    int gap;
    bool repairing, onIt, near;
  } cases[] = {{&goliath, 64, true, true, true},   {&goliath, 65, true, true, false},
               {&goliath, 64, false, true, false}, {&goliath, 64, true, false, false},
               {&marine, 64, true, true, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.patient->getType().getName() + " " + std::to_string(c.gap) + " " + std::to_string(c.repairing) +
                 " " + std::to_string(c.onIt));
    // The SCV of the row before must go, or it could still count as this row's repairer.
    ownWorkers.clear();
    Body& scv = Make(&World.Own, UnitTypes::Terran_SCV, c.patient->At.x() + c.gap, c.patient->At.y());
    scv.Repairing = c.repairing;
    // When the SCV is not on the patient it still repairs something, so the row tests whom it
    // repairs and not whether it repairs.
    scv.Target = c.onIt ? static_cast<Unit*>(c.patient) : &marine;  // the Marine: another unit
    ownWorkers.push_back(&scv);
    // The first row meets all the conditions, and each later one breaks a single one: a pixel too
    // far, not repairing, repairing another unit, or a patient no SCV can repair.
    EXPECT_EQ(IUnitAgent::factory(c.patient, false)->hasRepairerNearby(), c.near);
  }
}

// Only an organic unit or an SCV counts as healed.
TEST_F(BramixAgentTest, OnlyAnOrganicUnitOrAnScvIsBeingHealed)
{
  for (const auto& [type, healed] : {std::pair{UnitTypes::Terran_Marine, true}, std::pair{UnitTypes::Terran_SCV, true},
                                     std::pair{UnitTypes::Terran_Vulture, false}})
  {
    Body& unit = Make(&World.Own, type);
    // Asked before the flag is set, so that the answer below is known to come from the flag.
    EXPECT_FALSE(IUnitAgent::factory(&unit, false)->isBeingHealed()) << type.getName();
    unit.BeingHealed = true;
    // The Vulture carries the same flag and still answers no: its type overrules what the unit
    // reports.
    EXPECT_EQ(IUnitAgent::factory(&unit, false)->isBeingHealed(), healed) << type.getName();
  }
}

TEST_F(BramixAgentTest, AMarineIsOccupiedOnlyInItsAttackOrWithAnOrderTarget)
{
  Body& other = Make(&World.Foe, UnitTypes::Zerg_Zergling);
  const struct
  {
    bool starting;
    Unit* orderTarget;
    bool occupied;
  } cases[] = {{false, nullptr, false}, {true, nullptr, true}, {false, &other, true}};
  for (const auto& c : cases)
  {
    Body& unit = Make(&World.Own, UnitTypes::Terran_Marine);
    // One condition is set at a time, so each is shown to be enough by itself; the first row, with
    // neither, is the control.
    unit.StartingAttack = c.starting;
    unit.OrderTarget = c.orderTarget;
    EXPECT_EQ(IUnitAgent::factory(&unit, false)->isOccupied(), c.occupied) << c.starting << " " << !!c.orderTarget;
  }
}

TEST_F(BramixAgentTest, FromLatencyFiveTheAttackFrameIsNoAttackAnimation)
{
  Body& unit = Make(&World.Own, UnitTypes::Terran_Marine);
  IUnitAgent* agent = IUnitAgent::factory(&unit, false);
  unit.AttackFrame = true;
  // 4 and 5 are the two sides of the limit; 2 and 6 show that the answer holds further away from
  // it.
  for (int latency : {2, 4, 5, 6})
  {
    latencyFrames = latency;
    EXPECT_EQ(agent->isInAttackAnimation(), latency < 5) << latency;
    // Both cooldowns are zero, so the weapon is ready even while the attack frame is on; the two
    // questions are independent.
    EXPECT_EQ(agent->isWeaponReady(), true);
  }
  unit.StartingAttack = true;
  // The latency is still 6 from the loop, so starting an attack counts even where the attack frame
  // no longer does.
  EXPECT_TRUE(agent->isInAttackAnimation());
}

// Attacking now takes a weapon, no attack under way, the unit in play and both cooldowns within
// the latency; the weapon is ready when both cooldowns are over.
TEST_F(BramixAgentTest, AUnitCanAttackNowWithBothCooldownsWithinTheLatency)
{
  struct Case
  {
    UnitType type;
    int ground, air;
    bool starting;
    std::string status;
    bool now, ready;
  };
  // With the latency at 2, a cooldown of 2 will be over when the command arrives, and one of 3
  // will not. Ready looks at the cooldowns alone: the locked down Goliath and the unarmed Medic
  // are ready and still cannot attack, so it must not stand in for canAttackNow.
  const Case cases[] = {
      {UnitTypes::Terran_Goliath, 0, 0, false, "", true, true},
      {UnitTypes::Terran_Goliath, 2, 0, false, "", true, false},
      {UnitTypes::Terran_Goliath, 3, 0, false, "", false, false},
      {UnitTypes::Terran_Goliath, 0, 2, false, "", true, false},
      {UnitTypes::Terran_Goliath, 0, 3, false, "", false, false},
      {UnitTypes::Terran_Goliath, 0, 0, true, "", false, true},
      {UnitTypes::Terran_Goliath, 0, 0, false, "locked down", false, true},
      {UnitTypes::Terran_Medic, 0, 0, false, "", false, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.type.getName() + " " + std::to_string(c.ground) + " " + std::to_string(c.air) + " " + c.status);
    Body& unit = Make(&World.Own, c.type);
    unit.GroundCooldown = c.ground;
    unit.AirCooldown = c.air;
    unit.StartingAttack = c.starting;
    unit.Status = c.status;
    IUnitAgent* agent = IUnitAgent::factory(&unit, false);
    EXPECT_EQ(agent->canAttackNow(), c.now);
    EXPECT_EQ(agent->isWeaponReady(), c.ready);
  }
}

// An attack-move to an empty area: no enemy within the radius of the place it heads for.
TEST_F(BramixAgentTest, AnAttackMoveIsToAnEmptyAreaWithNoEnemyWithinTheRadiusOfItsPlace)
{
  Body& marine = Make(&World.Own, UnitTypes::Terran_Marine);
  // The area is measured around this place and not around the Marine, which stands far off at
  // (100, 100).
  marine.Heading = Position(600, 400);
  IUnitAgent* agent = IUnitAgent::factory(&marine, false);
  Body& zergling = Make(&World.Foe, UnitTypes::Zerg_Zergling, 600 + 48, 400);
  enemyUnits.push_back(&zergling);
  EXPECT_FALSE(agent->isAttackMovingToEmptyArea(47));  // not attack-moving
  marine.Doing = Orders::AttackMove;
  // The Zergling is 48 pixels from the place: outside a radius of 47, and inside one of 48, since
  // the limit is inclusive.
  EXPECT_TRUE(agent->isAttackMovingToEmptyArea(47));
  EXPECT_FALSE(agent->isAttackMovingToEmptyArea(48));
}

// Heading to a bunker: an own completed Bunker stands on the tile of the place the unit heads for.
TEST_F(BramixAgentTest, AUnitHeadsToABunkerOnlyWhenABunkerStandsOnTheTileOfItsPlace)
{
  struct Case
  {
    UnitType building;
    int tileX;
    bool heading;
  };
  const Case cases[] = {{UnitTypes::Terran_Bunker, 7, true},
                        {UnitTypes::Terran_Bunker, 8, false},
                        {UnitTypes::Terran_Barracks, 7, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.building.getName() + " " + std::to_string(c.tileX));
    ownCompletedBuildings.clear();
    // The 5 puts the building a little inside its tile: 7 x 32 + 5 = 229 is still tile 7.
    ownCompletedBuildings.push_back(&Make(&World.Own, c.building, c.tileX * 32 + 5, 3 * 32 + 5));
    Body& marine = Make(&World.Own, UnitTypes::Terran_Marine);
    // The place (255, 116) is on the last pixel column of tile 7. The Bunker at 229 is 26 pixels
    // to the side and counts, while the one at 261 is just 6 away but on tile 8, so the tile
    // decides and not the distance.
    marine.Heading = Position(7 * 32 + 31, 3 * 32 + 20);
    EXPECT_EQ(IUnitAgent::factory(&marine, false)->isHeadingToBunker(), c.heading);
  }
}

TEST_F(BramixAgentTest, UnitsWithoutATargetOrHomeRegionAnswerNo)
{
  // A Marine with all its defaults, to show that the questions have an answer when there is no
  // order, target or region to go by.
  Body& unit = Make(&World.Own, UnitTypes::Terran_Marine);
  IUnitAgent* agent = IUnitAgent::factory(&unit, false);
  EXPECT_FALSE(agent->isHeadingToBunker());  // the stub's target position is (0, 0)
  EXPECT_FALSE(agent->isInHomeRegion());
  EXPECT_FALSE(agent->isAttackMoving());
  EXPECT_TRUE(agent->isCommandReady());
  EXPECT_EQ(agent->getState(), 0);
}

TEST_F(BramixAgentTest, ARangedGroundAttackerCannotShootIntoDarkSwarmAMeleeOneCan)
{
  Body& zergling = Make(&World.Foe, UnitTypes::Zerg_Zergling);
  IUnitAgent* target = IUnitAgent::factory(&zergling, false);
  IUnitAgent* marine = IUnitAgent::factory(&Make(&World.Own, UnitTypes::Terran_Marine), false);
  IUnitAgent* firebat = IUnitAgent::factory(&Make(&World.Own, UnitTypes::Terran_Firebat), false);
  IUnitAgent* wraith = IUnitAgent::factory(&Make(&World.Own, UnitTypes::Terran_Valkyrie), false);
  EXPECT_TRUE(canTarget(marine, target));
  // The swarm is set on the target, and the attackers stand outside it.
  zergling.DarkSwarm = true;
  EXPECT_FALSE(canTarget(marine, target));
  // A Firebat has a range of 32 but counts as melee, so the swarm does not stop it.
  EXPECT_TRUE(canTarget(firebat, target));
  EXPECT_FALSE(canTarget(wraith, target));  // no ground weapon
  IUnitAgent* overlord = IUnitAgent::factory(&Make(&World.Foe, UnitTypes::Zerg_Overlord), false);
  // The Overlord flies, so the answer now turns on a weapon against air: the Firebat and the
  // Valkyrie change places.
  EXPECT_TRUE(canTarget(marine, overlord));
  EXPECT_FALSE(canTarget(firebat, overlord));
  EXPECT_TRUE(canTarget(wraith, overlord));
}

TEST_F(BramixAgentTest, ATargetedUnitCloaksUnlessADetectorStandsNear)
{
  Body& ghost = Make(&World.Own, UnitTypes::Terran_Ghost, 100, 100);
  IUnitAgent* agent = IUnitAgent::factory(&ghost, false);
  Body& marine = Make(&World.Foe, UnitTypes::Terran_Marine, 400, 100);
  marine.OrderTarget = &ghost;
  enemyGroundAttackers.push_back(&marine);
  // 484 - 100 = 384 pixels from the Ghost, the last distance at which a detector still sees it, so
  // cloaking would gain nothing.
  Body& vessel = Make(&World.Foe, UnitTypes::Terran_Science_Vessel, 484, 100);
  enemyDetectors.push_back(&vessel);
  EXPECT_FALSE(agent->cloakIfTargeted());
  EXPECT_TRUE(ghost.Commands.empty());
  // One pixel further and the detector no longer counts; the agent cloaks and reports it.
  vessel.At = Position(485, 100);
  EXPECT_TRUE(agent->cloakIfTargeted());
  ASSERT_EQ(ghost.Commands.size(), 1u);
  EXPECT_EQ(ghost.Commands[0].getType(), UnitCommandTypes::Cloak);

  // Hidden with an attacker within 416: stays cloaked; once it is gone, decloaks.
  ghost.Cloaked = true;
  // The fake unit records commands without carrying them out, so the cloak is set by hand; with
  // the detector at 385 the Ghost is now hidden.
  EXPECT_TRUE(agent->isHidden());
  EXPECT_FALSE(agent->decloakIfSafe());
  // 517 - 100 = 417, one pixel beyond the attacker limit. The Marine still has the Ghost as its
  // order's target, but that no longer matters.
  marine.At = Position(517, 100);
  EXPECT_TRUE(agent->decloakIfSafe());
  EXPECT_EQ(ghost.Commands.back().getType(), UnitCommandTypes::Decloak);
}

// Hidden takes cloaked or burrowed and no enemy detector within 384 of the centre.
TEST_F(BramixAgentTest, OnlyACloakedOrBurrowedUnitWithoutADetectorWithin384IsHidden)
{
  struct Case
  {
    bool cloaked, burrowed;
    int detectorDistance;  // 0: no detector
    bool hidden;
  };
  // Each state is tried with no detector, with one at the limit of 384 and with one just past it.
  // The row with neither state and a far detector shows that a missing detector does not make a
  // plain unit hidden.
  const Case cases[] = {{false, false, 0, false},  {true, false, 0, true},     {false, true, 0, true},
                        {true, false, 384, false}, {true, false, 385, true},   {false, true, 384, false},
                        {false, true, 385, true},  {false, false, 385, false}, {true, true, 385, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.cloaked) + std::to_string(c.burrowed) + " " + std::to_string(c.detectorDistance));
    enemyDetectors.clear();
    Body& lurker = Make(&World.Own, UnitTypes::Zerg_Lurker, 100, 100);
    lurker.Cloaked = c.cloaked;
    lurker.Burrowed = c.burrowed;
    if (c.detectorDistance > 0)
      enemyDetectors.push_back(&Make(&World.Foe, UnitTypes::Terran_Science_Vessel, 100 + c.detectorDistance, 100));
    IUnitAgent* agent = IUnitAgent::factory(&lurker, false);
    EXPECT_EQ(agent->isHidden(), c.hidden);
    // With no attacker near, the unit decloaks either way; it is safe only when it was hidden.
    EXPECT_EQ(agent->decloakIfSafe(), c.hidden);
    ASSERT_EQ(lurker.Commands.size(), 1u);
    EXPECT_EQ(lurker.Commands[0].getType(), UnitCommandTypes::Decloak);
  }
}

// Cloaking answers an attacker within 416 that has the unit as its target or its order's target.
TEST_F(BramixAgentTest, OnlyAnAttackerWithin416AfterTheUnitMakesItCloak)
{
  struct Case
  {
    const char* aim;
    int distance;
    bool cloaks;
  };
  // The first row has an attacker well within reach that aims at nothing, so being near is not
  // enough; the others pair each way of aiming with the last distance that counts and the first
  // that does not.
  const Case cases[] = {{"none", 300, false}, {"order", 416, true}, {"target", 416, true},
                        {"target", 417, false}, {"order", 417, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.aim) + " " + std::to_string(c.distance));
    // Drops the Marine of the row before. No detector is listed in this test, so nothing else
    // holds the Ghost back.
    enemyGroundAttackers.clear();
    Body& ghost = Make(&World.Own, UnitTypes::Terran_Ghost, 100, 100);
    Body& marine = Make(&World.Foe, UnitTypes::Terran_Marine, 100 + c.distance, 100);
    marine.OrderTarget = std::string(c.aim) == "order" ? &ghost : nullptr;
    marine.Target = std::string(c.aim) == "target" ? &ghost : nullptr;
    enemyGroundAttackers.push_back(&marine);
    EXPECT_EQ(IUnitAgent::factory(&ghost, false)->cloakIfTargeted(), c.cloaks);
    EXPECT_EQ(ghost.Commands.size(), c.cloaks ? 1u : 0u);
  }
}

// ---- Attack and latency ----

TEST_F(BramixAgentTest, AMovingGoliathHoldsFirstAndAUnitOnItsTargetGetsNoNewCommand)
{
  Body& goliath = Make(&World.Own, UnitTypes::Terran_Goliath);
  Body& zealot = Make(&World.Foe, UnitTypes::Protoss_Zealot, 200, 100);
  IUnitAgent* agent = IUnitAgent::factory(&goliath, false);
  IUnitAgent* target = IUnitAgent::factory(&zealot, false);
  frameCopy = 100;
  // A missing target is refused with a trace, and no command goes out: the count after the next
  // call is still one.
  EXPECT_FALSE(agent->attackUnitAgent(nullptr));
  EXPECT_EQ(TracesWith("Empty unitAgent passed in attackUnitAgent()!").size(), 1u);
  goliath.Moving = true;
  // True here means that the agent dealt with the request, not that an attack was ordered: the
  // moving Goliath is told to hold first and has to be asked again later.
  EXPECT_TRUE(agent->attackUnitAgent(target));
  ASSERT_EQ(goliath.Commands.size(), 1u);
  EXPECT_EQ(goliath.Commands[0].getType(), UnitCommandTypes::Hold_Position);
  goliath.Moving = false;
  frameCopy = 102;  // 100 + latency 2 + 1 = 103
  EXPECT_FALSE(agent->isCommandReady());
  // Until the earlier command has had time to take effect, further requests are refused and add no
  // command.
  EXPECT_FALSE(agent->attackUnitAgent(target));
  frameCopy = 103;
  EXPECT_TRUE(agent->attackUnitAgent(target));
  ASSERT_EQ(goliath.Commands.size(), 2u);
  EXPECT_EQ(goliath.Commands[1].getType(), UnitCommandTypes::Attack_Unit);
  EXPECT_EQ(goliath.Commands[1].getTarget(), &zealot);
  // The attack at 103 makes the unit wait the latency of 2, to 105; the hold before it took one
  // frame more.
  EXPECT_FALSE(agent->isCommandReady());  // ready at 105

  goliath.OrderTarget = &zealot;
  frameCopy = 105;
  // The Goliath is already on this target. The request succeeds without a repeated command, which
  // also leaves the ready frame untouched.
  EXPECT_TRUE(agent->attackUnitAgent(target));
  EXPECT_EQ(goliath.Commands.size(), 2u);
  EXPECT_TRUE(agent->isCommandReady());  // the frame stayed
}

TEST_F(BramixAgentTest, OnlyAnIdleOrHoldingUnitIsSentOnAndALongAttackMoveStopsEvery960Frames)
{
  Body& marine = Make(&World.Own, UnitTypes::Terran_Marine);
  IUnitAgent* agent = IUnitAgent::factory(&marine, false);
  marine.Idle = false;
  EXPECT_FALSE(agent->attackMoveIdleTo(Position(640, 320), 0));
  EXPECT_TRUE(marine.Commands.empty());
  // Holding is enough: the unit is still marked as not idle, but it is now accepted.
  marine.Doing = Orders::HoldPosition;
  // A seed whose draws take the near path: no tank test, no random far move.
  unsigned int seed = 1;
  for (;; ++seed)
  {
    std::srand(seed);
    // Repeats the draws in the order the call below takes them: first one in 80, then a number
    // from 10. If attackMoveIdleTo draws differently, this search no longer picks the right seeds
    // and has to change with it.
    if (!oneIn(80) && randomInt(10) != 0)
      break;
  }
  // Seeded again, because the search has used up the draws the call is meant to see.
  std::srand(seed);
  // The unit is 10 pixels from the place, so the request counts as done although no command is
  // sent.
  EXPECT_TRUE(agent->attackMoveIdleTo(Position(110, 100), 0));  // within 32: nothing to do
  EXPECT_TRUE(marine.Commands.empty());

  marine.Doing = Orders::AttackMove;
  // 961 is not a multiple of 960, so the hold that follows is due to the force argument.
  frameCopy = 961;
  agent->stopIdleAttackMove(true);
  ASSERT_EQ(marine.Commands.size(), 1u);
  EXPECT_EQ(marine.Commands[0].getType(), UnitCommandTypes::Hold_Position);
  EXPECT_FALSE(agent->isCommandReady());
  // Without force: never off the multiples of 960, there one time in ten.
  std::srand(5);
  int holds = 0;
  // Starts at 964, the first frame on which the unit is ready again after the hold at 961: 961 + 2
  // + 1.
  for (frameCopy = 964; frameCopy < 960 * 200; ++frameCopy)
  {
    // Whether a hold was given is read from the number of commands, since update returns nothing
    // to go by here.
    const std::size_t before = marine.Commands.size();
    agent->update();
    if (marine.Commands.size() != before)
    {
      EXPECT_EQ(frameCopy % 960, 0);
      ++holds;
    }
  }
  // The loop meets 198 multiples of 960, so about 20 holds are expected. The bounds are wide
  // because this part checks the frames, not the share.
  EXPECT_GT(holds, 5);
  EXPECT_LT(holds, 50);
  // Over many multiples of 960 the share is one in ten, near enough to tell it from one in
  // eleven or nine.
  std::srand(5);
  holds = 0;
  for (int i = 1; i <= 20000; ++i)
  {
    // Goes straight from one multiple to the next, which makes 20000 trials cheap; the 960 frames
    // between them are far more than a hold keeps the unit waiting.
    frameCopy = 960 * (200 + i);
    const std::size_t before = marine.Commands.size();
    agent->stopIdleAttackMove(false);
    holds += marine.Commands.size() != before ? 1 : 0;
  }
  // One in ten gives about 2000, with a usual spread of some 42. One in nine would give about 2222
  // and one in eleven about 1818, both outside the bounds.
  EXPECT_GT(holds, 1900);
  EXPECT_LT(holds, 2100);
}
}  // namespace
