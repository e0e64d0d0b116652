// The vulture manager's tasks, raids and offers in scenes on Crossing: what moves a Vulture
// from task to task, when a raider may join, the raid groups and their targets, the early start
// of the raids, the scout-aggressor filter and the Arbitrator's offers.
#include "SceneRandom.h"
#include "VultureScene.h"

#include "core/PathHelpers.h"
#include "military/DefenseManager.h"
#include "military/FilterScoutAggressor.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>

using namespace BWAPI;

namespace
{
class BramixVultureTasks : public VultureScene
{
protected:
  void SetUp() override { Load("Crossing.map"); }

  // A walkable place in the main, away from the start units.
  Position InMain() const { return HomePosition() + Position(0, 192); }

  // The start location across the map.
  TilePosition EnemyStart() const
  {
    TilePosition enemy = TilePositions::None;
    for (BWTA::BaseLocation* start : BWTA::getStartLocations())
      if (start != Home->getStartLocation())
        enemy = start->getTilePosition();
    return enemy;
  }

  // The other base locations the raids may aim at: reachable, not the main.
  std::vector<BWTA::BaseLocation*> Others() const
  {
    std::vector<BWTA::BaseLocation*> others;
    for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
      if (!Home->isBaseInHomeRegion(location) &&
          getGroundDistance(Home->getHomeTilePosition(), location->getTilePosition()) > 0)
        others.push_back(location);
    return others;
  }

  // A mine run given to the Vulture made idle at the frame, drawn with seeds 1 to 5 until one
  // goes: whether it went, and the orders it gave.
  std::pair<bool, std::size_t> RunWhenIdle(Unit* unit, int frame, bool (VultureManager::*run)(Unit*))
  {
    unit->stop(false);
    Match->step(1);
    Refresh();
    EXPECT_TRUE(unit->isIdle());
    Vultures->moveOrderFrames[unit] = 0;
    At(frame);
    Issued();
    bool ran = false;
    for (unsigned seed = 1; seed <= 5 && !ran; ++seed)
    {
      std::srand(seed);
      ran = (Vultures.get()->*run)(unit);
    }
    return {ran, Issued().size()};
  }

  // The defence's counts of roaming units, which leave the raiders of its own match's Vulture
  // manager out: in a match, then twice in the next one while the first's managers are still
  // alive; "0 1 0" when each count asks its own manager.
  std::string RoamersInTwoMatches()
  {
    // A Vulture away from every region the count leaves out: it roams unless it raids.
    const std::set<BWTA::Region*> left = {Home->getHomeRegion(), Home->getOuterRegion(), Home->getExtraRegion(),
                                          Enemies->getEnemyStartRegion()};
    BWTA::BaseLocation* away = nullptr;
    for (BWTA::BaseLocation* location : Others())
      if (left.count(location->getRegion()) == 0)
        away = location;
    if (away == nullptr)
      return "no base away";
    Unit* vulture = Vulture(away->getPosition(), VultureTask::AggressionScouting);
    At(5000);
    Defense->chokeWorkers = 1;
    Defense->update();
    std::string counts = std::to_string(Defense->roamingUnits);

    VultureManager later(&Arbiter, State.get(), Home.get(), Bases.get());
    later.vultureTasks[vulture] = VultureTask::Unassigned;
    DefenseManager next(&Arbiter, State.get(), Distances.get(), Home.get(), Enemies.get(), Bases.get(), nullptr,
                        &later, &Strategy);
    next.chokeWorkers = 1;
    next.update();
    counts += " " + std::to_string(next.roamingUnits);
    later.vultureTasks[vulture] = VultureTask::AggressionScouting;
    Vultures->vultureTasks[vulture] = VultureTask::Unassigned;
    next.update();
    return counts + " " + std::to_string(next.roamingUnits);
  }
};

TEST_F(BramixVultureTasks, ALoadedStasisedOrLockedDownVultureKeepsItsTaskAnUnknownCodeAndAnEarlyRaiderFallBack)
{
  At(5000);
  Unit* dropship = Place(Me, UnitTypes::Terran_Dropship, InMain());
  Unit* loaded = Vulture(InMain() + Position(64, 0), VultureTask::GuardExpansion);
  Truth(loaded).status.transport = dropship->getID();
  Unit* unknown = Vulture(InMain() + Position(0, 64), 42);
  Unit* raider = Vulture(InMain() + Position(64, 64), VultureTask::AggressionScouting);
  // Held in place, as the loaded one.
  Unit* stasised = Vulture(InMain() + Position(128, 0), VultureTask::GuardExpansion);
  Unit* lockedDown = Vulture(InMain() + Position(128, 64), VultureTask::GuardExpansion);
  Truth(stasised).status.stasisTimer = 100;
  Truth(lockedDown).status.lockdownTimer = 100;
  Match->step(1);
  Refresh();
  ASSERT_TRUE(loaded->isLoaded());
  ASSERT_TRUE(stasised->isStasised());
  ASSERT_TRUE(lockedDown->isLockedDown());
  Vultures->controlVultures();
  EXPECT_EQ(Vultures->getTask(loaded), VultureTask::GuardExpansion);
  EXPECT_EQ(Vultures->getTask(stasised), VultureTask::GuardExpansion);
  EXPECT_EQ(Vultures->getTask(lockedDown), VultureTask::GuardExpansion);
  EXPECT_EQ(Vultures->getTask(unknown), VultureTask::Unassigned);
  EXPECT_EQ(Vultures->getTask(raider), VultureTask::Unassigned);  // before the raid start frame
}

TEST_F(BramixVultureTasks, InMobilizeAVultureWithoutMinesGoesToTheDefenceAndStaysThere)
{
  At(5000);
  Unit* unit = Vulture(InMain());
  Vultures->controlVultures();
  EXPECT_EQ(Vultures->getTask(unit), VultureTask::Defend);
  for (int frame : {5004, 5012})
  {
    At(frame);
    Vultures->controlVultures();
    EXPECT_EQ(Vultures->getTask(unit), VultureTask::Defend);
    EXPECT_TRUE(Defense->hasUnit(unit)) << frame;
  }
  // The army setting out takes it back at once, from the defence too.
  Plan.stage = 1;
  At(5013);
  Vultures->controlVultures();
  EXPECT_EQ(Vultures->getTask(unit), VultureTask::Unassigned);
  EXPECT_FALSE(Defense->hasUnit(unit));
}

TEST_F(BramixVultureTasks, WithoutMinesWhileTheArmyAttacksAtMostTwoRunAheadAndTheRestFollow)
{
  At(5000);
  Plan.mode = 1;
  Plan.stage = 1;
  const TilePosition start = Home->getHomeTilePosition();
  for (int i = 0; i < 10; ++i)
    Plan.path.push_back({start.x(), start.y() + i});
  Plan.index = 2;
  std::vector<Unit*> units;
  for (int i = 0; i < 4; ++i)
    units.push_back(Vulture(InMain() + Position(40 * i, 0)));
  Vultures->controlVultures();
  int ahead = 0, following = 0;
  for (Unit* unit : units)
  {
    ahead += Vultures->getTask(unit) == VultureTask::ScoutAhead ? 1 : 0;
    following += Vultures->getTask(unit) == VultureTask::FollowArmy ? 1 : 0;
  }
  EXPECT_EQ(ahead, 2);
  EXPECT_EQ(following, 2);
  EXPECT_EQ(Vultures->forwardScouts, 2u);

  // Next pass the two keep running ahead; none more joins them.
  At(5001);
  Vultures->controlVultures();
  EXPECT_EQ(Vultures->forwardScouts, 2u);
  for (Unit* unit : units)
    EXPECT_NE(Vultures->getTask(unit), VultureTask::Unassigned);
}

TEST_F(BramixVultureTasks, AFifthRaiderWaitsWhileFourActedAndNoneJoinsBeforeTheStartFrame)
{
  Unit* unit = Vulture(InMain());
  Vultures->raidGroups[0];
  ASSERT_FALSE(Others().empty());
  Vultures->raidTargets[0] = Others().front()->getPosition();
  At(10999);
  EXPECT_FALSE(Vultures->canJoinRaid(unit));
  At(11000);
  Vultures->activeScouts = 3;
  EXPECT_TRUE(Vultures->canJoinRaid(unit));
  Vultures->activeScouts = 4;
  EXPECT_FALSE(Vultures->canJoinRaid(unit));
  // A full group is no open one.
  Vultures->activeScouts = 0;
  Vultures->raidGroups[0] = {Vulture(InMain() + Position(64, 0)), Vulture(InMain() + Position(0, 64))};
  EXPECT_FALSE(Vultures->canJoinRaid(unit));
}

TEST_F(BramixVultureTasks, AVultureInTheEnemysMainJoinsNoRaid)
{
  // On two starts the enemy's is the other one.
  Enemies->getAttackTargetPosition();
  Enemies->onFrame();
  BWTA::Region* enemyMain = Enemies->getEnemyStartRegion();
  ASSERT_NE(enemyMain, nullptr);
  const TilePosition start = EnemyStart();
  Unit* inside = Vulture(Position(start.x() * 32 + 64, start.y() * 32 + 192));
  ASSERT_EQ(BWTA::getRegion(inside->getPosition()), enemyMain);
  Unit* outside = Vulture(InMain());
  // An open group: room and a target.
  const std::vector<BWTA::BaseLocation*> others = Others();
  ASSERT_FALSE(others.empty());
  Vultures->raidTargets[0] = VultureManager::firstMineralPoint(others.back());
  Vultures->raidGroups[0];
  At(12000);
  ASSERT_TRUE(Vultures->hasOpenRaidGroup());
  EXPECT_TRUE(Vultures->canJoinRaid(outside));
  EXPECT_FALSE(Vultures->canJoinRaid(inside));
}

TEST_F(BramixVultureTasks, OnlyAHeldRaiderIsAScoutAggressorAndTheFilterDropsItAnew)
{
  Unit* free = Place(Me, UnitTypes::Terran_Vulture, InMain());
  Unit* raider = Vulture(InMain() + Position(64, 0), VultureTask::AggressionScouting);
  IUnitAgent* freeAgent = IUnitAgent::factory(free, false);
  IUnitAgent* raiderAgent = IUnitAgent::factory(raider, false);
  EXPECT_EQ(Vultures->getTask(free), VultureTask::Unassigned);
  EXPECT_FALSE(Vultures->isScoutAggressor(freeAgent));
  EXPECT_TRUE(Vultures->isScoutAggressor(raiderAgent));

  FilterScoutAggressor filter(Vultures.get());
  UnitGroup both;
  both.push_back(free);
  both.push_back(raider);
  UnitGroup kept = both(&filter);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0], free);
  Vultures->vultureTasks[raider] = VultureTask::MineBorderChoke;
  EXPECT_EQ(both(&filter).size(), 2u);

  FilterScoutAggressor orphan(nullptr);
  EXPECT_EQ(Traced("Invalid args to TransportManager()!"), 1);
  EXPECT_FALSE(orphan(raiderAgent));
}

