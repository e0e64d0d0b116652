#pragma once
// The module's shell: whether it plays at all (not in replays, only as Terran), the host's
// options, the terrain analysis and the one MainManager; each frame the guards against working
// a frame twice, the loss check every 120 frames and the speed keys, then the managers and the
// unit agents.
#include "core/Declarations.h"
#include <BWAPI.h>

class bramixAIModule : public BWAPI::AIModule
{
public:
  bramixAIModule() = default;
  ~bramixAIModule() override;
  bramixAIModule(const bramixAIModule&) = delete;
  bramixAIModule& operator=(const bramixAIModule&) = delete;

  void onStart() override;
  void onEnd(bool isWinner) override;
  void onFrame() override;
  void onUnitShow(BWAPI::Unit* unit) override;
  void onUnitHide(BWAPI::Unit* unit) override;
  void onUnitDestroy(BWAPI::Unit* unit) override;
  void onUnitRenegade(BWAPI::Unit* unit) override;
  void onUnitComplete(BWAPI::Unit* unit) override;

  IMainManager* mainManager = nullptr;
  // Playing: every callback but onStart does nothing while it is false.
  bool started = false;
  bool ggSent = false;
  // The frame at which onEnd last reached the MainManager.
  int lastEndFrame = 0;

private:
  void readSpeedKeys();
};
