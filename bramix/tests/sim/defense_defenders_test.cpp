// The defense manager's units on a shipped map: which offered units it takes, what it bids for,
// the orders of the held ones, and the Siege Tanks guarding a position.
#include "DefenseScene.h"

#include <BWTA.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace BWAPI;

namespace
{
class BramixDefenseDefenders : public DefenseScene
{
protected:
  void AddWorkers(int count)
  {
    for (int i = 0; i < count; ++i)
      PlaceNearHome(Me, UnitTypes::Terran_SCV, -64 + 16 * (i % 8), 64 + 16 * (i / 8));
  }
  // Every own worker bid for and offered to the manager in one pass of the Arbitrator.
  void OfferWorkers()
  {
    Defense->setBidsForGroup(Manager.get(), ownWorkers, 70.0);
    Defense->update();
  }
  int HeldWorkers()
  {
    int count = 0;
    for (const auto& entry : Manager->ownedUnits)
      count += entry.first->getType().isWorker() ? 1 : 0;
    return count;
  }
  // The unit's orders to attack the target.
  int AttacksOn(Unit* unit, Unit* target)
  {
    int attacks = 0;
    for (const bwsim::Command& command : CommandsOf(unit))
      attacks += command.type == UnitCommandTypes::Attack_Unit.getID() && command.target == target->getID();
    return attacks;
  }
  // An enemy to take workers for.
  void Intruder()
  {
    Manager->intruders = makeUnitGroup(PlaceNearHome(Foe, UnitTypes::Zerg_Zergling, 96, 96));
    Manager->maxDefenders = 999;
  }
};

TEST_F(BramixDefenseDefenders, SevenWorkersAreTheLeastTheEconomyKeeps)
{
  Load("Crossing.map");
  AddWorkers(2);
  Intruder();
  ASSERT_EQ(ownWorkers.size(), 6u);
  OfferWorkers();
  EXPECT_EQ(HeldWorkers(), 0);

  Fresh();
  Intruder();
  AddWorkers(1);
  OfferWorkers();
  EXPECT_EQ(HeldWorkers(), 1);
  EXPECT_EQ(Manager->heldWorkers, 1);
}

// A worker is taken while the wall lacks one or the defenders are short, up to three per
// intruder, and none while three army units roam.
TEST_F(BramixDefenseDefenders, AWorkerIsTakenForTheWallOrShortDefendersUpToThreePerIntruder)
{
  Load("Crossing.map");
  Intruder();
  struct Case
  {
    int held, chokeWorkers, maxDefenders, roaming;
    bool taken;
  };
  for (const Case& c : {Case{0, 1, 0, 0, true}, Case{1, 1, 0, 0, false}, Case{1, 0, 1, 0, true},
                        Case{1, 0, 0, 0, false}, Case{2, 0, 999, 0, true}, Case{3, 0, 999, 0, false},
                        Case{0, 1, 999, 3, false}, Case{0, 1, 999, 2, true}})
  {
    Manager->heldWorkers = c.held;
    Manager->chokeWorkers = c.chokeWorkers;
    Manager->maxDefenders = c.maxDefenders;
    Manager->roamingUnits = c.roaming;
    EXPECT_EQ(Manager->canTakeWorker(), c.taken) << c.held << " " << c.chokeWorkers << " " << c.maxDefenders << " " << c.roaming;
  }
}

TEST_F(BramixDefenseDefenders, HeldWorkersHurtOrFarAwayAreAllReleasedInOnePass)
{
  Load("Crossing.map");
  AddWorkers(6);
  Intruder();
  for (int i = 0; i < 3; ++i)
  {
    Manager->addUnit(ownWorkers[i]);
    Truth(ownWorkers[i]).hp256 = 10 * 256;
  }
  Step();
  OfferWorkers();
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(Manager->hasUnit(ownWorkers[i])) << i;

  const Position line = Home->getMineralLinePosition();
  std::vector<Unit*> far;
  for (int i = 0; i < 3; ++i)
  {
    far.push_back(Place(Me, UnitTypes::Terran_SCV, line.x() + 400 + 24 * i, line.y() + 400));
    Manager->addUnit(far.back());
  }
  At(7001);
  Manager->assignDefenders(true, false, Positions::None);
  for (Unit* worker : far)
    EXPECT_FALSE(Manager->hasUnit(worker));
}

// Taken workers fill the free wall slots in order, a held one keeps its slot, and the slot of a
// dead worker goes to the next; none while three army units roam.
TEST_F(BramixDefenseDefenders, TakenWorkersFillTheFreeWallSlotsInOrder)
{
  Load("Crossing.map");
  AddWorkers(8);
  Intruder();
  chokeWorkerSlots.clear();
  Manager->chokeWorkers = 2;
  OfferWorkers();
  ASSERT_EQ(HeldWorkers(), 3);
  std::vector<Unit*> spare;
  for (const auto& entry : Manager->ownedUnits)
    if (entry.first != chokeWorkerSlots[0] && entry.first != chokeWorkerSlots[1])
      spare.push_back(entry.first);
  ASSERT_EQ(spare.size(), 1u);
  for (int slot : {0, 1})
  {
    ASSERT_NE(chokeWorkerSlots[slot], nullptr) << slot;
    EXPECT_TRUE(Manager->hasUnit(chokeWorkerSlots[slot])) << slot;
    EXPECT_EQ(defenseAssignments.count(chokeWorkerSlots[slot]), 1u) << slot;
  }
  EXPECT_EQ(defenseAssignments.count(spare[0]), 0u);

  Unit* second = chokeWorkerSlots[1];
  Match->world().killUnit(chokeWorkerSlots[0]->getID());
  Step();
  OfferWorkers();
  EXPECT_EQ(chokeWorkerSlots[0], spare[0]);
  EXPECT_EQ(chokeWorkerSlots[1], second);

  chokeWorkerSlots[0] = nullptr;
  Manager->roamingUnits = 3;
  Manager->assignChokeWorkerSlot(spare[0]);
  EXPECT_EQ(chokeWorkerSlots[0], nullptr);
  Manager->roamingUnits = 2;
  Manager->assignChokeWorkerSlot(spare[0]);
  EXPECT_EQ(chokeWorkerSlots[0], spare[0]);
  chokeWorkerSlots.clear();
  defenseAssignments.clear();
}

// The war manager's resets: a count of 0 drops the assignments, and for the wall also the slots
// and the worker bids; other counts only set the wall size or the defenders wanted.
TEST_F(BramixDefenseDefenders, AResetToNoneDropsTheAssignmentsAndTheWallSlots)
{
  Load("Crossing.map");
  Unit* worker = ownWorkers[0];
  struct Case
  {
    bool wall;
    int value;
    bool assignmentsKept, slotsKept;
  };
  for (const Case& c : {Case{false, 5, true, true}, Case{true, 3, true, true}, Case{false, 0, false, true},
                        Case{true, 0, false, false}})
  {
    SCOPED_TRACE(std::to_string(c.wall) + " " + std::to_string(c.value));
    Manager->chokeWorkers = 2;
    Manager->maxDefenders = 7;
    Manager->withdrawWorkerBids = false;
    chokeWorkerSlots[0] = worker;
    defenseAssignments[worker] = Positions::None;
    Manager->resetPositionDefenders(c.wall, c.value);
    EXPECT_EQ(Manager->chokeWorkers, c.wall ? c.value : 2);
    EXPECT_EQ(Manager->maxDefenders, c.wall ? 7 : c.value);
    EXPECT_EQ(defenseAssignments.count(worker), c.assignmentsKept ? 1u : 0u);
    EXPECT_EQ(chokeWorkerSlots[0], c.slotsKept ? worker : nullptr);
    EXPECT_EQ(Manager->withdrawWorkerBids, !c.slotsKept);
  }
  chokeWorkerSlots.clear();
  defenseAssignments.clear();
}

TEST_F(BramixDefenseDefenders, ThreeRoamingArmyUnitsKeepEveryWorkerHome)
{
  Load("Crossing.map");
  AddWorkers(8);
  Intruder();
  Manager->roamingUnits = 3;
  EXPECT_FALSE(Manager->canTakeWorker());
  OfferWorkers();
  EXPECT_EQ(HeldWorkers(), 0);
}

// With no alarm the wall's workers are bid for at 130 while at most two army units roam; with
// more, or no wall, the worker bids are to be withdrawn. The roaming units are counted on frames
// of 8 while there is a wall: the own units outside the home, outer, extra and enemy start regions.
TEST_F(BramixDefenseDefenders, WithoutAnAlarmTheWallWorkersAreBidForWhileAtMostTwoUnitsRoam)
{
  Load("Crossing.map");
  AddWorkers(4);
  struct Case
  {
    int chokeWorkers, roaming, bidFor;
  };
  for (const Case& c : {Case{1, 2, 1}, Case{2, 0, 2}, Case{1, 3, 0}, Case{0, 0, 0}})
  {
    SCOPED_TRACE(std::to_string(c.chokeWorkers) + " " + std::to_string(c.roaming));
    Fresh();
    Manager->chokeWorkers = c.chokeWorkers;
    Manager->roamingUnits = c.roaming;
    Manager->withdrawWorkerBids = false;
    At(7001);
    Manager->update();
    int bidFor = 0;
    for (Unit* worker : ownWorkers)
      bidFor += BidOn(worker) == 130.0 ? 1 : 0;
    EXPECT_EQ(bidFor, c.bidFor);
    EXPECT_EQ(Manager->withdrawWorkerBids, c.bidFor == 0);
  }

  const Position centre = getMapCenterWalkable();
  for (int i = 0; i < 3; ++i)
    Place(Me, UnitTypes::Terran_Marine, centre.x() + 24 * i, centre.y());
  for (const auto& [chokeWorkers, frame, counted] : {std::tuple{1, 7004, 0}, std::tuple{0, 7008, 0},
                                                      std::tuple{1, 7008, 3}})
  {
    Fresh();
    Manager->chokeWorkers = chokeWorkers;
    At(frame);
    Manager->update();
    EXPECT_EQ(Manager->roamingUnits, counted) << chokeWorkers << " " << frame;
  }
}

// While the army mobilizes at home all of it may defend; once it has set out only the units
// within 736 of the mineral line are bid for, the anti-air ones alone against flyers.
TEST_F(BramixDefenseDefenders, OnceTheArmySetsOutOnlyTheUnitsNearTheMineralLineAreBidFor)
{
  Load("Crossing.map");
  const Position line = Home->getMineralLinePosition();
  Unit* near = Place(Me, UnitTypes::Terran_Goliath, line.x() + 64, line.y() + 64);
  Unit* tank = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, line.x() + 96, line.y() + 64);
  const Position centre = getMapCenterWalkable();
  Unit* far = Place(Me, UnitTypes::Terran_Goliath, centre.x(), centre.y());
  ASSERT_GT(far->getDistance(line), 736);
  struct Case
  {
    int stage;
    bool antiAir;
    double near, tank, far;
  };
  for (const Case& c : {Case{0, false, 70, 70, 70}, Case{1, false, 70, 70, 0}, Case{0, true, 70, 0, 70},
                        Case{1, true, 70, 0, 0}})
  {
    Fresh();
    War.Stage = c.stage;
    if (c.antiAir)
      Manager->bidForAntiAirDefenders(70.0);
    else
      Manager->bidForDefenders(0, 70.0);
    EXPECT_EQ(std::vector<double>({BidOn(near), BidOn(tank), BidOn(far)}), std::vector<double>({c.near, c.tank, c.far}))
        << c.stage << " " << c.antiAir;
  }
}

