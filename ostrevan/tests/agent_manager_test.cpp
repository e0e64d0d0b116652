// The agent manager: which new units it bids for, which agent each offered unit gets, the
// scouts' count and the attack orders.
#include "agents/AgentManager.h"
#include "agents/GroundScoutAgent.h"
#include "agents/SimpleAttackAgent.h"
#include "agents/TankAgent.h"
#include "agents/VultureAgent.h"
#include "module/AIModule.h"
#include "units/UnitGroupManager.h"

#include "FakeField.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace BWAPI;
using ostrevan::UnitAgent;

namespace
{
// A second bidder that answers its offers as the test says.
class OtherBidder : public Arbitrator::Controller<Unit*, double>
{
public:
  // Has to be set before the first offer, since calling an empty std::function throws.
  std::function<void(Unit*)> onOffered;
  void onOffer(std::set<Unit*> units) override
  {
    for (Unit* unit : units)
      onOffered(unit);
  }
  void onRevoke(Unit*, double) override {}
  std::string getName() const override { return "Other"; }
  void update() override {}
};

class AgentManagerTest : public ::testing::Test
{
protected:
  AgentManagerTest() : module(&game), manager(&module) { UnitGroupManager::create(); }

  // Made, reported as created and handed out, as in a frame of the module.
  FieldUnit& create(Player* owner, UnitType type)
  {
    FieldUnit& unit = game.add(owner, type, Position(500, 500));
    UnitGroupManager::instance()->onUnitDiscover(&unit);
    manager.onUnitCreate(&unit);
    // The manager is offered the unit in this call; without it the unit would have a bid but no
    // agent yet.
    module.getArbitrator().update();
    return unit;
  }
  template <class Kind>
  bool agentIs(Unit* unit) const
  {
    // A unit without an agent gives a null pointer, which the cast keeps null, so the answer is
    // false for it too.
    return dynamic_cast<Kind*>(manager.agentOf(unit)) != nullptr;
  }
  std::string lastScoutLine() const
  {
    // Searched from the newest back, so that a line left from an earlier update is not taken for
    // the current one; the scouts' line is known by its place at (10, 30).
    for (auto line = game.drawn.rbegin(); line != game.drawn.rend(); ++line)
      if (line->x == 10 && line->y == 30)
        return line->text;
    return "";
  }

