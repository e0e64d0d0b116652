/*
 * Opens a module library, looks up its factory and calls it with the game, remembering opened
 * paths for the life of the process.
 */
#include "bwsim/ModuleLoader.h"

#include <BWAPI/ModuleEntry.h>

#include <dlfcn.h>

#include <set>

namespace bwsim
{
BWAPI::AIModule* loadModule(const std::string& path, BWAPI::Game* game)
{
  static std::set<std::string> loaded;
  if (loaded.count(path) != 0)
    throw ModuleLoadError("module " + path + " is already loaded in this process");
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr)
  {
    // dlerror may return null, and building a string from a null pointer would be undefined.
    const char* why = dlerror();
    throw ModuleLoadError("cannot load module " + path + ": " + (why ? why : "unknown error"));
  }
  // Recorded before the lookup, so a library that opens but fails below cannot be tried again,
  // while one that dlopen refused can.
  loaded.insert(path);
  // Never closed: the module's code must outlive every object it made.
  void* entry = dlsym(handle, BWAPI::NewAIModuleSymbol);
  if (entry == nullptr)
    throw ModuleLoadError("module " + path + " has no " + BWAPI::NewAIModuleSymbol);
  BWAPI::AIModule* module = reinterpret_cast<BWAPI::NewAIModuleFn>(entry)(game);
  if (module == nullptr)
    throw ModuleLoadError("module " + path + ": newAIModule returned null");
  return module;
}
}  // namespace bwsim
