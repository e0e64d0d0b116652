#pragma once
// The entry point of a module library. A module defines it once:
//
//   extern "C" BWAPI_MODULE_EXPORT BWAPI::AIModule* newAIModule(BWAPI::Game* game)
//   {
//     BWAPI::Broodwar = game;
//     return new MyModule();
//   }
//
// The host dlopens the library, looks up NewAIModuleSymbol, calls it once with its Game and
// owns the result. Built with bw_add_module, the library exports that one symbol and nothing
// else, so everything it links (its BWAPI::Broodwar included) is its own.

namespace BWAPI
{
class AIModule;
class Game;

// The signature of the entry point, for the host's dlsym.
using NewAIModuleFn = AIModule* (*)(Game*);

// The name of the entry point in the library's dynamic symbol table.
inline constexpr const char NewAIModuleSymbol[] = "newAIModule";
}

// Makes the entry point visible in a library built with hidden visibility.
#define BWAPI_MODULE_EXPORT __attribute__((visibility("default")))

// The declaration carries the visibility, so a definition without the macro is exported too.
extern "C" BWAPI_MODULE_EXPORT BWAPI::AIModule* newAIModule(BWAPI::Game* game);
