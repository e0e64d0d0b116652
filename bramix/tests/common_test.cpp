// Chat lines, the trimming of file lines, and the manager bases' names and destruction.
#include "FakeGame.h"

#include "core/AutoObs.h"
#include "core/BunkerManager.h"
#include "core/Chat.h"
#include "core/CommonManager.h"
#include "core/SweepScanManager.h"
#include "core/WorkerProducer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The chat tests send lines through sendChat and sendChatError and compare World.Game.Chat, the
// fake game's record of lines, as a whole. The trim and manager tests need no game: they check
// returned strings, and managers built with null collaborators and looked at through
// ICommonManager pointers. Each test builds its own objects, so the tests can run in any order.
class BramixChat : public ::testing::Test
{
protected:
  FakeWorld World;
};

TEST_F(BramixChat, APercentSignInAnArgumentArrivesUnchanged)
{
  // The argument itself holds conversions. If the finished text were used as a format a second
  // time, %d and %s would read arguments that were never passed.
  sendChat("file %s", "bo_%d%s.txt");
  EXPECT_EQ(World.Game.Chat, std::vector<std::string>{"file bo_%d%s.txt"});
}

TEST_F(BramixChat, AnErrorLineCarriesItsPrefix)
{
  sendChatError("the AI currently only supports the Terran race!");
  sendChatError("missing / invalid argument to armyStrengthL1: %d", 300);
  EXPECT_EQ(World.Game.Chat, (std::vector<std::string>{"ERROR: the AI currently only supports the Terran race!",
                                                       "ERROR: missing / invalid argument to armyStrengthL1: 300"}));
}

TEST_F(BramixChat, ALongTextIsCutAt1023Characters)
{
  // The limit counts the formatted text without the prefix, so the error line comes to 7 + 1023 =
  // 1030 characters.
  const std::string text(2000, 'x');
  sendChat("%s", text.c_str());
  sendChatError("%s", text.c_str());
  ASSERT_EQ(World.Game.Chat.size(), 2u);
  EXPECT_EQ(World.Game.Chat[0], std::string(1023, 'x'));
  EXPECT_EQ(World.Game.Chat[1], "ERROR: " + std::string(1023, 'x'));
}

TEST(BramixTrim, KeepsTheInnerTextWithItsBlanks)
{
  const std::pair<std::string, std::string> cases[] = {
      {"  a b\t", "a b"}, {"   ", ""}, {"", ""}, {"\r\n\v\fx\f", "x"}, {"a", "a"}};
  for (const auto& [text, trimmed] : cases)
  {
    // trim changes its argument in place and also returns the result, so each case works on a copy
    // and checks both.
    std::string copy = text;
    EXPECT_EQ(trim(copy), trimmed) << ::testing::PrintToString(text);
    EXPECT_EQ(copy, trimmed);
  }
  std::string left = " a ", right = " a ";
  EXPECT_EQ(trimLeft(left), "a ");
  EXPECT_EQ(trimRight(right), " a");
}

TEST(BramixManagerBase, NamesAndShortNames)
{
  AutoObs camera;
  WorkerProducer producer(nullptr, nullptr, nullptr, nullptr, nullptr);
  BunkerManager bunkers(nullptr, nullptr);
  SweepScanManager scans;
  const std::pair<const ICommonManager*, std::string> cases[] = {
      {&camera, "Common Manager"},
      {&producer, "Common Manager"},
      {&bunkers, "Bunker Manager"},
      {&scans, "Sweep Scan Manager"},
  };
  for (const auto& [manager, name] : cases)
  {
    EXPECT_EQ(manager->getName(), name);
    EXPECT_EQ(manager->getShortName(), "");
  }
}

TEST(BramixManagerBase, DeletingThroughTheInterfaceFreesTheWholeObject)
{
  // A local class cannot use an automatic variable of the enclosing function, so the counter has
  // to be static.
  static int destroyed;
  destroyed = 0;  // kept across runs of the test, as under --gtest_repeat
  class Counted : public MacroManager
  {
  public:
    ~Counted() override { ++destroyed; }
    void onFrame() override {}
    std::string payload = std::string(100, 'p');  // a leak or a partial free shows under the sanitizers
  };
  // The pointer has the interface type on purpose: the delete reaches ~Counted only through a
  // virtual destructor.
  ICommonManager* manager = new Counted();
  delete manager;
  EXPECT_EQ(destroyed, 1);
}
}  // namespace
