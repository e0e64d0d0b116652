// What core relies on of the production classes that still stand in: the base location frames.
#include "ModuleFixture.h"

#include "core/GameState.h"
#include "core/PlayerProfile.h"
#include "core/PlayerProfileExt.h"
#include "production/BaseManager.h"

using namespace BWAPI;

namespace
{
class BramixAgents : public AgentFixture
{
};

TEST_F(BramixAgents, TheBaseLocationFrameOfMinusOneIsTheCurrentFrame)
{
  BaseManager bases(State.get(), reinterpret_cast<ConstructionManager*>(this), nullptr);
  EXPECT_EQ(TracesWith("Invalid arg passed in calling BaseManager()!").size(), 1u);
  PlayerProfileExt home(nullptr, Own.get());
  BaseManager manager(State.get(), reinterpret_cast<ConstructionManager*>(this), &home);
  EXPECT_EQ(baseManager, &manager);
  auto* location = reinterpret_cast<BWTA::BaseLocation*>(this);
  State->frame = 777;
  manager.setBaseLocationFrame(location, -1);
  EXPECT_EQ(manager.baseLocationFrames[location], 777);
  manager.setBaseLocationFrame(location, 5);
  EXPECT_EQ(manager.baseLocationFrames[location], 5);
}
}  // namespace
