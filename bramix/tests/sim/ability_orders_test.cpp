// Cloak and decloak, scans of hidden enemies, Stim Packs and Bunkers in scripted scenes.
#include "OrderScene.h"

#include "core/UnitGroup.h"

#include <map>
#include <utility>

using namespace BWAPI;

namespace
{
// Each test adds its units, calls Ready, writes the state it needs through S, then gives a
// UnitGroup order at a frame set by At and reads the commands that came out. The orders are judged
// by those commands alone. Where a later call depends on an order's effect, such as a cloaked
// Wraith, the test writes that effect itself.
class BramixAbilityOrders : public OrderScene
{
protected:
  BramixAbilityOrders()
  {
    for (TechType tech : {TechTypes::Cloaking_Field, TechTypes::Personnel_Cloaking, TechTypes::Stim_Packs})
      Research(tech);
  }
  // Runs before the destructor of OrderScene, so the tracked targets are dropped while the base
  // scene still stands.
  ~BramixAbilityOrders() override { clearTrackedTargets(); }

  // The commands' types since the last look.
  std::vector<int> Types()
  {
    // Reading through Issued uses the commands up, so a check after this one sees only what was
    // ordered later.
    std::vector<int> types;
    for (const bwsim::Command& command : Issued())
      types.push_back(command.type);
    return types;
  }

  void Hidden(int id, bool detected)
  {
    // The mask holds one bit per player: with Me as 0 it becomes 1, with Me as 1 it becomes 2.
    // Zero leaves the burrowed unit undetected by everybody.
    S(id).status.burrowed = true;
    S(id).status.detectedMask = detected ? 1 << Me : 0;
  }

  // The units of a group given the order that took a command from it.
  std::vector<int> Ordered(void (UnitGroup::*order)() const, std::initializer_list<int> ids)
  {
    // The ids come back in the order of the commands, and a unit commanded twice appears twice.
    // Comparing with a list therefore also proves that each unit got exactly one command.
    UnitGroup group;
    for (int id : ids)
      group.push_back(U(id));
    (group.*order)();
    std::vector<int> units;
    for (const bwsim::Command& command : Issued())
      units.push_back(command.unit);
    return units;
  }

