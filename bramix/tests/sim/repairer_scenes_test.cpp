// The repairer manager in scenes on Crossing: who it bids for and how much, whom it takes for
// which target, when it lets repairers go, which own units need repair and what a repairer
// does with nothing to repair.
#include "MilitaryScene.h"
#include "SceneRandom.h"
#include "SceneTraces.h"

#include "core/EnemyProfile.h"
#include "core/PathHelpers.h"
#include "core/UnitListRegistry.h"
#include "military/Random.h"
#include "military/RepairerManager.h"
#include "production/BuildOrderManager.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace BWAPI;

namespace
{
class BramixRepairerScene : public MilitaryScene
{
protected:
  BramixRepairerScene()
  {
    Repairers = std::make_unique<RepairerManager>(&Arb, Own.get(), &Home, Placer.get(), Workers.get(), Build,
                                                  Vultures.get(), &EnemyMix);
    // An open spot east of the start, away from the base's workers.
    Spot = Position(Depot->getPosition().x() + 640, Depot->getPosition().y());
  }

  Position MapCenter() const { return Position(State->mapWidth * 16, State->mapHeight * 16); }

  // A Bunker 300 pixels below the spot with a Marine loaded into it; null when it does not load.
  Unit* LoadedBunker()
  {
    Unit* bunker = Own_(UnitTypes::Terran_Bunker, Position(Spot.x(), Spot.y() + 300));
    Unit* marine = PlaceBeside(bunker, UnitTypes::Terran_Marine, 10);
    marine->rightClick(bunker);
    for (int i = 0; i < 48 && !marine->isLoaded(); ++i)
      Match.step(1);
    return marine->isLoaded() ? bunker : nullptr;
  }

  // On the way from home to the map's centre: walkable, outside the home region and at least
  // 400 pixels from every base location.
  Position OpenField(int skip = 0) const
  {
    const Position home = Depot->getPosition();
    const Position center = MapCenter();
    for (int step = 1; step < 20; ++step)
    {
      const Position at(home.x() + (center.x() - home.x()) * step / 20, home.y() + (center.y() - home.y()) * step / 20);
      bool farFromBases = true;
      for (BWTA::BaseLocation* base : BWTA::getBaseLocations())
        farFromBases = farFromBases && base->getPosition().getDistance(at) >= 400;
      if (farFromBases && Broodwar->isWalkable(at.x() / 8, at.y() / 8) &&
          BWTA::getRegion(TilePosition(at)) != Home.HomeRegion && skip-- == 0)
        return at;
    }
    return center;
  }

  Unit* Own_(UnitType type, Position at) { return PlaceAt(Me, type, at.x(), at.y()); }

  // An SCV east of the unit, the unit's edge that far from the SCV's centre; null when not placed.
  Unit* ScvEastOf(Unit* from, int distance)
  {
    Unit* scv = PlaceBeside(from, UnitTypes::Terran_SCV, distance - 12);
    for (int tries = 0; scv != nullptr && tries < 3; ++tries)
    {
      const int off = distance - static_cast<int>(from->getDistance(scv->getPosition()));
      Match.world().setPosition(scv->getID(), scv->getPosition().x() + off, scv->getPosition().y());
      Refresh();
    }
    return scv != nullptr && static_cast<int>(from->getDistance(scv->getPosition())) == distance ? scv : nullptr;
  }

  // The point east of the unit at that distance from its edge.
  static Position EastOf(Unit* unit, int distance)
  {
    const Position at = unit->getPosition();
    const Position guess(at.x() + unit->getType().dimensionRight() + distance, at.y());
    return Position(guess.x() + distance - static_cast<int>(unit->getDistance(guess)), at.y());
  }

  // Kills the units and lets the lists see it.
  void Remove(std::initializer_list<Unit*> units)
  {
    for (Unit* unit : units)
      Match.world().killUnit(unit->getID());
    Match.step(1);
    Refresh();
  }

  // The frame the manager reads, set after the lists are refreshed.
  void At(int frame) { State->frame = frame; }

  void Offer(std::initializer_list<Unit*> units)
  {
    for (Unit* unit : units)
      Arb.setBid(Repairers.get(), unit, 150.0);
    Arb.update();
  }

