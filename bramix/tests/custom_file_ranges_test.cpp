// The ranged commands of a build-order file and the ranged keys of a settings file at each end
// of their ranges and one past.
#include "StrategyFixture.h"

#include "core/GameState.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

using namespace BWAPI;

namespace
{
// Table rows of a command name, its two inclusive ends and a reader for the stored value are run
// through one shared check, expectRange. It hands lines such as "rush 1" to a parser given as a
// function, then compares the chat and the value read back. One test passes parseBuildOrderLine
// and the other parseSettingsLine, each with a loader made for that row. The values land in the
// fixture's state and managers, which outlive the loader.
struct RangedCase
{
  std::string name;
  int low, high;
  // Called again after every parse, so it must fetch the current value rather than hold one
  // captured when the table was built.
  std::function<int()> read;
};

class BramixCustomFileRanges : public StrategyFixture
{
protected:
  // Each end is taken without a word; one past either is refused with the refusal and the
  // value, and the last value taken stays.
  void expectRange(const RangedCase& test, const std::function<bool(const std::string&)>& parse,
                   const std::string& refusal)
  {
    // The low end goes first, so the high end is the value left behind for the refusals below. For
    // chokeSCVs, -1 and then 6 are taken, and after -2 and 7 are refused the reader must still
    // give 6.
    for (int value : {test.low, test.high})
    {
      Chat().clear();
      EXPECT_TRUE(parse(test.name + " " + std::to_string(value)));
      EXPECT_TRUE(Chat().empty()) << value;
      EXPECT_EQ(test.read(), value);
    }
    for (int value : {test.low - 1, test.high + 1})
    {
      Chat().clear();
      // The parser returns true for a refused value too, since the result tells whether the name
      // is known and not whether the value was taken.
      EXPECT_TRUE(parse(test.name + " " + std::to_string(value)));
      EXPECT_EQ(Chat(), std::vector<std::string>{refusal + std::to_string(value)});
      EXPECT_EQ(test.read(), test.high) << value;
    }
  }
};

TEST_F(BramixCustomFileRanges, EachRangedCommandTakesBothEndsAndRefusesOnePastEither)
{
  // Makes a reader from a pointer to member. The inner lambda looks the field up in State on every
  // call.
  auto field = [this](int GameState::*member) { return [this, member] { return State.get()->*member; }; };
  // Targets that are not int are converted by their readers: flags become 1 or 0 and the repairer
  // count is cast, so one comparison serves every row.
  const RangedCase cases[] = {
      {"armyStrengthL1", 0, 200, field(&GameState::armyStrengthL1)},
      {"armyStrengthL2Prepare", 0, 200, field(&GameState::armyStrengthL2Prepare)},
      {"armyStrengthL3Prepare", 0, 200, field(&GameState::armyStrengthL3Prepare)},
      {"armyStrengthL2Attack", 0, 200, field(&GameState::armyStrengthL2Attack)},
      {"armyStrengthL3Attack", 0, 200, field(&GameState::armyStrengthL3Attack)},
      {"armyStrengthL3AllIn", 0, 200, field(&GameState::armyStrengthL3AllIn)},
      {"aggressiveBunkers", 0, 1, field(&GameState::aggressiveBunkers)},
      {"tankPush", 0, 1, field(&GameState::tankPush)},
      {"goNuclear", 0, 1, field(&GameState::goNuclear)},
      {"rush", 0, 1, field(&GameState::rush)},
      {"attackOuterCheckpointTranslation", 0, 960, field(&GameState::attackOuterCheckpointTranslation)},
      {"chokeSCVs", -1, 6, field(&GameState::chokeSCVs)},
      {"buildTerranWall", 0, 1, field(&GameState::buildTerranWall)},
      {"buildLooseTerranWall", 0, 1, field(&GameState::buildLooseTerranWall)},
      {"useScoutBarracks", 0, 1, field(&GameState::useScoutBarracks)},
      {"useScoutEngBay", 0, 1, field(&GameState::useScoutEngBay)},
      {"useScoutBuildingEarly", 0, 1, field(&GameState::useScoutBuildingEarly)},
      {"postRushMarines", 0, 10, field(&GameState::postRushMarines)},
      {"expand", 25, 16799, field(&GameState::expansionFrame)},
      {"performUnitsDropTime", 0, 900000, [this] { return Transport->performUnitsDropTime; }},
      {"unitsDropEarly", 0, 1, [this] { return Transport->unitsDropEarly ? 1 : 0; }},
      {"enableBunkerRepairers", 0, 1, [this] { return Repairer->bunkerRepairersEnabled ? 1 : 0; }},
      {"setRepairerCount", 0, 6, [this] { return static_cast<int>(Repairer->wantedRepairers); }},
  };
  for (const RangedCase& test : cases)
  {
    SCOPED_TRACE(test.name);
    CustomFilesLoader loader = Loader();
    // The expand command words its refusal differently, with "cmd" after the name, so its text
    // cannot be built from the name like the others.
    expectRange(test, [&](const std::string& line) { return loader.parseBuildOrderLine(line); },
                test.name == "expand" ? "ERROR: missing / invalid argument to expand cmd: "
                                      : "ERROR: missing / invalid argument to " + test.name + ": ");
  }
}
TEST_F(BramixCustomFileRanges, EachRangedSettingsKeyTakesBothEndsAndRefusesOnePastEither)
{
  // Gives -1 for a type without an entry, which keeps "never set" apart from "switched off". The
  // count comes first because operator[] would insert the missing entry.
  auto reaction = [this](UnitType type) {
    return [this, type] { return Strategy.Reactions.count(type) == 0 ? -1 : Strategy.Reactions[type] ? 1 : 0; };
  };
  const RangedCase cases[] = {
      {"gameSpeed", 0, 1024,
       [this] {
         // The speed is read from the last recorded game call: "setLocalSpeed 1024" gives 1024
         // from the text after the blank. Without a call the text is "-1". It has no blank, so
         // find returns npos, npos + 1 wraps to 0 and the whole text is converted.
         const std::string& last = World.Game.Calls.empty() ? std::string("-1") : World.Game.Calls.back();
         return std::stoi(last.substr(last.find(' ') + 1));
       }},
      {"homeDefendPositionDesiredDefenders", 0, 4, [this] { return Defense->homeDefenders; }},
      {"enableAntiMarinesReaction", 0, 1, reaction(UnitTypes::Terran_Marine)},
      {"enableAntiZealotsReaction", 0, 1, reaction(UnitTypes::Protoss_Zealot)},
      {"enableAntiZerglingsReaction", 0, 1, reaction(UnitTypes::Zerg_Zergling)},
      {"enableAntiLurkersReaction", 0, 1, reaction(UnitTypes::Zerg_Lurker)},
      {"enableAntiDefilersReaction", 0, 1, reaction(UnitTypes::Zerg_Defiler)},
  };
  for (const RangedCase& test : cases)
  {
    SCOPED_TRACE(test.name);
    CustomFilesLoader loader = Loader();
    expectRange(test, [&](const std::string& line) { return loader.parseSettingsLine(line); },
                "ERROR: missing / invalid argument to " + test.name + ": ");
  }
  // Harassing is on for 1 only; the start time takes any number.
  Chat().clear();
  CustomFilesLoader loader = Loader();
  // The value 1 comes before 2 and again before 0, so each of those has to switch harassing off
  // and not merely leave it off.
  for (const auto& [value, on] : {std::pair{1, true}, {2, false}, {-1, false}, {1, true}, {0, false}})
  {
    loader.parseSettingsLine("aggressiveHarass " + std::to_string(value));
    EXPECT_EQ(Scout->aggressiveHarass, on) << value;
  }
  for (int value : {INT_MIN, INT_MAX})
  {
    loader.parseSettingsLine("autoMaintainWorkerCountStartTime " + std::to_string(value));
    EXPECT_EQ(State->autoMaintainWorkerCountStartTime, value);
  }
  // Covers both loops: neither 2 and -1 for harassing nor the extreme start times may produce a
  // message.
  EXPECT_TRUE(Chat().empty());
}
}  // namespace
