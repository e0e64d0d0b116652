#pragma once
// Loading a module library: dlopen(RTLD_NOW | RTLD_LOCAL), then its one export newAIModule.
// A library stays loaded for the life of the process and is loaded at most once in it: a
// module keeps library-level state across matches, so each match needs a process of its own.
#include <BWAPI/AIModule.h>
#include <BWAPI/Game.h>

#include <stdexcept>
#include <string>

namespace bwsim
{
struct ModuleLoadError : std::runtime_error
{
  using std::runtime_error::runtime_error;
};

// Loads the library at `path` and returns newAIModule(game). Throws ModuleLoadError naming
// the path when the library cannot be loaded, lacks the export, returns null, or was already
// loaded in this process.
BWAPI::AIModule* loadModule(const std::string& path, BWAPI::Game* game);
}  // namespace bwsim