TEST_F(BramixVultureTasks, TheDefencesFilterFollowsANewVultureManager)
{
  Unit* raider = Vulture(InMain(), VultureTask::AggressionScouting);
  IUnitAgent* agent = IUnitAgent::factory(raider, false);
  IFilterUnitAgent* first = getScoutAggressorFilter(Vultures.get());
  EXPECT_TRUE((*first)(agent));
  EXPECT_EQ(getScoutAggressorFilter(Vultures.get()), first);
  // A later match's manager, which has sent no raider: the filter asks it, not the first.
  VultureManager later(&Arbiter, State.get(), Home.get(), Bases.get());
  IFilterUnitAgent* second = getScoutAggressorFilter(&later);
  EXPECT_FALSE((*second)(agent));
  later.vultureTasks[raider] = VultureTask::AggressionScouting;
  EXPECT_TRUE((*second)(agent));
}

TEST_F(BramixVultureTasks, TheDefenceCountsItsRoamersByItsOwnMatchsVultureManager)
{
  // In a process started afresh: a filter an earlier test had left would name a freed manager.
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(
      {
        std::fprintf(stderr, "roamers %s\n", RoamersInTwoMatches().c_str());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "roamers 0 1 0\n");
}

TEST_F(BramixVultureTasks, TheRaidsStartEarlyOnceWhenABunkerGuardsTheNatural)
{
  BWTA::BaseLocation* natural = Home->getNaturalExpansion();
  ASSERT_NE(natural, nullptr);
  At(9600);
  Vultures->enforceEarlyAggressionScouting();
  EXPECT_EQ(Vultures->raidStartFrame, 11000);  // no Bunker yet
  Place(Me, UnitTypes::Terran_Bunker, natural->getPosition() + Position(0, 160));
  State->expansionDone = true;
  Vultures->enforceEarlyAggressionScouting();
  EXPECT_EQ(Vultures->raidStartFrame, 11000);  // an expansion is scheduled
  State->expansionDone = false;
  At(9601);
  Vultures->enforceEarlyAggressionScouting();
  EXPECT_EQ(Vultures->raidStartFrame, 11000);  // not a frame of the check
  At(9600);
  Vultures->enforceEarlyAggressionScouting();
  EXPECT_EQ(Vultures->raidStartFrame, 9500);
  At(9624);
  Vultures->enforceEarlyAggressionScouting();
  EXPECT_EQ(Traced("Enforcing earlier aggression scouting"), 1);
}

TEST_F(BramixVultureTasks, AnOfferTakesTheVulturesAndDeclinesTheRestWithBidZero)
{
  Unit* vulture = Place(Me, UnitTypes::Terran_Vulture, InMain());
  Unit* marine = Place(Me, UnitTypes::Terran_Marine, InMain() + Position(64, 0));
  Arbiter.setBid(Vultures.get(), vulture, 130.0);
  Arbiter.setBid(Vultures.get(), marine, 130.0);
  Arbiter.update();
  EXPECT_TRUE(Vultures->hasUnit(vulture));
  EXPECT_FALSE(Vultures->hasUnit(marine));
  for (const auto& [bidder, bid] : Arbiter.getAllBidders(marine))
    EXPECT_NE(bidder, Vultures.get()) << bid;
  // A held Vulture keeps its task when it is added again.
  Vultures->vultureTasks[vulture] = VultureTask::MineArmyPath;
  Vultures->addUnit(vulture);
  EXPECT_EQ(Vultures->getTask(vulture), VultureTask::MineArmyPath);
}

TEST_F(BramixVultureTasks, TheFirstUpkeepMakesGroupsZeroAndOneThatNeverShareATarget)
{
  Unit* unit = Vulture(InMain(), VultureTask::AggressionScouting);
  (void)unit;
  At(11000);
  int targeted = 0;
  for (unsigned seed = 1; seed <= 30; ++seed)
  {
    std::srand(seed);
    Vultures->raidGroups.clear();
    Vultures->raidTargets.clear();
    Vultures->raidTargetStartFrames.clear();
    Vultures->raidEnemyBases();
    ASSERT_EQ(Vultures->raidGroups.size(), 2u);
    EXPECT_EQ(Vultures->raidGroups.begin()->first, 0);
    EXPECT_EQ(Vultures->raidGroups.rbegin()->first, 1);
    const Position first = Vultures->raidTargets[0], second = Vultures->raidTargets[1];
    if (first != Positions::None && second != Positions::None)
    {
      EXPECT_NE(first, second);
    }
    for (const Position target : {first, second})
      if (target != Positions::None)
      {
        ++targeted;
        EXPECT_FALSE(Broodwar->isVisible(target.x() / 32, target.y() / 32));
        EXPECT_EQ(Vultures->raidTargetStartFrames[target], -1);  // set while the group was empty
      }
  }
  EXPECT_GT(targeted, 0);
}

// The frame's update starts the raid groups from the raid start frame on, and only with a
// Vulture held.
TEST_F(BramixVultureTasks, TheRaidGroupsStartAtTheRaidStartFrameWithAVultureHeld)
{
  Vultures->raidStartFrame = 11000;
  At(11000);
  Vultures->update();
  EXPECT_TRUE(Vultures->raidGroups.empty());
  Vulture(InMain(), VultureTask::Unassigned);
  for (const auto& [frame, groups] : {std::pair{10999, 0u}, std::pair{11000, 2u}})
  {
    At(frame);
    Vultures->update();
    EXPECT_EQ(Vultures->raidGroups.size(), groups) << frame;
  }
}

TEST_F(BramixVultureTasks, ATargetInSightOrDefendedIsDroppedAndABaseSeenLatelyIsNeverChosen)
{
  Unit* unit = Vulture(InMain(), VultureTask::AggressionScouting);
  const std::vector<BWTA::BaseLocation*> others = Others();
  ASSERT_GE(others.size(), 3u);
  const Position seen = VultureManager::firstMineralPoint(others[0]);
  const Position defended = VultureManager::firstMineralPoint(others[1]);
  Place(Me, UnitTypes::Terran_Marine, seen);
  Match->step(1);
  Refresh();
  ASSERT_TRUE(Broodwar->isVisible(seen.x() / 32, seen.y() / 32));

  Vultures->raidGroups[0] = {unit};
  Vultures->raidGroups[1];
  Vultures->raidTargets[0] = seen;
  Vultures->raidTargets[1] = defended;
  At(11001);
  Vultures->stampRaidTarget(0);
  Vultures->stampRaidTarget(1);
  Enemies->Buildings["enemy_land_attacking_buildings"] = {defended};  // the defences are looked at on frames divisible by 48 only
  std::srand(3);
  Vultures->raidEnemyBases();
  EXPECT_EQ(Vultures->raidTargets[0], Positions::None);
  EXPECT_EQ(Vultures->raidTargetStartFrames[seen], 11001 - 960);
  EXPECT_EQ(Vultures->raidTargets[1], defended);
  At(11040);
  Vultures->raidTargets[0] = VultureManager::firstMineralPoint(others[2]);
  Vultures->stampRaidTarget(0);
  Vultures->raidEnemyBases();
  EXPECT_EQ(Vultures->raidTargets[1], Positions::None);
  EXPECT_EQ(Vultures->raidTargets[0], VultureManager::firstMineralPoint(others[2]));

  // Every base location but one seen 2400 frames ago: only that one is ever chosen.
  Enemies->Buildings.clear();
  Vultures->raidTargets.clear();
  Vultures->raidTargetStartFrames.clear();
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
    Bases->lastSeenFrame[location] = 11040 - 2400;
  Bases->lastSeenFrame[others[2]] = 11040 - 2401;
  const Position only = VultureManager::firstMineralPoint(others[2]);
  int chosen = 0;
  for (int i = 0; i < 60; ++i)
  {
    const Position target = Vultures->chooseRaidTarget(0);
    EXPECT_TRUE(target == Positions::None || target == only);
    chosen += target == only ? 1 : 0;
  }
  EXPECT_GT(chosen, 0);
}

// A target chased for 960 frames is dropped, one chased 959 or not yet is kept; a third group
// goes, and a group left without a target to choose loses its members.
TEST_F(BramixVultureTasks, ARaidTargetChased960FramesIsDroppedAndOnlyTwoGroupsAreKept)
{
  Unit* unit = Vulture(InMain(), VultureTask::AggressionScouting);
  Unit* other = Vulture(InMain() + Position(64, 0), VultureTask::AggressionScouting);
  const std::vector<BWTA::BaseLocation*> others = Others();
  ASSERT_GE(others.size(), 2u);
  const Position chased = VultureManager::firstMineralPoint(others[0]);
  const Position kept = VultureManager::firstMineralPoint(others[1]);
  ASSERT_FALSE(Broodwar->isVisible(chased.x() / 32, chased.y() / 32));
  ASSERT_FALSE(Broodwar->isVisible(kept.x() / 32, kept.y() / 32));
  const int frame = 11001;  // no look at the defences
  At(frame);
  for (const auto& [ago, dropped] : {std::pair{959, false}, std::pair{-1, false}, std::pair{960, true}})
  {
    SCOPED_TRACE(ago);
    Vultures->raidGroups.clear();
    Vultures->raidTargets.clear();
    Vultures->raidTargetStartFrames.clear();
    Vultures->raidGroups[0] = {unit};
    Vultures->raidGroups[1] = {other};
    Vultures->raidGroups[2];
    Vultures->raidTargets[0] = chased;
    Vultures->raidTargets[1] = kept;
    Vultures->raidTargetStartFrames[chased] = ago == -1 ? -1 : frame - ago;
    Vultures->raidTargetStartFrames[kept] = frame;
    Vultures->raidEnemyBases();
    EXPECT_EQ(Vultures->raidTargets[0], dropped ? Positions::None : chased);
    EXPECT_EQ(Vultures->raidTargets[1], kept);
    EXPECT_EQ(Vultures->raidGroups.size(), 2u);
    EXPECT_EQ(Vultures->raidGroups.count(2), 0u);
    EXPECT_EQ(Vultures->raidGroups[0].size(), 1u);
  }
  // The dropped target's group draws none this time: its Vulture is let go.
  std::srand(SeedFor({{40, true}}));
  Vultures->raidEnemyBases();
  EXPECT_EQ(Vultures->raidTargets[0], Positions::None);
  EXPECT_TRUE(Vultures->raidGroups[0].empty());
  EXPECT_EQ(Vultures->raidGroups[1].size(), 1u);
}

TEST_F(BramixVultureTasks, AnIdleRaiderIsSentOnAtMostEvery24FramesAndOneUnderWayIsLeftAlone)
{
  Unit* unit = Vulture(InMain(), VultureTask::AggressionScouting);
  ASSERT_FALSE(Others().empty());
  const Position target = Others().front()->getPosition();
  Vultures->raidGroups[0] = {unit};
  Vultures->raidTargets[0] = target;
  const auto sent = [&](int frame) {
    At(frame);
    Issued();
    EXPECT_TRUE(Vultures->advanceRaid(unit)) << frame;
    int orders = 0;
    for (const bwsim::Command& command : Issued())
      orders += command.unit == unit->getID() && command.type == UnitCommandTypes::Attack_Move.getID() &&
                Position(command.x, command.y) == target;
    return orders;
  };
  const auto idle = [&] {
    unit->stop();
    Match->step(1);
    Refresh();
    ASSERT_TRUE(unit->isIdle());
  };
  EXPECT_EQ(sent(11000), 1);
  Match->step(1);
  Refresh();
  ASSERT_FALSE(unit->isIdle());
  EXPECT_EQ(sent(11100), 0);
  idle();
  EXPECT_EQ(sent(11123), 1);
  // Idle again, but checked 23 frames ago.
  idle();
  EXPECT_EQ(sent(11146), 0);
  EXPECT_EQ(sent(11147), 1);
}

// A raider is sent to its target from 65 pixels on; one with mines to the base location's
// centre nearest the target, from 65 pixels on as well.
TEST_F(BramixVultureTasks, ARaiderIsSentOnOnlyFrom65PixelsShortOfItsTarget)
{
  Research(TechTypes::Spider_Mines);
  ASSERT_FALSE(Others().empty());
  const Position target = Others().front()->getPosition();
  struct Case
  {
    int mines, gap;
    bool sent;
  };
  int frame = 11000;
  for (const Case& c : {Case{0, 64, false}, Case{0, 65, true}, Case{3, 64, false}, Case{3, 65, true}})
  {
    SCOPED_TRACE(std::to_string(c.mines) + " " + std::to_string(c.gap));
    Unit* unit = Vulture(target + Position(c.gap + 40, 0), VultureTask::AggressionScouting, c.mines);
    Match->world().setPosition(unit->getID(), unit->getPosition().x() + c.gap - unit->getDistance(target),
                               unit->getPosition().y());
    Refresh();
    ASSERT_EQ(unit->getDistance(target), c.gap);
    Vultures->raidGroups[0] = {unit};
    Vultures->raidTargets[0] = target;
    At(frame);
    Issued();
    Vultures->sendToRaidTarget(dynamic_cast<IUnitAgentVulture*>(IUnitAgent::factory(unit, false)), 0);
    int orders = 0;
    for (const bwsim::Command& command : Issued())
      orders += command.unit == unit->getID() && command.type == UnitCommandTypes::Attack_Move.getID() &&
                Position(command.x, command.y) == target;
    EXPECT_EQ(orders, c.sent ? 1 : 0);
    Match->world().killUnit(unit->getID());
    Match->step(1);
    Refresh();
    frame += 48;
  }
}

TEST_F(BramixVultureTasks, ALostMemberCountsAndTheSecondLossDropsTheTarget)
{
  Unit* first = Vulture(InMain(), VultureTask::AggressionScouting);
  Unit* second = Vulture(InMain() + Position(64, 0), VultureTask::AggressionScouting);
  ASSERT_FALSE(Others().empty());
  const Position target = Others().front()->getPosition();
  Vultures->raidGroups[0];
  Vultures->raidTargets[0] = target;
  At(11000);
  EXPECT_EQ(Vultures->joinRaidGroup(first), 0);
  EXPECT_EQ(Vultures->raidTargetStartFrames[target], 11000);
  EXPECT_EQ(Vultures->joinRaidGroup(second), 0);
  EXPECT_FALSE(Vultures->hasOpenRaidGroup());
  Vultures->onRemoveUnit(first);
  EXPECT_FALSE(Vultures->hasUnit(first));
  EXPECT_EQ(Vultures->raidTargets[0], target);
  Vultures->onRevoke(second, 0.0);
  EXPECT_EQ(Vultures->raidTargets[0], Positions::None);
  EXPECT_TRUE(Vultures->raidGroups[0].empty());
}
TEST_F(BramixVultureTasks, AnArmyPathIndexOutsideThePathGivesNoPathTile)
{
  Unit* unit = Vulture(InMain(), VultureTask::FollowArmy);
  Plan.stage = 1;
  const TilePosition start = Home->getHomeTilePosition();
  Plan.path = {{start.x(), start.y() + 4}, {start.x(), start.y() + 6}};
  Plan.index = 5;
  At(5000);
  EXPECT_FALSE(Vultures->followArmy(unit, Positions::None));
  EXPECT_FALSE(Vultures->mineArmyPath(unit));
  EXPECT_TRUE(Vultures->scoutAhead(unit));  // on to the last tile
  Plan.index = -9;
  EXPECT_FALSE(Vultures->scoutAhead(unit));
  Plan.index = 1;
  EXPECT_TRUE(Vultures->followArmy(unit, Positions::None));
}
TEST_F(BramixVultureTasks, InMobilizeWithAPositionToDefendAVultureDefendsThenLeavesOnAFrameOfTwelve)
{
  Own->Researched.insert(TechTypes::Spider_Mines);
  Unit* unit = Vulture(InMain(), VultureTask::Unassigned, 3);
  Vultures->defense.hasPositionToDefend = true;
  Vultures->defense.positionToDefend = Home->getNaturalExpansion()->getPosition();
  At(20000);
  Vultures->controlVultures();
  EXPECT_EQ(Vultures->getTask(unit), VultureTask::Defend);
  At(20004);
  Vultures->controlVultures();
  EXPECT_EQ(Vultures->getTask(unit), VultureTask::Defend);

  // The defence over, it stays until a frame divisible by 12 finds it a mine run.
  Vultures->defense.hasPositionToDefend = false;
  Vultures->defense.positionToDefend = Positions::None;
  At(20017);
  Vultures->controlVultures();
  EXPECT_EQ(Vultures->getTask(unit), VultureTask::Defend);
  At(20028);
  Vultures->controlVultures();
  const int task = Vultures->getTask(unit);
  EXPECT_TRUE(task == VultureTask::MineBorderChoke || task == VultureTask::MineBaseLocation) << task;
}

TEST_F(BramixVultureTasks, AVultureIsNotNeededAtHomeBesideAnArmyDeepInItsAttack)
{
  Unit* unit = Vulture(InMain());
  const TilePosition start = Home->getHomeTilePosition();
  for (int i = 0; i < 20; ++i)
    Plan.path.push_back({start.x(), start.y() + 6});
  for (int i = 0; i < 14; ++i)
    Place(Me, UnitTypes::Terran_Marine, InMain() + Position(-160 + 24 * i, 96));
  const Position pathTile(start.x() * 32, (start.y() + 6) * 32);
  ASSERT_GE(ownWarUnits.countInRadius(640, pathTile.x(), pathTile.y(), false), 14);
  At(20000);
  EXPECT_FALSE(Vultures->isNeededForDefense(unit));  // nothing to defend
  Vultures->defense.hasPositionToDefend = true;
  Plan.index = 11;
  EXPECT_TRUE(Vultures->isNeededForDefense(unit));
  Plan.index = 12;
  EXPECT_FALSE(Vultures->isNeededForDefense(unit));
  Plan.index = 20;  // past the path: no army tile to stand by
  EXPECT_TRUE(Vultures->isNeededForDefense(unit));

  // Beside the army means within 544 pixels of its path tile.
  Plan.index = 12;
  for (const int distance : {544, 545})
  {
    Unit* beside = Vulture(pathTile + Position(distance + UnitTypes::Terran_Vulture.dimensionLeft(), 0));
    ASSERT_EQ(beside->getDistance(pathTile), distance);
    EXPECT_EQ(Vultures->isNeededForDefense(beside), distance > 544) << distance;
  }
}

TEST_F(BramixVultureTasks, FourteenWarUnitsByTheArmysPathTileFreeAVultureAndThirteenDoNot)
{
  const TilePosition start = Home->getHomeTilePosition();
  for (int i = 0; i < 20; ++i)
    Plan.path.push_back({start.x(), start.y() + 6});
  Plan.index = 12;
  const Position pathTile(start.x() * 32, (start.y() + 6) * 32);
  Unit* unit = Vulture(InMain());
  Vultures->defense.hasPositionToDefend = true;
  At(20000);
  const auto army = [&] { return ownWarUnits.countInRadius(640, pathTile.x(), pathTile.y(), false); };
  ASSERT_LT(army(), 13);
  for (int i = 0; army() < 13; ++i)
    Place(Me, UnitTypes::Terran_Marine, InMain() + Position(-160 + 24 * (i % 14), 96 + 24 * (i / 14)));
  ASSERT_EQ(army(), 13);
  EXPECT_TRUE(Vultures->isNeededForDefense(unit));
  Place(Me, UnitTypes::Terran_Marine, InMain() + Position(0, 160));
  ASSERT_EQ(army(), 14);
  EXPECT_FALSE(Vultures->isNeededForDefense(unit));
}

TEST_F(BramixVultureTasks, NoRaiderJoinsDuringAnAlarmOrWithin240FramesOfEnemiesAtTheChokepoint)
{
  Unit* unit = Vulture(InMain());
  Vultures->raidGroups[0];
  ASSERT_FALSE(Others().empty());
  Vultures->raidTargets[0] = Others().front()->getPosition();
  At(12000);
  EXPECT_TRUE(Vultures->canJoinRaid(unit));
  Vultures->defense.alarm = true;
  EXPECT_FALSE(Vultures->canJoinRaid(unit));
  Vultures->defense.alarm = false;
  Vultures->defense.lastAlarmFrame = 12000 - 240;
  EXPECT_FALSE(Vultures->canJoinRaid(unit));
  Vultures->defense.lastAlarmFrame = 12000 - 241;
  EXPECT_TRUE(Vultures->canJoinRaid(unit));
  // Nor while the border is defended and it stands in the main.
  State->defenseState = 1;
  EXPECT_FALSE(Vultures->canJoinRaid(unit));
}
TEST_F(BramixVultureTasks, AGuardRunWaitsTwoThousandFramesPastTheRaidStartAndForAQuietArmedVulture)
{
  Research(TechTypes::Spider_Mines);
  Unit* unit = Vulture(InMain(), VultureTask::Unassigned, 3);
  Bases->baseCount = 2;
  const int frame = 13000;  // the raid start plus 2000
  struct Case
  {
    const char* what;
    int at, guardEnd, lastAlarm, bases, mines, defenseState;
    bool position, can;
  };
  const Case cases[] = {
      {"at the bound", frame, 0, 0, 2, 3, 0, false, true},
      {"a frame early", frame - 1, 0, 0, 2, 3, 0, false, false},
      {"a position to defend", frame, 0, 0, 2, 3, 0, true, false},
      {"a guard run ended 359 frames ago", frame, frame - 359, 0, 2, 3, 0, false, false},
      {"a guard run ended 360 frames ago", frame, frame - 360, 0, 2, 3, 0, false, true},
      {"enemies at the chokepoint 240 frames ago", frame, 0, frame - 240, 2, 3, 0, false, false},
      {"enemies at the chokepoint 241 frames ago", frame, 0, frame - 241, 2, 3, 0, false, true},
      {"no mines left", frame, 0, 0, 2, 0, 0, false, false},
      {"held in the main", frame, 0, 0, 2, 3, 1, false, false},
      {"a single base", frame, 0, 0, 1, 3, 0, false, false},
  };
  for (const Case& c : cases)
  {
    At(c.at);
    Vultures->guardEndFrames[unit] = c.guardEnd;
    Vultures->defense.lastAlarmFrame = c.lastAlarm;
    Vultures->defense.hasPositionToDefend = c.position;
    Bases->baseCount = c.bases;
    Truth(unit).status.spiderMines = c.mines;
    State->defenseState = c.defenseState;
    Match->step(1);
    Refresh();
    At(c.at);
    EXPECT_EQ(Vultures->canGuardExpansion(unit), c.can) << c.what;
  }
}

TEST_F(BramixVultureTasks, AnArmedVultureInMobilizeGuardsAnExpansionUnlessTheCoinOrTheTestSaysNo)
{
  Research(TechTypes::Spider_Mines);
  Unit* unit = Vulture(InMain(), VultureTask::Unassigned, 3);
  At(13000);
  Vultures->lastMineRunEndFrame = 13000;  // no border run so soon after the last
  ASSERT_FALSE(Vultures->canMineBorderChoke(unit));
  ASSERT_TRUE(Vultures->canMineBaseLocation(unit));
  struct Case
  {
    bool oneInFifteen;
    int bases, task;
  };
  for (const Case c : {Case{false, 2, VultureTask::GuardExpansion}, Case{true, 2, VultureTask::MineBaseLocation},
                       Case{false, 1, VultureTask::MineBaseLocation}})
  {
    Vultures->vultureTasks[unit] = VultureTask::Unassigned;
    Bases->baseCount = c.bases;
    std::srand(SeedFor({{15, c.oneInFifteen}}));
    Vultures->controlVultures();
    EXPECT_EQ(Vultures->getTask(unit), c.task) << c.oneInFifteen << " " << c.bases;
  }
}

TEST_F(BramixVultureTasks, ABorderMinerUnderWayKeepsItsRunWhileItMayAndOtherwiseGivesItUpWithoutAFailedRun)
{
  Research(TechTypes::Spider_Mines);
  Enemies->StartLocation = EnemyStart();
  for (const int mines : {3, 0})
  {
    Unit* unit = Vulture(InMain(), VultureTask::MineBorderChoke, mines);
    const int frame = 13000 + mines;
    At(frame);
    Vultures->moveOrderFrames[unit] = frame - 10;  // sent to its mine spot 10 frames ago
    Vultures->lastMineRunEndFrame = 0;
    ASSERT_EQ(Vultures->canMineBorderChoke(unit), mines > 0);
    Vultures->controlVultures();
    EXPECT_EQ(Vultures->getTask(unit), mines > 0 ? VultureTask::MineBorderChoke : VultureTask::Unassigned) << mines;
    EXPECT_EQ(Vultures->lastMineRunEndFrame, 0) << mines;
    Vultures->vultureTasks.erase(unit);
  }
}

TEST_F(BramixVultureTasks, AnArmyPathMinerTurnsToGuardOnlyOnAFrameOf240AndADrawOfOneInFive)
{
  Research(TechTypes::Spider_Mines);
  Unit* unit = Vulture(InMain(), VultureTask::MineArmyPath, 3);
  Plan.stage = 1;
  Bases->baseCount = 2;
  for (const auto& [frame, drawn] : {std::pair{24000, true}, std::pair{24001, true}, std::pair{24239, true},
                                     std::pair{24240, true}, std::pair{24480, false}})
  {
    At(frame);
    Vultures->vultureTasks[unit] = VultureTask::MineArmyPath;
    std::srand(SeedFor({{5, drawn}}));
    Vultures->controlVultures();
    EXPECT_EQ(Vultures->getTask(unit) == VultureTask::GuardExpansion, frame % 240 == 0 && drawn) << frame;
  }
}

// An armed Vulture may run to the border chokepoint unless the army is out attacking: in an
// attack mode with the stage begun.
TEST_F(BramixVultureTasks, TheBorderRunWaitsWhileTheArmyIsOutInAnAttackMode)
{
  Research(TechTypes::Spider_Mines);
  Enemies->StartLocation = EnemyStart();
  Unit* unit = Vulture(InMain(), VultureTask::Unassigned, 3);
  At(13000);
  Vultures->lastMineRunEndFrame = 0;
  for (const auto& [mode, stage, can] :
       {std::tuple{0, 1, true}, std::tuple{1, 0, true}, std::tuple{1, 1, false}, std::tuple{2, 1, false}})
  {
    Plan.mode = mode;
    Plan.stage = stage;
    EXPECT_EQ(Vultures->canMineBorderChoke(unit), can) << mode << " " << stage;
  }
}

// A Vulture without mines following the army is let go once the army is back in Mobilize.
TEST_F(BramixVultureTasks, AFollowerIsLetGoWhenTheArmyIsBackInMobilize)
{
  const TilePosition start = Home->getHomeTilePosition();
  for (int i = 0; i < 10; ++i)
    Plan.path.push_back({start.x(), start.y() + i});
  Plan.index = 2;
  Unit* unit = Vulture(InMain(), VultureTask::FollowArmy);
  for (const int stage : {1, 0})
  {
    Plan.stage = stage;
    At(5000 + stage);
    Vultures->controlVultures();
    EXPECT_EQ(Vultures->getTask(unit), stage == 0 ? VultureTask::Unassigned : VultureTask::FollowArmy) << stage;
  }
}

// A base location chased less than 3360 frames ago, or guarded by more land-attacking buildings
// than a third of the group or by a depot, is never chosen; on the other side of each bound it is.
TEST_F(BramixVultureTasks, ATargetChasedLatelyOrGuardedForTheGroupIsNeverChosen)
{
  const std::vector<BWTA::BaseLocation*> others = Others();
  ASSERT_FALSE(others.empty());
  const int frame = 11040;
  At(frame);
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
    Bases->lastSeenFrame[location] = frame - 2400;
  Bases->lastSeenFrame[others[0]] = frame - 2401;
  const Position only = VultureManager::firstMineralPoint(others[0]);
  struct Case
  {
    int chasedAgo, defences, depots, groupSize;
    bool chosen;
  } cases[] = {
      {-1, 0, 0, 0, true},    {3359, 0, 0, 0, false}, {3360, 0, 0, 0, true}, {-1, 1, 0, 0, false},
      {-1, 1, 0, 2, false},   {-1, 1, 0, 3, true},    {-1, 2, 0, 3, false},  {-1, 2, 0, 6, true},
      {-1, 0, 1, 6, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.chasedAgo) + " " + std::to_string(c.defences) + " " + std::to_string(c.depots) +
                 " " + std::to_string(c.groupSize));
    Vultures->raidTargets.clear();
    Vultures->raidTargetStartFrames.clear();
    Vultures->raidTargetStartFrames[only] = c.chasedAgo == -1 ? -1 : frame - c.chasedAgo;
    Enemies->Buildings["enemy_land_attacking_buildings"].assign(static_cast<std::size_t>(c.defences), only);
    Enemies->Buildings["enemy_resource_depots"].assign(static_cast<std::size_t>(c.depots), only);
    int chosen = 0;
    std::srand(5);
    for (int i = 0; i < 60; ++i)
    {
      const Position target = Vultures->chooseRaidTarget(c.groupSize);
      EXPECT_TRUE(target == Positions::None || target == only);
      chosen += target == only ? 1 : 0;
    }
    EXPECT_EQ(chosen > 0, c.chosen) << chosen;
  }
}

