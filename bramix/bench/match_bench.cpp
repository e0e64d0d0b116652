// A whole match of the module on a shipped map, to the end or the frame limit: the module's
// thread CPU time per frame per stretch of the match, the agent registry's size and the
// process's memory at the end (run by hand: build/bin/bramix_match_bench [MAP] [FRAMES] [RACE]).
// Without RACE the opponent is the Zerg module, which the module beats well before the hour;
// with RACE it is an idle player of that race whose ally starts with nothing, so the match
// outlives the opponent's base and runs its full length. The module reads BWAI_SEED (5 unless
// set) and walks some sets in the order of object addresses, so the bench runs itself again with
// address randomisation off and an environment of its own, as bwhost runs its players: two runs,
// or two builds of one source, play the same match (the world state column tells).
#include "core/BramixAIModule.h"
#include "military/IUnitAgent.h"

#include "bwsim/TestMatch.h"

#include <BWAPI.h>

#include <sys/personality.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace BWAPI;

namespace
{
double threadCpuMs()
{
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The module with its frame callback timed.
class TimedModule : public bramixAIModule
{
public:
  void onFrame() override
  {
    const double start = threadCpuMs();
    bramixAIModule::onFrame();
    times.push_back(threadCpuMs() - start);
  }

  std::vector<double> times;  // CPU ms of every frame
};

struct Stretch
{
  double mean = 0, p99 = 0, max = 0;
  long over55 = 0;
};

Stretch measure(std::vector<double> times)
{
  Stretch s;
  if (times.empty())
    return s;
  for (double t : times)
    s.mean += t;
  s.mean /= times.size();
  s.over55 = static_cast<long>(std::count_if(times.begin(), times.end(), [](double t) { return t > 55.0; }));
  std::sort(times.begin(), times.end());
  s.p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
  s.max = times.back();
  return s;
}

// A line of /proc/self/status ("VmRSS:", "VmHWM:"), in kB.
long statusKb(const std::string& key)
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0)
      return std::atol(line.c_str() + key.size());
  return -1;
}

// A hash of every living unit's type, owner, place and hit points: equal on two runs only when
// they played the same match up to here.
unsigned long long worldState(const bwsim::World& world)
{
  unsigned long long hash = 1469598103934665603ull;
  for (int id = 0; id < world.unitCount(); ++id)
  {
    const bwsim::UnitState& unit = world.unit(id);
    if (!unit.alive)
      continue;
    for (int value : {unit.id, unit.type.getID(), unit.player, unit.x256, unit.y256, unit.hp256})
      hash = (hash ^ static_cast<unsigned int>(value)) * 1099511628211ull;
  }
  return hash;
}

// True once this process replays: the program starts itself again, once, as bwhost starts its
// players, with address randomisation off and only BWAI_SEED (5 unless set) in an environment of
// its own and its own name for argv[0], so that its stack and heap lie as on every other run.
// False when the system refuses; the run then goes on as it is.
bool replaying(int argc, char** argv)
{
  errno = EPERM;  // what a refusal that leaves no reason means
  const int current = ::personality(0xffffffff);
  if (current == -1)
    return false;
  const char* mark = std::getenv("BRAMIX_MATCH_BENCH_REPLAY");
  if (mark != nullptr && (current & ADDR_NO_RANDOMIZE) != 0)
    return true;
  if (::personality(static_cast<unsigned long>(current) | ADDR_NO_RANDOMIZE) == -1 ||
      (::personality(0xffffffff) & ADDR_NO_RANDOMIZE) == 0)
    return false;
  const char* seed = std::getenv("BWAI_SEED");
  std::string seedSetting = std::string("BWAI_SEED=") + (seed != nullptr ? seed : "5");
  char replayMark[] = "BRAMIX_MATCH_BENCH_REPLAY=1";
  char* environment[] = {&seedSetting[0], replayMark, nullptr};
  std::string name = "bramix_match_bench";
  std::vector<char*> arguments(argv, argv + argc + 1);
  arguments[0] = &name[0];
  ::execve("/proc/self/exe", arguments.data(), environment);
  ::personality(static_cast<unsigned long>(current));  // this process keeps its random layout
  return false;
}

const char* outcome(const bwsim::PlayerState& player)
{
  return player.won ? "won" : player.left ? "left" : player.defeated ? "defeated" : "playing";
}
}  // namespace

