#pragma once
// The module's fighting orders in a simulated match: both sides start with nothing and the test
// places the units. The frame loop runs the records, the enemy tracker and the units' orders, but
// not the strategy, the group or the order assignment, so the orders the test gives stay.
#include "module/Global.h"
#include "module/TestAI.h"
#include "orders/CustomOrder.h"
#include "records/Factories.h"

#include "bwsim/TestMatch.h"

#include <BWAPI.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class FightAI : public TestAI
{
public:
  void onStart() override
  {
    TestAI::onStart();
    TheGlobal->BuildOrder.clear();
  }

  void onFrame() override
  {
    Global& global = *TheGlobal;
    // Enemy records as scouting keeps them: made when first seen, refreshed while in sight.
    for (BWAPI::Unit* unit : BWAPI::Broodwar->getAllUnits())
      if (BWAPI::Broodwar->self()->isEnemy(unit->getPlayer()))
      {
        EnemyInfo* info = GetInfoAs<EnemyInfo>(unit);
        if (info == nullptr)
          info = CreateEnemyInfo(unit);
        info->Update();
      }
    CheckMissingInfos();
    global.Scouting.UpdateEnemies(global.Scouting.EnemyUnits);
    global.Scouting.UpdateEnemies(global.Scouting.EnemyBuildings);
    global.Enemy.Update();
    PollCompletedUnits();
    DispatchUnits();
  }
};

// An open 64 x 40 map with a start at each end; the action is in the middle.
inline bwsim::Terrain OpenField()
{
  bwsim::Terrain terrain(64, 40);
  for (bwsim::TileXY start : {bwsim::TileXY{4, 20}, bwsim::TileXY{58, 20}})
  {
    terrain.starts.push_back(start);
    for (int i = 0; i < 4; ++i)
      terrain.resources.push_back(bwsim::PlacedUnit{BWAPI::UnitTypes::Resource_Mineral_Field.getID(),
                                                    {start.x - 2 + 2 * i, start.y - 5}, 1500, start.x < 32 ? 0 : 1});
  }
  return terrain;
}

class FightMatch : public ::testing::Test
{
protected:
  FightMatch() : Match(OpenField())
  {
    Me = Match.addPlayer({"me", BWAPI::Races::Zerg, -1, false, false});
    Foe = Match.addPlayer({"enemy", BWAPI::Races::Terran, -1, false, false});
    Match.setModule(Me, [this](BWAPI::Game* game) -> BWAPI::AIModule* {
      BWAPI::Broodwar = game;
      Module.reset(new FightAI());
      return Module.get();
    });
    Match.start();
  }
  ~FightMatch() override { Match.end(); }

  // A unit placed at a pixel, as the own player sees it once the next frame has run.
  BWAPI::Unit* Place(int player, BWAPI::UnitType type, int x, int y)
  {
    const int id = Match.place(player, type, x, y);
    Match.step();
    BWAPI::Unit* unit = Match.unit(Me, id);
    // The simulation reports a unit placed during the match as shown, not created.
    if (player == Me && unit != nullptr && GetInfo(unit) == nullptr)
      Module->onUnitCreate(unit);
    return unit;
  }
  BWAPI::Unit* Theirs(BWAPI::Unit* unit) { return Match.unit(Foe, unit->getID()); }

  bool RunUntil(int limit, const std::function<bool()>& done)
  {
    for (int i = 0; i < limit && !done(); ++i)
      Match.step();
    return done();
  }

  // The unit's current order when it is a T; null otherwise.
  template <class T>
  T* OrderOf(BWAPI::Unit* unit)
  {
    UnitInfo* info = GetInfoAs<UnitInfo>(unit);
    return info != nullptr ? dynamic_cast<T*>(info->Order.get()) : nullptr;
  }

  int Frame() { return BWAPI::Broodwar->getFrameCount(); }

  std::unique_ptr<FightAI> Module; // outlives the match, which does not own it
  bwsim::TestMatch Match;
  int Me = 0;
  int Foe = 0;
};
