#pragma once
// Small worlds for the simulation's tests, and a module that records what it is told.
#include "bwsim/TestMatch.h"

#include <BWAPI/AIModule.h>
#include <BWAPI/Unit.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace bwsim::test
{
// An open 64 x 64 map with two bases: starts at tiles (8, 8) and (50, 50), each with eight
// 1500-mineral fields above the depot and a geyser to its left. `fieldAmount` sets the fields.
Terrain twoBaseMap(int fieldAmount = 1500);

// Records every callback as "name:unitId" (or "frame:N", "start", "end:1"...).
class Recorder : public BWAPI::AIModule
{
public:
  void onStart() override { log.push_back("start"); }
  void onEnd(bool isWinner) override { log.push_back(std::string("end:") + (isWinner ? "1" : "0")); }
  void onFrame() override;
  void onSendText(std::string text) override { log.push_back("text:" + text); }
  void onReceiveText(BWAPI::Player*, std::string text) override { log.push_back("receive:" + text); }
  void onPlayerLeft(BWAPI::Player* p) override { log.push_back("left:" + std::to_string(p->getID())); }
  void onUnitDiscover(BWAPI::Unit* u) override { unit("discover", u); }
  void onUnitEvade(BWAPI::Unit* u) override { unit("evade", u); }
  void onUnitShow(BWAPI::Unit* u) override { unit("show", u); }
  void onUnitHide(BWAPI::Unit* u) override { unit("hide", u); }
  void onUnitCreate(BWAPI::Unit* u) override { unit("create", u); }
  void onUnitDestroy(BWAPI::Unit* u) override { unit("destroy", u); }
  void onUnitMorph(BWAPI::Unit* u) override { unit("morph", u); }
  void onUnitRenegade(BWAPI::Unit* u) override { unit("renegade", u); }
  void onUnitComplete(BWAPI::Unit* u) override { unit("complete", u); }

  // The entries for one unit, in order.
  std::vector<std::string> of(int unitId) const;

  BWAPI::Game* game = nullptr;
  std::vector<std::string> log;
  // What the unit read in each callback: type name, player id, exists.
  std::vector<std::string> readings;

private:
  void unit(const char* name, BWAPI::Unit* u);
};

// Makes `recorder` the module of `player`, with its game set as newAIModule would.
void attach(TestMatch& m, int player, Recorder& recorder);

// A match on the two-base map: the player with its start units, its events recorded and
// plenty of money, against a Terran enemy.
struct Scene
{
  explicit Scene(BWAPI::Race race, int minerals = 5000, int gas = 5000);
  GameView& v() { return m.view(me); }
  // A unit of the player, then one frame so that its view knows it.
  BWAPI::Unit* place(BWAPI::UnitType type, int tx, int ty, bool completed = true);
  // The player's first unit of that type; null when it has none.
  BWAPI::Unit* first(BWAPI::UnitType type);

  Recorder rec;  // outlives the match, which ends it
  TestMatch m;
  int me = 0;
  int enemy = 1;
};

// Two players without start units on an open 40 x 40 map, for fights and abilities: "me"
// (Terran) and "foe" (Zerg); units of any type are placed for either.
class Fight : public ::testing::Test
{
protected:
  explicit Fight(Terrain terrain = Terrain(40, 40)) : m(std::move(terrain))
  {
    me = m.addPlayer({"me", BWAPI::Races::Terran, -1, false, false});
    foe = m.addPlayer({"foe", BWAPI::Races::Zerg, -1, false, false});
    m.start();
  }

  int place(int player, BWAPI::UnitType type, int x, int y) { return m.place(player, type, x, y); }
  BWAPI::Unit* mine(int id) { return m.unit(me, id); }
  BWAPI::Unit* theirs(int id) { return m.unit(foe, id); }
  const UnitState& at(int id) { return m.world().unit(id); }
  bool alive(int id) { return m.world().unit(id).alive; }
  void research(int player, BWAPI::TechType tech) { m.world().player(player).researched[tech.getID()] = 1; }
  void upgrade(int player, BWAPI::UpgradeType up) { m.world().player(player).upgradeLevel[up.getID()] = 1; }
  bool runUntil(int limit, const std::function<bool()>& done)
  {
    for (int i = 0; i < limit && !done(); ++i)
      m.step();
    return done();
  }

  TestMatch m;
  int me = 0, foe = 1;
};

// Runs until `done` holds or `limit` frames have passed; returns whether it held.
template <class Done>
bool runUntil(TestMatch& m, int limit, Done done)
{
  for (int i = 0; i < limit; ++i)
  {
    if (done())
      return true;
    m.step();
  }
  return done();
}
}  // namespace bwsim::test
