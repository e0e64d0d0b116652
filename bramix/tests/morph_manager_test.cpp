// The morph manager for an own Zerg player in a fake world: where a morph is queued, which
// target an offered unit takes, and what a revoke or a loss sends back.
#include "FakeGame.h"

#include "core/PlayerProfile.h"
#include "core/PlayerProfileResources.h"
#include "core/RequestedTypes.h"
#include "core/UnitListRegistry.h"
#include "production/MorphManager.h"

#include <gtest/gtest.h>

#include <map>

using namespace BWAPI;

namespace
{
class ZergPlayer : public FakePlayer
{
public:
  int Minerals = 0, Gas = 0;
  std::map<UnitType, int> Completed;
  int minerals() const override { return Minerals; }
  int gas() const override { return Gas; }
  int completedUnitCount(UnitType type) const override
  {
    const auto found = Completed.find(type);
    return found == Completed.end() ? 0 : found->second;
  }
};

// Answers canMake with no builder as the game does: money, supply and the required units.
class ZergGame : public FakeGame
{
public:
  bool canMake(const Unit*, UnitType type) override
  {
    const Player* player = Self;
    if (player->minerals() < type.mineralPrice() || player->gas() < type.gasPrice() ||
        player->supplyTotal(Races::Zerg) - player->supplyUsed(Races::Zerg) < type.supplyRequired())
      return false;
    for (const auto& required : type.requiredUnits())
      if (player->completedUnitCount(required.first) == 0)
        return false;
    return type.requiredTech() == TechTypes::None || player->hasResearched(type.requiredTech());
  }
};

// The profile's reading of the player's minerals (a factor of 1200), all the saving rule needs
// of it for a player that is rich.
class ZergResources : public IPlayerProfileResources
{
public:
  explicit ZergResources(const ZergPlayer& player) : player(player) {}
  int getMineralsTotal() override { return player.Minerals; }
  int getGasTotal() override { return player.Gas; }
  bool hasMineralsOver(double factor) override { return player.Minerals >= factor * 1200; }
  bool hasMineralsUnder(double factor) override { return player.Minerals < factor * 1200; }
  bool hasGasOver(double) override { return false; }
  bool isLowOnGas() override { return false; }
  const ZergPlayer& player;
};

class MorphingUnit : public FakeUnit
{
public:
  bool Done = true, Morphing = false;
  bool isCompleted() const override { return Done; }
  bool isMorphing() const override { return Morphing; }
};

// Takes whatever it is offered.
class Taker : public Arbitrator::Controller<Unit*, double>
{
public:
  explicit Taker(Arbitrator::Arbitrator<Unit*, double>& arbitrator) : arbitrator(arbitrator) {}
  void onRevoke(Unit*, double) override {}
  std::string getName() const override { return "Taker"; }
  void update() override {}
  void onOffer(std::set<Unit*> units) override
  {
    for (Unit* unit : units)
      arbitrator.accept(this, unit);
  }
  Arbitrator::Arbitrator<Unit*, double>& arbitrator;
};

class BramixMorphManager : public ::testing::Test
{
protected:
  BramixMorphManager()
      : Resources(Zerg), Requested(nullptr, &Resources, nullptr, nullptr, nullptr, nullptr), Morph(&Arbiter, &Requested), Other(Arbiter)
  {
    Zerg.Race = Races::Zerg;
    Zerg.Completed[UnitTypes::Zerg_Spawning_Pool] = 1;
    Game.Self = &Zerg;
    Broodwar = &Game;
    playerProfile = nullptr;  // the own player is the game's
  }
  ~BramixMorphManager() override
  {
    ownUsableUnits.clear();
    Broodwar = nullptr;
  }

  MorphingUnit& Add(UnitType type)
  {
    Units.emplace_back();
    Units.back().Owner = &Zerg;
    Units.back().Type = type;
    ++Zerg.Completed[type];  // a type's requirements name its maker too
    ownUsableUnits.push_back(&Units.back());
    return Units.back();
  }

  void Frame()
  {
    Morph.update();
    Arbiter.update();
  }