// An open raid group has room and a target: an empty group without one takes no raider.
TEST_F(BramixVultureTasks, AGroupWithoutATargetIsNoOpenGroup)
{
  Unit* unit = Vulture(InMain());
  ASSERT_FALSE(Others().empty());
  At(11000);
  Vultures->raidGroups[0];
  Vultures->raidTargets[0] = Positions::None;
  EXPECT_FALSE(Vultures->hasOpenRaidGroup());
  EXPECT_FALSE(Vultures->canJoinRaid(unit));
  EXPECT_EQ(Vultures->joinRaidGroup(unit), -1);
  Vultures->raidTargets[0] = Others().front()->getPosition();
  EXPECT_TRUE(Vultures->hasOpenRaidGroup());
  EXPECT_TRUE(Vultures->canJoinRaid(unit));
}

// The border run itself gives up while the army is out, in attack mode 1 or more with a stage
// past 0, and runs otherwise.
TEST_F(BramixVultureTasks, TheBorderRunGivesUpWhileTheArmyIsOutInAnAttackMode)
{
  Research(TechTypes::Spider_Mines);
  Enemies->StartLocation = EnemyStart();
  State->defenseChokepoints = {BWTA::getNearestChokepoint(Home->getNaturalExpansion()->getTilePosition())};
  ASSERT_NE(State->currentDefenseChokepoint(), nullptr);
  Unit* unit = Vulture(InMain(), VultureTask::MineBorderChoke, 3);
  int frame = 13000;
  for (const auto& [mode, stage, runs] :
       {std::tuple{1, 1, false}, std::tuple{2, 1, false}, std::tuple{0, 1, true}, std::tuple{1, 0, true}})
  {
    SCOPED_TRACE(std::to_string(mode) + " " + std::to_string(stage));
    Plan.mode = mode;
    Plan.stage = stage;
    const auto [ran, orders] = RunWhenIdle(unit, frame, &VultureManager::mineBorderChoke);
    EXPECT_EQ(ran, runs);
    EXPECT_EQ(orders, runs ? 1u : 0u);
    frame += 100;
  }
}

