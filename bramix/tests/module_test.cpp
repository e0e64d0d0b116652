// The module's shell: whether it plays, the host's options, the frame guards, the loss check,
// the speed keys and the end of the match.
#include "ModuleFixture.h"

#include "core/GameState.h"
#include "core/MainManager.h"
#include "core/PlayerProfile.h"
#include "core/Walkability.h"

using namespace BWAPI;

namespace
{
// Chat is compared as whole lists in these tests, so a changed character here, or one more line
// said, fails them.
const std::string Greeting = "gl & hf by bramix bot ver 2.26";
const std::string SettingsNote = "Note: using custom Settings file(s)";

// The own player's profile with a loss test the test sets.
class LosingProfile : public PlayerProfile
{
public:
  // The base takes ::gameState as it is at construction and isGameLost reads through it, so the
  // tests build this after StartPlaying.
  explicit LosingProfile(int fromFrame) : PlayerProfile(::gameState), FromFrame(fromFrame) {}
  bool isGameLost() override
  {
    // Counting the calls lets a test tell "not asked" from "asked and answered no".
    ++Tests;
    return ::gameState->frame >= FromFrame;
  }
  int FromFrame;
  int Tests = 0;
};

class BramixModuleTest : public ModuleFixture
{
protected:
  // A Terran start with the shipped settings file, so the managers work every frame.
  void StartPlaying()
  {
    // The file has to exist before Start: without it the module reports an error and its main
    // manager stays disabled.
    WriteSettingsFile();
    Start();
    // Dropping the lines traced during the start makes WorkedFrames count just the frames a test
    // delivers itself.
    TraceLines().clear();
  }

