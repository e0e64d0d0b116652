/*
 * Checks how a build order is walked and navigated, using fake steps in place of real ones. Each
 * fake step logs its name in a shared list when executed, so a whole walk reads back as a string
 * such as "aaab". The fixture clears that log before each walk, then compares the calls made and
 * the steps left in the list. The last test needs no walk and checks the list helpers by pointer
 * identity.
 */
#include "steps/CustomStep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> Calls;

// A step with a budget of successes; once the budget is spent Execute fails.
class FakeStep : public CustomStep
{
public:
  FakeStep(std::string name, int priority, int successes, int count)
      : CustomStep(priority), Name(std::move(name)), Successes(successes), Count(count)
  {
  }
  StepPtr Clone() const override { return StepPtr(new FakeStep(*this)); }
  bool IsFinished() const override { return Count == 0; }
  // Execute leaves Count alone, so a step finishes only through Done calls, one for each count.
  void Done() override { --Count; }
  bool Execute() override
  {
    // Logged before the budget check, so a failed attempt shows in the string too.
    Calls.push_back(Name);
    if (Successes == 0)
      return false;
    --Successes;
    return true;
  }

  std::string Name;
  int Successes;
  int Count;
};

StepPtr Step(const char* name, int priority, int successes, int count = 1)
{
  return StepPtr(new FakeStep(name, priority, successes, count));
}

// The cast is unchecked: the list may hold only FakeSteps and no empty pointers.
std::string Names(const StepList& list)
{
  std::string names;
  for (const StepPtr& step : list)
    names += static_cast<FakeStep&>(*step).Name;
  return names;
}

class BuildOrderWalk : public ::testing::Test
{
protected:
  void SetUp() override { Calls.clear(); }
  std::string Walk(StepList& list)
  {
    Calls.clear();
    WalkBuildOrder(list);
    std::string called;
    for (const std::string& call : Calls)
      called += call;
    return called;
  }
};

TEST_F(BuildOrderWalk, EmptyListDoesNothing)
{
  StepList list;
  EXPECT_EQ(Walk(list), "");
}

TEST_F(BuildOrderWalk, SucceedingStepRunsUntilFinishedThenTheNextOne)
{
  StepList list = {Step("a", EStepPriority::Normal, 5, 3), Step("b", EStepPriority::Normal, 0)};
  // a three times in the frame, erased, then b fails and stops the walk.
  EXPECT_EQ(Walk(list), "aaab");
  EXPECT_EQ(Names(list), "b");
}

TEST_F(BuildOrderWalk, SucceedingStepStopsWhenItFails)
{
  // Two successes take Count from 5 to 3; the third call fails, and Low priority lets the walk go
  // on to b.
  StepList list = {Step("a", EStepPriority::Low, 2, 5), Step("b", EStepPriority::Normal, 1)};
  EXPECT_EQ(Walk(list), "aaab");
  ASSERT_EQ(Names(list), "a");
  EXPECT_EQ(static_cast<FakeStep&>(*list.front()).Count, 3);
}

TEST_F(BuildOrderWalk, FailedStepIsSkippedOrStopsByPriority)
{
  const struct
  {
    int priority;
    const char* called;
  } cases[] = {
      {EStepPriority::Lowest, "abc"},
      {EStepPriority::Low, "abc"},
      {EStepPriority::Normal, "a"},
      {EStepPriority::High, "a"},
  };
  for (const auto& c : cases)
  {
    // All three steps fail, so none is erased; only the priority of a decides whether b and c are
    // reached.
    StepList list = {Step("a", c.priority, 0), Step("b", EStepPriority::Low, 0), Step("c", EStepPriority::Low, 0)};
    EXPECT_EQ(Walk(list), c.called) << c.priority;
    EXPECT_EQ(Names(list), "abc");
  }
}

TEST(StepList, TablesAndNavigation)
{
  // The empty step ends the table, so c never enters the list.
  const StepPtr table[] = {Step("a", 100, 0), Step("b", 100, 0), MakeEmptyStep(), Step("c", 100, 0)};
  StepList list = MakeStepList(table);
  ASSERT_EQ(Names(list), "ab");
  EXPECT_EQ(list.front().get(), table[0].get()); // shared, not copied
  EXPECT_EQ(FirstStep(list).get(), table[0].get());
  EXPECT_EQ(NextStep(list, table[0]).get(), table[1].get());
  EXPECT_FALSE(NextStep(list, table[1]));
  EXPECT_FALSE(FirstStep(StepList()));

  // Done without finishing keeps the step; finishing erases it and yields its successor.
  const StepPtr twice = Step("t", 100, 0, 2);
  list.push_front(twice);
  // Count goes from 2 to 1 here and to 0 on the next call, which erases the step.
  EXPECT_EQ(NextStepAfterDone(list, twice).get(), twice.get());
  EXPECT_EQ(NextStepAfterDone(list, twice).get(), table[0].get());
  ASSERT_EQ(Names(list), "ab");
  EXPECT_FALSE(NextStepAfterDone(list, list.back()));
  EXPECT_EQ(Names(list), "a");
}

} // namespace