  std::unique_ptr<RepairerManager> Repairers;
  Position Spot;
};

// A manager missing any one collaborator says so and is left unwired.
TEST_F(BramixRepairerScene, AManagerMissingAnyCollaboratorSaysSo)
{
  for (int missing = -1; missing < 8; ++missing)
  {
    auto given = [missing](int index, auto* collaborator) {
      return index == missing ? nullptr : collaborator;
    };
    CaptureSceneTraces();
    const RepairerManager manager(given(0, &Arb), given(1, Own.get()), given(2, &Home), given(3, Placer.get()),
                                  given(4, Workers.get()), given(5, Build), given(6, Vultures.get()),
                                  given(7, &EnemyMix));
    debugLogCapture = nullptr;
    EXPECT_EQ(CountSceneTrace("Invalid arg passed in calling RepairerManager()!"), missing >= 0 ? 1 : 0) << missing;
  }
}

// An offered unit the crew does not take is declined, so its bid is withdrawn.
TEST_F(BramixRepairerScene, AnOfferedUnitNotTakenIsDeclined)
{
  Unit* marine = Own_(UnitTypes::Terran_Marine, Spot);
  Offer({marine});
  EXPECT_FALSE(Repairers->hasUnit(marine));
  EXPECT_EQ(BidOf(Repairers.get(), marine), -1);
}

TEST_F(BramixRepairerScene, FewWorkersOrFewMineralsEmptyTheCrew)
{
  ASSERT_EQ(ownWorkers.size(), 4u);
  Unit* scv = ownWorkers[0];
  Repairers->addUnit(scv);
  GiveMoney(5000, 0);
  Repairers->update();
  EXPECT_TRUE(Repairers->repairers.empty());
  EXPECT_EQ(BidOf(Repairers.get(), scv), 0.0);

  for (int i = 0; i < 4; ++i)
    Own_(UnitTypes::Terran_SCV, Position(Spot.x(), Spot.y() + 40 * i));
  ASSERT_EQ(ownWorkers.size(), 8u);
  for (const auto& [minerals, kept] : {std::pair{288, false}, std::pair{289, true}})
  {
    Repairers->addUnit(scv);
    GiveMoney(minerals, 0);
    Repairers->update();
    EXPECT_EQ(Repairers->hasUnit(scv), kept) << minerals;
  }
}

TEST_F(BramixRepairerScene, TwoLowMineralChecksInARowReleaseEveryone)
{
  for (int i = 0; i < 8; ++i)
    Own_(UnitTypes::Terran_SCV, Position(Spot.x(), Spot.y() + 30 * i));
  ASSERT_FALSE(ownWorkers.empty());
  Unit* scv = ownWorkers[0];
  // 48 minerals count as low, 49 do not.
  for (const auto& [low, interrupted] : {std::pair{40, false}, std::pair{48, false}, std::pair{40, true}})
  {
    SCOPED_TRACE(low);
    Repairers->lowMineralsNoted = false;
    Repairers->wantedRepairers = 5;
    Repairers->addUnit(scv);
    SceneTraces().clear();
    GiveMoney(low, 0);
    At(2400);
    Repairers->update();
    EXPECT_TRUE(Repairers->hasUnit(scv));
    if (interrupted)
    {
      GiveMoney(49, 0);
      At(2401);
      Repairers->update();
      GiveMoney(low, 0);
    }
    At(3000);
    Repairers->update();
    EXPECT_EQ(Repairers->hasUnit(scv), interrupted);
    EXPECT_EQ(std::count(SceneTraces().begin(), SceneTraces().end(), "Releasing all repairers"), interrupted ? 0 : 1);
  }
}

TEST_F(BramixRepairerScene, BidsGrowNearMachinesAndTargetsAndBunkers)
{
  GiveMoney(500, 0);
  Unit* vulture = Own_(UnitTypes::Terran_Vulture, Spot);
  Unit* nearVulture = PlaceBeside(vulture, UnitTypes::Terran_SCV, 100);
  At(800);
  Repairers->bidForWorkers(110.0);
  EXPECT_EQ(BidOf(Repairers.get(), nearVulture), 110.0);

  // Far to the south-east, beside a damaged Barracks.
  const Position south(Spot.x() - 400, Spot.y() + 700);
  Unit* barracks = Own_(UnitTypes::Terran_Barracks, south);
  ASSERT_NE(barracks, nullptr);
  Repairers->repairTargets.push_back(barracks);
  Unit* at200 = PlaceBeside(barracks, UnitTypes::Terran_SCV, 200);
  Unit* at930 = PlaceBeside(barracks, UnitTypes::Terran_SCV, 930);
  At(808);
  Repairers->bidForWorkers(110.0);
  EXPECT_EQ(BidOf(Repairers.get(), at200), 150.0);
  EXPECT_NEAR(BidOf(Repairers.get(), at930), 140.0, 1e-9);

  // A damaged worker alone: its own distance does not count.
  Repairers->repairTargets.clear();
  Unit* lone = Own_(UnitTypes::Terran_SCV, Position(Spot.x(), Spot.y() - 600));
  Repairers->repairTargets.push_back(lone);
  At(816);
  Repairers->bidForWorkers(110.0);
  EXPECT_EQ(BidOf(Repairers.get(), lone), -1);
  EXPECT_EQ(Repairers->nextBidCheck[lone], 816 + 240);
}

TEST_F(BramixRepairerScene, AListedBunkerDrawsWorkersFrom1500PixelsButNot1580)
{
  GiveMoney(500, 0);
  Unit* bunker = Own_(UnitTypes::Terran_Bunker, Position(Spot.x() - 600, Spot.y() + 600));
  ASSERT_NE(bunker, nullptr);
  Repairers->repairTargets.push_back(bunker);
  Unit* at1500 = PlaceBeside(bunker, UnitTypes::Terran_SCV, 1500);
  Unit* at1580 = PlaceBeside(bunker, UnitTypes::Terran_SCV, 1580);
  ASSERT_NE(at1500, nullptr);
  ASSERT_NE(at1580, nullptr);
  At(800);
  Repairers->bidForWorkers(110.0);
  EXPECT_EQ(BidOf(Repairers.get(), at1500), 150.0);
  EXPECT_EQ(BidOf(Repairers.get(), at1580), -1);
}

TEST_F(BramixRepairerScene, ATargetTakesRepairersUpToItsCrewSize)
{
  GiveMoney(500, 0);
  At(1000);
  Unit* bunker = Own_(UnitTypes::Terran_Bunker, Position(Spot.x(), Spot.y() + 300));
  Unit* scvTarget = Own_(UnitTypes::Terran_SCV, Position(Spot.x() + 200, Spot.y() - 200));
  Unit* barracks = Own_(UnitTypes::Terran_Barracks, Position(Spot.x() - 400, Spot.y() + 700));
  struct Case
  {
    Unit* target;
    double health;
    int crew;
    bool takesOne;
  } cases[] = {
      {bunker, 1.0, 3, false}, {bunker, 0.5, 4, true}, {bunker, 0.5, 5, false},
      {scvTarget, 0.5, 1, false}, {scvTarget, 0.5, 0, true}, {barracks, 0.5, 1, true}, {barracks, 0.5, 2, false},
  };
  for (const Case& c : cases)
  {
    Damage(c.target, c.health);
    At(1000);
    Repairers->repairers.clear();
    Repairers->repairTargets.clear();
    Repairers->repairTargets.push_back(c.target);
    for (int i = 0; i < c.crew; ++i)
    {
      Unit* member = Own_(UnitTypes::Terran_SCV, Position(Spot.x() - 100 - 20 * i, Spot.y() + 300));
      Repairers->addUnit(member);
      Repairers->repairers[member] = {c.target, c.target == bunker ? RepairerState::RepairingBunker
                                                                   : RepairerState::RepairingUnit};
    }
    Unit* offered = PlaceBeside(c.target, UnitTypes::Terran_SCV, 60);
    At(1000);
    Offer({offered});
    EXPECT_EQ(Repairers->hasUnit(offered), c.takesOne) << c.target->getType().getName() << " " << c.crew;
    if (c.takesOne)
    {
      EXPECT_EQ(Repairers->repairers[offered].target, c.target);
    }
    EXPECT_EQ(BidOf(Repairers.get(), offered), c.takesOne ? 150.0 : -1);
  }
}

TEST_F(BramixRepairerScene, OfThreeOfferedWorkersOnlyTheNearestWithin896PixelsGoesToABarracks)
{
  GiveMoney(500, 0);
  Unit* barracks = Own_(UnitTypes::Terran_Barracks, Position(Spot.x() - 400, Spot.y() + 700));
  Damage(barracks, 0.5);
  for (const int nearest : {300, 900})
  {
    Repairers->repairers.clear();
    Repairers->repairTargets.clear();
    Repairers->repairTargets.push_back(barracks);
    Unit* a = PlaceBeside(barracks, UnitTypes::Terran_SCV, nearest + 100);
    Unit* b = PlaceBeside(barracks, UnitTypes::Terran_SCV, nearest);
    Unit* c = PlaceBeside(barracks, UnitTypes::Terran_SCV, nearest + 50);
    At(1000);
    Offer({a, b, c});
    EXPECT_EQ(Repairers->hasUnit(b), nearest == 300);
    EXPECT_FALSE(Repairers->hasUnit(a));
    EXPECT_FALSE(Repairers->hasUnit(c));
    if (nearest == 300)
    {
      EXPECT_EQ(Repairers->repairers[b].state, RepairerState::RepairingBuilding);
    }
  }
}

TEST_F(BramixRepairerScene, BusyRepairersGoOnlyByTheOneInFiftyDrawWhenMineralsAreGone)
{
  Unit* scv = Own_(UnitTypes::Terran_SCV, Spot);
  GiveMoney(500, 0);
  Repairers->addUnit(scv);
  Repairers->repairers[scv].state = RepairerState::RepairingUnit;
  // With minerals left not even a winning draw releases it.
  std::srand(SeedFor({{50, true}}));
  EXPECT_FALSE(Repairers->releaseRepairer(nullptr));
  GiveMoney(0, 0);
  int released = 0;
  for (unsigned seed = 1; seed <= 200 && released == 0; ++seed)
  {
    std::srand(seed);
    const bool draw = oneIn(50);
    std::srand(seed);
    const bool went = Repairers->releaseRepairer(nullptr);
    EXPECT_EQ(went, draw) << seed;
    released += went;
  }
  EXPECT_EQ(released, 1);
  EXPECT_FALSE(Repairers->hasUnit(scv));
  EXPECT_EQ(BidOf(Repairers.get(), scv), 0.0);
}

TEST_F(BramixRepairerScene, ARemovedRepairerLosesItsBidAndARemovedStrangerGetsNone)
{
  Unit* scv = Own_(UnitTypes::Terran_SCV, Spot);
  Unit* stranger = Own_(UnitTypes::Terran_SCV, Position(Spot.x(), Spot.y() + 60));
  Arb.setBid(Repairers.get(), scv, 150.0);
  Repairers->addUnit(scv);
  Repairers->onRemoveUnit(scv);
  EXPECT_FALSE(Repairers->hasUnit(scv));
  EXPECT_EQ(BidOf(Repairers.get(), scv), 0.0);
  Repairers->onRemoveUnit(stranger);
  EXPECT_EQ(BidOf(Repairers.get(), stranger), -1);
}

// A repairer whose agent no longer reads own still leaves the crew, so the release loop ends.
TEST_F(BramixRepairerScene, ARepairerThatChangedOwnerIsStillReleased)
{
  Unit* scv = Own_(UnitTypes::Terran_SCV, Spot);
  Unit* other = Own_(UnitTypes::Terran_SCV, Position(Spot.x(), Spot.y() + 60));
  Repairers->addUnit(scv);
  Repairers->addUnit(other);
  Match.world().changeOwner(scv->getID(), Foe);
  eraseUnitAgent(scv);
  Match.step(1);
  Refresh();
  ASSERT_FALSE(IUnitAgent::factory(scv, true)->isOwn());
  // Its loss is no longer this player's: the removal leaves it alone, the release does not.
  Repairers->onRemoveUnit(scv);
  EXPECT_TRUE(Repairers->hasUnit(scv));
  EXPECT_TRUE(Repairers->releaseRepairer(scv));
  EXPECT_FALSE(Repairers->hasUnit(scv));
  Repairers->addUnit(scv);
  GiveMoney(500, 0);
  At(24);
  Repairers->releaseSurplusRepairers();
  EXPECT_TRUE(Repairers->repairers.empty());
}

TEST_F(BramixRepairerScene, ANullArgumentLeavesAManagerThatDoesNothing)
{
  RepairerManager idle(&Arb, Own.get(), &Home, nullptr, Workers.get(), Build, Vultures.get(), &EnemyMix);
  EXPECT_EQ(idle.wantedRepairers, 0u);
  EXPECT_EQ(idle.turretStage, 0);
  EXPECT_TRUE(idle.bunkerRepairersEnabled);
  ASSERT_FALSE(ownWorkers.empty());
  idle.addUnit(ownWorkers[0]);
  idle.update();
  idle.onOffer({ownWorkers[1]});
  EXPECT_EQ(idle.repairers.size(), 1u);
}

// ---- Repair targets and duties ----

TEST_F(BramixRepairerScene, ABuildingNeedsRepairBelowFourFifthsAndAMachineAfterAnyDamage)
{
  Unit* barracks = Own_(UnitTypes::Terran_Barracks, Position(Spot.x() - 400, Spot.y() + 700));
  Unit* vulture = Own_(UnitTypes::Terran_Vulture, Position(Spot.x() + 300, Spot.y() + 300));
  for (const auto& [share, listed] : {std::pair{0.85, false}, std::pair{0.79, true}})
  {
    Damage(barracks, share);
    Damage(vulture, 0.98);
    At(1000);
    Repairers->refreshRepairTargets();
    EXPECT_EQ(std::count(Repairers->repairTargets.begin(), Repairers->repairTargets.end(), barracks), listed);
    EXPECT_EQ(std::count(Repairers->repairTargets.begin(), Repairers->repairTargets.end(), vulture), 1);
  }
}

// A Missile Turret or a machine is a target from its first lost hit point, and never whole: the
// guarded expansion lists whole Bunkers only.
TEST_F(BramixRepairerScene, AWholeTurretOrMachineIsNoTargetEvenWhileTheExpansionIsGuarded)
{
  Unit* turret = Own_(UnitTypes::Terran_Missile_Turret, Position(Spot.x() - 300, Spot.y() + 300));
  Unit* vulture = Own_(UnitTypes::Terran_Vulture, Position(Spot.x() + 300, Spot.y() + 300));
  Unit* bunker = Own_(UnitTypes::Terran_Bunker, Position(Spot.x(), Spot.y() + 300));
  ASSERT_NE(turret, nullptr);
  ASSERT_NE(bunker, nullptr);
  Repairers->expansionMode = true;
  for (const int lost : {0, 1})
    for (Unit* unit : {turret, vulture})
    {
      SCOPED_TRACE(unit->getType().getName() + " " + std::to_string(lost));
      Match.world().unit(unit->getID()).hp256 = (unit->getType().maxHitPoints() - lost) * 256;
      Match.step(1);
      Refresh();
      At(10400);
      Repairers->refreshRepairTargets();
      const auto& targets = Repairers->repairTargets;
      ASSERT_EQ(std::count(targets.begin(), targets.end(), bunker), 1);
      EXPECT_EQ(std::count(targets.begin(), targets.end(), unit), lost);
    }
}

TEST_F(BramixRepairerScene, ALoadedFullBunkerNeedsRepairersWhileFightersAreNear)
{
  Unit* bunker = LoadedBunker();
  ASSERT_NE(bunker, nullptr) << "the Marine is loaded";
  Refresh();
  struct Case
  {
    UnitType enemy;
    int count;
    bool listed;
  } cases[] = {{UnitTypes::None, 0, false},
               {UnitTypes::Protoss_Dragoon, 1, true},
               {UnitTypes::Zerg_Zergling, 1, false},
               {UnitTypes::Zerg_Zergling, 2, true},
               {UnitTypes::Zerg_Drone, 3, false}};
  std::vector<int> placed;
  for (const Case& c : cases)
  {
    for (int id : placed)
      Match.world().killUnit(id);
    placed.clear();
    for (int i = 0; i < c.count; ++i)
      placed.push_back(Match.place(Foe, c.enemy, bunker->getPosition().x() + 300, bunker->getPosition().y() + 30 * i));
    Match.step(1);
    Refresh();
    At(1000);
    Repairers->refreshRepairTargets();
    EXPECT_EQ(std::count(Repairers->repairTargets.begin(), Repairers->repairTargets.end(), bunker), c.listed)
        << c.enemy.getName() << " " << c.count;
  }
  for (int id : placed)
    Match.world().killUnit(id);
  // A fighter counts up to 416 pixels from its edge to the Bunker's centre.
  Own_(UnitTypes::Terran_Marine, Position(bunker->getPosition().x() + 480, bunker->getPosition().y() + 60));
  for (const auto& [distance, listed] : {std::pair{416, true}, std::pair{417, false}})
  {
    Unit* dragoon = PlaceBeside(bunker, UnitTypes::Protoss_Dragoon, distance, Foe, true);
    ASSERT_NE(dragoon, nullptr);
    ASSERT_EQ(dragoon->getDistance(bunker->getPosition()), distance);
    At(1000);
    Repairers->refreshRepairTargets();
    EXPECT_EQ(std::count(Repairers->repairTargets.begin(), Repairers->repairTargets.end(), bunker), listed)
        << distance;
    Remove({dragoon});
  }
}

// Standing by a full loaded Bunker, a repairer nearer than 32 pixels to it stops while an enemy
// is within 96 of the repairer.
TEST_F(BramixRepairerScene, ARepairerBesideAFullLoadedBunkerStopsNearerThan32PixelsWithAnEnemyNear)
{
  Unit* bunker = LoadedBunker();
  ASSERT_NE(bunker, nullptr) << "the Marine is loaded";
  Refresh();
  Repairers->repairTargets.push_back(bunker);
  for (const auto& [distance, stops] : {std::pair{31, true}, std::pair{32, false}})
  {
    Unit* scv = PlaceBeside(bunker, UnitTypes::Terran_SCV, distance);
    ASSERT_EQ(static_cast<int>(scv->getDistance(bunker)), distance);
    Unit* zergling = PlaceBeside(scv, UnitTypes::Zerg_Zergling, 48, Foe);
    ASSERT_NE(zergling, nullptr);
    At(1000);
    std::srand(SeedFor({{100, false}}));
    const std::size_t before = Match.world().pending().size();
    EXPECT_TRUE(Repairers->orderRepair(scv, bunker));
    const auto& pending = Match.world().pending();
    const bool stopped =
        std::any_of(pending.begin() + static_cast<std::ptrdiff_t>(before), pending.end(),
                    [&](const bwsim::Command& c) { return c.unit == scv->getID() && c.type == bwsim::kStop; });
    EXPECT_EQ(stopped, stops) << distance;
    Match.world().killUnit(scv->getID());
    Match.world().killUnit(zergling->getID());
    Match.step(1);
    Refresh();
  }
}

TEST_F(BramixRepairerScene, ABuildingNearAnEnemyVultureWaits)
{
  Unit* factory = Own_(UnitTypes::Terran_Factory, Position(Spot.x() - 400, Spot.y() + 700));
  Damage(factory, 0.5);
  // The eyes on the Vulture (a tank agent needs the enemy profile).
  Own_(UnitTypes::Terran_Marine, Position(factory->getPosition().x() + 400, factory->getPosition().y() + 40));
  for (const auto& [distance, listed] : {std::pair{350, false}, std::pair{400, true}})
  {
    // Measured as the unit lists measure it: from the Vulture to the Factory's centre.
    Unit* tank = PlaceBeside(factory, UnitTypes::Terran_Vulture, distance, Foe, true);
    ASSERT_NE(tank, nullptr);
    ASSERT_EQ(static_cast<int>(tank->getDistance(factory->getPosition())), distance);
    At(1000);
    Repairers->refreshRepairTargets();
    EXPECT_EQ(std::count(Repairers->repairTargets.begin(), Repairers->repairTargets.end(), factory), listed)
        << distance;
    Match.world().killUnit(tank->getID());
    Match.step(1);
    Refresh();
  }
}

TEST_F(BramixRepairerScene, ABunkerIsFoundFromFartherThanABarracks)
{
  Unit* bunker = Own_(UnitTypes::Terran_Bunker, Position(Spot.x(), Spot.y() + 300));
  Unit* barracks = Own_(UnitTypes::Terran_Barracks, Position(Spot.x() - 400, Spot.y() + 700));
  Repairers->repairTargets.push_back(bunker);
  Repairers->repairTargets.push_back(barracks);
  At(2000);
  ASSERT_EQ(bunker->getDistance(EastOf(bunker, 850)), 850);
  ASSERT_EQ(barracks->getDistance(EastOf(barracks, 512)), 512);
  EXPECT_EQ(Repairers->findRepairTarget(true, UnitTypes::Terran_Bunker, EastOf(bunker, 850)), bunker);
  EXPECT_EQ(Repairers->findRepairTarget(true, UnitTypes::Terran_Barracks, EastOf(barracks, 511)), barracks);
  EXPECT_EQ(Repairers->findRepairTarget(true, UnitTypes::Terran_Barracks, EastOf(barracks, 512)), nullptr);
}

// Enemy attacking buildings as the test places them, counted by approximate distance.
class RepairSceneEnemies : public EnemyProfile
{
public:
  using EnemyProfile::EnemyProfile;
  int countEnemyBuildingsNear(int radius, Position center, std::string kind) override
  {
    int count = 0;
    if (kind == "enemy_land_attacking_buildings")
      for (Position at : Defences)
        count += at.getApproxDistance(center) <= radius ? 1 : 0;
    return count;
  }
  std::vector<Position> Defences;
};

// A target within 416 pixels of an enemy defence is skipped and its repair put off for 480
// frames; one a pixel farther is found.
TEST_F(BramixRepairerScene, ATargetWithin416PixelsOfAnEnemyDefenceIsPutOff)
{
  RepairSceneEnemies enemies(State.get(), Own.get(), &Home);
  Unit* barracks = Own_(UnitTypes::Terran_Barracks, Position(Spot.x() - 400, Spot.y() + 700));
  Repairers->repairTargets.push_back(barracks);
  const Position at = barracks->getPosition();
  for (const auto& [distance, found] : {std::pair{416, false}, std::pair{417, true}})
  {
    enemies.Defences = {Position(at.x() + distance, at.y())};
    Repairers->lastRepairOrder[barracks] = 0;
    At(2000);
    EXPECT_EQ(Repairers->findRepairTarget(true, UnitTypes::None, at), found ? barracks : nullptr) << distance;
    EXPECT_EQ(Repairers->lastRepairOrder[barracks], found ? 0 : 2000) << distance;
  }
  // Put off: with the defence gone it waits out the 480 frames.
  enemies.Defences.clear();
  Repairers->lastRepairOrder[barracks] = 2000;
  for (const auto& [frame, found] : {std::pair{2479, false}, std::pair{2480, true}})
  {
    At(frame);
    EXPECT_EQ(Repairers->findRepairTarget(true, UnitTypes::None, at), found ? barracks : nullptr) << frame;
  }
  enemyProfile = nullptr;
}

TEST_F(BramixRepairerScene, ATargetThatMovesIsBarredFor120Frames)
{
  Unit* vulture = Own_(UnitTypes::Terran_Vulture, Spot);
  Damage(vulture, 0.5);
  Unit* scv = PlaceBeside(vulture, UnitTypes::Terran_SCV, 20);
  Repairers->addUnit(scv);
  At(1000);
  Repairers->refreshRepairTargets();
  ASSERT_EQ(Repairers->repairTargets.size(), 1u);
  vulture->move(Position(Spot.x() + 400, Spot.y()));
  scv->move(Position(Spot.x() - 400, Spot.y()));
  Match.step(2);
  Refresh();
  At(1000);
  EXPECT_FALSE(Repairers->orderRepair(scv, vulture));
  EXPECT_EQ(Repairers->lastSeenMoving[vulture], 1000);
  vulture->stop();
  Match.step(8);
  Refresh();
  for (const auto& [frame, listed] : {std::pair{1120, 0}, std::pair{1121, 1}})
  {
    At(frame);
    Repairers->refreshRepairTargets();
    EXPECT_EQ(Repairers->repairTargets.size(), static_cast<std::size_t>(listed)) << frame;
  }
}

// A target seen moving is not ordered for 120 frames after.
TEST_F(BramixRepairerScene, NoRepairIsOrderedOnATargetSeenMovingWithin120Frames)
{
  Unit* vulture = Own_(UnitTypes::Terran_Vulture, Spot);
  Damage(vulture, 0.5);
  Unit* scv = PlaceBeside(vulture, UnitTypes::Terran_SCV, 20);
  Repairers->addUnit(scv);
  Repairers->repairTargets.push_back(vulture);
  Repairers->lastSeenMoving[vulture] = 880;
  for (const auto& [frame, ordered] : {std::pair{1000, false}, std::pair{1001, true}})
  {
    At(frame);
    EXPECT_EQ(Repairers->orderRepair(scv, vulture), ordered) << frame;
    EXPECT_EQ(Repairers->repairers[scv].target, ordered ? vulture : nullptr) << frame;
  }
}

TEST_F(BramixRepairerScene, AnIdleRepairerAwayFromHomeBuildsATurret)
{
  Own_(UnitTypes::Terran_Engineering_Bay, Position(Home.getHomePosition().x() + 64, Home.getHomePosition().y() + 200));
  // Each case on its own spot: the placer remembers the turrets it has placed. Without the
  // turret stage, or with less than 1000 minerals and the checkpoint 256 pixels away, none.
  // Under 800 minerals only an air threat pays for one; a repairer tries again after 360 frames.
  struct Case
  {
    int minerals;
    int spot;
    int checkpoint;
    bool builds;
    int stage = 1;
    int airThreat = 0;
    int attemptAgo = 0;
  } cases[] = {{1199, 9, 0, false}, {999, 9, 500, false}, {1000, 9, 540, false}, {400, 9, 200, false},
               {1300, 9, 0, false, 1, 0, 359}, {1000, 4, 500, true}, {1300, 0, 0, true}, {900, 7, 0, false},
               {900, 7, 100, true}, {900, 9, 300, false}, {1300, 3, 0, false, 0}, {1200, 9, 0, true},
               {400, 2, 200, true, 1, 3}};
  // Past the frames that hold early turrets back.
  int frame = 9201;
  for (const Case& c : cases)
  {
    const Position field = OpenField(c.spot);
    Unit* scv = Own_(UnitTypes::Terran_SCV, field);
    ASSERT_NE(BWTA::getRegion(scv->getTilePosition()), Home.HomeRegion);
    Repairers->addUnit(scv);
    GiveMoney(c.minerals, 0);
    War.Checkpoint = c.checkpoint > 0 ? Position(field.x() + c.checkpoint, field.y()) : Positions::None;
    Repairers->turretStage = c.stage;
    EnemyMix.AirThreat = c.airThreat;
    frame += 400;
    if (c.attemptAgo > 0)
      Repairers->lastBuildAttempt[scv] = frame - c.attemptAgo;
    At(frame);
    Repairers->employIdleRepairer(scv);
    EXPECT_EQ(Repairers->repairers[scv].state == RepairerState::Building, c.builds) << c.minerals;
    EXPECT_EQ(Repairers->lastBuildAttempt[scv] == frame, c.builds) << c.minerals;
    // A builder counts as busy for 240 frames past the order.
    if (c.builds)
    {
      EXPECT_EQ(Repairers->lastActiveFrame[scv], frame + 240) << c.minerals;
    }
    Match.world().killUnit(scv->getID());
  }
  Repairers->turretStage = 1;
  // At home nothing is built.
  Unit* homeScv = Own_(UnitTypes::Terran_SCV, Position(Home.getHomePosition().x() - 100, Home.getHomePosition().y()));
  Repairers->addUnit(homeScv);
  GiveMoney(1300, 0);
  At(frame + 401);
  Repairers->employIdleRepairer(homeScv);
  EXPECT_NE(Repairers->repairers[homeScv].state, RepairerState::Building);
  EXPECT_EQ(Repairers->lastBuildAttempt[homeScv], 0);
}

// With aggressive Bunkers, an idle repairer out in the field by the army's checkpoint builds a
// Bunker beside Marines, given a Barracks and 200 minerals, 360 frames after its last attempt,
// and only where none is placed yet.
TEST_F(BramixRepairerScene, AnIdleRepairerByTheCheckpointBuildsOneBunkerBesideMarines)
{
  Own_(UnitTypes::Terran_Barracks, Position(Home.getHomePosition().x() + 64, Home.getHomePosition().y() + 200));
  State->aggressiveBunkers = 1;
  const Position field = OpenField();
  struct Case
  {
    int minerals, checkpoint;
    bool marine, builds;
    int attemptAgo = 0;
  } cases[] = {{199, 100, true, false}, {500, 500, true, false}, {500, 100, false, false},
               {200, 100, true, false, 359}, {200, 100, true, true, 360}, {500, 100, true, false}};
  int frame = 9201;
  for (const Case& c : cases)
  {
    Unit* scv = Own_(UnitTypes::Terran_SCV, field);
    ASSERT_NE(BWTA::getRegion(scv->getTilePosition()), Home.HomeRegion);
    Unit* marine = c.marine ? PlaceBeside(scv, UnitTypes::Terran_Marine, 60) : nullptr;
    Repairers->addUnit(scv);
    GiveMoney(c.minerals, 0);
    War.Checkpoint = Position(field.x() + c.checkpoint, field.y());
    frame += 400;
    if (c.attemptAgo > 0)
      Repairers->lastBuildAttempt[scv] = frame - c.attemptAgo;
    At(frame);
    Repairers->employIdleRepairer(scv);
    EXPECT_EQ(Repairers->repairers[scv].state == RepairerState::Building, c.builds) << c.minerals << " " << c.checkpoint;
    EXPECT_EQ(scv->getLastCommand().getType() == UnitCommandTypes::Build, c.builds) << c.minerals << " " << c.checkpoint;
    Match.world().killUnit(scv->getID());
    if (marine != nullptr)
      Match.world().killUnit(marine->getID());
    Match.step(1);
    Refresh();
  }
}

// A turret needs a completed Engineering Bay.
TEST_F(BramixRepairerScene, WithoutAnEngineeringBayNoTurretIsBuilt)
{
  Repairers->turretStage = 1;
  Unit* scv = Own_(UnitTypes::Terran_SCV, OpenField());
  Repairers->addUnit(scv);
  GiveMoney(1300, 0);
  At(9601);
  Repairers->employIdleRepairer(scv);
  EXPECT_NE(Repairers->repairers[scv].state, RepairerState::Building);
  EXPECT_EQ(Repairers->lastBuildAttempt[scv], 0);
}

// Away from home, also on every frame of 1200 however recently it worked.
TEST_F(BramixRepairerScene, AnIdleRepairerWithoutWorkIsGivenBackAfter240Frames)
{
  Unit* scv = Own_(UnitTypes::Terran_SCV, MapCenter());
  Repairers->addUnit(scv);
  struct Case
  {
    int active, frame;
    bool kept;
    bool holding = false;
  } cases[] = {{1000, 1239, true},  {1000, 1241, false}, {1000, 1240, false},
               {2300, 2400, false}, {2300, 2401, true},  {3000, 3241, false, true}};
  for (const Case& c : cases)
  {
    // Holding its position counts as idle.
    Match.world().unit(scv->getID()).order = c.holding ? Orders::HoldPosition : Orders::PlayerGuard;
    Refresh();
    Arb.setBid(Repairers.get(), scv, 150.0);
    Repairers->lastActiveFrame[scv] = c.active;
    At(c.frame);
    Repairers->employIdleRepairer(scv);
    EXPECT_EQ(BidOf(Repairers.get(), scv), c.kept ? 150.0 : 0.0) << c.active << " " << c.frame << " " << c.holding;
  }
}

// Near home an idle repairer without work steps 250 pixels away from the home position.
TEST_F(BramixRepairerScene, AnIdleRepairerWithoutWorkNearHomeStepsAwayFromIt)
{
  const Position home = Home.getHomePosition();
  for (const auto& [offset, steps] : {std::pair{280, true}, std::pair{340, false}})
  {
    SCOPED_TRACE(offset);
    Unit* scv = Own_(UnitTypes::Terran_SCV, Position(home.x(), home.y() + offset));
    ASSERT_NE(scv, nullptr);
    ASSERT_EQ(scv->getPosition().getDistance(home) <= 300, steps);
    Repairers->addUnit(scv);
    Repairers->lastActiveFrame[scv] = 2000;
    At(2001);
    Repairers->employIdleRepairer(scv);
    const UnitCommand command = scv->getLastCommand();
    EXPECT_EQ(command.getType() == UnitCommandTypes::Right_Click_Position, steps);
    if (steps)
    {
      EXPECT_EQ(command.getTargetPosition(), getPositionTowards(250, true, scv->getPosition(), home));
    }
    Remove({scv});
  }
}

// A repairer busy on a building or a unit is ordered again while the target needs repair, and is
// idle again once it is whole.
TEST_F(BramixRepairerScene, ARepairerOnABuildingOrAUnitKeepsAtItUntilTheTargetIsWhole)
{
  GiveMoney(500, 0);
  Unit* barracks = Own_(UnitTypes::Terran_Barracks, Position(Spot.x() - 400, Spot.y() + 700));
  Unit* vulture = Own_(UnitTypes::Terran_Vulture, Position(Spot.x() + 300, Spot.y() + 300));
  struct Case
  {
    Unit* target;
    RepairerState state;
    double health;
  };
  for (const Case& c : {Case{barracks, RepairerState::RepairingBuilding, 0.5}, Case{barracks, RepairerState::RepairingBuilding, 1.0},
                        Case{vulture, RepairerState::RepairingUnit, 0.5}, Case{vulture, RepairerState::RepairingUnit, 1.0}})
  {
    const bool whole = c.health == 1.0;
    SCOPED_TRACE(c.target->getType().getName() + (whole ? " whole" : " damaged"));
    Damage(c.target, c.health);
    Repairers->repairers.clear();
    Repairers->repairTargets.clear();
    Repairers->repairTargets.push_back(c.target);
    Unit* repairer = PlaceBeside(c.target, UnitTypes::Terran_SCV, 20);
    Repairers->addUnit(repairer);
    Repairers->repairers[repairer] = {c.target, c.state};
    At(1000);
    Repairers->updateRepairers();
    EXPECT_EQ(Repairers->repairers[repairer].state, whole ? RepairerState::Idle : c.state);
    EXPECT_EQ(Repairers->repairers[repairer].target, whole ? nullptr : c.target);
    EXPECT_EQ(repairer->getLastCommand().getType() == UnitCommandTypes::Repair, !whole);
  }
}

// The frame step looks for repair targets anew on even frames only.
TEST_F(BramixRepairerScene, TheRepairTargetsAreRefreshedOnEvenFramesOnly)
{
  GiveMoney(500, 0);
  for (int i = 0; i < 4; ++i)
    Own_(UnitTypes::Terran_SCV, Position(Spot.x(), Spot.y() + 40 * i));
  Unit* barracks = Own_(UnitTypes::Terran_Barracks, Position(Spot.x() - 400, Spot.y() + 700));
  Damage(barracks, 0.5);
  for (const int frame : {1001, 1002})
  {
    Repairers->repairTargets.clear();
    At(frame);
    Repairers->update();
    EXPECT_EQ(std::count(Repairers->repairTargets.begin(), Repairers->repairTargets.end(), barracks),
              frame % 2 == 0 ? 1 : 0)
        << frame;
  }
}

// However a repairer is released (named, by the draw with the minerals gone, or as the idle one),
// it also leaves the repair targets: a damaged SCV among them is no longer one.
TEST_F(BramixRepairerScene, AReleasedRepairerLeavesTheRepairTargetsHoweverItGoes)
{
  enum class Way { Named, Draw, Idle };
  for (const Way way : {Way::Named, Way::Draw, Way::Idle})
  {
    SCOPED_TRACE(static_cast<int>(way));
    Unit* scv = Own_(UnitTypes::Terran_SCV, Spot);
    Damage(scv, 0.5);
    Repairers->repairers.clear();
    Repairers->addUnit(scv);
    Repairers->repairers[scv].state = way == Way::Idle ? RepairerState::Idle : RepairerState::RepairingUnit;
    Repairers->repairTargets.clear();
    Repairers->repairTargets.push_back(scv);
    GiveMoney(way == Way::Draw ? 0 : 500, 0);
    Refresh();
    std::srand(SeedFor({{50, true}}));
    EXPECT_TRUE(Repairers->releaseRepairer(way == Way::Named ? scv : nullptr));
    EXPECT_FALSE(Repairers->hasUnit(scv));
    EXPECT_TRUE(Repairers->repairTargets.empty());
    Match.world().killUnit(scv->getID());
    Match.step(1);
    Refresh();
  }
}
// The crew is kept from five workers with more than 288 minerals, or from eleven with any.
TEST_F(BramixRepairerScene, TheCrewNeedsFiveWorkersWith289MineralsOrEleven)
{
  ASSERT_EQ(ownWorkers.size(), 4u);
  Unit* scv = ownWorkers[0];
  struct Case
  {
    unsigned workers;
    int minerals;
    bool kept;
  } cases[] = {{5, 289, true}, {5, 288, false}, {10, 100, false}, {11, 100, true}};
  for (const Case& c : cases)
  {
    while (ownWorkers.size() < c.workers)
      Own_(UnitTypes::Terran_SCV, Position(Spot.x(), Spot.y() + 30 * static_cast<int>(ownWorkers.size())));
    ASSERT_EQ(ownWorkers.size(), c.workers);
    Repairers->addUnit(scv);
    GiveMoney(c.minerals, 0);
    At(1001);
    Repairers->update();
    EXPECT_EQ(Repairers->hasUnit(scv), c.kept) << c.workers << " " << c.minerals;
  }
}

// A Reaver or a High Templar near keeps any target from repair; a Siege Tank or a Vulture near
// keeps only a building or a flyer.
TEST_F(BramixRepairerScene, EnemiesNearKeepATargetFromRepairByItsKind)
{
  // A tank's agent reads the enemy profile.
  EnemyProfile enemies(State.get(), Own.get(), &Home);
  Unit* vulture = Own_(UnitTypes::Terran_Vulture, Spot);
  Unit* factory = Own_(UnitTypes::Terran_Factory, Position(Spot.x() - 400, Spot.y() + 700));
  Unit* wraith = Own_(UnitTypes::Terran_Wraith, Position(Spot.x() + 300, Spot.y() + 300));
  for (Unit* target : {vulture, factory, wraith})
    Damage(target, 0.5);
  struct Case
  {
    Unit* target;
    UnitType enemy;
    int distance;
    bool listed;
  } cases[] = {
      {vulture, UnitTypes::Protoss_Reaver, 300, false},         {vulture, UnitTypes::Protoss_High_Templar, 300, false},
      {vulture, UnitTypes::Protoss_Reaver, 340, true},          {vulture, UnitTypes::Terran_Siege_Tank_Tank_Mode, 300, true},
      {factory, UnitTypes::Terran_Siege_Tank_Tank_Mode, 300, false}, {wraith, UnitTypes::Terran_Vulture, 300, false},
      {vulture, UnitTypes::Protoss_Reaver, 320, false},         {vulture, UnitTypes::Protoss_Reaver, 321, true},
      {factory, UnitTypes::Terran_Siege_Tank_Tank_Mode, 384, false},
      {factory, UnitTypes::Terran_Siege_Tank_Tank_Mode, 385, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.target->getType().getName() + " " + c.enemy.getName() + " " + std::to_string(c.distance));
    // The eyes on the enemy.
    Unit* eyes = Own_(UnitTypes::Terran_Marine, Position(c.target->getPosition().x() + c.distance + 60,
                                                           c.target->getPosition().y() + 40));
    Unit* enemy = PlaceBeside(c.target, c.enemy, c.distance, Foe, true);
    ASSERT_NE(enemy, nullptr);
    ASSERT_EQ(static_cast<int>(enemy->getDistance(c.target->getPosition())), c.distance);
    At(1000);
    Repairers->refreshRepairTargets();
    EXPECT_EQ(std::count(Repairers->repairTargets.begin(), Repairers->repairTargets.end(), c.target), c.listed);
    Remove({enemy, eyes});
  }
  enemyProfile = nullptr;
}

// With no target to take it, an offered SCV joins while the crew is short of the wanted size
// and a Siege Tank, a Vulture or a Goliath of the army is within 512 pixels of its centre.
TEST_F(BramixRepairerScene, AnOfferedWorkerWithoutATargetJoinsBesideAMachineWhileTheCrewIsShort)
{
  EnemyProfile enemies(State.get(), Own.get(), &Home);
  GiveMoney(500, 0);
  struct Case
  {
    UnitType machine;
    int distance;
    unsigned wanted;
    bool joins;
  } cases[] = {
      {UnitTypes::Terran_Vulture, 480, 1, true},  {UnitTypes::Terran_Goliath, 480, 1, true},
      {UnitTypes::Terran_Siege_Tank_Tank_Mode, 480, 1, true}, {UnitTypes::Terran_Marine, 480, 1, false},
      {UnitTypes::Terran_Vulture, 560, 1, false}, {UnitTypes::Terran_Vulture, 480, 0, false},
      {UnitTypes::Terran_Vulture, 512, 1, true},  {UnitTypes::Terran_Vulture, 513, 1, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.machine.getName() + " " + std::to_string(c.distance) + " " + std::to_string(c.wanted));
    Repairers->repairers.clear();
    Repairers->repairTargets.clear();
    Repairers->wantedRepairers = c.wanted;
    Unit* machine = Own_(c.machine, Spot);
    Unit* scv = ScvEastOf(machine, c.distance);
    ASSERT_NE(scv, nullptr);
    At(1000);
    Offer({scv});
    EXPECT_EQ(Repairers->hasUnit(scv), c.joins);
    EXPECT_EQ(BidOf(Repairers.get(), scv), c.joins ? 150.0 : -1);
    if (c.joins)
    {
      EXPECT_EQ(Repairers->lastActiveFrame[scv], 1000);
    }
    Remove({machine, scv});
  }
  enemyProfile = nullptr;
}

// An idle repairer that has turned to attacking is stopped, on frames of 96 only.
TEST_F(BramixRepairerScene, AnAttackingRepairerIsStoppedOnFramesOf96)
{
  const Position field = OpenField();
  for (const auto& [frame, stops] : {std::pair{961, false}, std::pair{960, true}})
  {
    Unit* scv = Own_(UnitTypes::Terran_SCV, field);
    Unit* zergling = PlaceBeside(scv, UnitTypes::Zerg_Zergling, 150, Foe);
    ASSERT_NE(zergling, nullptr);
    scv->attack(zergling);
    Match.step(1);
    Refresh();
    ASSERT_EQ(scv->getOrder(), Orders::AttackUnit);
    Repairers->addUnit(scv);
    Repairers->repairers[scv].state = RepairerState::FollowingArmy;
    At(frame);
    Repairers->employIdleRepairer(scv);
    EXPECT_EQ(scv->getLastCommand().getType() == UnitCommandTypes::Stop, stops) << frame;
    EXPECT_EQ(Repairers->repairers[scv].state == RepairerState::Idle, stops) << frame;
    Remove({scv, zergling});
  }
}

// A repairer following a machine stops once the machine is damaged: then it is a repair target.
// It stops too behind a unit that holds a position; a damaged Marine is no reason, and a repairer
// that only walks (follows nobody) is left on its way.
TEST_F(BramixRepairerScene, AFollowingRepairerStopsForADamagedMachineOrAPositionDefenderOnly)
{
  struct Case
  {
    const char* name;
    UnitType followed;
    double health;
    bool defender;
    bool follows;
    bool stops;
  };
  const Case cases[] = {
      {"whole Vulture", UnitTypes::Terran_Vulture, 1.0, false, true, false},
      {"damaged Vulture", UnitTypes::Terran_Vulture, 0.9, false, true, true},
      {"damaged Marine", UnitTypes::Terran_Marine, 0.5, false, true, false},
      {"whole Vulture holding a position", UnitTypes::Terran_Vulture, 1.0, true, true, true},
      {"walking by a damaged Vulture", UnitTypes::Terran_Vulture, 0.9, false, false, false},
  };
  const Position field = OpenField();
  for (const Case& c : cases)
  {
    Unit* unit = Own_(c.followed, field);
    Unit* scv = PlaceBeside(unit, UnitTypes::Terran_SCV, 40);
    ASSERT_NE(scv, nullptr) << c.name;
    Damage(unit, c.health);
    if (c.follows)
      scv->follow(unit);
    else
      scv->move(Position(field.x(), field.y() + 320));
    Match.step(2);
    Refresh();
    ASSERT_EQ(scv->isFollowing(), c.follows) << c.name;
    ASSERT_TRUE(c.follows || scv->isMoving()) << c.name;
    if (c.defender)
      setPositionDefender(unit, field);
    Repairers->addUnit(scv);
    Repairers->repairers[scv].state = RepairerState::FollowingArmy;
    At(960);
    Repairers->employIdleRepairer(scv);
    EXPECT_EQ(scv->getLastCommand().getType() == UnitCommandTypes::Stop, c.stops) << c.name;
    EXPECT_EQ(Repairers->repairers[scv].state == RepairerState::Idle, c.stops) << c.name;
    releasePositionDefenders(field);
    Remove({scv, unit});
  }
}

// Beside a full loaded Bunker a repairer 96 pixels off or more walks up to it; nearer, one draw
// in a hundred has it attack the Bunker.
TEST_F(BramixRepairerScene, ARepairerByAFullLoadedBunkerWalksUpOrNowAndThenAttacksIt)
{
  Unit* bunker = LoadedBunker();
  ASSERT_NE(bunker, nullptr) << "the Marine is loaded";
  Refresh();
  Repairers->repairTargets.push_back(bunker);
  struct Case
  {
    int distance;
    bool draw, attacks, walks;
  } cases[] = {{60, true, true, false}, {60, false, false, false}, {100, true, false, true}};
  for (const Case& c : cases)
  {
    Unit* scv = PlaceBeside(bunker, UnitTypes::Terran_SCV, c.distance);
    ASSERT_NE(scv, nullptr);
    At(1000);
    std::srand(SeedFor({{100, c.draw}}));
    EXPECT_TRUE(Repairers->orderRepair(scv, bunker));
    const UnitCommandType order = scv->getLastCommand().getType();
    EXPECT_EQ(order == UnitCommandTypes::Attack_Unit, c.attacks) << c.distance << " " << c.draw;
    EXPECT_EQ(order == UnitCommandTypes::Right_Click_Position, c.walks) << c.distance << " " << c.draw;
    Remove({scv});
  }
}
// A repairer already walking to a full loaded Bunker's tile is left on its way; one walking
// elsewhere is turned to the Bunker.
TEST_F(BramixRepairerScene, ARepairerWalkingToAFullLoadedBunkerIsLeftOnItsWay)
{
  Unit* bunker = LoadedBunker();
  ASSERT_NE(bunker, nullptr) << "the Marine is loaded";
  Refresh();
  Repairers->repairTargets.push_back(bunker);
  for (const bool toBunker : {true, false})
  {
    Unit* scv = PlaceBeside(bunker, UnitTypes::Terran_SCV, 200);
    ASSERT_NE(scv, nullptr);
    const Position away(2 * scv->getPosition().x() - bunker->getPosition().x(), scv->getPosition().y());
    scv->move(toBunker ? Position(bunker->getTilePosition()) : away);
    Match.step(2);
    Refresh();
    ASSERT_TRUE(scv->isMoving());
    ASSERT_GE(scv->getDistance(bunker), 96);
    At(1000);
    EXPECT_TRUE(Repairers->orderRepair(scv, bunker));
    EXPECT_EQ(scv->getLastCommand().getType() == UnitCommandTypes::Right_Click_Position, !toBunker) << toBunker;
    Remove({scv});
  }
}

// A winning draw lets a busy repairer go only with no minerals, or fewer than 48 and no income.
TEST_F(BramixRepairerScene, AWinningDrawReleasesABusyRepairerOnlyWithTheMineralsGone)
{
  Unit* scv = Own_(UnitTypes::Terran_SCV, Spot);
  struct Case
  {
    int minerals;
    double income;
    bool released;
  } cases[] = {{500, 0.0, false}, {0, 1.0, true}, {47, 0.0, true}, {48, 0.0, false}, {47, 1.0, false}};
  for (const Case& c : cases)
  {
    Repairers->addUnit(scv);
    Repairers->repairers[scv].state = RepairerState::RepairingUnit;
    GiveMoney(c.minerals, 0);
    Workers->mineralIncomeRate = c.income;
    std::srand(SeedFor({{50, true}}));
    EXPECT_EQ(Repairers->releaseRepairer(nullptr), c.released) << c.minerals << " " << c.income;
    EXPECT_EQ(Repairers->hasUnit(scv), !c.released) << c.minerals << " " << c.income;
  }
}

// A repairer under attack leaves the crew at the next release check; the others stay.
TEST_F(BramixRepairerScene, ARepairerUnderAttackIsReleased)
{
  GiveMoney(500, 0);
  Unit* attacked = Own_(UnitTypes::Terran_SCV, Spot);
  Unit* calm = Own_(UnitTypes::Terran_SCV, Position(Spot.x(), Spot.y() - 400));
  Unit* zergling = PlaceBeside(attacked, UnitTypes::Zerg_Zergling, 10, Foe);
  ASSERT_NE(zergling, nullptr);
  zergling->attack(attacked);
  for (int i = 0; i < 96 && !attacked->isUnderAttack(); ++i)
    Match.step(1);
  Refresh();
  ASSERT_TRUE(attacked->isUnderAttack());
  Repairers->wantedRepairers = 5;
  for (Unit* scv : {attacked, calm})
  {
    Repairers->addUnit(scv);
    Repairers->repairers[scv].state = RepairerState::RepairingUnit;
  }
  At(24);
  Repairers->releaseSurplusRepairers();
  EXPECT_FALSE(Repairers->hasUnit(attacked));
  EXPECT_TRUE(Repairers->hasUnit(calm));
}

// An idle repairer takes a Bunker before any other building and a building before a unit.
TEST_F(BramixRepairerScene, AnIdleRepairerTakesABunkerFirstThenABuildingThenAUnit)
{
  GiveMoney(500, 0);
  Unit* bunker = Own_(UnitTypes::Terran_Bunker, Position(Spot.x(), Spot.y() + 300));
  Unit* barracks = Own_(UnitTypes::Terran_Barracks, Position(Spot.x() - 400, Spot.y() + 700));
  const Position post(Spot.x() - 200, Spot.y() + 480);
  Unit* vulture = Own_(UnitTypes::Terran_Vulture, Position(post.x() + 60, post.y()));
  for (Unit* target : {bunker, barracks, vulture})
    Damage(target, 0.5);
  struct Case
  {
    std::vector<Unit*> targets;
    Unit* taken;
    RepairerState state;
  } cases[] = {{{vulture, barracks, bunker}, bunker, RepairerState::RepairingBunker},
               {{vulture, barracks}, barracks, RepairerState::RepairingBuilding},
               {{vulture}, vulture, RepairerState::RepairingUnit}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.taken->getType().getName());
    Unit* scv = Own_(UnitTypes::Terran_SCV, post);
    Repairers->repairers.clear();
    Repairers->lastRepairOrder.clear();
    Repairers->addUnit(scv);
    Repairers->repairTargets.clear();
    for (Unit* target : c.targets)
      Repairers->repairTargets.push_back(target);
    At(1000);
    Repairers->updateRepairers();
    EXPECT_EQ(Repairers->repairers[scv].state, c.state);
    EXPECT_EQ(Repairers->repairers[scv].target, c.taken);
    const UnitCommand order = scv->getLastCommand();
    EXPECT_EQ(order.getType(), UnitCommandTypes::Repair);
    EXPECT_EQ(order.getTarget(), c.taken);
    Remove({scv});
  }
}
// On frames of four, an idle repairer within 192 pixels of an own building left unfinished
// goes on with it.
TEST_F(BramixRepairerScene, AnIdleRepairerGoesOnWithAnUnfinishedBuildingNearItOnFramesOfFour)
{
  Unit* scv = Own_(UnitTypes::Terran_SCV, OpenField());
  Unit* depot = PlaceAtTile(Me, UnitTypes::Terran_Supply_Depot, scv->getTilePosition().x() + 3,
                            scv->getTilePosition().y(), false);
  ASSERT_NE(depot, nullptr);
  ASSERT_FALSE(depot->isCompleted());
  ASSERT_LE(scv->getDistance(depot), 192);
  Repairers->addUnit(scv);
  for (const auto& [frame, resumes] : {std::pair{961, false}, std::pair{960, true}})
  {
    At(frame);
    Repairers->employIdleRepairer(scv);
    const UnitCommand order = scv->getLastCommand();
    EXPECT_EQ(order.getType() == UnitCommandTypes::Right_Click_Unit && order.getTarget() == depot, resumes) << frame;
    EXPECT_EQ(Repairers->lastActiveFrame[scv] == frame, resumes) << frame;
  }
}

