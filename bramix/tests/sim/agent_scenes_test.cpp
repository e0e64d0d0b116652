// The unit agents in simulated scenes on the shipped maps, each frame's lists refreshed as the
// module refreshes them and the agents called by the test: target choice, attacks, maneuvers,
// the siege tanks' siege and unsiege, and a small fight run by the fight loop's rule.
#include "core/EnemyWarManagerStrategy.h"
#include "core/GroundDistanceCache.h"
#include "core/MainManager.h"
#include "core/PathHelpers.h"
#include "core/UnitListRegistry.h"
#include "military/IUnitAgent.h"
#include "military/Random.h"
#include "military/UnitAgent.h"
#include "military/UnitAgentSiegeTank.h"
#include "military/WarManager.h"
#include "military/WarManagerStrategy.h"
#include "production/DebugLog.h"

#include "IdleOpponent.h"
#include "SceneRandom.h"
#include "SceneTraces.h"
#include "SceneWorld.h"

#include "bwmap/MapData.h"
#include "bwsim/Terrain.h"
#include "bwsim/TestMatch.h"

#include <BWTA.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace BWAPI;

namespace
{
// What is researched, as the test sets it.
class ResearchedProfile : public PlayerProfile
{
public:
  using PlayerProfile::PlayerProfile;
  std::set<TechType> Researched;
  bool hasResearched(TechType tech) override { return Researched.count(tech) != 0; }
};

// Attacker records set by the test.
class RecordsProfile : public EnemyProfile
{
public:
  using EnemyProfile::EnemyProfile;
  std::map<Unit*, std::map<Unit*, int>> Records;
  std::map<Unit*, std::map<Unit*, int>> getReservedTable() override { return Records; }
  // The enemy defences near a place, as the test counts them.
  int Defences = 0;
  int countEnemyBuildingsNear(int, Position, std::string) override { return Defences; }
};

// The home regions as the test sets them.
class RegionsProfile : public PlayerProfileExt
{
public:
  using PlayerProfileExt::PlayerProfileExt;
  BWTA::Region* Home = nullptr;
  BWTA::Region* Outer = nullptr;
  BWTA::Region* Extra = nullptr;
  BWTA::Region* getHomeRegion() override { return Home; }
  BWTA::Region* getOuterRegion() override { return Outer; }
  BWTA::Region* getExtraRegion() override { return Extra; }
};

class BramixAgentScenes : public SceneWorld<ResearchedProfile, PlayerProfileExt, RecordsProfile>
{
protected:
  ~BramixAgentScenes() override
  {
    playerProfileExt = nullptr;  // a test's own may be gone
    if (Match)
    {
      for (Unit* unit : Seen)
        eraseUnitAgent(unit);
      for (UnitGroup* list : {&siegeTanksSnapshot, &enemyDetectors, &enemyTargets, &enemyGroundTargets})
        list->clear();
      SiegeFrameMap.clear();
      SiegeStartMap.clear();
      NearSiegeFrameMap.clear();
      Match->end();
    }
    debugLogCapture = nullptr;
    Broodwar = nullptr;
  }

  void Load(const std::string& map, Race foe)
  {
    Match = std::make_unique<bwsim::TestMatch>(
        bwsim::Terrain::fromMap(bwsim::loadMap(std::string(BRAMIX_MAPS_DIR) + "/" + map)));
    Me = Match->addPlayer({"me", Races::Terran});
    Foe = Match->addPlayer({"enemy", foe});
    Match->setModule(Me, &MyModule);
    Match->setModule(Foe, &FoeModule);
    Match->start();
    Broodwar = &Match->view(Me);
    BuildWorld();
    Own->onStart();
    Enemies->setEnemyRace(foe);
    EnemyMix = std::make_unique<EnemyWarManagerStrategy>(State.get(), Enemies.get());
    Strategy = std::make_unique<WarManagerStrategy>(State.get(), nullptr, Enemies.get(), nullptr, EnemyMix.get(),
                                                    nullptr, nullptr);
    Registry = std::make_unique<UnitListRegistry>(State.get(), Strategy.get());
    latencyFrames = Broodwar->getLatencyFrames();
    for (Unit* unit : Broodwar->self()->getUnits())
      if (unit->getType().isResourceDepot())
        Base = unit->getPosition();
    SceneTraces().clear();
    debugLogCapture = [](const char* line) { SceneTraces().push_back(line); };
    Refresh();
  }

  // As the module does at the start of a frame.
  void Refresh()
  {
    State->frame = Broodwar->getFrameCount();
    frameCopy = State->frame;
    Registry->refresh();
    refreshCombatLists();
    for (Unit* unit : Broodwar->getAllUnits())
      Seen.insert(unit);
  }

  void Step(int frames = 1)
  {
    Match->step(frames);
    Refresh();
  }

  void Research(TechType tech)
  {
    Own->Researched.insert(tech);
    Match->world().player(Me).researched[tech.getID()] = 1;
  }

  // A unit placed at the offset from the own base, and the lists refreshed.
  Unit* Place(int player, UnitType type, int dx, int dy)
  {
    const int id = Match->place(player, type, Base.x() + dx, Base.y() + dy);
    Step();
    return Match->unit(Me, id);
  }

  bwsim::UnitState& Truth(Unit* unit) { return Match->world().unit(unit->getID()); }

  // The weapon cooling down and no attack under way; the enemy after the unit.
  void CoolDown(Unit* unit)
  {
    Truth(unit).status.groundCooldown = Truth(unit).status.airCooldown = 10;
    Truth(unit).status.attackFrame = Truth(unit).status.attackFrameEnd = -1000;
  }
  // A sieged tank and, the offset to its right, a Zealot; against Protoss.
  std::pair<Unit*, Unit*> SiegedTankAndZealot(int dx)
  {
    Load("Crossing.map", Races::Protoss);
    Unit* unit = Place(Me, UnitTypes::Terran_Siege_Tank_Siege_Mode, 160, 224);
    Unit* zealot = Place(Foe, UnitTypes::Protoss_Zealot, 160 + dx, 224);
    EXPECT_TRUE(unit->isSieged());
    return {unit, zealot};
  }
  // Whether the sieged tank, its weapon cooling down and its siege that many frames old, is
  // ordered to unsiege by its check.
  bool UnsiegesCoolingDown(IUnitAgentSiegeTank* tank, Unit* unit, int age)
  {
    CoolDown(unit);
    Refresh();
    EXPECT_FALSE(tank->isWeaponReady());
    SiegeStartMap[unit] = State->frame - age;
    tank->updateUnsiege(0, false);
    return unit->getLastCommand().getType() == UnitCommandTypes::Unsiege;
  }
  // The maneuver of a unit outside the home region with its weapon ready, the fall-back's draw
  // of one in ten answering no.
  bool ReadyManeuver(Unit* unit)
  {
    Truth(unit).status.groundCooldown = Truth(unit).status.airCooldown = 0;
    Truth(unit).status.attackFrame = Truth(unit).status.attackFrameEnd = -1000;
    Refresh();
    IUnitAgent* agent = Agent(unit);
    EXPECT_FALSE(agent->isInHomeRegion());
    EXPECT_TRUE(agent->isWeaponReady());
    std::srand(SeedFor({{10, false}}));
    return agent->maneuver(0);
  }
  // The frames a tank's siege counts late, sieging for an enemy out of its range with the
  // one-in-twenty draw taken.
  int SiegeBonusOnTheDraw(Race race)
  {
    Load("Crossing.map", race);
    Research(TechTypes::Tank_Siege_Mode);
    Unit* unit = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160, 224);
    const UnitType ranged = race == Races::Terran ? UnitTypes::Terran_Marine : UnitTypes::Protoss_Dragoon;
    Unit* enemy = Place(Foe, ranged, 160 + 300, 224);
    Truth(enemy).order = Orders::HoldPosition;
    Refresh();
    EXPECT_FALSE(unit->isInWeaponRange(enemy));
    std::srand(SeedFor({{25, false}, {20, true}}));
    EXPECT_TRUE(Tank(unit)->updateSiege());
    return SiegeStartMap[unit] - State->frame;
  }
  void Aim(Unit* enemy, Unit* unit)
  {
    Truth(enemy).orderTarget = unit->getID();
    Truth(enemy).order = Orders::AttackUnit;
    CoolDown(unit);
  }

  // The unit moved along the line (dx, dy), a unit step, until `gap(unit)` is `want`.
  template <typename Gap> void MoveToGap(Unit* unit, int dx, int dy, int want, Gap gap)
  {
    // Sight is updated every few frames.
    for (int frames = 0; frames < 16 && !unit->isVisible(); ++frames)
      Step();
    for (int tries = 0; tries < 3 && gap(unit) != want; ++tries)
    {
      // An enemy holds its place rather than walk up.
      if (unit->getPlayer() != Broodwar->self())
        Truth(unit).order = Orders::HoldPosition;
      const int off = want - static_cast<int>(gap(unit));
      Match->world().setPosition(unit->getID(), unit->getPosition().x() + dx * off, unit->getPosition().y() + dy * off);
      Step();
    }
    EXPECT_EQ(gap(unit), want) << unit->getType().getName();
  }
  template <typename Gap>
  Unit* PlaceAtGap(int player, UnitType type, int x, int y, int dx, int dy, int want, Gap gap)
  {
    Unit* unit = Place(player, type, x, y);
    MoveToGap(unit, dx, dy, want, gap);
    return unit;
  }

  // The units removed from the game, and the lists refreshed.
  void Remove(const std::vector<Unit*>& units)
  {
    for (Unit* unit : units)
      Match->world().killUnit(unit->getID());
    Step();
  }

  // A walkable spot near the base, well inside the map, open below and to the right and
  // straight up about 76 pixels, walled off about 76 pixels to the left and up and left; none
  // when there is no such spot.
  Position BesideAWallOnItsLeft()
  {
    const int step = 76;
    for (int ty = -20; ty <= 20; ++ty)
      for (int tx = -20; tx <= 20; ++tx)
      {
        const Position at(Base.x() + tx * 32 + 16, Base.y() + ty * 32 + 16);
        const bool inside = at.x() >= 160 && at.y() >= 160 && at.x() < State->mapWidth * 32 - 160 &&
                            at.y() < State->mapHeight * 32 - 160;
        if (inside && isNearByGround(at, at + Position(36, 36)) && isNearByGround(at, at + Position(0, -step - 8)) &&
            isNearByGround(at, at + Position(0, -step + 8)) && !isNearByGround(at, at + Position(-step, -step)) &&
            !isNearByGround(at, at + Position(-step + 8, 0)) && !isNearByGround(at, at + Position(-step - 8, 0)))
          return at;
      }
    return Positions::None;
  }

  IUnitAgent* Agent(Unit* unit) { return IUnitAgent::factory(unit, false); }
  IUnitAgentSiegeTank* Tank(Unit* unit) { return dynamic_cast<IUnitAgentSiegeTank*>(Agent(unit)); }

  int Count(const std::string& text)
  {
    int count = 0;
    for (const std::string& line : SceneTraces())
      count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
  }

  Idle MyModule, FoeModule;
  std::unique_ptr<bwsim::TestMatch> Match;
  int Me = 0, Foe = 0;
  std::unique_ptr<EnemyWarManagerStrategy> EnemyMix;
  std::unique_ptr<WarManagerStrategy> Strategy;
  std::unique_ptr<UnitListRegistry> Registry;
  Position Base = Positions::None;
  // Every unit that may have an agent, the dead ones too.
  std::set<Unit*> Seen;
};

// A tank of the army as the war manager drives it: updateSiege while it is neither sieged nor
// sieging, updateUnsiege while sieged.
void DriveTank(IUnitAgentSiegeTank* tank)
{
  Unit* unit = tank->getUnit();
  if (unit->isSieged())
    tank->updateUnsiege(0, false);
  else if (unit->getOrder() != Orders::Sieging && !tank->isInAttackAnimation())
    tank->updateSiege();
}

