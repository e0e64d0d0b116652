// The compiled-in build orders as the library loads them.
#include "steps/BuildOrderStep.h"
#include "steps/BuildOrders.h"
#include "steps/StrategySteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace BWAPI;

namespace
{
// Gives the steps held by another step: the follow-ups of a build step or the children of a
// condition. The pointer leads into the step itself and is good only while that step lives.
// Another kind of step gives null, while a build step without follow-ups gives an empty vector;
// both end the branch for the two recursive walkers below.
const std::vector<StepPtr>* NestedSteps(const StepPtr& step)
{
  if (const BuildOrderStep* build = dynamic_cast<const BuildOrderStep*>(step.get()))
    return &build->FollowUps;
  if (const ResourceConditionStep* condition = dynamic_cast<const ResourceConditionStep*>(step.get()))
    return &condition->Children;
  return nullptr;
}

// Counts depth first, each step once plus whatever it holds. A null pointer is reported without
// ending the walk: the casts in NestedSteps turn null into null, so the entry is still counted and
// the next one visited. The table against Zerg gives 17 at its top level and 1 for the Drone step
// under its last Hatchery, 18 in all.
int CountWithNested(const std::vector<StepPtr>& steps)
{
  int count = 0;
  for (const StepPtr& step : steps)
  {
    EXPECT_TRUE(step);
    ++count;
    if (const std::vector<StepPtr>* nested = NestedSteps(step))
      count += CountWithNested(*nested);
  }
  return count;
}

// For rows the test expects to be build steps. The check is an EXPECT because the fatal ASSERT
// macros work only in functions that return void. The result refers into the step, so the step
// must outlive it.
const BuildOrderStep& AsBuild(const StepPtr& step)
{
  const BuildOrderStep* build = dynamic_cast<const BuildOrderStep*>(step.get());
  EXPECT_NE(build, nullptr);
  return *build;
}

// Copies the pointers so that steps can be picked by index; the steps behind them are those of the
// table. An index counts top-level steps from 0, so it falls behind the row numbers of
// ExpectEveryRow as soon as nested rows have gone before.
std::vector<StepPtr> Steps(const StepList& list) { return std::vector<StepPtr>(list.begin(), list.end()); }

// One table row as text: "> " per depth, then the step's kind, what it makes or tests, and its
// count, priority and placement where it has them.
std::string RowText(const StepPtr& step, int depth)
{
  // The stream keeps its default format, which shows up to six significant digits and drops
  // trailing zeros: a ratio of 2.0 reads "2" and a factor of 1.3 reads "1.3". Expected rows have
  // to be written the same way.
  std::ostringstream row;
  // Depth 0 adds nothing; a follow-up of a follow-up is at depth 2 and starts with "> > ".
  for (int i = 0; i < depth; ++i)
    row << "> ";
  const int priority = step->GetPriority().Value;
  // The casts try one step class after another. A class without a branch ends as "other step", so
  // a new kind in a table shows up as a row that differs and not as a crash.
  if (const BuildOrderStep* build = dynamic_cast<const BuildOrderStep*>(step.get()))
  {
    const BuildItem& item = build->Item;
    // Kind tells which of the item's type members is in use, and only that one is read for the
    // name.
    if (item.Kind.Value == EItemType::Unit)
      row << "unit " << item.UnitType.getName();
    else if (item.Kind.Value == EItemType::Tech)
      row << "research " << item.TechType.getName();
    else if (item.Kind.Value == EItemType::Upgrade)
      row << "upgrade " << item.UpgradeType.getName();
    else
      row << "item of kind " << item.Kind.Value;
    // The order is count, priority, placement: "unit Zerg Hatchery | 1 | 300 | 10" is one Hatchery
    // of priority 300 with placement 10. A count of -1 is printed as it stands. The other kinds of
    // step end with their priority.
    row << " | " << build->Count << " | " << priority << " | " << build->GetPlacement().Value;
  }
  else if (const ResourceConditionStep* condition = dynamic_cast<const ResourceConditionStep*>(step.get()))
    row << "condition (" << condition->Minerals << ", " << condition->Gas << ") "
        << (condition->Repeat ? "repeating" : "once") << " | " << priority;
  else if (const SaturateStep* saturate = dynamic_cast<const SaturateStep*>(step.get()))
    row << "saturate " << saturate->Factor << " | " << priority;
  else if (const ResourceRatioStep* ratio = dynamic_cast<const ResourceRatioStep*>(step.get()))
    row << "resource ratio " << ratio->Ratio << " | " << priority;
  else if (const GasLimitStep* limit = dynamic_cast<const GasLimitStep*>(step.get()))
    row << "gas limit " << limit->Limit << " | " << priority;
  else if (const AggresivityStep* aggressivity = dynamic_cast<const AggresivityStep*>(step.get()))
    row << "aggressivity " << aggressivity->Value << " | " << priority;
  else
    row << "other step | " << priority;
  return row.str();
}

// Each step is written before the steps it holds, and one vector is passed down by reference, so a
// whole tree becomes one flat list. The depth then survives only in the "> " marks, which is why
// moving a step to another level changes its text even if nothing else about it changes.
void AddRows(const std::vector<StepPtr>& steps, int depth, std::vector<std::string>& rows)
{
  for (const StepPtr& step : steps)
  {
    rows.push_back(RowText(step, depth));
    if (const std::vector<StepPtr>* nested = NestedSteps(step))
      AddRows(*nested, depth + 1, rows);
  }
}

// Every row of a build order, nested rows after their parent.
std::vector<std::string> Rows(const StepList& list)
{
  std::vector<std::string> rows;
  AddRows(Steps(list), 0, rows);
  return rows;
}

// The first eight rows, which both openings share.
const std::vector<std::string> SharedOpening = {
    "unit Zerg Drone | 5 | 200 | 1",         "unit Zerg Overlord | 1 | 300 | 1",
    "unit Zerg Drone | 3 | 200 | 1",         "unit Zerg Hatchery | 1 | 300 | 10",
    "unit Zerg Spawning Pool | 1 | 300 | 1", "unit Zerg Drone | 3 | 200 | 1",
    "unit Zerg Hatchery | 1 | 300 | 1",      "unit Zerg Zergling | 3 | 200 | 1",
};

// Rows that the Lair openings share: after the opening, and at the end.
const std::vector<std::string> LairAndFirstSunken = {
    "unit Zerg Extractor | 1 | 200 | 1",      "unit Zerg Drone | 4 | 200 | 1",
    "unit Zerg Lair | 1 | 200 | 1",           "unit Zerg Creep Colony | 1 | 200 | 1",
    "> unit Zerg Sunken Colony | 1 | 100 | 1", "unit Zerg Drone | 4 | 200 | 1",
};
// Eleven rows: three conditions at the top level and eight rows nested under them. The tables
// against Terran and for Mutalisks both end this way, so an edit here changes what both tests
// expect.
const std::vector<std::string> LateHatcheries = {
    "condition (500, 0) once | 100",          "> unit Zerg Hatchery | 1 | 100 | 1",
    "condition (800, 0) once | 100",          "> unit Zerg Hatchery | 1 | 100 | 26",
    "> > saturate 1.3 | 100",                 "> > unit Zerg Extractor | 1 | 100 | 1",
    "> unit Zerg Hatchery | 1 | 100 | 1",     "> upgrade Pneumatized Carapace | 1 | 100 | 1",
    "condition (1000, 0) repeating | 100",    "> unit Zerg Hatchery | 1 | 100 | 26",
    "> > unit Zerg Extractor | 1 | 100 | 1",
};

// Puts the parts one after another without changing a row. Depth marks are not adjusted, so each
// part has to be written with the depth it has in the finished table.
std::vector<std::string> Join(const std::vector<std::vector<std::string>>& parts)
{
  std::vector<std::string> rows;
  for (const std::vector<std::string>& part : parts)
    rows.insert(rows.end(), part.begin(), part.end());
  return rows;
}

void ExpectEveryRow(const StepList& list, const std::vector<std::string>& expected)
{
  const std::vector<std::string> rows = Rows(list);
  // Runs to the longer of the two lists, so a length difference is reported row by row: 17 rows
  // where 18 are expected give "(missing)" for row 18, and a surplus row is compared with
  // "(extra)". Row numbers start at 1. A step inserted in the middle shifts what follows, so the
  // first failure is the one to read.
  for (std::size_t i = 0; i < std::max(rows.size(), expected.size()); ++i)
    EXPECT_EQ(i < rows.size() ? rows[i] : "(missing)", i < expected.size() ? expected[i] : "(extra)") << "row " << i + 1;
}

// The rows after the shared opening.
void ExpectRows(const StepList& list, const std::vector<std::string>& afterOpening)
{
  // The shared rows are copied and the rest appended, so a failure's row number counts from the
  // start of the table: the first entry of afterOpening is row 9.
  std::vector<std::string> expected = SharedOpening;
  expected.insert(expected.end(), afterOpening.begin(), afterOpening.end());
  ExpectEveryRow(list, expected);
}
} // namespace