// A damaged SCV that is offered is not taken to repair itself.
TEST_F(BramixRepairerScene, AnOfferedDamagedWorkerIsNoRepairerOfItself)
{
  GiveMoney(500, 0);
  Unit* scv = Own_(UnitTypes::Terran_SCV, Spot);
  Damage(scv, 0.5);
  Repairers->repairTargets.push_back(scv);
  At(1000);
  Offer({scv});
  EXPECT_FALSE(Repairers->hasUnit(scv));
}
// While the expansion is guarded, up to frame 10400, a whole Bunker is a repair target too,
// unless the Bunker repairers are turned off; a whole Missile Turret or Vulture never is.
TEST_F(BramixRepairerScene, AWholeBunkerIsATargetWhileTheExpansionIsGuarded)
{
  Unit* bunker = Own_(UnitTypes::Terran_Bunker, Position(Spot.x(), Spot.y() + 300));
  ASSERT_NE(bunker, nullptr);
  ASSERT_NE(Own_(UnitTypes::Terran_Missile_Turret, Position(Spot.x() + 200, Spot.y() + 300)), nullptr);
  ASSERT_NE(Own_(UnitTypes::Terran_Vulture, Position(Spot.x() - 200, Spot.y() + 300)), nullptr);
  struct Case
  {
    bool enabled, expansion;
    int frame;
    bool listed;
  } cases[] = {{true, true, 10400, true}, {true, true, 10401, false}, {false, true, 10400, false},
               {true, false, 10400, false}};
  for (const Case& c : cases)
  {
    Repairers->bunkerRepairersEnabled = c.enabled;
    Repairers->expansionMode = c.expansion;
    At(c.frame);
    Repairers->refreshRepairTargets();
    EXPECT_EQ(std::count(Repairers->repairTargets.begin(), Repairers->repairTargets.end(), bunker), c.listed)
        << c.enabled << " " << c.expansion << " " << c.frame;
    EXPECT_EQ(Repairers->repairTargets.size(), c.listed ? 1u : 0u) << c.enabled << " " << c.expansion << " " << c.frame;
  }
}
// Bids are looked at on frames of eight with 48 minerals or more; with nothing to repair, a
// worker only 48 frames after its last look.
TEST_F(BramixRepairerScene, WithNothingToRepairAWorkerIsLookedAtEvery48FramesOnFramesOfEight)
{
  Unit* vulture = Own_(UnitTypes::Terran_Vulture, Spot);
  Unit* scv = PlaceBeside(vulture, UnitTypes::Terran_SCV, 100);
  struct Case
  {
    int frame, minerals, since;
    bool bids;
  } cases[] = {{800, 500, 47, false}, {804, 500, 100, false}, {808, 47, 100, false}, {816, 48, 48, true},
               {824, 500, 100, true}};
  for (const Case& c : cases)
  {
    Arb.removeBid(Repairers.get(), scv);
    GiveMoney(c.minerals, 0);
    Repairers->nextBidCheck[scv] = c.frame - c.since;
    At(c.frame);
    Repairers->bidForWorkers(110.0);
    EXPECT_EQ(BidOf(Repairers.get(), scv), c.bids ? 110.0 : -1) << c.frame << " " << c.minerals << " " << c.since;
  }
}
// On frames of 24 idle repairers go down to the wanted number; all go once broke (under 48
// minerals without income, or none left after a low-mineral check).
TEST_F(BramixRepairerScene, IdleRepairersGoDownToTheWantedNumberOrAllWhenBroke)
{
  std::vector<Unit*> crew;
  for (int i = 0; i < 3; ++i)
    crew.push_back(Own_(UnitTypes::Terran_SCV, Position(Spot.x(), Spot.y() + 40 * i)));
  struct Case
  {
    int frame;
    unsigned wanted;
    int minerals;
    double income;
    bool noted;
    std::size_t left;
  } cases[] = {{24, 1, 500, 0.0, false, 1}, {25, 1, 500, 0.0, false, 3}, {24, 5, 0, 0.0, true, 0},
               {24, 5, 0, 0.0, false, 3},   {24, 3, 47, 0.0, false, 0}, {24, 3, 47, 1.0, false, 3},
               {24, 3, 48, 0.0, false, 3}};
  for (const Case& c : cases)
  {
    Repairers->repairers.clear();
    for (Unit* scv : crew)
      Repairers->addUnit(scv);
    Repairers->wantedRepairers = c.wanted;
    Repairers->lowMineralsNoted = c.noted;
    GiveMoney(c.minerals, 0);
    Workers->mineralIncomeRate = c.income;
    At(c.frame);
    Repairers->releaseSurplusRepairers();
    EXPECT_EQ(Repairers->repairers.size(), c.left)
        << c.frame << " " << c.wanted << " " << c.minerals << " " << c.income << " " << c.noted;
  }
}
// Where a repairer in the field may build a turret, by the minerals, the distance to the army's
// checkpoint and the turret sites already handed out (in whole tiles from the repairer). Below
// 801 minerals only an air threat or eight war units pay for one, and then only from 301.
TEST_F(BramixRepairerScene, ATurretSiteNeedsTheMineralsForItsDistanceAndNoTurretSiteClose)
{
  Own_(UnitTypes::Terran_Engineering_Bay, Position(Home.getHomePosition().x() + 64, Home.getHomePosition().y() + 200));
  Repairers->turretStage = 1;
  struct Case
  {
    int minerals;
    int checkpoint;  // pixels from the repairer's edge, 0 for none
    int siteTiles;   // a handed out site this many tiles east, 0 for none
    bool builds;
    int airThreat = 0;
    int warUnits = 0;
  } cases[] = {
      {800, 100, 0, false},       {801, 100, 0, true},        {300, 100, 0, false, 3},   {301, 100, 0, true, 3},
      {301, 100, 0, false, 2},    {801, 255, 0, true},        {801, 256, 0, false},      {801, 240, 6, false},
      {801, 240, 7, true},        {801, 223, 6, true},        {801, 224, 6, false},      {801, 100, 4, false},
      {801, 100, 5, true},        {1000, 511, 0, true},       {1000, 512, 0, false},     {999, 400, 0, false},
      {1000, 400, 10, false},     {1000, 400, 11, true},      {1200, 0, 4, false},       {1200, 0, 5, true},
      {301, 100, 0, false, 0, 7}, {301, 100, 0, true, 0, 8},
  };
  const Position field = OpenField(1);
  int frame = 9201;
  int warUnits = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.minerals) + " " + std::to_string(c.checkpoint) + " " + std::to_string(c.siteTiles) +
                 " " + std::to_string(c.airThreat) + " " + std::to_string(c.warUnits));
    for (; warUnits < c.warUnits; ++warUnits)
      Own_(UnitTypes::Terran_Marine, Position(Home.getHomePosition().x() - 150, Home.getHomePosition().y() + 30 * warUnits));
    Unit* scv = Own_(UnitTypes::Terran_SCV, field);
    ASSERT_NE(scv, nullptr);
    Repairers->addUnit(scv);
    Placer->turretRecords.clear();
    if (c.siteTiles > 0)
      Placer->turretRecords[TilePosition(scv->getTilePosition().x() + c.siteTiles, scv->getTilePosition().y())] = frame;
    GiveMoney(c.minerals, 0);
    War.Checkpoint = c.checkpoint > 0 ? EastOf(scv, c.checkpoint) : Positions::None;
    EnemyMix.AirThreat = c.airThreat;
    frame += 400;
    At(frame);
    Repairers->employIdleRepairer(scv);
    EXPECT_EQ(Repairers->repairers[scv].state == RepairerState::Building, c.builds);
    Remove({scv});
  }
}

