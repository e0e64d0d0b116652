// Small fights and ability uses whose outcome the game's numbers decide.
#include "Fixtures.h"

#include "bwsim/TestMatch.h"

#include <BWAPI/Game.h>
#include <BWAPI/Player.h>
#include <BWAPI/Unit.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace BWAPI;

namespace bwsim
{
namespace
{
using test::Fight;

// The Marines get no command: they must pick and shoot the approaching Zerglings by themselves.
// Only the Zerglings are sent, to a point beside the Marines' column.
TEST_F(Fight, FourMarinesBeatTwoZerglings)
{
  std::vector<int> marines, lings;
  for (int i = 0; i < 4; ++i)
    marines.push_back(place(me, UnitTypes::Terran_Marine, 300, 400 + 20 * i));
  for (int i = 0; i < 2; ++i)
    lings.push_back(place(foe, UnitTypes::Zerg_Zergling, 700, 420 + 20 * i));
  // One frame runs with the units in place before any command is given through a player's view.
  m.step();
  for (int id : lings)
    ASSERT_TRUE(theirs(id)->attack(Position(300, 430)));
  // Attacking and being under attack are passing states, so each is latched when seen during the
  // run; after the last Zergling falls it would be too late to ask.
  bool sawAttack = false, sawUnderAttack = false;
  ASSERT_TRUE(runUntil(600, [&] {
    // The alive test comes first so that short-circuiting keeps a fallen Marine from being asked
    // through the view.
    for (int id : marines)
      sawAttack = sawAttack || (alive(id) && mine(id)->isAttacking() && mine(id)->getGroundWeaponCooldown() > 0);
    for (int id : lings)
      sawUnderAttack = sawUnderAttack || (alive(id) && theirs(id)->isUnderAttack());
    return !alive(lings[0]) && !alive(lings[1]);
  }));
  EXPECT_TRUE(sawAttack);
  EXPECT_TRUE(sawUnderAttack);
  int standing = 0, kills = 0;
  for (int id : marines)
  {
    standing += alive(id);
    // A Marine that fell may have killed first, so its count is read from the world's own state,
    // while a living one is asked through the view.
    kills += alive(id) ? mine(id)->getKillCount() : at(id).status.killCount;
  }
  EXPECT_GE(standing, 3);
  // The sum over all four Marines must be exactly 2, so a kill credited to two shooters, or to
  // none, shows up here.
  EXPECT_EQ(kills, 2);
  EXPECT_EQ(m.view(me).self()->getKillScore(), 2 * UnitTypes::Zerg_Zergling.destroyScore());
}

TEST_F(Fight, SiegedTankHitsBeyondItsMinimumRangeOnly)
{
  research(me, TechTypes::Tank_Siege_Mode);
  const int tank = place(me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 400, 400);
  m.step();
  // The command is accepted at the call, but the order shows after the next step and the type
  // changes once the transition ends, hence the three separate checks.
  ASSERT_TRUE(mine(tank)->siege());
  m.step();
  EXPECT_EQ(mine(tank)->getOrder(), Orders::Sieging);
  ASSERT_TRUE(runUntil(100, [&] { return mine(tank)->isSieged(); }));
  EXPECT_EQ(mine(tank)->getType(), UnitTypes::Terran_Siege_Tank_Siege_Mode);
  // A sieged tank can't walk, so the command is refused at the call.
  EXPECT_FALSE(mine(tank)->move(Position(100, 100)));

  // The Zealot's centre is 46 px below the tank's, too close for the sieged gun, and the Dragoon's
  // is 250 px to the side, within its reach.
  const int zealot = place(foe, UnitTypes::Protoss_Zealot, 400, 400 + 16 + 20 + 10);
  const int dragoon = place(foe, UnitTypes::Protoss_Dragoon, 400 + 250, 400);
  m.step();
  // Holding position keeps both at these distances; a unit free to chase would change what the
  // range checks measure.
  ASSERT_TRUE(theirs(zealot)->holdPosition());
  ASSERT_TRUE(theirs(dragoon)->holdPosition());
  m.step();
  EXPECT_FALSE(mine(tank)->isInWeaponRange(mine(zealot)));
  EXPECT_TRUE(mine(tank)->isInWeaponRange(mine(dragoon)));
  // 70 a shot: 80 shields, then 100 HP less armour: three shots.
  ASSERT_TRUE(runUntil(400, [&] { return !alive(dragoon); }));
  // The Zealot still has its full 100 hit points and 60 shields: neither a direct shot nor splash
  // from the shots at the Dragoon reached it.
  EXPECT_EQ(at(zealot).hitPoints(), 100);
  EXPECT_EQ(at(zealot).shields, 60);
  // With the Dragoon dead the Zealot is the one enemy left, and in 100 more frames the tank still
  // must not fire on it.
  m.step(100);
  EXPECT_EQ(at(zealot).hitPoints(), 100);
}

// A siege, an unsiege, a burrow or an unburrow ends where it began, idle, unless a move was
// queued behind the unburrow: then the unit goes there.
TEST_F(Fight, ATransitionEndsInPlaceUnlessAMoveWasQueuedBehindIt)
{
  // Each side needs its own technology: the tank is mine, the Zergling the foe's.
  research(me, TechTypes::Tank_Siege_Mode);
  research(foe, TechTypes::Burrowing);
  const int tank = place(me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 200, 300);
  const int ling = place(foe, UnitTypes::Zerg_Zergling, 1100, 900);
  m.step();
  struct Case
  {
    const char* name;
    int id;
    std::function<bool()> command;
    Order after;
  };
  // The cases share two units and run in this order, each starting from the state the one before
  // left: an unsiege needs the siege above it, and an unburrow needs the burrow. A case moved or
  // removed breaks those after it.
  const Case cases[] = {
      {"siege", tank, [&] { return mine(tank)->siege(); }, Orders::PlayerGuard},
      {"unsiege", tank, [&] { return mine(tank)->unsiege(); }, Orders::PlayerGuard},
      {"burrow", ling, [&] { return theirs(ling)->burrow(); }, Orders::Burrowed},
      {"unburrow", ling, [&] { return theirs(ling)->unburrow(); }, Orders::PlayerGuard},
      {"burrow again", ling, [&] { return theirs(ling)->burrow(); }, Orders::Burrowed},
      {"unburrow, then a queued move", ling,
       [&] { return theirs(ling)->unburrow() && theirs(ling)->move(Position(900, 700), true); }, Orders::Move},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Taken before the command, so that any drift during the transition counts as well.
    const Position before(at(c.id).x(), at(c.id).y());
    ASSERT_TRUE(c.command());
    m.step();
    // The transition must have begun; without this check the wait below would be over at once for
    // a command that did nothing.
    ASSERT_GT(at(c.id).status.transition, 0);
    ASSERT_TRUE(runUntil(100, [&] { return at(c.id).status.transition == 0; }));
    // Two more frames let the order that follows the transition take hold.
    m.step(2);
    EXPECT_EQ(at(c.id).order, c.after);
    // The queued move is judged by its destination, since the unit is already on its way and no
    // longer where it began.
    if (c.after == Orders::Move)
      EXPECT_EQ(theirs(c.id)->getTargetPosition(), Position(900, 700));
    else
      EXPECT_EQ(Position(at(c.id).x(), at(c.id).y()), before);
  }
}

// Being in weapon range and being able to fire are kept apart: the range answer is the one for a
// burrowed Lurker, at 100 px yes and at 260 px no, though above ground it can't attack.
TEST_F(Fight, UnburrowedLurkerReachesWhatItWouldHitBurrowed)
{
  const int lurker = place(foe, UnitTypes::Zerg_Lurker, 400, 300);
  const int near = place(me, UnitTypes::Terran_Marine, 400, 400);
  const int far = place(me, UnitTypes::Terran_Marine, 400, 560);
  m.step();
  EXPECT_TRUE(theirs(lurker)->isInWeaponRange(theirs(near)));
  EXPECT_FALSE(theirs(lurker)->isInWeaponRange(theirs(far)));
  // Holding position keeps the Marine at 100 px, within the reach just checked, so its full health
  // can't come from having walked away.
  ASSERT_TRUE(mine(near)->holdPosition());
  m.step(30);
  EXPECT_EQ(at(near).hitPoints(), 40); // the spines need it burrowed
}

TEST_F(Fight, BurrowedLurkerIsUnseenUntilADetectorComes)
{
  const int lurker = place(foe, UnitTypes::Zerg_Lurker, 400, 300);
  m.step();
  ASSERT_TRUE(theirs(lurker)->burrow());
  ASSERT_TRUE(runUntil(40, [&] { return theirs(lurker)->isBurrowed(); }));
  std::vector<int> marines;
  // The Marines stand at x = 360, 384, 408 and 432, so the middle two are on either side of the
  // Lurker's x = 400, where its spines run.
  for (int i = 0; i < 4; ++i)
    marines.push_back(place(me, UnitTypes::Terran_Marine, 360 + 24 * i, 420));
  m.step(60);
  // Four Marines in reach for 60 frames, and the Lurker keeps all 125 hit points: what they can't
  // detect they can't shoot.
  EXPECT_EQ(at(lurker).hitPoints(), 125);
  EXPECT_LT(at(marines[1]).hitPoints() + at(marines[2]).hitPoints(), 80);  // the spines hit
  // The view may give no unit at all for an unseen enemy; if it does give one, that unit must be
  // undetected.
  if (mine(lurker))
  {
    EXPECT_FALSE(mine(lurker)->isDetected());
  }

  place(me, UnitTypes::Terran_Science_Vessel, 400, 380);
  m.step(2);
  ASSERT_NE(mine(lurker), nullptr);
  EXPECT_TRUE(mine(lurker)->isDetected());
  // No attack was ordered: detection alone has to set the Marines firing.
  ASSERT_TRUE(runUntil(200, [&] { return at(lurker).hitPoints() < 125; }));
}

TEST_F(Fight, SpiderMineKillsZerglings)
{
  research(me, TechTypes::Spider_Mines);
  const int vulture = place(me, UnitTypes::Terran_Vulture, 200, 600);
  const int marine = place(me, UnitTypes::Terran_Marine, 100, 1200);
  m.step();
  EXPECT_EQ(mine(vulture)->getSpiderMineCount(), 3);
  EXPECT_EQ(mine(marine)->getSpiderMineCount(), 0);  // only Vultures carry them
  ASSERT_TRUE(mine(vulture)->useTech(TechTypes::Spider_Mines, Position(600, 600)));
  m.step();
  EXPECT_EQ(mine(vulture)->getOrder(), Orders::PlaceMine);
  ASSERT_TRUE(runUntil(200, [&] { return mine(vulture)->getSpiderMineCount() == 2; }));
  // Ids follow the order of creation, so the mine just laid has the last one. This holds only
  // while nothing else is created in between; the type check below guards it.
  const int mineId = m.world().unitCount() - 1;
  ASSERT_EQ(at(mineId).type, UnitTypes::Terran_Vulture_Spider_Mine);
  // Sent back to its starting point, the Vulture is about 400 px from the mine and must survive
  // the blast.
  ASSERT_TRUE(mine(vulture)->move(Position(200, 600)));
  m.step(60);  // armed, and the Vulture away

  std::vector<int> lings;
  for (int i = 0; i < 3; ++i)
    lings.push_back(place(foe, UnitTypes::Zerg_Zergling, 900, 590 + 12 * i));
  m.step();
  // The way from x = 900 to x = 300 leads the Zerglings past the mine near x = 600.
  for (int id : lings)
    ASSERT_TRUE(theirs(id)->move(Position(300, 600)));
  // A mine is used up by its own explosion, so its death marks the moment of the blast.
  ASSERT_TRUE(runUntil(300, [&] { return !alive(mineId); }));
  int dead = 0;
  for (int id : lings)
    dead += !alive(id);
  // The blast has to catch more than the Zergling it was aimed at, but how the three are spaced
  // when it goes off is left open, so two are enough.
  EXPECT_GE(dead, 2);
  EXPECT_TRUE(alive(vulture));
}

TEST_F(Fight, SpiderMineGoesForTheNearestGroundEnemyThenTheLowestId)
{
  // Two mines far apart, each with two Zerglings 45 px from its edges, one on each side; the
  // lower id stands to the east at the first mine and to the west at the second. Nearer
  // still: a flyer, a Vulture, a building and an own Marine, none of which a mine takes.
  struct Case
  {
    int y;
    bool eastFirst;
  };
  const Case cases[] = {{600, true}, {1200, false}};
  std::vector<int> mines, wanted;
  // The mines go down first and get a frame to burrow, so that all the candidates appear to them
  // in the same frame.
  for (const Case& c : cases)
    mines.push_back(place(me, UnitTypes::Terran_Vulture_Spider_Mine, 600, c.y));
  m.step();
  for (int id : mines)
    ASSERT_EQ(at(id).order, Orders::Burrowed);
  for (const Case& c : cases)
  {
    // The unit placed first gets the lower id. Its side changes between the two mines, so a rule
    // that merely favoured east or west would fail at one of them. The centres are 60 and 59 px
    // away because distance is measured between the edges of the boxes.
    const int first = place(foe, UnitTypes::Zerg_Zergling, c.eastFirst ? 660 : 541, c.y);
    place(foe, UnitTypes::Zerg_Zergling, c.eastFirst ? 541 : 660, c.y);
    // These four come after the Zerglings and so have higher ids, but they stand nearer: a mine
    // that failed to filter its targets would choose one of them by distance.
    place(foe, UnitTypes::Zerg_Overlord, 600, c.y - 20);
    place(foe, UnitTypes::Terran_Vulture, 600, c.y + 30);
    place(foe, UnitTypes::Zerg_Spore_Colony, 600, c.y - 60);
    place(me, UnitTypes::Terran_Marine, 620, c.y + 8);
    wanted.push_back(first);
  }
  m.step();
  for (size_t i = 0; i < mines.size(); ++i)
  {
    EXPECT_EQ(at(mines[i]).order, Orders::VultureMine) << i;
    EXPECT_EQ(at(mines[i]).orderTarget, wanted[i]) << i;
  }
}

TEST_F(Fight, BunkerTakesFourMarinesAndFiresWithThem)
{
  const int bunker = m.placeAtTile(me, UnitTypes::Terran_Bunker, 10, 10);
  std::vector<int> marines;
  for (int i = 0; i < 5; ++i)
    marines.push_back(place(me, UnitTypes::Terran_Marine, 300 + 20 * i, 450));
  m.step();
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(mine(marines[i])->rightClick(mine(bunker)));
  ASSERT_TRUE(runUntil(200, [&] { return mine(bunker)->getLoadedUnits().size() == 4; }));
  EXPECT_TRUE(mine(marines[0])->isLoaded());
  EXPECT_EQ(mine(marines[0])->getTransport(), mine(bunker));
  // The fifth Marine is refused at the call, and the reason is read before another command can
  // replace the last error.
  EXPECT_FALSE(mine(marines[4])->rightClick(mine(bunker)));
  EXPECT_EQ(m.view(me).getLastError(), Errors::Insufficient_Space);

  std::vector<int> lings;
  for (int i = 0; i < 4; ++i)
    lings.push_back(place(foe, UnitTypes::Zerg_Zergling, 900, 330 + 20 * i));
  m.step();
  // The target point lies inside the Bunker's box, which covers x 320 to 416 and y 320 to 384, so
  // the Zerglings run into its fire.
  for (int id : lings)
    ASSERT_TRUE(theirs(id)->attack(Position(352, 344)));
  ASSERT_TRUE(runUntil(800, [&] {
    int left = 0;
    for (int id : lings)
      left += alive(id);
    return left == 0;
  }));
  EXPECT_TRUE(alive(bunker));
  ASSERT_TRUE(mine(bunker)->unloadAll());
  // Unloading takes effect in the next frame, not at the call.
  m.step();
  EXPECT_TRUE(mine(bunker)->getLoadedUnits().empty());
  EXPECT_FALSE(mine(marines[0])->isLoaded());
}

// A Marine in a Bunker reaches a tile further than its own range (128), from the Bunker's box:
// an Overlord 150 from it is shot, one 175 from it is not.
TEST_F(Fight, ABunkerAddsATileToTheRangeOfTheMarinesInIt)
{
  for (const int gap : {150, 175})
  {
    SCOPED_TRACE(gap);
    // The second Bunker is 500 px below the first, at y = 700 against 200, so the pair left from
    // the first round doesn't disturb the second.
    const int bunker = place(me, UnitTypes::Terran_Bunker, 300, 200 + (gap - 150) * 20);
    const int marine = place(me, UnitTypes::Terran_Marine, at(bunker).x(), at(bunker).bottom() + 30);
    m.step();
    ASSERT_TRUE(mine(marine)->rightClick(mine(bunker)));
    ASSERT_TRUE(runUntil(100, [&] { return at(marine).inside; }));
    // Adding the Overlord's own left extent puts its left edge, not its centre, `gap` px from the
    // Bunker's right edge; the check below confirms it.
    const int overlord = place(foe, UnitTypes::Zerg_Overlord,
                               at(bunker).right() + gap + UnitTypes::Zerg_Overlord.dimensionLeft(), at(bunker).y());
    ASSERT_EQ(at(overlord).left() - at(bunker).right(), gap);
    const int full = at(overlord).hp256;
    // The result is ignored on purpose: at 175 px the full 90 frames must pass without a hit,
    // which is no failure.
    runUntil(90, [&] { return at(overlord).hp256 < full; });
    // The limit is 128 + 32 = 160 px, so 150 is hit and 175 is not.
    EXPECT_EQ(at(overlord).hp256 < full, gap <= 160);
  }
}

TEST_F(Fight, RepairAndHealRestoreHitPointsAtTheirCost)
{
  m.world().player(me).minerals = 500;
  m.world().player(me).gas = 500;
  const int goliath = place(me, UnitTypes::Terran_Goliath, 400, 400);
  const int scv = place(me, UnitTypes::Terran_SCV, 460, 400);
  m.step();
  EXPECT_FALSE(mine(scv)->repair(mine(goliath)));  // at full health
  // `hp256` counts 256ths of a hit point, so this leaves the Goliath 25 of its 125 points.
  m.world().unit(goliath).hp256 = 25 * 256;
  ASSERT_TRUE(mine(scv)->repair(mine(goliath)));
  m.step();
  EXPECT_TRUE(mine(scv)->isRepairing());
  ASSERT_TRUE(runUntil(1000, [&] { return at(goliath).hitPoints() == 125; }));
  ASSERT_TRUE(runUntil(100, [&] { return !mine(scv)->isRepairing(); }));
  EXPECT_EQ(at(goliath).hp256, 125 * 256);  // to full health, not past it
  const PlayerState& p = m.world().player(me);
  // A third of 100 minerals and 50 gas for 100 of 125 points, within a point.
  EXPECT_NEAR(p.repairedMinerals, 100 * 100 / 125 / 3, 1);
  // The divisions are whole-number ones: 50 * 100 / 125 = 40, and 40 / 3 = 13 gas; likewise 100 *
  // 100 / 125 / 3 = 26 minerals.
  EXPECT_NEAR(p.repairedGas, 50 * 100 / 125 / 3, 1);
  // What the player paid must match the repair counter exactly, with no tolerance.
  EXPECT_EQ(p.minerals, 500 - p.repairedMinerals);

  const int marine = place(me, UnitTypes::Terran_Marine, 600, 600);
  const int medic = place(me, UnitTypes::Terran_Medic, 660, 600);
  m.step();
  m.world().unit(marine).hp256 = 10 * 256;
  // Noted before the first healing frame: going from 10 to 40 hit points is 30 points, or 15
  // energy.
  const int energy = at(medic).energy;
  bool healed = false;
  ASSERT_TRUE(runUntil(400, [&] {
    healed = healed || mine(marine)->isBeingHealed();
    return at(marine).hitPoints() == 40;
  }));
  EXPECT_TRUE(healed);
  EXPECT_NEAR(energy - at(medic).energy, 15, 2);  // one energy per two points, less regeneration
  // A whole Marine is let go: the Medic stands again.
  m.step(2);
  EXPECT_FALSE(mine(marine)->isBeingHealed());
  EXPECT_EQ(at(medic).order, Orders::PlayerGuard);
}

// A Medic heals only organic units: not a machine beside it, not itself.
TEST_F(Fight, AMedicHealsNoMachineAndNotItself)
{
  const int medic = place(me, UnitTypes::Terran_Medic, 600, 600);
  const int vulture = place(me, UnitTypes::Terran_Vulture, 640, 600);
  m.step();
  // The Medic is itself organic, so its own wound tests the rule against healing itself, and the
  // Vulture's tests the rule against machines.
  for (int id : {medic, vulture})
    m.world().unit(id).hp256 = 20 * 256;
  m.step(200);
  for (int id : {medic, vulture})
    EXPECT_EQ(at(id).hitPoints(), 20) << at(id).type.getName();
}

// An SCV repairs and a Medic heals an ally's units as their own; an enemy's, never.
TEST(Allies, RepairAndHealServeAnAllyAndNoEnemy)
{
  TestMatch m(Terrain(40, 40));
  // The third value sets the side: the two players with 1 are allies, and the one with 2 is their
  // enemy.
  const int me = m.addPlayer({"me", Races::Terran, 1, false, false});
  const int ally = m.addPlayer({"ally", Races::Terran, 1, false, false});
  const int foe = m.addPlayer({"foe", Races::Terran, 2, false, false});
  m.start();
  m.world().player(me).minerals = m.world().player(me).gas = 500;
  const int scv = m.place(me, UnitTypes::Terran_SCV, 400, 400);
  const int medic = m.place(me, UnitTypes::Terran_Medic, 400, 800);
  const int allyVulture = m.place(ally, UnitTypes::Terran_Vulture, 460, 400);
  // Friend and enemy stand at equal distances on opposite sides, 60 px from the SCV and 40 px from
  // the Medic, so being nearer can't decide who is served.
  const int foeVulture = m.place(foe, UnitTypes::Terran_Vulture, 340, 400);
  const int allyMarine = m.place(ally, UnitTypes::Terran_Marine, 440, 800);
  const int foeMarine = m.place(foe, UnitTypes::Terran_Marine, 360, 800);
  for (int id : {allyVulture, foeVulture, allyMarine, foeMarine})
  {
    m.world().unit(id).hp256 = 20 * 256;
    m.world().unit(id).status.groundCooldown = 100000;  // no fight among them
    m.world().unit(id).status.airCooldown = 100000;
  }
  m.step();
  Unit* repairer = m.unit(me, scv);
  // Repair is an explicit command, refused at the call for an enemy. The Medic gets no command, so
  // its choice shows only in the Marines' hit points.
  EXPECT_FALSE(repairer->repair(m.unit(me, foeVulture)));
  ASSERT_TRUE(repairer->repair(m.unit(me, allyVulture))) << m.view(me).getLastError().getName();
  m.step(200);
  EXPECT_GT(m.world().unit(allyVulture).hitPoints(), 20);
  EXPECT_GT(m.world().unit(allyMarine).hitPoints(), 20);
  EXPECT_EQ(m.world().unit(foeMarine).hitPoints(), 20);
  EXPECT_TRUE(m.world().unit(medic).alive);
}

// A Medic heals an ally's finished Zerg units but leaves an egg still in the making alone.
TEST(Allies, AMedicHealsOnlyFinishedUnits)
{
  TestMatch m(Terrain(40, 40));
  const int me = m.addPlayer({"me", Races::Terran, 1, false, false});
  const int ally = m.addPlayer({"ally", Races::Zerg, 1, false, false});
  m.start();
  const int medic = m.place(me, UnitTypes::Terran_Medic, 400, 400);
  // The last argument leaves the egg unfinished. It is 40 px from the Medic and the Zergling 300
  // px, so the nearer patient has to be passed over.
  const int egg = m.place(ally, UnitTypes::Zerg_Egg, 440, 400, false);
  const int ling = m.place(ally, UnitTypes::Zerg_Zergling, 400, 700);
  for (int id : {egg, ling})
    m.world().unit(id).hp256 = 20 * 256;
  // Ample energy, so that an untouched egg can't be put down to the Medic having run out.
  m.world().unit(medic).energy = 200;
  m.step(100);
  EXPECT_EQ(m.world().unit(egg).hitPoints(), 20);
  EXPECT_GT(m.world().unit(ling).hitPoints(), 20);
}

class Cliff : public Fight
{
protected:
  // Static because it runs before the base class is constructed, to supply the terrain for it.
  static Terrain walled()
  {
    Terrain t(40, 40);
    // Walk tiles are 8 px wide: the wall covers x 608 to 639 and y 0 to 959 of a 1280 px map,
    // leaving a passage along the bottom.
    for (int wy = 0; wy < 120; ++wy)
      for (int wx = 76; wx < 80; ++wx)
        t.setWalkable(wx, wy, false);
    // Needed after the last change to walkability, since the connected areas are worked out from
    // the finished map.
    t.computeComponents();
    return t;
  }
  Cliff() : Fight(walled()) {}
};

TEST_F(Cliff, GroundUnitWalksAroundToReachItsTarget)
{
  const int marine = place(me, UnitTypes::Terran_Marine, 400, 300);
  m.step();
  ASSERT_TRUE(mine(marine)->move(Position(900, 260)));
  bool onRock = false;
  ASSERT_TRUE(runUntil(1000, [&] {
    // Checked in every frame, with pixels turned into walk tiles, so that even a brief cut across
    // the wall is caught.
    onRock = onRock || !m.world().terrain().walkable(at(marine).x() / 8, at(marine).y() / 8);
    // In the first frames the Marine may not be moving yet; the frame condition keeps that from
    // passing for an arrival.
    return !mine(marine)->isMoving() && m.world().frame() > 2;
  }));
  EXPECT_FALSE(onRock);
  EXPECT_NEAR(at(marine).x(), 900, 16);
  EXPECT_NEAR(at(marine).y(), 260, 40);
  // The straight line is about 500 px, some 125 frames at 4 px a frame. The way round the wall's
  // end is over 1400 px, so more than 275 frames shows that it was taken.
  EXPECT_GT(m.world().frame(), 1100 / 4);  // the long way: down past the wall's end and back
  EXPECT_EQ(mine(marine)->getOrder(), Orders::PlayerGuard);
}

// Small even fights decided by the game's numbers, the same in every run.
struct Duel
{
  // Also used as the test's name, so it must be unique and made of letters, digits or underscores.
  const char* name;
  UnitType mine;
  int myCount;
  UnitType theirs;
  int theirCount;
  // True when the `mine` side is the one left standing.
  bool iWin;
};

class Duels : public ::testing::TestWithParam<Duel>
{
};

TEST_P(Duels, EndWithTheGamesWinnerEveryTime)
{
  const Duel& d = GetParam();
  // Survivors' hit points by side and the frame the fight ended.
  auto run = [&d] {
    TestMatch m(Terrain(40, 40));
    const int a = m.addPlayer({"a", Races::Terran, -1, false, false});
    const int b = m.addPlayer({"b", Races::Zerg, -1, false, false});
    m.start();
    std::vector<int> as, bs;
    for (int i = 0; i < d.myCount; ++i)
      as.push_back(m.place(a, d.mine, 400, 400 + 36 * i));
    // The facing edges start 4 px apart whatever the two types' sizes, so a ranged unit gets no
    // free shots at an approaching enemy.
    for (int i = 0; i < d.theirCount; ++i)
      bs.push_back(m.place(b, d.theirs, 400 + d.mine.dimensionRight() + d.theirs.dimensionLeft() + 4, 400 + 36 * i));
    m.step();
    for (int id : as)
      m.unit(a, id)->attack(Position(600, 420));
    for (int id : bs)
      m.unit(b, id)->attack(Position(300, 420));
    // A dead unit counts as 0, so a side's total serves both to end the fight and as its result.
    auto standing = [&](const std::vector<int>& ids) {
      int hp = 0;
      for (int id : ids)
        hp += m.world().unit(id).alive ? m.world().unit(id).hitPoints() + m.world().unit(id).shields : 0;
      return hp;
    };
    // The frame limit ends a fight that nobody wins; both totals are then above 0 and one of the
    // checks below fails.
    for (int f = 0; f < 2000 && standing(as) > 0 && standing(bs) > 0; ++f)
      m.step();
    return std::vector<int>{standing(as), standing(bs), m.world().frame()};
  };
  const std::vector<int> first = run();
  EXPECT_EQ(first[0] > 0, d.iWin) << d.name;
  // Together with the check above this demands exactly one surviving side: if both were wiped out,
  // one of the two would fail.
  EXPECT_EQ(first[1] > 0, !d.iWin) << d.name;
  // A second, fresh match must give the same totals and also end in the same frame.
  EXPECT_EQ(first, run()) << d.name;
}

// Zergling: 5 every 8 frames beats a Marine's 6 every 15. Zealot: 2 x 8 less armour on a
// large Dragoon against 20 explosive (half on small) less armour every 30 frames. Ultralisk:
// 20 a blow, two to a Marine, against four Marines' 5 each on 400 hit points.
const Duel kDuels[] = {
    {"ZerglingBeatsMarine", UnitTypes::Terran_Marine, 1, UnitTypes::Zerg_Zergling, 1, false},
    {"ZealotBeatsDragoon", UnitTypes::Protoss_Zealot, 1, UnitTypes::Protoss_Dragoon, 1, true},
    {"UltraliskBeatsFourMarines", UnitTypes::Terran_Marine, 4, UnitTypes::Zerg_Ultralisk, 1, false},
    {"FourMarinesBeatTwoZerglings", UnitTypes::Terran_Marine, 4, UnitTypes::Zerg_Zergling, 2, true},
};
INSTANTIATE_TEST_SUITE_P(Fights, Duels, ::testing::ValuesIn(kDuels),
                         [](const ::testing::TestParamInfo<Duel>& i) { return std::string(i.param.name); });

// The same fight twice gives the same world, frame by frame.
TEST(FightDeterminism, SameFightSameOutcome)
{
  auto run = [] {
    TestMatch m(Terrain(48, 48), 7);
    int a = m.addPlayer({"a", Races::Terran, -1, false, false});
    int b = m.addPlayer({"b", Races::Zerg, -1, false, false});
    m.start();
    std::vector<int> ids;
    // Each side stands in two rows of five: for i = 7 the Marine is at x = 300 + 2 * 20 = 340 and
    // y = 600 + 20 = 620.
    for (int i = 0; i < 10; ++i)
    {
      ids.push_back(m.place(a, UnitTypes::Terran_Marine, 300 + (i % 5) * 20, 600 + (i / 5) * 20));
      ids.push_back(m.place(b, UnitTypes::Zerg_Zergling, 1200 + (i % 5) * 20, 600 + (i / 5) * 20));
    }
    m.step();
    // Both sides share one list, so the owner is checked and only the Zerglings are sent to
    // attack.
    for (int id : ids)
      if (m.world().unit(id).player == b)
        m.unit(b, id)->attack(Position(300, 600));
    std::vector<uint64_t> hashes;
    // Twelve hashes, one every 50 frames, so the first one that differs narrows down where two
    // runs part.
    for (int f = 0; f < 600; f += 50)
    {
      m.step(50);
      hashes.push_back(m.world().stateHash());
    }
    int marines = 0, lings = 0;
    // The conditional picks one of the two counters itself, and the addition goes to that one.
    for (int id : ids)
      (m.world().unit(id).player == a ? marines : lings) += m.world().unit(id).alive;
    // Both counts go into one number: 7 Marines and no Zerglings give 700. With at most 10
    // Zerglings the two parts can't overlap, so / 100 and % 100 get them back.
    hashes.push_back(static_cast<uint64_t>(marines * 100 + lings));
    return hashes;
  };
  std::vector<uint64_t> first = run();
  EXPECT_EQ(first, run());
  // Ten Marines hold against ten Zerglings.
  EXPECT_GT(first.back() / 100, 0u);
  EXPECT_EQ(first.back() % 100, 0u);
}
}  // namespace
}  // namespace bwsim