// The other two that a match installs: against Zerg, and for an enemy of no known race.
TEST(BuildOrderTables, VersusZergAndDefaultEveryRow)
{
  // Written out in full, because this table begins with a ratio step and not with the shared
  // opening. Only its last row is nested. The ratio, gas limit and aggressivity steps stand in
  // rows 1, 7 and 14, which the test of loaded values reads by the indexes 0, 6 and 13.
  ExpectEveryRow(VersusZergBuildOrder, {
                                           "resource ratio 2 | 200",
                                           "unit Zerg Drone | 5 | 200 | 1",
                                           "unit Zerg Overlord | 1 | 300 | 1",
                                           "unit Zerg Spawning Pool | 1 | 300 | 1",
                                           "unit Zerg Drone | 1 | 200 | 1",
                                           "unit Zerg Extractor | 1 | 200 | 1",
                                           "gas limit 200 | 200",
                                           "unit Zerg Drone | 2 | 200 | 1",
                                           "unit Zerg Evolution Chamber | 1 | 200 | 1",
                                           "unit Zerg Zergling | 3 | 200 | 1",
                                           "upgrade Zerg Melee Attacks | 1 | 200 | 1",
                                           "unit Zerg Zergling | 2 | 200 | 1",
                                           "upgrade Metabolic Boost | 1 | 200 | 1",
                                           "aggressivity 1.3 | 200",
                                           "unit Zerg Zergling | -1 | 100 | 1",
                                           "unit Zerg Hatchery | 1 | 100 | 1",
                                           "unit Zerg Hatchery | 1 | 100 | 2",
                                           "> unit Zerg Drone | 3 | 200 | 1",
                                       });
  // Eight rows without nesting. The Spawning Pool comes right after a single Drone here, so the
  // shared opening does not fit.
  ExpectEveryRow(DefaultBuildOrder, {
                                        "unit Zerg Drone | 1 | 200 | 1",
                                        "unit Zerg Spawning Pool | 1 | 300 | 1",
                                        "unit Zerg Drone | 2 | 200 | 1",
                                        "unit Zerg Zergling | 3 | 300 | 1",
                                        "unit Zerg Overlord | 1 | 300 | 1",
                                        "unit Zerg Zergling | 3 | 200 | 1",
                                        "unit Zerg Zergling | -1 | 100 | 1",
                                        "unit Zerg Hatchery | 1 | 100 | 2",
                                    });
}

