// A module whose first frame throws an exception whose text is as many bytes as the match's
// seed (BWAI_SEED), so that a test can hold where a long crash reason is cut.
#include <BWAPI.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace
{
class LongThrowModule : public BWAPI::AIModule
{
public:
  void onFrame() override
  {
    const char* seed = std::getenv("BWAI_SEED");
    throw std::runtime_error(std::string(seed == nullptr ? 0 : std::strtoul(seed, nullptr, 10), 'x'));
  }
};
}  // namespace

extern "C" BWAPI::AIModule* newAIModule(BWAPI::Game* game)
{
  BWAPI::Broodwar = game;
  return new LongThrowModule();
}