TEST_F(BramixAgentScenes, ATankSiegesAsADragoonComesNearAndUnsiegesForAZealotAtItsSide)
{
  Load("Crossing.map", Races::Protoss);
  Research(TechTypes::Tank_Siege_Mode);
  std::srand(1);
  Unit* unit = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160, 224);
  IUnitAgentSiegeTank* tank = Tank(unit);
  ASSERT_NE(tank, nullptr);
  Unit* dragoon = Place(Foe, UnitTypes::Protoss_Dragoon, 160 + 520, 224);
  Match->command(Foe, UnitCommand::move(Match->unit(Foe, dragoon->getID()), unit->getPosition()));
  int siegedAt = -1;
  double distanceAtSiege = 0;
  for (int frame = 0; frame < 400 && siegedAt < 0; ++frame)
  {
    Step();
    DriveTank(tank);
    if (unit->getLastCommand().getType() == UnitCommandTypes::Siege)
    {
      siegedAt = State->frame;
      distanceAtSiege = unit->getDistance(dragoon);
    }
  }
  ASSERT_GE(siegedAt, 0);
  EXPECT_LE(distanceAtSiege, 384);
  EXPECT_GT(distanceAtSiege, UnitTypes::Terran_Siege_Tank_Tank_Mode.groundWeapon().maxRange());
  EXPECT_EQ(SiegeStartMap[unit], siegedAt);
  Step(80);
  ASSERT_TRUE(unit->isSieged());

  // The Dragoon gone, a Zealot steps beside the sieged tank, inside its minimum range.
  Match->world().killUnit(dragoon->getID());
  Step();
  Place(Foe, UnitTypes::Protoss_Zealot, 160 + 40, 224);
  EXPECT_TRUE(enemyGroundTargets.inWeaponRangeOf(unit).empty());
  DriveTank(tank);
  EXPECT_EQ(unit->getLastCommand().getType(), UnitCommandTypes::Unsiege);
  Step(80);
  EXPECT_FALSE(unit->isSieged());
}

// The fight loop's rule for one unit: shoot what is in range when ready, else maneuver.
void Fight(IUnitAgent* agent)
{
  if (agent->isCommandReady() && agent->canAttackNow())
    if (IUnitAgent* target = agent->chooseTarget(false, true))
      if (agent->attackUnitAgent(target))
        return;
  if (!agent->isInAttackAnimation())
    agent->maneuver(0);
}

TEST_F(BramixAgentScenes, SixMarinesRunByTheFightLoopKillFourZerglings)
{
  Load("Crossing.map", Races::Zerg);
  std::srand(2);
  std::vector<Unit*> marines;
  for (int i = 0; i < 6; ++i)
    marines.push_back(Place(Me, UnitTypes::Terran_Marine, 128 + 24 * (i % 3), 200 + 24 * (i / 3)));
  std::vector<Unit*> zerglings;
  for (int i = 0; i < 4; ++i)
    zerglings.push_back(Place(Foe, UnitTypes::Zerg_Zergling, 330 + 20 * i, 220));
  for (Unit* zergling : zerglings)
    Match->command(Foe, UnitCommand::attack(Match->unit(Foe, zergling->getID()), marines[0]->getPosition()));
  int frame = 0;
  for (; frame < 720; ++frame)
  {
    Step();
    bool anyAlive = false;
    for (Unit* zergling : zerglings)
      anyAlive = anyAlive || zergling->exists();
    if (!anyAlive)
      break;
    for (Unit* marine : marines)
      if (marine->exists())
        Fight(Agent(marine));
  }
  EXPECT_LT(frame, 720);
  int alive = 0;
  for (Unit* marine : marines)
    alive += marine->exists() ? 1 : 0;
  EXPECT_GE(alive, 3);
}

TEST_F(BramixAgentScenes, ATargetIsChosenByTheAttackersPriorityListThenByHitPoints)
{
  Load("Crossing.map", Races::Protoss);
  Unit* marine = Place(Me, UnitTypes::Terran_Marine, 160, 224);
  Unit* goliath = Place(Me, UnitTypes::Terran_Goliath, 160, 224 + 40);
  Unit* zergling = Place(Foe, UnitTypes::Zerg_Zergling, 160 + 60, 224);
  Unit* zealot = Place(Foe, UnitTypes::Protoss_Zealot, 160 + 60, 224 + 40);
  Truth(zergling).hp256 = 5 * 256;
  Refresh();
  ASSERT_EQ(enemyTargets.inWeaponRangeOf(marine).size(), 2u);
  EXPECT_EQ(Agent(marine)->chooseTarget(false, true)->getUnit(), zealot);
  // A Goliath asked for flyers among ground enemies only: the weakest of them all the same.
  EXPECT_EQ(Agent(goliath)->chooseTarget(true, false)->getUnit(), zergling);

  // A Firebat has no list: the weakest non-building, so the Zealot before the Cannon.
  Unit* firebat = Place(Me, UnitTypes::Terran_Firebat, 160 + 60, 224 + 70);
  Unit* cannon = Place(Foe, UnitTypes::Protoss_Photon_Cannon, 160 + 110, 224 + 100);
  Truth(cannon).shields = 0;
  Truth(cannon).hp256 = 10 * 256;
  Refresh();
  ASSERT_TRUE(firebat->isInWeaponRange(cannon));
  ASSERT_TRUE(firebat->isInWeaponRange(zealot));
  EXPECT_EQ(Agent(firebat)->chooseTarget(false, true)->getUnit(), zealot);

}

// A Photon Cannon still warping in cannot be shot: a sieged tank passes over the weaker of two
// for the finished one, also when both stand beside own units and the choice falls to hit points.
TEST_F(BramixAgentScenes, ASiegedTankPassesOverACannonStillWarpingIn)
{
  Load("Crossing.map", Races::Protoss);
  Unit* tank = Place(Me, UnitTypes::Terran_Siege_Tank_Siege_Mode, 160, 224);
  Unit* weak = Place(Foe, UnitTypes::Protoss_Photon_Cannon, 160 + 250, 224);
  Unit* strong = Place(Foe, UnitTypes::Protoss_Photon_Cannon, 160 + 250, 224 + 96);
  for (const bool besideOwn : {false, true})
  {
    if (besideOwn)
      for (Unit* cannon : {weak, strong})
        Place(Me, UnitTypes::Terran_Marine, cannon->getPosition().x() - Base.x() - 40,
              cannon->getPosition().y() - Base.y());
    for (const bool unfinished : {false, true})
    {
      Truth(weak).shields = 0;
      Truth(weak).completed = !unfinished;
      Refresh();
      ASSERT_TRUE(tank->isInWeaponRange(weak));
      ASSERT_TRUE(tank->isInWeaponRange(strong));
      for (Unit* cannon : {weak, strong})
        ASSERT_EQ(ownUsableUnits.countInRadius(32, cannon->getPosition().x(), cannon->getPosition().y(), true),
                  besideOwn ? 1 : 0);
      IUnitAgent* target = Agent(tank)->chooseTarget(false, true);
      ASSERT_NE(target, nullptr) << besideOwn << " " << unfinished;
      EXPECT_EQ(target->getUnit(), unfinished ? strong : weak) << besideOwn << " " << unfinished;
    }
  }
}

TEST_F(BramixAgentScenes, ASupplyDepotAloneGivesNoTargetAndANeutralIsTakenWhenAllowed)
{
  Load("Crossing.map", Races::Terran);
  Unit* marine = Place(Me, UnitTypes::Terran_Marine, 160, 224);
  Unit* depot = Place(Foe, UnitTypes::Terran_Supply_Depot, 160 + 100, 224);
  ASSERT_TRUE(marine->isInWeaponRange(depot));
  EXPECT_EQ(Agent(marine)->chooseTarget(false, true), nullptr);
  EXPECT_EQ(Agent(marine)->chooseTarget(false, false), nullptr);

  Unit* marine2 = Place(Me, UnitTypes::Terran_Marine, 160, 224 + 300);
  Unit* rock = Place(Match->world().neutralPlayer(), UnitTypes::Zerg_Zergling, 160 + 80, 224 + 300);
  ASSERT_NE(rock, nullptr);
  Refresh();
  EXPECT_EQ(Agent(marine2)->chooseTarget(false, true), nullptr);
  IUnitAgent* neutral = Agent(marine2)->chooseTarget(false, false);
  ASSERT_NE(neutral, nullptr);
  EXPECT_EQ(neutral->getUnit(), rock);
  EXPECT_EQ(Agent(marine2)->chooseTarget(true, false), nullptr);
}

TEST_F(BramixAgentScenes, ASiegedTankAvoidsTargetsBesideOwnUnitsAndOnesFourOthersShotAtLately)
{
  Load("Crossing.map", Races::Protoss);
  Unit* tank = Place(Me, UnitTypes::Terran_Siege_Tank_Siege_Mode, 160, 224);
  ASSERT_TRUE(tank->isSieged());
  Unit* weak = Place(Foe, UnitTypes::Protoss_Dragoon, 160 + 250, 224);
  Unit* strong = Place(Foe, UnitTypes::Protoss_Dragoon, 160 + 250, 224 + 80);
  Unit* marine = Place(Me, UnitTypes::Terran_Marine, 160 + 250, 224 - 40);
  Truth(weak).shields = 0;
  Refresh();
  ASSERT_TRUE(tank->isInWeaponRange(weak));
  ASSERT_TRUE(tank->isInWeaponRange(strong));
  ASSERT_LE(marine->getDistance(weak->getPosition()), 32);
  EXPECT_EQ(Agent(tank)->chooseTarget(false, true)->getUnit(), strong);

  // Four other units shot at the free one within 16 frames: the one by the Marine after all.
  std::vector<Unit*> others;
  for (int i = 0; i < 4; ++i)
    others.push_back(Place(Me, UnitTypes::Terran_Marine, 100, 120 + 24 * i));
  for (Unit* other : others)
    Enemies->Records[strong][other] = State->frame - 16;
  EXPECT_EQ(Agent(tank)->chooseTarget(false, true)->getUnit(), weak);
  Enemies->Records[strong][others[0]] = State->frame - 17;
  EXPECT_EQ(Agent(tank)->chooseTarget(false, true)->getUnit(), strong);
  // Its own fresh record first in the order keeps it (the tank was made before the others).
  Enemies->Records[strong][others[0]] = State->frame;
  Enemies->Records[strong][tank] = State->frame;
  ASSERT_EQ(Enemies->Records[strong].begin()->first, tank);
  EXPECT_EQ(Agent(tank)->chooseTarget(false, true)->getUnit(), strong);
}

TEST_F(BramixAgentScenes, AMarineCoolingDownKitesAZealotAtFortyPixelsButNotAtSixty)
{
  Load("Crossing.map", Races::Protoss);
  Unit* marine = Place(Me, UnitTypes::Terran_Marine, 160, 224);
  Unit* zealot = Place(Foe, UnitTypes::Protoss_Zealot, 160 + 48, 224);
  IUnitAgent* agent = Agent(marine);
  Aim(zealot, marine);
  Refresh();
  const double distance = marine->getDistance(zealot->getPosition());
  ASSERT_EQ(distance, 40);
  ASSERT_FALSE(agent->isWeaponReady());
  EXPECT_TRUE(agent->maneuver(0));
  const UnitCommand kite = marine->getLastCommand();
  EXPECT_EQ(kite.getType(), UnitCommandTypes::Right_Click_Position);
  const Position at = marine->getPosition(), threat = zealot->getPosition();
  const double k = 82.0 / 40;
  EXPECT_EQ(kite.getTargetPosition(),
            Position(static_cast<int>(at.x() - k * (threat.x() - at.x())), static_cast<int>(at.y() - k * (threat.y() - at.y()))));
  // Not again within four frames.
  EXPECT_FALSE(agent->maneuver(0));

  // At 60 pixels the Zealot does not reach it soon: 60 >= 50 + 1.
  Unit* marine2 = Place(Me, UnitTypes::Terran_Marine, 160, 224 + 300);
  Unit* zealot2 = Place(Foe, UnitTypes::Protoss_Zealot, 160 + 68, 224 + 300);
  Aim(zealot2, marine2);
  Refresh();
  ASSERT_EQ(marine2->getDistance(zealot2->getPosition()), 60);
  const UnitCommand before = marine2->getLastCommand();
  EXPECT_FALSE(Agent(marine2)->maneuver(0));
  EXPECT_EQ(marine2->getLastCommand().getType(), before.getType());
}