TEST_F(BramixDefenseDefenders, WorkerBidsGoToTheHealthyOnesUpToTheWantedCountLessThoseHeld)
{
  Load("Crossing.map");
  AddWorkers(4);
  ASSERT_FALSE(ownWorkers.empty());
  // Hit points on each side of the bound of 16.
  Unit* hurt = ownWorkers[0];
  Unit* sound = ownWorkers[1];
  Truth(hurt).hp256 = 15 * 256;
  Truth(sound).hp256 = 16 * 256;
  Step();
  Manager->bidForDefenders(0, 70.0);
  int bidFor = 0;
  for (Unit* worker : ownWorkers)
    bidFor += BidOn(worker) == 70.0 ? 1 : 0;
  EXPECT_EQ(bidFor, static_cast<int>(ownWorkers.size()) - 1);
  EXPECT_EQ(BidOn(hurt), 0.0);
  EXPECT_EQ(BidOn(sound), 70.0);

  Fresh();
  Manager->heldWorkers = 3;
  Manager->bidForDefenders(3, 70.0);
  for (Unit* worker : ownWorkers)
    EXPECT_EQ(BidOn(worker), 0.0);
}

TEST_F(BramixDefenseDefenders, AnEngagedMarineIsLeftAloneUntilItIsIdle)
{
  Load("Crossing.map");
  Unit* marine = PlaceNearHome(Me, UnitTypes::Terran_Marine, 0, -96);
  PlaceNearHome(Foe, UnitTypes::Zerg_Zergling, 160, 96);
  Manager->addUnit(marine);
  Manager->ownedUnits[marine] = 2;
  Match->command(Me, UnitCommand::move(marine, Depot->getPosition() + Position(-200, -96)));
  Step();
  ASSERT_FALSE(marine->isIdle());
  At(7001);
  Manager->assignDefenders(true, false, Home->getHomePosition());
  EXPECT_TRUE(CommandsOf(marine).empty());
  // Set out, on a frame of 24: a unit that is not attack-moving into nothing keeps its order.
  At(7200);
  Manager->assignDefenders(false, false, Home->getHomePosition());
  EXPECT_TRUE(CommandsOf(marine).empty());

  Truth(marine).order = Orders::PlayerGuard;
  Step();
  ASSERT_TRUE(marine->isIdle());
  At(7003);
  Manager->assignDefenders(true, false, Home->getHomePosition());
  ASSERT_EQ(CommandsOf(marine).size(), 1u);
  EXPECT_EQ(CommandsOf(marine)[0].type, UnitCommandTypes::Attack_Unit.getID());
  EXPECT_EQ(Manager->ownedUnits[marine], 2);
}

