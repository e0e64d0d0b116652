#include "Referee.h"

#include "Channel.h"
#include "Containment.h"
#include "GameFolders.h"
#include "HashTrace.h"
#include "PlayerLaunch.h"
#include "PlayerSetup.h"
#include "Protocol.h"
#include "Snapshot.h"

#include <BWAPI/TechType.h>
#include <BWAPI/UnitType.h>
#include <BWAPI/UpgradeType.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace bwhost
{
namespace
{
constexpr size_t kMaxTextLines = 20000;  // per list in the result, so a chatty module stays bounded
constexpr int kSlackMs = 2000;           // the world step and the pipes, on top of the hard limit
constexpr int kMaxSlots = 8;

struct Seat
{
  int slot = -1;
  pid_t pid = -1;  // also the id of the player's process group
  std::unique_ptr<Channel> channel;
  bool live = false;
};

// Whether the process has not exited (it is not reaped here).
bool running(pid_t pid)
{
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// The players' process groups, for the stop signals' handler; 0 once reaped.
volatile std::sig_atomic_t groups[kMaxSlots] = {};

// Ends whatever the player process left in its group (a module may fork). The player is not
// reaped yet, so its id cannot have passed to another process.
void endGroup(const Seat& s)
{
  if (s.pid > 0)
    ::kill(-s.pid, SIGKILL);
}

// Waits up to `ms` for the child to exit, then kills it; then ends the rest of its group.
void reap(Seat& s, int ms)
{
  if (s.pid < 0)
    return;
  for (int waited = 0; running(s.pid) && waited < ms; waited += 10)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  endGroup(s);
  groups[s.slot] = 0;
  int status = 0;
  while (::waitpid(s.pid, &status, 0) < 0 && errno == EINTR)
  {
  }
  s.pid = -1;
  s.live = false;
  s.channel.reset();
  // What its processes started, now bwhost's children, goes with it.
  std::vector<pid_t> players;
  for (std::sig_atomic_t g : groups)
    if (g > 0)
      players.push_back(static_cast<pid_t>(g));
  endStrays(players);
}

// Every player process of the match; the destructor ends whatever is still running.
struct Seats
{
  std::vector<Seat> seats;
  ~Seats()
  {
    for (Seat& s : seats)
    {
      endGroup(s);
      reap(s, 0);
    }
  }
};

// SIGTERM, SIGINT and SIGHUP end the match: the handler ends every player's process group at
// once and the frame loop then unwinds, which removes a temporary game folder.

void onStopSignal(int sig)
{
  stopSignal = sig;
  for (std::sig_atomic_t pgid : groups)
    if (pgid > 0)
      ::kill(-static_cast<pid_t>(pgid), SIGKILL);
}

struct StopSignals
{
  static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
  struct sigaction old[3];
  StopSignals()
  {
    stopSignal = 0;
    for (volatile std::sig_atomic_t& g : groups)
      g = 0;
    struct sigaction sa{};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < 3; ++i)
      ::sigaction(kSignals[i], &sa, &old[i]);
  }
  ~StopSignals()
  {
    for (int i = 0; i < 3; ++i)
      ::sigaction(kSignals[i], &old[i], nullptr);
  }
};

void checkStop()
{
  if (stopSignal != 0)
    throw Interrupted(stopSignal);
}

// Reads player s's report of `frame` into `rep` and checks it against the host's world. Returns
// why bwhost cannot take it (empty: taken); `hung` when the player did not answer in time.
std::string receiveReport(Seat& s, int frame, int timeoutMs, int hashEvery, const bwsim::World& world,
                          const std::string& module, Report& rep, bool& hung)
{
  Message m;
  ReadStatus status = ReadStatus::Closed;
  try
  {
    const pid_t pid = s.pid;
    status = s.channel->up().receive(m, timeoutMs, [pid] { return running(pid); });
  }
  catch (const WireError& e)
  {
    return std::string("sent a bad message: ") + e.what();
  }
  if (status == ReadStatus::Timeout)
  {
    hung = true;
    return "no answer within " + std::to_string(timeoutMs) + " ms (hung)";
  }
  if (status == ReadStatus::Closed)
    return "the player process died";
  if (m.kind == kCrash)
    return m.payload.empty() ? "crashed" : withModulePath(m.payload.substr(0, 1000), module);
  if (m.kind != kReport)
    return "sent a message of unknown kind " + std::to_string(m.kind);
  try
  {
    rep = decodeReport(m.payload);
  }
  catch (const WireError& e)
  {
    return std::string("sent a bad report: ") + e.what();
  }
  if (rep.frame != frame)
    return "reported frame " + std::to_string(rep.frame) + " at frame " + std::to_string(frame);
  if (rep.hasHash != (frame % hashEvery == 0))
    return std::string("sent a state hash at frame ") + std::to_string(frame) + (rep.hasHash ? " unasked" : ": none");
  if ((rep.startMicros >= 0) != (frame == 0) || rep.frameMicros < 0)
    return "sent impossible frame times at frame " + std::to_string(frame);
  const bwsim::PlayerState& ps = world.player(s.slot);
  if (rep.ended != (ps.left || ps.defeated || world.isOver()))
    return std::string(rep.ended ? "ended a game that goes on" : "played on in a game that ended") + " at frame " +
           std::to_string(frame);
  return "";
}

// A spell (a Scanner Sweep) is made and removed as a unit, but no player made or lost it.
bool countsAsUnit(BWAPI::UnitType t) { return !t.isSpell(); }

bool countsAsCompleted(BWAPI::UnitType t)
{
  return countsAsUnit(t) && t != BWAPI::UnitTypes::Zerg_Larva && t != BWAPI::UnitTypes::Zerg_Egg &&
         t != BWAPI::UnitTypes::Zerg_Cocoon && t != BWAPI::UnitTypes::Zerg_Lurker_Egg;
}

// The types a unit completed as, while it is the same unit: a geyser's unit is a new one with
// each refinery built on it.
struct Completions
{
  int refineryDeaths = 0;
  std::vector<int> types;
};

std::string raceName(BWAPI::Race r)
{
  if (r == BWAPI::Races::Zerg)
    return "zerg";
  if (r == BWAPI::Races::Terran)
    return "terran";
  return "protoss";
}
}  // namespace

MatchResult playMatch(const MatchConfig& config, const std::string& dataDir)
{
  const Options& o = config.options;
  std::signal(SIGPIPE, SIG_IGN);
  adoptOrphans();
  if (o.memoryLimitMb > 0 && !memoryLimitApplies())
    std::fprintf(stderr, "bwhost: this build (address sanitizer) sets no memory limit\n");
  StopSignals stopSignals;
  // The libraries as they are now: a link to one inside a game folder goes when its folder is
  // replaced, before its player opens it.
  std::vector<int> slots;
  std::vector<std::string> libraries;
  for (int i = 0; i < config.players(); ++i)
  {
    std::error_code ec;
    const std::string resolved = std::filesystem::canonical(config.modules[i], ec).string();
    libraries.push_back(config.modules[i] == "idle" || ec ? config.modules[i] : resolved);
    if (config.modules[i] != "idle")
      slots.push_back(i);
  }
  GameFolders folders(o.gameDir, dataDir, o.keepCaches, config.terrain.hash, slots);

  MatchResult result;
  result.map = config.terrain.fileName;
  result.mapHash = config.terrain.hash;
  result.seed = o.seed;
  for (int i = 0; i < config.players(); ++i)
  {
    PlayerResult p;
    p.index = i;
    p.name = config.setups[i].name;
    p.race = raceName(config.setups[i].race);  // a random race as it was drawn
    p.module = o.players[i].module;
    p.times = FrameStats(o.timeLimits);
    result.players.push_back(std::move(p));
  }

  int hardLimitMs = 0;
  for (const TimeLimit& l : o.timeLimits)
    hardLimitMs = std::max(hardLimitMs, l.ms);
  int replyTimeoutMs = hardLimitMs + kSlackMs;

  Seats seats;
  const PlayerProgram program;
  for (int i = 0; i < config.players(); ++i)
  {
    if (config.modules[i] == "idle")
      continue;
    std::string folder = folders.make(i);
    auto channel = std::make_unique<Channel>();
    if (!channel->down().send(kSetup, encode(playerSetup(config, i))))
      throw std::runtime_error("the players' setup does not fit the exchange");
    pid_t pid = program.start(*channel, libraries[i], folder, o.seed, o.memoryLimitMb);
    groups[i] = pid;
    seats.seats.push_back(Seat{i, pid, std::move(channel), true});
    checkStop();
  }

  std::unique_ptr<bwsim::World> world = makeWorld(config);
  HashTrace trace(o.hashTrace);
  std::vector<Completions> completedAs;  // by unit id
  std::vector<Report> reports(config.players());
  std::vector<bool> dropped(config.players(), false);
  std::vector<int> defeatedAt(config.players(), -1);

  auto drop = [&](Seat& s, const std::string& why, bool crashed, bool timedOut) {
    PlayerResult& p = result.players[s.slot];
    p.crashed = crashed;
    p.timedOut = timedOut;
    p.why = why;
    p.outFrame = world->frame();
    dropped[s.slot] = true;
    endGroup(s);
    reap(s, 0);
  };

  const int hostDivergesAt = testDivergenceFrame(-1);
  for (;;)
  {
    const int frame = world->frame();
    std::vector<bool> droppedNow(config.players(), false);
    for (Report& r : reports)
      r = Report();
    // What each player sent, taken only when it fits the host's own world: anything else drops
    // that player (a module shares its process with that copy of the world and can corrupt it).
    bool hostHashed = false;
    uint64_t hostHash = 0;
    int hashed = 0;
    std::vector<Seat*> diverged;
    for (Seat& s : seats.seats)
    {
      if (!s.live)
        continue;
      bool hung = false;
      std::string why =
          receiveReport(s, frame, replyTimeoutMs, o.hashEvery, *world, config.modules[s.slot], reports[s.slot], hung);
      if (why.empty() && reports[s.slot].hasHash)
      {
        if (!hostHashed)
          hostHash = world->stateHash();
        hostHashed = true;
        ++hashed;
        if (reports[s.slot].hash != hostHash)
          diverged.push_back(&s);
      }
      if (!why.empty())
      {
        drop(s, why, !hung, hung);
        droppedNow[s.slot] = true;
        reports[s.slot] = Report();
      }
    }
    if (!diverged.empty() && hashed >= 2 && static_cast<int>(diverged.size()) == hashed)
      throw std::runtime_error("the simulations diverged at frame " + std::to_string(frame) +
                               ": every player's state hash differs from the host's");
    for (Seat* s : diverged)
    {
      drop(*s, "its state hash differs from the host's at frame " + std::to_string(frame) + " (its world diverged)",
           true, false);
      droppedNow[s->slot] = true;
      reports[s->slot] = Report();
    }
    checkStop();

    for (Seat& s : seats.seats)
    {
      if (!s.live)
        continue;
      PlayerResult& p = result.players[s.slot];
      const Report& rep = reports[s.slot];
      if (rep.startMicros >= 0)
        p.times.addStart(rep.startMicros);
      p.times.addFrame(rep.frameMicros);
      for (const std::string& line : rep.screen)
        if (result.screen.size() < kMaxTextLines)
          result.screen.push_back(TextLine{frame, s.slot, line, false});
      if (const TimeLimit* l = p.times.limitReached())
      {
        drop(s,
             "reached the time limit: " + std::to_string(l->count) + (l->count == 1 ? " frame" : " frames") +
                 " over " + std::to_string(l->ms) + " ms",
             false, true);
        droppedNow[s.slot] = true;
        reports[s.slot].commands.clear();
        reports[s.slot].chat.clear();
        continue;
      }
      if (rep.ended)
      {
        const bwsim::PlayerState& ps = world->player(s.slot);
        if (ps.left)
        {
          p.left = true;
          p.why = "left the game";
          p.outFrame = ps.leftFrame;
        }
        reap(s, 5000);
      }
    }

    for (int slot = 0; slot < config.players(); ++slot)
      if (defeatedAt[slot] < 0 && world->player(slot).defeated)
        defeatedAt[slot] = frame;

    // Completions, as the host's world shows them: only a living unit counts, so the walk
    // needs only the ids the world still lists as live, not every unit ever made. A unit counts
    // once for each type it completes as: a Siege Tank back in a mode it held counts no more.
    // Each refinery a geyser's unit holds is a unit of its own; the Drone back from a cancelled
    // Extractor is the one that completed before.
    completedAs.resize(world->unitCount());
    for (int id : world->live())
    {
      const bwsim::UnitState& u = world->unit(id);
      Completions& done = completedAs[id];
      if (done.refineryDeaths != u.refineryDeaths)
        done = Completions{u.refineryDeaths, {}};
      std::vector<int>& types = done.types;
      if (u.cameBack && types.empty())
        types.push_back(u.type.getID());
      if (!u.alive || !u.completed || u.player < 0 || u.player >= config.players() ||
          std::find(types.begin(), types.end(), u.type.getID()) != types.end() || !countsAsCompleted(u.type))
        continue;
      types.push_back(u.type.getID());
      PlayerResult& p = result.players[u.player];
      const std::string& name = u.type.getName();
      if (p.completed[name]++ == 0)
        p.firstCompleted[name] = frame;
    }

    for (const SnapshotSpec& snap : o.snapshots)
      if (snap.frame == frame)
      {
        std::string error = writeSnapshot(*world, reports, snap.file);
        if (!error.empty())
          result.writeErrors.push_back(error);
      }

    if (world->isOver())
    {
      if (trace.active())
        trace.frame(frame, world->stateHash(), std::string());
      break;
    }

    // The frame's records in slot order, then issue order; a player who went out leaves.
    Step step;
    for (int slot = 0; slot < config.players(); ++slot)
    {
      if (droppedNow[slot] && !world->player(slot).left)
      {
        bwsim::Command leave;
        leave.player = slot;
        leave.type = bwsim::kCommandLeaveGame;
        step.commands.push_back(leave);
        continue;
      }
      for (const bwsim::Command& c : reports[slot].commands)
        if (c.player == slot)
          step.commands.push_back(c);
      for (const ChatRecord& c : reports[slot].chat)
        if (c.player == slot)
          step.chat.push_back(c);
    }
    std::string bytes = encode(step);
    if (trace.active())
      trace.frame(frame, world->stateHash(), bytes);
    // What the next frame's reports must carry (see kAskHash).
    const int next = frame + 1;
    uint8_t kind = kStep | (next % o.hashEvery == 0 ? kAskHash : 0);
    for (const SnapshotSpec& snap : o.snapshots)
      if (snap.frame == next)
        kind |= kAskDrawings;
    for (Seat& s : seats.seats)
      if (s.live && !s.channel->down().send(kind, bytes))
        throw std::runtime_error("the step of frame " + std::to_string(frame) + " does not fit the exchange");
    for (const bwsim::Command& c : step.commands)
      world->submit(c);
    for (const ChatRecord& c : step.chat)
    {
      world->submitChat(c.player, c.toAllies, c.text);
      if (result.chat.size() < kMaxTextLines)
        result.chat.push_back(TextLine{frame, c.player, c.text, c.toAllies});
    }
    world->step();
    world->forgetChatBefore(frame);
    if (world->frame() == hostDivergesAt)
      world->player(0).minerals += 1;
    applyScenario(*world, config.scenario, world->frame());
    checkStop();
  }

  for (Seat& s : seats.seats)
    reap(s, 5000);
  for (const std::string& error : folders.finish())
    result.writeErrors.push_back(error);
  checkStop();
  std::string traceError = trace.finish();
  if (!traceError.empty())
    result.writeErrors.push_back(traceError);

  // The result.
  result.frames = world->frame();
  bool anyWinner = false;
  for (int i = 0; i < config.players(); ++i)
    anyWinner = anyWinner || world->player(i).won;
  bool frameLimit = !anyWinner && result.frames >= o.frames;
  int lastOut = -1;
  std::string lastWay = "elimination";
  for (int i = 0; i < config.players(); ++i)
  {
    PlayerResult& p = result.players[i];
    const bwsim::PlayerState& ps = world->player(i);
    // Whoever went out lost, also when the others played on to the frame limit.
    bool out = ps.defeated || p.crashed || p.timedOut || p.left;
    p.result = ps.observer ? "draw" : ps.won ? "win" : out || !frameLimit ? "loss" : "draw";
    if (ps.won && result.winner < 0)
      result.winner = i;
    p.mineralsGathered = ps.gatheredMinerals;
    p.gasGathered = ps.gatheredGas;
    for (int r = 0; r < bwsim::kSupplyRaces; ++r)
      p.supplyUsed += ps.supplyUsed[r];
    for (int id = 0; id < world->unitCount(); ++id)
    {
      const bwsim::UnitState& u = world->unit(id);
      if (u.player != i)
        continue;
      p.kills += u.status.killCount;
      if (!countsAsUnit(u.type) || u.usedUp)
        continue;
      p.unitsLost += !u.alive;
      ++(u.alive ? p.alive : p.lost)[u.type.getName()];
    }
    // A refinery that died turned back into its geyser, which the walk finds neutral or another's.
    for (size_t t = 0; t < ps.refineriesLost.size(); ++t)
      if (ps.refineriesLost[t] > 0)
      {
        p.unitsLost += ps.refineriesLost[t];
        p.lost[BWAPI::UnitType(static_cast<int>(t)).getName()] += ps.refineriesLost[t];
      }
    for (size_t t = 0; t < ps.researched.size(); ++t)
      if (ps.researched[t])
        p.researched.push_back(BWAPI::TechType(static_cast<int>(t)).getName());
    for (size_t u = 0; u < ps.upgradeLevel.size(); ++u)
      if (ps.upgradeLevel[u] > 0)
        p.upgraded[BWAPI::UpgradeType(static_cast<int>(u)).getName()] = ps.upgradeLevel[u];
    // The match ended the way its last loser went out.
    bool failed = p.crashed || p.timedOut || p.left;
    int outFrame = failed ? p.outFrame : defeatedAt[i];
    if (!ps.won && !ps.observer && outFrame >= 0 && outFrame >= lastOut)
    {
      lastOut = outFrame;
      lastWay = p.crashed ? "crash" : p.timedOut ? "time-limit" : p.left ? "left" : "elimination";
    }
    if (!ps.won && ps.defeated && p.why.empty())
      p.why = "lost every building";
  }
  result.end = frameLimit ? "frame-limit" : lastWay;
  return result;
}
}  // namespace bwhost