// A ground unit cooling down steps away only from an attacker after it, as the attacker's
// target or as its order's target, and not while a weak matrix shields it.
TEST_F(BramixAgentScenes, AMarineCoolingDownKitesOnlyAZealotThatHasItAsTargetOrOrderTarget)
{
  Load("Crossing.map", Races::Protoss);
  struct Case
  {
    const char* name;
    bool target, orderTarget, matrixed, kites;
    int dx, dy;  // the Zealot's offset
  };
  const Case cases[] = {{"neither", false, false, false, false, 48, 0},
                        {"target", true, false, false, true, 48, 0},
                        {"order target", false, true, false, true, 48, 0},
                        {"order target, below", false, true, false, true, 0, 48},
                        {"target, matrixed", true, false, true, false, 48, 0},
                        {"order target, matrixed", false, true, true, false, 48, 0}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Unit* marine = Place(Me, UnitTypes::Terran_Marine, 160, 224);
    Unit* zealot = Place(Foe, UnitTypes::Protoss_Zealot, 160 + c.dx, 224 + c.dy);
    Truth(zealot).order = Orders::HoldPosition;
    Truth(zealot).target = c.target ? marine->getID() : bwsim::kNoUnit;
    Truth(zealot).orderTarget = c.orderTarget ? marine->getID() : bwsim::kNoUnit;
    // Below the 50 points that end the maneuver at once.
    Truth(marine).status.matrixTimer = c.matrixed ? 2 : 0;
    Truth(marine).status.matrixPoints256 = c.matrixed ? 30 * 256 : 0;
    CoolDown(marine);
    Refresh();
    const double distance = marine->getDistance(zealot->getPosition());
    ASSERT_LT(distance, 51);  // the Zealot reaches it soon
    ASSERT_EQ(zealot->getTarget() == marine, c.target);
    ASSERT_EQ(zealot->getOrderTarget() == marine, c.orderTarget);
    ASSERT_EQ(marine->isDefenseMatrixed(), c.matrixed);
    const UnitCommandType before = marine->getLastCommand().getType();
    EXPECT_EQ(Agent(marine)->maneuver(0), c.kites);
    EXPECT_EQ(marine->getLastCommand().getType(), c.kites ? UnitCommandTypes::Right_Click_Position : before);
    if (c.kites)
    {
      // Straight away from the Zealot, 82 pixels for each of the distance.
      const Position at = marine->getPosition(), threat = zealot->getPosition();
      const double k = 82.0 / distance;
      EXPECT_EQ(marine->getLastCommand().getTargetPosition(),
                Position(static_cast<int>(at.x() - k * (threat.x() - at.x())),
                         static_cast<int>(at.y() - k * (threat.y() - at.y()))));
    }
    Remove({marine, zealot});
  }
}

// A ground unit cooling down steps away from the longest-ranged attacker that reaches it soon,
// the nearest of equal ranges, whichever the attackers' order.
TEST_F(BramixAgentScenes, AMarineCoolingDownKitesTheLongestRangedAttackerThenTheNearest)
{
  Load("Crossing.map", Races::Protoss);
  struct Case
  {
    const char* name;
    UnitType first;
    int firstDx, firstDy;
    UnitType second;
    int secondDx, secondDy;
    bool fromFirst;
  };
  const Case cases[] = {
      {"a Dragoon before a nearer Zealot", UnitTypes::Protoss_Dragoon, 120, 0, UnitTypes::Protoss_Zealot, 0, 48, true},
      {"a Zealot before a farther Dragoon", UnitTypes::Protoss_Zealot, 0, 48, UnitTypes::Protoss_Dragoon, 120, 0, false},
      {"the nearer Dragoon first", UnitTypes::Protoss_Dragoon, 0, 120, UnitTypes::Protoss_Dragoon, 150, 0, true},
      {"the nearer Dragoon second", UnitTypes::Protoss_Dragoon, 150, 0, UnitTypes::Protoss_Dragoon, 0, 120, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Unit* marine = Place(Me, UnitTypes::Terran_Marine, 160, 224);
    Unit* first = Place(Foe, c.first, 160 + c.firstDx, 224 + c.firstDy);
    Unit* second = Place(Foe, c.second, 160 + c.secondDx, 224 + c.secondDy);
    for (Unit* enemy : {first, second})
      Aim(enemy, marine);
    Refresh();
    ASSERT_LT(first->getID(), second->getID());
    Unit* threat = c.fromFirst ? first : second;
    Unit* other = c.fromFirst ? second : first;
    const double distance = marine->getDistance(threat->getPosition());
    // It reaches the Marine soon, and not so deep inside its range that the Marine stays.
    ASSERT_LT(distance, 50 + 128);
    ASSERT_GT(distance + 32, 128);
    ASSERT_LT(marine->getDistance(other->getPosition()), 50 + 128);
    ASSERT_FALSE(Agent(marine)->isWeaponReady());
    EXPECT_TRUE(Agent(marine)->maneuver(0));
    const Position at = marine->getPosition(), away = threat->getPosition();
    const double k = 82.0 / distance;
    EXPECT_EQ(marine->getLastCommand().getTargetPosition(),
              Position(static_cast<int>(at.x() - k * (away.x() - at.x())), static_cast<int>(at.y() - k * (away.y() - at.y()))));
    Remove({marine, first, second});
  }
}

// A powered Photon Cannon is a threat to kite like any attacker: a Wraith cooling down in its
// reach moves away from it.
TEST_F(BramixAgentScenes, AWraithCoolingDownKitesAwayFromAPoweredCannon)
{
  Load("Crossing.map", Races::Protoss);
  Unit* pylon = Place(Foe, UnitTypes::Protoss_Pylon, 160 + 260, 224 + 96);
  Unit* cannon = Place(Foe, UnitTypes::Protoss_Photon_Cannon, 160 + 230, 224);
  Unit* wraith = Place(Me, UnitTypes::Terran_Wraith, 160, 224);
  Aim(cannon, wraith);
  Refresh();
  ASSERT_NE(pylon, nullptr);
  ASSERT_FALSE(cannon->isUnpowered());
  ASSERT_EQ(enemyAirAttackers.size(), 1u);
  const double distance = wraith->getDistance(cannon->getPosition());
  ASSERT_LT(distance, 50 + UnitTypes::Protoss_Photon_Cannon.airWeapon().maxRange());
  ASSERT_FALSE(Agent(wraith)->isWeaponReady());
  EXPECT_TRUE(Agent(wraith)->maneuver(0));
  EXPECT_EQ(wraith->getLastCommand().getType(), UnitCommandTypes::Right_Click_Position);
  EXPECT_LT(wraith->getLastCommand().getTargetPosition().x(), wraith->getPosition().x());
}

// A unit is at home in the home, the outer or the extra region; there the maneuver waits while
// the defence is up.
TEST_F(BramixAgentScenes, AtHomeInAnyOfTheThreeHomeRegionsAUnitManeuversOnlyWithTheDefenceDown)
{
  Load("Crossing.map", Races::Protoss);
  RegionsProfile regions(Grid.data(), Own.get());
  playerProfileExt = &regions;
  Unit* marine = Place(Me, UnitTypes::Terran_Marine, 160, 224);
  Unit* zealot = Place(Foe, UnitTypes::Protoss_Zealot, 160 + 48, 224);
  BWTA::Region* here = BWTA::getRegion(marine->getTilePosition());
  ASSERT_NE(here, nullptr);
  BWTA::Region* elsewhere = nullptr;
  for (BWTA::Region* region : BWTA::getRegions())
    if (region != here)
      elsewhere = region;
  ASSERT_NE(elsewhere, nullptr);
  IUnitAgent* agent = Agent(marine);
  EXPECT_FALSE(agent->isInHomeRegion());
  for (BWTA::Region** slot : {&regions.Home, &regions.Outer, &regions.Extra})
  {
    *slot = elsewhere;
    EXPECT_FALSE(agent->isInHomeRegion());
    *slot = here;
    EXPECT_TRUE(agent->isInHomeRegion());
    *slot = nullptr;
  }

  regions.Extra = here;
  Aim(zealot, marine);
  Refresh();
  State->defenseState = 1;
  EXPECT_FALSE(agent->maneuver(0));
  EXPECT_NE(marine->getLastCommand().getType(), UnitCommandTypes::Right_Click_Position);
  State->defenseState = 0;
  EXPECT_TRUE(agent->maneuver(0));
  EXPECT_EQ(marine->getLastCommand().getType(), UnitCommandTypes::Right_Click_Position);
}

TEST_F(BramixAgentScenes, ALightFighterBesideOwnTanksHoldsAndAMatrixOfFiftyStopsTheManeuver)
{
  Load("Crossing.map", Races::Protoss);
  Research(TechTypes::Tank_Siege_Mode);
  struct Case
  {
    UnitType type;
    int tankDistance;
    bool holds;
  };
  const Case cases[] = {{UnitTypes::Terran_Marine, 190, true},
                        {UnitTypes::Terran_Goliath, 190, false},
                        {UnitTypes::Terran_Goliath, 126, true}};
  int row = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.type.getName() + " " + std::to_string(c.tankDistance));
    const int y = 100 + 120 * row++;
    Unit* unit = Place(Me, c.type, 160, y);
    Unit* zealot = Place(Foe, UnitTypes::Protoss_Zealot, 160 + 20 + c.type.dimensionRight(), y);
    Unit* tank = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160 - c.tankDistance, y);
    Aim(zealot, unit);
    Refresh();
    const int gap = unit->getDistance(tank);
    ASSERT_TRUE(c.type == UnitTypes::Terran_Marine ? gap <= 192 && gap > 128 : (c.holds ? gap <= 128 : gap > 128));
    ASSERT_TRUE(unit->isInWeaponRange(zealot));
    const UnitCommand before = unit->getLastCommand();
    const bool moved = Agent(unit)->maneuver(0);
    if (c.holds)
    {
      EXPECT_FALSE(moved);
      EXPECT_EQ(unit->getLastCommand().getType(), before.getType());
    }
    else
      EXPECT_TRUE(moved);  // falls back to the tank or kites
    Match->world().killUnit(zealot->getID());
    Match->world().killUnit(tank->getID());
    Match->world().killUnit(unit->getID());
    Step();
  }
}

TEST_F(BramixAgentScenes, WithoutAThreatWithin512TheUnitIsLeftEightFramesAndAStrongMatrixStopsIt)
{
  Load("Crossing.map", Races::Terran);
  Unit* wraith = Place(Me, UnitTypes::Terran_Wraith, 160, 224);
  IUnitAgent* agent = Agent(wraith);
  const int start = State->frame;
  EXPECT_FALSE(agent->maneuver(0));
  // Within its range the Goliath shoots without walking up: the threat stays where it was put.
  Place(Foe, UnitTypes::Terran_Goliath, 160 + 120, 224);
  auto ready = [&] {
    CoolDown(wraith);
    Truth(wraith).hp256 = 120 * 256;
    Refresh();
  };
  while (State->frame < start + 8)
  {
    ready();
    EXPECT_FALSE(agent->maneuver(0)) << State->frame - start;
    Step();
  }
  ASSERT_EQ(State->frame, start + 8);
  // A matrix of 50 with timer 2 stops the maneuver before anything is stamped.
  Truth(wraith).status.matrixTimer = 2;
  Truth(wraith).status.matrixPoints256 = 50 * 256;
  ready();
  EXPECT_FALSE(agent->maneuver(0));
  Truth(wraith).status.matrixTimer = 0;
  ready();
  EXPECT_TRUE(agent->maneuver(0));
  EXPECT_EQ(wraith->getLastCommand().getType(), UnitCommandTypes::Right_Click_Position);
  // One of 49 does not: the maneuver goes on (its attacker's target is matrixed, so it finds
  // no threat and stamps the frame, and a call right after it waits).
  Step(4);
  Truth(wraith).status.matrixTimer = 2;
  Truth(wraith).status.matrixPoints256 = 49 * 256;
  ready();
  EXPECT_FALSE(agent->maneuver(0));
  Truth(wraith).status.matrixTimer = 0;
  ready();
  EXPECT_FALSE(agent->maneuver(0));
  Step(4);
  ready();
  EXPECT_TRUE(agent->maneuver(0));
}