// Without a position to defend, a held unit fights only enemies inside the home, outer or
// extra region; with one, any enemy near it.
TEST_F(BramixDefenseDefenders, WithoutAPositionToDefendOnlyEnemiesAtHomeAreTargets)
{
  Load("Crossing.map");
  const std::set<BWTA::Region*> home = {Home->getHomeRegion(), Home->getOuterRegion(), Home->getExtraRegion()};
  BWTA::Region* enemyStart = BWTA::getRegion(BWTA::getStartLocation(Broodwar->enemy())->getTilePosition());
  // A tile of another region, far from both starts' units.
  Position away = Positions::None;
  for (int y = 0; y < Broodwar->mapHeight() && away == Positions::None; y += 4)
    for (int x = 0; x < Broodwar->mapWidth() && away == Positions::None; x += 4)
    {
      BWTA::Region* region = BWTA::getRegion(TilePosition(x, y));
      const Position at(TilePosition(x, y) + TilePosition(1, 1));
      if (region != nullptr && home.count(region) == 0 && region != enemyStart &&
          BWTA::getRegion(TilePosition(x + 2, y + 1)) == region && Broodwar->isWalkable(at.x() / 8, at.y() / 8) &&
          Broodwar->isWalkable(at.x() / 8 + 8, at.y() / 8) && at.getDistance(Depot->getPosition()) > 1200)
        away = at;
    }
  ASSERT_NE(away, Positions::None);

  // A Marine and a Zergling beyond each other's reach but in sight, at home and away.
  std::pair<Unit*, Unit*> pairs[2];
  for (const bool atHome : {false, true})
  {
    const Position at = atHome ? Depot->getPosition() + Position(-96, -96) : away;
    pairs[atHome].first = Place(Me, UnitTypes::Terran_Marine, at.x(), at.y());
    pairs[atHome].second = Place(Foe, UnitTypes::Zerg_Zergling, at.x() + 192, at.y());
    ASSERT_EQ(home.count(BWTA::getRegion(pairs[atHome].second->getTilePosition())) != 0, atHome);
  }
  struct Case
  {
    bool atHome, defend, targeted;
  };
  for (const Case c : {Case{false, false, false}, Case{false, true, true}, Case{true, false, true}})
  {
    Fresh();
    const auto [marine, zergling] = pairs[c.atHome];
    Manager->addUnit(marine);
    At(7001 + 2 * (c.atHome + 2 * c.defend));
    Manager->assignDefenders(true, false, c.defend ? Home->getHomePosition() : Positions::None);
    EXPECT_EQ(AttacksOn(marine, zergling), c.targeted ? 1 : 0) << c.atHome << c.defend;
  }

  // With a position to defend, away from home: the enemies whose edge is within 512 pixels.
  for (Unit* unit : {pairs[false].first, pairs[false].second})
    Match->world().killUnit(unit->getID());
  for (const int distance : {512, 513})
  {
    Fresh();
    Unit* marine = Place(Me, UnitTypes::Terran_Marine, away.x(), away.y());
    ASSERT_TRUE(marine->isIdle());
    const Position at = marine->getPosition();
    const int x = at.x() + distance + UnitTypes::Zerg_Zergling.dimensionLeft();
    Unit* eyes = Place(Me, UnitTypes::Terran_Marine, x + 160, at.y());
    Unit* enemy = Place(Foe, UnitTypes::Zerg_Zergling, x, at.y());
    ASSERT_NE(enemy, nullptr);
    Match->world().setPosition(enemy->getID(), x, at.y());
    Refresh();
    ASSERT_EQ(enemy->getDistance(at), distance);
    Manager->addUnit(marine);
    At(7101 + 2 * distance);
    Manager->assignDefenders(true, false, Home->getHomePosition());
    EXPECT_EQ(AttacksOn(marine, enemy), distance <= 512 ? 1 : 0) << distance;
    for (Unit* unit : {marine, enemy, eyes})
      Match->world().killUnit(unit->getID());
    Step();
  }
}

// Without a position to defend and no enemy near, an idle held unit 200 pixels or more from
// the mineral line, the fallback with no chokepoint defended, walks back to it; a nearer one stays.
TEST_F(BramixDefenseDefenders, AnIdleHeldUnitFarFromTheFallbackWalksBackToIt)
{
  Load("Crossing.map");
  ASSERT_EQ(State->currentDefenseChokepoint(), nullptr);
  const Position fallback = Home->getMineralLinePosition();
  for (const int distance : {120, 400})
  {
    Fresh();
    // On the line from the mineral line past the depot.
    const Position out = Depot->getPosition() - fallback;
    const double length = fallback.getDistance(Depot->getPosition());
    Unit* marine = Place(Me, UnitTypes::Terran_Marine, fallback.x() + static_cast<int>(out.x() * distance / length),
                         fallback.y() + static_cast<int>(out.y() * distance / length));
    Step();
    ASSERT_TRUE(marine->isIdle());
    const int d = marine->getDistance(fallback);
    ASSERT_EQ(d >= 200, distance == 400) << d;
    Manager->addUnit(marine);
    At(7001 + 2 * distance);
    Manager->assignDefenders(true, false, Positions::None);
    const std::vector<bwsim::Command> commands = CommandsOf(marine);
    ASSERT_EQ(commands.size(), d >= 200 ? 1u : 0u) << d;
    if (d >= 200)
    {
      EXPECT_EQ(commands[0].type, UnitCommandTypes::Attack_Move.getID());
      EXPECT_EQ(Position(commands[0].x, commands[0].y), fallback);
    }
    Match->world().killUnit(marine->getID());
  }
}

