#pragma once
// The module's face towards the host: match start and end, the frame loop and unit events.
#include <BWAPI.h>

#include <set>
#include <string>

class TestAI : public BWAPI::AIModule
{
public:
  ~TestAI() override {}
  void onStart() override;
  void onEnd(bool isWinner) override;
  void onFrame() override;
  void onSendText(std::string text) override {}
  void onReceiveText(BWAPI::Player* player, std::string text) override {}
  void onUnitDiscover(BWAPI::Unit* unit) override {}
  void onUnitEvade(BWAPI::Unit* unit) override {}
  void onUnitShow(BWAPI::Unit* unit) override;
  void onUnitHide(BWAPI::Unit* unit) override {}
  void onUnitCreate(BWAPI::Unit* unit) override;
  void onUnitDestroy(BWAPI::Unit* unit) override;
  void onUnitMorph(BWAPI::Unit* unit) override;
  void onUnitRenegade(BWAPI::Unit* unit) override;

  // Gives an own unit that has just completed its record.
  void OnUnitCompleted(BWAPI::Unit* unit);

  // The frame loop's own steps.
  void CheckMissingInfos();
  void PollCompletedUnits();
  void DispatchUnits();
  void PlanSupply();
};

// Set at match start when the own race is not Zerg: no build order, supply or assignment.
extern bool NotZerg;
// Own units created or morphed incomplete, until polling finds them completed.
extern std::set<BWAPI::Unit*> IncompleteUnits;

// Overlords to plan for a first step whose items need itemSupply each, count of them (-1: no
// limit), with morphing Overlords under way; 0 or less plans nothing. Doubled supply figures.
int OverlordsToPlan(int supplyUsed, int supplyTotal, int itemSupply, int count, int morphing);