  // The production queue traces the frame once in each worked frame.
  int WorkedFrames() { return static_cast<int>(TracesWith("time=").size()); }
};

TEST_F(BramixModuleTest, AReplaySendsAndCreatesNothing)
{
  World.Game.Replay = true;
  Start();
  Frame(0);
  FakeUnit& unit = World.Add(&World.Own, UnitTypes::Terran_SCV);
  Module->onUnitShow(&unit);
  Module->onEnd(true);
  EXPECT_TRUE(World.Game.Chat.empty());
  EXPECT_TRUE(World.Game.Calls.empty());
  EXPECT_FALSE(Module->started);
  EXPECT_EQ(Module->mainManager, nullptr);
  EXPECT_TRUE(TraceLines().empty());
}

TEST_F(BramixModuleTest, OtherRacesAreRefusedAfterTheGreetingAndEveryLaterCallbackIsInert)
{
  for (Race race : {Races::Zerg, Races::Protoss})
  {
    SCOPED_TRACE(race.getName());
    World.Game.Chat.clear();
    // The race is set before Start because the refusal is already decided there; the frames and
    // events after it must add nothing to the chat.
    World.Own.Race = race;
    Start();
    Frame(0);
    Frame(120);
    FakeUnit& unit = World.Add(&World.Own, UnitTypes::Zerg_Drone);
    Module->onUnitShow(&unit);
    Module->onUnitComplete(&unit);
    Module->onUnitDestroy(&unit);
    Module->onUnitRenegade(&unit);
    Module->onEnd(false);
    EXPECT_EQ(World.Game.Chat,
              (std::vector<std::string>{Greeting, "ERROR: the AI currently only supports the Terran race!"}));
    EXPECT_TRUE(World.Game.Calls.empty());
    EXPECT_EQ(Module->mainManager, nullptr);
    EXPECT_TRUE(TraceLines().empty());
    delete Module;
    // Each pass needs its own module, and clearing the pointer leaves nothing dangling before the
    // next Start.
    Module = nullptr;
  }
}

TEST_F(BramixModuleTest, ATerranStartSetsTheOptionsInOrderThenBuildsAndStartsTheManagers)
{
  StartPlaying();
  // Comparing the whole vector checks the order of the options as well as their values.
  EXPECT_EQ(World.Game.Calls,
            (std::vector<std::string>{"setLatCom 0", "setCommandOptimizationLevel 1", "setFrameSkip 2"}));
  EXPECT_EQ(World.Game.Chat, (std::vector<std::string>{Greeting, SettingsNote}));
  ASSERT_NE(Module->mainManager, nullptr);
  // The cast is needed because enabled is read from MainManager, not through the pointer type the
  // module holds.
  EXPECT_TRUE(dynamic_cast<MainManager*>(Module->mainManager)->enabled);
}

TEST_F(BramixModuleTest, AFrameDeliveredTwiceIsWorkedOnce)
{
  StartPlaying();
  Frame(5);
  Frame(5);
  EXPECT_EQ(WorkedFrames(), 1);
  Frame(6);
  EXPECT_EQ(WorkedFrames(), 2);
}

TEST_F(BramixModuleTest, WhilePausedTheFrameFollowsTheGameAndNothingElseRuns)
{
  StartPlaying();
  // With a threshold of 0 the profile would report a loss at whatever frame it is asked, so Tests
  // staying 0 proves that the pause skips the question itself.
  auto* losing = new LosingProfile(0);
  playerProfile = losing;
  World.Game.Paused = true;
  Frame(120);
  Frame(121);
  EXPECT_EQ(gameState->frame, 121);
  EXPECT_EQ(WorkedFrames(), 0);
  EXPECT_EQ(losing->Tests, 0);
  World.Game.Paused = false;
  Frame(122);
  EXPECT_EQ(WorkedFrames(), 1);
  delete losing;
}

TEST_F(BramixModuleTest, ALostMatchSaysGoodGameAtTheFirstCheckAndLeavesAtTheNext)
{
  StartPlaying();
  // The checks fall on multiples of 120: 34 * 120 = 4080 and 35 * 120 = 4200. The threshold equals
  // the first of them, and since the test is >=, both report a loss.
  auto* losing = new LosingProfile(4080);
  playerProfile = losing;
  for (int frame = 4000; frame <= 4200; ++frame)
    Frame(frame);
  EXPECT_EQ(losing->Tests, 2);  // 4080 and 4200 only
  EXPECT_EQ(World.Game.Chat, (std::vector<std::string>{Greeting, SettingsNote, "good game! you win!"}));
  ASSERT_FALSE(World.Game.Calls.empty());
  EXPECT_EQ(World.Game.Calls.back(), "leaveGame");
  // The frame that leaves does no other work.
  EXPECT_EQ(WorkedFrames(), 200);
  delete losing;
}

TEST_F(BramixModuleTest, SpeedKeysNeedControlAndTheFirstDigitHeldWins)
{
  StartPlaying();
  struct Case
  {
    std::set<int> keys;
    std::vector<std::string> calls;
  };
  // In the two-digit cases the higher digit alone gives -1, so the 6 must come from K_2 and the 18
  // from K_4. A digit without control, control alone, and control with K_8 change nothing.
  const Case cases[] = {
      {{K_CONTROL, K_2, K_5}, {"setLocalSpeed 6"}},
      {{K_CONTROL, K_7}, {"setLocalSpeed 256"}},
      {{K_CONTROL, K_5}, {"setLocalSpeed -1"}},
      {{K_CONTROL, K_1}, {"setLocalSpeed 0"}},
      {{K_CONTROL, K_3}, {"setLocalSpeed 12"}},
      {{K_CONTROL, K_4, K_6}, {"setLocalSpeed 18"}},
      {{K_CONTROL, K_6}, {"setLocalSpeed -1"}},
      {{K_CONTROL, K_8}, {}},
      {{K_3}, {}},
      {{K_CONTROL}, {}},
  };
  int frame = 10;
  for (const Case& c : cases)
  {
    // The start leaves its three option calls in this list, and each case leaves its own.
    World.Game.Calls.clear();
    World.Game.KeysDown = c.keys;
    // The number must advance for each case, as a frame number delivered again is not worked.
    Frame(++frame);
    EXPECT_EQ(World.Game.Calls, c.calls) << "case at frame " << frame;
  }
}

const std::string Hash = "00112233445566778899aabbccddeeff00112233";
const std::string CacheFiles[] = {"bwapi-data/BWTA/" + Hash + "_walkability.bwta",
                                  "bwapi-data/BWTA/" + Hash + "_grnd_dst.bwta"};

// Counts and deletes in one step: remove returns true just for a file that existed, so a later
// call sees only what was written since this one.
int CacheFilesWritten()
{
  int written = 0;
  for (const std::string& file : CacheFiles)
    written += std::filesystem::remove(file) ? 1 : 0;
  return written;
}

TEST_F(BramixModuleTest, TwoEndsInOneFrameWriteTheCachesOnce)
{
  // The hash is part of the cache file names, so it is fixed before the start for CacheFiles to
  // match.
  World.Game.Hash = Hash;
  std::filesystem::create_directories("bwapi-data/BWTA");
  StartPlaying();
  Frame(300);
  Module->onEnd(true);
  EXPECT_EQ(CacheFilesWritten(), 2);
  // The first count removed both files, so finding 0 now means this second end at frame 300 wrote
  // none. A new frame number, 301, allows writing again.
  Module->onEnd(true);
  EXPECT_EQ(CacheFilesWritten(), 0);
  Frame(301);
  Module->onEnd(true);
  EXPECT_EQ(CacheFilesWritten(), 2);
}

TEST_F(BramixModuleTest, WithoutACustomFileTheErrorLineStopsTheFrameWorkButNotTheEventsOrTheEnd)
{
  // Start is called directly, not through StartPlaying, so that no settings file is written.
  Start();
  EXPECT_EQ(World.Game.Chat,
            (std::vector<std::string>{
                Greeting, "ERROR: please copy the custom BOs dir `bramix_<ver>` in <BW dir>\\bwapi-data\\AI\\"}));
  EXPECT_FALSE(dynamic_cast<MainManager*>(Module->mainManager)->enabled);
  TraceLines().clear();
  for (int frame = 0; frame < 10; ++frame)
    Frame(frame);
  EXPECT_EQ(WorkedFrames(), 0);
  FakeUnit& unit = World.Add(&World.Own, UnitTypes::Terran_Marine);
  Module->onUnitDestroy(&unit);
  // The destroyed unit was never shown to the module, so its entry in knownUnits can come only
  // from this event being handled while the manager is disabled.
  EXPECT_EQ(gameState->knownUnits.count(&unit), 1u);
  World.Game.Hash = Hash;
  std::filesystem::create_directories("bwapi-data/BWTA");
  walkabilityFileName();
  Module->onEnd(true);
  EXPECT_TRUE(std::filesystem::exists(CacheFiles[0]));
  // Still the greeting and the error: neither the ten frames nor the end repeats the message.
  EXPECT_EQ(World.Game.Chat.size(), 2u);
}

TEST_F(BramixModuleTest, WithTheShippedSettingsFileNoErrorLine)
{
  StartPlaying();
  EXPECT_EQ(World.Game.Chat, (std::vector<std::string>{Greeting, SettingsNote}));
}
}  // namespace
