#include "Referee.h"

#include "GameFolders.h"
#include "HashTrace.h"
#include "PlayerProcess.h"
#include "Protocol.h"
#include "Snapshot.h"

#include <BWAPI/TechType.h>
#include <BWAPI/UpgradeType.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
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

struct Seat
{
  int slot = -1;
  pid_t pid = -1;
  int toChild = -1, fromChild = -1;
  bool live = false;
};

void closeFd(int& fd)
{
  if (fd >= 0)
    ::close(fd);
  fd = -1;
}

// Waits up to `ms` for the child to exit, then kills it.
void reap(Seat& s, int ms)
{
  if (s.pid < 0)
    return;
  for (int waited = 0;; waited += 10)
  {
    int status = 0;
    pid_t r = ::waitpid(s.pid, &status, WNOHANG);
    if (r == s.pid || (r < 0 && errno != EINTR))
      break;
    if (waited >= ms)
    {
      ::kill(s.pid, SIGKILL);
      while (::waitpid(s.pid, &status, 0) < 0 && errno == EINTR)
      {
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  s.pid = -1;
  s.live = false;
  closeFd(s.toChild);
  closeFd(s.fromChild);
}

// Every player process of the match; the destructor ends whatever is still running.
struct Seats
{
  std::vector<Seat> seats;
  ~Seats()
  {
    for (Seat& s : seats)
    {
      if (s.pid > 0)
        ::kill(s.pid, SIGKILL);
      reap(s, 0);
    }
  }
};

bool countsAsCompleted(BWAPI::UnitType t)
{
  return t != BWAPI::UnitTypes::Zerg_Larva && t != BWAPI::UnitTypes::Zerg_Egg && t != BWAPI::UnitTypes::Zerg_Cocoon &&
         t != BWAPI::UnitTypes::Zerg_Lurker_Egg;
}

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
  GameFolders folders(o.gameDir, dataDir, o.keepCaches, config.terrain.hash);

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
  for (int i = 0; i < config.players(); ++i)
  {
    if (config.modules[i] == "idle")
      continue;
    std::string folder = folders.make(i);
    int down[2], up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0)
      throw std::runtime_error("cannot make the pipes of a player process");
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid < 0)
      throw std::runtime_error("cannot start a player process");
    if (pid == 0)
    {
      for (Seat& s : seats.seats)
      {
        closeFd(s.toChild);
        closeFd(s.fromChild);
        s.pid = -1;
      }
      ::close(down[1]);
      ::close(up[0]);
      runPlayer(config, i, down[0], up[1], folder);
    }
    ::close(down[0]);
    ::close(up[1]);
    seats.seats.push_back(Seat{i, pid, down[1], up[0], true});
  }

  std::unique_ptr<bwsim::World> world = makeWorld(config);
  HashTrace trace(o.hashTrace);
  std::vector<int> counted;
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
    if (s.pid > 0)
      ::kill(s.pid, SIGKILL);
    reap(s, 0);
  };

  for (;;)
  {
    const int frame = world->frame();
    std::vector<bool> droppedNow(config.players(), false);
    for (Report& r : reports)
      r = Report();
    for (Seat& s : seats.seats)
    {
      if (!s.live)
        continue;
      Message m;
      ReadStatus status = ReadStatus::Closed;
      std::string error;
      try
      {
        status = readMessage(s.fromChild, replyTimeoutMs, m);
      }
      catch (const WireError& e)
      {
        error = e.what();
      }
      if (status == ReadStatus::Timeout)
      {
        drop(s, "no answer within " + std::to_string(replyTimeoutMs) + " ms (hung)", false, true);
        droppedNow[s.slot] = true;
        continue;
      }
      if (!error.empty() || status == ReadStatus::Closed || m.kind == kCrash || m.kind != kReport)
      {
        std::string why = m.kind == kCrash && status == ReadStatus::Ok ? m.payload : "the player process died";
        drop(s, why, true, false);
        droppedNow[s.slot] = true;
        continue;
      }
      Report rep;
      try
      {
        rep = decodeReport(m.payload);
      }
      catch (const WireError& e)
      {
        throw std::runtime_error("player " + std::to_string(s.slot) + " sent a bad report: " + e.what());
      }
      if (rep.frame != frame)
        throw std::runtime_error("player " + std::to_string(s.slot) + " reported frame " + std::to_string(rep.frame) +
                                 " at frame " + std::to_string(frame));
      if (rep.hasHash && rep.hash != world->stateHash())
        throw std::runtime_error("the simulations diverged at frame " + std::to_string(frame) + ": player " +
                                 std::to_string(s.slot) + "'s state hash differs from the host's");
      PlayerResult& p = result.players[s.slot];
      if (rep.startMicros >= 0)
        p.times.addStart(rep.startMicros);
      p.times.addFrame(rep.frameMicros);
      for (const std::string& line : rep.screen)
        if (result.screen.size() < kMaxTextLines)
          result.screen.push_back(TextLine{frame, s.slot, line, false});
      reports[s.slot] = std::move(rep);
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
      if (reports[s.slot].ended)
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

    // Completions, as the host's world shows them.
    counted.resize(world->unitCount(), -1);
    for (int id = 0; id < world->unitCount(); ++id)
    {
      const bwsim::UnitState& u = world->unit(id);
      if (!u.alive || !u.completed || u.player < 0 || u.player >= config.players() || counted[id] == u.type.getID() ||
          !countsAsCompleted(u.type))
        continue;
      counted[id] = u.type.getID();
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
    trace.frame(frame, world->stateHash(), bytes);
    for (Seat& s : seats.seats)
      if (s.live && !writeMessage(s.toChild, kStep, bytes))
        drop(s, "the player process died", true, false);
    for (const bwsim::Command& c : step.commands)
      world->submit(c);
    for (const ChatRecord& c : step.chat)
      world->submitChat(c.player, c.toAllies, c.text);
    world->step();
    applyScenario(*world, config.scenario, world->frame());
  }

  for (Seat& s : seats.seats)
    reap(s, 5000);
  folders.finish();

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
      p.unitsLost += u.player == i && !u.alive;
      p.kills += u.player == i ? u.status.killCount : 0;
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
  for (const bwsim::ChatLine& c : world->chat())
    if (result.chat.size() < kMaxTextLines)
      result.chat.push_back(TextLine{c.frame, c.player, c.text, c.toAllies});
  return result;
}
}  // namespace bwhost
