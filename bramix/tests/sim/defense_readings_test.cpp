// What the defense manager and the unit agents read of the base, border and repairer managers,
// on Crossing with those managers wired as the main manager wires them: the bases are the ones
// the base manager records from the own Command Centers, the border the one the border manager
// computes from them, the wanted repairers the repairer manager's own count.
#include "DefenseScene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

using namespace BWAPI;

namespace
{
class BramixDefenseReadings : public DefenseScene
{
protected:
  // An own Command Center on the natural, recorded and active from the frame on.
  BWTA::BaseLocation* ExpandToNatural(int frame)
  {
    BWTA::BaseLocation* natural = Home->getNaturalExpansion();
    if (natural == nullptr)
      return nullptr;
    Place(Me, UnitTypes::Terran_Command_Center, natural->getPosition().x(), natural->getPosition().y());
    ActivateBases(frame);
    return natural;
  }

  BWTA::BaseLocation* Start() { return BWTA::getStartLocation(Broodwar->self()); }

  // On Crossing against Terran, the main and the natural the two active bases; the natural.
  BWTA::BaseLocation* MainAndNaturalActive()
  {
    Load("Crossing.map", Races::Terran);
    Wire();
    BWTA::BaseLocation* natural = ExpandToNatural(240);
    EXPECT_EQ(Bases->getActiveBases().size(), natural != nullptr ? 2u : 1u);
    return natural;
  }

  // The point the given pixels beyond the natural on the line from the main.
  Position BeyondNatural(BWTA::BaseLocation* natural, double pixels)
  {
    const Position from = Start()->getPosition(), to = natural->getPosition();
    const double length = from.getDistance(to);
    return Position(to.x() + static_cast<int>((to.x() - from.x()) * pixels / length),
                    to.y() + static_cast<int>((to.y() - from.y()) * pixels / length));
  }