  // A Comsat Station with energy for a scan, far from the scenes.
  int Comsat()
  {
    return Add(Me, UnitTypes::Terran_Comsat_Station, 1800, 300);
  }
};

TEST_F(BramixAbilityOrders, AWraithCloakedAt1000IsNotAskedAgainBefore1360)
{
  const int wraith = Add(Me, UnitTypes::Terran_Wraith, 600, 600);
  const int hydralisk = Add(Foe, UnitTypes::Zerg_Hydralisk, 700, 600);
  const int ghost = Add(Me, UnitTypes::Terran_Ghost, 640, 640);
  const int cloaked = Add(Me, UnitTypes::Terran_Ghost, 1200, 1400);  // nobody near
  Ready();
  for (int unit : {wraith, ghost, cloaked})
    S(unit).energy = 100;
  // This Ghost starts cloaked and with no enemy near, which makes it the one to decloak in the
  // second half.
  S(cloaked).status.cloaked = true;
  S(hydralisk).orderTarget = wraith;
  UnitGroup wraiths = makeUnitGroup(U(wraith));

  At(1000);
  wraiths.cloakWhenTargeted();
  EXPECT_EQ(Types(), std::vector<int>{bwsim::kCloak});
  // The effect of the order is written by hand, so that the next call meets a cloaked Wraith.
  S(wraith).status.cloaked = true;
  // 359 frames after the order neither call gives a command, first with the Wraith cloaked and
  // then with the flag taken off again. At 1360, 360 frames after it, the Hydralisk still aims at
  // the Wraith and the cloak is ordered anew.
  At(1359);
  wraiths.decloakWhenSafe();
  S(wraith).status.cloaked = false;
  wraiths.cloakWhenTargeted();
  EXPECT_TRUE(Issued().empty());
  At(1360);
  wraiths.cloakWhenTargeted();
  EXPECT_EQ(Types(), std::vector<int>{bwsim::kCloak});

  // A Ghost the nuke holds is neither cloaked nor decloaked; free, it is.
  S(hydralisk).orderTarget = ghost;
  engagedUnits[U(ghost)] = 1;
  engagedUnits[U(cloaked)] = 1;
  makeUnitGroup(U(ghost)).cloakWhenTargeted();
  makeUnitGroup(U(cloaked)).decloakWhenSafe();
  EXPECT_TRUE(Issued().empty());
  // An entry of 0 frees a unit as well as a missing one would. The same two calls now give a
  // command each, which shows that the silence before came from the entries and not from energy,
  // range or targets.
  engagedUnits[U(ghost)] = 0;
  engagedUnits[U(cloaked)] = 0;
  makeUnitGroup(U(ghost)).cloakWhenTargeted();
  makeUnitGroup(U(cloaked)).decloakWhenSafe();
  EXPECT_EQ(Types(), (std::vector<int>{bwsim::kCloak, bwsim::kDecloak}));
}

TEST_F(BramixAbilityOrders, AHiddenEnemyIsScannedOnlyForAFreeFighterInRangeAndFarFromDetectorsAndScans)
{
  // Every Lurker has a Marine 50 pixels above it, and each of the first three fails one condition:
  // one is already detected, one has a Science Vessel near, and the Marine of one aims at
  // something else. Only the fourth meets them all. The fifth is kept for the checks on a recent
  // scan.
  const int comsat = Comsat();
  const int detected = Add(Foe, UnitTypes::Zerg_Lurker, 400, 1200);
  Add(Me, UnitTypes::Terran_Marine, 400, 1150);
  const int watched = Add(Foe, UnitTypes::Zerg_Lurker, 1000, 400);
  Add(Me, UnitTypes::Terran_Marine, 1000, 350);
  Add(Me, UnitTypes::Terran_Science_Vessel, 1200, 400);  // 200 px off
  const int aimedAway = Add(Foe, UnitTypes::Zerg_Lurker, 1500, 1000);
  const int marine = Add(Me, UnitTypes::Terran_Marine, 1500, 950);
  const int decoy = Add(Foe, UnitTypes::Zerg_Zergling, 1450, 950);
  const int scanned = Add(Foe, UnitTypes::Zerg_Lurker, 700, 700);
  Add(Me, UnitTypes::Terran_Marine, 700, 650);
  const int near = Add(Foe, UnitTypes::Zerg_Lurker, 950, 700);  // 250 px from the first scan
  Add(Me, UnitTypes::Terran_Marine, 950, 650);
  Ready();
  S(comsat).energy = 100;
  Hidden(detected, true);
  for (int lurker : {watched, aimedAway, scanned, near})
    Hidden(lurker, false);
  // Without this the Marine would count as free to fight the Lurker beside it, and that Lurker
  // would be scanned too.
  S(marine).target = decoy;

  At(1000);
  UnitGroup hidden;
  for (int lurker : {detected, watched, aimedAway, scanned})
    hidden.push_back(U(lurker));
  // The Lurker to scan is last in the group, so the three refused before it must not end the
  // search.
  hidden.scanCloakedEnemies();
  auto issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].unit, comsat);
  EXPECT_EQ(issued[0].type, bwsim::kUseTechPosition);
  EXPECT_EQ(Position(issued[0].x, issued[0].y), U(scanned)->getPosition());

  // This Lurker meets every other condition, so until 1216 only the remembered scan at 1000 holds
  // the order back. The scan at 1217 proves it.
  At(1200);
  makeUnitGroup(U(near)).scanCloakedEnemies();
  EXPECT_TRUE(Issued().empty());
  At(1216);  // a scan is remembered for 216 frames, this one included
  makeUnitGroup(U(near)).scanCloakedEnemies();
  EXPECT_TRUE(Issued().empty());
  At(1217);
  makeUnitGroup(U(near)).scanCloakedEnemies();
  EXPECT_EQ(Types(), std::vector<int>{bwsim::kUseTechPosition});

  // No Comsat Station with 50 energy: nothing.
  S(comsat).energy = 49;
  // Far more than 216 frames after the last scan, so the missing point of energy is the only thing
  // left to refuse it.
  At(5000);
  makeUnitGroup(U(scanned)).scanCloakedEnemies();
  EXPECT_TRUE(Issued().empty());
}

