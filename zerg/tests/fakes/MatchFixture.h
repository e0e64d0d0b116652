#pragma once
// A match of the module against the fake game: TestAI, a fresh state per test, and the log
// lines written since the test began.
#include "FakeGame.h"

#include "module/Global.h"
#include "module/TestAI.h"
#include "util/Format.h"
#include "util/Log.h"

#include <gtest/gtest.h>

#include <string>

class MatchFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    NotZerg = false;
    IncompleteUnits.clear();
    LogStart = LogText().size();
  }

  void TearDown() override
  {
    if (TheGlobal != nullptr)
    {
      TheGlobal->DeleteAllInfos();
      Global::Finalize();
    }
    IncompleteUnits.clear();
  }

  // The log written since the last call (or the start of the test).
  std::string NewLog()
  {
    const std::string text = LogText();
    const std::string fresh = text.substr(LogStart);
    LogStart = text.size();
    return fresh;
  }

  void Start()
  {
    AI.onStart();
    NewLog();
  }

  // A unit reported by the host's create event.
  FakeUnit& Create(BWAPI::Player* owner, BWAPI::UnitType type, bool completed = true)
  {
    FakeUnit& unit = World.Add(owner, type, completed);
    AI.onUnitCreate(&unit);
    return unit;
  }

  FakeWorld World;
  TestAI AI;
  std::size_t LogStart = 0;
};