// The border run needs a known enemy start, mines, 60 frames since the last alarm, 360 since
// the last mine run ended and no position to defend.
TEST_F(BramixVultureTasks, TheBorderRunNeedsAKnownEnemyAQuietMinuteAndNoPositionToDefend)
{
  Research(TechTypes::Spider_Mines);
  const TilePosition enemy = EnemyStart();
  Unit* unit = Vulture(InMain(), VultureTask::Unassigned, 3);
  struct Case
  {
    bool known;
    int alarmAgo, runEndedAgo;
    bool position;
    int mines;
    bool can;
  } cases[] = {
      {true, 60, 360, false, 3, true},  {false, 60, 360, false, 3, false}, {true, 59, 360, false, 3, false},
      {true, 60, 359, false, 3, false}, {true, 60, 360, true, 3, false},   {true, 60, 360, false, 0, false},
  };
  for (const Case& c : cases)
  {
    Enemies->StartLocation = c.known ? enemy : TilePositions::None;
    Truth(unit).status.spiderMines = c.mines;
    Vultures->defense.lastAlarmFrame = 13000 - c.alarmAgo;
    Vultures->defense.hasPositionToDefend = c.position;
    Vultures->lastMineRunEndFrame = 13000 - c.runEndedAgo;
    At(13000);
    EXPECT_EQ(Vultures->canMineBorderChoke(unit), c.can)
        << c.known << " " << c.alarmAgo << " " << c.runEndedAgo << " " << c.position << " " << c.mines;
  }
}

