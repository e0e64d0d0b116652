#pragma once
// Bids for the module's new Vultures, tank-mode Siege Tanks, Marines, Wraiths and Goliaths,
// makes one agent for each unit it receives (the first Vultures, Wraiths and, when nothing
// else scouts, one Marine become scouts), runs every agent once a frame and passes the attack
// orders to all of them. It owns its agents.
#include "agents/UnitAgent.h"
#include "arbitrator/Arbitrator.h"

#include <BWAPI.h>

#include <map>
#include <set>
#include <string>

namespace ostrevan
{
class AIModule;

class AgentManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  explicit AgentManager(AIModule* module);
  ~AgentManager();
  AgentManager(const AgentManager&) = delete;
  AgentManager& operator=(const AgentManager&) = delete;

  void onUnitCreate(BWAPI::Unit* unit);
  void onOffer(std::set<BWAPI::Unit*> units) override;
  void onRevoke(BWAPI::Unit* unit, double bid) override;
  // Every agent's update, then the drawing of the selected ones and the scout count.
  void update() override;
  std::string getName() const override { return "Agent Manager"; }
  std::string getShortName() const override { return "AgMan"; }
  void onRemoveUnit(BWAPI::Unit* unit);

  void attackPosition(BWAPI::Position position);
  void attackUnit(BWAPI::Unit* target);

  const std::map<BWAPI::Unit*, UnitAgent*>& getAgents() const { return agents; }
  // The unit's agent; null when it has none.
  UnitAgent* agentOf(BWAPI::Unit* unit) const;
  int scoutCount() const { return static_cast<int>(scouts.size()); }

private:
  // The agent for an offered unit; null for a Marine not wanted as a scout.
  UnitAgent* makeAgent(BWAPI::Unit* unit);
  UnitAgent* makeScout(BWAPI::Unit* unit);

  AIModule* module;
  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  std::map<BWAPI::Unit*, UnitAgent*> agents;
  std::set<UnitAgent*> scouts;
};
} // namespace ostrevan
