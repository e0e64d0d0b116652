// The observer camera: silent while off; on, where it puts the screen and how long it rests.
#include "ModuleFixture.h"

#include "core/AutoObs.h"
#include "core/UnitListRegistry.h"

#include <cstdlib>
#include <functional>

using namespace BWAPI;

namespace
{
// An enemy whose units the test lists.
class RivalPlayer : public FakePlayer
{
public:
  std::set<Unit*> Units;
  const std::set<Unit*>& getUnits() const override { return Units; }
  // The type is ignored, so an empty set reads as an enemy with no units at all and a filled one
  // gives the same count whatever type is asked for.
  int allUnitCount(UnitType) const override { return static_cast<int>(Units.size()); }
};

// Records each screen move in order instead of making it, so the tests read how often and where
// the camera moved from Screens.
class CameraGame : public FakeGame
{
public:
  std::vector<Position> Screens;
  Player* Rival = nullptr;
  // At 24 frames a second, the one and two seconds of rest come to 24 and 48 frames, which the
  // frame numbers in the tests rely on.
  int getFPS() override { return 24; }
  void setScreenPosition(int x, int y) override { Screens.emplace_back(x, y); }
  Player* enemy() override { return Rival; }
};

// A unit whose order and attack frame are set separately, so that either can put it in action
// without the other.
class ActionUnit : public FakeUnit
{
public:
  Order Doing = Orders::PlayerGuard;
  bool Attacking = false;
  Order getOrder() const override { return Doing; }
  bool isAttackFrame() const override { return Attacking; }
};

class BramixAutoObs : public AgentFixture
{
protected:
  void SetUp() override
  {
    AgentFixture::SetUp();
    Camera.Self = &World.Own;
    Broodwar = &Camera;
    for (ActionUnit* unit : {&Near, &Far, &Cannon})
      unit->Owner = &World.Own;
    Near.At = Position(100, 50);
    Far.At = Position(1000, 900);
    // Has to follow the loop, which has just given the Cannon to the own player along with the
    // other two.
    Cannon.Owner = &World.Foe;
    Cannon.Type = UnitTypes::Protoss_Photon_Cannon;
  }

  void TearDown() override
  {
    // The list holds plain pointers to this fixture's units, so it is emptied before they are
    // destroyed.
    ownUsableUnits.clear();
    for (ActionUnit* unit : {&Near, &Far, &Cannon})
      eraseUnitAgent(unit);
    AgentFixture::TearDown();
  }

  void At(int frame) { State->frame = frame; }

