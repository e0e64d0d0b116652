// A module that uses what the host's result must not miscount: each of its Comsat Stations
// casts a Scanner Sweep as soon as its energy allows, and each of its Siege Tanks changes mode
// every 50 frames (sieges, then unsieges, and again), so that a tank holds each type many times.
#include <BWAPI.h>

namespace
{
constexpr int kModeEvery = 50;  // longer than a change of mode takes

class CasterModule : public BWAPI::AIModule
{
public:
  void onFrame() override
  {
    BWAPI::Game* g = BWAPI::Broodwar;
    const int frame = g->getFrameCount();
    if (frame > 0 && frame % kModeEvery == 0)
      show(frame);
    for (BWAPI::Unit* u : g->self()->getUnits())
    {
      const BWAPI::UnitType t = u->getType();
      if (t == BWAPI::UnitTypes::Terran_Comsat_Station && u->getEnergy() >= BWAPI::TechTypes::Scanner_Sweep.energyUsed())
        u->useTech(BWAPI::TechTypes::Scanner_Sweep, u->getPosition());
      else if (frame > 0 && frame % kModeEvery == 0 && t == BWAPI::UnitTypes::Terran_Siege_Tank_Tank_Mode)
        u->siege();
      else if (frame > 0 && frame % kModeEvery == 0 && t == BWAPI::UnitTypes::Terran_Siege_Tank_Siege_Mode)
        u->unsiege();
    }
  }

private:
  // What the module sees of its own, so that a test can tell the casts and changes happened.
  static void show(int frame)
  {
    int sieged = 0, tanks = 0, sweeps = 0;
    for (BWAPI::Unit* u : BWAPI::Broodwar->self()->getUnits())
    {
      sieged += u->getType() == BWAPI::UnitTypes::Terran_Siege_Tank_Siege_Mode;
      tanks += u->getType() == BWAPI::UnitTypes::Terran_Siege_Tank_Tank_Mode;
      sweeps += u->getType() == BWAPI::UnitTypes::Spell_Scanner_Sweep;
    }
    BWAPI::Broodwar->printf("%d: sieged %d, tank mode %d, sweeps %d", frame, sieged, tanks, sweeps);
  }
};
}  // namespace

extern "C" BWAPI::AIModule* newAIModule(BWAPI::Game* game)
{
  BWAPI::Broodwar = game;
  return new CasterModule();
}