  // The centre of the mineral fields within 300 pixels of the base location.
  Position MineralLineOf(BWTA::BaseLocation* location)
  {
    return mineralFields.inRadius(300, false, location->getPosition()).getCenter();
  }
};

TEST_F(BramixDefenseReadings, ALowHealthWraithRetreatsToTheMineralLineOfTheNearestActiveBase)
{
  BWTA::BaseLocation* natural = MainAndNaturalActive();
  ASSERT_NE(natural, nullptr);
  // Beyond the natural as seen from the main, a Goliath further out on the same line, in sight
  // but out of range.
  const Position at = BeyondNatural(natural, 160), enemy = BeyondNatural(natural, 370);
  Unit* wraith = Place(Me, UnitTypes::Terran_Wraith, at.x(), at.y());
  Unit* goliath = Place(Foe, UnitTypes::Terran_Goliath, enemy.x(), enemy.y());
  ASSERT_NE(goliath, nullptr);
  Truth(wraith).hp256 = 30 * 256;
  Refresh();
  ASSERT_TRUE(goliath->isVisible());
  ASSERT_FALSE(goliath->isInWeaponRange(wraith));
  IUnitAgent* agent = IUnitAgent::factory(wraith, false);
  ASSERT_TRUE(agent->isLowHealth());
  EXPECT_TRUE(agent->maneuver(0));
  EXPECT_EQ(wraith->getLastCommand().getType(), UnitCommandTypes::Right_Click_Position);
  EXPECT_EQ(wraith->getLastCommand().getTargetPosition(), MineralLineOf(natural));
}

// A low-health flyer retreats within its region only away from the air attackers within 384
// pixels: one at 384 on the way to the retreat point keeps it there, one at 385 is not counted.
TEST_F(BramixDefenseReadings, ALowHealthWraithRetreatsPastAnAirAttackerOnItsWayOnlyFrom385)
{
  MainAndNaturalActive();
  const Position retreat = MineralLineOf(Start());
  const Position depot = Start()->getPosition();
  const double length = retreat.getDistance(depot);
  ASSERT_GT(length, 0.0);
  // 600 pixels out from the mineral line, over the depot.
  const auto along = [&](double pixels) {
    return Position(retreat.x() + static_cast<int>((depot.x() - retreat.x()) * pixels / length),
                    retreat.y() + static_cast<int>((depot.y() - retreat.y()) * pixels / length));
  };
  const Position at = along(600);
  ASSERT_EQ(BWTA::getRegion(at), BWTA::getRegion(retreat));
  for (const auto& [distance, retreats] : {std::pair{384, false}, std::pair{385, true}})
  {
    SCOPED_TRACE(distance);
    Unit* wraith = Place(Me, UnitTypes::Terran_Wraith, at.x(), at.y());
    Unit* enemy = Place(Foe, UnitTypes::Terran_Wraith, along(600 - distance).x(), along(600 - distance).y());
    ASSERT_NE(enemy, nullptr);
    // Onto the pixel below the distance, as the distance runs from the attacker's edge.
    const auto onto = [&] { return enemy->getDistance(at) > distance - 1 && enemy->getDistance(at) <= distance; };
    for (int pixels = 600 - distance; !onto() && std::abs(pixels - (600 - distance)) <= 64;)
    {
      pixels -= enemy->getDistance(at) <= distance - 1 ? 1 : -1;
      Match->world().setPosition(enemy->getID(), along(pixels).x(), along(pixels).y());
      Refresh();
    }
    ASSERT_TRUE(onto()) << enemy->getDistance(at);
    Truth(wraith).hp256 = 30 * 256;
    Refresh();
    ASSERT_TRUE(enemy->isVisible());
    ASSERT_EQ(getRetreatPoint(at), retreat);
    IUnitAgent* agent = IUnitAgent::factory(wraith, false);
    ASSERT_TRUE(agent->isLowHealth());
    const int frame = frameCopy;
    EXPECT_EQ(agent->maneuver(0), retreats);
    EXPECT_EQ(wraith->getLastCommand().getType() == UnitCommandTypes::Right_Click_Position &&
                  wraith->getLastCommand().getTargetPosition() == retreat,
              retreats);
    if (retreats)
    {
      // The retreat holds off the next manoeuvre for twelve frames.
      frameCopy = frame + 11;
      EXPECT_FALSE(agent->maneuver(0));
      frameCopy = frame + 12;
      EXPECT_TRUE(agent->maneuver(0));
      frameCopy = frame;
    }
    for (Unit* unit : {wraith, enemy})
      Match->world().killUnit(unit->getID());
    Step();
  }
}

// A low-health ground unit outside the enemy's start region falls back to the nearest active
// base only when on its own: another war unit within 256 pixels keeps it there.
TEST_F(BramixDefenseReadings, ALowHealthVultureRetreatsToTheNearestActiveBaseOnlyWhenAlone)
{
  BWTA::BaseLocation* natural = MainAndNaturalActive();
  ASSERT_NE(natural, nullptr);
  // The attack target falls back on the one possible start, which it takes as the enemy's.
  Enemies->getAttackTargetPosition();
  Enemies->onFrame();
  for (const auto& [partnered, retreats] : {std::pair{false, true}, std::pair{true, false}})
  {
    SCOPED_TRACE(partnered);
    // Past the natural's region, a Zealot in sight but too far to be a threat to step away from.
    const Position at = BeyondNatural(natural, 480), enemy = BeyondNatural(natural, 680);
    Unit* vulture = Place(Me, UnitTypes::Terran_Vulture, at.x(), at.y());
    Unit* zealot = Place(Foe, UnitTypes::Protoss_Zealot, enemy.x(), enemy.y());
    Unit* partner = partnered ? Place(Me, UnitTypes::Terran_Vulture, at.x(), at.y() + 64) : nullptr;
    Truth(vulture).hp256 = 30 * 256;
    Refresh();
    ASSERT_TRUE(zealot->isVisible());
    BWTA::Region* here = BWTA::getRegion(vulture->getPosition());
    ASSERT_NE(enemyProfile->getEnemyStartRegion(), nullptr);
    ASSERT_NE(here, enemyProfile->getEnemyStartRegion());
    ASSERT_NE(here, BWTA::getRegion(MineralLineOf(natural)));
    IUnitAgent* agent = IUnitAgent::factory(vulture, false);
    ASSERT_TRUE(agent->isLowHealth());
    EXPECT_EQ(agent->maneuver(0), retreats);
    EXPECT_EQ(vulture->getLastCommand().getType() == UnitCommandTypes::Right_Click_Position &&
                  vulture->getLastCommand().getTargetPosition() == MineralLineOf(natural),
              retreats);
    for (Unit* unit : {vulture, zealot, partner})
      if (unit != nullptr)
        Match->world().killUnit(unit->getID());
    Step();
  }
}

// The retreat goes to the base nearest by the game's approximate distance, which counts 3/8 of
// the smaller offset: from a point straight off one base and aslant off the other, the straight
// one wins although the other's larger offset is shorter.
TEST_F(BramixDefenseReadings, TheRetreatPointIsTheActiveBaseNearestByApproximateDistance)
{
  BWTA::BaseLocation* natural = MainAndNaturalActive();
  ASSERT_NE(natural, nullptr);
  const Position spot = natural->getPosition() + Position(800, -150);
  const Position main = Start()->getPosition();
  ASSERT_EQ(spot.getApproxDistance(natural->getPosition()), 800);
  // 736 and 618 off the main: 736 + 231 + 7 - 46 - 11.
  ASSERT_EQ(Position(std::abs(spot.x() - main.x()), std::abs(spot.y() - main.y())), Position(736, 618));
  ASSERT_EQ(spot.getApproxDistance(main), 917);
  EXPECT_EQ(getRetreatPoint(spot), MineralLineOf(natural));
}

// Of two active bases at the same approximate distance the first in the base manager's order is
// kept; a pixel nearer to the other, that one.
TEST_F(BramixDefenseReadings, OfActiveBasesAtEqualDistanceTheRetreatGoesToTheFirst)
{
  BWTA::BaseLocation* natural = MainAndNaturalActive();
  ASSERT_NE(natural, nullptr);
  const std::set<Base*> active = Bases->getActiveBases();
  BWTA::BaseLocation* first = (*active.begin())->baseLocation;
  BWTA::BaseLocation* second = (*active.rbegin())->baseLocation;
  const Position a = first->getPosition(), b = second->getPosition();
  const Position middle((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
  // A point off the middle where the distances tie and one where the second is a pixel nearer.
  Position tie = Positions::None, nearer = Positions::None;
  for (int dx = -64; dx <= 64 && (tie == Positions::None || nearer == Positions::None); ++dx)
    for (int dy = -64; dy <= 64; ++dy)
    {
      const Position spot = middle + Position(dx, dy);
      const int difference = spot.getApproxDistance(a) - spot.getApproxDistance(b);
      if (difference == 0 && tie == Positions::None)
        tie = spot;
      if (difference == 1 && nearer == Positions::None)
        nearer = spot;
    }
  ASSERT_NE(tie, Positions::None);
  ASSERT_NE(nearer, Positions::None);
  EXPECT_EQ(getRetreatPoint(tie), MineralLineOf(first));
  EXPECT_EQ(getRetreatPoint(nearer), MineralLineOf(second));
}

// Over a grid of spots round the two bases, whichever axis the longer offset lies on, the retreat
// goes to the base nearer by the game's approximate distance (ties left out).
TEST_F(BramixDefenseReadings, EverywhereTheRetreatGoesToTheBaseNearerByApproximateDistance)
{
  BWTA::BaseLocation* natural = MainAndNaturalActive();
  ASSERT_NE(natural, nullptr);
  const Position a = Start()->getPosition(), b = natural->getPosition();
  int checked = 0, toNatural = 0, wrong = 0;
  for (int x = std::min(a.x(), b.x()) - 640; x <= std::max(a.x(), b.x()) + 640; x += 37)
    for (int y = std::min(a.y(), b.y()) - 640; y <= std::max(a.y(), b.y()) + 640; y += 37)
    {
      const Position spot(x, y);
      const int toA = spot.getApproxDistance(a), toB = spot.getApproxDistance(b);
      if (toA == toB)
        continue;
      ++checked;
      toNatural += toB < toA ? 1 : 0;
      if (getRetreatPoint(spot) != MineralLineOf(toB < toA ? natural : Start()))
        ++wrong;
    }
  EXPECT_EQ(wrong, 0) << checked;
  EXPECT_GT(toNatural, 0);
  EXPECT_LT(toNatural, checked);
}

TEST_F(BramixDefenseReadings, ZerglingsAtAnOwnExpansionRaiseTheAlarmAndAreThePositionToDefend)
{
  Load("Crossing.map", Races::Zerg);
  Wire();
  BWTA::BaseLocation* natural = ExpandToNatural(6720);
  ASSERT_NE(natural, nullptr);
  const Position at = natural->getPosition();
  for (int i = 0; i < 4; ++i)
    Place(Foe, UnitTypes::Zerg_Zergling, at.x() + 96 + 20 * i, at.y() + 96);
  At(6745);
  Manager->update();
  EXPECT_EQ(Manager->alarm, 1);
  EXPECT_TRUE(Manager->expansionAlarm);
  EXPECT_FALSE(Manager->airAttack);
  ASSERT_TRUE(Manager->hasPositionToDefend());
  EXPECT_EQ(Manager->_getPositionToDefend(), at);
}

TEST_F(BramixDefenseReadings, EveryActiveBaseGetsATankAsPositionDefenderOnItsDefenseSpot)
{
  Load("Crossing.map", Races::Terran);
  Wire();
  BWTA::BaseLocation* natural = ExpandToNatural(8400);
  ASSERT_NE(natural, nullptr);
  for (int i = 0; i < 5; ++i)
    PlaceNearHome(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, -96 + 48 * i, 160);
  ASSERT_EQ(ownSiegeTanks.size(), 5u);
  At(9120);
  Manager->update();
  const Position home = baseLocationDefensePosition(Start()), expansion = baseLocationDefensePosition(natural);
  std::multiset<Position> spots;
  for (const auto& [tank, spot] : positionDefenders)
    spots.insert(spot);
  EXPECT_EQ(spots, (std::multiset<Position>{home, expansion}));
  // The start base's spot is the home defense position from then on, set on frames of 240.
  EXPECT_EQ(State->defensePosition, home);
  State->defensePosition = Positions::None;
  At(9240);
  Manager->update();
  EXPECT_EQ(State->defensePosition, Positions::None);
}

// Each base spot keeps a single tank frame after frame; the rest stay in the army.
TEST_F(BramixDefenseReadings, EachBaseSpotKeepsOneTankOverLaterFrames)
{
  Load("Crossing.map", Races::Terran);
  Wire();
  BWTA::BaseLocation* natural = ExpandToNatural(8400);
  ASSERT_NE(natural, nullptr);
  for (int i = 0; i < 6; ++i)
    PlaceNearHome(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, -96 + 48 * i, 160);
  const Position home = baseLocationDefensePosition(Start()), expansion = baseLocationDefensePosition(natural);
  for (int frame = 9120; frame <= 9360; frame += 120)
  {
    At(frame);
    Manager->update();
    std::multiset<Position> spots;
    for (const auto& [tank, spot] : positionDefenders)
      spots.insert(spot);
    EXPECT_EQ(spots, (std::multiset<Position>{home, expansion})) << frame;
  }
}

TEST_F(BramixDefenseReadings, AnEarlyAttackRaisesTheWantedRepairersToTwoOrToOneWithChokeWorkers)
{
  Load("Crossing.map", Races::Zerg);
  Wire();
  for (int i = 0; i < 2; ++i)
    PlaceNearHome(Foe, UnitTypes::Zerg_Zergling, 96 + 24 * i, 96);
  const struct
  {
    int chokeWorkers;
    unsigned int before, after;
  } cases[] = {{0, 0, 2}, {1, 0, 1}, {0, 3, 3}, {0, 1, 2}, {1, 2, 2}};
  int frame = 5040;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.chokeWorkers) + " " + std::to_string(c.before));
    State->chokeSCVs = c.chokeWorkers;
    Repairers->wantedRepairers = c.before;
    At(frame);
    Manager->update();
    ASSERT_EQ(Manager->earlyBaseAttack, 1);
    EXPECT_EQ(Repairers->wantedRepairers, c.after);
    frame += 120;
  }
}

