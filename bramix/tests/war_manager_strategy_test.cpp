// The war strategy against the fake game: its answers at the start, kept for the frame, the
// late-game Medic rule, heavy enemy units, infantry training with both modes, readiness,
// surplus, the Ghost rule, the reaction switches and the three sightings.
#include "ModuleFixture.h"

#include "core/Cache.h"
#include "core/EnemyWarManagerStrategy.h"
#include "core/PlayerProfileResources.h"
#include "core/UnitListRegistry.h"
#include "military/WarManagerStrategy.h"
#include "production/BuildOrderManager.h"

#include <cstdlib>
#include <deque>

using namespace BWAPI;

namespace
{
// Stands in for the reading of the enemy: the overrides answer from fields that a test sets, so
// heavy units, Mutalisks or a rush need no enemy units on the map.
class EnemyMix : public EnemyWarManagerStrategy
{
public:
  using EnemyWarManagerStrategy::EnemyWarManagerStrategy;
  bool Heavy = false, Rushing = false;
  int Mutalisks = 0;
  std::vector<std::pair<UnitType, bool>> RushQuestions;
  bool hasEnemyHeavyUnits() override { return Heavy; }
  // Only the Mutalisk count can be set; every other type counts as 0.
  int getEnemyUnitCount(UnitType type) override { return type == UnitTypes::Zerg_Mutalisk ? Mutalisks : 0; }
  bool isEnemyRushing(UnitType type, bool completed) override
  {
    // Noted before answering, whatever the answer, so a test can check which sightings asked, in
    // what order and with which flag, or that none did.
    RushQuestions.emplace_back(type, completed);
    return Rushing;
  }
  std::vector<UnitType> getEnemyTypes() override
  {
    return {UnitTypes::Terran_Marine, UnitTypes::Protoss_Zealot, UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Defiler};
  }
};

// The own supply and money as the test sets them; the resource thresholds are the real ones.
class SupplyProfile : public PlayerProfile
{
public:
  using PlayerProfile::PlayerProfile;
  int Supply = 0, Minerals = 0, Gas = 0;
  int getSupplyUsed() override { return Supply; }
  int getMinerals() override { return Minerals; }
  int getGas() override { return Gas; }
};

// Builds a real WarManagerStrategy over the fake enemy reading and the settable supply and money.
// Tests change the fields of Mix and Profile or fill the global unit lists, then ask the strategy
// again, after NextFrame() where the answer is one kept for the frame.
class BramixWarStrategy : public AgentFixture
{
protected:
  void SetUp() override
  {
    AgentFixture::SetUp();
    Own.reset();
    Profile = std::make_unique<SupplyProfile>(State.get());
    // Takes a raw pointer to Profile, as the strategy below does to Money and Mix, so each is
    // built before its user. The members are declared in the same order, so the strategy is
    // destroyed before them.
    Money = std::make_unique<PlayerProfileResources>(Profile.get());
    FrameCache = std::make_unique<Cache>(State.get());
    Mix = std::make_unique<EnemyMix>(State.get(), Enemies.get());
    buildOrderManager = nullptr;  // an earlier test's may be gone
    // The lists are global and outlive a test, so they are emptied on the way in as well as on the
    // way out.
    ClearLists();
    Strategy = std::make_unique<WarManagerStrategy>(State.get(), Money.get(), Enemies.get(), nullptr, Mix.get(), nullptr,
                                                    nullptr);
  }
  void TearDown() override
  {
    // The lists point into Units, which dies with the fixture, so they must let go of the units
    // first.
    ClearLists();
    // Agents are erased by unit address, while the units still exist.
    for (FakeUnit& unit : Units)
      eraseUnitAgent(&unit);
    AgentFixture::TearDown();
  }
  static void ClearLists()
  {
    for (UnitGroup* list : {&ownUnits, &ownUsableUnits, &ownWarUnits})
      list->clear();
  }

  // Own units of the type in the lists.
  void Own_(UnitGroup& list, UnitType type, int count)
  {
    // Calls add up: 4 Medics and then 1 more make 5. A unit goes only into the list given, so the
    // caller chooses which of the strategy's counts it feeds.
    for (int i = 0; i < count; ++i)
    {
      Units.emplace_back();
      Units.back().Owner = &World.Own;
      Units.back().Type = type;
      list.push_back(&Units.back());
    }
  }