// The two openings the module plays most, row by row: step, item, count, priority, placement.
TEST(BuildOrderTables, VersusTerranEveryRow)
{
  // The parts add up to the 49 steps that the count test expects: 8 of the shared opening, 6 up to
  // the first Sunken Colony, 24 of its own and 11 of the late Hatcheries. A row moved from one
  // part to another has to keep its place in the joined order.
  ExpectRows(VersusTerranBuildOrder,
             Join({LairAndFirstSunken, {
                 "unit Zerg Hydralisk Den | 1 | 200 | 4",
                 "unit Zerg Drone | 5 | 200 | 1",
                 "research Lurker Aspect | 1 | 200 | 1",
                 "unit Zerg Extractor | 1 | 200 | 1",
                 "unit Zerg Drone | 10 | 200 | 1",
                 "unit Zerg Creep Colony | 2 | 200 | 1",
                 "> unit Zerg Sunken Colony | 1 | 100 | 1",
                 "unit Zerg Overlord | 2 | 200 | 1",
                 "unit Zerg Hydralisk | 7 | 200 | 1",
                 "unit Zerg Lurker | -1 | 100 | 1",
                 "unit Zerg Hydralisk | -1 | 100 | 1",
                 "upgrade Metabolic Boost | 1 | 100 | 1",
                 "condition (0, -100) repeating | 100",
                 "> unit Zerg Zergling | 1 | 200 | 1",
                 "unit Zerg Hatchery | 1 | 100 | 26",
                 "> saturate 1.3 | 100",
                 "> unit Zerg Extractor | 1 | 100 | 1",
                 "> unit Zerg Evolution Chamber | 1 | 100 | 4",
                 "> > upgrade Zerg Carapace | 1 | 100 | 1",
                 "> > upgrade Zerg Carapace | 1 | 100 | 1",
                 "condition (500, 0) once | 100",
                 "> unit Zerg Hatchery | 1 | 100 | 26",
                 "> > saturate 1.3 | 100",
                 "> > unit Zerg Extractor | 1 | 100 | 1",
                 }, LateHatcheries}));
}