  CameraGame Camera;
  ActionUnit Near, Far, Cannon;
};

TEST_F(BramixAutoObs, OffItAsksTheGameNothing)
{
  AutoObs camera;
  // No game, no game state and no unit: any call would fail.
  Broodwar = nullptr;
  gameState = nullptr;
  camera.onFrame();
  camera.onUnitComplete(nullptr);
  camera.onUnitShow(nullptr);
  // The globals are put back before anything else runs, since TearDown still works with the
  // fixture's game and state.
  gameState = State.get();
  Broodwar = &Camera;
  EXPECT_TRUE(Camera.Screens.empty());
}

TEST_F(BramixAutoObs, TheSpotLands320RightAnd160BelowTheCornerWithinTheMap)
{
  AutoObs camera;
  camera.toggle();
  At(1000);
  camera.onUnitComplete(&Near);
  At(2000);
  camera.onUnitComplete(&Far);
  // Near at (100, 50) would give (-220, -110), which is held at (0, 0). Far at (1000, 900) gives
  // 1000 - 320 = 680 and 900 - 160 = 740.
  EXPECT_EQ(Camera.Screens, (std::vector<Position>{Position(0, 0), Position(680, 740)}));
  // The second toggle switches the camera off again, so the event at frame 3000 adds no move
  // although the rest is long over.
  camera.toggle();
  At(3000);
  camera.onUnitComplete(&Far);
  EXPECT_EQ(Camera.Screens.size(), 2u);
}

TEST_F(BramixAutoObs, AfterAMoveTheFrameWaitsOneSecondAndTheUnitEventsTwo)
{
  Far.Doing = Orders::Repair;
  ownUsableUnits.push_back(&Far);
  // Each camera keeps its own time of the last move. Both move at frame 1000, so the two waits can
  // be measured from the same start without one disturbing the other.
  AutoObs byFrame, byEvents;
  for (AutoObs* camera : {&byFrame, &byEvents})
  {
    camera->toggle();
    At(1000);
    camera->onUnitComplete(&Near);
  }
  ASSERT_EQ(Camera.Screens.size(), 2u);
  // Frame 1023 is 23 frames after the move and 1047 is 47, each one short of its wait of 24 or 48.
  At(1023);
  byFrame.onFrame();
  At(1047);
  byEvents.onUnitShow(&Cannon);
  byEvents.onUnitComplete(&Near);
  EXPECT_EQ(Camera.Screens.size(), 2u);
  // The clock goes back to 1024 because only byFrame is asked here. Its wait ends exactly 24
  // frames after the move at 1000, and Far, under repair orders, is the unit it finds.
  At(1024);
  byFrame.onFrame();
  ASSERT_EQ(Camera.Screens.size(), 3u);
  EXPECT_EQ(Camera.Screens.back(), Position(680, 740));
  // An enemy's static defence.
  At(1048);
  byEvents.onUnitShow(&Cannon);
  EXPECT_EQ(Camera.Screens.size(), 4u);

  // Nobody in action: the frame leaves the screen where it is.
  Far.Doing = Orders::PlayerGuard;
  At(5000);
  byFrame.onFrame();
  EXPECT_EQ(Camera.Screens.size(), 4u);
  // In an attack's frame, whatever its order, a unit is in action.
  Far.Attacking = true;
  At(6000);
  byFrame.onFrame();
  EXPECT_EQ(Camera.Screens.size(), 5u);
}

TEST_F(BramixAutoObs, EachEventLeavesOutItsUnitsAndTakesItsChances)
{
  // How often, of a thousand rested events, the screen moves to the unit.
  enum Moves
  {
    // The names are the odds that the switch below turns into a permitted number of moves.
    Never,
    OneInTen,
    OneInFive,
    Always
  };
  struct Case
  {
    const char* name;
    bool shown;  // else completed
    Player* owner;
    UnitType type;
    Moves moves;
  };
  Player* own = &World.Own;
  Player* foe = &World.Foe;
  Player* neutral = &World.Neutral;
  const Case cases[] = {
      {"a completed mineral field", false, neutral, UnitTypes::Resource_Mineral_Field, Never},
      {"a completed Scanner Sweep", false, own, UnitTypes::Spell_Scanner_Sweep, Never},
      {"a completed SCV", false, own, UnitTypes::Terran_SCV, Never},
      {"a completed Supply Depot", false, own, UnitTypes::Terran_Supply_Depot, Never},
      {"a completed Spider Mine", false, own, UnitTypes::Terran_Vulture_Spider_Mine, OneInTen},
      {"a completed Marine", false, own, UnitTypes::Terran_Marine, Always},
      {"a completed Barracks", false, own, UnitTypes::Terran_Barracks, Always},
      {"a shown mineral field", true, neutral, UnitTypes::Resource_Mineral_Field, Never},
      {"an enemy's Scanner Sweep shown", true, foe, UnitTypes::Spell_Scanner_Sweep, Never},
      {"an own Marine shown", true, own, UnitTypes::Terran_Marine, Never},
      {"an own Supply Depot shown", true, own, UnitTypes::Terran_Supply_Depot, Never},
      {"an own Barracks shown", true, own, UnitTypes::Terran_Barracks, OneInFive},
      {"an own Missile Turret shown", true, own, UnitTypes::Terran_Missile_Turret, Always},
      {"an enemy's Pylon shown", true, foe, UnitTypes::Protoss_Pylon, OneInFive},
      {"an enemy's Overlord shown", true, foe, UnitTypes::Zerg_Overlord, OneInFive},
      {"an enemy's Drone shown", true, foe, UnitTypes::Zerg_Drone, OneInFive},
      {"an enemy's Zergling shown", true, foe, UnitTypes::Zerg_Zergling, Always},
      {"an enemy's Spawning Pool shown", true, foe, UnitTypes::Zerg_Spawning_Pool, Always},
  };
  const int events = 1000;
  // A fixed seed makes the chance-based rows repeat from run to run with the same library. Adding
  // or reordering rows that draw random numbers shifts the draws of the rows after them.
  std::srand(7);
  for (const Case& c : cases)
  {
    FakeUnit unit;
    unit.Owner = c.owner;
    unit.Type = c.type;
    AutoObs camera;
    camera.toggle();
    Camera.Screens.clear();
    for (int i = 1; i <= events; ++i)
    {
      // Events 48 frames apart meet the two-second wait exactly, so a missing move is due to the
      // unit or to chance and not to the rest.
      At(48 * i);
      if (c.shown)
        camera.onUnitShow(&unit);
      else
        camera.onUnitComplete(&unit);
    }
    // The unit ends with this pass and the next one may get the same address, so its agent must
    // not outlive it.
    eraseUnitAgent(&unit);
    const int moved = static_cast<int>(Camera.Screens.size());
    switch (c.moves)
    {
    case Never:
      EXPECT_EQ(moved, 0) << c.name;
      break;
    case OneInTen:  // 100 expected, 9.5 the deviation
      // The band of 30 either side is a little over three deviations, wide enough for chance but
      // too narrow for odds of one in five.
      EXPECT_TRUE(moved >= 70 && moved <= 130) << c.name << ": " << moved;
      break;
    case OneInFive:  // 200 expected, 12.6 the deviation
      // Here 40 either side is again just over three deviations, and the band does not touch the
      // one for one in ten.
      EXPECT_TRUE(moved >= 160 && moved <= 240) << c.name << ": " << moved;
      break;
    case Always:
      EXPECT_EQ(moved, events) << c.name;
      break;
    }
  }
}

TEST_F(BramixAutoObs, TheFrameLooksAtTheEnemysUnitsFirst)
{
  RivalPlayer rival;
  Camera.Rival = &rival;
  Enemies->onStart();
  ActionUnit sieging;
  sieging.Owner = &rival;
  sieging.At = Position(2000, 2000);
  sieging.Doing = Orders::Sieging;
  Far.Doing = Orders::Repair;
  ownUsableUnits.push_back(&Far);
  AutoObs camera;
  camera.toggle();
  // Without units the enemy is not searched; with one in action, it is searched first.
  At(100);
  camera.onFrame();
  rival.Units.insert(&sieging);
  // 100 frames lie between the looks, more than the 24 needed, so the rest never hides which side
  // was searched. The enemy's unit at (2000, 2000) gives (1680, 1840), and Far gives (680, 740).
  At(200);
  camera.onFrame();
  // None of its units in action: the own units are searched.
  sieging.Doing = Orders::PlayerGuard;
  At(300);
  camera.onFrame();
  EXPECT_EQ(Camera.Screens, (std::vector<Position>{Position(680, 740), Position(1680, 1840), Position(680, 740)}));
  // The rival is a local of this test, so the game must stop pointing at it before it is
  // destroyed.
  Camera.Rival = nullptr;
  eraseUnitAgent(&sieging);
}
}  // namespace
