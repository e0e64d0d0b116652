// The game plan's frame rules on a small battlefield, with the module's own managers behind the
// registry: what each rule asks of the production queue, the worker switch, research and
// upgrades, and the orders and lines it gives; then the chat commands and the camera.
#include "plan/GamePlanManager.h"

#include "agents/AgentManager.h"
#include "economy/BaseManager.h"
#include "economy/WorkerManager.h"
#include "module/AIModule.h"
#include "plan/EnemyBuildingTracker.h"
#include "production/BuildManager.h"
#include "production/BuildOrderManager.h"
#include "production/TechManager.h"
#include "production/UpgradeManager.h"
#include "units/UnitGroupManager.h"

#include "FakeField.h"
#include "MapAnalysis.h"

#include <BWTA.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace BWAPI;

namespace
{
// A resource as the map analysis reads it at the start.
class StaticResource : public FakeUnit
{
public:
  // The owner is left null here; PlanGame::resource sets it once the object has its final address.
  StaticResource(UnitType type, TilePosition tile, int group) : FakeUnit(type, tile), Group(group) {}
  int Group;
  // The initial readings come from the current fields, so changing Type or Tile after the analysis
  // would change the initial answers as well.
  UnitType getInitialType() const override { return Type; }
  TilePosition getInitialTilePosition() const override { return Tile; }
  // Mineral fields and geysers report the same amount.
  int getInitialResources() const override { return 1500; }
  int getResourceGroup() const override { return Group; }
};

// The battlefield with the camera, the mouse and the minimap; optionally an open map with
// resources, so that the analysis finds base locations.
class PlanGame : public FieldGame
{
public:
  // While this is false isWalkable refuses every tile, so a plan made without a map function has
  // no ground for base locations.
  bool Open = false;
  // A deque, because the two sets below and the callers of resource() keep addresses of its
  // elements: emplace_back on a deque leaves existing elements in place, where a growing vector
  // would move them.
  std::deque<StaticResource> Resources;
  std::set<Unit*> StaticMinerals, StaticGeysers;
  std::set<TilePosition> Starts;
  std::vector<Position> pings, screenMoves;
  bool LeftDown = false;
  Position Mouse = Position(0, 0), Screen = Position(0, 0);

  // Everything that is not a geyser goes to the mineral set. The group number is passed on as the
  // resource group the analysis reads.
  StaticResource& resource(UnitType type, TilePosition tile, int group)
  {
    Resources.emplace_back(type, tile, group);
    Resources.back().Owner = &Nature;
    (type == UnitTypes::Resource_Vespene_Geyser ? StaticGeysers : StaticMinerals).insert(&Resources.back());
    return Resources.back();
  }
  int WallTile = -1;  // a wall down this tile column, open only across tiles 60 to 67
  // Coordinates are walk tiles, four to a build tile, hence the divisions. With WallTile 64 the
  // walk columns 256 to 259 are blocked except on walk rows 240 to 271, which are tiles 60 to 67.
  // The default of -1 matches no column on the map.
  bool isWalkable(int x, int y) override { return Open && !(x / 4 == WallTile && (y / 4 < 60 || y / 4 > 67)); }
  // Walkability is uniform within a build tile, so testing its top left walk tile answers for the
  // whole of it.
  bool isBuildable(int x, int y, bool) override { return isWalkable(x * 4, y * 4); }
  const std::set<Unit*>& getStaticMinerals() override { return StaticMinerals; }
  const std::set<Unit*>& getStaticGeysers() override { return StaticGeysers; }
  const std::set<TilePosition>& getStartLocations() override { return Starts; }
  void pingMinimap(int x, int y) override { pings.emplace_back(x, y); }
  bool getMouseState(int button) override { return button == M_LEFT && LeftDown; }
  Position getMousePosition() override { return Mouse; }
  Position getScreenPosition() override { return Screen; }
  // The move is recorded but Screen keeps its value, so later reads of the screen position still
  // give what the test set.
  void setScreenPosition(int x, int y) override { screenMoves.emplace_back(x, y); }
};

// The module started on the battlefield; the plan's rules run one frame at a time.
class Plan
{
public:
  // The map function has to run before onStart, because the analysis made at the start reads the
  // terrain, the resources and the start locations from the game. Changes to these afterwards
  // would not reach it.
  explicit Plan(const std::function<void(PlanGame&)>& map = {})
  {
    // The default argument is an empty std::function, and calling that would throw.
    if (map)
      map(game);
    module.reset(new ostrevan::AIModule(&game));
    module->onStart();
    // Drops what the start itself printed, so that the checks compare the lines of the rules
    // alone.
    game.printed.clear();
  }
  // The body runs before the members are destroyed, so the game and its resources are still alive
  // while the module ends and while the analysis, which refers to those resources, is replaced.
  ~Plan()
  {
    module.reset();
    forgetMapAnalysis();
  }

  // Completed is set before the group manager hears of the unit, so it meets the unit in its final
  // state. Nothing else is told: a test that needs an agent goes through agent(), and one that
  // needs a known enemy building calls the tracker's onUnitDiscover itself.
  FieldUnit& put(Player* owner, UnitType type, Position at = Position(500, 500), bool completed = true)
  {
    FieldUnit& unit = game.add(owner, type, at);
    unit.Completed = completed;
    UnitGroupManager::instance()->onUnitDiscover(&unit);
    return unit;
  }
  // Adds to the workers already there, so workers(10) followed by workers(1) makes 11. Positions
  // start again at x 300 on each call.
  void workers(int count)
  {
    for (int i = 0; i < count; ++i)
      put(&game.Own, UnitTypes::Terran_SCV, Position(300 + i, 300));
  }
  // An agent for the unit, as a frame of the module makes it.
  FieldUnit& agent(UnitType type, Position at)
  {
    // The agent manager must learn of the unit before the arbitrator updates; tests then reach the
    // result through agentOf.
    FieldUnit& unit = put(&game.Own, type, at);
    agents().onUnitCreate(&unit);
    module->getArbitrator().update();
    return unit;
  }
  // Runs the plan's update alone. The other managers stand still, so requests stay in the queue
  // for total() to read. Printed lines and drawn texts are those of this frame, while pings and
  // the units' commands pile up over the whole test. The frame is simply assigned, so a test may
  // skip ahead or even go back.
  void run(int frame)
  {
    game.frame = frame;
    game.printed.clear();
    game.drawn.clear();
    plan().update();
  }

  GamePlanManager& plan() { return *module->getGamePlanManager(); }
  // getManager hands out a void pointer, so the type in the cast has to be the one stored under
  // that key; the compiler cannot notice a mismatch in this accessor or the ones below.
  BuildOrderManager& queue() { return *static_cast<BuildOrderManager*>(manager(ostrevan::AIModule::BuildOrderManagerKey)); }
  WorkerManager& workerManager() { return *static_cast<WorkerManager*>(manager(ostrevan::AIModule::WorkerManagerKey)); }
  TechManager& tech() { return *static_cast<TechManager*>(manager(ostrevan::AIModule::TechManagerKey)); }
  BaseManager& bases() { return *static_cast<BaseManager*>(manager(ostrevan::AIModule::BaseManagerKey)); }
  UpgradeManager& upgrades() { return *static_cast<UpgradeManager*>(manager(ostrevan::AIModule::UpgradeManagerKey)); }
  ostrevan::AgentManager& agents() { return *module->getAgentManager(); }
  EnemyBuildingTracker& tracker() { return *module->getEnemyBuildingTracker(); }
  void* manager(int key) { return module->getManager(key); }

  // The wanted total of the type at the priority; -1 when nothing was asked there.
  int total(int priority, UnitType type)
  {
    // The -1 keeps "never asked" apart from "asked for a total of 0": the Firebat at priority 90
    // reads -1 on frame 3203 and 0 on frame 3204.
    const UnitItem* item = queue().findItem(priority, type);
    return item ? item->total : -1;
  }
  bool printed(const std::string& line) const
  {
    return std::find(game.printed.begin(), game.printed.end(), line) != game.printed.end();
  }
  // Counts the commands of all units on the field, whoever owns them, since the start of the test
  // and not just on the last frame.
  int commandCount() const
  {
    int count = 0;
    for (const FieldUnit& unit : game.Units)
      count += static_cast<int>(unit.commands.size());
    return count;
  }