TEST(BuildOrderTables, VersusProtossEveryRow)
{
  // Has 33 rows of its own after the 8 shared ones, 41 in all. The missile upgrade has one depth
  // mark, like the Evolution Chamber before it, so it is a follow-up of the Hatchery and not of
  // the Chamber. In the table against Terran the Carapace upgrades have two marks and do hang
  // under the Chamber.
  ExpectRows(VersusProtossBuildOrder,
             {
                 "unit Zerg Creep Colony | 1 | 200 | 1",
                 "> unit Zerg Sunken Colony | 1 | 100 | 1",
                 "unit Zerg Extractor | 1 | 200 | 1",
                 "unit Zerg Zergling | 3 | 200 | 1",
                 "unit Zerg Overlord | 1 | 300 | 1",
                 "unit Zerg Drone | 4 | 200 | 1",
                 "unit Zerg Hydralisk Den | 1 | 200 | 1",
                 "unit Zerg Drone | 2 | 200 | 1",
                 "upgrade Muscular Augments | 1 | 200 | 1",
                 "unit Zerg Drone | 2 | 200 | 1",
                 "unit Zerg Lair | 1 | 200 | 1",
                 "unit Zerg Drone | 5 | 200 | 1",
                 "unit Zerg Creep Colony | 2 | 200 | 1",
                 "> unit Zerg Sunken Colony | 1 | 100 | 1",
                 "upgrade Grooved Spines | 1 | 200 | 1",
                 "unit Zerg Hydralisk | 2 | 200 | 1",
                 "unit Zerg Zergling | 3 | 200 | 1",
                 "upgrade Pneumatized Carapace | 1 | 200 | 1",
                 "unit Zerg Hydralisk | 6 | 200 | 1",
                 "unit Zerg Hydralisk | -1 | 100 | 1",
                 "unit Zerg Hatchery | 1 | 100 | 50",
                 "> saturate 1.5 | 100",
                 "> unit Zerg Extractor | 1 | 100 | 1",
                 "> unit Zerg Evolution Chamber | 1 | 100 | 1",
                 "> upgrade Zerg Missile Attacks | 1 | 100 | 1",
                 "condition (500, 0) once | 100",
                 "> unit Zerg Hatchery | 1 | 100 | 1",
                 "condition (500, 0) once | 100",
                 "> unit Zerg Hatchery | 1 | 100 | 26",
                 "> > saturate 1.3 | 100",
                 "> > unit Zerg Extractor | 1 | 100 | 1",
                 "condition (500, 0) once | 100",
                 "> unit Zerg Hatchery | 1 | 100 | 1",
             });
}