// A base location run is made by a Vulture with mines that is not held in the main: while the
// border is defended one in the main gives no order, one outside it still runs.
TEST_F(BramixVultureTasks, ABaseLocationRunNeedsMinesAndAVultureNotHeldInTheMain)
{
  Research(TechTypes::Spider_Mines);
  ASSERT_FALSE(Others().empty());
  Unit* inMain = Vulture(InMain(), VultureTask::MineBaseLocation, 3);
  Unit* away = Vulture(Others().front()->getPosition(), VultureTask::MineBaseLocation, 3);
  struct Case
  {
    bool main;
    int mines, defenseState;
    bool runs;
  };
  int frame = 13000;
  for (const Case& c : {Case{true, 3, 0, true}, Case{true, 1, 0, true}, Case{true, 0, 0, false},
                        Case{true, 3, 1, false}, Case{false, 3, 1, true}, Case{false, 0, 0, false}})
  {
    SCOPED_TRACE(std::to_string(c.main) + " " + std::to_string(c.mines) + " " + std::to_string(c.defenseState));
    Truth(c.main ? inMain : away).status.spiderMines = c.mines;
    State->defenseState = c.defenseState;
    const auto [ran, orders] = RunWhenIdle(c.main ? inMain : away, frame, &VultureManager::mineBaseLocation);
    EXPECT_EQ(ran, c.runs);
    EXPECT_EQ(orders, c.runs ? 1u : 0u);
    frame += 100;
  }
}