  // The order of these members matters: the module is built on the game and the manager on the
  // module, and they are destroyed in reverse.
  FieldGame game;
  ostrevan::AIModule module;  // owns the Arbitrator; its end drops the unit sets
  ostrevan::AgentManager manager;
};

TEST_F(AgentManagerTest, TwoVulturesScoutThenAWraithWhileFewerThanThreeScout)
{
  FieldUnit& first = create(&game.Own, UnitTypes::Terran_Vulture);
  FieldUnit& second = create(&game.Own, UnitTypes::Terran_Vulture);
  FieldUnit& third = create(&game.Own, UnitTypes::Terran_Vulture);
  EXPECT_TRUE(agentIs<ostrevan::GroundScoutAgent>(&first));
  EXPECT_TRUE(agentIs<ostrevan::GroundScoutAgent>(&second));
  EXPECT_TRUE(agentIs<ostrevan::VultureAgent>(&third));
  // Two scouts so far, fewer than three, so the first Wraith becomes the third; the second Wraith
  // finds three and gets an attack agent.
  FieldUnit& wraith = create(&game.Own, UnitTypes::Terran_Wraith);
  FieldUnit& wraith2 = create(&game.Own, UnitTypes::Terran_Wraith);
  EXPECT_TRUE(agentIs<ostrevan::GroundScoutAgent>(&wraith));
  EXPECT_TRUE(agentIs<ostrevan::SimpleAttackAgent>(&wraith2));
  EXPECT_EQ(manager.scoutCount(), 3);
  EXPECT_EQ(module.getArbitrator().getOwner(&third), &manager);
}

TEST_F(AgentManagerTest, AMarineScoutsOnlyWithMoreThanThreeAndNoOtherScout)
{
  // These two only raise the Marine count: the manager is not told of them, so it does not bid for
  // them.
  for (int i = 0; i < 2; ++i)
    game.add(&game.Own, UnitTypes::Terran_Marine, Position(300, 300));
  for (FieldUnit& unit : game.Units)
    UnitGroupManager::instance()->onUnitDiscover(&unit);
  // The third Marine, counted at its offer, is declined at 50: seen by a lower bidder at 60.
  FieldUnit& third = game.add(&game.Own, UnitTypes::Terran_Marine, Position(300, 300));
  UnitGroupManager::instance()->onUnitDiscover(&third);
  manager.onUnitCreate(&third);
  OtherBidder other;
  // Starts at a value that is not the expected bid, so a callback that never runs fails the check
  // for 50.
  double agentBid = -1;
  other.onOffered = [&](Unit* unit) {
    agentBid = module.getArbitrator().bidsOn(unit)->get(&manager);
    module.getArbitrator().decline(&other, unit, 0);
  };
  // The 60 lies above the 50 to which the manager declines, so this bidder's turn comes after that
  // decline and its callback can read the lowered bid.
  module.getArbitrator().setBid(&other, &third, 60);
  module.getArbitrator().update();
  EXPECT_EQ(agentBid, 50.0);
  EXPECT_EQ(manager.agentOf(&third), nullptr);

  // Now there are four Marines, more than three, and nobody scouts, so this one does; the fifth
  // passes the same count but finds a scout already at work.
  FieldUnit& fourth = create(&game.Own, UnitTypes::Terran_Marine);
  EXPECT_TRUE(agentIs<ostrevan::GroundScoutAgent>(&fourth));
  FieldUnit& fifth = create(&game.Own, UnitTypes::Terran_Marine);
  EXPECT_EQ(manager.agentOf(&fifth), nullptr) << "one scout is enough";
}

TEST_F(AgentManagerTest, BidsOnlyForOwnUnitsOfItsFiveTypes)
{
  // The sieged tank and the SCV fail by type, the enemy Goliath by owner alone, as the own Goliath
  // below gets an agent. The tank in tank mode is a unit type of its own and is taken.
  FieldUnit& sieged = create(&game.Own, UnitTypes::Terran_Siege_Tank_Siege_Mode);
  FieldUnit& theirs = create(&game.Foe, UnitTypes::Terran_Goliath);
  FieldUnit& scv = create(&game.Own, UnitTypes::Terran_SCV);
  FieldUnit& goliath = create(&game.Own, UnitTypes::Terran_Goliath);
  FieldUnit& tank = create(&game.Own, UnitTypes::Terran_Siege_Tank_Tank_Mode);
  for (Unit* unit : {static_cast<Unit*>(&sieged), static_cast<Unit*>(&theirs), static_cast<Unit*>(&scv)})
  {
    EXPECT_FALSE(module.getArbitrator().hasBid(unit));
    EXPECT_EQ(manager.agentOf(unit), nullptr);
  }
  EXPECT_TRUE(agentIs<ostrevan::SimpleAttackAgent>(&goliath));
  EXPECT_TRUE(agentIs<ostrevan::TankAgent>(&tank));
  EXPECT_EQ(module.getArbitrator().bidsOn(&goliath)->get(&manager), 100.0);
}

TEST_F(AgentManagerTest, ALostScoutIsAnnouncedAndNoLongerCounted)
{
  FieldUnit& scout = create(&game.Own, UnitTypes::Terran_Vulture);
  // A second scout lets the count fall from 2 to 1 and not to 0, which shows that just the lost
  // one is taken off.
  create(&game.Own, UnitTypes::Terran_Vulture);
  manager.update();
  EXPECT_EQ(lastScoutLine(), "Scouting agents: 2");
  module.getArbitrator().onRemoveObject(&scout);
  manager.onRemoveUnit(&scout);
  // Ends the test when nothing was printed, because back() on an empty container is undefined.
  ASSERT_FALSE(game.printed.empty());
  EXPECT_EQ(game.printed.back(), "Scout agent destroyed.");
  EXPECT_EQ(manager.agentOf(&scout), nullptr);
  EXPECT_FALSE(module.getArbitrator().hasBid(&scout));
  manager.update();
  EXPECT_EQ(lastScoutLine(), "Scouting agents: 1");
}

TEST_F(AgentManagerTest, AnAttackOrderReplacesTheOtherKindOfTargetOnEveryAgent)
{
  // The first Vulture becomes a scout, so the orders are tried on three kinds of agent: scout,
  // simple attack and tank.
  create(&game.Own, UnitTypes::Terran_Vulture);
  create(&game.Own, UnitTypes::Terran_Goliath);
  create(&game.Own, UnitTypes::Terran_Siege_Tank_Tank_Mode);
  FieldUnit& blocker = game.add(&game.Foe, UnitTypes::Protoss_Pylon, Position(900, 900));
  manager.attackUnit(&blocker);
  manager.attackPosition(Position(1000, 1000));
  // Without this check the loop below would pass on an empty set of agents.
  ASSERT_EQ(manager.getAgents().size(), 3u);
  for (const auto& held : manager.getAgents())
  {
    EXPECT_EQ(held.second->getTargetUnit(), nullptr);
    EXPECT_EQ(held.second->getTargetPosition(), Position(1000, 1000));
  }
  // The way back: the unit order has to clear the position that every agent was just given.
  manager.attackUnit(&blocker);
  for (const auto& held : manager.getAgents())
  {
    EXPECT_EQ(held.second->getTargetUnit(), &blocker);
    EXPECT_EQ(held.second->getTargetPosition(), Positions::None);
  }
}
} // namespace