TEST_F(BramixAgentScenes, AKiteNearTheMapsLeftEdgeEndsAtXOne)
{
  Load("Crossing.map", Races::Terran);
  const int id = Match->place(Me, UnitTypes::Terran_Wraith, 20, 600);
  const int foe = Match->place(Foe, UnitTypes::Terran_Goliath, 100, 600);
  Step();
  Unit* wraith = Match->unit(Me, id);
  Unit* goliath = Match->unit(Me, foe);
  ASSERT_NE(goliath, nullptr);
  ASSERT_TRUE(enemyAirAttackers.inRadius(300, false, wraith->getPosition()).size() == 1u);
  CoolDown(wraith);
  Refresh();
  EXPECT_TRUE(Agent(wraith)->maneuver(0));
  EXPECT_EQ(wraith->getLastCommand().getTargetPosition().x(), 1);
  EXPECT_EQ(wraith->getLastCommand().getTargetPosition().y(), 600);
}

// A ground unit whose way straight back is blocked keeps one axis of it: against a wall on its
// left, kiting up and left, it steps straight up. A flyer kites straight back over the wall.
TEST_F(BramixAgentScenes, AKiteIntoAWallKeepsTheOpenAxisAndAFlyerFliesOverIt)
{
  Load("Crossing.map", Races::Protoss);
  const Position spot = BesideAWallOnItsLeft();
  ASSERT_NE(spot, Positions::None);
  for (const auto& [type, foe] : {std::pair{UnitTypes::Terran_Marine, UnitTypes::Protoss_Zealot},
                                  std::pair{UnitTypes::Terran_Wraith, UnitTypes::Protoss_Dragoon}})
  {
    SCOPED_TRACE(type.getName());
    Unit* unit = Place(Me, type, spot.x() - Base.x(), spot.y() - Base.y());
    Unit* threat = Place(Foe, foe, spot.x() + 36 - Base.x(), spot.y() + 36 - Base.y());
    Aim(threat, unit);
    Refresh();
    const Position at = unit->getPosition(), from = threat->getPosition();
    ASSERT_EQ(at, spot);
    const double k = 82.0 / std::max(unit->getDistance(from), 1.0);
    const Position away(static_cast<int>(at.x() - k * (from.x() - at.x())),
                        static_cast<int>(at.y() - k * (from.y() - at.y())));
    ASSERT_FALSE(isNearByGround(at, away));
    ASSERT_FALSE(isNearByGround(at, Position(away.x(), at.y())));
    ASSERT_TRUE(isNearByGround(at, Position(at.x(), away.y())));
    EXPECT_TRUE(Agent(unit)->maneuver(0));
    EXPECT_EQ(unit->getLastCommand().getType(), UnitCommandTypes::Right_Click_Position);
    EXPECT_EQ(unit->getLastCommand().getTargetPosition(), type.isFlyer() ? away : Position(at.x(), away.y()));
    Remove({unit, threat});
  }
}

// At the other edges the kite ends a pixel short of the map's width and height.
TEST_F(BramixAgentScenes, AKiteNearTheOtherEdgesEndsOnePixelInsideTheMap)
{
  Load("Crossing.map", Races::Terran);
  const int width = State->mapWidth * 32, height = State->mapHeight * 32;
  const struct
  {
    int x, y, foeX, foeY;
    Position want;
  } cases[] = {{width - 20, 600, width - 100, 600, Position(width - 1, 600)},
               {600, height - 20, 600, height - 100, Position(600, height - 1)},
               {600, 20, 600, 100, Position(600, 1)}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
    const int id = Match->place(Me, UnitTypes::Terran_Wraith, c.x, c.y);
    const int foe = Match->place(Foe, UnitTypes::Terran_Goliath, c.foeX, c.foeY);
    Step();
    Unit* wraith = Match->unit(Me, id);
    Unit* goliath = Match->unit(Me, foe);
    ASSERT_NE(goliath, nullptr);
    ASSERT_EQ(wraith->getPosition(), Position(c.x, c.y));
    ASSERT_EQ(enemyAirAttackers.inRadius(300, false, wraith->getPosition()).size(), 1u);
    CoolDown(wraith);
    Refresh();
    EXPECT_TRUE(Agent(wraith)->maneuver(0));
    EXPECT_EQ(wraith->getLastCommand().getTargetPosition(), c.want);
    Remove({wraith, goliath});
  }
}

// The war manager's stage and checkpoint as the test sets them.
class FakeWar : public virtual IWarManager, public MacroManager
{
public:
  int Stage = 0;
  Position Checkpoint = Positions::None;
  Position getAttackCheckpoint() override { return Checkpoint; }
  int getAttackMode() override { return 0; }
  int getAttackPositionCount() override { return 0; }
  int getAttackPositionIndex() override { return 0; }
  std::vector<std::pair<int, int>> getAttackPositions() override { return {}; }
  int getAttackStage() override { return Stage; }
  bool isTargetUnknown() override { return true; }
  void refreshAttackPositionCount() override {}
  void onFrame() override {}
};

TEST_F(BramixAgentScenes, NoSiegeNextToTheNarrowRampAndTheSiegeMapsKeepTheirMarks)
{
  Load("Crossing.map", Races::Zerg);
  Research(TechTypes::Tank_Siege_Mode);
  BWTA::Chokepoint* ramp = BWTA::getNearestChokepoint(Base);
  ASSERT_EQ(ramp->getWidth(), 96);
  const int id = Match->place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, ramp->getCenter().x() - 40,
                              ramp->getCenter().y() - 80);
  Step();
  Unit* unit = Match->unit(Me, id);
  ASSERT_LE(unit->getDistance(ramp->getCenter()), 128);
  IUnitAgentSiegeTank* tank = Tank(unit);
  EXPECT_FALSE(tank->siege(true, -1, false));
  EXPECT_EQ(unit->getLastCommand().getType(), UnitCommandTypes::None);
  EXPECT_EQ(tank->getState(), 0);
  EXPECT_EQ(Count("skipping sieging because too close to a narrow chokepoint"), 1);
  EXPECT_FALSE(tank->siege(false, -1, false));
  EXPECT_EQ(tank->getState(), 6);
  // Farther than 128 pixels from the ramp it holds nothing back.
  const int beyondId = Match->place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, ramp->getCenter().x() - 60,
                                    ramp->getCenter().y() - 170);
  Step();
  Unit* beyond = Match->unit(Me, beyondId);
  ASSERT_EQ(BWTA::getNearestChokepoint(beyond->getPosition()), ramp);
  ASSERT_GT(beyond->getDistance(ramp->getCenter()), 128);
  EXPECT_TRUE(Tank(beyond)->siege(true, -1, false));
  EXPECT_EQ(beyond->getLastCommand().getType(), UnitCommandTypes::Siege);
  // Away from the ramp the siege is ordered and counts from the frame given.
  EXPECT_TRUE(tank->siege(true, State->frame + 50, true));
  EXPECT_EQ(unit->getLastCommand().getType(), UnitCommandTypes::Siege);
  EXPECT_EQ(SiegeStartMap[unit], State->frame + 50);
  EXPECT_EQ(tank->getState(), 0);
  EXPECT_FALSE(tank->isCommandReady());

  setSiegeFrame(unit, 0);
  EXPECT_EQ(getSiegeFrame(unit), 1);
  Unit* far = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160, 224);
  setSiegeFrame(far, 700);
  ASSERT_GT(far->getDistance(unit->getPosition()), 40);
  clearSiegeFramesBeyond(40, unit->getPosition());
  EXPECT_EQ(SiegeFrameMap.count(far), 0u);
  EXPECT_EQ(getSiegeFrame(unit), 1);
  clearSiegeFramesBeyond(0, Positions::None);
  EXPECT_TRUE(SiegeFrameMap.empty());
}

// A chokepoint wider than 120 pixels holds no siege back, even at its centre.
TEST_F(BramixAgentScenes, AWideChokepointHoldsNoSiegeBack)
{
  Load("Crossing.map", Races::Zerg);
  Research(TechTypes::Tank_Siege_Mode);
  Unit* unit = nullptr;
  BWTA::Chokepoint* wide = nullptr;
  for (BWTA::Chokepoint* choke : BWTA::getChokepoints())
  {
    if (unit != nullptr || choke->getWidth() <= 120)
      continue;
    const Position c = choke->getCenter();
    const int id = Match->place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, c.x(), c.y());
    Step();
    Unit* placed = Match->unit(Me, id);
    if (placed != nullptr && BWTA::getNearestChokepoint(placed->getPosition()) == choke &&
        placed->getDistance(c) <= 128)
    {
      unit = placed;
      wide = choke;
    }
    else if (placed != nullptr)
      Remove({placed});
  }
  ASSERT_NE(unit, nullptr);
  SCOPED_TRACE(wide->getWidth());
  EXPECT_TRUE(Tank(unit)->siege(true, -1, false));
  EXPECT_EQ(unit->getLastCommand().getType(), UnitCommandTypes::Siege);
  EXPECT_EQ(Count("skipping sieging because too close to a narrow chokepoint"), 0);
}

// The narrow chokepoint holds a siege back within 128 pixels of its centre, not a fraction beyond.
TEST_F(BramixAgentScenes, TheNarrowRampHoldsASiegeBackWithin128PixelsOfItsCentre)
{
  Load("Crossing.map", Races::Zerg);
  Research(TechTypes::Tank_Siege_Mode);
  BWTA::Chokepoint* ramp = BWTA::getNearestChokepoint(Base);
  ASSERT_LE(ramp->getWidth(), 120);
  const Position centre = ramp->getCenter();
  auto fromRamp = [&](Unit* unit) { return static_cast<int>(unit->getDistance(centre)); };
  for (const auto& [whole, sieges] : {std::pair{127, false}, std::pair{128, true}})
  {
    SCOPED_TRACE(whole);
    Unit* unit = PlaceAtGap(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, centre.x() - Base.x() - 40,
                            centre.y() - Base.y() - 80, 0, -1, whole, fromRamp);
    ASSERT_EQ(BWTA::getNearestChokepoint(unit->getPosition()), ramp);
    ASSERT_EQ(unit->getDistance(centre) > 128, sieges);
    EXPECT_EQ(Tank(unit)->siege(true, -1, false), sieges);
    EXPECT_EQ(unit->getLastCommand().getType(), sieges ? UnitCommandTypes::Siege : UnitCommandTypes::None);
    Remove({unit});
  }
}

TEST_F(BramixAgentScenes, ATankSiegesNearAPositionOnlyAfter1080FramesAndTakesNoDrawBefore)
{
  Load("Crossing.map", Races::Protoss);
  Research(TechTypes::Tank_Siege_Mode);
  Unit* unit = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160, 224);
  Place(Foe, UnitTypes::Protoss_Zealot, 160 + 280, 224);
  UnitGroup sieged;
  UnitGroup enemies = enemyGroundTargets;
  ASSERT_EQ(enemies.size(), 1u);
  ASSERT_TRUE(enemies.inWeaponRangeOf(unit).empty());
  NearSiegeFrameMap[unit] = State->frame - 1079;
  std::srand(7);
  const int next = std::rand();
  std::srand(7);
  EXPECT_FALSE(Tank(unit)->siegeNearPosition(unit->getPosition(), sieged, enemies));
  EXPECT_EQ(std::rand(), next);
  NearSiegeFrameMap[unit] = State->frame - 1080;
  std::srand(SeedFor({{siegeChanceDivisor, true}}));
  EXPECT_TRUE(Tank(unit)->siegeNearPosition(unit->getPosition(), sieged, enemies));
  EXPECT_EQ(NearSiegeFrameMap[unit], State->frame);
  EXPECT_GE(SiegeStartMap[unit], State->frame + 48);
  EXPECT_LT(SiegeStartMap[unit], State->frame + 144);
}