// An expansion from frame 1 to 8000 holds the natural's chokepoint for 3360 frames.
TEST_F(BramixDefenseReadings, OnlyAnExpansionByFrame8000HoldsTheNaturalsChokepoint)
{
  struct Case
  {
    int expansionFrame, frame;
    bool natural;
  };
  for (const Case& c : {Case{8000, 8000, true}, Case{8001, 8001, false}, Case{1, 3000, true}, Case{0, 3000, false}})
  {
    Load("Crossing.map", Races::Zerg);
    Wire();
    ActivateBases(12);
    State->expansionFrame = c.expansionFrame;
    At(c.frame);
    Manager->update();
    EXPECT_EQ(State->defenseChokepoints == std::vector<BWTA::Chokepoint*>{Home->getNaturalChokepoint()}, c.natural)
        << c.expansionFrame << " " << c.frame;
    Unload();
  }
}

TEST_F(BramixDefenseReadings, PastTheNaturalsTimeWithoutABunkerThereTheDefendedChokepointIsTheBorders)
{
  Load("Crossing.map", Races::Zerg);
  Wire();
  ActivateBases(12);
  const std::vector<BWTA::Chokepoint*> border(Border->ownBorder.begin(), Border->ownBorder.end());
  ASSERT_FALSE(border.empty());
  BWTA::Chokepoint* naturalChoke = Home->getNaturalChokepoint();
  ASSERT_NE(naturalChoke, nullptr);
  ASSERT_EQ(std::count(border.begin(), border.end(), naturalChoke), 0);
  State->expansionFrame = 3000;
  At(3000 + 3360);
  Manager->update();
  EXPECT_EQ(State->defenseChokepoints, std::vector<BWTA::Chokepoint*>{naturalChoke});

  At(3000 + 3361);
  Manager->update();
  EXPECT_TRUE(Manager->borderChanged);
  EXPECT_EQ(State->defenseChokepoints, border);
  EXPECT_EQ(Home->getHomeChokepoint(), State->currentDefenseChokepoint());
}

