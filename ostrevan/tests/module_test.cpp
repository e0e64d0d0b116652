// The module object: what onStart says and sets, in order, the registry, and typed text.
#include "economy/BorderManager.h"
#include "economy/InformationManager.h"
#include "module/AIModule.h"
#include "module/Seed.h"
#include "units/UnitGroupManager.h"

#include "FakePlayer.h"
#include "MapAnalysis.h"
#include "support/StubGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace BWAPI;

namespace
{
// A game that writes every screen line and every setting call, in order, into one list.
class RecordingGame : public bwtest::StubGame
{
public:
  // Two start locations are what makes the greeting speak of a 2 player map.
  RecordingGame()
  {
    tileWidth = 64;
    tileHeight = 64;
    starts = {TilePosition(5, 5), TilePosition(50, 50)};
  }

  std::vector<std::string> calls;
  // Kept as a member because getStartLocations returns a reference to it.
  std::set<TilePosition> starts;
  FakePlayer me;

  // Stores the text as it comes, without formatting, in the same list as the setting calls, so a
  // comparison shows the order of both.
  void printText(const char* text) override { calls.push_back(text); }
  void enableFlag(int flag) override { calls.push_back("enableFlag(" + std::to_string(flag) + ")"); }
  void setGUI(bool enabled) override { calls.push_back(std::string("setGUI(") + (enabled ? "true" : "false") + ")"); }
  void setLocalSpeed(int speed) override { calls.push_back("setLocalSpeed(" + std::to_string(speed) + ")"); }
  void setFrameSkip(int frames) override { calls.push_back("setFrameSkip(" + std::to_string(frames) + ")"); }
  std::string mapName() override { return "Crossing"; }
  const std::set<TilePosition>& getStartLocations() override { return starts; }
  Player* self() override { return &me; }
};

class ModuleTest : public ::testing::Test
{
protected:
  // The module's code reaches the game through the global Broodwar pointer, so it is set before a
  // test body runs and cleared again in the destructor.
  ModuleTest() { Broodwar = &game; }
  ~ModuleTest() override
  {
    forgetMapAnalysis();  // the start's, of the game's two start locations
    Broodwar = nullptr;
  }

  RecordingGame game;
};

// The module lives in an inner block so that its destructor has run before the last three checks,
// which expect the shared instances to be gone.
TEST_F(ModuleTest, OnStartGreetsAndAppliesTheSpeedSettingsInOrder)
{
  {
    ostrevan::AIModule module(&game);
    module.onStart();
    // Each message stands before the call it announces, and the comparison is exact: an extra,
    // missing or swapped entry fails.
    EXPECT_EQ(game.calls, (std::vector<std::string>{"Ostrevan bot is alive", "The map is Crossing, a 2 player map",
                                                    "Enabled UserInput flag.", "enableFlag(1)", "gsfs", "GUI enabled",
                                                    "setGUI(true)", "Local speed set to 0", "setLocalSpeed(0)",
                                                    "Frameskip set to 8", "setFrameSkip(8)"}));
    for (int key = 0; key <= 12; ++key)
      EXPECT_NE(module.getManager(key), nullptr) << key;
    EXPECT_EQ(module.getManager(7), UnitGroupManager::instance());
    EXPECT_EQ(module.getManager(8), BorderManager::instance());
    EXPECT_NE(InformationManager::instance(), nullptr);
    for (int key = 9; key <= 12; ++key)
      EXPECT_NE(module.getManager(key), nullptr) << key;
    // One past the last key and one below the first must give null, not an error.
    for (int key : {13, -1})
      EXPECT_EQ(module.getManager(key), nullptr) << key;
  }
  EXPECT_EQ(UnitGroupManager::instance(), nullptr) << "the module's end drops the unit sets";
  EXPECT_EQ(BorderManager::instance(), nullptr);
  EXPECT_EQ(InformationManager::instance(), nullptr);
}

// Each row expects the typed text itself as the first entry. A difference in case or a space
// before or after leaves it at that echo, and percent signs come back unchanged.
TEST_F(ModuleTest, TypedTextIsEchoedAndOnlyExactCommandsAct)
{
  const struct
  {
    const char* text;
    std::vector<std::string> calls;
  } rows[] = {
      {"gsn",
       {"gsn", "GUI enabled", "setGUI(true)", "Local speed set to 30", "setLocalSpeed(30)", "Frameskip set to 0",
        "setFrameSkip(0)"}},
      {"gsf",
       {"gsf", "GUI enabled", "setGUI(true)", "Local speed set to 0", "setLocalSpeed(0)", "Frameskip set to 0",
        "setFrameSkip(0)"}},
      {"GSN", {"GSN"}},
      {" gsn", {" gsn"}},
      {"gsn ", {"gsn "}},
      {"%s%d", {"%s%d"}},
      {"dbg", {"dbg", "Debug turned on."}},
      {"atc", {"atc", "Autocam turned off."}},
      {"atk", {"atk", "Issued manual attack at 0 0."}},
      {"Dbg", {"Dbg"}},
  };
  // One module serves all rows, so what a command changes stays in force for the rows after it.
  ostrevan::AIModule module(&game);
  module.onStart();
  for (const auto& row : rows)
  {
    // Drops the start's output and that of the row before, leaving only what this text causes.
    game.calls.clear();
    module.onSendText(row.text);
    EXPECT_EQ(game.calls, row.calls) << '"' << row.text << '"';
  }
}

// The largest 32-bit value, 4294967295, is accepted and one more is refused, not wrapped round to
// 0. Leading zeros are fine, so 00042 gives 42.
TEST(Seed, OnlyPlainDecimalsUpTo32BitsAreSeeds)
{
  const struct
  {
    const char* text;
    bool valid;
    uint32_t seed;
  } rows[] = {
      {"0", true, 0},           {"4294967295", true, 4294967295u}, {"00042", true, 42},
      {"4294967296", false, 0}, {"", false, 0},                    {"-1", false, 0},
      {"+5", false, 0},         {" 5", false, 0},                  {"5x", false, 0},
      {"99999999999999999999999", false, 0},
  };
  for (const auto& row : rows)
  {
    // No row expects 7, so finding it afterwards shows that a refused text left the caller's
    // variable untouched, even where the row lists 0.
    uint32_t seed = 7;
    EXPECT_EQ(ostrevan::parseSeed(row.text, seed), row.valid) << '"' << row.text << '"';
    EXPECT_EQ(seed, row.valid ? row.seed : 7u) << '"' << row.text << '"';
  }
  uint32_t seed = 7;
  // A null pointer counts as no seed and must be refused without being read.
  EXPECT_FALSE(ostrevan::parseSeed(nullptr, seed));
}
} // namespace
