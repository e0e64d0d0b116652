// A module whose refineries the host's result must not miscount: on the geyser nearest its
// base it builds its race's refinery three times. It cancels the first under construction, its
// other units destroy the second once complete, and the third stays; its other workers mine.
#include <BWAPI.h>

namespace
{
// Each frame compares the refinery found now with what the frame before left in had_ and
// completed_, so a start or a completion is reported once and started_ tells which of the three
// rounds is running.
class RefinerModule : public BWAPI::AIModule
{
public:
  void onFrame() override
  {
    BWAPI::Game* g = BWAPI::Broodwar;
    BWAPI::Player* self = g->self();
    const BWAPI::UnitType refineryType = self->getRace().getRefinery();
    BWAPI::Unit* refinery = nullptr;
    for (BWAPI::Unit* u : self->getUnits())
      if (u->getType() == refineryType)
        refinery = u;
    // Only the change from no refinery to one counts, so at least one frame without a refinery
    // must pass before started_ goes up again.
    if (refinery != nullptr && !had_)
    {
      ++started_;
      builder_ = nullptr;
      g->printf("refinery %d started", started_);
    }
    if (refinery != nullptr && refinery->isCompleted() && !completed_)
      g->printf("refinery %d completed", started_);
    // Stored only after both comparisons above, which need the previous frame's values.
    had_ = refinery != nullptr;
    completed_ = refinery != nullptr && refinery->isCompleted();

    // While the chosen worker still holds the build order no other is sent; if it dies or drops
    // the order, the next frame with enough minerals picks again.
    if (refinery == nullptr && started_ < 3 && self->minerals() >= refineryType.mineralPrice() &&
        (builder_ == nullptr || !builder_->exists() || builder_->getBuildType() != refineryType))
      build(refineryType);
    if (refinery != nullptr && started_ == 1 && !refinery->isCompleted())
      refinery->cancelConstruction();
    for (BWAPI::Unit* u : self->getUnits())
    {
      // Units with work keep it, and the builder is left alone until the refinery appears and
      // clears builder_.
      if (u == builder_ || !u->isIdle())
        continue;
      if (u->getType().isWorker())
        u->gather(nearest(u, g->getMinerals()));
      else if (started_ == 2 && completed_ && !u->getType().isBuilding() && u->getType().canAttack())
        u->attack(refinery);
    }
  }

private:
  // Returns null for an empty set; on equal distances the first one met stays.
  static BWAPI::Unit* nearest(BWAPI::Unit* from, const std::set<BWAPI::Unit*>& units)
  {
    BWAPI::Unit* best = nullptr;
    for (BWAPI::Unit* u : units)
      if (best == nullptr || from->getDistance(u) < from->getDistance(best))
        best = u;
    return best;
  }

  void build(BWAPI::UnitType type)
  {
    BWAPI::Game* g = BWAPI::Broodwar;
    BWAPI::Unit* depot = nullptr;
    for (BWAPI::Unit* u : g->self()->getUnits())
      if (u->getType().isResourceDepot())
        depot = u;
    if (depot == nullptr)
      return;
    BWAPI::Unit* geyser = nearest(depot, g->getGeysers());
    BWAPI::Unit* worker = nullptr;
    for (BWAPI::Unit* u : g->self()->getUnits())
      if (u->getType().isWorker() && u->isCompleted() &&
          (worker == nullptr || u->getDistance(geyser) < worker->getDistance(geyser)))
        worker = u;
    // An order that is turned down leaves builder_ as it was, so onFrame tries again.
    if (geyser != nullptr && worker != nullptr && worker->build(geyser->getTilePosition(), type))
      builder_ = worker;
  }

  int started_ = 0;
  bool had_ = false, completed_ = false;
  BWAPI::Unit* builder_ = nullptr;
};
}  // namespace

extern "C" BWAPI::AIModule* newAIModule(BWAPI::Game* game)
{
  BWAPI::Broodwar = game;
  return new RefinerModule();
}