// An offered SCV with no target to take it joins the short crew within 832 pixels of a target.
TEST_F(BramixRepairerScene, AnOfferedWorkerJoinsWithin832PixelsOfATargetWhoseCrewIsFull)
{
  GiveMoney(500, 0);
  Unit* barracks = Own_(UnitTypes::Terran_Barracks, Position(Spot.x() - 400, Spot.y() + 700));
  ASSERT_NE(barracks, nullptr);
  Damage(barracks, 0.5);
  std::vector<Unit*> crew;
  for (int i = 0; i < 2; ++i)
    crew.push_back(Own_(UnitTypes::Terran_SCV, Position(Spot.x(), Spot.y() + 40 * i)));
  for (const auto& [distance, joins] : {std::pair{832, true}, std::pair{833, false}})
  {
    SCOPED_TRACE(distance);
    Repairers->repairers.clear();
    Repairers->repairTargets.clear();
    Repairers->repairTargets.push_back(barracks);
    for (Unit* member : crew)
      Repairers->repairers[member] = {barracks, RepairerState::RepairingBuilding};
    Repairers->wantedRepairers = 5;
    Unit* scv = ScvEastOf(barracks, distance);
    ASSERT_NE(scv, nullptr);
    At(1000);
    Offer({scv});
    EXPECT_EQ(Repairers->hasUnit(scv), joins);
    EXPECT_EQ(Repairers->countRepairersOf(barracks), 2);
    Remove({scv});
  }
}