// The three no match installs are carried all the same, row for row.
TEST(BuildOrderTables, NeverInstalledEveryRow)
{
  // Built from the same outer parts as the table against Terran, again with 24 rows between them
  // and 49 in all. Its top level is shorter, 28 against 30, because more of the middle rows are
  // nested.
  ExpectRows(MutaliskBuildOrder,
             Join({LairAndFirstSunken, {
                 "unit Zerg Drone | 5 | 200 | 1",
                 "unit Zerg Spire | 1 | 200 | 4",
                 "unit Zerg Extractor | 1 | 200 | 1",
                 "unit Zerg Drone | 8 | 200 | 1",
                 "unit Zerg Creep Colony | 3 | 200 | 1",
                 "> unit Zerg Sunken Colony | 1 | 100 | 1",
                 "unit Zerg Overlord | 2 | 200 | 1",
                 "unit Zerg Mutalisk | 7 | 200 | 1",
                 "upgrade Metabolic Boost | 1 | 100 | 1",
                 "condition (0, 100) repeating | 100",
                 "> unit Zerg Mutalisk | 1 | 200 | 1",
                 "unit Zerg Zergling | -1 | 100 | 1",
                 "unit Zerg Hatchery | 1 | 100 | 26",
                 "> saturate 1.3 | 100",
                 "> unit Zerg Extractor | 1 | 100 | 1",
                 "> upgrade Zerg Flyer Attacks | 1 | 100 | 1",
                 "> upgrade Zerg Flyer Attacks | 1 | 100 | 1",
                 "condition (500, 0) once | 100",
                 "> unit Zerg Evolution Chamber | 1 | 100 | 1",
                 "> > upgrade Zerg Carapace | 1 | 100 | 1",
                 "> > upgrade Zerg Carapace | 1 | 100 | 1",
                 "> unit Zerg Hatchery | 1 | 100 | 26",
                 "> > saturate 1.3 | 100",
                 "> > unit Zerg Extractor | 1 | 100 | 1",
                 }, LateHatcheries}));
  // Close to the shared opening but not equal to it: the first Hatchery has placement 2 instead of
  // 10, so the rows are compared from the start. Sunken Colonies are steps of their own here, with
  // a count of 4, and not follow-ups of the Creep Colonies.
  ExpectEveryRow(SunkenDefenceBuildOrder, {
                                              "unit Zerg Drone | 5 | 200 | 1",
                                              "unit Zerg Overlord | 1 | 300 | 1",
                                              "unit Zerg Drone | 3 | 200 | 1",
                                              "unit Zerg Hatchery | 1 | 300 | 2",
                                              "unit Zerg Spawning Pool | 1 | 300 | 1",
                                              "unit Zerg Drone | 4 | 200 | 1",
                                              "unit Zerg Hatchery | 1 | 300 | 1",
                                              "unit Zerg Zergling | 3 | 200 | 1",
                                              "unit Zerg Drone | 4 | 200 | 1",
                                              "unit Zerg Overlord | 1 | 300 | 1",
                                              "unit Zerg Creep Colony | 4 | 200 | 1",
                                              "unit Zerg Drone | 4 | 200 | 1",
                                              "unit Zerg Sunken Colony | 4 | 200 | 1",
                                              "unit Zerg Creep Colony | 4 | 200 | 1",
                                              "unit Zerg Drone | 4 | 200 | 1",
                                              "unit Zerg Sunken Colony | 4 | 200 | 1",
                                              "unit Zerg Drone | 20 | 200 | 1",
                                          });
  // A single step without a limit: the shortest table that is not empty.
  ExpectEveryRow(LurkerOnlyBuildOrder, {"unit Zerg Lurker | -1 | 100 | 1"});
}

TEST(BuildOrderTables, StepCountsTopLevelAndNested)
{
  // Complements the row tests by checking the shape as plain numbers. When a step is added to a
  // table both its rows and the totals here must change: a nested step raises only the second
  // number, a top-level step raises both.
  const struct
  {
    // Printed with a failure, as the loop checks all tables with the same two lines.
    const char* name;
    // A pointer, so the case reads the loaded table itself and not a copy.
    const StepList* list;
    int top;
    // Includes the top level: against Protoss there are 30 steps there and 11 nested, which makes
    // 41.
    int all;
  } cases[] = {
      {"Empty", &EmptyBuildOrder, 0, 0},           {"Default", &DefaultBuildOrder, 8, 8},
      {"VersusTerran", &VersusTerranBuildOrder, 30, 49}, {"VersusProtoss", &VersusProtossBuildOrder, 30, 41},
      {"VersusZerg", &VersusZergBuildOrder, 17, 18}, {"Mutalisk", &MutaliskBuildOrder, 28, 49},
      {"SunkenDefence", &SunkenDefenceBuildOrder, 17, 17}, {"LurkerOnly", &LurkerOnlyBuildOrder, 1, 1},
  };
  for (const auto& c : cases)
  {
    // The list's size sees the top level alone, so a follow-up that slipped out of its parent
    // shows here even when the total below still fits.
    EXPECT_EQ(static_cast<int>(c.list->size()), c.top) << c.name;
    // A null entry also fails inside this call, through the check in CountWithNested.
    EXPECT_EQ(CountWithNested(Steps(*c.list)), c.all) << c.name;
  }
}