  PlanGame game;
  std::unique_ptr<ostrevan::AIModule> module;  // ends before the game
};

// Two clusters on an open map: the start's and one more, one with two geysers, the other with
// one.
void clusters(PlanGame& game, bool twoAtTheStart)
{
  game.Open = true;
  // The map's start location and the player's have to name the same tile, or
  // BWTA::getStartLocation would find no base for the player.
  game.Starts = {TilePosition(20, 20)};
  game.Own.Start = TilePosition(20, 20);
  // Mineral fields are two tiles wide, so the steps of two set the six side by side, on columns 14
  // to 24.
  for (int i = 0; i < 6; ++i)
    game.resource(UnitTypes::Resource_Mineral_Field, TilePosition(14 + 2 * i, 14), 1);
  // With the conditional geysers below, the map holds three geysers either way: two at the start
  // and one away, or one at the start and two away.
  game.resource(UnitTypes::Resource_Vespene_Geyser, TilePosition(13, 19), 1);
  if (twoAtTheStart)
    game.resource(UnitTypes::Resource_Vespene_Geyser, TilePosition(27, 19), 1);
  for (int i = 0; i < 6; ++i)
    game.resource(UnitTypes::Resource_Mineral_Field, TilePosition(80 + 2 * i, 90), 2);
  game.resource(UnitTypes::Resource_Vespene_Geyser, TilePosition(80, 96), 2);
  if (!twoAtTheStart)
    game.resource(UnitTypes::Resource_Vespene_Geyser, TilePosition(92, 96), 2);
}
// These wrappers fix the flag so that the function fits the one-argument map parameter of Plan.
void twoBases(PlanGame& game) { clusters(game, true); }
void twoGeysersAway(PlanGame& game) { clusters(game, false); }

// Runs the plan's timed rules from a table. In the row names F is the frame run, W the number of
// workers and d the frame's last two digits, so d 7 covers frames 107 and 207. Rows that differ in
// one number stand together to pin the limit between them.
TEST(GamePlan, OneTableOfFrames)
{
  // The checks that capture by reference use these locals, which outlive the table.
  const UnitType marine = UnitTypes::Terran_Marine, firebat = UnitTypes::Terran_Firebat, medic = UnitTypes::Terran_Medic;
  const UnitType barracks = UnitTypes::Terran_Barracks, factory = UnitTypes::Terran_Factory;
  const struct Row
  {
    const char* name;
    std::function<void(Plan&)> setUp;
    // Run in this order before the check. After several frames the printed lines and drawn texts
    // are those of the last one.
    std::vector<int> frames;
    // May run further frames itself, to follow one state over time.
    std::function<void(Plan&)> check;
    std::function<void(PlanGame&)> map = {};  // a map for the analysis, when the row needs bases
  } rows[] = {
      {"F 0 and 1: nothing",
       [](Plan& p) {
         p.workers(4);
         for (int i = 0; i < 8; ++i)
           p.put(&p.game.Nature, UnitTypes::Resource_Mineral_Field, Position(600 + 40 * i, 200));
       },
       {0, 1},
       [&](Plan& p) {
         // Here -1 matters: not even a request for a total of 0 has been made.
         EXPECT_EQ(p.total(90, marine), -1);
         EXPECT_EQ(p.commandCount(), 0);
         EXPECT_TRUE(p.game.drawn.empty());
       }},
      {"F 2: one field each, in the groups' order",
       [](Plan& p) {
         p.workers(4);
         for (int i = 0; i < 8; ++i)
           p.put(&p.game.Nature, UnitTypes::Resource_Mineral_Field, Position(600 + 40 * i, 200));
         // A ninth field of another mineral type, close to the others. The check compares the
         // workers' targets with one particular selection of fields, so it would show if this
         // field were mixed in wrongly.
         p.put(&p.game.Nature, UnitTypes::Resource_Mineral_Field_Type_2, Position(600, 260));
       },
       {2},
       [](Plan& p) {
         // Collects the targets in a set: four workers with one command each and four different
         // entries mean that no field was given out twice.
         std::set<Unit*> fields;
         const UnitGroup workers = selectAllOwn()(63);
         for (Unit* worker : workers)
         {
           const FieldUnit& unit = *static_cast<FieldUnit*>(worker);
           // A failed ASSERT returns from this lambda alone, so the table goes on with the next
           // row. It also guards the access to commands[0] below.
           ASSERT_EQ(unit.commands.size(), 1u);
           EXPECT_EQ(unit.lastCommand(), UnitCommandTypes::Gather);
           fields.insert(unit.commands[0].getTarget());
         }
         EXPECT_EQ(fields.size(), 4u);
         const UnitGroup firstFields = allUnits()(238);
         // Takes the first four in the selection's own iteration order, which need not be the
         // order in which the fields were put. Comparing sets leaves open which worker got which
         // field.
         EXPECT_EQ(fields, (std::set<Unit*>(firstFields.begin(), std::next(firstFields.begin(), 4))));
       }},
      {"F 3203, W 20, no Academy, then 3204", [](Plan& p) { p.workers(20); }, {3203},
       [&](Plan& p) {
         EXPECT_EQ(p.total(90, marine), 10);
         EXPECT_EQ(p.total(90, firebat), -1);
         p.run(3204);
         // The same queue entry falls from 10 to 5, so a later request replaces the wanted total;
         // it is neither added nor kept at the higher value.
         EXPECT_EQ(p.total(90, marine), 5);
         EXPECT_EQ(p.total(90, firebat), 0);
         EXPECT_EQ(p.total(90, medic), 0);
       }},
      {"F 4990 with an Academy", [](Plan& p) { p.put(&p.game.Own, UnitTypes::Terran_Academy, Position(800, 800), false); },
       {4990},
       [&](Plan& p) {
         // The Academy was put unfinished, and its presence is still enough for the Firebat and
         // Medic totals.
         EXPECT_EQ(p.total(90, marine), 10);
         EXPECT_EQ(p.total(90, firebat), 6);
         EXPECT_EQ(p.total(90, medic), 7);
         p.run(5000);
         EXPECT_EQ(p.total(90, marine), 5) << "from frame 5000 only the third frame of each hundred";
         EXPECT_EQ(p.total(90, firebat), 0);
       }},
      {"defending, F 4003, W 12",
       [](Plan& p) {
         p.workers(12);
         // Raised by hand, without an enemy on the field. It survives because frame 4003 is not
         // one on which the plan looks for enemies near its bases; on a frame such as 4001 the
         // empty surroundings would clear it.
         p.plan().defendingBase = true;
       },
       {4003},
       [&](Plan& p) {
         EXPECT_EQ(p.total(99, barracks), 1);
         EXPECT_EQ(p.total(99, marine), 3);
         EXPECT_EQ(p.workerManager().autoBuildPriority, 30);
         EXPECT_EQ(p.total(90, marine), -1) << "no 10-Marine request";
       }},
      {"rule 2: a Barracks at 95 from 11 workers at d 1, two at 90 from 15 at d 2", [](Plan& p) { p.workers(10); },
       {101},
       [&](Plan& p) {
         EXPECT_EQ(p.total(95, barracks), -1);
         // The workers add up to 10, 11, 14 and 15 over this check, so each limit is tried one
         // below and exactly on it. No Barracks is ever built, so the totals come from the
         // requests alone.
         p.workers(1);
         p.run(201);
         EXPECT_EQ(p.total(95, barracks), 1);
         p.workers(3);
         p.run(202);
         EXPECT_EQ(p.total(90, barracks), -1) << "14 workers";
         p.workers(1);
         p.run(302);
         EXPECT_EQ(p.total(90, barracks), 2);
       }},
      {"W 100 of 100 at d 7: unchanged", [](Plan& p) { p.workers(100); }, {107},
       [](Plan& p) {
         // Exactly 100 workers are still within the limit; the next row shows that 101 are too
         // many.
         EXPECT_TRUE(p.workerManager().autoBuild);
         EXPECT_TRUE(p.game.printed.empty());
       }},
      {"W 101 of 100 at d 6, then at d 7", [](Plan& p) { p.workers(101); }, {106},
       [](Plan& p) {
         EXPECT_TRUE(p.workerManager().autoBuild) << "looked at only at d 7";
         p.run(107);
         EXPECT_FALSE(p.workerManager().autoBuild);
         // The line goes with the change of the switch. On frame 207 the switch is already off, so
         // nothing is printed although there are still 101 workers.
         EXPECT_EQ(p.game.printed, std::vector<std::string>{"Disabled worker auto build, too many workers: 101/100"});
         p.run(207);
         EXPECT_TRUE(p.game.printed.empty()) << "said once";
       }},
      {"rule 6: one completed Factory",
       [](Plan& p) {
         p.put(&p.game.Own, UnitTypes::Terran_Factory);
         // The unfinished Factory does not spoil the condition of one completed Factory; in the
         // next row, where both are completed, the rule asks for nothing.
         p.put(&p.game.Own, UnitTypes::Terran_Factory, Position(900, 500), false);
       },
       {111},
       [&](Plan& p) {
         EXPECT_EQ(p.total(90, UnitTypes::Terran_Engineering_Bay), 1);
         EXPECT_EQ(p.total(90, UnitTypes::Terran_Missile_Turret), 1);
         EXPECT_EQ(p.total(70, factory), 2);
         EXPECT_EQ(p.total(90, UnitTypes::Terran_Machine_Shop), 2);
       }},
      {"rule 6 with two completed Factories",
       [](Plan& p) {
         p.put(&p.game.Own, UnitTypes::Terran_Factory);
         p.put(&p.game.Own, UnitTypes::Terran_Factory);
       },
       {111}, [](Plan& p) { EXPECT_EQ(p.total(90, UnitTypes::Terran_Engineering_Bay), -1); }},
      {"rule 7: two completed Factories, two Command Centers",
       [](Plan& p) {
         // This row and the two after it enclose the rule: two completed Factories with two
         // Command Centers set it off, the second of them unfinished. One Command Center is too
         // few and three completed Factories are too many.
         p.put(&p.game.Own, UnitTypes::Terran_Factory);
         p.put(&p.game.Own, UnitTypes::Terran_Factory);
         p.put(&p.game.Own, UnitTypes::Terran_Command_Center);
         p.put(&p.game.Own, UnitTypes::Terran_Command_Center, Position(2000, 2000), false);
       },
       {113},
       [&](Plan& p) {
         EXPECT_EQ(p.total(90, UnitTypes::Terran_Missile_Turret), 2);
         EXPECT_EQ(p.total(70, factory), 3);
         EXPECT_EQ(p.total(90, UnitTypes::Terran_Machine_Shop), 2);
         EXPECT_EQ(p.total(50, UnitTypes::Terran_Starport), 1);
         EXPECT_EQ(p.total(60, UnitTypes::Terran_Armory), 1);
         // Upgrades are planned with the upgrade manager and not as entries of the production
         // queue, so they are read from there.
         EXPECT_EQ(p.upgrades().getPlannedLevel(UpgradeTypes::Charon_Boosters), 1);
       }},
      {"rule 7 with two completed Factories and one Command Center",
       [](Plan& p) {
         p.put(&p.game.Own, UnitTypes::Terran_Factory);
         p.put(&p.game.Own, UnitTypes::Terran_Factory);
         p.put(&p.game.Own, UnitTypes::Terran_Command_Center);
       },
       {113}, [&](Plan& p) { EXPECT_EQ(p.total(70, factory), -1); }},
      {"rule 7 with three completed Factories",
       [](Plan& p) {
         for (int i = 0; i < 3; ++i)
           p.put(&p.game.Own, UnitTypes::Terran_Factory);
         p.put(&p.game.Own, UnitTypes::Terran_Command_Center);
         p.put(&p.game.Own, UnitTypes::Terran_Command_Center);
       },
       {113}, [&](Plan& p) { EXPECT_EQ(p.total(70, factory), -1); }},
      {"rule 8 with fewer than two active bases and 2000 minerals", [](Plan& p) { p.game.Own.Minerals = 2000; },
       {117},
       [](Plan& p) {
         // Without active bases the small totals hold even with 2000 minerals, so the number of
         // bases is decided on before the money. The Wraith is asked for with a total of 0, not
         // left out.
         EXPECT_EQ(p.total(60, UnitTypes::Terran_Vulture), 8);
         EXPECT_EQ(p.total(60, UnitTypes::Terran_Siege_Tank_Tank_Mode), 4);
         EXPECT_EQ(p.total(60, UnitTypes::Terran_Wraith), 0);
         EXPECT_EQ(p.total(60, UnitTypes::Terran_Goliath), 4);
       }},
      {"rule 8 with two active bases and 999 minerals",
       [](Plan& p) {
         // Puts a depot on the tile of every base location, since a base counts as active only
         // with its depot found.
         for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
           p.put(&p.game.Own, UnitTypes::Terran_Command_Center, Position(location->getTilePosition()));
         // The first check finds the bases, the second their depots.
         p.game.frame = 231;
         // Called directly because Plan::run updates the plan alone, and the base manager would
         // otherwise never look at the field.
         p.bases().update();
         p.bases().update();
         // One below the limit of 1000 that the check crosses next.
         p.game.Own.Minerals = 999;
       },
       {217},
       [](Plan& p) {
         // Stops here if the preparation failed; the totals below would otherwise be compared with
         // those for fewer bases.
         ASSERT_EQ(p.bases().getActiveBases().size(), 2u);
         EXPECT_EQ(p.total(60, UnitTypes::Terran_Vulture), 15);
         EXPECT_EQ(p.total(60, UnitTypes::Terran_Siege_Tank_Tank_Mode), 8);
         EXPECT_EQ(p.total(60, UnitTypes::Terran_Wraith), 7);
         EXPECT_EQ(p.total(60, UnitTypes::Terran_Goliath), 10);
         p.game.Own.Minerals = 1000;
         p.run(317);
         // From 1000 minerals the totals rise, and while there are few Vultures their request
         // moves up to priority 70. Once ten are on the field it is back at 60 with a total of 25.
         EXPECT_EQ(p.total(70, UnitTypes::Terran_Vulture), 15) << "fewer than 10 Vultures";
         EXPECT_EQ(p.total(60, UnitTypes::Terran_Siege_Tank_Tank_Mode), 15);
         EXPECT_EQ(p.total(60, UnitTypes::Terran_Wraith), 10);
         EXPECT_EQ(p.total(60, UnitTypes::Terran_Goliath), 15);
         for (int i = 0; i < 10; ++i)
           p.put(&p.game.Own, UnitTypes::Terran_Vulture);
         p.run(417);
         EXPECT_EQ(p.total(60, UnitTypes::Terran_Vulture), 25);
       },
       twoBases},
      {"rule 9 with 3 Factories, one unfinished, and 2 Starports",
       [](Plan& p) {
         p.game.Own.Minerals = 1001;
         // The last argument is the completed flag: i > 0 is false for the first Factory and true
         // for the others.
         for (int i = 0; i < 3; ++i)
           p.put(&p.game.Own, UnitTypes::Terran_Factory, Position(500, 500), i > 0);
         for (int i = 0; i < 2; ++i)
           p.put(&p.game.Own, UnitTypes::Terran_Starport);
       },
       {119},
       [&](Plan& p) {
         EXPECT_EQ(p.total(60, factory), 6);
         EXPECT_EQ(p.total(60, UnitTypes::Terran_Starport), -1);
       }},
      {"rule 9 with 4 Factories, one unfinished, and 1 Starport",
       [](Plan& p) {
         p.game.Own.Minerals = 1001;
         for (int i = 0; i < 4; ++i)
           p.put(&p.game.Own, UnitTypes::Terran_Factory, Position(500, 500), i > 0);
         p.put(&p.game.Own, UnitTypes::Terran_Starport);
       },
       {119},
       [&](Plan& p) {
         // Compared with the row above, one Factory more ends the request for Factories, and one
         // Starport fewer brings a request for a second.
         EXPECT_EQ(p.total(60, factory), -1);
         EXPECT_EQ(p.total(60, UnitTypes::Terran_Starport), 2);
       }},
      {"rule 4 twice: research again and the next upgrade level",
       [](Plan& p) {
         p.put(&p.game.Own, UnitTypes::Terran_Barracks);
         // Five Marines are just enough for the Academy; a later row with four gets none.
         for (int i = 0; i < 5; ++i)
           p.put(&p.game.Own, UnitTypes::Terran_Marine);
       },
       {105},
       [&](Plan& p) {
         EXPECT_EQ(p.workerManager().autoBuildPriority, 80);
         EXPECT_EQ(p.total(90, UnitTypes::Terran_Academy), 1);
         EXPECT_EQ(p.total(95, UnitTypes::Terran_Comsat_Station), 1);
         EXPECT_EQ(p.total(50, factory), 1);
         EXPECT_EQ(p.total(90, UnitTypes::Terran_Machine_Shop), 1);
         EXPECT_EQ(p.total(90, UnitTypes::Terran_Vulture), 5);
         EXPECT_EQ(p.tech().queueOf(UnitTypes::Terran_Machine_Shop).size(), 2u);
         EXPECT_EQ(p.upgrades().getPlannedLevel(UpgradeTypes::Ion_Thrusters), 1);
         p.run(205);
         // The second pass appends both techs again, so this queue keeps duplicates: two entries
         // after frame 105, four after frame 205. The upgrade plan behaves differently and stays
         // at 1 for an upgrade with a single level.
         EXPECT_EQ(p.tech().queueOf(UnitTypes::Terran_Machine_Shop),
                   (std::list<TechType>{TechTypes::Spider_Mines, TechTypes::Tank_Siege_Mode, TechTypes::Spider_Mines,
                                        TechTypes::Tank_Siege_Mode}));
         EXPECT_EQ(p.upgrades().getPlannedLevel(UpgradeTypes::Ion_Thrusters), 1) << "its only level";
       }},
      {"rule 10 twice: the next levels", [](Plan& p) { p.game.Own.Minerals = 1001; }, {123, 223},
       [](Plan& p) {
         EXPECT_EQ(p.total(50, UnitTypes::Terran_Factory), 6);
         EXPECT_EQ(p.total(50, UnitTypes::Terran_Science_Facility), 1);
         EXPECT_EQ(p.total(50, UnitTypes::Terran_Armory), 3);
         // Each pass plans one level more than is already planned: 1 after frame 123, 2 after
         // frame 223.
         EXPECT_EQ(p.upgrades().getPlannedLevel(UpgradeTypes::Terran_Vehicle_Plating), 2);
         EXPECT_EQ(p.upgrades().getPlannedLevel(UpgradeTypes::Terran_Ship_Weapons), 2);
       }},
      {"rule 4 with 4 Marines: no Academy yet",
       [](Plan& p) {
         p.put(&p.game.Own, UnitTypes::Terran_Barracks);
         for (int i = 0; i < 4; ++i)
           p.put(&p.game.Own, UnitTypes::Terran_Marine);
       },
       {105}, [](Plan& p) { EXPECT_EQ(p.total(90, UnitTypes::Terran_Academy), -1); }},
      {"rule 3 with flyers seen and 700 minerals",
       [](Plan& p) {
         // Set directly, so that no flyer has to be put on the field and discovered.
         p.tracker().enemyHasFlyers = true;
         p.game.Own.Minerals = 700;
       },
       {423},
       [&](Plan& p) {
         EXPECT_EQ(p.total(90, UnitTypes::Terran_Engineering_Bay), -1) << "looked at on frames of 212 only";
         // 424 is 2 x 212 and 636 is 3 x 212, while 423 just misses. Between the two looks the
         // minerals drop from 700 to 600, and the totals for Marines and turrets drop with them.
         p.run(424);
         EXPECT_EQ(p.total(90, UnitTypes::Terran_Engineering_Bay), 1);
         EXPECT_EQ(p.total(90, marine), 30);
         EXPECT_EQ(p.total(90, UnitTypes::Terran_Missile_Turret), 5);
         EXPECT_EQ(p.upgrades().getPlannedLevel(UpgradeTypes::U_238_Shells), 1);
         p.game.Own.Minerals = 600;
         p.run(636);
         EXPECT_EQ(p.total(90, marine), 15);
         EXPECT_EQ(p.total(90, UnitTypes::Terran_Missile_Turret), 2);
       }},
      {"the overlay's seven texts", {}, {2},
       [](Plan& p) {
         // Comparing the whole list also fixes the number of texts and the order in which they are
         // drawn.
         std::vector<std::pair<int, std::string>> lines;
         for (const bwtest::StubGame::DrawnText& text : p.game.drawn)
         {
           EXPECT_EQ(text.x, 10);
           lines.emplace_back(text.y, text.text);
         }
         EXPECT_EQ(lines, (std::vector<std::pair<int, std::string>>{{10, "Attacking? no"},
                                                                    {20, "Defending base? no"},
                                                                    {40, "Has enemy got flyers? no"},
                                                                    {70, "Elapsed time: 0"},
                                                                    {80, "Elapsed frames: 2"},
                                                                    {90, "Threshold to change target: 0"},
                                                                    {100, "Expand planned at: 10000"}}));
       }},
  };
  // Every row gets a fresh Plan that ends with its iteration. Its destructor puts back the empty
  // analysis, so a row without a map does not see the bases of an earlier row.
  for (const Row& row : rows)
  {
    // Adds the row's name to the message of any failure below, which would otherwise give only a
    // line shared by all rows.
    SCOPED_TRACE(row.name);
    Plan p(row.map);
    // A row may leave setUp empty, as the overlay's does.
    if (row.setUp)
      row.setUp(p);
    for (int frame : row.frames)
      p.run(frame);
    row.check(p);
  }
}

// The geyser, the worker and the frame each have a wrong candidate beside the right one: an
// occupied geyser, a busy worker nearer to the base, and a frame with the wrong remainder.
TEST(GamePlan, TheBackupRefineryGoesOnTheFreeGeyserOfABaseWithAnOwnCommandCenter)
{
  Plan p(twoBases);
  BWTA::BaseLocation* home = BWTA::getStartLocation(&p.game.Own);
  ASSERT_NE(home, nullptr);
  ASSERT_EQ(home->getGeysers().size(), 2u);
  // The occupied geyser is the first in the base's set, so the rule has to pass over it to reach
  // the free one.
  Unit* taken = *home->getGeysers().begin();
  Unit* free = *std::next(home->getGeysers().begin());
  p.put(&p.game.Own, UnitTypes::Terran_Command_Center, home->getPosition());
  // On the geyser's tile, as the game reports a refinery.
  p.put(&p.game.Own, UnitTypes::Terran_Refinery, Position(taken->getTilePosition()));
  FieldUnit& builder = p.put(&p.game.Own, UnitTypes::Terran_SCV, home->getPosition() + Position(40, 0));
  // Stands at 40 pixels against the other's 60, so choosing by distance alone would pick it. Its
  // construction flag must rule it out.
  builder.Constructing = true;
  FieldUnit& worker = p.put(&p.game.Own, UnitTypes::Terran_SCV, home->getPosition() + Position(60, 0));

  // 10073 is 9900 + 173, so its remainder by 300 is 173. 10273 is 10200 + 73 and is the frame on
  // which the rule acts.
  p.run(10073);
  EXPECT_TRUE(worker.commands.empty()) << "10073 is not 73 mod 300";
  p.run(10273);
  ASSERT_EQ(worker.commands.size(), 1u);
  EXPECT_EQ(worker.lastCommand(), UnitCommandTypes::Build);
  EXPECT_EQ(worker.commands[0].getTargetTilePosition(), free->getTilePosition());
  EXPECT_EQ(worker.commands[0].getUnitType(), UnitTypes::Terran_Refinery);
  EXPECT_TRUE(builder.commands.empty());
  EXPECT_EQ(p.game.printed, std::vector<std::string>{"Build backup refinery."});
  ASSERT_EQ(p.game.pings.size(), 1u);
  // The ping is at the top left corner of the geyser's tile, tile times 32 in pixels, and not at
  // its centre.
  EXPECT_EQ(p.game.pings[0], Position(free->getTilePosition().x() * 32, free->getTilePosition().y() * 32));
}

// The refineries counted are those within 300 pixels of the base, on its geysers or not: one on
// a geyser nearby but apart from the base's own is enough.
TEST(GamePlan, NoBackupRefineryWhereAsManyOwnRefineriesStandNearAsTheBaseHasGeysers)
{
  Plan p([](PlanGame& game) {
    twoGeysersAway(game);
    // A resource group of its own keeps this geyser out of the start's base, which the assertion
    // on one geyser confirms.
    game.resource(UnitTypes::Resource_Vespene_Geyser, TilePosition(24, 24), 3);
  });
  BWTA::BaseLocation* home = BWTA::getStartLocation(&p.game.Own);
  ASSERT_NE(home, nullptr);
  ASSERT_EQ(home->getGeysers().size(), 1u);
  p.put(&p.game.Own, UnitTypes::Terran_Command_Center, home->getPosition());
  FieldUnit& refinery = p.put(&p.game.Own, UnitTypes::Terran_Refinery, Position(TilePosition(24, 24)));
  // Checks the premise: farther away the refinery would not be counted, and the test would be
  // about something else.
  ASSERT_LE(refinery.getDistance(home->getPosition()), 300);
  FieldUnit& worker = p.put(&p.game.Own, UnitTypes::Terran_SCV, home->getPosition() + Position(60, 0));
  // The frame that brings a refinery in the test above, so the missing order is due to the count
  // and not to the timing.
  p.run(10273);
  EXPECT_TRUE(worker.commands.empty());
}

// From frame 3000, every 500 frames, while fewer refineries are planned than the bases' geysers
// need, the first base with gas and no refinery on its last geyser gets one.
TEST(GamePlan, TheRefineryTopUpGoesOnlyToABaseWithGasAndNoRefinery)
{
  Plan p(twoGeysersAway);
  BWTA::BaseLocation* home = BWTA::getStartLocation(&p.game.Own);
  ASSERT_NE(home, nullptr);
  ASSERT_EQ(home->getGeysers().size(), 1u);
  // On the location's tile, as the game reports a depot there.
  p.put(&p.game.Own, UnitTypes::Terran_Command_Center, Position(home->getTilePosition()));
  // Stands on the last geyser in the base's set, the one the top-up looks at, and is kept by
  // reference so that it can vanish later.
  FieldUnit& homeRefinery =
      p.put(&p.game.Own, UnitTypes::Terran_Refinery, Position((*home->getGeysers().rbegin())->getInitialTilePosition()));
  BWTA::BaseLocation* away = nullptr;
  for (BWTA::BaseLocation* location : BWTA::getBaseLocations())
    if (location != home)
      away = location;
  ASSERT_NE(away, nullptr);
  ASSERT_EQ(away->getGeysers().size(), 2u);
  p.put(&p.game.Own, UnitTypes::Terran_Refinery, Position((*away->getGeysers().rbegin())->getInitialTilePosition()));
  // Expanding is what makes the second location one of the manager's bases; its two geysers then
  // count towards the need.
  ASSERT_EQ(p.bases().expand(), away);
  ASSERT_EQ(p.bases().getRefineryNeeded(), 3) << "one for the start and one a geyser away";
  p.bases().setRefineryBuildPriority(50);
  // The frame is set by hand here because Plan::run would update the plan and not the base
  // manager.
  p.game.frame = 3000;
  p.bases().update();
  // Two refineries stand where three are needed, so the shortage exists, yet neither base
  // qualifies to receive one.
  EXPECT_EQ(p.queue().findItem(50, UnitTypes::Terran_Refinery), nullptr) << "both bases have a refinery";
  homeRefinery.Exists = false;
  p.game.frame = 3250;
  p.bases().update();
  EXPECT_EQ(p.queue().findItem(50, UnitTypes::Terran_Refinery), nullptr) << "looked at every 500 frames";
  p.game.frame = 3500;
  p.bases().update();
  const UnitItem* topUp = p.queue().findItem(50, UnitTypes::Terran_Refinery);
  ASSERT_NE(topUp, nullptr);
  // The request is filed under the base's tile and not the geyser's, with one refinery to be added
  // there.
  EXPECT_EQ(topUp->additional, (std::map<TilePosition, int>{{home->getTilePosition(), 1}}));
  // As many planned as needed: no more, though the start still has none.
  p.put(&p.game.Own, UnitTypes::Terran_Refinery, Position((*away->getGeysers().begin())->getInitialTilePosition()));
  // The two refineries at the far base and the one already asked for make up the three, so frame
  // 4000 must leave the request as it is.
  ASSERT_EQ(p.queue().getPlannedCount(UnitTypes::Terran_Refinery), 3);
  p.game.frame = 4000;
  p.bases().update();
  EXPECT_EQ(topUp->additional, (std::map<TilePosition, int>{{home->getTilePosition(), 1}}));
}

TEST(GamePlan, ExpansionTimesAndWhatASuccessAsksFor)
{
  {
    // This plan lives in a block of its own and ends before the next is made. Its destructor
    // replaces the process-wide analysis, and if it ran later it would wipe out the one the second
    // plan relies on.
    Plan p;
    p.game.Own.Minerals = 700;
    p.run(8001);
    // The map has no base locations, so the attempt is made and fails. A failure leaves the count
    // and the last expansion frame alone, which is why the next frame tries again.
    EXPECT_EQ(p.game.printed, (std::vector<std::string>{"Expanding, should expand.",
                                                        "Expand failed, can't get suitable location."}));
    p.run(8002);
    EXPECT_EQ(p.game.printed.size(), 2u) << "tried again on every frame";
    EXPECT_EQ(p.plan().expansionsLeft, 6);
    EXPECT_EQ(p.plan().lastExpansionFrame, 0);
    // Between 600 and 700 minerals lies the price of trying at all: with 600 not even the attempt
    // is announced.
    p.game.Own.Minerals = 600;
    p.run(8003);
    EXPECT_TRUE(p.game.printed.empty());

    p.game.Own.Minerals = 700;
    // At frame 12000 no expansion is left and the gap since 9000 is 3000 frames. One frame later
    // an expansion is left and the gap is 3001, and the attempt comes.
    p.plan().expansionsLeft = 0;
    p.plan().lastExpansionFrame = 9000;
    p.plan().nextExpansionFrame = 19000;
    p.run(12000);
    EXPECT_TRUE(p.game.printed.empty());
    p.plan().expansionsLeft = 1;
    p.run(12001);
    ASSERT_FALSE(p.game.printed.empty());
    EXPECT_EQ(p.game.printed[0], "Expanding, should expand.") << "3001 frames after";
    // With none left, the planned time alone must set off the attempt: 19000 has merely reached
    // it, 19001 is past it. The reason printed changes accordingly.
    p.plan().expansionsLeft = 0;
    p.run(19000);
    EXPECT_TRUE(p.game.printed.empty());
    p.run(19001);
    ASSERT_FALSE(p.game.printed.empty());
    EXPECT_EQ(p.game.printed[0], "Expanding, is time.") << "10001 frames after";
  }
  Plan p(twoBases);
  p.put(&p.game.Own, UnitTypes::Terran_Command_Center, BWTA::getStartLocation(&p.game.Own)->getPosition());
  p.game.Own.Minerals = 700;
  p.run(8001);
  EXPECT_EQ(p.game.printed, std::vector<std::string>{"Expanding, should expand."});
  // Success takes one from the six expansions and sets the next planned time 10000 frames on, 8001
  // + 10000 = 18001.
  EXPECT_EQ(p.plan().expansionsLeft, 5);
  EXPECT_EQ(p.plan().lastExpansionFrame, 8001);
  EXPECT_EQ(p.plan().nextExpansionFrame, 18001);
  EXPECT_EQ(p.total(95, UnitTypes::Terran_Comsat_Station), 2);
  // The tracker is told the place of the new base; the second check excludes that it was given the
  // start's own position.
  EXPECT_NE(p.tracker().ownNewestExpansion, Positions::None);
  EXPECT_NE(p.tracker().ownNewestExpansion, BWTA::getStartLocation(&p.game.Own)->getPosition());
  // One frame after the success the money is still there, so it is the gap since frame 8001 that
  // holds the plan back.
  p.run(8002);
  EXPECT_TRUE(p.game.printed.empty()) << "the gap has not passed";
}

TEST(GamePlan, ScannerSweepsOnePerIntervalAtHiddenEnemiesWithOwnAttackersNear)
{
  Plan p;
  FieldUnit& drained = p.put(&p.game.Own, UnitTypes::Terran_Comsat_Station, Position(100, 100));
  // A sweep costs 50 energy, so this station is one short and the other has exactly enough. The
  // short one is put first and must be passed over each time.
  drained.Energy = 49;
  FieldUnit& comsat = p.put(&p.game.Own, UnitTypes::Terran_Comsat_Station, Position(100, 200));
  comsat.Energy = 50;
  // Hidden like the other two but with no own unit around it, so it must stay unswept to the end.
  FieldUnit& lone = p.put(&p.game.Foe, UnitTypes::Zerg_Lurker, Position(3000, 3000));
  lone.Burrowed = true;
  // Its Cloaked flag is not set here, unlike that of the Wraith below.
  FieldUnit& first = p.put(&p.game.Foe, UnitTypes::Protoss_Dark_Templar, Position(1000, 1000));
  p.put(&p.game.Own, UnitTypes::Terran_Marine, Position(1000, 1250));
  FieldUnit& second = p.put(&p.game.Foe, UnitTypes::Terran_Wraith, Position(1000, 1600));
  second.Cloaked = true;
  p.put(&p.game.Own, UnitTypes::Terran_Goliath, Position(1000, 1700));

  // Returns the targets of every sweep ordered so far, not just those of this frame, so an
  // unchanged length means that no new one was ordered. It calls the sweep rule directly instead
  // of running the whole plan.
  auto sweepsAt = [&](int frame) {
    p.game.frame = frame;
    p.plan().updateScannerSweeps();
    std::vector<Position> at;
    for (const UnitCommand& command : comsat.commands)
      at.push_back(command.getTargetPosition());
    EXPECT_TRUE(drained.commands.empty());
    return at;
  };
  // Which of the two is swept first depends on the iteration order of a UnitGroup, so the test
  // builds a group of the same two units and asks it.
  Unit* firstSwept = *(UnitGroup(std::set<Unit*>{&first, &second})).begin();
  Unit* secondSwept = firstSwept == &first ? static_cast<Unit*>(&second) : &first;
  ASSERT_EQ(sweepsAt(200), std::vector<Position>{firstSwept->getPosition()});
  ASSERT_FALSE(comsat.commands.empty());
  EXPECT_EQ(comsat.commands[0].getTechType(), TechTypes::Scanner_Sweep);
  EXPECT_EQ(p.plan().lastScanFrame, 200);
  EXPECT_EQ(p.game.pings, std::vector<Position>{firstSwept->getPosition()});
  // Stands for the sweep in progress: with it on the spot the first enemy counts as covered, and
  // the next sweep goes to the second.
  p.put(&p.game.Own, UnitTypes::Spell_Scanner_Sweep, firstSwept->getPosition());
  // The last sweep was on frame 200, so 399 is 199 frames later and still too early, while 400 is
  // exactly 200 later and enough.
  EXPECT_EQ(sweepsAt(399).size(), 1u) << "not before 200 frames";
  EXPECT_EQ(sweepsAt(400), (std::vector<Position>{firstSwept->getPosition(), secondSwept->getPosition()}));
  p.put(&p.game.Own, UnitTypes::Spell_Scanner_Sweep, secondSwept->getPosition());
  EXPECT_EQ(sweepsAt(600).size(), 2u) << "both covered; the lone one has no attacker near";
}

TEST(GamePlan, BaseDefenceTurnsOutMarinesInfantryAndAgentsAtTheFirstCommandCenterWithEnemies)
{
  Plan p;
  FieldUnit& center = p.put(&p.game.Own, UnitTypes::Terran_Command_Center, Position(500, 500));
  FieldUnit& idle1 = p.put(&p.game.Own, UnitTypes::Terran_Barracks, Position(700, 500));
  FieldUnit& idle2 = p.put(&p.game.Own, UnitTypes::Terran_Barracks, Position(700, 600));
  FieldUnit& busy = p.put(&p.game.Own, UnitTypes::Terran_Barracks, Position(700, 700));
  busy.Training = true;
  FieldUnit& unfinished = p.put(&p.game.Own, UnitTypes::Terran_Barracks, Position(700, 800), false);
  // The Marine is ordered directly and is judged by its commands; the Goliath below has an agent
  // and is judged by the target its agent holds.
  FieldUnit& marine = p.put(&p.game.Own, UnitTypes::Terran_Marine, Position(400, 400));
  FieldUnit& goliath = p.agent(UnitTypes::Terran_Goliath, Position(300, 300));
  // A Marine costs 50 minerals, so this pays for one at each of the two idle Barracks.
  p.game.Own.Minerals = 100;
  p.run(4001);
  EXPECT_FALSE(p.plan().defendingBase);

  // 600 pixels to the right of the Command Center, within the distance at which an ordinary unit
  // counts.
  FieldUnit& zergling = p.put(&p.game.Foe, UnitTypes::Zerg_Zergling, Position(1100, 500));
  p.run(4011);
  EXPECT_TRUE(p.plan().defendingBase);
  for (FieldUnit* barracks : {&idle1, &idle2})
    EXPECT_EQ(barracks->lastCommand(), UnitCommandTypes::Train);
  EXPECT_TRUE(busy.commands.empty());
  EXPECT_TRUE(unfinished.commands.empty());
  EXPECT_EQ(std::count(p.game.printed.begin(), p.game.printed.end(), "Training emergency marine."), 2);
  ASSERT_FALSE(marine.commands.empty());
  EXPECT_EQ(marine.lastCommand(), UnitCommandTypes::Attack_Move);
  EXPECT_EQ(marine.commands.back().getTargetPosition(), zergling.At);
  EXPECT_EQ(p.agents().agentOf(&goliath)->getTargetPosition(), zergling.At);
  p.game.Own.Minerals = 49;
  p.run(4021);
  // The size is still 1 from frame 4011, as the commands are not cleared between frames.
  EXPECT_EQ(idle1.commands.size(), 1u) << "no Marine below its price";

  // Only buildings that attack count from 700 to 1200.
  zergling.Exists = false;
  // 1000 pixels away and not a building, so it is ignored. The cannon below stands at the same
  // distance and counts, because it is a building that attacks.
  FieldUnit& zealot = p.put(&p.game.Foe, UnitTypes::Protoss_Zealot, Position(1500, 500));
  p.run(4031);
  EXPECT_FALSE(p.plan().defendingBase);
  zealot.Exists = false;
  FieldUnit& cannon = p.put(&p.game.Foe, UnitTypes::Protoss_Photon_Cannon, Position(500, 1500));
  p.run(4041);
  EXPECT_TRUE(p.plan().defendingBase);

  // Up to frame 5000 it looks every ten frames, then at the 37th of each hundred only.
  cannon.Exists = false;
  // The last look of the ten-frame rhythm. With the cannon gone it lowers the flag, so that what
  // follows starts from false.
  p.run(4991);
  EXPECT_FALSE(p.plan().defendingBase);
  p.put(&p.game.Foe, UnitTypes::Protoss_Photon_Cannon, Position(500, 1500));
  p.run(5001);
  EXPECT_FALSE(p.plan().defendingBase) << "not looked at from 5000";
  p.run(5037);
  EXPECT_TRUE(p.plan().defendingBase);
  (void)center;
}

TEST(GamePlan, BaseDefenceLooksNoFurtherThanTheFirstCommandCenterWithEnemies)
{
  for (bool atFirst : {false, true})
  {
    Plan p;
    FieldUnit& a = p.put(&p.game.Own, UnitTypes::Terran_Command_Center, Position(500, 500));
    FieldUnit& b = p.put(&p.game.Own, UnitTypes::Terran_Command_Center, Position(3500, 3500));
    // The group's order decides which Command Center is looked at first, so it is asked for
    // instead of assumed.
    Unit* first = *selectAllOwn()(113).begin();
    // Picks the first one when atFirst is true and the other when it is false. With first being a
    // and atFirst false, the comparison gives false and b is attacked.
    FieldUnit& attacked = (first == &a) == atFirst ? a : b;
    p.put(&p.game.Foe, UnitTypes::Zerg_Zergling, attacked.At + Position(100, 0));
    // 137 is a 37th frame of its hundred and does not end in 1, so that look also takes place
    // before frame 5000.
    p.run(137);
    EXPECT_TRUE(p.plan().defendingBase) << (atFirst ? "at the first" : "at the second");
  }
}

TEST(GamePlan, AntiAirTheInfantryTakesOnFlyersItOutnumbersAThirdOf)
{
  // One Marine against three Wraiths is exactly a third and not enough; two are more than a third
  // and attack.
  for (int marines : {1, 2})
  {
    Plan p;
    p.tracker().enemyHasFlyers = true;
    std::vector<FieldUnit*> infantry;
    for (int i = 0; i < marines; ++i)
      infantry.push_back(&p.put(&p.game.Own, UnitTypes::Terran_Marine, Position(500, 500)));
    for (int i = 0; i < 3; ++i)
      p.put(&p.game.Foe, UnitTypes::Terran_Wraith, Position(2000 + 10 * i, 2000));
    // 10041 leaves 41 by 100 but 141 by 300, so attacking flyers in sight does not wait for the
    // slower rhythm that roaming has in the next test.
    p.run(10041);
    for (FieldUnit* marine : infantry)
      EXPECT_EQ(marine->commands.size(), marines == 2 ? 1u : 0u) << marines << " Marines";
  }
}

TEST(GamePlan, AntiAirWithoutFlyersInSightRoamsBelowAndRightOfTheFirstCommandCenter)
{
  Plan p;
  p.tracker().enemyHasFlyers = true;
  FieldUnit& marine = p.put(&p.game.Own, UnitTypes::Terran_Marine, Position(500, 500));
  // 10241 is 10200 + 41, a frame on which roaming is due, so here the missing Command Center alone
  // prevents the order.
  p.run(10241);
  EXPECT_TRUE(marine.commands.empty()) << "no Command Center: no order";
  // Unfinished, and still good enough as the point to roam from.
  p.put(&p.game.Own, UnitTypes::Terran_Command_Center, Position(1000, 1200), false);
  p.run(10141);
  EXPECT_TRUE(marine.commands.empty()) << "only on frames 41 mod 300";
  // Draws the two numbers in advance and seeds again, so that the plan draws the same ones.
  // Horizontal comes before vertical, in separate statements, because the order matters. This
  // holds as long as nothing else calls rand earlier in that frame. The target lies 0 to 999
  // pixels right of and below the Command Center.
  std::srand(3);
  const int dx = std::rand() % 1000;
  const int dy = std::rand() % 1000;
  std::srand(3);
  p.run(10541);
  ASSERT_EQ(marine.commands.size(), 1u);
  EXPECT_EQ(marine.commands[0].getTargetPosition(), Position(1000 + dx, 1200 + dy));
}

// The attack rule on a map without base locations: no active base, so 8 is not enough.
TEST(GamePlan, AttackReadinessTargetsRetargetingAndFallback)
{
  Plan p;
  std::vector<FieldUnit*> army;
  // Adds what is missing up to the given size, so grow(15) after grow(14) makes one more Goliath.
  // The positions differ by one pixel each.
  auto grow = [&](int size) {
    while (static_cast<int>(army.size()) < size)
      army.push_back(&p.agent(UnitTypes::Terran_Goliath, Position(400, 400 + static_cast<int>(army.size()))));
  };
  // Follows the attack but is not counted for it: with 14 Goliaths and this Marine the attack does
  // not start, and the later line speaks of 15 units.
  FieldUnit& marine = p.put(&p.game.Own, UnitTypes::Terran_Marine, Position(450, 450));
  grow(14);
  p.put(&p.game.Own, UnitTypes::Terran_Goliath, Position(400, 300), false);  // not counted
  p.run(143);
  EXPECT_FALSE(p.plan().attacking);
  EXPECT_TRUE(p.game.printed.empty()) << "nothing called off";

  grow(15);
  p.run(243);
  EXPECT_TRUE(p.plan().attacking);
  EXPECT_EQ(p.game.printed, std::vector<std::string>{"Commencing attack with 15 units"});
  EXPECT_TRUE(marine.commands.empty()) << "no known building or sighting: no order";
  EXPECT_EQ(p.plan().retargetCounter, 0);

  p.put(&p.game.Foe, UnitTypes::Terran_Barracks, Position(3000, 3000));
  // put() does not tell the tracker, so the building it has just added is reported here by hand.
  // Without that the attack would have no known building to aim for.
  p.tracker().onUnitDiscover(&p.game.Units.back());
  p.put(&p.game.Foe, UnitTypes::Terran_Supply_Depot, Position(3000, 3900));
  p.tracker().onUnitDiscover(&p.game.Units.back());
  // Starting takes 15 units, but an attack under way goes on with 10 and is called off at 9, as
  // frame 643 shows. The lower limit keeps a few losses from ending it.
  for (int i = 10; i < 15; ++i)
    army[i]->Completed = false;  // 10 left: still ready while attacking
  p.run(343);
  EXPECT_TRUE(p.game.printed.empty());
  EXPECT_EQ(p.agents().agentOf(army[0])->getTargetPosition(), Position(3000, 3000));
  ASSERT_FALSE(marine.commands.empty());
  EXPECT_EQ(marine.commands.back().getTargetPosition(), Position(3000, 3000));
  EXPECT_EQ(p.plan().retargetCounter, 1);
  // Skips ahead instead of running 148 more checks. Frame 443 makes it 149 and changes nothing;
  // the check on frame 543 is the 150th, gives up the target and starts again from 0.
  p.plan().retargetCounter = 148;
  p.run(443);
  EXPECT_EQ(p.plan().retargetCounter, 149);
  p.run(543);
  EXPECT_EQ(p.game.printed, (std::vector<std::string>{"Removed previous enemy building position.",
                                                      "Attacking to same position for too long; getting another one."}));
  EXPECT_EQ(p.plan().retargetCounter, 0);
  // The first building has been struck from the tracker's list, so the next choice falls on the
  // depot that is still known.
  EXPECT_EQ(p.agents().agentOf(army[0])->getTargetPosition(), Position(3000, 3900));
  EXPECT_FALSE(p.tracker().isKnownBuilding(Position(3000, 3000)));

  army[9]->Completed = false;  // 9 left, no active base
  p.run(643);
  EXPECT_FALSE(p.plan().attacking);
  EXPECT_EQ(p.game.printed, std::vector<std::string>{"Attack failed, fallback."});

  // The full army of 15 is restored at the same time, so its size is no obstacle and the flag is
  // the reason for staying. Frame 743 is not one on which the plan looks for enemies and would
  // clear it.
  p.plan().defendingBase = true;
  for (FieldUnit* unit : army)
    unit->Completed = true;
  p.run(743);
  EXPECT_FALSE(p.plan().attacking) << "not while defending";
}

// A wall with a gap: the analysis puts a chokepoint in the gap.
TEST(GamePlan, AChokepointBlockerIsAttackedFirstAndNotCountedAsARetargetCheck)
{
  Plan p([](PlanGame& game) {
    game.Open = true;
    // Column 64 is closed except for eight rows of tiles, which leaves a single passage for the
    // analysis to find.
    game.WallTile = 64;
  });
  ASSERT_FALSE(BWTA::getChokepoints().empty());
  const Position center = (*BWTA::getChokepoints().begin())->getCenter();
  FieldUnit& blocker = p.put(&p.game.Nature, UnitTypes::Special_Power_Generator, center);
  p.put(&p.game.Foe, UnitTypes::Terran_Barracks, Position(3000, 3000));
  p.tracker().onUnitDiscover(&p.game.Units.back());
  std::vector<FieldUnit*> army;
  // Two Goliaths near the blocker and thirteen far off make the 15 an attack needs, while leaving
  // one short of the three that must be near.
  for (int i = 0; i < 2; ++i)
    army.push_back(&p.agent(UnitTypes::Terran_Goliath, center + Position(-60, 20 * i)));
  for (int i = 0; i < 13; ++i)
    army.push_back(&p.agent(UnitTypes::Terran_Goliath, Position(300, 300 + 10 * i)));
  FieldUnit& marine = p.put(&p.game.Own, UnitTypes::Terran_Marine, center + Position(200, 0));
  p.put(&p.game.Own, UnitTypes::Terran_SCV, center + Position(60, 0));
  p.put(&p.game.Own, UnitTypes::Terran_Missile_Turret, center + Position(0, -60));
  EXPECT_TRUE(p.plan().findChokepointBlockers().empty()) << "2 own Goliaths near, the worker and the turret not counted";

  // A third Goliath's box 101 pixels below the blocker's, then 100.
  const int below = center.y() + UnitTypes::Special_Power_Generator.dimensionDown() + UnitTypes::Terran_Goliath.dimensionUp();
  army.back()->At = Position(center.x(), below + 101);
  EXPECT_TRUE(p.plan().findChokepointBlockers().empty()) << "101 pixels away";
  // At 100 pixels the Goliath counts as near and is the third, so the blocker is reported.
  army.back()->At = Position(center.x(), below + 100);
  EXPECT_EQ(p.plan().findChokepointBlockers(), std::set<Unit*>{&blocker});
  // Changes the type in place and puts it back below, so that nothing but the kind of building
  // differs between the two checks.
  blocker.Type = UnitTypes::Terran_Supply_Depot;
  EXPECT_TRUE(p.plan().findChokepointBlockers().empty()) << "not a special building";
  blocker.Type = UnitTypes::Special_Power_Generator;

  p.run(43);
  EXPECT_TRUE(p.plan().attacking);
  EXPECT_EQ(p.agents().agentOf(army[0])->getTargetUnit(), &blocker);
  ASSERT_FALSE(marine.commands.empty());
  EXPECT_EQ(marine.commands.back().getTarget(), &blocker);
  EXPECT_EQ(p.game.pings, std::vector<Position>{center});
  // The enemy building is known by now, yet the blocker comes first, and a frame spent on it does
  // not wear down the patience with a building. Once it is gone, frame 143 turns to the building
  // and counts 1.
  EXPECT_EQ(p.plan().retargetCounter, 0);
  blocker.Exists = false;
  p.run(143);
  EXPECT_EQ(p.agents().agentOf(army[0])->getTargetPosition(), Position(3000, 3000));
  EXPECT_EQ(p.plan().retargetCounter, 1);
}

TEST(Chat, DebugCameraAndManualAttack)
{
  Plan p;
  FieldUnit& goliath = p.agent(UnitTypes::Terran_Goliath, Position(300, 300));
  ostrevan::AIModule& module = *p.module;
  module.onSendText("dbg");
  EXPECT_TRUE(module.isDebug());
  // The command is passed on, so the queue and the build manager have to follow the module both
  // when it is switched on and when it is switched off.
  EXPECT_TRUE(p.queue().getDebug());
  EXPECT_TRUE(module.getBuildManager()->getDebug());
  module.onSendText("dbg");
  // Each text is echoed first and answered after, which fixes the order of the four lines.
  EXPECT_EQ(p.game.printed, (std::vector<std::string>{"dbg", "Debug turned on.", "dbg", "Debug turned off."}));
  EXPECT_FALSE(p.queue().getDebug());
  EXPECT_FALSE(module.getBuildManager()->getDebug());
  EXPECT_FALSE(module.isDebug());

  p.game.printed.clear();
  module.onSendText("atc");
  EXPECT_FALSE(module.isAutoCamera());
  EXPECT_EQ(p.game.printed, (std::vector<std::string>{"atc", "Autocam turned off."}));
  // Switches the camera back on, since the command toggles.
  module.onSendText("atc");

  p.game.printed.clear();
  // A command must match exactly, in case and without spaces around it. The last text must come
  // back unchanged, which it would not if it were used as a format string.
  for (const char* text : {"ATK", " atk", "atk ", "%s%d%s"})
    module.onSendText(text);
  EXPECT_EQ(p.game.printed, (std::vector<std::string>{"ATK", " atk", "atk ", "%s%d%s"}));
  EXPECT_EQ(p.agents().agentOf(&goliath)->getTargetPosition(), Positions::None);

  p.game.printed.clear();
  // The mouse position is relative to the screen, so the target on the map is the sum of both:
  // 2000 + 100 and 3000 + 50.
  p.game.Mouse = Position(100, 50);
  p.game.Screen = Position(2000, 3000);
  module.onSendText("atk");
  EXPECT_EQ(p.agents().agentOf(&goliath)->getTargetPosition(), Position(2100, 3050));
  EXPECT_EQ(p.game.printed, (std::vector<std::string>{"atk", "Issued manual attack at 2100 3050."}));
}

TEST(Chat, TheCameraFollowsTheFirstAttackerUnlessTheLeftButtonIsDownOrItIsOff)
{
  const struct
  {
    Position at;
    Position screen;
  } rows[] = {{Position(200, 100), Position(0, 0)}, {Position(1000, 900), Position(680, 760)}};
  // The expected screen puts the unit 320 pixels from the left and 140 from the top: 1000 - 320 =
  // 680 and 900 - 140 = 760. For the unit at 200, 100 both differences are negative, and the
  // screen stops at 0, 0.
  for (const auto& row : rows)
  {
    Plan p;
    p.module->updateAutoCamera();
    EXPECT_TRUE(p.game.screenMoves.empty()) << "no attacker";
    // An enemy's unit will do: the camera goes by the attack and not by the owner.
    FieldUnit& unit = p.put(&p.game.Foe, UnitTypes::Zerg_Zergling, row.at);
    unit.Attacking = true;
    p.game.LeftDown = true;
    p.module->updateAutoCamera();
    EXPECT_TRUE(p.game.screenMoves.empty()) << "the left button held";
    // Releasing the button is the one change before the next call, so the move that follows shows
    // that the button had held it back.
    p.game.LeftDown = false;
    p.module->updateAutoCamera();
    EXPECT_EQ(p.game.screenMoves, std::vector<Position>{row.screen});
    p.module->onSendText("atc");
    p.module->updateAutoCamera();
    // The moves are never cleared, so the size stays at the one made before the camera was
    // switched off.
    EXPECT_EQ(p.game.screenMoves.size(), 1u) << "switched off";
  }
}
} // namespace