  ZergGame Game;
  ZergPlayer Zerg;
  ZergResources Resources;
  std::deque<MorphingUnit> Units;
  Arbitrator::Arbitrator<Unit*, double> Arbiter;
  RequestedTypes Requested;
  MorphManager Morph;
  Taker Other;
};

TEST_F(BramixMorphManager, ALairIsQueuedUnderTheHatcheryAndAHatcheryNotAtAll)
{
  EXPECT_TRUE(Morph.morph(UnitTypes::Zerg_Lair));
  EXPECT_FALSE(Morph.morph(UnitTypes::Zerg_Hatchery));
  EXPECT_EQ(Morph.morphQueues[UnitTypes::Zerg_Hatchery], std::list<UnitType>{UnitTypes::Zerg_Lair});
  EXPECT_EQ(Morph.morphQueues.count(UnitTypes::Zerg_Drone), 0u);
  EXPECT_EQ(Morph.getPlannedCount(UnitTypes::Zerg_Lair), 1);
  EXPECT_EQ(Morph.getPlannedCount(UnitTypes::Zerg_Hatchery), 0);
}

TEST_F(BramixMorphManager, AnUnaffordableTargetNotYetMakeableKeepsTheNextWaiting)
{
  // No Hydralisk Den: a Hydralisk cannot be made yet; the Zergling can.
  Morph.morph(UnitTypes::Zerg_Hydralisk);
  Morph.morph(UnitTypes::Zerg_Zergling);
  MorphingUnit& larva = Add(UnitTypes::Zerg_Larva);
  Zerg.Minerals = 200;
  Zerg.Gas = 10;
  Frame();
  EXPECT_EQ(Morph.getBuildType(&larva), UnitTypes::None);
  EXPECT_EQ(Morph.morphQueues[UnitTypes::Zerg_Larva].size(), 2u);
  EXPECT_TRUE(Arbiter.getAllBidders(&larva).empty());

  Zerg.Gas = 25;
  Frame();
  EXPECT_EQ(Morph.getBuildType(&larva), UnitTypes::Zerg_Zergling);
  EXPECT_EQ(Morph.morphQueues[UnitTypes::Zerg_Larva], std::list<UnitType>{UnitTypes::Zerg_Hydralisk});
  ASSERT_FALSE(Arbiter.getAllBidders(&larva).empty());
  EXPECT_EQ(Arbiter.getAllBidders(&larva).front().second, 100);
}

TEST_F(BramixMorphManager, ALairRevokedMidMorphReturnsToTheFrontAFinishedOneDoesNot)
{
  Morph.morph(UnitTypes::Zerg_Lair);
  Morph.morph(UnitTypes::Zerg_Lair);
  MorphingUnit& first = Add(UnitTypes::Zerg_Hatchery);
  MorphingUnit& second = Add(UnitTypes::Zerg_Hatchery);
  Frame();
  ASSERT_EQ(Morph.getBuildType(&first), UnitTypes::Zerg_Lair);
  ASSERT_EQ(Morph.getBuildType(&second), UnitTypes::Zerg_Lair);
  EXPECT_TRUE(Morph.morphQueues[UnitTypes::Zerg_Hatchery].empty());

  // Under way: a Lair that is not complete; finished: a complete Lair no longer morphing.
  first.Type = UnitTypes::Zerg_Lair;
  first.Done = false;
  first.Morphing = true;
  second.Type = UnitTypes::Zerg_Lair;
  // One at a time, so that each revoke's own answer shows.
  for (MorphingUnit* unit : {&first, &second})
  {
    Arbiter.setBid(&Other, unit, 200);
    Arbiter.update();
    EXPECT_EQ(Morph.morphQueues[UnitTypes::Zerg_Hatchery], std::list<UnitType>{UnitTypes::Zerg_Lair})
        << (unit == &first ? "under way" : "finished");
  }
  EXPECT_EQ(Morph.morphers.size(), 0u);
  EXPECT_EQ(Morph.getPlannedCount(UnitTypes::Zerg_Lair), 2);

  // A held unit lost in any state always sends its target back.
  MorphingUnit& third = Add(UnitTypes::Zerg_Hatchery);
  Frame();
  ASSERT_EQ(Morph.getBuildType(&third), UnitTypes::Zerg_Lair);
  third.Type = UnitTypes::Zerg_Lair;
  Morph.onRemoveUnit(&third);
  EXPECT_EQ(Morph.morphQueues[UnitTypes::Zerg_Hatchery].size(), 1u);
}

TEST_F(BramixMorphManager, AFinishedMorphReleasesTheUnitAndCountsDown)
{
  Morph.morph(UnitTypes::Zerg_Lair);
  MorphingUnit& hatchery = Add(UnitTypes::Zerg_Hatchery);
  Frame();
  ASSERT_EQ(Morph.getBuildType(&hatchery), UnitTypes::Zerg_Lair);
  hatchery.Type = UnitTypes::Zerg_Lair;
  Frame();
  EXPECT_EQ(Morph.getBuildType(&hatchery), UnitTypes::None);
  EXPECT_EQ(Morph.getPlannedCount(UnitTypes::Zerg_Lair), 0);
  EXPECT_TRUE(Arbiter.getAllBidders(&hatchery).empty());
}
TEST_F(BramixMorphManager, AHeldUnitIsOrderedToMorphEveryFrameOnlyWhileItsTargetCanBeMade)
{
  Morph.morph(UnitTypes::Zerg_Lair);
  MorphingUnit& hatchery = Add(UnitTypes::Zerg_Hatchery);
  Zerg.Minerals = 1200;  // rich: it does not save for an expansion
  Zerg.Gas = 100;
  Frame();
  ASSERT_EQ(Morph.getBuildType(&hatchery), UnitTypes::Zerg_Lair);
  ASSERT_TRUE(hatchery.Commands.empty());

  // The order is given again each frame until the morph starts; a gas short, it is not given.
  Frame();
  Frame();
  ASSERT_EQ(hatchery.Commands.size(), 2u);
  EXPECT_EQ(hatchery.Commands.back(), UnitCommand::morph(&hatchery, UnitTypes::Zerg_Lair));
  Zerg.Gas = 99;
  Frame();
  EXPECT_EQ(hatchery.Commands.size(), 2u);
  EXPECT_EQ(Morph.getBuildType(&hatchery), UnitTypes::Zerg_Lair);
}

TEST_F(BramixMorphManager, AHeldUnitKeepsItsBidOf100AndAnUnfinishedOneGetsNone)
{
  Morph.morph(UnitTypes::Zerg_Lair);
  Morph.morph(UnitTypes::Zerg_Lair);
  MorphingUnit& hatchery = Add(UnitTypes::Zerg_Hatchery);
  MorphingUnit& unfinished = Add(UnitTypes::Zerg_Hatchery);
  unfinished.Done = false;
  Zerg.Minerals = 1200;
  Zerg.Gas = 100;
  for (int frame = 0; frame < 3; ++frame)
    Frame();
  ASSERT_EQ(Morph.getBuildType(&hatchery), UnitTypes::Zerg_Lair);
  ASSERT_FALSE(Arbiter.getAllBidders(&hatchery).empty());
  EXPECT_EQ(Arbiter.getAllBidders(&hatchery).front().second, 100);
  EXPECT_TRUE(Arbiter.getAllBidders(&unfinished).empty());
  EXPECT_EQ(Morph.getBuildType(&unfinished), UnitTypes::None);
}

}  // namespace