TEST(BuildOrderTables, TypesAreCopiedAtLoad)
{
  // The opening against Terran, row by row: the game's constants were ready at load.
  const std::vector<StepPtr> terran = Steps(VersusTerranBuildOrder);
  // Twelve top-level steps: the eight of the shared opening, then Extractor, Drones, Lair and
  // Creep Colony. The values are compared as types and numbers and not as text, so a constant
  // copied before it was set up would differ here.
  const struct
  {
    UnitType type;
    int count;
    int priority;
    int placement;
  } opening[] = {
      {UnitTypes::Zerg_Drone, 5, 200, 1},    {UnitTypes::Zerg_Overlord, 1, 300, 1},
      {UnitTypes::Zerg_Drone, 3, 200, 1},    {UnitTypes::Zerg_Hatchery, 1, 300, 10},
      {UnitTypes::Zerg_Spawning_Pool, 1, 300, 1}, {UnitTypes::Zerg_Drone, 3, 200, 1},
      {UnitTypes::Zerg_Hatchery, 1, 300, 1}, {UnitTypes::Zerg_Zergling, 3, 200, 1},
      {UnitTypes::Zerg_Extractor, 1, 200, 1}, {UnitTypes::Zerg_Drone, 4, 200, 1},
      {UnitTypes::Zerg_Lair, 1, 200, 1},     {UnitTypes::Zerg_Creep_Colony, 1, 200, 1},
  };
  // The entry's own number of rows sets the limit, so a row added to the opening is checked
  // without touching the loop. The index runs in step with the top level, and the first nested
  // step comes only under the last of these twelve.
  for (std::size_t i = 0; i < sizeof(opening) / sizeof(opening[0]); ++i)
  {
    const BuildOrderStep& step = AsBuild(terran[i]);
    // Checked before the type, since the unit type only means something for an item of this kind.
    EXPECT_EQ(step.Item.Kind.Value, EItemType::Unit) << i;
    EXPECT_EQ(step.Item.UnitType, opening[i].type) << i;
    EXPECT_EQ(step.GetPriority().Value, opening[i].priority) << i;
    EXPECT_EQ(step.GetPlacement().Value, opening[i].placement) << i;
    // A step in the table carries no valid place; RowText does not print this field, so it is
    // checked here.
    EXPECT_FALSE(step.Location.isValid()) << i;
  }
  // The Creep Colony's follow-up is a Sunken Colony template of priority 100.
  ASSERT_EQ(AsBuild(terran[11]).FollowUps.size(), 1u);
  // Index 0 is within range because the ASSERT above ends the test if there is not exactly one
  // follow-up.
  EXPECT_EQ(AsBuild(AsBuild(terran[11]).FollowUps[0]).Item.UnitType, UnitTypes::Zerg_Sunken_Colony);
  // The follow-up has a priority of its own, 100, and does not take over the 200 of the Creep
  // Colony that holds it.
  EXPECT_EQ(AsBuild(terran[11]).FollowUps[0]->GetPriority().Value, 100);

  // Research, upgrades, no-limit counts and the repeating gas condition.
  EXPECT_EQ(AsBuild(terran[15]).Item.TechType, TechTypes::Lurker_Aspect);
  // Index 21 is row 24 of the printed table: rows count from 1, and two nested Sunken Colony rows
  // lie before it.
  EXPECT_EQ(AsBuild(terran[21]).Item.UnitType, UnitTypes::Zerg_Lurker);
  // The count without a limit has to arrive as exactly -1, the value that the power sums test for.
  EXPECT_EQ(AsBuild(terran[21]).Count, -1);
  EXPECT_EQ(AsBuild(terran[23]).Item.UpgradeType, UpgradeTypes::Metabolic_Boost);
  // The cast gives null if another kind of step has moved to this index, and the ASSERT below ends
  // the test before the pointer is used.
  const ResourceConditionStep* gas = dynamic_cast<const ResourceConditionStep*>(terran[24].get());
  ASSERT_NE(gas, nullptr);
  EXPECT_EQ(gas->Minerals, 0);
  // The sign matters: the Mutalisk table has a repeating condition with +100 in the same field.
  EXPECT_EQ(gas->Gas, -100);
  EXPECT_TRUE(gas->Repeat);
  // Whether the condition has fired is not part of the row text, so only this line checks that the
  // loaded step starts out unfired.
  EXPECT_FALSE(gas->Fired);
  EXPECT_EQ(gas->GetPriority().Value, 100);

  // Against Zerg the values: ratio 2.0 first, the gas limit 200, aggressivity 1.3.
  const std::vector<StepPtr> zerg = Steps(VersusZergBuildOrder);
  // Guards the first index below; an empty table would otherwise be read past its end.
  ASSERT_FALSE(zerg.empty());
  const ResourceRatioStep* ratio = dynamic_cast<const ResourceRatioStep*>(zerg[0].get());
  ASSERT_NE(ratio, nullptr);
  // Compared as numbers with a tiny tolerance, which is finer than the row text with its six
  // digits.
  EXPECT_DOUBLE_EQ(ratio->Ratio, 2.0);
  // Index 6 is row 7. The table's only nested step comes at its very end, so up to there an index
  // is simply the row number less one.
  const GasLimitStep* limit = dynamic_cast<const GasLimitStep*>(zerg[6].get());
  ASSERT_NE(limit, nullptr);
  EXPECT_EQ(limit->Limit, 200);
  // Index 13 is row 14, right after the Metabolic Boost upgrade.
  const AggresivityStep* aggressivity = dynamic_cast<const AggresivityStep*>(zerg[13].get());
  ASSERT_NE(aggressivity, nullptr);
  EXPECT_DOUBLE_EQ(aggressivity->Value, 1.3);
}

