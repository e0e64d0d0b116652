/*
 * Turns units won from the arbitrator into agents. A bid on creation leads, through the
 * arbitrator's update, to onOffer, where a unit is accepted and gets an agent or is declined;
 * onRevoke and onRemoveUnit undo this. The agents map owns the agents, while scouts points at some
 * of the same objects, so both must change together.
 */
#include "agents/AgentManager.h"

#include "agents/GroundScoutAgent.h"
#include "agents/SimpleAttackAgent.h"
#include "agents/TankAgent.h"
#include "agents/VultureAgent.h"
#include "module/AIModule.h"
#include "plan/EnemyBuildingTracker.h"
#include "units/UnitGroupManager.h"

using namespace BWAPI;

namespace ostrevan
{
AgentManager::AgentManager(AIModule* module) : module(module), arbitrator(&module->getArbitrator()) {}

AgentManager::~AgentManager()
{
  for (auto& held : agents)
    delete held.second;
}

void AgentManager::onUnitCreate(Unit* unit)
{
  if (unit->getPlayer() != Broodwar->self())
    return;
  const UnitType type = unit->getType();
  if (type == UnitTypes::Terran_Vulture || type == UnitTypes::Terran_Siege_Tank_Tank_Mode ||
      type == UnitTypes::Terran_Marine || type == UnitTypes::Terran_Wraith || type == UnitTypes::Terran_Goliath)
    arbitrator->setBid(this, unit, 100.0);
}

UnitAgent* AgentManager::makeScout(Unit* unit)
{
  auto* tracker = static_cast<EnemyBuildingTracker*>(module->getManager(AIModule::EnemyBuildingTrackerKey));
  UnitAgent* scout = new GroundScoutAgent(unit, tracker);
  scouts.insert(scout);
  return scout;
}

// The limits count scouts of every type together: with two scouts a new Vulture gets a
// VultureAgent, but a Wraith still becomes the third scout.
UnitAgent* AgentManager::makeAgent(Unit* unit)
{
  const UnitType type = unit->getType();
  if (type == UnitTypes::Terran_Siege_Tank_Tank_Mode)
    return new TankAgent(unit);
  if (type == UnitTypes::Terran_Vulture)
    return scouts.size() < 2 ? makeScout(unit) : new VultureAgent(unit);
  if (type == UnitTypes::Terran_Marine)
    return scouts.empty() && selectAllOwn()(82).size() > 3 ? makeScout(unit) : nullptr;
  if (type == UnitTypes::Terran_Wraith)
    return scouts.size() < 3 ? makeScout(unit) : new SimpleAttackAgent(unit);
  return new SimpleAttackAgent(unit);
}

void AgentManager::onOffer(std::set<Unit*> units)
{
  for (Unit* unit : units)
  {
    UnitAgent* agent = makeAgent(unit);
    if (agent == nullptr)
    {
      // Declining at 50 lowers the bid of 100, so a rival above 50 is offered the Marine first; if
      // it comes back and is declined again, 50 is not below 50 and the bid is withdrawn.
      arbitrator->decline(this, unit, 50.0);
      continue;
    }
    arbitrator->accept(this, unit);
    agents[unit] = agent;
  }
}

void AgentManager::onRevoke(Unit* unit, double)
{
  onRemoveUnit(unit);
}

void AgentManager::onRemoveUnit(Unit* unit)
{
  auto held = agents.find(unit);
  if (held == agents.end())
    return;
  UnitAgent* agent = held->second;
  // The pointer leaves both containers before the delete, so neither keeps a dangling agent.
  if (scouts.erase(agent) != 0)
    Broodwar->printf("Scout agent destroyed.");
  agents.erase(held);
  delete agent;
  arbitrator->removeBid(this, unit);
}

void AgentManager::update()
{
  for (auto& held : agents)
    held.second->update();
  for (auto& held : agents)
    if (held.first->isSelected())
      held.second->draw();
  Broodwar->drawTextScreen(10, 30, "Scouting agents: %d", scoutCount());
}

void AgentManager::attackPosition(Position position)
{
  // Agents made after this call start without a target until the next order.
  for (auto& held : agents)
    held.second->setTarget(position);
}

void AgentManager::attackUnit(Unit* target)
{
  for (auto& held : agents)
    held.second->setTarget(target);
}

UnitAgent* AgentManager::agentOf(Unit* unit) const
{
  auto held = agents.find(unit);
  return held == agents.end() ? nullptr : held->second;
}
} // namespace ostrevan
