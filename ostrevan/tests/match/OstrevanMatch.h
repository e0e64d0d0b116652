#pragma once
// The module, made in process as newAIModule makes it, playing a simulated match against a
// player without a module, so that a test reads and drives its managers. Unless withPlan is
// set before the start, the module plays without its game plan, so that its requests and
// orders do not mix with those of the managers under test.
#include "economy/BaseManager.h"
#include "module/AIModule.h"
#include "production/BuildManager.h"

#include "bwsim/TestMatch.h"

#include <BWAPI.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

inline bwsim::Terrain shippedMap(const std::string& name)
{
  return bwsim::Terrain::load(std::string(OSTREVAN_MAPS_DIR) + "/" + name + ".map");
}

class OstrevanMatch
{
  class WithoutPlan : public ostrevan::AIModule
  {
  public:
    using ostrevan::AIModule::AIModule;
    void onStart() override
    {
      ostrevan::AIModule::onStart();
      dropGamePlan();
    }
  };

public:
  // With startUnits false neither side has units; the test places them. With foeAlly the
  // enemy has an ally that starts with nothing, so the match outlives the enemy's base.
  explicit OstrevanMatch(bwsim::Terrain terrain, bool startUnits = true,
                         BWAPI::Race enemyRace = BWAPI::Races::Terran, bool foeAlly = false)
      : match(std::move(terrain))
  {
    me = match.addPlayer({"me", BWAPI::Races::Terran, -1, false, startUnits});
    foe = match.addPlayer({"enemy", enemyRace, foeAlly ? 1 : -1, false, startUnits});
    if (foeAlly)
      match.addPlayer({"enemy ally", enemyRace, 1, false, false});
    match.setModule(me, [this](BWAPI::Game* game) -> BWAPI::AIModule* {
      BWAPI::Broodwar = game;
      module.reset(withPlan ? new ostrevan::AIModule(game) : new WithoutPlan(game));
      return module.get();
    });
  }
  ~OstrevanMatch() { match.end(); }

  // Steps until done() holds, at most `limit` frames; whether it holds.
  bool runUntil(int limit, const std::function<bool()>& done)
  {
    for (int i = 0; i < limit && !done(); ++i)
      match.step();
    return done();
  }

  BWAPI::Unit* unit(int id) const { return match.unit(me, id); }
  BWAPI::Player* self() const { return match.view(me).self(); }
  BuildManager& buildManager() const { return *module->getBuildManager(); }
  Arbitrator::Arbitrator<BWAPI::Unit*, double>& arbitrator() const { return module->getArbitrator(); }
  void giveMoney(int minerals, int gas)
  {
    match.world().player(me).minerals = minerals;
    match.world().player(me).gas = gas;
  }

  bool withPlan = false;
  std::unique_ptr<ostrevan::AIModule> module;  // outlives the match, which does not own it
  bwsim::TestMatch match;
  int me = 0;
  int foe = 0;
};

// The module's base manager, which several match tests read.
inline BaseManager& baseManager(OstrevanMatch& m)
{
  return *static_cast<BaseManager*>(m.module->getManager(ostrevan::AIModule::BaseManagerKey));
}

// Holds the units it bids on, so that another controller's bids stay visible beside its own.
class Holder : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  explicit Holder(Arbitrator::Arbitrator<BWAPI::Unit*, double>& arbitrator) : arbitrator(arbitrator) {}
  void onOffer(std::set<BWAPI::Unit*> units) override
  {
    for (BWAPI::Unit* unit : units)
      arbitrator.accept(this, unit);
  }
  void onRevoke(BWAPI::Unit*, double) override {}
  std::string getName() const override { return "Holder"; }
  void update() override {}

  Arbitrator::Arbitrator<BWAPI::Unit*, double>& arbitrator;
};
