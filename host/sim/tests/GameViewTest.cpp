// The game's calls that only read the map, keep a module's settings or record what it shows.
#include "Fixtures.h"

#include <BWAPI/CoordinateType.h>
#include <BWAPI/Flag.h>
#include <BWAPI/Game.h>
#include <BWAPI/Player.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

using namespace BWAPI;
using namespace bwsim;

namespace
{
// A 12 x 6 map: a wall at column 5 splits it, high ground on the right, a low unbuildable strip.
struct WalledMap
{
  WalledMap()
  {
    me = m.addPlayer({"me", Races::Terran, -1, false, false});
    foe = m.addPlayer({"foe", Races::Zerg, -1, false, false});
    m.start();
  }
  GameView& v() { return m.view(me); }

  TestMatch m{Terrain::fromRows({
      ".....#::::::",
      ".....#::::::",
      ".....#::::::",
      "_____#^^^^^^",
      ".....#^^^^^^",
      ".....#^^^^^^",
  })};
  int me = 0, foe = 1;
};

TEST(GameView, MapReadingsByWalkCellAndTile)
{
  WalledMap w;
  EXPECT_EQ(w.v().mapWidth(), 12);
  EXPECT_EQ(w.v().mapHeight(), 6);
  EXPECT_TRUE(w.v().isWalkable(19, 0));   // the last cell of column 4
  EXPECT_FALSE(w.v().isWalkable(20, 0));  // the wall's first
  EXPECT_FALSE(w.v().isWalkable(23, 23));
  EXPECT_TRUE(w.v().isWalkable(24, 23));
  EXPECT_EQ(w.v().getGroundHeight(4, 0), 0);
  EXPECT_EQ(w.v().getGroundHeight(6, 0), 1);
  EXPECT_EQ(w.v().getGroundHeight(11, 5), 2);
  // Off the map the ground reads low, whatever lies at the edge.
  EXPECT_EQ(w.v().getGroundHeight(12, 5), 0);
  EXPECT_EQ(w.v().getGroundHeight(11, 6), 0);
  EXPECT_EQ(w.v().getGroundHeight(-1, 0), 0);
  EXPECT_FALSE(w.v().isBuildable(0, 3));
  EXPECT_TRUE(w.v().isBuildable(0, 4));
  // Paths only within one side of the wall; an unknown position has none.
  EXPECT_TRUE(w.v().hasPath(Position(10, 10), Position(150, 180)));
  EXPECT_TRUE(w.v().hasPath(Position(200, 10), Position(380, 180)));
  EXPECT_FALSE(w.v().hasPath(Position(150, 10), Position(200, 10)));
  EXPECT_FALSE(w.v().hasPath(Position(10, 10), Positions::Unknown));
  EXPECT_FALSE(w.v().hasPath(Positions::None, Position(10, 10)));
  EXPECT_FALSE(w.v().hasPath(Position(10, 10), Position(12 * 32, 10)));  // just off the right edge
  EXPECT_FALSE(w.v().hasPath(Position(12 * 32, 10), Position(10, 10)));
}

// A ground unit has a path only to where its side of the wall reaches, a flyer to anywhere on
// the map; neither to an unknown place or no unit.
TEST(GameView, AUnitsPathIsBoundByTheWallUnlessItFlies)
{
  WalledMap w;
  const int marine = w.m.place(w.me, UnitTypes::Terran_Marine, 80, 40);
  const int beyond = w.m.place(w.me, UnitTypes::Terran_Marine, 300, 40);
  const int wraith = w.m.place(w.me, UnitTypes::Terran_Wraith, 80, 150);
  w.m.step();
  Unit* walker = w.m.unit(w.me, marine);
  Unit* flyer = w.m.unit(w.me, wraith);
  EXPECT_TRUE(walker->hasPath(Position(150, 180)));
  EXPECT_FALSE(walker->hasPath(Position(200, 10)));
  EXPECT_FALSE(walker->hasPath(w.m.unit(w.me, beyond)));
  EXPECT_TRUE(walker->hasPath(flyer));
  EXPECT_FALSE(walker->hasPath(nullptr));
  EXPECT_FALSE(walker->hasPath(Positions::Unknown));
  EXPECT_TRUE(flyer->hasPath(Position(300, 40)));
  EXPECT_TRUE(flyer->hasPath(w.m.unit(w.me, beyond)));
  EXPECT_FALSE(flyer->hasPath(Positions::Unknown));
}

// A unit's upgrades and the commands it takes are its owner's to read; whether a player sees it
// is that player's vision, or its own unit.
TEST(GameView, AUnitsUpgradesCommandsAndVisibilityByThePlayerAsked)
{
  WalledMap w;
  const int marine = w.m.place(w.me, UnitTypes::Terran_Marine, 80, 40);
  w.m.step();
  Unit* mine = w.m.unit(w.me, marine);
  Player* foe = w.v().getPlayer(w.foe);
  EXPECT_TRUE(mine->isVisible(w.v().self()));
  EXPECT_FALSE(mine->isVisible(foe));
  EXPECT_FALSE(mine->isVisible(nullptr));
  const int overlord = w.m.place(w.foe, UnitTypes::Zerg_Overlord, 110, 40);
  w.m.step();
  EXPECT_TRUE(mine->isVisible(foe));
  Unit* theirs = w.m.unit(w.me, overlord);
  ASSERT_TRUE(theirs->exists());
  EXPECT_TRUE(theirs->isVisible(w.v().self()));

  w.m.world().player(w.me).upgradeLevel[UpgradeTypes::U_238_Shells.getID()] = 1;
  w.m.world().player(w.foe).upgradeLevel[UpgradeTypes::Pneumatized_Carapace.getID()] = 1;
  EXPECT_EQ(mine->getUpgradeLevel(UpgradeTypes::U_238_Shells), 1);
  EXPECT_EQ(mine->getUpgradeLevel(UpgradeTypes::Terran_Infantry_Armor), 0);
  EXPECT_EQ(theirs->getUpgradeLevel(UpgradeTypes::Pneumatized_Carapace), 0);
  EXPECT_EQ(w.m.unit(w.foe, overlord)->getUpgradeLevel(UpgradeTypes::Pneumatized_Carapace), 1);

  EXPECT_TRUE(mine->canIssueCommand(UnitCommand::move(mine, Position(100, 100))));
  EXPECT_TRUE(mine->canIssueCommand(UnitCommand::stop(mine)));
  EXPECT_FALSE(theirs->canIssueCommand(UnitCommand::move(theirs, Position(100, 100))));
  EXPECT_FALSE(mine->canIssueCommand(UnitCommand::train(mine, UnitTypes::Terran_Marine)));
  // Asking gives no order.
  EXPECT_NE(mine->getOrder(), Orders::Move);
  EXPECT_NE(mine->getLastCommand().getType(), UnitCommandTypes::Move);
}

// A marker tile (None, Unknown, Invalid: 1000 and beyond) is refused before anything else; a
// tile off the map only once the type is known to be a building.
TEST(GameView, APlacementAtAMarkerTileIsRefusedFirstAndOneOffTheMapAfterTheType)
{
  WalledMap w;
  struct Case
  {
    TilePosition tile;
    UnitType type;
    Error error;
  };
  const Case cases[] = {
      {TilePositions::None, UnitTypes::Terran_Marine, Errors::Invalid_Tile_Position},
      {TilePositions::Unknown, UnitTypes::Terran_Supply_Depot, Errors::Invalid_Tile_Position},
      {TilePosition(1000, 2), UnitTypes::Terran_Marine, Errors::Invalid_Tile_Position},
      {TilePosition(999, 2), UnitTypes::Terran_Marine, Errors::Incompatible_UnitType},
      {TilePosition(2, 1000), UnitTypes::Terran_Marine, Errors::Invalid_Tile_Position},
      {TilePosition(2, 999), UnitTypes::Terran_Marine, Errors::Incompatible_UnitType},
      {TilePosition(-1, 2), UnitTypes::Terran_Marine, Errors::Incompatible_UnitType},
      {TilePosition(-1, 2), UnitTypes::Terran_Supply_Depot, Errors::Invalid_Tile_Position},
      {TilePosition(12, 2), UnitTypes::Terran_Supply_Depot, Errors::Invalid_Tile_Position},
      {TilePosition(11, 2), UnitTypes::Terran_Supply_Depot, Errors::Unbuildable_Location},
      {TilePosition(2, 6), UnitTypes::Terran_Supply_Depot, Errors::Invalid_Tile_Position},
      {TilePosition(2, 5), UnitTypes::Terran_Supply_Depot, Errors::Unbuildable_Location},
  };
  for (const Case& c : cases)
  {
    EXPECT_FALSE(w.v().canBuildHere(nullptr, c.tile, c.type)) << c.tile.x() << "," << c.tile.y();
    EXPECT_EQ(w.v().getLastError(), c.error) << c.tile.x() << "," << c.tile.y() << " " << c.type.getName();
  }
}

// A game second is 42 ms frames run together, counted in whole seconds.
TEST(GameView, ElapsedTimeCountsWholeSecondsOf42MsFrames)
{
  WalledMap w;
  EXPECT_EQ(w.v().elapsedTime(), 0);
  w.m.step(23);
  EXPECT_EQ(w.v().elapsedTime(), 0);  // 966 ms
  w.m.step();
  EXPECT_EQ(w.v().elapsedTime(), 1);  // 1008 ms
  w.m.step(1000 - 24);
  EXPECT_EQ(w.v().elapsedTime(), 42);
}

// The game answers as an online melee at the fastest speed: 24 frames a second, two frames (84
// ms) of latency, no replay, no timer, revision 4708.
TEST(GameView, TheGameReadsAsAnOnlineMeleeWithTwoFramesOfLatency)
{
  WalledMap w;
  Game& g = w.v();
  EXPECT_EQ(g.getFPS(), 24);
  EXPECT_DOUBLE_EQ(g.getAverageFPS(), 24.0);
  EXPECT_EQ(g.getLatency(), 2);
  EXPECT_EQ(g.getLatencyFrames(), 2);
  EXPECT_EQ(g.getLatencyTime(), 84);
  EXPECT_EQ(g.getRemainingLatencyFrames(), 2);
  EXPECT_EQ(g.getRemainingLatencyTime(), 84);
  EXPECT_EQ(g.getLastEventTime(), 0);
  EXPECT_EQ(g.getAPM(), 0);
  EXPECT_EQ(g.getAPM(true), 0);
  EXPECT_EQ(g.countdownTimer(), 0);
  EXPECT_EQ(g.getRevision(), 4708);
  EXPECT_EQ(g.getInstanceNumber(), 0);
  EXPECT_EQ(g.getGameType(), GameTypes::Melee);
  EXPECT_TRUE(g.isInGame() && g.isMultiplayer());
  EXPECT_FALSE(g.isDebug() || g.isBattleNet() || g.isReplay());
  EXPECT_EQ(g.mapFileName(), "test.map");
  EXPECT_EQ(g.mapPathName(), "test.map");
}

// The display settings start as the game's and come back to them when set with no value.
TEST(GameView, DisplaySettingsStartAtTheGamesAndEmptyCallsRestoreThem)
{
  WalledMap w;
  GameView& v = w.v();
  auto expectDefaults = [&](const char* when) {
    EXPECT_EQ(v.settings().localSpeed, -1) << when;
    EXPECT_EQ(v.settings().frameSkip, 1) << when;
    EXPECT_EQ(v.settings().textSize, 1) << when;
    EXPECT_TRUE(v.isGUIEnabled()) << when;
  };
  expectDefaults("at the start");
  EXPECT_TRUE(v.isLatComEnabled());
  EXPECT_EQ(v.settings().commandOptimization, 0);
  EXPECT_EQ(v.getMousePosition(), Position(0, 0));
  EXPECT_EQ(v.getScreenPosition(), Position(0, 0));
  v.setLocalSpeed(0);
  v.setFrameSkip(5);
  v.setTextSize(3);
  v.setGUI(false);
  v.setLatCom(false);
  v.setCommandOptimizationLevel(1);
  v.setMousePosition(12, 34);
  EXPECT_EQ(v.settings().localSpeed, 0);
  EXPECT_EQ(v.settings().frameSkip, 5);
  EXPECT_EQ(v.settings().textSize, 3);
  EXPECT_FALSE(v.isGUIEnabled());
  EXPECT_FALSE(v.isLatComEnabled());
  EXPECT_EQ(v.settings().commandOptimization, 1);
  EXPECT_EQ(v.getMousePosition(), Position(12, 34));
  v.setLocalSpeed();
  v.setFrameSkip();
  v.setTextSize();
  v.setGUI();
  v.setCommandOptimizationLevel();
  expectDefaults("set again with no value");
  EXPECT_EQ(v.settings().commandOptimization, 2);
}

// A command to a group goes to each unit in it that takes it, and succeeds when any did; once
// the game has ended for the player no command goes.
TEST(GameView, AGroupCommandGoesToEachUnitThatTakesItUntilTheGameEnds)
{
  WalledMap w;
  const int overlord = w.m.place(w.foe, UnitTypes::Zerg_Overlord, 110, 60);
  std::vector<int> marines;
  for (int x : {40, 80})
    marines.push_back(w.m.place(w.me, UnitTypes::Terran_Marine, x, 40));
  w.m.step();
  std::set<Unit*> group{nullptr};
  for (int id : marines)
    group.insert(w.m.unit(w.me, id));
  Unit* theirs = w.m.unit(w.me, overlord);
  ASSERT_TRUE(theirs->exists());
  const UnitCommand move = UnitCommand::move(nullptr, Position(100, 150));
  EXPECT_FALSE(w.v().issueCommand({}, move));
  EXPECT_FALSE(w.v().issueCommand({theirs, nullptr}, move));
  group.insert(theirs);
  EXPECT_TRUE(w.v().issueCommand(group, move));
  for (int id : marines)
  {
    EXPECT_EQ(w.m.unit(w.me, id)->getOrder(), Orders::Move) << id;
    EXPECT_EQ(w.m.unit(w.me, id)->getLastCommand().getType(), UnitCommandTypes::Move) << id;
  }
  EXPECT_NE(w.m.unit(w.foe, overlord)->getOrder(), Orders::Move);

  w.v().deliverEnd(false);
  EXPECT_FALSE(w.m.unit(w.me, marines[0])->stop());
  EXPECT_EQ(w.v().getLastError(), Errors::Access_Denied);
  EXPECT_FALSE(w.v().issueCommand(group, UnitCommand::stop(nullptr)));
}

// A key is down from the frame it is pressed until it is let go.
TEST(GameView, AKeyIsDownUntilItIsLetGo)
{
  WalledMap w;
  EXPECT_FALSE(w.v().getKeyState(K_A));
  w.m.setKeyState(w.me, K_A, true);
  w.m.setKeyState(w.me, K_CONTROL, true);
  EXPECT_TRUE(w.v().getKeyState(K_A));
  EXPECT_FALSE(w.m.view(w.foe).getKeyState(K_A));
  w.m.setKeyState(w.me, K_A, false);
  EXPECT_FALSE(w.v().getKeyState(K_A));
  EXPECT_TRUE(w.v().getKeyState(K_CONTROL));
}

// Flags take effect only when set at frame 0, and only the two the game has.
TEST(GameView, FlagsAreSetOnlyAtTheStartAndCompleteMapInformationShowsEveryUnit)
{
  WalledMap w;
  const int far = w.m.place(w.foe, UnitTypes::Zerg_Zergling, 340, 170);
  w.v().enableFlag(-1);
  w.v().enableFlag(2);
  EXPECT_FALSE(w.v().isFlagEnabled(-1) || w.v().isFlagEnabled(2));
  EXPECT_FALSE(w.v().isFlagEnabled(Flag::CompleteMapInformation) || w.v().isFlagEnabled(Flag::UserInput));
  EXPECT_EQ(w.v().settings().textSize, 1);
  w.v().enableFlag(Flag::CompleteMapInformation);
  EXPECT_TRUE(w.v().isFlagEnabled(Flag::CompleteMapInformation));
  EXPECT_FALSE(w.v().isFlagEnabled(Flag::UserInput));
  EXPECT_FALSE(w.m.view(w.foe).isFlagEnabled(Flag::CompleteMapInformation));
  w.m.step();
  EXPECT_TRUE(w.m.unit(w.me, far)->exists());
  w.v().enableFlag(Flag::UserInput);
  EXPECT_FALSE(w.v().isFlagEnabled(Flag::UserInput));

  // Without the flag the same unit stays out of sight.
  WalledMap plain;
  const int unseen = plain.m.place(plain.foe, UnitTypes::Zerg_Zergling, 340, 170);
  plain.m.step();
  EXPECT_FALSE(plain.m.unit(plain.me, unseen)->exists());
}

// A module may not change alliances or vision; every such call is refused.
TEST(GameView, AlliancesAndVisionAreNotAModulesToSet)
{
  WalledMap w;
  w.m.place(w.me, UnitTypes::Terran_SCV, 40, 40);
  w.m.world().player(w.me).minerals = 500;
  w.m.step();
  Player* foe = w.v().getPlayer(w.foe);
  const std::function<bool()> calls[] = {
      [&] { return w.v().setAlliance(foe, true, false); },
      [&] { return w.v().setVision(foe, true); },
      [&] { return w.v().setReplayVision(foe, true); },
      [&] { return w.v().setRevealAll(true); },
  };
  for (const auto& call : calls)
  {
    ASSERT_TRUE(w.v().canMake(nullptr, UnitTypes::Terran_Supply_Depot)) << w.v().getLastError().getName();
    EXPECT_FALSE(call());
    EXPECT_EQ(w.v().getLastError(), Errors::Access_Denied);
  }
  EXPECT_FALSE(w.v().self()->isAlly(foe));
  EXPECT_EQ(w.v().getForce(-1), nullptr);
  EXPECT_EQ(w.v().getForce(static_cast<int>(w.v().getForces().size())), nullptr);
}

// Each drawing is kept with its shape, place, colour and frame, for the snapshots.
TEST(GameView, EachDrawingIsRecordedWithItsShapePlaceColourAndFrame)
{
  WalledMap w;
  w.m.step(3);
  GameView& v = w.v();
  v.drawTextRaw(CoordinateType::Screen, 1, 2, "hello");
  v.drawTextRaw(CoordinateType::Map, 3, 4, nullptr);
  v.drawBox(CoordinateType::Map, 1, 2, 3, 4, Colors::Red, true);
  v.drawTriangle(CoordinateType::Mouse, 1, 2, 3, 4, 5, 6, Colors::Green, false);
  v.drawCircle(CoordinateType::Map, 7, 8, 9, Colors::Blue, true);
  v.drawEllipse(CoordinateType::Screen, 7, 8, 9, 10, Colors::Teal, false);
  v.drawDot(CoordinateType::Map, 11, 12, Colors::Yellow);
  v.drawLine(CoordinateType::Map, 13, 14, 15, 16, Colors::Orange);
  using S = DrawRecord;
  struct Expected
  {
    S::Shape shape;
    int ctype;
    std::array<int, 6> coords;
    int color;
    bool solid;
    std::string text;
  };
  const Expected expected[] = {
      {S::Text, CoordinateType::Screen, {1, 2, 0, 0, 0, 0}, 0, false, "hello"},
      {S::Text, CoordinateType::Map, {3, 4, 0, 0, 0, 0}, 0, false, ""},
      {S::Box, CoordinateType::Map, {1, 2, 3, 4, 0, 0}, Colors::Red.getID(), true, ""},
      {S::Triangle, CoordinateType::Mouse, {1, 2, 3, 4, 5, 6}, Colors::Green.getID(), false, ""},
      {S::Circle, CoordinateType::Map, {7, 8, 9, 0, 0, 0}, Colors::Blue.getID(), true, ""},
      {S::Ellipse, CoordinateType::Screen, {7, 8, 9, 10, 0, 0}, Colors::Teal.getID(), false, ""},
      {S::Dot, CoordinateType::Map, {11, 12, 0, 0, 0, 0}, Colors::Yellow.getID(), false, ""},
      {S::Line, CoordinateType::Map, {13, 14, 15, 16, 0, 0}, Colors::Orange.getID(), false, ""},
  };
  ASSERT_EQ(v.drawings().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i)
  {
    const DrawRecord& d = v.drawings()[i];
    const Expected& e = expected[i];
    EXPECT_EQ(d.shape, e.shape) << i;
    EXPECT_EQ(d.ctype, e.ctype) << i;
    EXPECT_EQ(d.coords, e.coords) << i;
    EXPECT_EQ(d.color, e.color) << i;
    EXPECT_EQ(d.solid, e.solid) << i;
    EXPECT_EQ(d.text, e.text) << i;
    EXPECT_EQ(d.frame, 3) << i;
  }
}

// The view keeps a frame's drawings until the next frame is delivered, but none of the start
// frame's (the host takes those from the module's onFrame).
TEST(GameView, TheStartFramesDrawingsAreNotKeptPastIt)
{
  // Counts the drawings by each onFrame, as the host does.
  struct Painter : AIModule
  {
    void onStart() override { view->drawCircleMap(1, 2, 3, Colors::Red); }
    void onFrame() override
    {
      view->drawDotMap(view->getFrameCount(), 0, Colors::Blue);
      drawn.push_back(view->drawings().size());
    }
    GameView* view = nullptr;
    std::vector<size_t> drawn;
  };
  Painter painter;  // outlives the match, which ends it
  TestMatch m{Terrain(8, 8)};
  const int me = m.addPlayer({"me", Races::Terran, -1, false, false});
  m.setModule(me, [&painter](Game* g) {
    painter.view = static_cast<GameView*>(g);
    return &painter;
  });
  m.start();
  EXPECT_EQ(painter.drawn, std::vector<size_t>{2});
  EXPECT_TRUE(m.view(me).drawings().empty());
  m.step();
  EXPECT_EQ(painter.drawn, (std::vector<size_t>{2, 1}));
  ASSERT_EQ(m.view(me).drawings().size(), 1u);
  EXPECT_EQ(m.view(me).drawings()[0].shape, DrawRecord::Dot);
  EXPECT_EQ(m.view(me).drawings()[0].frame, 1);
}

// Printed text, chat and minimap pings are kept as they came, an absent text as empty.
TEST(GameView, TextChatAndPingsAreKeptInOrder)
{
  WalledMap w;
  w.m.step(2);
  GameView& v = w.v();
  v.printText("one");
  v.printText(nullptr);
  v.sendChatText(true, nullptr);
  v.sendChatText(false, "all");
  v.pingMinimap(5, 6);
  v.pingMinimap(-7, 8);
  ASSERT_EQ(v.screen().size(), 2u);
  EXPECT_EQ(v.screen()[0].text, "one");
  EXPECT_EQ(v.screen()[1].text, "");
  EXPECT_EQ(v.screen()[1].frame, 2);
  ASSERT_EQ(v.chatSent().size(), 2u);
  EXPECT_EQ(v.chatSent()[0].text, "");
  EXPECT_TRUE(v.chatSent()[0].toAllies);
  EXPECT_EQ(v.chatSent()[1].text, "all");
  EXPECT_FALSE(v.chatSent()[1].toAllies);
  EXPECT_EQ(v.settings().pings, (std::vector<Position>{Position(5, 6), Position(-7, 8)}));
}
}  // namespace

