// A whole match of the module on a shipped map, to the end or the frame limit: the module's
// thread CPU time per frame per stretch of the match, the agent registry's size and the
// process's memory at the end (run by hand: build/bin/bramix_match_bench [MAP] [FRAMES] [RACE];
// --help tells them). Without RACE the opponent is the Zerg module, which the module beats well
// before the hour; with RACE it is an idle player of that race whose ally starts with nothing, so
// the match outlives the opponent's base and runs its full length.
//
// The module reads BWAI_SEED and walks some sets in the order of object addresses, so the match
// is played by a process the bench starts as bwhost starts its players, whose heap is the same on
// every run: address randomisation off, an environment of only BWAI_SEED (5 unless set), and no
// path anywhere. Its arguments are the map's file name (never the path as spelt), the frames and
// the race; the map and the Zerg module come as descriptors 3 and 4, read as /proc/self/fd/N;
// it plays in a temporary folder of the bench (the shipped settings in it) whose name it never
// reads, and which the bench removes however the match ends. So any spelling of the map's path,
// any checkout and any run play the same match (the world state column tells).
#include "core/BramixAIModule.h"
#include "military/IUnitAgent.h"

#include "bwsim/TestMatch.h"

#include <BWAPI.h>

#include <fcntl.h>
#include <sys/personality.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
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

constexpr const char* Usage =
    "usage: bramix_match_bench [MAP [FRAMES [RACE]]]\n"
    "  MAP     a map file, relative to the shipped maps folder unless absolute (Crossing.map)\n"
    "  FRAMES  the frame limit (86400, an hour of game time)\n"
    "  RACE    terran, protoss or zerg: an idle opponent of that race with an ally in place of the\n"
    "          Zerg module\n";
constexpr const char* ReplayMark = "BRAMIX_MATCH_BENCH_REPLAY";  // set for the match's process
constexpr int MapFd = 3, ModuleFd = 4;
constexpr const char* MapFile = "/proc/self/fd/3";
constexpr const char* ModuleFile = "/proc/self/fd/4";

volatile pid_t player = -1;

// A stop asked of the bench is the match's: it ends, then the bench removes its folder.
void passOn(int signal)
{
  if (player > 0)
    ::kill(player, signal);
}

// In the forked child: the map and the module at their descriptors, nothing else open beyond
// them, randomisation off when the system allows, and the bench again in its fixed environment.
[[noreturn]] void startMatch(const std::string& folder, int map, int module, const std::vector<std::string>& args,
                             int persona)
{
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::chdir(folder.c_str()) != 0)
  {
    std::fprintf(stderr, "bramix_match_bench: cannot enter %s: %s\n", folder.c_str(), std::strerror(errno));
    ::_exit(1);
  }
  // Above the targets first, so that neither dup2 overwrites the other's source.
  map = ::fcntl(map, F_DUPFD, 64);
  module = module >= 0 ? ::fcntl(module, F_DUPFD, 64) : -1;
  if (map < 0 || ::dup2(map, MapFd) != MapFd || (module >= 0 && ::dup2(module, ModuleFd) != ModuleFd))
    ::_exit(1);
  const int from = module >= 0 ? ModuleFd + 1 : MapFd + 1;
  if (::syscall(SYS_close_range, from, ~0u, 0) != 0)
    for (int fd = from; fd < 65536; ++fd)
      ::close(fd);
  if (persona != -1)
    ::personality(static_cast<unsigned long>(persona));
  const char* seed = std::getenv("BWAI_SEED");
  std::string seedSetting = std::string("BWAI_SEED=") + (seed != nullptr ? seed : "5");
  std::string mark = std::string(ReplayMark) + "=1";
  char* environment[] = {&seedSetting[0], &mark[0], nullptr};
  std::vector<std::string> strings = args;
  std::vector<char*> arguments;
  for (std::string& arg : strings)
    arguments.push_back(&arg[0]);
  arguments.push_back(nullptr);
  ::execve("/proc/self/exe", arguments.data(), environment);
  std::fprintf(stderr, "bramix_match_bench: cannot start the match: %s\n", std::strerror(errno));
  ::_exit(1);
}

// The personality with randomisation off, or -1 with errno when the system refuses it.
int fixedPersona()
{
  errno = EPERM;  // what a refusal that leaves no reason means
  const int current = ::personality(0xffffffff);
  if (current == -1)
    return -1;
  if (::personality(static_cast<unsigned long>(current) | ADDR_NO_RANDOMIZE) == -1 ||
      (::personality(0xffffffff) & ADDR_NO_RANDOMIZE) == 0)
    return -1;
  ::personality(static_cast<unsigned long>(current));
  return current | ADDR_NO_RANDOMIZE;
}

const char* outcome(const bwsim::PlayerState& player)
{
  return player.won ? "won" : player.left ? "left" : player.defeated ? "defeated" : "playing";
}

