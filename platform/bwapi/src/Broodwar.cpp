#include <BWAPI/Game.h>

namespace BWAPI
{
// Each module links its own copy of this library, so each has its own pointer, set by its
// newAIModule. The host never reads it.
Game* Broodwar = nullptr;
}