namespace
{
// A building blocks placement on its tiles and no farther, on every side.
TEST(GameView, ABuildingBlocksItsOwnTilesAndNoMore)
{
  test::Scene s(Races::Terran);
  s.place(UnitTypes::Terran_Barracks, 30, 30);  // 4 x 3 tiles: 30-33, 30-32
  s.place(UnitTypes::Terran_Marine, 38, 34);    // a unit that is no building takes no tile
  struct Case
  {
    int tx, ty;
    bool legal;
  };
  const Case depots[] = {  // 3 x 2 tiles
      {34, 30, true}, {33, 30, false}, {27, 30, true}, {28, 30, false},
      {30, 33, true}, {30, 32, false}, {30, 28, true}, {30, 29, false},
  };
  for (const Case& c : depots)
    EXPECT_EQ(s.v().canBuildHere(nullptr, TilePosition(c.tx, c.ty), UnitTypes::Terran_Supply_Depot), c.legal)
        << c.tx << "," << c.ty;
  // Tile by tile: the building's corners are taken, the tiles just past its edges free.
  const Case tiles[] = {
      {30, 30, false}, {33, 32, false}, {33, 30, false}, {30, 32, false}, {29, 30, true},
      {34, 32, true},  {30, 29, true},  {33, 33, true},  {29, 33, true},  {38, 34, true},
  };
  for (const Case& c : tiles)
  {
    EXPECT_EQ(s.v().isBuildable(c.tx, c.ty, true), c.legal) << c.tx << "," << c.ty;
    EXPECT_TRUE(s.v().isBuildable(c.tx, c.ty, false)) << c.tx << "," << c.ty;
  }
}

// A footprint may reach the map's last row and column, and no tile past them.
TEST(GameView, AFootprintMayReachTheMapEdge)
{
  test::Scene s(Races::Terran);  // 64 x 64 tiles
  struct Case
  {
    int tx, ty;
    bool legal;
  };
  const Case depots[] = {  // 3 x 2 tiles
      {61, 62, true}, {61, 63, false}, {62, 62, false}, {30, 62, true}, {61, 30, true},
      {0, 30, true},  {30, 0, true},   {0, 0, true},    {-1, 30, false}, {30, -1, false},
  };
  for (const Case& c : depots)
    EXPECT_EQ(s.v().canBuildHere(nullptr, TilePosition(c.tx, c.ty), UnitTypes::Terran_Supply_Depot), c.legal)
        << c.tx << "," << c.ty;
}
}  // namespace

