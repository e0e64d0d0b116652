#include <BWTA/BaseLocation.h>

#include <BWAPI/Game.h>
#include <BWAPI/Unit.h>

namespace BWTA
{

const std::set<BWAPI::Unit*>& BaseLocation::getMinerals() const
{
  // Out of sight a field cannot be told apart from a mined-out one, so it stays listed.
  BWAPI::Game* game = BWAPI::Broodwar;
  if (!game)
    return minerals_;
  for (auto it = minerals_.begin(); it != minerals_.end();)
  {
    const BWAPI::TilePosition t = (*it)->getInitialTilePosition();
    if (!(*it)->exists() && game->isVisible(t.x(), t.y()))
      it = minerals_.erase(it);
    else
      ++it;
  }
  return minerals_;
}

double BaseLocation::getGroundDistance(const BaseLocation* other) const
{
  return other ? groundDistances_[other->index_] : -1.0;
}

double BaseLocation::getAirDistance(const BaseLocation* other) const
{
  return other ? position_.getDistance(other->position_) : -1.0;
}

} // namespace BWTA