// A base location run may start 60 frames after the last alarm, with mines and no position to
// defend.
TEST_F(BramixVultureTasks, ABaseLocationRunWaitsSixtyFramesAfterTheLastAlarm)
{
  Research(TechTypes::Spider_Mines);
  Unit* unit = Vulture(InMain(), VultureTask::Unassigned, 3);
  State->defenseState = 0;
  At(13000);
  const struct
  {
    int alarmAgo, mines;
    bool defend, can;
  } cases[] = {{60, 3, false, true}, {59, 3, false, false}, {60, 3, true, false}, {60, 0, false, false}};
  for (const auto& c : cases)
  {
    Truth(unit).status.spiderMines = c.mines;
    Vultures->defense.lastAlarmFrame = 13000 - c.alarmAgo;
    Vultures->defense.hasPositionToDefend = c.defend;
    EXPECT_EQ(Vultures->canMineBaseLocation(unit), c.can) << c.alarmAgo << " " << c.mines << " " << c.defend;
  }
}

// A raider whose group lost its target leaves the group and its task, without an order.
TEST_F(BramixVultureTasks, ARaiderWhoseGroupLostItsTargetLeavesTheGroupWithoutAnOrder)
{
  Unit* unit = Vulture(InMain(), VultureTask::AggressionScouting);
  Vultures->raidGroups[0] = {unit};
  Vultures->raidTargets[0] = Positions::None;
  At(11000);
  Issued();
  EXPECT_FALSE(Vultures->advanceRaid(unit));
  EXPECT_TRUE(Issued().empty());
  EXPECT_EQ(Vultures->findRaidGroup(unit), -1);
}

