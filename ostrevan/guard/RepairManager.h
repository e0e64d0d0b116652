#pragma once
// Keeps the finished buildings repaired: every 30 frames (at 13, 43, 73 ...) it collects the
// damaged ones and, while minerals last, bids for up to three workers (the repair men) and
// sends them at the first damaged building; once nothing is damaged it gives them up and sends
// them back to minerals.
#include "arbitrator/Arbitrator.h"

#include <BWAPI.h>

#include <set>
#include <string>

namespace ostrevan
{
class AIModule;

class RepairManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  explicit RepairManager(AIModule* module);

  // Takes workers while fewer than three are held; declines everything else with 0.
  void onOffer(std::set<BWAPI::Unit*> units) override;
  void onRevoke(BWAPI::Unit* unit, double bid) override;
  std::string getName() const override { return "Repair Manager"; }
  std::string getShortName() const override { return "Repair"; }
  void update() override;

  // A destroyed unit: a repair man's place is freed, a damaged building forgotten.
  void onRemoveUnit(BWAPI::Unit* unit);
  // Own buildings that are not under construction and below their maximum hit points.
  void findDamagedUnits();
  void draw();

  const std::set<BWAPI::Unit*>& getRepairMen() const { return repairMen; }
  const std::set<BWAPI::Unit*>& getDamagedUnits() const { return damagedUnits; }

private:
  AIModule* module;
  BWAPI::Game* game;
  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  std::set<BWAPI::Unit*> repairMen;
  std::set<BWAPI::Unit*> damagedUnits;
};
} // namespace ostrevan