int main(int argc, char** argv)
{
  namespace fs = std::filesystem;
  if (replaying(argc, argv))
    std::printf("address randomisation off and a fixed environment, as for bwhost's players: every run "
                "plays this same match\n");
  else
    std::printf("warning: the system keeps address randomisation on (%s): this run's match is its own\n",
                std::strerror(errno));
  const std::string map = argc > 1 ? argv[1] : "Crossing.map";
  const int frames = argc > 2 ? std::atoi(argv[2]) : 86400;
  const std::string idleRace = argc > 3 ? argv[3] : "";
  const int stretch = 7200;  // five minutes of game time
  setenv("BWAI_SEED", "5", 0);

  // The shipped settings in a folder of the run's own, as the host gives them. Its name has one
  // length whatever the process id, so that every run allocates the same sizes.
  char pid[16];
  std::snprintf(pid, sizeof pid, "%010d", static_cast<int>(::getpid()));
  const fs::path folder = fs::temp_directory_path() / ("bramix_match_bench_" + std::string(pid));
  fs::remove_all(folder);
  fs::create_directories(folder / "bwapi-data/AI/bramix_2_26/settings");
  fs::copy_file(std::string(BRAMIX_MAPS_DIR) + "/../bwapi-data/AI/bramix_2_26/settings/common.txt",
                folder / "bwapi-data/AI/bramix_2_26/settings/common.txt");
  fs::current_path(folder);

  std::unique_ptr<TimedModule> module;
  {
    bwsim::TestMatch match(bwsim::Terrain::load(std::string(BRAMIX_MAPS_DIR) + "/" + map));
    const int me = match.addPlayer({"me", Races::Terran});
    const bool idle = !idleRace.empty();
    const Race enemyRace = idleRace == "terran" ? Races::Terran : idleRace == "protoss" ? Races::Protoss : Races::Zerg;
    const int enemy = match.addPlayer({"enemy", enemyRace, idle ? 1 : -1});
    if (idle)
      match.addPlayer({"enemy ally", enemyRace, 1, false, false});
    else
      match.loadModule(enemy, TARNWHEEL_MODULE);
    match.setModule(me, [&](Game* game) -> BWAPI::AIModule* {
      Broodwar = game;
      module = std::make_unique<TimedModule>();
      return module.get();
    });

    const std::string against = idle ? "an idle " + idleRace + " with an ally" : "Tarnwheel";
    std::printf("%s against %s, at most %d frames\n", map.c_str(), against.c_str(), frames);
    std::printf("%8s %10s %10s %10s %8s %8s %17s\n", "frame", "mean ms", "p99 ms", "max ms", "units", "agents",
                "world state");
    const auto wallStart = std::chrono::steady_clock::now();
    match.start();
    std::size_t reported = 0;
    int done = 0;
    while (done < frames && !match.over())
    {
      const int n = std::min(stretch, frames - done);
      for (int i = 0; i < n && !match.over(); ++i, ++done)
        match.step(1);
      const Stretch s = measure(std::vector<double>(module->times.begin() + reported, module->times.end()));
      reported = module->times.size();
      std::printf("%8d %10.3f %10.3f %10.3f %8zu %8zu %17llx\n", done, s.mean, s.p99, s.max,
                  match.view(me).self()->getUnits().size(), unitAgentCount(), worldState(match.world()));
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
    const Stretch whole = measure(module->times);
    std::printf("end at frame %d: the module %s, %s %s; %.1f s of wall time\n", done,
                outcome(match.world().player(me)), idle ? "the opponent" : "Tarnwheel",
                outcome(match.world().player(enemy)), wall.count());
    std::printf("whole match, thread CPU time: mean %.3f ms, p99 %.3f ms, max %.3f ms, frames over 55 ms: %ld\n",
                whole.mean, whole.p99, whole.max, whole.over55);
    // The slowest frames by number (the first onFrame is frame 0), so that two runs tell a long
    // frame that repeats.
    std::vector<std::size_t> slowest(module->times.size());
    for (std::size_t i = 0; i < slowest.size(); ++i)
      slowest[i] = i;
    const std::size_t shown = std::min<std::size_t>(5, slowest.size());
    std::partial_sort(slowest.begin(), slowest.begin() + shown, slowest.end(),
                      [&](std::size_t a, std::size_t b) { return module->times[a] > module->times[b]; });
    std::printf("slowest frames (CPU ms):");
    for (std::size_t i = 0; i < shown; ++i)
      std::printf(" %zu: %.3f", slowest[i], module->times[slowest[i]]);
    std::printf("\n");
    std::printf("at the end: %zu unit agents; memory %ld kB resident, %ld kB at the peak\n", unitAgentCount(),
                statusKb("VmRSS:"), statusKb("VmHWM:"));
    match.end();
  }
  module.reset();
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(folder);
  return 0;
}