  // The style answers are kept per frame, so a changed style, army or purse shows in them only
  // after this.
  void NextFrame() { ++State->frame; }

  std::unique_ptr<SupplyProfile> Profile;
  std::unique_ptr<PlayerProfileResources> Money;
  std::unique_ptr<Cache> FrameCache;
  std::unique_ptr<EnemyMix> Mix;
  std::unique_ptr<WarManagerStrategy> Strategy;
  // A deque, because emplace_back leaves its elements where they are; a growing vector would move
  // them and leave the lists with dangling pointers.
  std::deque<FakeUnit> Units;
};

TEST_F(BramixWarStrategy, AtTheStartNeitherStyleAndTheArmyIsReadyWithFiveReactionsOn)
{
  for (bool randomize : {false, true})
  {
    // Without a new frame the second round would only get back the answers kept from the first.
    NextFrame();
    EXPECT_FALSE(Strategy->isBionic(randomize));
    EXPECT_FALSE(Strategy->isMecha(randomize));
    EXPECT_TRUE(Strategy->isBionicArmyReady());
    EXPECT_FALSE(Strategy->shouldTrainInfantry(randomize));
  }
  for (UnitType type : {UnitTypes::Terran_Marine, UnitTypes::Protoss_Zealot, UnitTypes::Zerg_Zergling,
                        UnitTypes::Zerg_Lurker, UnitTypes::Zerg_Defiler})
    EXPECT_TRUE(Strategy->isReactionEnabled(type)) << type.getName();
  EXPECT_FALSE(Strategy->isReactionEnabled(UnitTypes::Zerg_Mutalisk));
  EXPECT_EQ(Strategy->getReactionLevel(UnitTypes::Zerg_Defiler), 0);
  EXPECT_EQ(Strategy->getAntiAirStage(), 0);
  Strategy->enableReaction(UnitTypes::Protoss_Zealot, false);
  EXPECT_FALSE(Strategy->isReactionEnabled(UnitTypes::Protoss_Zealot));
  Strategy->setReactionLevel(UnitTypes::Zerg_Defiler, 2);
  EXPECT_EQ(Strategy->getReactionLevel(UnitTypes::Zerg_Defiler), 2);
}

// The first answer of a frame on either style, randomized or not, holds for the rest of the
// frame; the next frame asks again.
TEST_F(BramixWarStrategy, TheFirstStyleAnswerOfAFrameHoldsForTheFrame)
{
  // Member pointers let the same checks run on both styles.
  struct Style
  {
    const char* name;
    void (WarManagerStrategy::*set)();
    bool (WarManagerStrategy::*ask)(bool);
  };
  for (const Style& style : {Style{"mecha", &WarManagerStrategy::setToMecha, &WarManagerStrategy::isMecha},
                             Style{"bionic", &WarManagerStrategy::setToBionic, &WarManagerStrategy::isBionic}})
  {
    SCOPED_TRACE(style.name);
    WarManagerStrategy& strategy = *Strategy;
    (strategy.*style.set)();
    NextFrame();
    // The plain question comes first, so its yes must also answer the randomized one after it,
    // which alone could have drawn a no.
    EXPECT_TRUE((strategy.*style.ask)(false));
    EXPECT_TRUE((strategy.*style.ask)(true));
    // About one frame in three a randomized first call says no, and the frame keeps it.
    std::srand(3);
    int vetoed = 0;
    for (int i = 0; i < 300; ++i)
    {
      NextFrame();
      // Here the randomized question comes first and makes the draw; both later questions must
      // repeat it, even the one that asks for no randomness.
      const bool first = (strategy.*style.ask)(true);
      EXPECT_EQ((strategy.*style.ask)(false), first);
      EXPECT_EQ((strategy.*style.ask)(true), first);
      vetoed += first ? 0 : 1;
    }
    // One in three of 300 frames is about 100 vetoes; the bounds leave 40 either way.
    EXPECT_GT(vetoed, 60);
    EXPECT_LT(vetoed, 140);
  }
}

// Randomized early on, bionic play is vetoed one frame in three; with a surplus it holds only
// when the surplus draw (one in three) lets it pass, and against heavy units only on the one-in-
// nine draw.
TEST_F(BramixWarStrategy, RandomizedBionicPlayHoldsTwoFramesInThreeLessWithASurplusOrHeavyEnemies)
{
  Strategy->setToBionic();
  struct Case
  {
    bool surplus, heavy;
    int low, high;  // bionic frames of 900
  };
  // The bands lie around the expected counts: 900 * 2/3 = 600 plain, 600 * 1/3 = 200 with a
  // surplus, and 600 * 1/9, about 67, against heavy units.
  const Case cases[] = {{false, false, 540, 660}, {true, false, 160, 240}, {false, true, 40, 100}};
  for (const Case& c : cases)
  {
    Mix->Heavy = c.heavy;
    Profile->Minerals = c.surplus ? 3600 : 0;
    Profile->Gas = c.surplus ? 1800 : 0;
    Profile->Supply = c.surplus ? 371 : 0;
    std::srand(5);
    int bionic = 0;
    for (int i = 0; i < 900; ++i)
    {
      // Each frame gives one draw; without this all 900 questions would share a single answer.
      NextFrame();
      ASSERT_EQ(Strategy->hasResourceSurplus(), c.surplus);
      bionic += Strategy->isBionic(true) ? 1 : 0;
    }
    EXPECT_GE(bionic, c.low) << c.surplus << " " << c.heavy;
    EXPECT_LE(bionic, c.high) << c.surplus << " " << c.heavy;
  }
}

TEST_F(BramixWarStrategy, LateInTheMatchBionicPlayNeedsFiveMedicsAndAgainstHeavyUnitsSixteenInfantry)
{
  Strategy->setToBionic();
  NextFrame();
  EXPECT_TRUE(Strategy->isBionic(false));
  // Setting the frame outright also leaves the frame whose yes was kept, so no NextFrame() is
  // needed.
  State->frame = 40000;
  Own_(ownUnits, UnitTypes::Terran_Medic, 4);
  EXPECT_FALSE(Strategy->isBionic(false));
  EXPECT_TRUE(Strategy->isBionicArmyReady());  // not bionic in this frame
  // The no given with 4 Medics holds for its frame, so the fifth can count only in the next.
  NextFrame();
  Own_(ownUnits, UnitTypes::Terran_Medic, 1);
  EXPECT_TRUE(Strategy->isBionic(false));

  Mix->Heavy = true;
  // Marines and Firebats count together, among the usable units: 10 + 5 = 15 is one short, and the
  // sixth Firebat makes 16.
  Own_(ownUsableUnits, UnitTypes::Terran_Marine, 10);
  Own_(ownUsableUnits, UnitTypes::Terran_Firebat, 5);
  NextFrame();
  EXPECT_FALSE(Strategy->isBionic(false));
  Own_(ownUsableUnits, UnitTypes::Terran_Firebat, 1);
  NextFrame();
  EXPECT_TRUE(Strategy->isBionic(false));
  // Ready takes 16 Marines among the war units.
  EXPECT_FALSE(Strategy->isBionicArmyReady());
  // Readiness is not kept for the frame: the answer turns within it. The 10 usable Marines did not
  // count, being in another list.
  Own_(ownWarUnits, UnitTypes::Terran_Marine, 16);
  EXPECT_TRUE(Strategy->isBionicArmyReady());
}

TEST_F(BramixWarStrategy, WithBothStylesInfantryIsTrainedOnlyOnMineralsWithoutGas)
{
  Strategy->setToBionic();
  Strategy->setToMecha();
  const struct
  {
    int minerals, gas;
    bool train;
  } cases[] = {{1300, 100, true}, {1200, 119, true}, {1199, 100, false}, {1300, 120, false}};
  // The cases sit on both edges: 1200 minerals are enough and 1199 are not, 119 gas still counts
  // as none to speak of and 120 does not.
  for (const auto& c : cases)
  {
    Profile->Minerals = c.minerals;
    Profile->Gas = c.gas;
    NextFrame();
    EXPECT_EQ(Strategy->shouldTrainInfantry(false), c.train) << c.minerals << " " << c.gas;
  }
  // A resource surplus turns bionic play off.
  Profile->Minerals = 3600;
  Profile->Gas = 1800;
  Profile->Supply = 371;
  NextFrame();
  EXPECT_TRUE(Strategy->hasResourceSurplus());
  EXPECT_FALSE(Strategy->isBionic(false));
  // The surplus is worked out at each call, so one supply less ends it within the same frame.
  Profile->Supply = 370;
  EXPECT_FALSE(Strategy->hasResourceSurplus());
}

// All the questions fall in one frame, so this rule is not kept either. The one Mutalisk stays
// throughout: the missile turns the yes into a no, 8 Ghosts do not change that, and 8 + 1 = 9 do.
TEST_F(BramixWarStrategy, GhostsFightAgainstMutalisksWithoutANukeOrOnceNineStrong)
{
  EXPECT_FALSE(Strategy->shouldGhostsFight());
  Mix->Mutalisks = 1;
  EXPECT_TRUE(Strategy->shouldGhostsFight());
  Own_(ownUnits, UnitTypes::Terran_Nuclear_Missile, 1);
  EXPECT_FALSE(Strategy->shouldGhostsFight());
  Own_(ownUnits, UnitTypes::Terran_Ghost, 8);
  EXPECT_FALSE(Strategy->shouldGhostsFight());
  Own_(ownUnits, UnitTypes::Terran_Ghost, 1);
  EXPECT_TRUE(Strategy->shouldGhostsFight());
}

TEST_F(BramixWarStrategy, RushingSightingsRaiseTheZealotThreatAndCancelTheExpansion)
{
  // The threat must rise even with the Zealot reaction switched off.
  Strategy->enableReaction(UnitTypes::Protoss_Zealot, false);
  Mix->Rushing = true;
  FakeUnit& own = World.Add(&World.Own, UnitTypes::Protoss_Zealot);
  Strategy->onUnitShow(&own);
  // No unit at all is no sighting either.
  Strategy->onUnitShow(nullptr);
  // Neither an own unit nor a null one may get as far as the rush question.
  EXPECT_TRUE(Mix->RushQuestions.empty());
  FakeUnit& zealot = World.Add(&World.Foe, UnitTypes::Protoss_Zealot);
  Strategy->onUnitShow(&zealot);
  EXPECT_EQ(Strategy->getThreatValue(UnitTypes::Protoss_Zealot), 1);
  EXPECT_EQ(State->expansionFrame, 13000);

  // Back to 0, so that the 1 below can only come from the Gateway.
  Strategy->setThreatValue(UnitTypes::Protoss_Zealot, 0);
  Strategy->onUnitShow(&World.Add(&World.Foe, UnitTypes::Protoss_Gateway));
  EXPECT_EQ(Strategy->getThreatValue(UnitTypes::Protoss_Zealot), 1);
  EXPECT_EQ(State->expansionFrame, 0);
  EXPECT_EQ(State->autoMaintainWorkerCountStartTime, 0);

  // The Gateway left 0 here; a frame must be set again to show that the Spawning Pool clears it
  // too.
  State->expansionFrame = 9000;
  Strategy->onUnitShow(&World.Add(&World.Foe, UnitTypes::Zerg_Spawning_Pool));
  EXPECT_EQ(State->expansionFrame, 0);
  // One question per enemy sighting, in order; only the Spawning Pool is asked about as completed.
  const std::vector<std::pair<UnitType, bool>> asked = {{UnitTypes::Protoss_Zealot, false},
                                                        {UnitTypes::Protoss_Gateway, false},
                                                        {UnitTypes::Zerg_Spawning_Pool, true}};
  EXPECT_EQ(Mix->RushQuestions, asked);

  // The same Gateway without a rush must leave both the expansion and the threat alone.
  Mix->Rushing = false;
  State->expansionFrame = 9000;
  Strategy->setThreatValue(UnitTypes::Protoss_Zealot, 0);
  Strategy->onUnitShow(&World.Add(&World.Foe, UnitTypes::Protoss_Gateway));
  EXPECT_EQ(State->expansionFrame, 9000);
  EXPECT_EQ(Strategy->getThreatValue(UnitTypes::Protoss_Zealot), 0);
}
}  // namespace