// A follower in the main is sent on toward the army path's current tile.
TEST_F(BramixVultureTasks, AFollowerInTheMainIsSentTowardTheArmysPathTile)
{
  Unit* unit = Vulture(InMain(), VultureTask::FollowArmy);
  ASSERT_FALSE(Others().empty());
  const TilePosition tile = Others().front()->getTilePosition();
  Plan.stage = 1;
  Plan.path = {{tile.x(), tile.y()}};
  Plan.index = 0;
  At(5004);
  Issued();
  EXPECT_TRUE(Vultures->followArmy(unit, Positions::None));
  int sent = 0;
  for (const bwsim::Command& command : Issued())
    sent += command.unit == unit->getID() && command.type == UnitCommandTypes::Attack_Move.getID() &&
            Position(command.x, command.y) == Position(tile.x() * 32, tile.y() * 32);
  EXPECT_EQ(sent, 1);
}

// An unassigned Vulture with mines takes the first task it may: in mobilize the defence while a
// place is attacked, else a raid, the border run or the defence; while the army attacks a raid, else the army path or a base location
// as the draws fall.
TEST_F(BramixVultureTasks, AnUnassignedArmedVultureTakesTheFirstTaskItMay)
{
  Research(TechTypes::Spider_Mines);
  const TilePosition enemy = EnemyStart();
  ASSERT_FALSE(Others().empty());
  const TilePosition ahead = Others().front()->getTilePosition();
  Plan.path = {{ahead.x(), ahead.y()}};
  Unit* unit = Vulture(InMain(), VultureTask::Unassigned, 3);
  struct Case
  {
    int stage;
    bool openGroup, enemyKnown;
    int alarmAgo;
    bool attacked;
    std::vector<std::pair<int, bool>> draws;
    int task;
  } cases[] = {
      {0, true, true, 1000, false, {}, VultureTask::AggressionScouting},
      {0, true, true, 1000, true, {}, VultureTask::Defend},
      {0, false, true, 1000, false, {}, VultureTask::MineBorderChoke},
      {0, false, true, 59, false, {{15, false}}, VultureTask::Defend},
      {1, true, true, 1000, false, {}, VultureTask::AggressionScouting},
      {1, false, true, 1000, false, {{3, false}, {2, true}}, VultureTask::MineArmyPath},
      {1, false, true, 1000, false, {{3, false}, {2, false}}, VultureTask::MineBaseLocation},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.stage) + " " + std::to_string(c.openGroup) + " " + std::to_string(c.alarmAgo) + " " +
                 std::to_string(c.attacked));
    Plan.stage = c.stage;
    Enemies->StartLocation = c.enemyKnown ? enemy : TilePositions::None;
    Vultures->raidGroups.clear();
    Vultures->raidTargets.clear();
    Vultures->raidGroups[0];
    Vultures->raidTargets[0] = c.openGroup ? VultureManager::firstMineralPoint(Others().front()) : Positions::None;
    Vultures->vultureTasks[unit] = VultureTask::Unassigned;
    Vultures->lastMineRunEndFrame = 0;
    Vultures->defense.lastAlarmFrame = 11000 - c.alarmAgo;
    Vultures->defense.hasPositionToDefend = c.attacked;
    At(11000);
    std::srand(SeedFor(c.draws));
    Vultures->controlVultures();
    EXPECT_EQ(Vultures->getTask(unit), c.task);
  }
}