// With a position to defend and no enemy near, an idle held unit walks to the position; a sieged
// one unsieges first.
TEST_F(BramixDefenseDefenders, AnIdleHeldUnitGoesToThePositionToDefendAndASiegedOneUnsiegesFirst)
{
  Load("Crossing.map");
  const Position spot = Depot->getPosition() + Position(0, -300);
  for (const auto& [type, command] : {std::pair{UnitTypes::Terran_Siege_Tank_Tank_Mode, UnitCommandTypes::Attack_Move},
                                      std::pair{UnitTypes::Terran_Siege_Tank_Siege_Mode, UnitCommandTypes::Unsiege}})
  {
    SCOPED_TRACE(type.getName());
    Fresh();
    Unit* tank = PlaceNearHome(Me, type, -96, 96);
    Step();
    ASSERT_TRUE(tank->isIdle());
    Manager->addUnit(tank);
    At(7001);
    Manager->assignDefenders(true, false, spot);
    const std::vector<bwsim::Command> commands = CommandsOf(tank);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].type, command.getID());
    if (command == UnitCommandTypes::Attack_Move)
    {
      EXPECT_EQ(Position(commands[0].x, commands[0].y), spot);
    }
    Match->world().killUnit(tank->getID());
    Step();
  }
}

// A held unit takes the nearest enemy its own weapons reach: a flyer only with an air weapon,
// a ground unit only with a ground weapon.
TEST_F(BramixDefenseDefenders, AHeldUnitTargetsTheNearestEnemyItsWeaponsReach)
{
  struct Case
  {
    UnitType defender, nearer, farther;
    bool takesNearer;
  };
  for (const Case& c : {Case{UnitTypes::Terran_Valkyrie, UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Mutalisk, false},
                        Case{UnitTypes::Terran_Siege_Tank_Tank_Mode, UnitTypes::Zerg_Mutalisk, UnitTypes::Zerg_Zergling, false},
                        Case{UnitTypes::Terran_Goliath, UnitTypes::Zerg_Zergling, UnitTypes::Zerg_Mutalisk, true},
                        Case{UnitTypes::Terran_Goliath, UnitTypes::Zerg_Mutalisk, UnitTypes::Zerg_Zergling, true}})
  {
    SCOPED_TRACE(c.defender.getName() + " " + c.nearer.getName());
    Load("Crossing.map");
    Unit* unit = PlaceNearHome(Me, c.defender, -96, -96);
    // Both beyond every weapon's reach, so that nobody is in an attack yet.
    Unit* nearer = PlaceNearHome(Foe, c.nearer, 170, -96);
    Unit* farther = PlaceNearHome(Foe, c.farther, 290, -96);
    ASSERT_LT(unit->getDistance(nearer), unit->getDistance(farther));
    ASSERT_GT(unit->getDistance(nearer), 224);
    for (Unit* enemy : {nearer, farther})
      ASSERT_TRUE(IUnitAgent::factory(enemy, true)->isInHomeRegion());
    Manager->addUnit(unit);
    At(7001);
    Manager->assignDefenders(true, false, Positions::None);
    const std::vector<bwsim::Command> commands = CommandsOf(unit);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].type, UnitCommandTypes::Attack_Unit.getID());
    EXPECT_EQ(commands[0].target, (c.takesNearer ? nearer : farther)->getID());
    Unload();
  }
}

// Beyond 512 pixels a held unit still takes an enemy inside the home region, up to below 768.
TEST_F(BramixDefenseDefenders, AHeldUnitTakesAnEnemyAtHomeFromBelow768Pixels)
{
  for (const int distance : {600, 767, 768})
  {
    SCOPED_TRACE(distance);
    Load("Crossing.map");
    // Two ground spots of the home region that far apart along one axis.
    const Position home = Depot->getPosition();
    auto atHome = [this](Position p) {
      return p.x() > 0 && p.y() > 0 && BWTA::getRegion(p) == Home->getHomeRegion() &&
             Broodwar->isWalkable(p.x() / 8, p.y() / 8);
    };
    Position way = Positions::None, from = Positions::None;
    for (const Position step : {Position(1, 0), Position(-1, 0), Position(0, 1), Position(0, -1)})
      for (int back = 0; back <= 400 && way == Positions::None; back += 40)
        for (int aside = -160; aside <= 160 && way == Positions::None; aside += 80)
        {
          const Position start(home.x() - step.x() * back + step.y() * aside,
                               home.y() - step.y() * back + step.x() * aside);
          const Position end(start.x() + step.x() * (distance + 16), start.y() + step.y() * (distance + 16));
          if (atHome(start) && atHome(end) && atHome(Position(end.x() + step.y() * 40, end.y() + step.x() * 40)))
          {
            way = step;
            from = start;
          }
        }
    ASSERT_NE(way, Positions::None);
    Unit* unit = Place(Me, UnitTypes::Terran_Goliath, from.x(), from.y());
    const Position at = unit->getPosition();
    const Position there(at.x() + way.x() * distance, at.y() + way.y() * distance);
    // Eyes beside the enemy, out of the held units.
    Place(Me, UnitTypes::Terran_Marine, there.x() + way.y() * 40, there.y() + way.x() * 40);
    Unit* enemy = Place(Foe, UnitTypes::Zerg_Zergling, there.x(), there.y());
    ASSERT_NE(enemy, nullptr);
    for (int tries = 0; tries < 3; ++tries)
    {
      const int off = distance - static_cast<int>(unit->getDistance(enemy));
      Match->world().setPosition(enemy->getID(), enemy->getPosition().x() + way.x() * off,
                                 enemy->getPosition().y() + way.y() * off);
      Refresh();
    }
    ASSERT_EQ(static_cast<int>(unit->getDistance(enemy)), distance);
    ASSERT_TRUE(IUnitAgent::factory(enemy, true)->isInHomeRegion());
    Manager->addUnit(unit);
    At(7001);
    Manager->assignDefenders(true, false, Positions::None);
    EXPECT_EQ(AttacksOn(unit, enemy), distance < 768 ? 1 : 0);
    Unload();
  }
}