// A damaged SCV at work (gathering minerals or gas, constructing) is no repair target, and the
// search over listed targets passes it by, putting its repair off.
TEST_F(BramixRepairerScene, ADamagedWorkerAtWorkIsNoRepairTarget)
{
  Unit* scv = Own_(UnitTypes::Terran_SCV, Spot);
  Damage(scv, 0.5);
  for (Order order : {Orders::MiningMinerals, Orders::HarvestGas, Orders::WaitForGas, Orders::MoveToMinerals,
                      Orders::PlayerGuard})
  {
    SCOPED_TRACE(order.getName());
    const bool atWork = order != Orders::PlayerGuard;
    Match.world().unit(scv->getID()).order = order;
    Refresh();
    At(2000);
    Repairers->lastRepairOrder.clear();
    Repairers->refreshRepairTargets();
    EXPECT_EQ(std::count(Repairers->repairTargets.begin(), Repairers->repairTargets.end(), scv), atWork ? 0 : 1);
    Repairers->repairTargets.clear();
    Repairers->repairTargets.push_back(scv);
    EXPECT_EQ(Repairers->findRepairTarget(false, UnitTypes::None, scv->getPosition()), atWork ? nullptr : scv);
    EXPECT_EQ(Repairers->lastRepairOrder[scv], atWork ? 2000 : 0);
  }
}
// A repairer offered again stays, with a target to repair or without one.
TEST_F(BramixRepairerScene, AHeldRepairerOfferedAgainIsKept)
{
  GiveMoney(500, 0);
  Unit* barracks = Own_(UnitTypes::Terran_Barracks, Position(Spot.x() - 400, Spot.y() + 700));
  ASSERT_NE(barracks, nullptr);
  Damage(barracks, 0.5);
  Unit* scv = PlaceBeside(barracks, UnitTypes::Terran_SCV, 100);
  ASSERT_NE(scv, nullptr);
  for (const bool target : {true, false})
  {
    SCOPED_TRACE(target);
    Repairers->repairers.clear();
    Repairers->repairTargets.clear();
    if (target)
      Repairers->repairTargets.push_back(barracks);
    Repairers->addUnit(scv);
    At(1000);
    Offer({scv});
    EXPECT_TRUE(Repairers->hasUnit(scv));
    EXPECT_EQ(BidOf(Repairers.get(), scv), 150.0);
    EXPECT_EQ(Repairers->repairers[scv].target, nullptr);
  }
}
// An idle crew member found repairing on its own is stopped, on frames of 360, when what it
// repairs moves or lies more than 60 pixels off.
TEST_F(BramixRepairerScene, ARepairerRepairingOnItsOwnStopsWhenItsTargetMovesOrIsFar)
{
  struct Case
  {
    int distance, frame;
    bool moving, stops;
  } cases[] = {{60, 720, false, false}, {61, 720, false, true}, {61, 721, false, false}, {40, 1080, true, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.distance) + " " + std::to_string(c.frame) + " " + std::to_string(c.moving));
    Unit* vulture = Own_(UnitTypes::Terran_Vulture, Spot);
    Unit* scv = PlaceBeside(vulture, UnitTypes::Terran_SCV, c.distance);
    ASSERT_NE(scv, nullptr);
    ASSERT_EQ(scv->getDistance(vulture), c.distance);
    Match.world().unit(scv->getID()).order = Orders::Repair;
    Match.world().unit(scv->getID()).target = vulture->getID();
    Match.world().unit(vulture->getID()).moving = c.moving;
    Refresh();
    ASSERT_TRUE(scv->isRepairing());
    Repairers->repairers.clear();
    Repairers->addUnit(scv);
    At(c.frame);
    Repairers->updateRepairers();
    EXPECT_EQ(scv->getLastCommand().getType() == UnitCommandTypes::Stop, c.stops);
    Remove({scv, vulture});
  }
}
// A repairer locked down, in stasis or loaded is left as it is until it can move again.
TEST_F(BramixRepairerScene, AHeldUpRepairerKeepsItsDuty)
{
  Unit* scv = Own_(UnitTypes::Terran_SCV, Spot);
  Unit* bunker = Own_(UnitTypes::Terran_Bunker, Position(Spot.x(), Spot.y() + 300));
  ASSERT_NE(bunker, nullptr);
  enum class HeldUp { No, Locked, Stasis, Loaded };
  for (const HeldUp how : {HeldUp::Locked, HeldUp::Stasis, HeldUp::Loaded, HeldUp::No})
  {
    SCOPED_TRACE(static_cast<int>(how));
    auto& status = Match.world().unit(scv->getID()).status;
    status.lockdownTimer = how == HeldUp::Locked ? 200 : 0;
    status.stasisTimer = how == HeldUp::Stasis ? 200 : 0;
    status.transport = how == HeldUp::Loaded ? bunker->getID() : bwsim::kNoUnit;
    Refresh();
    Repairers->repairers.clear();
    Repairers->addUnit(scv);
    Repairers->repairers[scv] = {nullptr, RepairerState::RepairingUnit};
    At(1000);
    Repairers->updateRepairers();
    EXPECT_EQ(Repairers->repairers[scv].state, how == HeldUp::No ? RepairerState::Idle : RepairerState::RepairingUnit);
  }
}
// No repair is ordered on a target in stasis or loaded.
TEST_F(BramixRepairerScene, NoRepairIsOrderedOnATargetInStasisOrLoaded)
{
  Unit* vulture = Own_(UnitTypes::Terran_Vulture, Spot);
  Unit* bunker = Own_(UnitTypes::Terran_Bunker, Position(Spot.x(), Spot.y() + 300));
  ASSERT_NE(bunker, nullptr);
  Damage(vulture, 0.5);
  for (const int how : {1, 2, 0})
  {
    SCOPED_TRACE(how);
    auto& status = Match.world().unit(vulture->getID()).status;
    status.stasisTimer = how == 1 ? 200 : 0;
    status.transport = how == 2 ? bunker->getID() : bwsim::kNoUnit;
    Unit* scv = PlaceBeside(vulture, UnitTypes::Terran_SCV, 40);
    ASSERT_NE(scv, nullptr);
    Repairers->repairTargets.clear();
    Repairers->repairTargets.push_back(vulture);
    At(1000);
    EXPECT_EQ(Repairers->orderRepair(scv, vulture), how == 0);
    EXPECT_EQ(scv->getLastCommand().getType() == UnitCommandTypes::Repair, how == 0);
    Remove({scv});
  }
}