// A fighter's own target decides whether it aims at the hidden enemy; without one, its order's
// target does.
TEST_F(BramixAbilityOrders, AFighterWithoutATargetAimsByItsOrderTarget)
{
  const int comsat = Comsat();
  const int lurker = Add(Foe, UnitTypes::Zerg_Lurker, 700, 700);
  const int marine = Add(Me, UnitTypes::Terran_Marine, 700, 650);
  const int decoy = Add(Foe, UnitTypes::Zerg_Zergling, 650, 650);
  Ready();
  S(comsat).energy = 200;
  Hidden(lurker, false);
  struct Case
  {
    int target, orderTarget;
    bool scanned;
  };
  // The last two rows settle which one counts: aiming at the Lurker wins over an order against the
  // decoy, and the same pair swapped gives no scan. The first row shows that a Marine with neither
  // is free.
  const Case cases[] = {
      {bwsim::kNoUnit, bwsim::kNoUnit, true}, {bwsim::kNoUnit, decoy, false}, {bwsim::kNoUnit, lurker, true},
      {lurker, decoy, true}, {decoy, lurker, false}};
  int frame = 1000;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << "target " << c.target << ", order target " << c.orderTarget);
    S(marine).target = c.target;
    S(marine).orderTarget = c.orderTarget;
    // Steps of 300 frames outlast the 216 for which a scan is remembered, so no row is silenced by
    // the scan of the row before.
    At(frame += 300);
    makeUnitGroup(U(lurker)).scanCloakedEnemies();
    EXPECT_EQ(Issued().size(), c.scanned ? 1u : 0u);
  }
}

// A scan covers the hidden enemies nearer than 288 pixels to its centre; one at 288 is scanned anew.
TEST_F(BramixAbilityOrders, ARecentScanCoversHiddenEnemiesNearerThan288Pixels)
{
  const int comsat = Comsat();
  const int first = Add(Foe, UnitTypes::Zerg_Lurker, 1000, 800);
  Add(Me, UnitTypes::Terran_Marine, 1000, 750);
  // Distance runs from the unit's edge to the point, so the unit's own half width is added. The
  // left edge here lies at 1287, 287 from the centre at 1000. The Lurker on the other side has its
  // right edge at 712, 288 away.
  const int inside = Add(Foe, UnitTypes::Zerg_Lurker, 1000 + 287 + UnitTypes::Zerg_Lurker.dimensionLeft(), 800);
  Add(Me, UnitTypes::Terran_Marine, 1000 + 287 + UnitTypes::Zerg_Lurker.dimensionLeft(), 750);
  const int edge = Add(Foe, UnitTypes::Zerg_Lurker, 1000 - 288 - UnitTypes::Zerg_Lurker.dimensionRight(), 800);
  Add(Me, UnitTypes::Terran_Marine, 1000 - 288 - UnitTypes::Zerg_Lurker.dimensionRight(), 750);
  Ready();
  S(comsat).energy = 200;
  for (int lurker : {first, inside, edge})
    Hidden(lurker, false);
  const Position centre = U(first)->getPosition();
  // Guards the placement: a Lurker one pixel off would test the wrong side of the limit.
  ASSERT_EQ(U(inside)->getDistance(centre), 287);
  ASSERT_EQ(U(edge)->getDistance(centre), 288);

  At(1000);
  makeUnitGroup(U(first)).scanCloakedEnemies();
  ASSERT_EQ(Types(), std::vector<int>{bwsim::kUseTechPosition});
  At(1100);
  makeUnitGroup(U(inside)).scanCloakedEnemies();
  EXPECT_TRUE(Issued().empty());
  // Given at the same frame as the refused one, so the distance alone makes the difference and not
  // the age of the scan.
  makeUnitGroup(U(edge)).scanCloakedEnemies();
  const auto issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(Position(issued[0].x, issued[0].y), U(edge)->getPosition());
}

