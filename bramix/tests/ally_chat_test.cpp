// The messages to allied players: the position text, the three kinds and the switch.
#include "FakeGame.h"

#include "core/Chat.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Records each line with whether it went to the allies only.
class AllyGame : public FakeGame
{
public:
  std::vector<std::pair<bool, std::string>> Lines;
  void sendChatText(bool toAllies, const char* text) override { Lines.emplace_back(toAllies, text); }
};

class BramixAllyChat : public ::testing::Test
{
protected:
  BramixAllyChat() { BWAPI::Broodwar = &Game; }
  ~BramixAllyChat() override { BWAPI::Broodwar = nullptr; }

  AllyGame Game;
  AllyChat Chat;
};

TEST_F(BramixAllyChat, APositionIsTwoNumbersEachAfterTheSeparator)
{
  EXPECT_EQ(formatAllyPosition(12, 97), " 12 97");
  EXPECT_EQ(formatAllyPosition(-1, 0), " -1 0");
}

TEST_F(BramixAllyChat, EachKindHasItsLetterAndTheRecallIgnoresTheText)
{
  AllyChat::send(&Chat, 1, formatAllyPosition(12, 97));
  AllyChat::send(&Chat, 0, formatAllyPosition(-1, 0));
  AllyChat::send(&Chat, 2, " 5 5");
  AllyChat::send(&Chat, 3, " 5 5");
  AllyChat::send(&Chat, -1, " 5 5");
  // A percent sign in the text is carried, not read as a format.
  AllyChat::send(&Chat, 1, " %s %d");
  EXPECT_EQ(Game.Lines, (std::vector<std::pair<bool, std::string>>{
                            {true, ":a 12 97"}, {true, ":d -1 0"}, {true, ":r"}, {true, ":a %s %d"}}));
}

TEST_F(BramixAllyChat, WithTheSwitchOffNothingReachesTheGame)
{
  Chat.on = false;
  for (int kind : {0, 1, 2})
    AllyChat::send(&Chat, kind, formatAllyPosition(3, 4));
  AllyChat::send(nullptr, 1, formatAllyPosition(3, 4));
  EXPECT_TRUE(Game.Lines.empty());
}
}  // namespace