TEST_F(BramixDefenseDefenders, AWorkerFarFromTheMineralLineGoesBackToMining)
{
  Load("Crossing.map");
  const Position line = Home->getMineralLinePosition();
  Unit* far = Place(Me, UnitTypes::Terran_SCV, line.x() + 400, line.y() + 400);
  ASSERT_GE(far->getDistance(line), 512);
  Manager->addUnit(far);
  Manager->heldWorkers = 1;
  At(7001);
  Manager->assignDefenders(true, false, Positions::None);
  EXPECT_FALSE(Manager->hasUnit(far));
  EXPECT_EQ(Manager->heldWorkers, 0);
  ASSERT_EQ(CommandsOf(far).size(), 1u);
  EXPECT_TRUE(CommandsOf(far)[0].type == UnitCommandTypes::Right_Click_Unit.getID() ||
              CommandsOf(far)[0].type == UnitCommandTypes::Right_Click_Position.getID());
}

// A held worker with a Reaver within 350 pixels of it, or two Lurkers, is left where it stands;
// otherwise one far from the mineral line goes back to mining.
TEST_F(BramixDefenseDefenders, AWorkerBesideAReaverOrTwoLurkersIsLeftWhereItStands)
{
  struct Case
  {
    UnitType enemy;
    int count, distance;
    bool kept;
  };
  for (const Case& c : {Case{UnitTypes::Protoss_Reaver, 1, 350, true}, Case{UnitTypes::Protoss_Reaver, 1, 351, false},
                        Case{UnitTypes::Zerg_Lurker, 2, 350, true}, Case{UnitTypes::Zerg_Lurker, 2, 351, false},
                        Case{UnitTypes::Zerg_Lurker, 1, 350, false}})
  {
    SCOPED_TRACE(c.enemy.getName() + " " + std::to_string(c.count) + " " + std::to_string(c.distance));
    Load("Crossing.map", c.enemy.getRace());
    const Position line = Home->getMineralLinePosition();
    Unit* worker = Place(Me, UnitTypes::Terran_SCV, line.x() + 400, line.y() + 400);
    ASSERT_GE(worker->getDistance(line), 512);
    const Position at = worker->getPosition();
    // One to the right of the worker, a second to its left, each that far from its centre.
    for (int i = 0; i < c.count; ++i)
    {
      const int side = i == 0 ? 1 : -1;
      const int edge = i == 0 ? c.enemy.dimensionLeft() : c.enemy.dimensionRight();
      // The eyes on it, beyond it.
      Place(Me, UnitTypes::Terran_Marine, at.x() + side * (c.distance + 2 * edge + 60), at.y());
      Unit* enemy = Place(Foe, c.enemy, at.x() + side * (c.distance + edge), at.y());
      ASSERT_EQ(enemy->getDistance(at), c.distance);
    }
    Manager->addUnit(worker);
    Manager->heldWorkers = 1;
    At(7001);
    Manager->assignDefenders(true, false, Positions::None);
    EXPECT_EQ(Manager->hasUnit(worker), c.kept);
    Unload();
  }
}

// With five Siege Tanks and no resources to spare the nearest tank is taken to guard the spot.
TEST_F(BramixDefenseDefenders, AHomeDefenderIsTakenFromFiveTanksWithoutASurplus)
{
  struct Case
  {
    int tanks;
    bool surplus;
    std::size_t taken;
  };
  for (const Case& c : {Case{5, false, 1}, Case{5, true, 0}, Case{4, false, 0}})
  {
    Load("Crossing.map");
    for (int i = 0; i < c.tanks; ++i)
      PlaceNearHome(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, -96 + 48 * i, 160);
    Strategy.Surplus = c.surplus;
    Manager->ensureHomeDefenders(1, Depot->getPosition() + Position(0, -160));
    EXPECT_EQ(positionDefenders.size(), c.taken) << c.tanks << " " << c.surplus;
    Unload();
  }
  Strategy.Surplus = false;
}

TEST_F(BramixDefenseDefenders, HomeDefendersAreOrderedUpToTheWantedCount)
{
  Load("Crossing.map");
  Research(TechTypes::Tank_Siege_Mode);
  const Position spot = Depot->getPosition() + Position(0, -160);
  EXPECT_FALSE(Manager->manageHomeDefenders(1, spot));
  Unit* tank = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, spot.x() + 20, spot.y());
  setPositionDefender(tank, spot);
  EXPECT_TRUE(Manager->manageHomeDefenders(0, spot));
  EXPECT_TRUE(CommandsOf(tank).empty());
  EXPECT_TRUE(Manager->manageHomeDefenders(1, spot));
  ASSERT_EQ(CommandsOf(tank).size(), 1u);
  EXPECT_EQ(CommandsOf(tank)[0].type, UnitCommandTypes::Siege.getID());
  // One of two wanted is not enough.
  EXPECT_FALSE(Manager->manageHomeDefenders(2, spot));
}

// A home defender 96 pixels or more from its position walks there when unsieged and idle; when
// sieged, the unsiege decision of the defence is made for it (its old siege ends).
TEST_F(BramixDefenseDefenders, AHomeDefenderAwayFromItsPositionWalksThereOrUnsieges)
{
  Load("Crossing.map");
  Research(TechTypes::Tank_Siege_Mode);
  const Position spot = Depot->getPosition() + Position(0, -160);
  for (const auto& [type, command] : {std::pair{UnitTypes::Terran_Siege_Tank_Tank_Mode, UnitCommandTypes::Attack_Move},
                                      std::pair{UnitTypes::Terran_Siege_Tank_Siege_Mode, UnitCommandTypes::Unsiege}})
  {
    SCOPED_TRACE(type.getName());
    Unit* tank = Place(Me, type, spot.x() + 200, spot.y());
    ASSERT_GE(tank->getDistance(spot), 96);
    setPositionDefender(tank, spot);
    SiegeStartMap[tank] = 0;
    At(7201);
    EXPECT_TRUE(Manager->manageHomeDefenders(1, spot));
    const std::vector<bwsim::Command> commands = CommandsOf(tank);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].type, command.getID());
    positionDefenders.erase(tank);
    Match->world().killUnit(tank->getID());
    Step();
  }
}

