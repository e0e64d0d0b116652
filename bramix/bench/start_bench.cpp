// The module's start on every shipped map: the terrain analysis, the main manager's
// construction without and with the cache files a first match leaves, and its onStart (run by
// hand: build/bin/bramix_start_bench [RUNS]). The caches go to a fresh temporary folder, made
// the working folder, as a match's would; each figure is the fastest of RUNS runs, in CPU time.
#include "core/MainManager.h"

#include "bwsim/Terrain.h"
#include "bwsim/TestMatch.h"

#include <BWAPI.h>
#include <BWTA.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace BWAPI;

namespace
{
double cpuMs()
{
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

class Idle : public AIModule
{
};

struct Figures
{
  double analysis = 1e9, cold = 1e9, warm = 1e9, onStart = 1e9;
  std::uintmax_t cacheBytes = 0;
};

// One start on the map in the current folder: analysis, construction (cold when no cache file
// is there), onStart; the match's end writes the caches.
void startOnce(const std::string& map, bool cold, Figures& best)
{
  if (cold)
    std::filesystem::remove_all("bwapi-data");
  std::filesystem::create_directories("bwapi-data/BWTA");
  bwsim::TestMatch match(bwsim::Terrain::load(std::string(BRAMIX_MAPS_DIR) + "/" + map + ".map"));
  Idle mine, theirs;
  const int me = match.addPlayer({"me", Races::Terran});
  const int foe = match.addPlayer({"enemy", Races::Zerg});
  match.setModule(me, &mine);
  match.setModule(foe, &theirs);
  match.start();
  Broodwar = &match.view(me);

  double start = cpuMs();
  BWTA::readMap();
  BWTA::analyze();
  best.analysis = std::min(best.analysis, cpuMs() - start);
  start = cpuMs();
  MainManager* manager = new MainManager();
  double& construction = cold ? best.cold : best.warm;
  construction = std::min(construction, cpuMs() - start);
  start = cpuMs();
  manager->onStart();
  best.onStart = std::min(best.onStart, cpuMs() - start);
  manager->onGameEnd();
  delete manager;
  best.cacheBytes = 0;
  for (const auto& file : std::filesystem::directory_iterator("bwapi-data/BWTA"))
    best.cacheBytes += file.file_size();
  match.end();
  Broodwar = nullptr;
}
} // namespace

int main(int argc, char** argv)
{
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  char folder[] = "/tmp/bramix-start-XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0)
  {
    std::perror("temporary folder");
    return 1;
  }
  std::printf("CPU ms, fastest of %d runs\n%-10s %10s %16s %16s %10s %12s\n", runs, "map", "analysis",
              "manager cold", "manager warm", "onStart", "cache bytes");
  for (const char* map : {"Crossing", "Quadrant", "Alliance", "Outpost"})
  {
    Figures best;
    for (int run = 0; run < runs; ++run)
    {
      startOnce(map, true, best);
      startOnce(map, false, best);
    }
    std::printf("%-10s %10.1f %16.2f %16.2f %10.2f %12ju\n", map, best.analysis, best.cold, best.warm, best.onStart,
                best.cacheBytes);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
