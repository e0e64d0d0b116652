// A full-length match (86400 frames) of the module against an idle opponent whose ally starts
// with nothing, so the match outlives the opponent's base: the module's CPU time per frame per
// stretch of the match, and for the slowest frames what each step of the frame spent (run by
// hand: build/bin/ostrevan_match_bench [MAP] [FRAMES] [RACE]). The module's random source
// reads BWAI_SEED (1 unless set), so a run replays.
#include "agents/AgentManager.h"
#include "economy/BaseManager.h"
#include "economy/BorderManager.h"
#include "economy/WorkerManager.h"
#include "guard/BaseGuardManager.h"
#include "guard/RepairManager.h"
#include "module/AIModule.h"
#include "plan/EnemyBuildingTracker.h"
#include "plan/GamePlanManager.h"
#include "production/BuildManager.h"
#include "production/BuildOrderManager.h"
#include "production/SupplyManager.h"
#include "production/TechManager.h"
#include "production/UpgradeManager.h"

#include "bwsim/TestMatch.h"

#include <BWAPI.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace BWAPI;

namespace
{
// CPU time of the calling thread in milliseconds, so time spent waiting or while other threads run
// is not counted. Only the difference of two readings means anything: 2 s and 500000000 ns read as
// 2500 ms.
double threadCpuMs()
{
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The module with each step of its frame timed. The steps are the module's own, in its order;
// a change there must be made here too, or the figures no longer add up to the frame.
class TimedModule : public ostrevan::AIModule
{
public:
  // Must match the number of names and of lambdas below. With fewer in the braces the rest would
  // be null names and empty functions, and calling an empty one throws.
  static constexpr int kSteps = 16;
  using Split = std::array<double, kSteps>;
  static const std::array<const char*, kSteps>& stepNames()
  {
    static const std::array<const char*, kSteps> names{
        "workers", "build",  "queue",   "bases",  "tech",       "upgrades", "supply",     "border",
        "agents",  "guard",  "tracker", "repair", "game plan", "arbiter",  "camera", "drawing"};
    return names;
  }

  using ostrevan::AIModule::AIModule;

  // Looks the managers up once, after the base class has started, and stores their raw pointers in
  // the steps. Those managers must therefore live as long as frames are played.
  void onStart() override
  {
    ostrevan::AIModule::onStart();
    const auto manager = [this](Key key) { return getManager(key); };
    auto* workers = static_cast<WorkerManager*>(manager(WorkerManagerKey));
    auto* build = static_cast<BuildManager*>(manager(BuildManagerKey));
    auto* queue = static_cast<BuildOrderManager*>(manager(BuildOrderManagerKey));
    auto* bases = static_cast<BaseManager*>(manager(BaseManagerKey));
    auto* tech = static_cast<TechManager*>(manager(TechManagerKey));
    auto* upgrades = static_cast<UpgradeManager*>(manager(UpgradeManagerKey));
    auto* supply = static_cast<SupplyManager*>(manager(SupplyManagerKey));
    auto* border = static_cast<BorderManager*>(manager(BorderManagerKey));
    auto* agents = static_cast<ostrevan::AgentManager*>(manager(AgentManagerKey));
    auto* guard = static_cast<ostrevan::BaseGuardManager*>(manager(BaseGuardManagerKey));
    auto* tracker = static_cast<EnemyBuildingTracker*>(manager(EnemyBuildingTrackerKey));
    auto* repair = static_cast<ostrevan::RepairManager*>(manager(RepairManagerKey));
    // The position in this list is also the step's index in stepNames() and in Split, so an entry
    // moved here must be moved in the names too.
    steps = {[=] { workers->update(); },
             [=] { build->update(); },
             [=] { queue->update(); },
             [=] { bases->update(); },
             [=] { tech->update(); },
             [=] { upgrades->update(); },
             [=] { supply->update(); },
             [=] { border->update(); },
             [=] { agents->update(); },
             [=] { guard->update(); },
             [=] { tracker->update(); },
             [=] { repair->update(); },
             [this] {
               if (getGamePlanManager() != nullptr)
                 getGamePlanManager()->update();
             },
             [this] { getArbitrator().update(); },
             [this] { updateAutoCamera(); },
             [=] {
               tracker->draw();
               repair->draw();
             }};
  }

  // Replaces the base class's frame handler without calling it: the steps alone do the work, which
  // would otherwise run twice.
  void onFrame() override
  {
    Split split{};
    double total = 0;
    for (int i = 0; i < kSteps; ++i)
    {
      const double start = threadCpuMs();
      steps[i]();
      split[i] = threadCpuMs() - start;
      // The frame's time is the sum of its steps, so what the loop itself costs between two steps
      // is left out.
      total += split[i];
    }
    frames.emplace_back(total, split);
  }

  std::vector<std::pair<double, Split>> frames;  // CPU ms of the whole frame and of each step

private:
  std::array<std::function<void()>, kSteps> steps;
};

struct Stretch
{
  double mean = 0, p99 = 0, max = 0;
};

// Takes the times by value because it sorts them; the caller's vector keeps its frame order. No
// times give all zeros rather than a division by zero.
Stretch measure(std::vector<double> times)
{
  Stretch s;
  if (times.empty())
    return s;
  for (double t : times)
    s.mean += t;
  s.mean /= times.size();
  std::sort(times.begin(), times.end());
  // With 7200 times the index is 7128, which leaves 71 entries above it; with 50 it is 49, the
  // last one, so p99 and max are then equal.
  s.p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
  s.max = times.back();
  return s;
}

// The comparison is exact and in lower case; any other word, a misspelt one included, gives
// Terran.
Race raceNamed(const std::string& name)
{
  if (name == "zerg")
    return Races::Zerg;
  if (name == "protoss")
    return Races::Protoss;
  return Races::Terran;
}
} // namespace

int main(int argc, char** argv)
{
  const std::string map = argc > 1 ? argv[1] : "Crossing.map";
  const int frames = argc > 2 ? std::atoi(argv[2]) : 86400;
  const std::string race = argc > 3 ? argv[3] : "protoss";
  const int stretch = 7200;  // five minutes of game time
  // The last argument, 0, keeps a seed already set in the environment.
  setenv("BWAI_SEED", "1", 0);

  // Declared before the match so that it is destroyed after it: the match is handed only a raw
  // pointer.
  std::unique_ptr<TimedModule> module;
  bwsim::TestMatch match(bwsim::Terrain::load(std::string(OSTREVAN_MAPS_DIR) + "/" + map));
  const int me = match.addPlayer({"me", Races::Terran, -1, false, true});
  match.addPlayer({"enemy", raceNamed(race), 1, false, true});
  match.addPlayer({"enemy ally", raceNamed(race), 1, false, false});
  match.setModule(me, [&](Game* game) -> BWAPI::AIModule* {
    // The global has to point to this game before the module is constructed, since module code
    // such as the managers reaches the game through it.
    Broodwar = game;
    module.reset(new TimedModule(game));
    return module.get();
  });

  std::printf("%s against an idle %s with an ally, %d frames\n", map.c_str(), race.c_str(), frames);
  std::printf("%8s %10s %10s %10s %8s\n", "frame", "mean ms", "p99 ms", "max ms", "units");
  match.start();
  std::size_t reported = 0;
  for (int done = 0; done < frames && !match.over();)
  {
    // The last stretch may be shorter: 10000 frames are played as 7200 and 2800.
    const int n = std::min(stretch, frames - done);
    match.step(n);
    done += n;
    std::vector<double> times;
    // Starts at the first frame not yet reported, so each row covers its own stretch only.
    for (std::size_t i = reported; i < module->frames.size(); ++i)
      times.push_back(module->frames[i].first);
    reported = module->frames.size();
    const Stretch s = measure(times);
    std::printf("%8d %10.3f %10.3f %10.3f %8zu\n", done, s.mean, s.p99, s.max,
                match.view(me).self()->getUnits().size());
  }

  std::vector<double> all;
  for (const auto& frame : module->frames)
    all.push_back(frame.first);
  const Stretch whole = measure(all);
  std::printf("whole match, CPU time: mean %.3f ms, p99 %.3f ms, max %.3f ms, frames over 55 ms: %ld\n", whole.mean,
              whole.p99, whole.max,
              static_cast<long>(std::count_if(all.begin(), all.end(), [](double t) { return t > 55.0; })));

  std::vector<std::size_t> slowest(all.size());
  for (std::size_t i = 0; i < slowest.size(); ++i)
    slowest[i] = i;
  const std::size_t shown = std::min<std::size_t>(5, slowest.size());
  // Sorts frame indices instead of times, so that an index still leads to the frame's split. Only
  // the first five, or fewer in a very short match, are put in order.
  std::partial_sort(slowest.begin(), slowest.begin() + shown, slowest.end(),
                    [&](std::size_t a, std::size_t b) { return all[a] > all[b]; });
  std::printf("slowest frames (CPU ms), with the steps that took a tenth of a millisecond or more:\n");
  for (std::size_t i = 0; i < shown; ++i)
  {
    const auto& frame = module->frames[slowest[i]];
    std::printf("  frame %zu: %.3f ms:", slowest[i] + 1, frame.first);
    for (int step = 0; step < TimedModule::kSteps; ++step)
      if (frame.second[step] >= 0.1)
        std::printf(" %s %.2f", TimedModule::stepNames()[step], frame.second[step]);
    std::printf("\n");
  }
  TimedModule::Split sum{};
  for (const auto& frame : module->frames)
    for (int step = 0; step < TimedModule::kSteps; ++step)
      sum[step] += frame.second[step];
  std::printf("share of the whole match's time per step:");
  // Mean times count gives back the total of all frames. A step with 1200 ms in 86400 frames of
  // 0.05 ms on average has 1200 of 4320 ms, printed as 27.8%. The test on the mean avoids dividing
  // by zero.
  for (int step = 0; step < TimedModule::kSteps; ++step)
    if (whole.mean > 0)
      std::printf(" %s %.1f%%", TimedModule::stepNames()[step], 100.0 * sum[step] / (whole.mean * all.size()));
  std::printf("\n");
  match.end();
  return 0;
}