// An idle home defender sieges from below 96 pixels of its position and walks there from 96.
TEST_F(BramixDefenseDefenders, AnIdleHomeDefenderSiegesBelow96PixelsFromItsPosition)
{
  Load("Crossing.map");
  Research(TechTypes::Tank_Siege_Mode);
  const Position spot = Depot->getPosition() + Position(0, -160);
  for (const int distance : {95, 96})
  {
    SCOPED_TRACE(distance);
    Unit* tank = Place(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, spot.x() + distance, spot.y());
    for (int tries = 0; tries < 3; ++tries)
    {
      const int off = distance - static_cast<int>(tank->getDistance(spot));
      Match->world().setPosition(tank->getID(), tank->getPosition().x() + off, tank->getPosition().y());
      Refresh();
    }
    ASSERT_EQ(static_cast<int>(tank->getDistance(spot)), distance);
    ASSERT_EQ(BWTA::getRegion(tank->getPosition()), BWTA::getRegion(spot));
    setPositionDefender(tank, spot);
    EXPECT_TRUE(Manager->manageHomeDefenders(1, spot));
    const std::vector<bwsim::Command> commands = CommandsOf(tank);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].type,
              (distance < 96 ? UnitCommandTypes::Siege : UnitCommandTypes::Attack_Move).getID());
    positionDefenders.erase(tank);
    Match->world().killUnit(tank->getID());
    Step();
  }
}

TEST_F(BramixDefenseDefenders, AgainstZergPositionDefendersAreLookedAtOnlyWithSeventeenTanks)
{
  Load("Crossing.map");
  Strategy.Surplus = true;
  for (int i = 0; i < 16; ++i)
    PlaceNearHome(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, -160 + 40 * (i % 8), -128 - 40 * (i / 8));
  ASSERT_FALSE(ownSiegeTanks.empty());
  positionDefenders[ownSiegeTanks[0]] = Depot->getPosition();
  At(9000);
  Manager->releaseAllPositionDefenders();
  EXPECT_EQ(positionDefenders.size(), 1u);

  PlaceNearHome(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, 160, -208);
  At(9120);
  Manager->releaseAllPositionDefenders();
  EXPECT_TRUE(positionDefenders.empty());
  EXPECT_EQ(CountTraces("Releasing ALL left position defenders"), 1);
}
TEST_F(BramixDefenseDefenders, AnIntrudingWorkerCallsForTwoWorkersAnyOtherIntruderForThree)
{
  struct Case
  {
    UnitType intruder;
    int held;
    bool takes;
  };
  for (const Case& c : {Case{UnitTypes::Zerg_Drone, 1, true}, Case{UnitTypes::Zerg_Drone, 2, false},
                        Case{UnitTypes::Zerg_Zergling, 2, true}, Case{UnitTypes::Zerg_Zergling, 3, false}})
  {
    Load("Crossing.map");
    Manager->intruders = makeUnitGroup(PlaceNearHome(Foe, c.intruder, 96, 96));
    Manager->maxDefenders = 999;
    Manager->heldWorkers = c.held;
    EXPECT_EQ(Manager->canTakeWorker(), c.takes) << c.intruder.getName() << " " << c.held;
    Unload();
  }
}

// From frame 9000 the frame step gives the home defend position a tank, while fewer than six
// tanks guard positions.
TEST_F(BramixDefenseDefenders, FromFrame9000TheHomeDefendPositionTakesATankWhileFewerThanSixGuard)
{
  struct Case
  {
    int frame;
    bool home;
    int guarding;
    std::size_t taken;
  };
  for (const Case& c : {Case{8999, true, 0, 0}, Case{9000, true, 0, 1}, Case{9000, false, 0, 0},
                        Case{9000, true, 5, 1}, Case{9000, true, 6, 0}})
  {
    SCOPED_TRACE(std::to_string(c.frame) + " " + std::to_string(c.home) + " " + std::to_string(c.guarding));
    Load("Crossing.map");
    const Position spot = Depot->getPosition() + Position(0, -160);
    const Position elsewhere = Depot->getPosition() + Position(0, 224);
    for (int i = 0; i < 5 + c.guarding; ++i)
    {
      Unit* tank = PlaceNearHome(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, -160 + 48 * (i % 7), 160 + 48 * (i / 7));
      if (i >= 5)
        setPositionDefender(tank, elsewhere);
    }
    Refresh();
    ASSERT_EQ(ownPositionDefenders.size(), static_cast<std::size_t>(c.guarding));
    Manager->homeDefendPosition = c.home ? spot : Positions::None;
    At(c.frame);
    Manager->update();
    std::size_t taken = 0;
    for (const auto& [unit, at] : positionDefenders)
      taken += at == spot ? 1 : 0;
    EXPECT_EQ(taken, c.taken);
    Unload();
  }
}

// A held worker takes on enemies within 560 pixels while the army waits at home, else within
// 280 and only towards their place.
TEST_F(BramixDefenseDefenders, AHeldWorkerTakesOnEnemiesWithin560PixelsWithTheArmyHomeElse280)
{
  Load("Crossing.map");
  const Position line = Home->getMineralLinePosition();
  // Towards the depot's side, away from the fields.
  const int side = Depot->getPosition().x() >= line.x() ? 1 : -1;
  struct Case
  {
    bool armyAtHome;
    int distance;
    bool attacks;
  };
  for (const Case& c : {Case{true, 560, true}, Case{true, 561, false}, Case{false, 280, true}, Case{false, 281, false}})
  {
    SCOPED_TRACE(std::to_string(c.armyAtHome) + " " + std::to_string(c.distance));
    Fresh();
    Unit* worker = Place(Me, UnitTypes::Terran_SCV, line.x(), line.y());
    ASSERT_NE(worker, nullptr);
    const Position at = worker->getPosition();
    ASSERT_LT(worker->getDistance(line), 512);
    const int x = at.x() + side * (c.distance + UnitTypes::Zerg_Zergling.dimensionLeft());
    Unit* eyes = Place(Me, UnitTypes::Terran_Marine, x + side * 160, at.y());
    Unit* enemy = Place(Foe, UnitTypes::Zerg_Zergling, x, at.y());
    ASSERT_NE(enemy, nullptr);
    Match->world().setPosition(enemy->getID(), x, at.y());
    Refresh();
    ASSERT_EQ(enemy->getDistance(at), c.distance);
    Manager->addUnit(worker);
    At(7001 + 2 * c.distance);
    Manager->assignDefenders(c.armyAtHome, false, Home->getHomePosition());
    int attacks = 0;
    for (const bwsim::Command& command : CommandsOf(worker))
      attacks += c.armyAtHome ? command.type == UnitCommandTypes::Attack_Unit.getID() && command.target == enemy->getID()
                              : command.type == UnitCommandTypes::Attack_Move.getID() &&
                                    Position(command.x, command.y) == enemy->getPosition();
    EXPECT_EQ(attacks, c.attacks ? 1 : 0);
    EXPECT_EQ(Manager->ownedUnits.count(worker) != 0 && Manager->ownedUnits[worker] == 2, c.attacks);
    for (Unit* unit : {worker, enemy, eyes})
      Match->world().killUnit(unit->getID());
    Step();
  }
}