// Past every target's 960 pixels a worker is bid for at the top within the Bunker radius, 1612
// pixels, 2688 while the expansion is guarded up to frame 10400 (bids go on frames of eight),
// less 40 for the bid's room.
TEST_F(BramixRepairerScene, AFarBunkerDrawsWorkersWithinItsRadiusLessTheBidsRoom)
{
  GiveMoney(500, 0);
  Unit* bunker = Own_(UnitTypes::Terran_Bunker, Position(160, Spot.y()));
  ASSERT_NE(bunker, nullptr);
  struct Case
  {
    bool expansion;
    int frame, distance;
    bool drawn;
  } cases[] = {{false, 10400, 1572, true}, {false, 10400, 1573, false}, {true, 10400, 2647, true},
               {true, 10400, 2648, false},  {true, 10408, 2000, false},  {true, 10400, 2000, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.expansion) + " " + std::to_string(c.frame) + " " + std::to_string(c.distance));
    Unit* worker = PlaceBeside(bunker, UnitTypes::Terran_SCV, c.distance);
    ASSERT_NE(worker, nullptr);
    ASSERT_EQ(static_cast<int>(worker->getDistance(bunker)), c.distance);
    Repairers->repairTargets.clear();
    Repairers->repairTargets.push_back(bunker);
    Repairers->expansionMode = c.expansion;
    At(c.frame);
    Repairers->bidForWorkers(110.0);
    EXPECT_EQ(BidOf(Repairers.get(), worker), c.drawn ? 150.0 : -1);
    Remove({worker});
  }
}

