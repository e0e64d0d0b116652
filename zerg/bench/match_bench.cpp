// A full-length match (86400 frames) of the module against two idle allies on a shipped map:
// the module's own time per frame and the size of its in-memory log, per stretch of the match
// (run by hand: build/bin/tarnwheel_match_bench [MAP] [FRAMES] [RACE] [MODULE]). With MODULE, a
// module library such as build/modules/ExampleModule.so, the opponent plays it and has no ally,
// so the match ends when either side is razed. The module's random
// source reads BWAI_SEED (1 unless set), so a run replays; the digest of the log at the end shows
// that two builds wrote the same log.
#include "../tests/match/MapMatch.h"
#include "RaceNamed.h"

#include "module/Global.h"
#include "module/TestAI.h"
#include "util/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using namespace BWAPI;

namespace
{
// The module with its frame callback timed.
class TimedAI : public TestAI
{
public:
  void onFrame() override
  {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMs();
    TestAI::onFrame();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    Times.push_back(spent.count());
    CpuTimes.push_back(ThreadCpuMs() - cpuStart);
  }

  // The thread's own CPU time: on a loaded machine the wall time also counts the waits for a core.
  static double ThreadCpuMs()
  {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
  }

  std::vector<double> Times;    // wall time, since the last report
  std::vector<double> CpuTimes; // the whole match
};

struct Stretch
{
  double Mean, P99, Max;
};

Stretch Measure(std::vector<double> times)
{
  Stretch s{0, 0, 0};
  if (times.empty())
    return s;
  for (double t : times)
    s.Mean += t;
  s.Mean /= times.size();
  std::sort(times.begin(), times.end());
  s.P99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
  s.Max = times.back();
  return s;
}

} // namespace

int main(int argc, char** argv)
{
  const std::string map = argc > 1 ? argv[1] : "Quadrant.map";
  const int frames = argc > 2 ? std::atoi(argv[2]) : 86400;
  const std::string race = argc > 3 ? argv[3] : "terran";
  const std::string opponent = argc > 4 ? argv[4] : "";
  const int stretch = 7200; // five minutes of game time
  setenv("BWAI_SEED", "1", 0);

  TimedAI* module = nullptr;
  std::unique_ptr<TimedAI> owned;
  bwsim::TestMatch match(bwsim::Terrain::load(std::string(TARNWHEEL_MAPS_DIR) + "/" + map));
  const int me = match.addPlayer({"me", Races::Zerg});
  // An ally of the opponent that starts with nothing has no building to lose: the match goes
  // on for its full length once the opponent's base is razed.
  const int enemy = match.addPlayer({"enemy", RaceNamed(race), 1});
  if (opponent.empty())
    match.addPlayer({"enemy ally", RaceNamed(race), 1, false, false});
  else
    match.loadModule(enemy, opponent);
  match.setModule(me, [&](Game* game) -> AIModule* {
    Broodwar = game;
    owned.reset(new TimedAI());
    module = owned.get();
    return module;
  });

  std::printf("%s against %s %s, %d frames\n", map.c_str(), opponent.empty() ? "an idle" : opponent.c_str(),
              race.c_str(), frames);
  std::printf("%8s %10s %10s %10s %12s %8s %10s\n", "frame", "mean ms", "p99 ms", "max ms", "log bytes", "units",
              "plan");
  const auto start = std::chrono::steady_clock::now();
  match.start();
  std::vector<double> all;
  for (int done = 0; done < frames && !match.over();)
  {
    const int n = std::min(stretch, frames - done);
    match.step(n);
    done += n;
    const Stretch s = Measure(module->Times);
    all.insert(all.end(), module->Times.begin(), module->Times.end());
    module->Times.clear();
    const int units = TheGlobal != nullptr ? static_cast<int>(match.view(me).self()->getUnits().size()) : 0;
    const int plan = TheGlobal != nullptr ? TheGlobal->Strategy.CombatPlan.Value : 0;
    std::printf("%8d %10.3f %10.3f %10.3f %12zu %8d %10d\n", done, s.Mean, s.P99, s.Max, LogText().size(), units,
                plan);
  }
  const Stretch whole = Measure(all);
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  std::printf("whole match: mean %.3f ms, p99 %.3f ms, max %.3f ms, frames over 55 ms: %ld; log %zu bytes; "
              "%.1f s of wall time\n",
              whole.Mean, whole.P99, whole.Max,
              static_cast<long>(std::count_if(all.begin(), all.end(), [](double t) { return t > 55.0; })),
              LogText().size(), wall.count());
  const Stretch cpu = Measure(module->CpuTimes);
  std::printf("whole match, thread CPU time: mean %.3f ms, p99 %.3f ms, max %.3f ms, frames over 55 ms: %ld\n", cpu.Mean,
              cpu.P99, cpu.Max,
              static_cast<long>(std::count_if(module->CpuTimes.begin(), module->CpuTimes.end(),
                                              [](double t) { return t > 55.0; })));
  std::vector<std::size_t> slowest(module->CpuTimes.size());
  for (std::size_t i = 0; i < slowest.size(); ++i)
    slowest[i] = i;
  const std::size_t shown = std::min<std::size_t>(5, slowest.size());
  std::partial_sort(slowest.begin(), slowest.begin() + shown, slowest.end(),
                    [&](std::size_t a, std::size_t b) { return module->CpuTimes[a] > module->CpuTimes[b]; });
  std::printf("slowest frames (CPU ms at frame):");
  for (std::size_t i = 0; i < shown; ++i)
    std::printf(" %.3f at %zu", module->CpuTimes[slowest[i]], slowest[i] + 1);
  std::printf("\n");
  uint64_t digest = 1469598103934665603ULL; // FNV-1a
  for (unsigned char c : LogText())
    digest = (digest ^ c) * 1099511628211ULL;
  std::printf("log digest %016llx\n", static_cast<unsigned long long>(digest));
  match.end();
  return 0;
}