// Past the natural's time a Bunker whose edge is within 288 pixels of the natural's chokepoint
// still holds that chokepoint.
TEST_F(BramixDefenseReadings, ABunkerWithin288PixelsOfTheNaturalsChokepointHoldsIt)
{
  for (const int edge : {288, 289})
  {
    SCOPED_TRACE(edge);
    Load("Crossing.map", Races::Zerg);
    Wire();
    ActivateBases(12);
    BWTA::Chokepoint* naturalChoke = Home->getNaturalChokepoint();
    ASSERT_NE(naturalChoke, nullptr);
    const Position c = naturalChoke->getCenter();
    // Towards the natural, so the Bunker stands on the map.
    const int side = Home->getNaturalExpansion()->getPosition().x() < c.x() ? -1 : 1;
    Unit* bunker = Place(Me, UnitTypes::Terran_Bunker, c.x() + side * (edge + 24), c.y());
    ASSERT_NE(bunker, nullptr);
    for (int tries = 0; tries < 3; ++tries)
    {
      const int off = edge - static_cast<int>(bunker->getDistance(c));
      Match->world().setPosition(bunker->getID(), bunker->getPosition().x() + side * off, bunker->getPosition().y());
      Step();
    }
    ASSERT_EQ(static_cast<int>(bunker->getDistance(c)), edge);
    State->expansionFrame = 0;
    At(6000);
    Manager->update();
    EXPECT_EQ(State->defenseChokepoints == std::vector<BWTA::Chokepoint*>{naturalChoke}, edge == 288);
    Unload();
  }
}
}  // namespace