// Of two listed Bunkers the nearer one sets the bid, whichever comes first.
TEST_F(BramixRepairerScene, TheNearerOfTwoFarBunkersSetsTheBid)
{
  GiveMoney(500, 0);
  Unit* far = Own_(UnitTypes::Terran_Bunker, Position(160, Spot.y()));
  ASSERT_NE(far, nullptr);
  Unit* worker = PlaceBeside(far, UnitTypes::Terran_SCV, 1590);
  Unit* nearer = PlaceBeside(far, UnitTypes::Terran_Bunker, 400);
  ASSERT_NE(worker, nullptr);
  ASSERT_NE(nearer, nullptr);
  ASSERT_GT(worker->getDistance(nearer), 960);
  ASSERT_LT(worker->getDistance(nearer), 1500);
  for (const bool nearerFirst : {true, false})
  {
    SCOPED_TRACE(nearerFirst);
    Repairers->repairTargets.clear();
    Repairers->repairTargets.push_back(nearerFirst ? nearer : far);
    Repairers->repairTargets.push_back(nearerFirst ? far : nearer);
    Arb.setBid(Repairers.get(), worker, 0.0);
    At(nearerFirst ? 800 : 808);
    Repairers->bidForWorkers(110.0);
    EXPECT_EQ(BidOf(Repairers.get(), worker), 150.0);
  }
}