TEST_F(BramixAgentScenes, TheNearSiegeDecisionWeighsTheEnemiesAndTheSiegedNeighbours)
{
  Load("Crossing.map", Races::Zerg);
  Research(TechTypes::Tank_Siege_Mode);
  Unit* unit = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160, 224);
  IUnitAgentSiegeTank* tank = Tank(unit);
  std::vector<int> lings;
  for (int i = 0; i < 11; ++i)
    lings.push_back(Match->place(Foe, UnitTypes::Zerg_Zergling, Base.x() + 160 + 250 + 16 * (i % 4),
                                 Base.y() + 224 - 40 + 20 * (i / 4)));
  Step();
  ASSERT_EQ(enemyGroundTargets.inRadius(384, false, unit->getPosition()).size(), 11u);
  EXPECT_FALSE(tank->updateSiege());
  EXPECT_EQ(unit->getLastCommand().getType(), UnitCommandTypes::None);
  Match->world().killUnit(lings.back());
  Step();
  ASSERT_EQ(enemyGroundTargets.size(), 10u);
  EXPECT_FALSE(tank->updateSiege());  // only melee attackers and no spellcaster
  EXPECT_EQ(unit->getLastCommand().getType(), UnitCommandTypes::None);
}

TEST_F(BramixAgentScenes, ADragoonOutOfRangeWithOneSiegedNeighbourSiegesTheTankAtTheFrame)
{
  Load("Crossing.map", Races::Protoss);
  Research(TechTypes::Tank_Siege_Mode);
  ASSERT_EQ(State->tankSiegeCount, 0);
  Unit* unit = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160, 224);
  ASSERT_EQ(State->tankSiegeCount, 1);
  Place(Me, UnitTypes::Terran_Siege_Tank_Siege_Mode, 160, 224 + 60);
  Unit* dragoon = Place(Foe, UnitTypes::Protoss_Dragoon, 160 + 330, 224);
  Refresh();
  ASSERT_FALSE(unit->isInWeaponRange(dragoon));
  ASSERT_LE(unit->getDistance(dragoon), 384);
  std::srand(SeedFor({{25, false}, {20, false}}));
  EXPECT_TRUE(Tank(unit)->updateSiege());
  EXPECT_EQ(unit->getLastCommand().getType(), UnitCommandTypes::Siege);
  EXPECT_EQ(SiegeStartMap[unit], State->frame);
}

// A Medic is no reason to siege; a Marine at the same place is.
// Melee attackers alone near a tank are a reason to siege only with a spellcaster beside them
// out of its reach.
TEST_F(BramixAgentScenes, BesideMeleeAttackersAloneATankSiegesOnlyForASpellcasterOutOfReach)
{
  Load("Crossing.map", Races::Protoss);
  Research(TechTypes::Tank_Siege_Mode);
  struct Case
  {
    UnitType other;
    int dx;  // the other's offset; 0: none
    bool sieges;
  };
  const Case cases[] = {{UnitTypes::None, 0, false},
                        {UnitTypes::Protoss_High_Templar, 300, true},
                        {UnitTypes::Protoss_High_Templar, 150, false},
                        {UnitTypes::Protoss_Dragoon, 300, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.other.getName() + " " + std::to_string(c.dx));
    Unit* unit = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160, 224);
    std::vector<Unit*> units = {unit, Place(Foe, UnitTypes::Protoss_Zealot, 160 + 300, 224)};
    if (c.dx > 0)
      units.push_back(Place(Foe, c.other, 160 + c.dx, 224 + 60));
    for (std::size_t i = 1; i < units.size(); ++i)
      Truth(units[i]).order = Orders::HoldPosition;
    CoolDown(unit);
    Refresh();
    ASSERT_FALSE(unit->isInWeaponRange(units[1]));
    if (c.dx > 0)
    {
      ASSERT_EQ(unit->isInWeaponRange(units[2]), c.dx < 200);
    }
    std::srand(SeedFor({{25, false}, {20, false}}));
    EXPECT_EQ(Tank(unit)->updateSiege(), c.sieges);
    EXPECT_EQ(unit->getLastCommand().getType() == UnitCommandTypes::Siege, c.sieges);
    Remove(units);
  }
}

// Against Terran one siege in twenty counts from up to 720 frames later; against others none.
TEST_F(BramixAgentScenes, AgainstTerranTheOneInTwentyDrawLengthensTheSiege)
{
  const int bonus = SiegeBonusOnTheDraw(Races::Terran);
  EXPECT_GE(bonus, 0);
  EXPECT_LT(bonus, 720);
  EXPECT_EQ(Count("Giving very long siege on enemy bonus against Terran"), 1);
}

TEST_F(BramixAgentScenes, AgainstProtossTheOneInTwentyDrawLeavesTheSiegeAsItIs)
{
  EXPECT_EQ(SiegeBonusOnTheDraw(Races::Protoss), 0);
  EXPECT_EQ(Count("Giving very long siege"), 0);
}

TEST_F(BramixAgentScenes, AMedicNearIsNoReasonToSiegeAMarineIs)
{
  Load("Crossing.map", Races::Terran);
  Research(TechTypes::Tank_Siege_Mode);
  // Of buildings alone, only a Bunker or one that attacks is a reason.
  for (const auto& [type, sieges] : {std::pair{UnitTypes::Terran_Medic, false}, std::pair{UnitTypes::Terran_Marine, true},
                                     std::pair{UnitTypes::Terran_Supply_Depot, false},
                                     std::pair{UnitTypes::Terran_Bunker, true},
                                     std::pair{UnitTypes::Terran_Missile_Turret, true}})
  {
    // A fresh tank each time: a siege ordered stays under way.
    Unit* unit = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160, 224);
    Unit* enemy = Place(Foe, type, 160 + 300, 224);
    ASSERT_LE(unit->getDistance(enemy), 384);
    ASSERT_FALSE(unit->isInWeaponRange(enemy));
    std::srand(SeedFor({{25, false}, {20, false}}));
    EXPECT_EQ(Tank(unit)->updateSiege(), sieges) << type.getName();
    Remove({unit, enemy});
  }
}

TEST_F(BramixAgentScenes, FarFromEnemiesATankDrawsNothingAgainstTerranAndJoinsASiegedNeighbour)
{
  Load("Crossing.map", Races::Terran);
  Research(TechTypes::Tank_Siege_Mode);
  Unit* unit = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160, 224);
  Place(Me, UnitTypes::Terran_Siege_Tank_Siege_Mode, 160 + 150, 224);
  Place(Foe, UnitTypes::Terran_Marine, 160 + 150 + 300, 224);
  Refresh();
  ASSERT_EQ(enemyGroundTargets.size(), 1u);
  ASSERT_GT(unit->getDistance(enemyGroundTargets[0]), 384);
  std::srand(9);
  const int next = std::rand();
  std::srand(9);
  EXPECT_FALSE(Tank(unit)->updateSiege());
  EXPECT_EQ(std::rand(), next);

  // Against Zerg, the joining path: the start 48 frames ahead even when the game refuses.
  Enemies->setEnemyRace(Races::Zerg);
  Match->world().player(Me).researched[TechTypes::Tank_Siege_Mode.getID()] = 0;
  std::srand(SeedFor({{24, true}, {2 * siegeChanceDivisor, false}}));
  EXPECT_TRUE(Tank(unit)->updateSiege());
  EXPECT_EQ(SiegeStartMap[unit], State->frame + 48);
  Step(60);
  EXPECT_FALSE(unit->isSieged());
}

TEST_F(BramixAgentScenes, ASiegedTankStaysForTheWarManagersMarksUnlessDefensiveAndInFormationWithoutPush)
{
  Load("Crossing.map", Races::Zerg);
  FakeWar war;
  warManager = &war;
  Unit* unit = Place(Me, UnitTypes::Terran_Siege_Tank_Siege_Mode, 160, 224);
  IUnitAgentSiegeTank* tank = Tank(unit);
  Place(Foe, UnitTypes::Zerg_Zergling, 160 + 500, 224);
  Step(300);
  ASSERT_TRUE(unit->isSieged());
  ASSERT_TRUE(enemyGroundTargets.inWeaponRangeOf(unit).empty());
  SiegeStartMap[unit] = 0;

  // Held by the defence while the army mobilises, or at the checkpoint: stays.
  SiegeFrameMap[unit] = 1;
  tank->updateUnsiege(1, false);
  war.Stage = 1;
  war.Checkpoint = Position(unit->getPosition().x() + 60, unit->getPosition().y());
  tank->updateUnsiege(1, false);
  // In formation without a push: stays whatever the timer.
  war.Checkpoint = Positions::None;
  SiegeFrameMap[unit] = 2;
  tank->updateUnsiege(0, false);
  EXPECT_EQ(unit->getLastCommand().getType(), UnitCommandTypes::None);
  // The defence's own call passes over the marks and the old siege ends.
  war.Stage = 0;
  SiegeFrameMap[unit] = 1;
  tank->updateUnsiege(0, true);
  EXPECT_EQ(unit->getLastCommand().getType(), UnitCommandTypes::Unsiege);
  warManager = nullptr;
}

// Only a melee attacker in range, near the tank and its weapon cooling down: the siege ends once
// it is more than 120 frames old.
TEST_F(BramixAgentScenes, ASiegedTankCoolingDownLeavesAMeleeAttackerInRangeOnlyAfter120Frames)
{
  const auto [unit, zealot] = SiegedTankAndZealot(100);
  IUnitAgentSiegeTank* tank = Tank(unit);
  ASSERT_TRUE(unit->isInWeaponRange(zealot));
  ASSERT_LE(zealot->getDistance(unit->getPosition()), 128);
  for (const auto& [age, leaves] : {std::pair{120, false}, std::pair{121, true}})
  {
    EXPECT_EQ(UnsiegesCoolingDown(tank, unit, age), leaves) << age;
    EXPECT_EQ(SiegeStartMap[unit], State->frame - age);
  }
}

// The melee attacker it leaves must stand within 128 of the tank's centre; one farther off in
// range is no reason to unsiege.
TEST_F(BramixAgentScenes, ASiegedTankLeavesAMeleeAttackerOnlyWithin128OfItsCentre)
{
  const auto [unit, zealot] = SiegedTankAndZealot(150);
  IUnitAgentSiegeTank* tank = Tank(unit);
  for (const auto& [reach, leaves] : {std::pair{129, false}, std::pair{128, true}})
  {
    for (int tries = 0; tries < 3; ++tries)
    {
      Truth(zealot).order = Orders::HoldPosition;
      const int off = reach - static_cast<int>(zealot->getDistance(unit->getPosition()));
      if (off == 0)
        break;
      Match->world().setPosition(zealot->getID(), zealot->getPosition().x() + off, zealot->getPosition().y());
      Step();
    }
    ASSERT_EQ(zealot->getDistance(unit->getPosition()), reach);
    ASSERT_TRUE(unit->isInWeaponRange(zealot));
    EXPECT_EQ(UnsiegesCoolingDown(tank, unit, 121), leaves) << reach;
  }
}

TEST_F(BramixAgentScenes, OutnumberedByDefendedEnemiesAReadyMarineFallsBackWithTheWiderRadius)
{
  Load("Crossing.map", Races::Protoss);
  Unit* marine = Place(Me, UnitTypes::Terran_Marine, 160, 224);
  Unit* zealot = Place(Foe, UnitTypes::Protoss_Zealot, 160 + 108, 224);
  IUnitAgent* agent = Agent(marine);
  auto aimReady = [&] {
    Truth(zealot).orderTarget = marine->getID();
    Truth(zealot).order = Orders::AttackUnit;
    Truth(marine).status.groundCooldown = Truth(marine).status.airCooldown = 0;
    Truth(marine).status.attackFrame = Truth(marine).status.attackFrameEnd = -1000;
    Refresh();
  };
  aimReady();
  const double distance = marine->getDistance(zealot->getPosition());
  ASSERT_GT(distance, 51);
  ASSERT_LT(distance, 129);
  ASSERT_TRUE(agent->isWeaponReady());
  EXPECT_FALSE(agent->maneuver(0));  // no reason to fall back: it shoots instead

  // A defence near and 40 own against 4/3 of 160 enemy points: it falls back, radius 128.
  Enemies->Defences = 1;
  Step(4);
  aimReady();
  std::srand(SeedFor({{10, false}}));
  EXPECT_TRUE(agent->maneuver(0));
  const Position at = marine->getPosition(), threat = zealot->getPosition();
  const double d = marine->getDistance(threat), k = 160.0 / d;
  EXPECT_EQ(marine->getLastCommand().getTargetPosition(),
            Position(static_cast<int>(at.x() - k * (threat.x() - at.x())), static_cast<int>(at.y() - k * (threat.y() - at.y()))));
}
}  // namespace