// A worker already sent at an enemy looks for a new one only while idle, holding or mining, or
// when it is not yet in that state; one walking on keeps its way.
TEST_F(BramixDefenseDefenders, AHeldWorkerBusyElseThanMiningOrHoldingKeepsItsWay)
{
  Load("Crossing.map");
  const Position line = Home->getMineralLinePosition();
  const int side = Depot->getPosition().x() >= line.x() ? 1 : -1;
  enum class Doing { Mining, Holding, Walking };
  struct Case
  {
    Doing doing;
    int state;
    bool attacks;
  };
  for (const Case& c : {Case{Doing::Mining, 2, true}, Case{Doing::Holding, 2, true}, Case{Doing::Walking, 2, false},
                        Case{Doing::Walking, 1, true}})
  {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.doing)) + " " + std::to_string(c.state));
    Fresh();
    Unit* worker = Place(Me, UnitTypes::Terran_SCV, line.x(), line.y());
    ASSERT_NE(worker, nullptr);
    if (c.doing == Doing::Mining)
      worker->gather(*Broodwar->getMinerals().begin());
    else if (c.doing == Doing::Holding)
      worker->holdPosition();
    else
      worker->move(Position(line.x() + side * 64, line.y() + 64));
    Step(2);
    ASSERT_EQ(worker->isGatheringMinerals(), c.doing == Doing::Mining);
    ASSERT_FALSE(worker->isIdle());
    const Position at = worker->getPosition();
    Unit* enemy = Place(Foe, UnitTypes::Zerg_Zergling, at.x() + side * 160, at.y());
    ASSERT_NE(enemy, nullptr);
    Manager->addUnit(worker);
    Manager->ownedUnits[worker] = c.state;
    At(7001);
    Manager->assignDefenders(true, false, Home->getHomePosition());
    EXPECT_EQ(AttacksOn(worker, enemy), c.attacks ? 1 : 0);
    for (Unit* unit : {worker, enemy})
      Match->world().killUnit(unit->getID());
    Step();
  }
}

// Only own units count as home defenders: an enemy Siege Tank kept in the list, as after a
// change of owner, is no defender of the spot.
TEST_F(BramixDefenseDefenders, AnEnemyTankAmongThePositionDefendersCountsForNone)
{
  Load("Crossing.map");
  const Position spot = Depot->getPosition() + Position(0, -160);
  Unit* tank = Place(Foe, UnitTypes::Terran_Siege_Tank_Tank_Mode, spot.x() + 20, spot.y());
  ASSERT_NE(tank, nullptr);
  ASSERT_TRUE(tank->exists());
  positionDefenders[tank] = spot;
  EXPECT_FALSE(Manager->manageHomeDefenders(1, spot));
  EXPECT_TRUE(CommandsOf(tank).empty());
}

// A worker let go away from the minerals is sent to the last field whose edge is within 250
// pixels of the home, or to the mineral line when there is none (as on Crossing).
TEST_F(BramixDefenseDefenders, AReleasedWorkerGoesToAFieldBesideTheHomeElseToTheMineralLine)
{
  Load("Crossing.map");
  const Position home = Home->getHomePosition();
  const Position line = Home->getMineralLinePosition();
  ASSERT_TRUE(mineralFields.inRadius(250, false, home).empty());
  int fieldId = -1;
  // 0: no field placed.
  for (const int distance : {0, 251, 250})
  {
    SCOPED_TRACE(distance);
    if (distance > 0)
    {
      const int y = home.y() + distance + UnitTypes::Resource_Mineral_Field.dimensionUp();
      if (fieldId < 0)
      {
        fieldId = Match->place(Match->world().neutralPlayer(), UnitTypes::Resource_Mineral_Field, home.x(), y);
        // The eyes on it.
        Place(Me, UnitTypes::Terran_Marine, home.x() + 48, y + 48);
      }
      Match->world().setPosition(fieldId, home.x(), y);
      Step();
    }
    Unit* field = mineralFields.inRadius(250, false, home).last();
    ASSERT_EQ(field != nullptr, distance == 250);
    Unit* far = Place(Me, UnitTypes::Terran_SCV, line.x() + 400, line.y() + 400);
    Manager->addUnit(far);
    At(7001 + 2 * distance);
    Manager->assignDefenders(true, false, Positions::None);
    const std::vector<bwsim::Command> commands = CommandsOf(far);
    ASSERT_EQ(commands.size(), 1u);
    if (field != nullptr)
    {
      EXPECT_EQ(commands[0].type, UnitCommandTypes::Right_Click_Unit.getID());
      EXPECT_EQ(commands[0].target, field->getID());
    }
    else
    {
      EXPECT_EQ(commands[0].type, UnitCommandTypes::Right_Click_Position.getID());
      EXPECT_EQ(Position(commands[0].x, commands[0].y), line);
    }
    Match->world().killUnit(far->getID());
    Step();
  }
}

