// The custom settings and build-order files: their commands and keys, the messages for bad
// lines, the reading limits and the random pick of the build-order file.
#include "StrategyFixture.h"

#include "core/GameState.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include <sys/mman.h>
#include <unistd.h>

using namespace BWAPI;

namespace
{
// The tests feed CustomFilesLoader either single lines, through its two parse methods, or whole
// files written below the bot's data folder. Effects are read back from the fixture's state, its
// managers and the fake game. The chat collects messages until it is cleared, so tests clear it
// before a step whose messages they compare exactly. Values also stay from one step to the next
// within a test, and several checks rely on that to show that a refused or cut line changed
// nothing.
class BramixCustomFiles : public StrategyFixture
{
};

// Relative to the working directory and ending in a slash, so a file name can be appended
// directly. Write places its "build_orders/" files in this same folder.
const std::string BuildOrders = "bwapi-data/AI/bramix_2_26/build_orders/";

TEST_F(BramixCustomFiles, BuildOrderCommandsSetTheirFieldsOrReportTheirMessage)
{
  struct Case
  {
    std::string line;
    std::string error;  // empty: none
    // The expected return value: true when the command word is recognised, even if its arguments
    // are then refused.
    bool known;
  };
  // A number that is missing or does not fit an int is reported as 0: -2147483648 fits and is
  // shown as typed, while -2147483649 gives 0. A typed 0 is still a valid count for buildAdd, so a
  // failed read is told apart from a zero. Where the number of a research or upgrade line cannot
  // be read, the type name after it is not read either and the message ends in an empty name. Tech
  // names match in any case here, but u_238_shells is refused as an upgrade. The highest upgrade
  // level depends on the type: 2 is too much for U_238_Shells, while 3 is fine for
  // Terran_Vehicle_Weapons.
  const Case cases[] = {
      {"", "", false},
      {"   // a comment", "", false},
      {"build 2 Terran_Marine trailing words", "", true},
      {"Build 2 Terran_Marine", "ERROR: unsupported Build order cmd Build", false},
      {"build 2 Terran_Mariner", "ERROR: unsupported unit type Terran_Mariner", true},
      {"buildAdd 2 None", "ERROR: unsupported unit type None", true},
      {"research Tank_Siege_Mode", "ERROR: unsupported tech type ", true},
      {"research 0 None", "ERROR: unsupported tech type None", true},
      {"research 0 Unknown", "ERROR: unsupported tech type Unknown", true},
      {"build Terran_SCV", "ERROR: missing / invalid argument to build: 0", true},
      {"build 99999999999 Terran_Factory", "ERROR: missing / invalid argument to build: 0", true},
      {"buildAdd 3", "ERROR: unsupported unit type ", true},
      {"build 1000 Terran_Factory", "", true},
      {"buildAdd 0 Terran_Factory", "", true},
      {"build 1001 Terran_Factory", "ERROR: missing / invalid argument to build: 1001", true},
      {"buildTotal 2147483647 Terran_Supply_Depot", "ERROR: missing / invalid argument to buildTotal: 2147483647", true},
      {"buildAdd -1 Terran_SCV", "ERROR: missing / invalid argument to buildAdd: -1", true},
      {"build -2147483648 Terran_Factory", "ERROR: missing / invalid argument to build: -2147483648", true},
      {"build -2147483649 Terran_Factory", "ERROR: missing / invalid argument to build: 0", true},
      {"build 2147483648 Terran_Factory", "ERROR: missing / invalid argument to build: 0", true},
      {"upgrade U_238_Shells", "ERROR: unsupported upgrade type ", true},
      {"upgrade 1 None", "ERROR: unsupported upgrade type None", true},
      {"upgrade 1 Unknown", "ERROR: unsupported upgrade type Unknown", true},
      {"research 0 tank_siege_mode", "", true},
      {"upgrade 1 U_238_Shells", "", true},
      {"upgrade 1 U-238_Shells", "", true},
      {"upgrade 1 u_238_shells", "ERROR: unsupported upgrade type u_238_shells", true},
      {"upgrade 2 U_238_Shells", "ERROR: missing / invalid argument to upgrade cmd: 2", true},
      {"upgrade 0 Terran_Vehicle_Weapons", "ERROR: missing / invalid argument to upgrade cmd: 0", true},
      {"upgrade 3 Terran_Vehicle_Weapons", "", true},
      {"expand 24", "ERROR: missing / invalid argument to expand cmd: 24", true},
      {"expand 16800", "ERROR: missing / invalid argument to expand cmd: 16800", true},
      {"expand", "ERROR: missing / invalid argument to expand cmd: 0", true},
      {"chokeSCVs -2", "ERROR: missing / invalid argument to chokeSCVs: -2", true},
      {"chokeSCVs 7", "ERROR: missing / invalid argument to chokeSCVs: 7", true},
      {"chokeSCVs x", "ERROR: missing / invalid argument to chokeSCVs: 0", true},
      {"armyStrengthL1 -1", "ERROR: missing / invalid argument to armyStrengthL1: -1", true},
      {"armyStrengthL1 99999999999", "ERROR: missing / invalid argument to armyStrengthL1: 0", true},
      {"setRepairerCount 7", "ERROR: missing / invalid argument to setRepairerCount: 7", true},
      {"unitsDropEarly 2", "ERROR: missing / invalid argument to unitsDropEarly: 2", true},
      {"gameSpeed 0", "ERROR: unsupported Build order cmd gameSpeed", false},
  };
  for (const Case& test : cases)
  {
    Chat().clear();
    CustomFilesLoader loader = Loader();
    EXPECT_EQ(loader.parseBuildOrderLine(test.line), test.known) << test.line;
    // The whole chat is compared, so a second message for the same line would fail as well.
    EXPECT_EQ(Chat(), test.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{test.error})
        << test.line;
  }
  // Only accepted lines may leave a trace. Terran_SCV appears in refused lines alone and so must
  // not be requested, and the four fields at the end must still hold the values they had before
  // the table ran.
  EXPECT_TRUE(Requested->isUnitTypeRequested(UnitTypes::Terran_Marine));
  EXPECT_FALSE(Requested->isUnitTypeRequested(UnitTypes::Terran_SCV));
  EXPECT_TRUE(Requested->isTechTypeRequested(TechTypes::Tank_Siege_Mode));
  EXPECT_TRUE(Requested->isUpgradeTypeRequested(UpgradeTypes::U_238_Shells));
  EXPECT_TRUE(Requested->isUpgradeTypeRequested(UpgradeTypes::Terran_Vehicle_Weapons));
  EXPECT_EQ(State->chokeSCVs, -1);
  EXPECT_EQ(State->armyStrengthL1, 1);
  EXPECT_EQ(State->expansionFrame, 13000);
  EXPECT_FALSE(Transport->unitsDropEarly);
}

TEST_F(BramixCustomFiles, TuningCommandsWriteTheirFieldsAndExpandTakesTheRunningPriority)
{
  // One loader takes all the lines because the running priority lives in it. A new loader for each
  // line would lose the effect of --prio.
  CustomFilesLoader loader = Loader();
  // The two --prio lines must stand ahead of expand, which stores the priority in force when it is
  // parsed: 58 here.
  for (const char* line : {"--prio", "--prio", "expand 4500", "chokeSCVs -1", "armyStrengthL3AllIn 200",
                           "attackOuterCheckpointTranslation 960", "postRushMarines 10", "rush 1",
                           "buildLooseTerranWall 1", "performUnitsDropTime 900000", "unitsDropEarly 1",
                           "enableBunkerRepairers 0", "setRepairerCount 6", "setToBionic", "setToMecha"})
    EXPECT_TRUE(loader.parseBuildOrderLine(line)) << line;
  EXPECT_TRUE(Chat().empty()) << ::testing::PrintToString(Chat());
  EXPECT_EQ(loader.priority, 58);
  EXPECT_EQ(State->expansionFrame, 4500);
  EXPECT_EQ(State->expansionPriority, 58);
  EXPECT_EQ(State->armyStrengthL3AllIn, 200);
  EXPECT_EQ(State->attackOuterCheckpointTranslation, 960);
  EXPECT_EQ(State->postRushMarines, 10);
  EXPECT_EQ(State->rush, 1);
  EXPECT_EQ(State->buildLooseTerranWall, 1);
  EXPECT_EQ(Transport->performUnitsDropTime, 900000);
  EXPECT_TRUE(Transport->unitsDropEarly);
  EXPECT_FALSE(Repairer->bunkerRepairersEnabled);
  EXPECT_EQ(Repairer->wantedRepairers, 6u);
  EXPECT_EQ(Strategy.BionicCalls, 1);
  EXPECT_EQ(Strategy.MechaCalls, 1);
  // The first and last accepted frames. The table of the test above has 24 and 16800 refused.
  EXPECT_TRUE(loader.parseBuildOrderLine("expand 25"));
  EXPECT_EQ(State->expansionFrame, 25);
  EXPECT_TRUE(loader.parseBuildOrderLine("expand 16799"));
  EXPECT_EQ(State->expansionFrame, 16799);
}

TEST_F(BramixCustomFiles, SettingsKeysSetTheirManagersOrReportTheirMessage)
{
  struct Case
  {
    std::string line;
    std::string error;
  };
  // The value 2 for aggressiveHarass is accepted and means off, while the bare key is refused. For
  // autoMaintainWorkerCountStartTime the refused "x" follows the accepted -5, which must survive
  // it. The last line shows that a build-order command is unknown in a settings file.
  const Case cases[] = {
      {"gameSpeed 0", ""},
      {"gameSpeed 1025", "ERROR: missing / invalid argument to gameSpeed: 1025"},
      {"gameSpeed -1", "ERROR: missing / invalid argument to gameSpeed: -1"},
      {"aggressiveHarass 2", ""},
      {"aggressiveHarass", "ERROR: missing / invalid argument to aggressiveHarass: 0"},
      {"autoMaintainWorkerCountStartTime -5", ""},
      {"autoMaintainWorkerCountStartTime x", "ERROR: missing / invalid argument to autoMaintainWorkerCountStartTime: 0"},
      {"enableAntiLurkersReaction 0", ""},
      {"enableAntiDefilersReaction 2", "ERROR: missing / invalid argument to enableAntiDefilersReaction: 2"},
      {"enableAntiDefilersReaction -1", "ERROR: missing / invalid argument to enableAntiDefilersReaction: -1"},
      {"homeDefendPositionDesiredDefenders 5", "ERROR: missing / invalid argument to homeDefendPositionDesiredDefenders: 5"},
      {"homeDefendPositionDesiredDefenders 0", ""},
      {"rush 1", "ERROR: unsupported settings cmd rush"},
  };
  for (const Case& test : cases)
  {
    Chat().clear();
    CustomFilesLoader loader = Loader();
    loader.parseSettingsLine(test.line);
    EXPECT_EQ(Chat(), test.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{test.error})
        << test.line;
  }
  // Three speeds were parsed, but only the accepted 0 may reach the game.
  EXPECT_EQ(World.Game.Calls, std::vector<std::string>{"setLocalSpeed 0"});
  EXPECT_FALSE(Scout->aggressiveHarass);
  EXPECT_EQ(State->autoMaintainWorkerCountStartTime, -5);
  EXPECT_FALSE(Strategy.Reactions.at(UnitTypes::Zerg_Lurker));
  // Both refused values must leave the reaction without any entry, not with one that is switched
  // off.
  EXPECT_EQ(Strategy.Reactions.count(UnitTypes::Zerg_Defiler), 0u);
  EXPECT_EQ(Defense->homeDefenders, 0);
  EXPECT_EQ(State->rush, 0);
}

TEST_F(BramixCustomFiles, AMatchupSettingsFileOverridesTheCommonOneForItsMatchupOnly)
{
  // The two files contradict each other. Against Zerg the matchup file must win, so it has to take
  // effect after the common one. Against Terran it must not be read, and the 1 of the common file
  // stands.
  Write("settings/common.txt", "enableAntiZerglingsReaction 1\n");
  Write("settings/common_tvz.txt", "enableAntiZerglingsReaction 0\n");
  Write("settings/scoutManager_tvt.txt", "aggressiveHarass 0\n");
  for (Race race : {Races::Zerg, Races::Terran})
  {
    Foes->Race = race;
    Chat().clear();
    CustomFilesLoader loader = Loader();
    EXPECT_TRUE(loader.loadCustomFiles());
    // One note is expected however many settings files were read: against Zerg there are two.
    EXPECT_EQ(Chat(), std::vector<std::string>{"Note: using custom Settings file(s)"});
    // The expected value is the comparison itself: false against Zerg, true against Terran.
    EXPECT_EQ(Strategy.Reactions.at(UnitTypes::Zerg_Zergling), race != Races::Zerg);
  }
  EXPECT_FALSE(Scout->aggressiveHarass);
}

TEST_F(BramixCustomFiles, ACommentOnlyBuildOrderFileIsLoadedWithBothNotes)
{
  std::filesystem::create_directories(BuildOrders);
  Foes->Race = Races::Protoss;
  // With the folder there but empty nothing is loaded. This call must also stay silent, because
  // the chat is not cleared before the single note is checked below.
  EXPECT_FALSE(Loader().loadCustomFiles());
  Write("build_orders/tvp_plain.txt", "// nothing but comments\r\n\r\n   \n// and blanks\n");
  // A file without a single command still counts as loaded. Its lines of a lone carriage return or
  // of blanks must not be reported as unknown commands.
  EXPECT_TRUE(Loader().loadCustomFiles());
  EXPECT_EQ(Chat(), (std::vector<std::string>{"Note: using custom Build Order from file"}));
  EXPECT_EQ(World.Game.Screen,
            std::vector<std::string>{"Build Order: bwapi-data/AI/bramix_2_26/build_orders/tvp_plain.txt"});
}

TEST_F(BramixCustomFiles, ReadingLimits)
{
  CustomFilesLoader loader = Loader();
  // Over 64 KiB: not read, as if it were missing.
  Write("build_orders/big.txt", std::string(100 * 1024, '\n') + "rush 1\n");
  // The 102400 line ends alone exceed the limit of 65536 bytes.
  EXPECT_FALSE(loader.loadBuildOrderFile(BuildOrders + "big.txt"));
  EXPECT_EQ(Chat(), std::vector<std::string>{"ERROR: file too large, not read: " + BuildOrders + "big.txt"});
  EXPECT_TRUE(World.Game.Screen.empty());
  // Exactly 64 KiB is read.
  Write("build_orders/edge.txt", "rush 1\n" + std::string(64 * 1024 - 7, ' '));
  // The command line takes 7 bytes and the blanks fill the other 65529, which makes 65536 in all.
  EXPECT_TRUE(loader.loadBuildOrderFile(BuildOrders + "edge.txt"));
  EXPECT_EQ(State->rush, 1);
  // A file holding more than its size said when it was opened (a file still growing, or one of
  // /proc, which tells 0 bytes) is refused as too large as well: over 64 KiB of this process's
  // memory map, split into thousands of mappings.
  const long page = ::sysconf(_SC_PAGESIZE);
  // Each mapping is one line of the memory map. With about 4096 of them, 16 characters a line
  // would already fill 64 KiB, and the address range alone takes about that much.
  const int pages = 4096;
  char* pool = static_cast<char*>(::mmap(nullptr, pages * page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(pool, MAP_FAILED);
  // Unmaps the pool on every way out, including the early return of a failed ASSERT. It is made
  // after the MAP_FAILED check so that a failed mapping is never unmapped. The deleter refers to
  // pages and page, which are declared earlier and so outlive it.
  const std::unique_ptr<char, std::function<void(char*)>> unmap(pool, [&](char* at) { ::munmap(at, pages * page); });
  // Every second page gets another protection. Neighbours with equal protection would be merged
  // into one mapping and the map would stay short.
  for (int i = 0; i < pages; i += 2)
    ::mprotect(pool + i * page, page, PROT_NONE);
  // The link gives the map a name in the build-order folder, so it is opened by path like any
  // other file there.
  std::filesystem::create_symlink("/proc/self/maps", BuildOrders + "grown.txt");
  std::ifstream maps(BuildOrders + "grown.txt");
  const std::string map((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  // These two checks confirm the setup: more than 64 KiB of content behind a reported size of 0.
  // Without both, a refusal would not show that the bytes are counted while reading.
  ASSERT_GT(map.size(), 64u * 1024);
  ASSERT_EQ(std::filesystem::file_size(BuildOrders + "grown.txt"), 0u);
  Chat().clear();
  EXPECT_FALSE(loader.loadBuildOrderFile(BuildOrders + "grown.txt"));
  EXPECT_EQ(Chat(), std::vector<std::string>{"ERROR: file too large, not read: " + BuildOrders + "grown.txt"});
  // A folder, a missing file and the empty path do not open.
  std::filesystem::create_directories(BuildOrders + "folder.txt");
  EXPECT_FALSE(loader.loadBuildOrderFile(BuildOrders + "folder.txt"));
  EXPECT_FALSE(loader.loadBuildOrderFile(BuildOrders + "missing.txt"));
  EXPECT_FALSE(loader.loadBuildOrderFile(""));
  EXPECT_FALSE(loader.readSettingsFile(BuildOrders + "folder.txt"));

  // CRLF line ends; a long line is read from its first 1023 characters only.
  Chat().clear();
  // "tankPush 1" has 10 characters and the blanks bring it to 1023, so the "x" is character 1024
  // and is cut. Were the rest read as a line of its own, "x" would give an unknown-command error,
  // which the chat count at the end would catch.
  const std::string longLine = "tankPush 1" + std::string(1013, ' ') + "x rush 0";
  Write("build_orders/crlf.txt", "goNuclear 1\r\n" + longLine + "\r\npostRushMarines 3\r\n");
  EXPECT_TRUE(loader.loadBuildOrderFile(BuildOrders + "crlf.txt"));
  EXPECT_EQ(State->goNuclear, 1);
  EXPECT_EQ(State->tankPush, 1);
  // Still the 1 set by edge.txt above: the "rush 0" in the cut part must not be carried out.
  EXPECT_EQ(State->rush, 1);
  EXPECT_EQ(State->postRushMarines, 3);
  EXPECT_EQ(Chat().size(), 1u);  // the note
}

TEST_F(BramixCustomFiles, AfterTwentyErrorsOfAFileOneLineSaysMoreAreLeftOutAndItsLinesStillCount)
{
  std::string text;
  for (int i = 0; i < 25; ++i)
    text += "bogus" + std::to_string(i) + "\n";
  text += "rush 1\n";
  Write("build_orders/bad.txt", text);
  std::string binary = "\x01\x02\xff\n";
  // The length is given because a string built from the bare literal would end at the first zero
  // byte. The 9 bytes are two zeros, the six characters of "rush 0" and a last zero.
  binary += std::string("\0\0rush 0\0", 9);
  Write("build_orders/binary.txt", binary + "\ngoNuclear 1\n");
  CustomFilesLoader loader = Loader();
  EXPECT_TRUE(loader.loadBuildOrderFile(BuildOrders + "bad.txt"));
  ASSERT_EQ(Chat().size(), 22u);  // the note, 20 errors, one more line
  // Index 0 is the note, so error n stands at index n. The twentieth is bogus19 because the names
  // start at 0, and bogus20 to bogus24 are the ones left out.
  EXPECT_EQ(Chat()[20], "ERROR: unsupported Build order cmd bogus19");
  EXPECT_EQ(Chat()[21], "ERROR: more errors in " + BuildOrders + "bad.txt not shown");
  EXPECT_EQ(State->rush, 1);
  // A new file counts afresh; a binary one gives errors and its readable lines still count.
  Chat().clear();
  EXPECT_TRUE(loader.loadBuildOrderFile(BuildOrders + "binary.txt"));
  // The note and one error for each of the two binary lines. The "rush 0" behind the zero bytes is
  // not taken as a command, so rush keeps its 1.
  EXPECT_EQ(Chat().size(), 3u);
  EXPECT_EQ(State->goNuclear, 1);
  EXPECT_EQ(State->rush, 1);
}

TEST_F(BramixCustomFiles, TheBuildOrderFileIsTheSecondDrawModuloTheMatchingEntriesInNameOrder)
{
  Foes->Race = Races::Zerg;
  // The matchup prefix and the .txt ending match in any case, and nothing need stand between them.
  // tvt_x.txt has the wrong matchup and tvz_d.txt.bak the wrong ending, so neither is among the
  // entries drawn from.
  for (const char* name : {"TvZ_b.txt", "tvz_a.txt", "tvz_c.TXT", "tvt_x.txt", "tvz_d.txt.bak", "tvz.txt"})
    Write(std::string("build_orders/") + name, "rush 1\n");
  std::filesystem::create_directories(BuildOrders + "tvz_d.txt");
  // The order ignores case: by plain byte values TvZ_b.txt would come first, since 'T' sorts below
  // 't'. The folder tvz_d.txt counts as an entry because only names are looked at.
  const std::vector<std::string> sorted = {"tvz.txt", "tvz_a.txt", "TvZ_b.txt", "tvz_c.TXT", "tvz_d.txt"};
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u})
  {
    // Seeding twice with the same value lets the test see the draws the loader will get. The first
    // is thrown away and the second picks the entry: a draw of 12 gives 12 % 5 = 2, which is
    // TvZ_b.txt.
    std::srand(seed);
    std::rand();
    const int second = std::rand();
    std::srand(seed);
    EXPECT_EQ(Loader().pickBuildOrderFile(), BuildOrders + sorted[second % sorted.size()]) << seed;
  }
  // The folder drawn loads no build-order file.
  for (unsigned seed = 1;; ++seed)
  {
    std::srand(seed);
    std::rand();
    // Index 4 is the folder. The loop has no upper bound and goes on to the first seed whose
    // second draw lands there.
    if (std::rand() % sorted.size() != 4)
      continue;
    // The probe above used up two draws, so the sequence is started again for the loader.
    std::srand(seed);
    CustomFilesLoader loader = Loader();
    // The result is false because the folder cannot be read as a build-order file and this test
    // writes no settings files that could count as loaded.
    EXPECT_FALSE(loader.loadCustomFiles());
    EXPECT_TRUE(World.Game.Screen.empty());
    break;
  }
  Foes->Race = Races::Protoss;
  // No name in the folder starts with tvp, so there is nothing to draw from and the result is the
  // empty path.
  EXPECT_EQ(Loader().pickBuildOrderFile(), "");
}
}  // namespace