namespace
{
// A ready Goliath outside the home region with a Zealot after it falls back (mode 2, radius 128)
// only with Tank Siege Mode and an own tank within 450 pixels but none within 160; nearer than
// 384 it falls back towards the tank, farther it kites.
TEST_F(BramixAgentScenes, AReadyFighterFallsBackOnlyWithAnOwnTankWithin450ButNotWithin160Pixels)
{
  Load("Crossing.map", Races::Protoss);
  struct Case
  {
    bool researched;
    int tankDistance;
    bool moves;
  };
  const Case cases[] = {{true, 160, false}, {true, 161, true}, {true, 450, true}, {true, 451, false}, {false, 300, false}};
  int row = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.researched) + " " + std::to_string(c.tankDistance));
    if (c.researched)
      Research(TechTypes::Tank_Siege_Mode);
    else
      Own->Researched.clear();
    const int y = 100 + 120 * row++;
    Unit* goliath = Place(Me, UnitTypes::Terran_Goliath, 160, y);
    Unit* zealot = Place(Foe, UnitTypes::Protoss_Zealot, 160 + 108, y);
    // The tank beyond the Zealot, at the case's distance from the Goliath's edge.
    int dx = c.tankDistance + 32;
    Unit* tank = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160 + dx, y);
    dx += c.tankDistance - tank->getDistance(goliath);
    if (tank->getDistance(goliath) != c.tankDistance)
    {
      Match->world().killUnit(tank->getID());
      tank = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160 + dx, y);
    }
    ASSERT_EQ(goliath->getDistance(tank), c.tankDistance);
    Truth(zealot).orderTarget = goliath->getID();
    Truth(zealot).order = Orders::AttackUnit;
    ASSERT_LT(goliath->getDistance(zealot->getPosition()), 129);
    EXPECT_EQ(ReadyManeuver(goliath), c.moves);
    for (Unit* unit : {zealot, tank, goliath})
      Match->world().killUnit(unit->getID());
    Step();
  }
}

// Far from enemies, a tank joins a sieged tank with an enemy near it only when that tank stands
// within 192 pixels of its centre; farther off it is no neighbour and, at home, draws nothing more.
TEST_F(BramixAgentScenes, FarFromEnemiesATankJoinsASiegedTankOnlyWithin192PixelsOfIt)
{
  Load("Crossing.map", Races::Terran);
  Enemies->setEnemyRace(Races::Zerg);
  Research(TechTypes::Tank_Siege_Mode);
  int row = 0;
  for (const auto& [gap, joins] : {std::pair{192, true}, std::pair{193, false}})
  {
    SCOPED_TRACE(gap);
    const int y = 100 + 160 * row++;
    Unit* unit = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160, y);
    int dx = gap + 16;
    Unit* sieged = Place(Me, UnitTypes::Terran_Siege_Tank_Siege_Mode, 160 + dx, y);
    dx += gap - sieged->getDistance(unit->getPosition());
    if (sieged->getDistance(unit->getPosition()) != gap)
    {
      Match->world().killUnit(sieged->getID());
      sieged = Place(Me, UnitTypes::Terran_Siege_Tank_Siege_Mode, 160 + dx, y);
    }
    ASSERT_EQ(sieged->getDistance(unit->getPosition()), gap);
    Unit* marine = Place(Foe, UnitTypes::Terran_Marine, 160 + dx + 300, y);
    Refresh();
    ASSERT_TRUE(enemyGroundTargets.inRadius(384, false, unit->getPosition()).empty());
    ASSERT_LE(sieged->getDistance(marine), 384);
    ASSERT_GT(unit->getDistance(sieged), 96);
    std::srand(SeedFor({{24, true}, {2 * siegeChanceDivisor, false}}));
    EXPECT_EQ(Tank(unit)->updateSiege(), joins);
    EXPECT_EQ(unit->getLastCommand().getType() == UnitCommandTypes::Siege, joins);
    if (joins)
    {
      EXPECT_EQ(SiegeStartMap[unit], State->frame + 48);
    }
    for (Unit* gone : {unit, sieged, marine})
      Match->world().killUnit(gone->getID());
    Step();
  }
}

// Far from enemies, against Zerg, a tank joins a sieged neighbour with an enemy near it while
// one sieged tank at most stands within 96 pixels of its centre; with two there it stays as it is.
TEST_F(BramixAgentScenes, FarFromEnemiesATankCrowdedBySiegedTanksJoinsNone)
{
  Load("Crossing.map", Races::Terran);
  Enemies->setEnemyRace(Races::Zerg);
  Research(TechTypes::Tank_Siege_Mode);
  int row = 0;
  for (const auto& [close, joins] : {std::pair{1, true}, std::pair{2, false}})
  {
    SCOPED_TRACE(close);
    const int y = 100 + 200 * row++;
    Unit* unit = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160, y);
    std::vector<Unit*> gone = {unit};
    for (int i = 0; i < close; ++i)
      gone.push_back(Place(Me, UnitTypes::Terran_Siege_Tank_Siege_Mode, 160 + 56 * (i == 0), y + 56 * (i == 1)));
    Unit* marine = Place(Foe, UnitTypes::Terran_Marine, 160 + 56 + 360, y);
    gone.push_back(marine);
    // Seen by an SCV beyond it.
    gone.push_back(Place(Me, UnitTypes::Terran_SCV, 160 + 56 + 420, y));
    Refresh();
    ASSERT_EQ(State->tankSiegeCount, 1);
    for (int i = 1; i <= close; ++i)
      ASSERT_LE(unit->getPosition().getDistance(gone[i]->getPosition()), 96.0);
    ASSERT_TRUE(enemyGroundTargets.inRadius(384, false, unit->getPosition()).empty());
    ASSERT_LE(gone[1]->getDistance(marine), 384);
    std::srand(SeedFor({{24, true}, {2 * siegeChanceDivisor, false}}));
    EXPECT_EQ(Tank(unit)->updateSiege(), joins);
    EXPECT_EQ(unit->getLastCommand().getType() == UnitCommandTypes::Siege, joins);
    for (Unit* dead : gone)
      Match->world().killUnit(dead->getID());
    Step();
  }
}

// The threat check reaches 512 pixels: beyond, the unit is left alone for the next four frames,
// even when an attacker comes up in between.
TEST_F(BramixAgentScenes, AnAttackerWithin512PixelsKeepsTheManeuverOpenOneFartherShutsItForFourFrames)
{
  Load("Crossing.map", Races::Protoss);
  int row = 0;
  for (const auto& [gap, open] : {std::pair{512, true}, std::pair{513, false}})
  {
    SCOPED_TRACE(gap);
    const int y = 100 + 160 * row++;
    Unit* marine = Place(Me, UnitTypes::Terran_Marine, 160, y);
    // Seen by an SCV beyond it.
    Unit* scv = Place(Me, UnitTypes::Terran_SCV, 160 + gap + 140, y);
    Unit* zealot = Place(Foe, UnitTypes::Protoss_Zealot, 160 + gap + 20, y);
    const Position far = zealot->getPosition();
    Match->world().setPosition(zealot->getID(), far.x() + gap - marine->getDistance(zealot), far.y());
    CoolDown(marine);
    Refresh();
    ASSERT_EQ(marine->getDistance(zealot), gap);
    IUnitAgent* agent = Agent(marine);
    EXPECT_FALSE(agent->maneuver(0));
    // Four frames on, the Zealot at 40 pixels and after the Marine, whose weapon cools down.
    Step(4);
    Match->world().setPosition(zealot->getID(), marine->getPosition().x() + 48, marine->getPosition().y());
    Aim(zealot, marine);
    Refresh();
    ASSERT_EQ(marine->getDistance(zealot->getPosition()), 40);
    EXPECT_EQ(agent->maneuver(0), open);
    for (Unit* unit : {marine, zealot, scv})
      Match->world().killUnit(unit->getID());
    Step();
  }
}

// A ready Wraith near an enemy air defence falls back only when outnumbered in the air: alone
// (120 against 4/3 of a Goliath's 125) it does, beside a second Wraith (240) it shoots instead.
TEST_F(BramixAgentScenes, AReadyWraithNearAnAirDefenceFallsBackOnlyWhenOutnumberedInTheAir)
{
  Load("Crossing.map", Races::Terran);
  Enemies->Defences = 1;
  int row = 0;
  for (const auto& [partner, fallsBack] : {std::pair{false, true}, std::pair{true, false}})
  {
    SCOPED_TRACE(partner);
    const int y = 100 + 200 * row++;
    Unit* wraith = Place(Me, UnitTypes::Terran_Wraith, 160, y);
    Unit* other = partner ? Place(Me, UnitTypes::Terran_Wraith, 160 - 40, y) : nullptr;
    Unit* goliath = Place(Foe, UnitTypes::Terran_Goliath, 160 + 200, y);
    ASSERT_LT(wraith->getDistance(goliath->getPosition()), 288);
    EXPECT_EQ(ReadyManeuver(wraith), fallsBack);
    for (Unit* unit : {wraith, other, goliath})
      if (unit != nullptr)
        Match->world().killUnit(unit->getID());
    Step();
  }
}

// A repairable unit is occupied beside an own SCV (within 96 pixels of its centre) only when low
// on health.
TEST_F(BramixAgentScenes, ARepairableUnitIsOccupiedBesideAnScvOnlyWhenLowOnHealth)
{
  Load("Crossing.map", Races::Zerg);
  struct Case
  {
    int hitPoints, scvOffset;
    bool occupied;
  };
  int row = 0;
  // The SCV's left edge, 11 pixels left of its centre, at 96 and 97 pixels from the Vulture's.
  const int edge = 96 + 11;
  for (const Case& c : {Case{40, 60, false}, Case{39, 60, true}, Case{39, 150, false}, Case{39, edge, true},
                        Case{39, edge + 1, false}})
  {
    SCOPED_TRACE(std::to_string(c.hitPoints) + " " + std::to_string(c.scvOffset));
    const int y = 100 + 120 * row++;
    Unit* vulture = Place(Me, UnitTypes::Terran_Vulture, 160, y);
    Unit* scv = Place(Me, UnitTypes::Terran_SCV, 160 + c.scvOffset, y);
    Truth(vulture).hp256 = c.hitPoints * 256;
    Refresh();
    ASSERT_EQ(scv->getDistance(vulture->getPosition()), c.scvOffset - 11);
    std::srand(SeedFor({{200, false}}));
    EXPECT_EQ(Agent(vulture)->isOccupied(), c.occupied);
    for (Unit* unit : {vulture, scv})
      Match->world().killUnit(unit->getID());
    Step();
  }
}

// A repairable unit with an SCV repairing it within 64 pixels of its centre is occupied, whole
// or not, unless the one-in-200 draw skips the look.
TEST_F(BramixAgentScenes, ARepairableUnitIsOccupiedWithAnScvRepairingItWithin64Pixels)
{
  Load("Crossing.map", Races::Zerg);
  ASSERT_FALSE(ownWorkers.empty());
  Unit* elsewhere = ownWorkers[0];
  struct Case
  {
    int scvOffset;
    Order order;
    bool onIt, skipped, occupied;
  };
  // The SCV's left edge is 11 pixels left of its centre.
  const Case cases[] = {{64 + 11, Orders::Repair, true, false, true},  {65 + 11, Orders::Repair, true, false, false},
                        {60, Orders::Move, true, false, false},         {60, Orders::Repair, false, false, false},
                        {60, Orders::Repair, true, true, false}};
  int row = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.scvOffset) + " " + c.order.getName() + " " + std::to_string(c.onIt) + " " +
                 std::to_string(c.skipped));
    const int y = 100 + 120 * row++;
    Unit* vulture = Place(Me, UnitTypes::Terran_Vulture, 160, y);
    Unit* scv = Place(Me, UnitTypes::Terran_SCV, 160 + c.scvOffset, y);
    Truth(scv).order = c.order;
    Truth(scv).target = (c.onIt ? vulture : elsewhere)->getID();
    Refresh();
    ASSERT_EQ(scv->getDistance(vulture->getPosition()), c.scvOffset - 11);
    ASSERT_EQ(scv->getTarget(), c.onIt ? vulture : elsewhere);
    ASSERT_FALSE(Agent(vulture)->isLowHealth());
    std::srand(SeedFor({{200, c.skipped}}));
    EXPECT_EQ(Agent(vulture)->isOccupied(), c.occupied);
    for (Unit* unit : {vulture, scv})
      Match->world().killUnit(unit->getID());
    Step();
  }
}
}  // namespace