// An offered worker goes to a Bunker within 1612 pixels of ground, 2240 while the expansion
// is guarded up to frame 10400.
TEST_F(BramixRepairerScene, AnOfferedWorkerReachesABunkerFartherWhileTheExpansionIsGuarded)
{
  GiveMoney(500, 0);
  Unit* bunker = Own_(UnitTypes::Terran_Bunker, Spot);
  ASSERT_NE(bunker, nullptr);
  Damage(bunker, 0.5);
  // East of the Bunker the ground distance runs about 80 pixels past the straight one.
  struct Case
  {
    bool expansion;
    int frame, distance, groundFrom, groundTo;
    bool taken;
  } cases[] = {{false, 10400, 1500, 1540, 1612, true}, {false, 10400, 1600, 1613, 1700, false},
               {true, 10400, 2100, 2150, 2240, true},  {true, 10400, 2200, 2241, 2330, false},
               {true, 10401, 1600, 1613, 1700, false}, {true, 10400, 1600, 1613, 1700, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.expansion) + " " + std::to_string(c.frame) + " " + std::to_string(c.distance));
    Unit* worker = PlaceBeside(bunker, UnitTypes::Terran_SCV, c.distance);
    ASSERT_NE(worker, nullptr);
    const int ground = getGroundDistance(worker->getTilePosition(), bunker->getTilePosition());
    ASSERT_GE(ground, c.groundFrom);
    ASSERT_LE(ground, c.groundTo);
    Repairers->repairers.clear();
    Repairers->repairTargets.clear();
    Repairers->repairTargets.push_back(bunker);
    Repairers->expansionMode = c.expansion;
    At(c.frame);
    Offer({worker});
    EXPECT_EQ(Repairers->hasUnit(worker), c.taken);
    Remove({worker});
  }
}

// The search reaches a Bunker from up to 870 pixels, any other target from below 512.
TEST_F(BramixRepairerScene, ABunkerIsFoundFromUpTo870Pixels)
{
  Unit* bunker = Own_(UnitTypes::Terran_Bunker, Position(Spot.x(), Spot.y() + 300));
  ASSERT_NE(bunker, nullptr);
  Repairers->repairTargets.push_back(bunker);
  At(2000);
  for (const auto& [distance, found] : {std::pair{870, true}, std::pair{871, false}})
  {
    ASSERT_EQ(bunker->getDistance(EastOf(bunker, distance)), distance);
    EXPECT_EQ(Repairers->findRepairTarget(true, UnitTypes::Terran_Bunker, EastOf(bunker, distance)),
              found ? bunker : nullptr)
        << distance;
  }
}

// An offered worker goes to a damaged Barracks from up to 896 pixels.
TEST_F(BramixRepairerScene, AnOfferedWorkerGoesToABarracksFromUpTo896Pixels)
{
  GiveMoney(500, 0);
  Unit* barracks = Own_(UnitTypes::Terran_Barracks, Position(Spot.x() - 400, Spot.y() + 700));
  ASSERT_NE(barracks, nullptr);
  Damage(barracks, 0.5);
  for (const auto& [distance, taken] : {std::pair{896, true}, std::pair{897, false}})
  {
    SCOPED_TRACE(distance);
    Repairers->repairers.clear();
    Repairers->repairTargets.clear();
    Repairers->repairTargets.push_back(barracks);
    Unit* scv = PlaceBeside(barracks, UnitTypes::Terran_SCV, distance);
    ASSERT_NE(scv, nullptr);
    ASSERT_EQ(scv->getDistance(barracks), distance);
    At(1000);
    Offer({scv});
    EXPECT_EQ(Repairers->hasUnit(scv), taken);
    if (taken)
    {
      EXPECT_EQ(Repairers->repairers[scv].target, barracks);
    }
    Remove({scv});
  }
}

// Out of the home region a repairer builds a turret only 256 pixels or more from the centre of
// its nearest base location.
TEST_F(BramixRepairerScene, AnIdleRepairerBuildsATurretOnlyFrom256PixelsOfItsNearestBase)
{
  Own_(UnitTypes::Terran_Engineering_Bay, Position(Home.getHomePosition().x() + 64, Home.getHomePosition().y() + 200));
  Repairers->turretStage = 1;
  BWTA::BaseLocation* start = BWTA::getStartLocation(Broodwar->self());
  // An SCV that far from a base location out of the home region, the base its nearest.
  auto nearBase = [&](int distance) -> Unit* {
    for (BWTA::BaseLocation* base : BWTA::getBaseLocations())
      for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
      {
        if (base == start)
          break;
        const Position at(base->getPosition().x() + dx * distance, base->getPosition().y() + dy * distance);
        Unit* scv = Own_(UnitTypes::Terran_SCV, at);
        if (scv != nullptr && scv->getPosition().getDistance(base->getPosition()) == distance &&
            BWTA::getNearestBaseLocation(scv->getTilePosition()) == base &&
            BWTA::getRegion(scv->getPosition()) != Home.HomeRegion)
          return scv;
        if (scv != nullptr)
          Remove({scv});
      }
    return nullptr;
  };
  int frame = 9201;
  for (const int distance : {255, 256})
  {
    SCOPED_TRACE(distance);
    Unit* scv = nearBase(distance);
    ASSERT_NE(scv, nullptr);
    Repairers->addUnit(scv);
    GiveMoney(1300, 0);
    War.Checkpoint = Positions::None;
    frame += 400;
    At(frame);
    Repairers->employIdleRepairer(scv);
    EXPECT_EQ(Repairers->lastBuildAttempt[scv] == frame, distance >= 256);
    Remove({scv});
  }
}

// The aggressive Bunker needs the checkpoint nearer than 384 pixels to the repairer's edge, a
// Marine within 384 of its centre and no Bunker site within 512.
TEST_F(BramixRepairerScene, AnAggressiveBunkerNeedsTheCheckpointAndAMarineWithin384AndNoSiteNear)
{
  Own_(UnitTypes::Terran_Barracks, Position(Home.getHomePosition().x() + 64, Home.getHomePosition().y() + 200));
  State->aggressiveBunkers = 1;
  GiveMoney(500, 0);
  const Position field = OpenField();
  struct Case
  {
    int checkpoint, marine, siteTiles;
    bool builds;
  } cases[] = {{383, 60, 0, true},  {384, 60, 0, false}, {100, 384, 0, true},
               {100, 385, 0, false}, {100, 60, 17, true},  {100, 60, 16, false}};
  int frame = 9201;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.checkpoint) + " " + std::to_string(c.marine) + " " + std::to_string(c.siteTiles));
    Unit* scv = Own_(UnitTypes::Terran_SCV, field);
    ASSERT_NE(scv, nullptr);
    Unit* marine = PlaceBeside(scv, UnitTypes::Terran_Marine, c.marine, -1, true);
    ASSERT_NE(marine, nullptr);
    ASSERT_EQ(static_cast<int>(marine->getDistance(scv->getPosition())), c.marine);
    Repairers->addUnit(scv);
    Placer->bunkerRecords.clear();
    if (c.siteTiles > 0)
      Placer->bunkerRecords[TilePosition(scv->getTilePosition().x() + c.siteTiles, scv->getTilePosition().y())] = frame;
    War.Checkpoint = EastOf(scv, c.checkpoint);
    ASSERT_EQ(static_cast<int>(scv->getDistance(War.Checkpoint)), c.checkpoint);
    frame += 400;
    At(frame);
    Repairers->employIdleRepairer(scv);
    EXPECT_EQ(Repairers->lastBuildAttempt[scv] == frame, c.builds);
    Remove({scv, marine});
  }
}

// An SCV at its own construction is no worker to bid for, however close a machine is.
TEST_F(BramixRepairerScene, AConstructingWorkerIsNotBidFor)
{
  GiveMoney(500, 0);
  Unit* vulture = Own_(UnitTypes::Terran_Vulture, Spot);
  Unit* scv = PlaceBeside(vulture, UnitTypes::Terran_SCV, 100);
  ASSERT_NE(scv, nullptr);
  int frame = 800;
  for (const auto& [order, bid] : {std::pair{Orders::ConstructingBuilding, -1.0}, std::pair{Orders::PlayerGuard, 110.0}})
  {
    SCOPED_TRACE(order.getName());
    Match.world().unit(scv->getID()).order = order;
    Refresh();
    ASSERT_EQ(scv->isConstructing(), order == Orders::ConstructingBuilding);
    Repairers->nextBidCheck.clear();
    frame += 8;
    At(frame);
    Repairers->bidForWorkers(110.0);
    EXPECT_EQ(BidOf(Repairers.get(), scv), bid);
  }
}

// Without a build order manager no turret is tried.
TEST_F(BramixRepairerScene, WithoutABuildOrderManagerNoTurretIsTried)
{
  Own_(UnitTypes::Terran_Engineering_Bay, Position(Home.getHomePosition().x() + 64, Home.getHomePosition().y() + 200));
  Repairers->turretStage = 1;
  Unit* scv = Own_(UnitTypes::Terran_SCV, OpenField());
  Repairers->addUnit(scv);
  GiveMoney(1300, 0);
  BuildOrderManager* kept = buildOrderManager;
  buildOrderManager = nullptr;
  At(9601);
  Repairers->employIdleRepairer(scv);
  buildOrderManager = kept;
  EXPECT_EQ(Repairers->lastBuildAttempt[scv], 0);
}

// Each frame of 24 lets idle repairers beyond the wanted number go.
TEST_F(BramixRepairerScene, TheFrameStepLetsTheSurplusRepairersGoOnFramesOf24)
{
  for (int i = 0; i < 8; ++i)
    Own_(UnitTypes::Terran_SCV, Position(Spot.x(), Spot.y() + 30 * i));
  GiveMoney(500, 0);
  Unit* scv = ownWorkers[0];
  Repairers->wantedRepairers = 0;
  for (const auto& [frame, kept] : {std::pair{2401, true}, std::pair{2424, false}})
  {
    SCOPED_TRACE(frame);
    Repairers->addUnit(scv);
    Repairers->lastActiveFrame[scv] = frame;
    At(frame);
    Repairers->update();
    EXPECT_EQ(Repairers->hasUnit(scv), kept);
  }
}
}  // namespace
