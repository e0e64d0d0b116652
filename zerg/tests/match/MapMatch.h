#pragma once
// The module started in a simulated match on a given terrain, so a test reads its map data
// and asks its placement.
#include "module/Global.h"
#include "module/TestAI.h"

#include "bwsim/Terrain.h"
#include "bwsim/TestMatch.h"

#include <BWAPI.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The module's AI plays `player`, made when the match starts as newAIModule makes it; the
// caller keeps it, since the match does not own it.
inline void PlayTestAI(bwsim::TestMatch& match, int player, std::unique_ptr<TestAI>& module)
{
  match.setModule(player, [&module](BWAPI::Game* game) -> BWAPI::AIModule* {
    BWAPI::Broodwar = game;
    module.reset(new TestAI());
    return module.get();
  });
}

class MapMatch
{
public:
  explicit MapMatch(bwsim::Terrain terrain, bool startUnits = true) : Match(std::move(terrain))
  {
    Me = Match.addPlayer({"me", BWAPI::Races::Zerg, -1, false, startUnits});
    Foe = Match.addPlayer({"enemy", BWAPI::Races::Terran});
    PlayTestAI(Match, Me, Module);
    Match.start();
  }
  ~MapMatch() { Match.end(); }

  BWAPI::Unit* FirstOwn(BWAPI::UnitType type)
  {
    for (BWAPI::Unit* unit : Match.view(Me).self()->getUnits())
      if (unit->getType() == type)
        return unit;
    return nullptr;
  }

  std::unique_ptr<TestAI> Module; // outlives the match, which does not own it
  bwsim::TestMatch Match;
  int Me = 0;
  int Foe = 0;
};