namespace
{
// Sieging near a position asks for an enemy within 576 pixels of the tank's centre, the position
// within 416 of the tank, no more sieged tanks within 96 than the race allows, the draw, and no
// enemy in range already; only a siege marks the time.
TEST_F(BramixAgentScenes, ATankSiegesNearAPositionWithAnEnemyNearRoomAmongTheSiegedAndNothingInRange)
{
  Load("Crossing.map", Races::Protoss);
  Research(TechTypes::Tank_Siege_Mode);
  Unit* unit = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160, 224);
  IUnitAgentSiegeTank* tank = Tank(unit);
  const Position at = unit->getPosition();
  auto fromCentre = [&](Unit* other) { return other->getDistance(at); };
  // Sieged tanks as the caller names them: two at 96 pixels of the centre, one at 97.
  Unit* left = PlaceAtGap(Me, UnitTypes::Terran_Marine, 160 - 120, 224, -1, 0, 96, fromCentre);
  Unit* above = PlaceAtGap(Me, UnitTypes::Terran_Marine, 160, 224 - 120, 0, -1, 96, fromCentre);
  Unit* below = PlaceAtGap(Me, UnitTypes::Terran_Marine, 160, 224 + 120, 0, 1, 97, fromCentre);
  Unit* zealot = Place(Foe, UnitTypes::Protoss_Zealot, 160 + 600, 224);
  // Seen from above by a Science Vessel.
  Place(Me, UnitTypes::Terran_Science_Vessel, 160 + 400, 224 - 150);
  ASSERT_EQ(State->tankSiegeCount, 1);
  struct Case
  {
    int enemyGap, targetGap;
    std::vector<Unit*> sieged;
    bool draw, sieges;
  };
  const Case cases[] = {{577, 416, {left, below}, true, false}, {576, 417, {left, below}, true, false},
                        {576, 416, {left, above}, true, false}, {576, 416, {left, below}, false, false},
                        {150, 416, {}, true, false},            {576, 416, {left, below}, true, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.enemyGap) + " " + std::to_string(c.targetGap) + " " +
                 std::to_string(c.sieged.size()) + " " + std::to_string(c.draw));
    Truth(zealot).order = Orders::HoldPosition;
    MoveToGap(zealot, 1, 0, c.enemyGap, fromCentre);
    Position target(at.x() - 20 - c.targetGap, at.y());
    target = Position(target.x() + static_cast<int>(unit->getDistance(target)) - c.targetGap, target.y());
    ASSERT_EQ(unit->getDistance(target), c.targetGap);
    ASSERT_EQ(unit->isInWeaponRange(zealot), c.enemyGap < 576);
    UnitGroup sieged, enemies;
    for (Unit* other : c.sieged)
      sieged.push_back(other);
    enemies.push_back(zealot);
    NearSiegeFrameMap[unit] = State->frame - 1080;
    std::srand(SeedFor({{siegeChanceDivisor, c.draw}}));
    EXPECT_EQ(tank->siegeNearPosition(target, sieged, enemies), c.sieges);
    EXPECT_EQ(unit->getLastCommand().getType() == UnitCommandTypes::Siege, c.sieges);
    EXPECT_EQ(NearSiegeFrameMap[unit], c.sieges ? State->frame : State->frame - 1080);
  }
}

// A tank of the formation sieges within the radius of its place while the sieged tanks within 96
// pixels leave room; in a push, one sieged in the formation before waits 480 frames and a draw of
// 48 after it, 240 more beside two sieged tanks within 256. Nothing without Tank Siege Mode.
TEST_F(BramixAgentScenes, AFormationTankSiegesWithinItsRadiusAndInAPushWaitsAfterItsLastSiege)
{
  Load("Crossing.map", Races::Protoss);
  std::srand(77);
  const int wait = 480 + randomInt(48);
  // Whether a new tank sieges for the formation, its last formation siege `age` frames ago (none
  // for 0), with the radius `reach + slack` about a place 100 pixels to its right.
  auto sieges = [&](Unit* unit, int push, int age, int slack) {
    const Position target(unit->getPosition().x() + 100, unit->getPosition().y());
    State->frame = 5000;
    SiegeFrameMap[unit] = age == 0 ? 1 : State->frame - age;
    std::srand(77);
    Tank(unit)->siegeInFormation(target, static_cast<int>(unit->getDistance(target)) + slack, push);
    return SiegeFrameMap[unit] == State->frame;
  };
  Unit* first = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160, 224);
  ASSERT_EQ(State->tankSiegeCount, 1);
  EXPECT_FALSE(sieges(first, 0, 0, 0));
  Match->world().killUnit(first->getID());
  Research(TechTypes::Tank_Siege_Mode);
  struct Case
  {
    // Sieged tanks within 96, and beyond 96 the one at about 200 and the other at `gap`.
    int push, age, slack, near, farther, gap;
    bool sieges;
  };
  const Case cases[] = {{0, 0, 0, 0, 0, 0, true},          {0, 0, -1, 0, 0, 0, false},
                        {1, 0, 0, 0, 0, 0, true},          {0, 1, 0, 0, 0, 0, true},
                        {1, wait, 0, 0, 0, 0, true},       {1, wait - 1, 0, 0, 0, 0, false},
                        {1, wait, 0, 0, 1, 0, true},       {1, wait, 0, 0, 2, 257, true},
                        {1, wait + 239, 0, 0, 2, 256, false}, {1, wait + 240, 0, 0, 2, 256, true},
                        {0, 0, 0, 1, 0, 0, true},          {0, 0, 0, 2, 0, 0, false},
                        {0, 0, 0, 1, 2, 96, false},        {0, 0, 0, 1, 2, 97, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.push) + " " + std::to_string(c.age) + " " + std::to_string(c.slack) + " " +
                 std::to_string(c.near) + " " + std::to_string(c.farther) + " " + std::to_string(c.gap));
    Unit* unit = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160, 224);
    const Position at = unit->getPosition();
    auto fromCentre = [&](Unit* other) { return other->getDistance(at); };
    std::vector<Unit*> gone = {unit};
    for (int i = 0; i < c.near; ++i)
      gone.push_back(PlaceAtGap(Me, UnitTypes::Terran_Siege_Tank_Siege_Mode, 160, 224 + (i == 0 ? -100 : 100), 0,
                                i == 0 ? -1 : 1, 90, fromCentre));
    if (c.farther > 0)
    {
      gone.push_back(Place(Me, UnitTypes::Terran_Siege_Tank_Siege_Mode, 160 - 40, 224 - 220));
      ASSERT_GT(fromCentre(gone.back()), 96);
      ASSERT_LE(fromCentre(gone.back()), 256);
    }
    if (c.farther > 1)
      gone.push_back(PlaceAtGap(Me, UnitTypes::Terran_Siege_Tank_Siege_Mode, 160, 224 + c.gap + 20, 0, 1, c.gap,
                                fromCentre));
    ASSERT_EQ(siegeTanksSnapshot(55, 56).size(), gone.size() - 1);
    EXPECT_EQ(sieges(unit, c.push, c.age, c.slack), c.sieges);
    EXPECT_EQ(unit->getLastCommand().getType() == UnitCommandTypes::Siege, c.sieges);
    Remove(gone);
  }
}

// The strength near a unit: the own war units within 320 pixels and the enemy's armed non-workers
// in play within 416, each with a weapon for a layer asked.
TEST_F(BramixAgentScenes, TheStrengthNearAUnitCountsArmedUnitsOfTheLayersAskedWithin320OwnAnd416Enemy)
{
  Load("Crossing.map", Races::Protoss);
  Unit* marine = Place(Me, UnitTypes::Terran_Marine, 160, 224);
  auto fromMarine = [&](Unit* other) { return other->getDistance(marine); };
  PlaceAtGap(Me, UnitTypes::Terran_Marine, 160, 224 + 340, 0, 1, 320, fromMarine);
  PlaceAtGap(Me, UnitTypes::Terran_Marine, 160, 224 - 340, 0, -1, 321, fromMarine);
  Place(Me, UnitTypes::Terran_Valkyrie, 160 - 250, 224);
  // Seen from above by a Science Vessel; the enemies hold their places, one held in stasis.
  Place(Me, UnitTypes::Terran_Science_Vessel, 160 + 300, 224);
  Unit* zealot = PlaceAtGap(Foe, UnitTypes::Protoss_Zealot, 160 + 430, 224, 1, 0, 416, fromMarine);
  std::vector<Unit*> enemies = {zealot, PlaceAtGap(Foe, UnitTypes::Protoss_Zealot, 160 - 430, 224, -1, 0, 417, fromMarine),
                                Place(Foe, UnitTypes::Protoss_Probe, 160 + 100, 224 + 60),
                                Place(Foe, UnitTypes::Protoss_Dragoon, 160 + 300, 224 - 100),
                                Place(Foe, UnitTypes::Protoss_Zealot, 160 + 300, 224 + 100)};
  for (Unit* enemy : enemies)
    Truth(enemy).order = Orders::HoldPosition;
  Unit* dragoon = enemies[3];
  Unit* frozen = enemies[4];
  Truth(frozen).status.stasisTimer = 200;
  Refresh();
  for (Unit* enemy : enemies)
    ASSERT_LE(fromMarine(enemy), enemy == enemies[1] ? 417 : 416);
  ASSERT_TRUE(Agent(frozen)->isDisabled());
  const int dragoonPoints = Agent(dragoon)->getHitPointsAndShields();
  const int zealotPoints = Agent(zealot)->getHitPointsAndShields();
  const int valkyriePoints = UnitTypes::Terran_Valkyrie.maxHitPoints();
  EXPECT_EQ(sumOwnStrengthNear(marine, true, false), 80);
  EXPECT_EQ(sumOwnStrengthNear(marine, false, true), 80 + valkyriePoints);
  EXPECT_EQ(sumOwnStrengthNear(marine, false, false), 0);
  EXPECT_EQ(sumEnemyStrengthNear(marine, true, false), zealotPoints + dragoonPoints);
  EXPECT_EQ(sumEnemyStrengthNear(marine, false, true), dragoonPoints);
  EXPECT_EQ(sumEnemyStrengthNear(marine, false, false), 0);
}

// Far from enemies, against Zerg, a tank sieges by the second draw when an enemy stands within 576
// pixels of its centre and no sieged tank is near, or within 499 beside a sieged neighbour; the
// siege then counts from a draw of up to 167 frames on.
TEST_F(BramixAgentScenes, FarFromEnemiesATankSiegesByTheDrawWithAnEnemyWithin576AloneAnd499BesideANeighbour)
{
  Load("Crossing.map", Races::Terran);
  Enemies->setEnemyRace(Races::Zerg);
  Research(TechTypes::Tank_Siege_Mode);
  int row = 0;
  // The last two rows with the one-in-twice-the-divisor draw answering no.
  for (const auto& [neighbour, gap, drawn, sieges] :
       {std::tuple{false, 576, true, true}, std::tuple{false, 577, true, false}, std::tuple{true, 499, true, true},
        std::tuple{true, 500, true, false}, std::tuple{false, 576, false, false}, std::tuple{true, 499, false, false}})
  {
    SCOPED_TRACE(std::to_string(neighbour) + " " + std::to_string(gap) + " " + std::to_string(drawn));
    const int y = 100 + 200 * (row++ % 4);
    Unit* unit = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160, y);
    const Position at = unit->getPosition();
    auto fromCentre = [&](Unit* other) { return other->getDistance(at); };
    std::vector<Unit*> gone = {unit};
    // The neighbour on the far side, out of reach of the enemy.
    if (neighbour)
      gone.push_back(Place(Me, UnitTypes::Terran_Siege_Tank_Siege_Mode, 160 - 150, y));
    // Seen from above by a Science Vessel out of the Marine's range.
    gone.push_back(Place(Me, UnitTypes::Terran_Science_Vessel, 160 + gap - 150, y - 150));
    Unit* marine = PlaceAtGap(Foe, UnitTypes::Terran_Marine, 160 + gap + 10, y, 1, 0, gap, fromCentre);
    gone.push_back(marine);
    Truth(marine).order = Orders::HoldPosition;
    Refresh();
    ASSERT_EQ(fromCentre(marine), gap);
    ASSERT_TRUE(enemyGroundTargets.inRadius(384, false, at).empty());
    if (neighbour)
    {
      ASSERT_LE(fromCentre(gone[1]), 192);
      ASSERT_GT(fromCentre(gone[1]), 96);
      ASSERT_GT(gone[1]->getDistance(marine), 384);
    }
    const unsigned int seed = SeedFor({{24, true}, {2 * siegeChanceDivisor, drawn}});
    const int delay = randomInt(168);
    std::srand(seed);
    EXPECT_EQ(Tank(unit)->updateSiege(), sieges);
    EXPECT_EQ(unit->getLastCommand().getType() == UnitCommandTypes::Siege, sieges);
    if (sieges)
    {
      EXPECT_EQ(SiegeStartMap[unit], State->frame + delay);
    }
    Remove(gone);
  }
}