TEST_F(BramixAbilityOrders, MarinesStimOnceIn49FramesAndReachFurtherWithU238Shells)
{
  const int marine = Add(Me, UnitTypes::Terran_Marine, 400, 1200);
  Add(Foe, UnitTypes::Zerg_Zergling, 500, 1200);
  const int far = Add(Me, UnitTypes::Terran_Marine, 1200, 400);
  Add(Foe, UnitTypes::Zerg_Zergling, 1200 + 158, 400);  // 150 px from its edge
  // A Firebat cannot hit air units, so the Mutalisk next to it gives no reason to stim, neither
  // here nor in the last call.
  const int firebat = Add(Me, UnitTypes::Terran_Firebat, 700, 1500);
  Add(Foe, UnitTypes::Zerg_Mutalisk, 720, 1500);
  Ready();

  UnitGroup all;
  for (int unit : {marine, far, firebat})
    all.push_back(U(unit));
  At(1000);
  all.useStimPacks();
  auto issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].unit, marine);
  EXPECT_EQ(issued[0].type, bwsim::kUseTech);

  // 48 frames after the order the Marine is still held back. At 1049 a running stim timer is set,
  // and at 1050, with the timer back at 0, it stims again.
  At(1048);
  makeUnitGroup(U(marine)).useStimPacks();
  EXPECT_TRUE(Issued().empty());
  S(marine).status.stimTimer = 10;
  At(1049);
  makeUnitGroup(U(marine)).useStimPacks();
  EXPECT_TRUE(Issued().empty());
  S(marine).status.stimTimer = 0;
  At(1050);
  makeUnitGroup(U(marine)).useStimPacks();
  EXPECT_EQ(Types(), std::vector<int>{bwsim::kUseTech});

  Upgrade(UpgradeTypes::U_238_Shells, 1);
  // The first Marine stimmed at 1050, only 48 frames ago, so it stays out. The far one has had no
  // order yet, and its enemy at 150 pixels is now within 160.
  At(1098);
  all.useStimPacks();
  issued = Issued();
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].unit, far);
}

// A Marine stims for an enemy whose edge is within 128 pixels of it, 160 with U-238 Shells.
TEST_F(BramixAbilityOrders, AMarinesStimReachIs128And160WithU238Shells)
{
  const int edge = UnitTypes::Zerg_Zergling.dimensionLeft();
  const auto marineWithZerglingAt = [&](int x, int gap) {
    const int marine = Add(Me, UnitTypes::Terran_Marine, x, 1200);
    // The Zergling's half width is added so that its near edge, not its centre, lies exactly the
    // gap away. The Marines stand 400 pixels apart, which keeps each out of reach of its
    // neighbours' enemies.
    Add(Foe, UnitTypes::Zerg_Zergling, x + gap + edge, 1200);
    return marine;
  };
  const int at128 = marineWithZerglingAt(300, 128), at129 = marineWithZerglingAt(700, 129);
  const int at160 = marineWithZerglingAt(1100, 160), at161 = marineWithZerglingAt(1500, 161);
  Ready();

  At(1000);
  // The Marine at 160 is left out here and the one at 129 below, since with the Shells that one
  // would stim as well. The Marine at 161 is asked both times and refused both times.
  EXPECT_EQ(Ordered(&UnitGroup::useStimPacks, {at128, at129, at161}), std::vector<int>{at128});
  Upgrade(UpgradeTypes::U_238_Shells, 1);
  At(1100);
  EXPECT_EQ(Ordered(&UnitGroup::useStimPacks, {at160, at161}), std::vector<int>{at160});
}

