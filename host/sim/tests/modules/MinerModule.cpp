// A small module for the loader's tests: sends its workers to mine on the first frame, reports
// its gathered minerals at frame 1000 and says whether it won.
#include <BWAPI/AIModule.h>
#include <BWAPI/Game.h>
#include <BWAPI/ModuleEntry.h>
#include <BWAPI/Player.h>
#include <BWAPI/Unit.h>

namespace
{
class MinerModule : public BWAPI::AIModule
{
public:
  void onStart() override { BWAPI::Broodwar->printf("start %s", BWAPI::Broodwar->mapName().c_str()); }
  void onFrame() override
  {
    BWAPI::Game* game = BWAPI::Broodwar;
    if (game->getFrameCount() == 0)
      for (BWAPI::Unit* u : game->self()->getUnits())
        if (u->getType().isWorker())
        {
          BWAPI::Unit* best = nullptr;
          for (BWAPI::Unit* m : game->getMinerals())
            if (best == nullptr || u->getDistance(m) < u->getDistance(best))
              best = m;
          if (best != nullptr)
            u->gather(best);
        }
    if (game->getFrameCount() == 1000)
      game->printf("minerals %d", game->self()->gatheredMinerals());
  }
  void onEnd(bool isWinner) override { BWAPI::Broodwar->sendText("%s", isWinner ? "won" : "over"); }
};
}  // namespace

extern "C" BWAPI_MODULE_EXPORT BWAPI::AIModule* newAIModule(BWAPI::Game* game)
{
  BWAPI::Broodwar = game;
  return new MinerModule;
}