// A guarding or border run that finds nothing to run to ends, and the end is noted; one that
// may no longer run ends without a note.
TEST_F(BramixVultureTasks, ARunThatFindsNothingEndsAndNotesItsEnd)
{
  Research(TechTypes::Spider_Mines);
  Enemies->StartLocation = EnemyStart();
  Bases->baseCount = 2;
  Unit* guard = Vulture(InMain(), VultureTask::GuardExpansion, 3);
  Unit* border = Vulture(InMain() + Position(64, 0), VultureTask::MineBorderChoke, 3);
  const int start = Vultures->raidStartFrame + 2000;
  for (const auto& [frame, lastRunEnd, may] : {std::tuple{start - 1, start - 1 - 359, false}, std::tuple{start, start - 360, true}})
  {
    SCOPED_TRACE(frame);
    Vultures->vultureTasks[guard] = VultureTask::GuardExpansion;
    Vultures->vultureTasks[border] = VultureTask::MineBorderChoke;
    Vultures->guardEndFrames[guard] = -1000;
    Vultures->lastMineRunEndFrame = lastRunEnd;
    At(frame);
    ASSERT_EQ(Vultures->canGuardExpansion(guard), may);
    ASSERT_EQ(Vultures->canMineBorderChoke(border), may);
    // No distant Command Center and no border chokepoint: neither run finds a place.
    Vultures->controlVultures();
    EXPECT_EQ(Vultures->getTask(guard), VultureTask::Unassigned);
    EXPECT_EQ(Vultures->getTask(border), VultureTask::Unassigned);
    EXPECT_EQ(Vultures->guardEndFrames[guard], may ? frame : -1000);
    EXPECT_EQ(Vultures->lastMineRunEndFrame, may ? frame : lastRunEnd);
  }
}

// An army-path miner under way keeps its task while it may, and gives it up once the army is
// back, its mines are gone or a position is to be defended.
TEST_F(BramixVultureTasks, AnArmyPathMinerStopsWhenTheArmyIsBackItsMinesAreGoneOrAPlaceIsAttacked)
{
  Research(TechTypes::Spider_Mines);
  Unit* unit = Vulture(InMain(), VultureTask::MineArmyPath, 3);
  const TilePosition start = Home->getHomeTilePosition();
  Plan.path = {{start.x(), start.y() + 6}};
  for (const auto& [stage, mines, attacked, keeps] : {std::tuple{1, 3, false, true}, std::tuple{0, 3, false, false},
                                                      std::tuple{1, 0, false, false}, std::tuple{1, 3, true, false}})
  {
    SCOPED_TRACE(std::to_string(stage) + " " + std::to_string(mines) + " " + std::to_string(attacked));
    Plan.stage = stage;
    Truth(unit).status.spiderMines = mines;
    Vultures->defense.hasPositionToDefend = attacked;
    Vultures->vultureTasks[unit] = VultureTask::MineArmyPath;
    // Its run under way.
    Vultures->moveOrderFrames[unit] = 11001;
    At(11001);
    Vultures->controlVultures();
    EXPECT_EQ(Vultures->getTask(unit), keeps ? VultureTask::MineArmyPath : VultureTask::Unassigned);
  }
}

// A Vulture of no raid group leaves the groups as they are when it is lost.
TEST_F(BramixVultureTasks, LosingAVultureOfNoGroupLeavesTheGroupsAlone)
{
  Unit* raider = Vulture(InMain(), VultureTask::AggressionScouting);
  Unit* other = Vulture(InMain() + Position(64, 0), VultureTask::Defend);
  Vultures->raidGroups[0] = {raider};
  Vultures->raidTargets[0] = VultureManager::firstMineralPoint(Others().front());
  Vultures->onRemoveUnit(other);
  EXPECT_FALSE(Vultures->hasUnit(other));
  EXPECT_EQ(Vultures->raidGroups.size(), 1u);
  EXPECT_EQ(Vultures->raidGroups.count(-1), 0u);
  EXPECT_EQ(Vultures->raidGroupLosses[0], 0);
}

}  // namespace