TEST_F(BramixAbilityOrders, MarinesEnterABunkerWithRoomAndFirebatsForShortRangedEnemiesBesideThem)
{
  const int bunker = Add(Me, UnitTypes::Terran_Bunker, 800, 800);
  std::vector<int> loaded;
  for (int i = 0; i < 4; ++i)
    loaded.push_back(Add(Me, UnitTypes::Terran_Marine, 700 + 10 * i, 700));
  const int marine = Add(Me, UnitTypes::Terran_Marine, 800, 880);
  Add(Foe, UnitTypes::Zerg_Zergling, 800, 958);  // 150 px from the Bunker's centre
  const int otherBunker = Add(Me, UnitTypes::Terran_Bunker, 1400, 1400);
  // The Zealot is 80 pixels from this Firebat and 280 from the idle one on the other side of the
  // Bunker. Both have the same Bunker 100 pixels away, so only the enemy beside it makes the first
  // go in.
  const int firebat = Add(Me, UnitTypes::Terran_Firebat, 1300, 1400);
  const int idleFirebat = Add(Me, UnitTypes::Terran_Firebat, 1500, 1400);
  Add(Foe, UnitTypes::Protoss_Zealot, 1220, 1400);
  Ready();
  // Three aboard leave one place. The fourth Marine waits outside until the end, when it fills the
  // Bunker.
  for (int i = 0; i < 3; ++i)
    S(loaded[i]).status.transport = bunker;

  UnitGroup infantry;
  for (int unit : {marine, firebat, idleFirebat})
    infantry.push_back(U(unit));
  At(1000);
  infantry.loadIntoBunkers();
  auto issued = Issued();
  ASSERT_EQ(issued.size(), 2u);
  EXPECT_EQ(issued[0].unit, marine);
  EXPECT_EQ(issued[0].type, bwsim::kRightClickUnit);
  EXPECT_EQ(issued[0].target, bunker);
  EXPECT_EQ(issued[1].unit, firebat);
  EXPECT_EQ(issued[1].target, otherBunker);

  // With four aboard the same Marine at the same frame gets no order, as the other Bunker is too
  // far away to stand in.
  S(loaded[3]).status.transport = bunker;
  makeUnitGroup(U(marine)).loadIntoBunkers();
  EXPECT_TRUE(Issued().empty());
}

// Of the Bunkers in reach a Marine takes the last with room: four loaded make one full, three
// do not.
TEST_F(BramixAbilityOrders, AMarinePassesOverAFullBunkerForTheNextInReach)
{
  const int first = Add(Me, UnitTypes::Terran_Bunker, 760, 800);
  const int last = Add(Me, UnitTypes::Terran_Bunker, 880, 800);
  const int marine = Add(Me, UnitTypes::Terran_Marine, 820, 870);
  Add(Foe, UnitTypes::Zerg_Zergling, 820, 930);
  std::vector<int> loaded;
  for (int i = 0; i < 4; ++i)
    loaded.push_back(Add(Me, UnitTypes::Terran_Marine, 300 + 20 * i, 300));
  Ready();
  At(1000);
  // Both rounds run at frame 1000 and each expects an order, so loading has no waiting time
  // between orders as the Stim Packs have.
  for (const auto& [count, taken] : {std::pair<int, int>{3, last}, {4, first}})
  {
    SCOPED_TRACE(::testing::Message() << count << " loaded in the last");
    // Sets all four Marines each round, so nothing is carried over: with a count of 3 the fourth
    // is outside, with 4 all are aboard.
    for (int i = 0; i < 4; ++i)
      S(loaded[i]).status.transport = i < count ? last : bwsim::kNoUnit;
    ASSERT_EQ(U(last)->getLoadedUnits().size(), static_cast<std::size_t>(count));
    makeUnitGroup(U(marine)).loadIntoBunkers();
    const auto issued = Issued();
    ASSERT_EQ(issued.size(), 1u);
    EXPECT_EQ(issued[0].type, bwsim::kRightClickUnit);
    EXPECT_EQ(issued[0].target, taken);
  }
}