TEST(BuildOrderTables, NestedStepsKeepTheirDepth)
{
  // Against Protoss row 27: an expansion Hatchery whose follow-ups saturate, take gas, build
  // an Evolution Chamber and research missile attacks.
  const std::vector<StepPtr> protoss = Steps(VersusProtossBuildOrder);
  // The 27th step of the top level, though row 29 of the printed table, as two nested Sunken
  // Colonies come before it.
  const BuildOrderStep& expansion = AsBuild(protoss[26]);
  EXPECT_EQ(expansion.Item.UnitType, UnitTypes::Zerg_Hatchery);
  EXPECT_EQ(expansion.GetPlacement().Value, 50);
  // Fatal, because the lines below read follow-ups 0 and 3. Only direct follow-ups count.
  ASSERT_EQ(expansion.FollowUps.size(), 4u);
  // Follow-ups keep the order of the table, so saturating comes first.
  const SaturateStep* saturate = dynamic_cast<const SaturateStep*>(expansion.FollowUps[0].get());
  ASSERT_NE(saturate, nullptr);
  EXPECT_DOUBLE_EQ(saturate->Factor, 1.5);
  // The row text shows only the factor, so a change of this flag would pass the row tests and fail
  // here.
  EXPECT_TRUE(saturate->CountExtractors);
  // The last of the four, next to the Evolution Chamber and not under it.
  EXPECT_EQ(AsBuild(expansion.FollowUps[3]).Item.UpgradeType, UpgradeTypes::Zerg_Missile_Attacks);

  // Mutalisk row 25: a once-only condition holding a building with its own follow-ups.
  const std::vector<StepPtr> mutalisk = Steps(MutaliskBuildOrder);
  // The 25th top-level step and row 32 of the printed table: seven nested rows lie before it, two
  // of them the Flyer Attacks upgrades under the Hatchery.
  const ResourceConditionStep* rich = dynamic_cast<const ResourceConditionStep*>(mutalisk[24].get());
  ASSERT_NE(rich, nullptr);
  EXPECT_EQ(rich->Minerals, 500);
  EXPECT_FALSE(rich->Repeat);
  // The two direct children are the Evolution Chamber and the Hatchery. What these hold in turn,
  // two steps each, is not counted here, although the total of 49 includes it.
  ASSERT_EQ(rich->Children.size(), 2u);
  const BuildOrderStep& chamber = AsBuild(rich->Children[0]);
  EXPECT_EQ(chamber.Item.UnitType, UnitTypes::Zerg_Evolution_Chamber);
  // Three levels in one path: the condition, the Chamber as its child, and the upgrades as
  // follow-ups of the Chamber. This is the deepest nesting in the tables, so a loader that kept
  // only one level would fail here.
  ASSERT_EQ(chamber.FollowUps.size(), 2u);
  // The same upgrade stands in the list twice, as two steps with a count of 1. Reading the second
  // one shows that equal steps are not merged.
  EXPECT_EQ(AsBuild(chamber.FollowUps[1]).Item.UpgradeType, UpgradeTypes::Zerg_Carapace);
}