// The match itself, in the process the bench started: argv is the map's file name, the frames
// and the race (empty for the Zerg module).
int play(char** argv)
{
  if ((::personality(0xffffffff) & ADDR_NO_RANDOMIZE) != 0)
    std::printf("address randomisation off and a fixed environment, as for bwhost's players: every run "
                "plays this same match\n");
  const char* map = argv[1];
  const int frames = std::atoi(argv[2]);
  const std::string idleRace = argv[3];
  const int stretch = 7200;  // five minutes of game time

  std::unique_ptr<TimedModule> module;
  {
    bwsim::Terrain terrain = bwsim::Terrain::load(MapFile);
    terrain.fileName = map;
    bwsim::TestMatch match(std::move(terrain));
    const int me = match.addPlayer({"me", Races::Terran});
    const bool idle = !idleRace.empty();
    const Race enemyRace = idleRace == "terran" ? Races::Terran : idleRace == "protoss" ? Races::Protoss : Races::Zerg;
    const int enemy = match.addPlayer({"enemy", enemyRace, idle ? 1 : -1});
    if (idle)
      match.addPlayer({"enemy ally", enemyRace, 1, false, false});
    else
      match.loadModule(enemy, ModuleFile);
    match.setModule(me, [&](Game* game) -> BWAPI::AIModule* {
      Broodwar = game;
      module = std::make_unique<TimedModule>();
      return module.get();
    });

    const std::string against = idle ? "an idle " + idleRace + " with an ally" : "Tarnwheel";
    std::printf("%s against %s, at most %d frames\n", map, against.c_str(), frames);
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
  return 0;
}

// The whole path of the map as asked: relative to the shipped maps folder unless absolute.
std::string mapPath(const std::string& asked)
{
  return (std::filesystem::path(BRAMIX_MAPS_DIR) / asked).string();
}

// What a run of the bench leaves nowhere: its folder, whatever the match did.
int superviseMatch(const std::string& folder, int map, int module, const std::vector<std::string>& args)
{
  const int persona = fixedPersona();
  if (persona == -1)
    std::printf("warning: the system keeps address randomisation on (%s): this run's match is its own\n",
                std::strerror(errno));
  std::fflush(nullptr);
  for (int signal : {SIGINT, SIGTERM, SIGHUP})
    std::signal(signal, passOn);
  player = ::fork();
  if (player == 0)
    startMatch(folder, map, module, args, persona);
  int status = 0;
  if (player < 0)
    std::fprintf(stderr, "bramix_match_bench: cannot start the match: %s\n", std::strerror(errno));
  else
    while (::waitpid(player, &status, 0) == -1 && errno == EINTR)
    {
    }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  if (player < 0)
    return 1;
  if (WIFSIGNALED(status))
  {
    std::fprintf(stderr, "bramix_match_bench: the match ended by signal %d\n", WTERMSIG(status));
    return 128 + WTERMSIG(status);
  }
  return WEXITSTATUS(status);
}
}  // namespace

int main(int argc, char** argv)
{
  namespace fs = std::filesystem;
  if (std::getenv(ReplayMark) != nullptr && argc == 4)
  {
    try
    {
      return play(argv);
    }
    catch (const std::exception& e)
    {
      std::fprintf(stderr, "bramix_match_bench: %s\n", e.what());
      return 1;
    }
  }
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
    {
      std::fputs(Usage, stdout);
      return 0;
    }
  if (argc > 4 || (argc > 1 && argv[1][0] == '-'))
  {
    std::fputs(Usage, stderr);
    return 2;
  }
  const std::string asked = argc > 1 ? argv[1] : "Crossing.map";
  const std::string frames = std::to_string(argc > 2 ? std::atoi(argv[2]) : 86400);
  const std::string idleRace = argc > 3 ? argv[3] : "";

  // Read here, so that a map that cannot be played stops the bench before anything is made.
  const std::string path = mapPath(asked);
  int map = -1;
  try
  {
    bwsim::Terrain::load(path);
    map = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (map < 0)
      throw std::runtime_error("cannot open the map file " + path + ": " + std::strerror(errno));
  }
  catch (const std::exception& e)
  {
    std::fprintf(stderr, "bramix_match_bench: %s\n", e.what());
    std::fputs(Usage, stderr);
    return 2;
  }
  const int module = idleRace.empty() ? ::open(TARNWHEEL_MODULE, O_RDONLY | O_CLOEXEC) : -1;
  if (idleRace.empty() && module < 0)
  {
    std::fprintf(stderr, "bramix_match_bench: cannot open the Zerg module %s: %s\n", TARNWHEEL_MODULE,
                 std::strerror(errno));
    return 1;
  }

  // The shipped settings in a folder of the run's own, as the host gives them.
  std::error_code failed;
  const fs::path temporary = fs::temp_directory_path(failed);
  std::string folder = ((failed ? fs::path("/tmp") : temporary) / "bramix_match_bench_XXXXXX").string();
  if (::mkdtemp(&folder[0]) == nullptr)
  {
    std::fprintf(stderr, "bramix_match_bench: cannot make a folder %s: %s\n", folder.c_str(), std::strerror(errno));
    return 1;
  }
  const fs::path settings = fs::path(folder) / "bwapi-data/AI/bramix_2_26/settings";
  fs::create_directories(settings, failed);
  if (!failed)
    fs::copy_file(fs::path(BRAMIX_MAPS_DIR) / "../bwapi-data/AI/bramix_2_26/settings/common.txt",
                  settings / "common.txt", failed);
  if (failed)
  {
    std::fprintf(stderr, "bramix_match_bench: cannot copy the settings into %s: %s\n", folder.c_str(),
                 failed.message().c_str());
    fs::remove_all(folder, failed);
    return 1;
  }
  return superviseMatch(folder, map, module,
                        {"bramix_match_bench", fs::path(asked).filename().string(), frames, idleRace});
}