namespace
{
// A building given research this frame takes no more research or upgrades until the world has
// it, but its other commands still go: a Hatchery's larvae morph meanwhile.
TEST(GameView, ResearchGivenThisFrameKeepsOnlyMoreResearchAndUpgradesOut)
{
  test::Scene s(Races::Zerg);
  Unit* hatchery = s.first(UnitTypes::Zerg_Hatchery);
  s.place(UnitTypes::Zerg_Spawning_Pool, 14, 11);
  // Another command this frame keeps nothing out.
  ASSERT_TRUE(hatchery->setRallyPoint(Position(300, 300))) << s.v().getLastError().getName();
  EXPECT_TRUE(s.v().canResearch(hatchery, TechTypes::Burrowing)) << s.v().getLastError().getName();
  ASSERT_TRUE(hatchery->research(TechTypes::Burrowing)) << s.v().getLastError().getName();
  EXPECT_FALSE(hatchery->research(TechTypes::Burrowing));
  EXPECT_EQ(s.v().getLastError(), Errors::Unit_Busy);
  EXPECT_FALSE(hatchery->upgrade(UpgradeTypes::Antennae));
  EXPECT_EQ(s.v().getLastError(), Errors::Unit_Busy);
  EXPECT_TRUE(hatchery->train(UnitTypes::Zerg_Drone)) << s.v().getLastError().getName();
  EXPECT_TRUE(hatchery->setRallyPoint(Position(400, 400))) << s.v().getLastError().getName();

  // An upgrade given this frame keeps research out the same way, asked or commanded.
  test::Scene t(Races::Terran);
  Unit* academy = t.place(UnitTypes::Terran_Academy, 20, 14);
  EXPECT_TRUE(t.v().canResearch(academy, TechTypes::Stim_Packs)) << t.v().getLastError().getName();
  ASSERT_TRUE(academy->upgrade(UpgradeTypes::U_238_Shells)) << t.v().getLastError().getName();
  EXPECT_FALSE(t.v().canResearch(academy, TechTypes::Stim_Packs));
  EXPECT_EQ(t.v().getLastError(), Errors::Unit_Busy);
  EXPECT_FALSE(academy->research(TechTypes::Stim_Packs));
  EXPECT_EQ(t.v().getLastError(), Errors::Unit_Busy);
}
}  // namespace