// The fallback is walked back to from 200 pixels; nearer, an idle unit is left where it is, but
// a tank sieges nearer than 120 once Siege Mode is researched.
TEST_F(BramixDefenseDefenders, AnIdleHeldUnitWalksBackToTheFallbackFrom200PixelsAndATankSiegesBelow120)
{
  Load("Crossing.map");
  Research(TechTypes::Tank_Siege_Mode);
  ASSERT_EQ(State->currentDefenseChokepoint(), nullptr);
  const Position fallback = Home->getMineralLinePosition();
  struct Case
  {
    UnitType type;
    int distance;
    UnitCommandType command;
  };
  const UnitType marine = UnitTypes::Terran_Marine, tank = UnitTypes::Terran_Siege_Tank_Tank_Mode;
  for (const Case& c : {Case{marine, 199, UnitCommandTypes::None}, Case{marine, 200, UnitCommandTypes::Attack_Move},
                        Case{tank, 119, UnitCommandTypes::Siege}, Case{tank, 120, UnitCommandTypes::None}})
  {
    SCOPED_TRACE(c.type.getName() + " " + std::to_string(c.distance));
    Fresh();
    const int y = fallback.y() + c.distance + c.type.dimensionUp();
    Unit* unit = Place(Me, c.type, fallback.x(), y);
    Match->world().setPosition(unit->getID(), fallback.x(), y);
    Step();
    ASSERT_TRUE(unit->isIdle());
    ASSERT_EQ(unit->getDistance(fallback), c.distance);
    Manager->addUnit(unit);
    At(7001 + 2 * c.distance);
    Manager->assignDefenders(true, false, Positions::None);
    const std::vector<bwsim::Command> commands = CommandsOf(unit);
    ASSERT_EQ(commands.size(), c.command == UnitCommandTypes::None ? 0u : 1u);
    if (!commands.empty())
    {
      EXPECT_EQ(commands[0].type, c.command.getID());
    }
    if (c.command == UnitCommandTypes::Attack_Move)
    {
      EXPECT_EQ(Position(commands[0].x, commands[0].y), fallback);
    }
    Match->world().killUnit(unit->getID());
  }
}

// The position defenders are looked at from frame 9000 on.
TEST_F(BramixDefenseDefenders, PositionDefendersAreLookedAtFromFrame9000)
{
  Load("Crossing.map", Races::Terran);
  Strategy.Surplus = true;
  Unit* tank = PlaceNearHome(Me, UnitTypes::Terran_Siege_Tank_Tank_Mode, -96, 160);
  positionDefenders[tank] = Depot->getPosition();
  At(8999);
  Manager->releaseAllPositionDefenders();
  EXPECT_EQ(positionDefenders.size(), 1u);
  At(9000);
  Manager->releaseAllPositionDefenders();
  EXPECT_TRUE(positionDefenders.empty());
  Strategy.Surplus = false;
}

// A held unit offered again stays, in its state and with its bid, even with no room for more.
TEST_F(BramixDefenseDefenders, AHeldMarineOfferedAgainKeepsItsStateAndBid)
{
  Load("Crossing.map");
  Unit* marine = PlaceNearHome(Me, UnitTypes::Terran_Marine, -96, -96);
  Manager->maxDefenders = 0;
  Manager->addUnit(marine);
  Manager->ownedUnits[marine] = 2;
  Defense->setBid(Manager.get(), marine, 70.0);
  Defense->update();
  EXPECT_TRUE(Manager->hasUnit(marine));
  EXPECT_EQ(Manager->ownedUnits[marine], 2);
  EXPECT_EQ(BidOn(marine), 70.0);
}

// A worker takes the first free wall slot, and keeps the one it has.
TEST_F(BramixDefenseDefenders, AWorkerTakesTheFirstFreeWallSlotAndKeepsIt)
{
  Load("Crossing.map");
  AddWorkers(2);
  chokeWorkerSlots.clear();
  Manager->chokeWorkers = 3;
  Unit* first = ownWorkers[0];
  Unit* second = ownWorkers[1];
  Manager->addUnit(first);
  Manager->addUnit(second);
  Manager->assignChokeWorkerSlot(first);
  Manager->assignChokeWorkerSlot(first);
  EXPECT_EQ(chokeWorkerSlots[0], first);
  EXPECT_EQ(chokeWorkerSlots[1], nullptr);
  Manager->assignChokeWorkerSlot(second);
  EXPECT_EQ(chokeWorkerSlots[1], second);
  EXPECT_EQ(chokeWorkerSlots[2], nullptr);
  chokeWorkerSlots.clear();
  defenseAssignments.clear();
}

// Workers are bid for with their edge up to 736 pixels from the mineral line.
TEST_F(BramixDefenseDefenders, WorkersAreBidForUpTo736PixelsFromTheMineralLine)
{
  Load("Crossing.map");
  const Position line = Home->getMineralLinePosition();
  const int side = Depot->getPosition().x() >= line.x() ? 1 : -1;
  for (const int distance : {736, 737})
  {
    SCOPED_TRACE(distance);
    Fresh();
    const int x = line.x() + side * (distance + UnitTypes::Terran_SCV.dimensionLeft());
    Unit* worker = Place(Me, UnitTypes::Terran_SCV, x, line.y());
    ASSERT_NE(worker, nullptr);
    Match->world().setPosition(worker->getID(), x, line.y());
    Refresh();
    ASSERT_EQ(worker->getDistance(line), distance);
    Manager->bidForDefenders(0, 70.0);
    EXPECT_EQ(BidOn(worker), distance <= 736 ? 70.0 : 0.0);
    Match->world().killUnit(worker->getID());
    Step();
  }
}

// An engaged unit attack-moving to a place with no enemy is looked at again on frames of 24,
// only once the army has set out.
TEST_F(BramixDefenseDefenders, AnEngagedUnitAttackMovingToAnEmptyPlaceIsReaimedOnceTheArmySetsOut)
{
  struct Case
  {
    bool armyAtHome;
    int frame;
    bool reaimed;
  };
  for (const Case& c : {Case{false, 7200, true}, Case{true, 7200, false}, Case{false, 7201, false}})
  {
    SCOPED_TRACE(std::to_string(c.armyAtHome) + " " + std::to_string(c.frame));
    Load("Crossing.map");
    Unit* marine = PlaceNearHome(Me, UnitTypes::Terran_Marine, -96, -96);
    marine->attack(Depot->getPosition() + Position(-96, 160));
    Step();
    ASSERT_TRUE(marine->isMoving());
    Manager->addUnit(marine);
    Manager->ownedUnits[marine] = 2;
    At(c.frame);
    Manager->assignDefenders(c.armyAtHome, false, Home->getHomePosition());
    EXPECT_EQ(Manager->ownedUnits[marine], c.reaimed ? 1 : 2);
    Unload();
  }
}
}  // namespace
