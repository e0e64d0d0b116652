#include "PlayerProcess.h"

#include "Containment.h"
#include "PlayerLaunch.h"
#include "Protocol.h"

#include <bwsim/GameView.h>
#include <bwsim/ModuleLoader.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <new>
#include <typeinfo>
#include <unistd.h>

namespace bwhost
{
namespace
{
using Clock = std::chrono::steady_clock;

// Collects what the module issues in a frame; the Step brings it back in the common order.
class Outbox final : public bwsim::CommandSink
{
public:
  void command(const bwsim::Command& c) override { commands.push_back(c); }
  void chat(int player, bool toAllies, const std::string& text) override
  {
    chats.push_back(ChatRecord{player, toAllies, text});
  }
  std::vector<bwsim::Command> commands;
  std::vector<ChatRecord> chats;
};

[[noreturn]] void quit(int code)
{
  std::fflush(nullptr);
  ::_exit(code);
}

// Copies nothing that fits, so that a player out of memory can still say so.
[[noreturn]] void crash(Channel& channel, const std::string& why)
{
  if (why.size() <= 1000)
    channel.up().send(kCrash, why);
  else
    channel.up().send(kCrash, why.substr(0, 1000));
  quit(3);
}

// A type as its source names it ("std::runtime_error"), or as the compiler does when it cannot.
std::string typeName(const std::type_info& type)
{
  int status = -1;
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && readable != nullptr ? readable : type.name();
  std::free(readable);
  return name;
}

// Ends the player with the exception in flight, thrown `where` ("in a callback"): out of
// memory as the limit, anything else by its type and text.
[[noreturn]] void crashOfException(Channel& channel, const char* where, const std::string& outOfMemory)
{
  std::string why;
  try
  {
    try
    {
      throw;
    }
    catch (const std::bad_alloc&)
    {
      crash(channel, outOfMemory);
    }
    catch (const std::exception& e)
    {
      why = std::string("exception ") + where + ": " + typeName(typeid(e)) + ": " + e.what();
    }
    catch (...)
    {
      const std::type_info* type = abi::__cxa_current_exception_type();
      why = std::string("exception ") + where + ": " +
            (type != nullptr ? "an exception of type " + typeName(*type) : std::string("an unknown exception"));
    }
  }
  catch (const std::bad_alloc&)  // no room left to name it
  {
    crash(channel, outOfMemory);
  }
  crash(channel, why);
}

// What the C++ runtime ends the player with through std::terminate (an exception that leaves a
// static initialiser of the library, a noexcept function or a destructor) is named through the
// exchange as a callback's exception is, not printed by the runtime. Only in the player's own
// thread: one of the module's threads goes the runtime's way, which the host sees as a death.
struct TerminateReport
{
  Channel* channel = nullptr;
  const std::string* outOfMemory = nullptr;
  const char* where = "while loading the module";
  std::terminate_handler runtimes = nullptr;
};
TerminateReport terminateReport;

[[noreturn]] void onTerminate()
{
  const TerminateReport& t = terminateReport;
  if (::gettid() != ::getpid())
  {
    t.runtimes();
    std::abort();
  }
  if (std::current_exception() == nullptr)
  {
    char why[128];
    std::snprintf(why, sizeof why, "std::terminate called %s, with no exception", t.where);
    crash(*t.channel, why);
  }
  crashOfException(*t.channel, t.where, *t.outOfMemory);
}

int64_t microsSince(Clock::time_point t0)
{
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
}

// Passes every callback to the module and times its onStart. The drawings of a frame stay in
// the view until the next, but frame 0's go once delivered: those it keeps, in every match, for
// a snapshot of frame 0. `drawn` counts the drawings of the last onFrame (onEnd may add more).
class TimedModule final : public BWAPI::AIModule
{
public:
  BWAPI::AIModule* inner = nullptr;
  const bwsim::GameView* view = nullptr;
  std::vector<bwsim::DrawRecord> startDrawings;
  size_t drawn = 0;
  bool started = false;
  int64_t startMicros = 0;
  void onStart() override
  {
    Clock::time_point t0 = Clock::now();
    inner->onStart();
    startMicros = microsSince(t0);
  }
  void onEnd(bool isWinner) override { inner->onEnd(isWinner); }
  void onFrame() override
  {
    inner->onFrame();
    drawn = view->drawings().size();
    if (!started)
      startDrawings = view->drawings();
    started = true;
  }
  void onSendText(std::string text) override { inner->onSendText(std::move(text)); }
  void onReceiveText(BWAPI::Player* player, std::string text) override { inner->onReceiveText(player, std::move(text)); }
  void onPlayerLeft(BWAPI::Player* player) override { inner->onPlayerLeft(player); }
  void onNukeDetect(BWAPI::Position target) override { inner->onNukeDetect(target); }
  void onUnitDiscover(BWAPI::Unit* unit) override { inner->onUnitDiscover(unit); }
  void onUnitEvade(BWAPI::Unit* unit) override { inner->onUnitEvade(unit); }
  void onUnitShow(BWAPI::Unit* unit) override { inner->onUnitShow(unit); }
  void onUnitHide(BWAPI::Unit* unit) override { inner->onUnitHide(unit); }
  void onUnitCreate(BWAPI::Unit* unit) override { inner->onUnitCreate(unit); }
  void onUnitDestroy(BWAPI::Unit* unit) override { inner->onUnitDestroy(unit); }
  void onUnitMorph(BWAPI::Unit* unit) override { inner->onUnitMorph(unit); }
  void onUnitRenegade(BWAPI::Unit* unit) override { inner->onUnitRenegade(unit); }
  void onSaveGame(std::string gameName) override { inner->onSaveGame(std::move(gameName)); }
  void onUnitComplete(BWAPI::Unit* unit) override { inner->onUnitComplete(unit); }
  void onPlayerDropped(BWAPI::Player* player) override { inner->onPlayerDropped(player); }
};

// The player's whole life; `outOfMemory` is what it says when an allocation fails, which every
// part of it may, under the limit, as the loader may.
[[noreturn]] void play(const PlayerSetup& setup, Channel& channel, pid_t host, const std::string& outOfMemory)
{
  const int slot = setup.slot;
  std::srand(setup.seed);
  // Reserved once: a report, whatever it holds, then costs the heap nothing.
  WireWriter out;
  out.reserve(kMaxReport + 1);

  const MatchConfig config = matchConfig(setup);
  std::unique_ptr<bwsim::World> world;
  Outbox outbox;
  std::unique_ptr<bwsim::GameView> view;
  BWAPI::AIModule* module = nullptr;
  TimedModule timed;
  try
  {
    world = makeWorld(config);
    view = std::make_unique<bwsim::GameView>(*world, slot, &outbox);
  }
  catch (const std::bad_alloc&)
  {
    crash(channel, outOfMemory);
  }
  catch (const std::exception& e)
  {
    crash(channel, e.what());
  }
  try
  {
    module = bwsim::loadModule(kModuleName, view.get());
    ::close(kModuleFd);
    timed.inner = module;
    timed.view = view.get();
    view->setModule(&timed);
    view->sync();
  }
  catch (const bwsim::ModuleLoadError& e)
  {
    crash(channel, libraryOverMemoryLimit(kModuleFd) ? outOfMemory : e.what());
  }
  catch (...)
  {
    crashOfException(channel, "while loading the module", outOfMemory);
  }

  auto injectSays = [&](int frame) {
    for (const SaySpec& s : setup.says)
      if (s.frame == frame)
        view->injectText(s.text);
  };

  // Frame 0's report carries the hash and the drawings; a Step asks for the next frame's.
  uint8_t asks = kAskHash | kAskDrawings;
  for (;;)
  {
    Report rep;
    rep.frame = world->frame();
    timed.drawn = 0;
    terminateReport.where = "in a callback";
    try
    {
      if (rep.frame == 0)
      {
        // onStart is timed on its own; the initial events and the first onFrame make frame 0.
        Clock::time_point t0 = Clock::now();
        view->deliverStart();
        rep.startMicros = timed.startMicros;
        rep.frameMicros = microsSince(t0) - timed.startMicros;
      }
      else
      {
        injectSays(rep.frame);
        Clock::time_point t0 = Clock::now();
        view->deliverFrame();
        rep.frameMicros = microsSince(t0);
      }
      const bwsim::PlayerState& me = world->player(slot);
      if (me.left || me.defeated || world->isOver())
      {
        Clock::time_point t0 = Clock::now();
        view->deliverEnd(me.won);
        rep.frameMicros += microsSince(t0);
        rep.ended = true;
      }
    }
    catch (...)
    {
      crashOfException(channel, "in a callback", outOfMemory);
    }
    terminateReport.where = "in the player's step of the world";
    rep.hasHash = (asks & kAskHash) != 0;
    if (rep.hasHash)
      rep.hash = world->stateHash();  // allocates nothing
    rep.commands.swap(outbox.commands);
    rep.chat.swap(outbox.chats);
    for (const bwsim::TextRecord& line : view->screen())  // the frame's lines
      rep.screen.push_back(line.text);
    const std::vector<bwsim::DrawRecord>& drawings = rep.frame == 0 ? timed.startDrawings : view->drawings();
    const size_t drawn = (asks & kAskDrawings) != 0 ? std::min(timed.drawn, drawings.size()) : 0;
    rep.screenX = view->getScreenPosition().x();
    rep.screenY = view->getScreenPosition().y();
    encode(rep, drawings.data(), drawn, out);
    if (!channel.up().send(kReport, out.bytes()))
      crash(channel, "a report larger than " + std::to_string(kMaxReport >> 20) + " MB");
    if (rep.ended)
    {
      delete module;
      quit(0);
    }

    Message m;
    try
    {
      if (channel.down().receive(m, -1, [host] { return ::getppid() == host; }) != ReadStatus::Ok ||
          (m.kind & kKindMask) != kStep)
        quit(1);
      asks = m.kind & ~kKindMask;
      Step step = decodeStep(m.payload);
      for (const bwsim::Command& c : step.commands)
        world->submit(c);
      for (const ChatRecord& c : step.chat)
        world->submitChat(c.player, c.toAllies, c.text);
      world->step();
      world->forgetChatBefore(world->frame() - 1);
      if (world->frame() == setup.divergeAt)
        world->player(slot).minerals += 1;
      applyScenario(*world, config.scenario, world->frame());
      view->sync();
    }
    catch (const std::bad_alloc&)
    {
      crash(channel, outOfMemory);
    }
    catch (const std::exception& e)
    {
      std::fprintf(stderr, "bwhost: player %d: %s\n", slot, e.what());
      quit(1);
    }
  }
}
}  // namespace

void runPlayer(const PlayerSetup& setup, Channel& channel, pid_t host)
{
  const std::string outOfMemory = outOfMemoryReason();  // made while there is memory
  terminateReport.channel = &channel;
  terminateReport.outOfMemory = &outOfMemory;
  terminateReport.runtimes = std::set_terminate(onTerminate);
  try
  {
    play(setup, channel, host, outOfMemory);
  }
  catch (const std::bad_alloc&)
  {
    crash(channel, outOfMemory);
  }
}
}  // namespace bwhost