// A Firebat with no short-ranged enemy beside it takes a Bunker that a ground enemy reaches
// within the Firebat's range of its centre.
TEST_F(BramixAbilityOrders, AFirebatEntersABunkerForAGroundEnemyWithinItsRangeOfTheCentre)
{
  struct Post
  {
    int gap;
    bool enters;
    int bunker, firebat;
  };
  // The ids start at 0 and are filled in by the loop below, which is why it takes the posts by
  // reference.
  Post posts[] = {{40, true, 0, 0}, {60, false, 0, 0}};
  for (Post& post : posts)
  {
    // Gaps of 40 and 60 put the Bunkers at 1200 and 1600, far enough apart that neither Hydralisk
    // matters to the other post.
    const int x = 400 + 20 * post.gap;
    post.bunker = Add(Me, UnitTypes::Terran_Bunker, x, 400);
    post.firebat = Add(Me, UnitTypes::Terran_Firebat, x - 110, 400);
    Add(Foe, UnitTypes::Zerg_Hydralisk, x, 400 + post.gap);
  }
  Ready();
  At(1000);
  for (const Post& post : posts)
  {
    SCOPED_TRACE(::testing::Message() << "a Hydralisk " << post.gap << " px from the centre");
    makeUnitGroup(U(post.firebat)).loadIntoBunkers();
    const auto issued = Issued();
    ASSERT_EQ(issued.size(), post.enters ? 1u : 0u);
    if (post.enters)
    {
      EXPECT_EQ(issued[0].target, post.bunker);
    }
  }
}

// A Marine takes a Bunker whose edge is within 128 pixels of it, when an enemy's edge is within
// 160 pixels of the Bunker's centre, 192 with U-238 Shells.
TEST_F(BramixAbilityOrders, AMarineEntersABunkerWithin128ForEnemiesWithin160Or192OfIt)
{
  const UnitType bunkerType = UnitTypes::Terran_Bunker, zergling = UnitTypes::Zerg_Zergling;
  std::map<int, std::pair<int, int>> scenes;  // a Marine's Bunker and enemy
  // The Marine stands right of the Bunker, measured from the Bunker's edge, and the enemy above
  // it, measured from its own lower edge to the Bunker's centre. The two gaps can so be varied one
  // at a time: 128 against 129 for the Marine with the enemy at 100, then 160 to 193 for the enemy
  // with the Marine at 40.
  const auto scene = [&](int x, int y, int marineGap, int enemyGap) {
    const int bunker = Add(Me, bunkerType, x, y);
    const int marine = Add(Me, UnitTypes::Terran_Marine, x + bunkerType.dimensionRight() + marineGap, y);
    scenes[marine] = {bunker, Add(Foe, zergling, x, y - enemyGap - zergling.dimensionDown())};
    return marine;
  };
  const int near = scene(400, 400, 128, 100), far = scene(400, 1100, 129, 100);
  const int at160 = scene(1000, 400, 40, 160), at161 = scene(1000, 1100, 40, 161);
  const int at192 = scene(1600, 400, 40, 192), at193 = scene(1600, 1100, 40, 193);
  Ready();
  const auto bunkerOf = [&](int marine) { return U(scenes[marine].first); };
  ASSERT_EQ(bunkerOf(near)->getDistance(U(near)->getPosition()), 128);
  ASSERT_EQ(bunkerOf(far)->getDistance(U(far)->getPosition()), 129);
  ASSERT_EQ(U(scenes[at160].second)->getDistance(bunkerOf(at160)->getPosition()), 160);
  ASSERT_EQ(U(scenes[at193].second)->getDistance(bunkerOf(at193)->getPosition()), 193);

  At(1000);
  // The Marine with its enemy at 192 is refused here and enters below at the same frame, so the
  // upgrade alone changes the answer.
  EXPECT_EQ(Ordered(&UnitGroup::loadIntoBunkers, {near, far, at160, at161, at192}), (std::vector<int>{near, at160}));
  Upgrade(UpgradeTypes::U_238_Shells, 1);
  EXPECT_EQ(Ordered(&UnitGroup::loadIntoBunkers, {at192, at193}), std::vector<int>{at192});
}
}  // namespace
