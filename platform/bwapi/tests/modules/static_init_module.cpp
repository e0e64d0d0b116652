// A module that copies named constants while the library loads, before the game API layer's
// own initialisers have run, and reports the copies in onStart.
#include <BWAPI.h>

#include <vector>

namespace
{
// A vector is always initialised at load time, never folded into constant data.
const std::vector<int> copiedIds = {
    BWAPI::UnitTypes::Zerg_Lurker.getID(),
    BWAPI::TechTypes::Lurker_Aspect.getID(),
    BWAPI::UpgradeTypes::Zerg_Carapace.getID(),
    BWAPI::Orders::PlayerGuard.getID(),
};
const std::vector<BWAPI::Position> copiedPositions = {BWAPI::Positions::Invalid,
                                                      BWAPI::Positions::None};
const std::vector<BWAPI::TilePosition> copiedTiles = {BWAPI::TilePositions::Unknown};

class ReportModule : public BWAPI::AIModule
{
public:
  void onStart() override
  {
    BWAPI::Broodwar->printf("%d %d %d %d", copiedIds[0], copiedIds[1], copiedIds[2], copiedIds[3]);
    for (BWAPI::Position p : copiedPositions)
      BWAPI::Broodwar->printf("%d,%d", p.x(), p.y());
    for (BWAPI::TilePosition t : copiedTiles)
      BWAPI::Broodwar->printf("%d,%d", t.x(), t.y());
  }
};
}

extern "C" BWAPI::AIModule* newAIModule(BWAPI::Game* game)
{
  BWAPI::Broodwar = game;
  return new ReportModule();
}
