#pragma once
// Guards the main base: when enemy ground units come within the guard radius of the start
// location and the own army there is too weak, it raises an alert, outbids the other managers
// for workers and sends them at the intruders; once the base is clear it sends them back to gas
// and minerals and gives them up. It hears no destroy event: a dead defender stays until the
// release.
#include "arbitrator/Arbitrator.h"
#include "units/UnitGroup.h"

#include <BWAPI.h>

#include <set>
#include <string>

namespace ostrevan
{
class AIModule;

class BaseGuardManager final : public Arbitrator::Controller<BWAPI::Unit*, double>
{
public:
  // `base`: the own start tile's top-left corner, in pixels.
  BaseGuardManager(AIModule* module, BWAPI::Position base);

  // Takes every unit offered.
  void onOffer(std::set<BWAPI::Unit*> units) override;
  void onRevoke(BWAPI::Unit* unit, double bid) override;
  std::string getName() const override { return "Base Guard Manager"; }
  std::string getShortName() const override { return "BaseGuard"; }
  // Nothing before frame 10.
  void update() override;

  // Bids for one worker per intruding worker when only workers (no Zealot, no Zergling) come,
  // for every completed worker that is not building otherwise.
  void requestDefenders(const UnitGroup& intruders);
  // Up to three to the refinery near the base when more than eight workers defended, the rest
  // to the nearest minerals; every bid withdrawn, so the workers go back to their managers.
  void releaseDefenders();
  void draw();
  // True when any bid was taken.
  bool bidOnUnits(const UnitGroup& units, double bid);

  bool isAlert() const { return alert; }
  const std::set<BWAPI::Unit*>& getDefenders() const { return defenders; }
  BWAPI::Position getBasePosition() const { return basePosition; }

private:
  AIModule* module;
  BWAPI::Game* game;
  Arbitrator::Arbitrator<BWAPI::Unit*, double>* arbitrator;
  BWAPI::Position basePosition;
  int guardRadius = 700;
  bool alert = false;
  std::set<BWAPI::Unit*> defenders;
};
} // namespace ostrevan
