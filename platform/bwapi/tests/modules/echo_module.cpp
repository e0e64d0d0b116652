// A module that answers every callback it gets through its own BWAPI::Broodwar, so a test can
// tell which Game each loaded library talks to.
#include <BWAPI.h>

namespace
{
class EchoModule : public BWAPI::AIModule
{
public:
  void onStart() override { BWAPI::Broodwar->printf("start %s", ECHO_MODULE_NAME); }
  void onFrame() override
  {
    BWAPI::Broodwar->sendText("%s frame %d", ECHO_MODULE_NAME, BWAPI::Broodwar->getFrameCount());
  }
  // Position::isValid is compiled into this library and asks its Broodwar for the map size.
  void onNukeDetect(BWAPI::Position target) override
  {
    BWAPI::Broodwar->printf("%s", target.isValid() ? "on the map" : "off the map");
  }
  void onSendText(std::string text) override
  {
    BWAPI::Broodwar->sendTextEx(true, "%s", text.c_str());
  }
};
}

extern "C" BWAPI::AIModule* newAIModule(BWAPI::Game* game)
{
  BWAPI::Broodwar = game;
  return new EchoModule();
}
