// One line a frame of a whole match played in this process: the frame, the world's state hash
// and a hash of the commands the players gave in that frame. Two builds that print the same
// lines made the same decisions in the same frames (run by hand, and by the trace script:
//   build/bin/tarnwheel_match_trace MAP FRAMES SEED RACE:MODULE[:TEAM[:bare]] ...
// where MODULE is a module library or "idle", TEAM 1-99 makes allies and "bare" a player that
// starts with nothing). A library named twice is loaded from a copy, since one file loads only
// once in a process.
#include "bwsim/Terrain.h"
#include "bwsim/TestMatch.h"
#include "RaceNamed.h"

#include <BWAPI.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using namespace BWAPI;

namespace
{
uint64_t Mix(uint64_t h, uint64_t v)
{
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

uint64_t CommandsHash(const std::vector<bwsim::Command>& commands)
{
  uint64_t h = commands.size();
  for (const bwsim::Command& c : commands)
    for (int v : {c.player, c.unit, c.type, c.target, c.x, c.y, c.extra, static_cast<int>(c.shift)})
      h = Mix(h, static_cast<uint32_t>(v));
  return h;
}
} // namespace

int main(int argc, char** argv)
{
  if (argc < 5)
  {
    std::fprintf(stderr, "usage: %s MAP FRAMES SEED RACE:MODULE RACE:MODULE ...\n", argv[0]);
    return 2;
  }
  const std::string map = argv[1];
  const int frames = std::atoi(argv[2]);
  const std::string seed = argv[3];
  setenv("BWAI_SEED", seed.c_str(), 1);
  std::srand(static_cast<unsigned>(std::stoul(seed)));

  bwsim::TestMatch match(bwsim::Terrain::load(map), static_cast<uint32_t>(std::stoul(seed)));
  std::set<std::string> libraries;
  std::vector<std::string> copies;
  for (int i = 4; i < argc; ++i)
  {
    const std::string spec = argv[i];
    std::vector<std::string> fields;
    for (std::size_t from = 0;;)
    {
      const std::size_t colon = spec.find(':', from);
      fields.push_back(spec.substr(from, colon - from));
      if (colon == std::string::npos)
        break;
      from = colon + 1;
    }
    std::string module = fields.size() > 1 ? fields[1] : "idle";
    const int team = fields.size() > 2 ? std::atoi(fields[2].c_str()) : -1;
    const bool bare = fields.size() > 3 && fields[3] == "bare";
    const int player =
        match.addPlayer({"player " + std::to_string(i - 4), RaceNamed(fields[0]), team, false, !bare});
    if (module == "idle")
      continue;
    module = std::filesystem::absolute(module).string();
    if (!libraries.insert(module).second)
    {
      const std::string copy = std::filesystem::temp_directory_path().string() + "/match_trace_" +
                               std::to_string(getpid()) + "_" + std::to_string(i) + ".so";
      std::filesystem::copy_file(module, copy, std::filesystem::copy_options::overwrite_existing);
      copies.push_back(copy);
      module = copy;
    }
    match.loadModule(player, module);
  }

  match.start();
  std::printf("%d %016llx %016llx\n", match.world().frame(),
              static_cast<unsigned long long>(match.world().stateHash()),
              static_cast<unsigned long long>(CommandsHash(match.world().pending())));
  for (int done = 0; done < frames && !match.over(); ++done)
  {
    match.step(1);
    std::printf("%d %016llx %016llx\n", match.world().frame(),
                static_cast<unsigned long long>(match.world().stateHash()),
                static_cast<unsigned long long>(CommandsHash(match.world().pending())));
  }
  match.end();
  for (const std::string& copy : copies)
    std::filesystem::remove(copy);
  return 0;
}
