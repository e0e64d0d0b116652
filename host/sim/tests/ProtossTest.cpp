/*
 * Exercises Protoss mechanics in the running simulation: ammunition units trained inside a Carrier
 * or Reaver, the attacks that use them, and two Templar merging into one Archon. Each test builds
 * its own Scene, gives commands through view units, advances time with s.m.step() or
 * test::runUntil, then checks the view, the world state or the event log in s.rec. Upgrades, kills
 * and status flags are written straight into the world, which skips their usual costs and causes.
 * Frame counts matter, because several checks depend on what has or has not finished by an exact
 * step.
 */
#include "Fixtures.h"

#include "bwsim/Merge.h"

#include <BWAPI/Game.h>
#include <BWAPI/Player.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace BWAPI;
using namespace bwsim;
using test::Scene;

namespace
{
// Writes the level directly into the player's state, so no building, price or research time is
// involved. The Hangar test relies on canMake seeing the new level without a step in between.
void setUpgrade(Scene& s, UpgradeType upgrade, int level)
{
  s.m.world().player(s.me).upgradeLevel[upgrade.getID()] = level;
}

// Anything that is not a Carrier is read through its Scarab count, so callers must pass a Carrier
// or a Reaver.
int held(const Unit* holder)
{
  return holder->getType() == UnitTypes::Protoss_Carrier ? holder->getInterceptorCount() : holder->getScarabCount();
}

// Trains until refused; returns how many were taken.
int trainAll(Scene& s, Unit* holder, UnitType ammo)
{
  int taken = 0;
  // No step runs inside the loop, so it ends only because queued units already count against the
  // limit. The refusal that ends it also leaves the last error behind.
  while (holder->train(ammo))
    ++taken;
  s.m.step();
  return taken;
}

// The three numbers drive the expected counts. The first round trains capacity - start, which is 0
// for the Carrier (4 - 4) and 5 for the Reaver (5 - 0); the second trains upgraded - capacity,
// which is 4 and 5.
struct HangarCase
{
  // Becomes the suffix of the generated test name, so it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  UnitType holder;
  UnitType ammo;
  UpgradeType upgrade;
  // Count held by a freshly placed, completed holder, before any training.
  int start;
  int capacity;
  // Capacity at upgrade level 1.
  int upgraded;
};

// Carries only the parameter. Parameterized tests register under the instantiation prefix, as
// Types/Hangar, so the plain TEST below can share the name without a fixture clash.
class Hangar : public ::testing::TestWithParam<HangarCase>
{
};

TEST_P(Hangar, TrainsUpToItsCapacityAndHoldsWhatItTrains)
{
  const HangarCase& c = GetParam();
  Scene s(Races::Protoss);
  Unit* holder = s.place(c.holder, 30, 30);
  s.m.step();
  EXPECT_EQ(held(holder), c.start);
  // Read before training because the full price is due when a unit is queued, not when it
  // finishes: five Scarabs at 15 cost 75 at once, while the full Carrier pays nothing.
  const int minerals = s.v().self()->minerals();
  EXPECT_EQ(trainAll(s, holder, c.ammo), c.capacity - c.start);
  EXPECT_EQ(s.v().self()->minerals(), minerals - (c.capacity - c.start) * c.ammo.mineralPrice());
  // The Reaver's Scarabs are still in its queue here, so this refusal shows that units in training
  // take up room just as finished ones do.
  EXPECT_FALSE(s.v().canMake(holder, c.ammo));
  EXPECT_EQ(s.v().getLastError(), Errors::Insufficient_Space);
  // The units are built one after another, so the wait is one build time for each, plus two frames
  // of slack.
  s.m.step(c.ammo.buildTime() * (c.capacity - c.start) + 2);
  EXPECT_EQ(held(holder), c.capacity);
  EXPECT_FALSE(holder->isTraining());
  // The queue is empty by now, so this time the refusal comes from the held units alone.
  EXPECT_FALSE(holder->train(c.ammo));
  EXPECT_EQ(s.v().getLastError(), Errors::Insufficient_Space);

  // The upgrade makes room for more.
  setUpgrade(s, c.upgrade, 1);
  EXPECT_TRUE(s.v().canMake(holder, c.ammo));
  EXPECT_EQ(trainAll(s, holder, c.ammo), c.upgraded - c.capacity);
  s.m.step(c.ammo.buildTime() * (c.upgraded - c.capacity) + 2);
  EXPECT_EQ(held(holder), c.upgraded);

  // They are own completed units inside it, listed with it, gone with it.
  std::vector<Unit*> inside;
  for (Unit* u : s.v().self()->getUnits())
    if (u->getType() == c.ammo)
      inside.push_back(u);
  // An assertion rather than an expectation, since inside.front() below needs a non-empty list.
  ASSERT_EQ(static_cast<int>(inside.size()), c.upgraded);
  for (Unit* u : inside)
  {
    EXPECT_TRUE(u->isCompleted());
    // They share the holder's position but do not count as transported cargo, unlike a unit riding
    // in a Shuttle.
    EXPECT_FALSE(u->isLoaded());
    EXPECT_EQ(u->getPosition(), holder->getPosition());
  }
  if (c.holder == UnitTypes::Protoss_Carrier)
  {
    EXPECT_EQ(inside.front()->getCarrier(), holder);
    EXPECT_EQ(static_cast<int>(holder->getInterceptors().size()), c.upgraded);
  }
  EXPECT_EQ(s.v().self()->completedUnitCount(c.ammo), c.upgraded);
  // Only the holder is killed; its contents must follow by themselves. The saved pointers stay
  // usable afterwards and report that the units no longer exist.
  s.m.world().killUnit(holder->getID());
  s.m.step();
  for (Unit* u : inside)
  {
    EXPECT_FALSE(u->exists());
    EXPECT_EQ(s.rec.of(u->getID()).back(), "destroy");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, Hangar,
    ::testing::Values(HangarCase{"Carrier", UnitTypes::Protoss_Carrier, UnitTypes::Protoss_Interceptor,
                                 UpgradeTypes::Carrier_Capacity, 4, 4, 8},
                      HangarCase{"Reaver", UnitTypes::Protoss_Reaver, UnitTypes::Protoss_Scarab,
                                 UpgradeTypes::Reaver_Capacity, 0, 5, 10}),
    [](const ::testing::TestParamInfo<HangarCase>& i) { return std::string(i.param.name); });

TEST(Hangar, ATrainedCarrierComesWithFourInterceptors)
{
  Scene s(Races::Protoss);
  // The Stargate needs the Pylon's power, and the Carrier needs the Fleet Beacon, before the train
  // order can be accepted.
  s.place(UnitTypes::Protoss_Pylon, 28, 26);
  s.place(UnitTypes::Protoss_Fleet_Beacon, 24, 26);
  Unit* stargate = s.place(UnitTypes::Protoss_Stargate, 28, 28);
  ASSERT_TRUE(stargate->train(UnitTypes::Protoss_Carrier)) << s.v().getLastError().getName();
  // Still in the making, it holds none.
  s.m.step(UnitTypes::Protoss_Carrier.buildTime() / 2);
  int interceptors = 0;
  // Scans the world instead of the player's view, so an Interceptor created too early would be
  // counted even if the view did not list it.
  for (int id : s.m.world().live())
    interceptors += s.m.world().unit(id).alive && s.m.world().unit(id).type == UnitTypes::Protoss_Interceptor;
  EXPECT_EQ(interceptors, 0);
  // The second half of the build time; the two extra frames also cover a frame lost if the halving
  // rounds down.
  s.m.step(UnitTypes::Protoss_Carrier.buildTime() / 2 + 2);
  Unit* carrier = s.first(UnitTypes::Protoss_Carrier);
  ASSERT_NE(carrier, nullptr);
  ASSERT_TRUE(carrier->isCompleted());
  EXPECT_EQ(carrier->getInterceptorCount(), 4);
  EXPECT_EQ(s.v().self()->completedUnitCount(UnitTypes::Protoss_Interceptor), 4);
}

// No attack order is given: the Carrier picks the depot by itself. The numbers follow from 6
// damage less 1 armour, so a hit takes 5, four Interceptors take 20 and two take 10.
TEST(Carrier, StrikesThroughItsInterceptorsAndNotWithoutThem)
{
  Scene s(Races::Protoss);
  Unit* carrier = s.place(UnitTypes::Protoss_Carrier, 30, 30);
  const int depotId = s.m.placeAtTile(s.enemy, UnitTypes::Terran_Supply_Depot, 34, 30);
  s.m.step();
  Unit* depot = s.v().getUnit(depotId);
  const int hp = UnitTypes::Terran_Supply_Depot.maxHitPoints();
  // A Pulse Cannon hit less the depot's armour, once per Interceptor.
  const int hit = WeaponTypes::Pulse_Cannon.damageAmount() - UnitTypes::Terran_Supply_Depot.armor();
  // Stops on the first frame with damage, so the exact check after it also requires all four hits
  // to land in that same frame.
  ASSERT_TRUE(test::runUntil(s.m, 100, [&] { return depot->getHitPoints() < hp; }));
  EXPECT_EQ(depot->getHitPoints(), hp - 4 * hit);
  EXPECT_EQ(carrier->getTarget(), depot);

  // The enemy sees the Carrier and its count, not the Interceptors inside.
  GameView& theirs = s.m.view(s.enemy);
  EXPECT_TRUE(theirs.getUnit(carrier->getID())->exists());
  EXPECT_EQ(theirs.getUnit(carrier->getID())->getInterceptorCount(), 4);
  // Ids are kept because the enemy view is queried by id and killUnit takes one.
  std::vector<int> interceptors;
  for (Unit* u : carrier->getInterceptors())
    interceptors.push_back(u->getID());
  ASSERT_EQ(interceptors.size(), 4u);
  EXPECT_FALSE(theirs.getUnit(interceptors[0])->exists());
  EXPECT_TRUE(theirs.getUnit(carrier->getID())->getInterceptors().empty());

  // Two fewer Interceptors, half the volley.
  s.m.world().killUnit(interceptors[0]);
  s.m.world().killUnit(interceptors[1]);
  const int before = depot->getHitPoints();
  ASSERT_TRUE(test::runUntil(s.m, 40, [&] { return depot->getHitPoints() < before; }));
  EXPECT_EQ(depot->getHitPoints(), before - 2 * hit);

  // None left: no attack at all.
  s.m.world().killUnit(interceptors[2]);
  s.m.world().killUnit(interceptors[3]);
  s.m.step();
  const int last = depot->getHitPoints();
  // The previous volley came within 40 frames, so 200 quiet frames are ample to show that attacks
  // have stopped.
  s.m.step(200);
  EXPECT_EQ(depot->getHitPoints(), last);
  EXPECT_EQ(carrier->getInterceptorCount(), 0);
  EXPECT_EQ(carrier->getTarget(), nullptr);
}

// The Reaver first stands 100 frames near the depot without ammunition, and must not even take a
// target. Two Scarabs then do 100 less 1 armour each, bringing the depot from 500 to 302.
TEST(Reaver, EachShotSpendsAScarab)
{
  Scene s(Races::Protoss);
  Unit* reaver = s.place(UnitTypes::Protoss_Reaver, 30, 30);
  const int depotId = s.m.placeAtTile(s.enemy, UnitTypes::Terran_Supply_Depot, 34, 30);
  s.m.step(100);
  Unit* depot = s.v().getUnit(depotId);
  const int hp = UnitTypes::Terran_Supply_Depot.maxHitPoints();
  EXPECT_EQ(depot->getHitPoints(), hp);  // nothing to fire
  EXPECT_EQ(reaver->getTarget(), nullptr);

  ASSERT_TRUE(reaver->train(UnitTypes::Protoss_Scarab));
  ASSERT_TRUE(reaver->train(UnitTypes::Protoss_Scarab));
  const int hit = WeaponTypes::Scarab.damageAmount() - UnitTypes::Terran_Supply_Depot.armor();
  // The limit has to cover building both Scarabs as well as firing them.
  ASSERT_TRUE(test::runUntil(s.m, 400, [&] { return depot->getHitPoints() <= hp - 2 * hit; }));
  EXPECT_EQ(depot->getHitPoints(), hp - 2 * hit);
  EXPECT_EQ(reaver->getScarabCount(), 0);
  s.m.step(200);
  EXPECT_EQ(depot->getHitPoints(), hp - 2 * hit);
  int spent = 0;
  for (const std::string& e : s.rec.log)
    spent += e.rfind("destroy:", 0) == 0;
  EXPECT_EQ(spent, 2);
}

// A Scarab in the making goes down with its Reaver; cancelled, it goes alone, even while the
// Reaver rides in a Shuttle.
TEST(Reaver, AScarabInTheMakingGoesWithItsReaverAndAloneWhenCancelled)
{
  Scene s(Races::Protoss);
  Unit* lost = s.place(UnitTypes::Protoss_Reaver, 30, 30);
  Unit* loaded = s.place(UnitTypes::Protoss_Reaver, 30, 36);
  Unit* shuttle = s.place(UnitTypes::Protoss_Shuttle, 32, 36);
  // Two each, so that one is being built while the other waits; the waiting one is needed for the
  // check of the queue at the end.
  for (Unit* reaver : {lost, loaded})
  {
    ASSERT_TRUE(reaver->train(UnitTypes::Protoss_Scarab));
    ASSERT_TRUE(reaver->train(UnitTypes::Protoss_Scarab));
  }
  ASSERT_TRUE(shuttle->load(loaded));
  ASSERT_TRUE(test::runUntil(s.m, 200, [&] { return loaded->isLoaded(); }));
  // Boarding must finish before the Scarabs do, or there would be nothing left to cancel.
  ASSERT_TRUE(lost->isTraining() && loaded->isTraining());
  // Both pointers are taken before the kill and the cancel, because getBuildUnit later returns the
  // next Scarab.
  Unit* goesDown = lost->getBuildUnit();
  Unit* cancelled = loaded->getBuildUnit();
  ASSERT_NE(goesDown, nullptr);
  ASSERT_NE(cancelled, nullptr);

  s.m.world().killUnit(lost->getID());
  // Read after the kill, so the difference measures the cancel alone. It equals exactly one
  // Scarab's price, which also shows that the second Scarab, paid for when queued, is not charged
  // again when it starts.
  const int minerals = s.v().self()->minerals();
  ASSERT_TRUE(loaded->cancelTrain(0)) << s.v().getLastError().getName();
  s.m.step();
  EXPECT_FALSE(goesDown->exists());
  EXPECT_FALSE(cancelled->exists());
  EXPECT_EQ(s.v().self()->minerals(), minerals + UnitTypes::Protoss_Scarab.mineralPrice());
  EXPECT_TRUE(loaded->exists());
  EXPECT_TRUE(loaded->isLoaded());
  EXPECT_EQ(loaded->getTransport(), shuttle);
  EXPECT_TRUE(shuttle->exists());
  // The second Scarab takes the first's place.
  EXPECT_EQ(loaded->getTrainingQueue().size(), 1u);
  ASSERT_NE(loaded->getBuildUnit(), nullptr);
  EXPECT_NE(loaded->getBuildUnit(), cancelled);
  EXPECT_EQ(loaded->getBuildUnit()->getType(), UnitTypes::Protoss_Scarab);
}

struct MergeCase
{
  const char* name;
  UnitType templar;
  TechType tech;
  UnitType result;
  // The order both Templar carry while they approach each other.
  Order walk;
};

class Merge : public ::testing::TestWithParam<MergeCase>
{
};

// The caster survives as the merged unit and keeps its id, while the partner is destroyed. Code
// holding the caster's pointer therefore sees a morph, not a new unit.
TEST_P(Merge, TwoTemplarBecomeOneForTheMergeTime)
{
  const MergeCase& c = GetParam();
  Scene s(Races::Protoss);
  Unit* a = s.place(c.templar, 20, 20);
  Unit* b = s.place(c.templar, 23, 21);
  const Position from = a->getPosition(), to = b->getPosition();
  // The merged unit takes as much supply as the two Templar together, so the total must not
  // change.
  const int supply = s.v().self()->supplyUsed();
  ASSERT_TRUE(a->useTech(c.tech, b)) << s.v().getLastError().getName();
  EXPECT_EQ(a->getOrder(), c.walk);
  s.m.step();
  EXPECT_EQ(a->getOrder(), c.walk);
  // The partner was given no command; it receives the walking order, with the caster as its
  // target, from the simulation.
  EXPECT_EQ(b->getOrder(), c.walk);
  EXPECT_EQ(b->getOrderTarget(), a);
  ASSERT_TRUE(test::runUntil(s.m, 300, [&] { return a->getType() == c.result; }));
  EXPECT_FALSE(b->exists());
  // Both walked toward each other, so the midpoint where it forms lies between where they stood.
  const Position at = a->getPosition(), middle = (from + to) / 2;
  EXPECT_LE(std::abs(at.x() - middle.x()), 8) << at.x() << " " << from.x() << " " << to.x();
  EXPECT_LE(std::abs(at.y() - middle.y()), 8) << at.y() << " " << from.y() << " " << to.y();
  EXPECT_EQ(s.rec.of(b->getID()).back(), "destroy");
  EXPECT_EQ(s.rec.of(a->getID()).back(), "morph");
  EXPECT_FALSE(a->isCompleted());
  EXPECT_EQ(a->getOrder(), Orders::CompletingArchonsummon);
  EXPECT_EQ(a->getRemainingBuildTime(), c.result.buildTime());
  EXPECT_EQ(s.v().self()->supplyUsed(), supply);
  EXPECT_FALSE(a->move(Position(100, 100)));
  EXPECT_FALSE(a->isMoving());
  // The full build time was still remaining at the last check, so this stops one frame short and
  // the next single step must complete it.
  s.m.step(c.result.buildTime() - 1);
  EXPECT_FALSE(a->isCompleted());
  EXPECT_EQ(a->getPosition(), at);  // it forms where it stands
  s.m.step();
  EXPECT_TRUE(a->isCompleted());
  EXPECT_EQ(s.rec.of(a->getID()).back(), "complete");
  EXPECT_EQ(a->getHitPoints(), c.result.maxHitPoints());
  EXPECT_EQ(a->getShields(), c.result.maxShields());
  // Energy starts at 50 but never above the type's maximum: an Archon has none and gets min(50, 0)
  // = 0, a Dark Archon gets 50.
  EXPECT_EQ(a->getEnergy(), std::min(50, c.result.maxEnergy()));
  EXPECT_EQ(s.v().self()->completedUnitCount(c.result), 1);
  EXPECT_EQ(s.v().self()->completedUnitCount(c.templar), 0);
  EXPECT_TRUE(a->move(Position(100, 100)));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Merge,
    ::testing::Values(MergeCase{"Archon", UnitTypes::Protoss_High_Templar, TechTypes::Archon_Warp,
                                UnitTypes::Protoss_Archon, Orders::ArchonWarp},
                      MergeCase{"DarkArchon", UnitTypes::Protoss_Dark_Templar, TechTypes::Dark_Archon_Meld,
                                UnitTypes::Protoss_Dark_Archon, Orders::DarkArchonMeld}),
    [](const ::testing::TestParamInfo<MergeCase>& i) { return std::string(i.param.name); });

// A unit that morphs goes through a cocoon; the Templar, which have none, merge instead and
// are refused a morph into their Archon, however rich their side.
TEST(Merge, TemplarCannotMorphIntoTheirArchon)
{
  Scene s(Races::Protoss);
  const std::pair<UnitType, UnitType> merges[] = {{UnitTypes::Protoss_High_Templar, UnitTypes::Protoss_Archon},
                                                  {UnitTypes::Protoss_Dark_Templar, UnitTypes::Protoss_Dark_Archon}};
  for (const auto& [templar, archon] : merges)
  {
    Unit* u = s.place(templar, 20, 20);
    EXPECT_FALSE(u->morph(archon)) << templar.getName();
    EXPECT_EQ(s.v().getLastError(), Errors::Incompatible_UnitType) << templar.getName();
    // A step is run so that a morph begun in spite of the refusal would show in the type.
    s.m.step();
    EXPECT_EQ(u->getType(), templar);
  }
}

TEST(Merge, RefusedForTheWrongPartnerAndCalledOffWhenOneLeaves)
{
  Scene s(Races::Protoss);
  Unit* a = s.place(UnitTypes::Protoss_High_Templar, 20, 20);
  Unit* b = s.place(UnitTypes::Protoss_High_Templar, 24, 20);
  Unit* dark = s.place(UnitTypes::Protoss_Dark_Templar, 20, 24);
  Unit* zealot = s.place(UnitTypes::Protoss_Zealot, 24, 24);
  const int enemyTemplar = s.m.placeAtTile(s.enemy, UnitTypes::Protoss_High_Templar, 21, 22);
  Unit* image = s.place(UnitTypes::Protoss_High_Templar, 28, 20);
  // Set by hand, so no Arbiter or other caster is needed; the following step runs before any
  // command is tried on the image.
  s.m.world().unit(image->getID()).status.hallucination = true;
  s.m.step();
  // A null partner stands for calling useTech with no target at all, which the loop handles
  // separately.
  struct Case
  {
    Unit* caster;
    TechType tech;
    Unit* partner;
    Error error;
  };
  const Case cases[] = {
      {a, TechTypes::Archon_Warp, a, Errors::Invalid_Parameter},
      {a, TechTypes::Archon_Warp, dark, Errors::Incompatible_UnitType},
      {a, TechTypes::Archon_Warp, s.v().getUnit(enemyTemplar), Errors::Unit_Not_Owned},
      {a, TechTypes::Dark_Archon_Meld, b, Errors::Incompatible_UnitType},
      {zealot, TechTypes::Archon_Warp, b, Errors::Incompatible_UnitType},
      {a, TechTypes::Archon_Warp, nullptr, Errors::Incompatible_TechType},  // a merge needs a partner
      {image, TechTypes::Archon_Warp, b, Errors::Incompatible_State},  // a hallucination, either side
      {b, TechTypes::Archon_Warp, image, Errors::Incompatible_State},
  };
  for (const Case& c : cases)
  {
    EXPECT_FALSE(c.partner ? c.caster->useTech(c.tech, c.partner) : c.caster->useTech(c.tech))
        << c.caster->getType().getName();
    EXPECT_EQ(s.v().getLastError(), c.error) << c.caster->getType().getName();
  }
  // A position is no substitute for a partner and is refused with the same error as a missing one.
  EXPECT_FALSE(a->useTech(TechTypes::Archon_Warp, b->getPosition()));
  EXPECT_EQ(s.v().getLastError(), Errors::Incompatible_TechType);
  // One walks away before they meet: the other gives up.
  ASSERT_TRUE(a->useTech(TechTypes::Archon_Warp, b));
  s.m.step();
  // The partner's own move replaces the merge order it was handed, which is what calls the merge
  // off.
  ASSERT_TRUE(b->move(Position(40 * 32, 20 * 32)));
  s.m.step(2);
  EXPECT_EQ(a->getOrder(), Orders::PlayerGuard);
  // As long as the successful merge above is allowed to take, so unchanged types mean that it was
  // dropped, not just delayed.
  s.m.step(300);
  EXPECT_EQ(a->getType(), UnitTypes::Protoss_High_Templar);
  EXPECT_EQ(b->getType(), UnitTypes::Protoss_High_Templar);
}

// A templar gives up as soon as its partner walks to another templar or can no longer merge;
// the partner that was left still merges with the one it chose.
TEST(Merge, CalledOffWhenThePartnerChoosesAnotherOrIsDisabled)
{
  struct Case
  {
    const char* name;
    // Applied to the partner once both are walking. The third Templar matters only to the case
    // that chooses another.
    std::function<void(Scene&, Unit* partner, Unit* third)> change;
  };
  const Case cases[] = {
      {"ChoosesAnother", [](Scene&, Unit* partner, Unit* third) {
         // A failed ASSERT here leaves only the lambda, not the test that called it.
         ASSERT_TRUE(partner->useTech(TechTypes::Archon_Warp, third));
       }},
      {"LockedDown", [](Scene& s, Unit* partner, Unit*) {
         s.m.world().unit(partner->getID()).status.lockdownTimer = 100;
       }},
      {"InStasis", [](Scene& s, Unit* partner, Unit*) {
         s.m.world().unit(partner->getID()).status.stasisTimer = 100;
       }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A fresh scene for each case keeps Templar and timers of one from affecting the next.
    Scene s(Races::Protoss);
    Unit* a = s.place(UnitTypes::Protoss_High_Templar, 20, 20);
    // Placed well away from the caster, so the two are still apart when the change is applied a
    // frame later.
    Unit* b = s.place(UnitTypes::Protoss_High_Templar, 30, 20);
    Unit* third = s.place(UnitTypes::Protoss_High_Templar, 34, 20);
    ASSERT_TRUE(a->useTech(TechTypes::Archon_Warp, b));
    s.m.step();
    ASSERT_EQ(b->getOrder(), Orders::ArchonWarp);
    c.change(s, b, third);
    s.m.step(2);
    EXPECT_EQ(a->getOrder(), Orders::PlayerGuard);
    s.m.step(300);
    EXPECT_EQ(a->getType(), UnitTypes::Protoss_High_Templar);
    // The caster must also not have been used up as somebody else's partner.
    EXPECT_TRUE(a->exists());
  }
}
}  // namespace
