#pragma once
// The module in a simulated match on Crossing, made in process as newAIModule makes it, with
// the shipped settings file (so that the main manager does its frame work) in a folder of its
// own and a fixed seed.
#include "core/BramixAIModule.h"
#include "core/MainManager.h"
#include "military/IUnitAgent.h"

#include "bwmap/MapData.h"
#include "bwsim/Terrain.h"
#include "bwsim/TestMatch.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

class ModuleMatch
{
public:
  ModuleMatch(const std::string& name, BWAPI::Race foe, const char* seed = "5")
      : Folder(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))),
        Match(bwsim::Terrain::fromMap(bwsim::loadMap(std::string(BRAMIX_MAPS_DIR) + "/Crossing.map")))
  {
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder / "bwapi-data/AI/bramix_2_26/settings");
    // A settings file that sets nothing, so the module plays (not the shipped one, which a user may edit).
    std::ofstream(Folder / "bwapi-data/AI/bramix_2_26/settings/common.txt") << "// nothing set\n";
    Previous = std::filesystem::current_path();
    std::filesystem::current_path(Folder);
    ::setenv("BWAI_SEED", seed, 1);

    Me = Match.addPlayer({"me", BWAPI::Races::Terran});
    Foe = Match.addPlayer({"enemy", foe});
    Match.setModule(Me, [this](BWAPI::Game* game) -> BWAPI::AIModule* {
      BWAPI::Broodwar = game;
      Module = std::make_unique<bramixAIModule>();
      return Module.get();
    });
    Match.start();
    Main = dynamic_cast<MainManager*>(Module->mainManager);
  }

  ~ModuleMatch()
  {
    Match.end();
    Module.reset();
    for (int id = 0; id < Match.world().unitCount(); ++id)
      eraseUnitAgent(Match.view(Me).unitView(id));
    BWAPI::Broodwar = nullptr;
    ::unsetenv("BWAI_SEED");
    std::filesystem::current_path(Previous);
    std::filesystem::remove_all(Folder);
  }

  ModuleMatch(const ModuleMatch&) = delete;
  ModuleMatch& operator=(const ModuleMatch&) = delete;

  std::filesystem::path Folder, Previous;
  std::unique_ptr<bramixAIModule> Module;  // outlives the match, which does not own it
  bwsim::TestMatch Match;
  int Me = 0, Foe = 0;
  MainManager* Main = nullptr;
};
