// The observer camera: silent while off; on, where it puts the screen and how long it rests.
#include "ModuleFixture.h"

#include "core/AutoObs.h"
#include "core/UnitListRegistry.h"

using namespace BWAPI;

namespace
{
class CameraGame : public FakeGame
{
public:
  std::vector<Position> Screens;
  int getFPS() override { return 24; }
  void setScreenPosition(int x, int y) override { Screens.emplace_back(x, y); }
};

class ActionUnit : public FakeUnit
{
public:
  Order Doing = Orders::PlayerGuard;
  Order getOrder() const override { return Doing; }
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
    Cannon.Owner = &World.Foe;
    Cannon.Type = UnitTypes::Protoss_Photon_Cannon;
  }

  void TearDown() override
  {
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
  EXPECT_EQ(Camera.Screens, (std::vector<Position>{Position(0, 0), Position(680, 740)}));
  camera.toggle();
  At(3000);
  camera.onUnitComplete(&Far);
  EXPECT_EQ(Camera.Screens.size(), 2u);
}

TEST_F(BramixAutoObs, AfterAMoveTheFrameWaitsOneSecondAndTheUnitEventsTwo)
{
  Far.Doing = Orders::Repair;
  ownUsableUnits.push_back(&Far);
  AutoObs byFrame, byEvents;
  for (AutoObs* camera : {&byFrame, &byEvents})
  {
    camera->toggle();
    At(1000);
    camera->onUnitComplete(&Near);
  }
  ASSERT_EQ(Camera.Screens.size(), 2u);
  At(1023);
  byFrame.onFrame();
  At(1047);
  byEvents.onUnitShow(&Cannon);
  byEvents.onUnitComplete(&Near);
  EXPECT_EQ(Camera.Screens.size(), 2u);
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
}
}  // namespace