namespace
{
using test::Fight;

// Power is within 256 pixels across and 160 up and down of one of the player's own finished
// Pylons, an ellipse round its centre; a building's spot counts by its centre.
TEST_F(Fight, PowerLiesWithinTheEllipseOfThePlayersOwnPylons)
{
  place(me, UnitTypes::Protoss_Pylon, 640, 640);
  place(foe, UnitTypes::Protoss_Pylon, 200, 200);
  m.step();
  GameView& v = m.view(me);
  struct Case
  {
    int x, y;
    bool powered;
  };
  const Case spots[] = {{640 + 255, 640, true}, {640 + 256, 640, false}, {640 - 255, 640, true},
                        {640, 640 + 159, true}, {640, 640 + 160, false}, {640, 640 - 160, false},
                        {640 + 180, 640 + 110, true}, {640 + 190, 640 + 120, false}, {200, 200, false}};
  for (const Case& c : spots)
    EXPECT_EQ(v.hasPowerPrecise(c.x, c.y, UnitTypes::Protoss_Gateway), c.powered) << c.x << "," << c.y;
  EXPECT_TRUE(m.view(foe).hasPowerPrecise(200, 200, UnitTypes::Protoss_Gateway));
  // By tiles: a 2 x 2 building on tile 26 is centred 224 pixels right of the Pylon, on tile 27
  // 256; one of 1 x 1 on tile 27 at 240 (and 16 up), one of 4 x 2 on tile 26 at 256.
  EXPECT_TRUE(v.hasPower(26, 19, 2, 2, UnitTypes::Protoss_Forge));
  EXPECT_FALSE(v.hasPower(27, 19, 2, 2, UnitTypes::Protoss_Forge));
  EXPECT_TRUE(v.hasPower(27, 19, 1, 1, UnitTypes::Protoss_Forge));
  EXPECT_FALSE(v.hasPower(26, 19, 4, 2, UnitTypes::Protoss_Gateway));
}
}  // namespace