// A sieged tank with an enemy in range and its weapon cooling down restarts its siege's time,
// one ready keeps it; with none in range it unsieges for an enemy within 64 pixels of its centre.
// Otherwise a siege held for the formation stays without a push, and in a push until 240 frames
// and a draw of 168 after the formation's siege; then the siege ends past 120 frames and a draw of 48.
TEST_F(BramixAgentScenes, ASiegedTankUnsiegesByItsSiegesAgeAndTheFormationsTimeOrForAnEnemyWithin64)
{
  Load("Crossing.map", Races::Protoss);
  Unit* unit = Place(Me, UnitTypes::Terran_Siege_Tank_Siege_Mode, 160, 224);
  IUnitAgentSiegeTank* tank = Tank(unit);
  const Position at = unit->getPosition();
  auto fromCentre = [&](Unit* other) { return other->getDistance(at); };
  Unit* dragoon = PlaceAtGap(Foe, UnitTypes::Protoss_Dragoon, 160 + 250, 224, 1, 0, 250, fromCentre);
  Truth(dragoon).order = Orders::HoldPosition;
  ASSERT_TRUE(unit->isSieged());
  ASSERT_TRUE(unit->isInWeaponRange(dragoon));
  CoolDown(unit);
  Refresh();
  SiegeStartMap[unit] = 7;
  tank->updateUnsiege(0, false);
  EXPECT_EQ(SiegeStartMap[unit], State->frame);
  Truth(unit).status.groundCooldown = Truth(unit).status.airCooldown = 0;
  Refresh();
  ASSERT_TRUE(tank->isWeaponReady());
  SiegeStartMap[unit] = 7;
  tank->updateUnsiege(0, false);
  EXPECT_EQ(SiegeStartMap[unit], 7);
  EXPECT_EQ(unit->getLastCommand().getType(), UnitCommandTypes::None);
  Match->world().killUnit(dragoon->getID());
  Step();

  std::srand(5);
  const int first = randomInt(168), second = randomInt(48);
  std::srand(5);
  const int only = randomInt(48);
  struct Case
  {
    int mark, push, markAge, siegeAge;  // mark 1: held by the defence, 2: by the formation
    bool unsieges;
  };
  const Case cases[] = {{1, 0, 0, 120 + only, false},             {1, 0, 0, 121 + only, true},
                        {2, 0, 9999, 9999, false},                {2, 1, 239 + first, 9999, false},
                        {2, 1, 240 + first, 120 + second, false}, {2, 1, 240 + first, 121 + second, true}};
  int row = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.mark) + " " + std::to_string(c.push) + " " + std::to_string(c.markAge) + " " +
                 std::to_string(c.siegeAge));
    Unit* other = Place(Me, UnitTypes::Terran_Siege_Tank_Siege_Mode, 160 - 100, 100 + 60 * row++);
    ASSERT_TRUE(enemyGroundTargets.empty());
    State->frame = 20000;
    SiegeFrameMap[other] = c.mark == 1 ? 1 : State->frame - c.markAge;
    SiegeStartMap[other] = State->frame - c.siegeAge;
    std::srand(5);
    Tank(other)->updateUnsiege(c.push, false);
    EXPECT_EQ(other->getLastCommand().getType() == UnitCommandTypes::Unsiege, c.unsieges);
    Match->world().killUnit(other->getID());
  }
  // A Photon Cannon at 65 pixels leaves a fresh siege alone, one at 64 ends it.
  Unit* cannon = Place(Foe, UnitTypes::Protoss_Photon_Cannon, 160 + 84, 224);
  for (const int gap : {65, 64})
  {
    MoveToGap(cannon, 1, 0, gap, fromCentre);
    ASSERT_EQ(enemyGroundTargets.size(), 1u);
    ASSERT_TRUE(enemyGroundTargets.inWeaponRangeOf(unit).empty());
    SiegeStartMap[unit] = State->frame;
    tank->updateUnsiege(0, false);
    EXPECT_EQ(unit->getLastCommand().getType() == UnitCommandTypes::Unsiege, gap == 64) << gap;
  }
}

// An idle unit sent on: from more than 200 pixels, or by the one-in-ten draw, it attack-moves to
// the place, or with a range to a random spot there unless that lies more than one and a half
// ranges off by ground; nearer it steps 15 pixels towards the place, or to the random spot, and
// within 32 it stays.
// An idle light fighter beside an own tank with an enemy in its range takes the place 96 pixels
// in front of that tank, towards the enemy; else it goes on to its place.
TEST_F(BramixAgentScenes, AnIdleLightFighterBesideATankWithATargetTakesThePlaceInFrontOfTheTank)
{
  Load("Crossing.map", Races::Zerg);
  for (const auto& [dx, beside] : {std::pair{100, true}, std::pair{420, false}})
  {
    SCOPED_TRACE(dx);
    Unit* marine = Place(Me, UnitTypes::Terran_Marine, 160, 224);
    Unit* tank = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160 - 100, 224);
    Unit* zergling = Place(Foe, UnitTypes::Zerg_Zergling, 160 + dx, 224);
    Truth(zergling).order = Orders::HoldPosition;
    Refresh();
    ASSERT_EQ(siegeTanksSnapshot.size(), 1u);
    ASSERT_EQ(tank->isInWeaponRange(zergling), beside);
    const Position target(marine->getPosition().x() + 600, marine->getPosition().y());
    // Past the one-in-80 skip of the tanks; the far draw taken, so that the place is the target.
    std::srand(SeedFor({{80, false}, {10, true}}));
    EXPECT_TRUE(Agent(marine)->attackMoveIdleTo(target, 0));
    EXPECT_EQ(marine->getLastCommand().getType(), UnitCommandTypes::Attack_Move);
    EXPECT_EQ(marine->getLastCommand().getTargetPosition(),
              beside ? getPositionTowards(96, false, tank->getPosition(), zergling->getPosition()) : target);
    Remove({marine, tank, zergling});
  }
}

// The tank counts with its edge within 224 pixels of the fighter's centre.
TEST_F(BramixAgentScenes, OnlyATankWithin224PixelsOfAnIdleLightFighterTakesItInFront)
{
  Load("Crossing.map", Races::Zerg);
  for (const auto& [gap, beside] : {std::pair{224, true}, std::pair{225, false}})
  {
    SCOPED_TRACE(gap);
    Unit* marine = Place(Me, UnitTypes::Terran_Marine, 160, 224);
    const Position at = marine->getPosition();
    auto fromMarine = [&](Unit* other) { return other->getDistance(at); };
    Unit* tank = PlaceAtGap(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160 - gap - 20, 224, -1, 0, gap, fromMarine);
    // Below the tank, in its range and out of the Marine's sight.
    Unit* zergling = Place(Foe, UnitTypes::Zerg_Zergling, tank->getPosition().x() - Base.x(), 224 + 110);
    Truth(zergling).order = Orders::HoldPosition;
    Refresh();
    ASSERT_EQ(fromMarine(tank), gap);
    ASSERT_TRUE(tank->isInWeaponRange(zergling));
    ASSERT_TRUE(marine->isIdle());
    const Position target(at.x() + 600, at.y());
    std::srand(SeedFor({{80, false}, {10, true}}));
    EXPECT_TRUE(Agent(marine)->attackMoveIdleTo(target, 0));
    EXPECT_EQ(marine->getLastCommand().getTargetPosition(),
              beside ? getPositionTowards(96, false, tank->getPosition(), zergling->getPosition()) : target);
    Remove({marine, tank, zergling});
  }
}

TEST_F(BramixAgentScenes, AnIdleUnitAttackMovesToThePlaceOrARandomSpotThereAndStepsTowardsItFromNear)
{
  Load("Crossing.map", Races::Zerg);
  int row = 0;
  // The place's distance, the spot's range and the draw's answer.
  for (const auto& [gap, range, anyway] :
       {std::tuple{201, 0, false}, std::tuple{200, 0, false}, std::tuple{33, 0, false}, std::tuple{32, 0, false},
        std::tuple{100, 0, true}, std::tuple{100, 60, false}, std::tuple{300, 60, false}})
  {
    SCOPED_TRACE(std::to_string(gap) + " " + std::to_string(range) + " " + std::to_string(anyway));
    Unit* marine = Place(Me, UnitTypes::Terran_Marine, 160, 100 + 50 * row++);
    IUnitAgent* agent = Agent(marine);
    const Position at = marine->getPosition();
    Position target(at.x() + gap, at.y());
    target = Position(target.x() + gap - static_cast<int>(marine->getDistance(target)), target.y());
    ASSERT_EQ(marine->getDistance(target), gap);
    const unsigned int seed = SeedFor({{80, false}, {10, anyway}});
    const Position spot = range > 0 ? getRandomMapPosition(range, target) : Positions::None;
    Position expected = target;
    if (range > 0)
    {
      ASSERT_NE(spot, target);
      expected = spot;
    }
    else if (!anyway && gap <= 200)
      expected = getPositionTowards(15, false, at, target);
    std::srand(seed);
    const UnitCommand before = marine->getLastCommand();
    EXPECT_TRUE(agent->attackMoveIdleTo(target, range));
    if (gap <= 32)
    {
      EXPECT_EQ(marine->getLastCommand().getType(), before.getType());
      continue;
    }
    EXPECT_EQ(marine->getLastCommand().getType(), UnitCommandTypes::Attack_Move);
    EXPECT_EQ(marine->getLastCommand().getTargetPosition(), expected);
  }
}

// From near, the random spot at the place is taken only while it lies under 448 by ground from
// the unit's tile; a spot farther gives way to the 15-pixel step towards the place. Far out
// east, so that the spot's tile is read with its true column.
TEST_F(BramixAgentScenes, FromNearTheRandomSpotIsTakenOnlyUnder448ByGround)
{
  Load("Crossing.map", Races::Zerg);
  constexpr int Range = 320;
  for (const auto& [least, most] : {std::pair{400, 447}, std::pair{448, 520}})
  {
    SCOPED_TRACE(std::to_string(least) + ".." + std::to_string(most));
    Unit* marine = Place(Me, UnitTypes::Terran_Marine, 3000, 2000);
    const Position at = marine->getPosition();
    const TilePosition tile = marine->getTilePosition();
    const Position target(at.x() + 150, at.y());
    ASSERT_LE(marine->getDistance(target), 200);
    // The first seed past both draws whose spot lies east of the unit at the distance wanted.
    unsigned int seed = 1;
    Position spot = Positions::None;
    int distance = -1;
    for (; seed < 20000; ++seed)
    {
      std::srand(seed);
      if (oneIn(80) || oneIn(10))
        continue;
      spot = getRandomMapPosition(Range, target);
      distance = getGroundDistance(tile, TilePosition(spot.x() / 32, spot.y() / 32));
      if (distance >= least && distance <= most && spot.x() >= at.x() + 352)
        break;
    }
    ASSERT_LT(seed, 20000u);
    std::srand(seed);
    EXPECT_TRUE(Agent(marine)->attackMoveIdleTo(target, Range));
    EXPECT_EQ(marine->getLastCommand().getType(), UnitCommandTypes::Attack_Move);
    EXPECT_EQ(marine->getLastCommand().getTargetPosition(),
              distance < 448 ? spot : getPositionTowards(15, false, at, target))
        << distance;
    Remove({marine});
  }
}
}  // namespace
