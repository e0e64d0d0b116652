// The host's example module: sends its workers to mine and trains one more worker. It also
// shows on its screen what the host gives it (the seed, its force, what it hears and sees of
// its allies and enemies) and keeps a per-map cache file counting the matches it played, as a
// module that learns across matches does (written whole or not at all). Built several times
// with EXAMPLE_FAULT set, it also misbehaves in the ways the host must survive: a crash, an
// exception, a hang, leaving the game, frames that take too long, a forged report to the host,
// floods of chat and screen text, child processes that would outlive the match (in its group,
// or in a session of their own), allocations without bound, exceptions that end the player
// through the C++ runtime (out of a static initialiser as the library loads, or out of a
// noexcept function), and a frame with more to report than the exchange holds.
#include <BWAPI.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef EXAMPLE_FAULT
#define EXAMPLE_FAULT 0
#endif
#if EXAMPLE_FAULT == 6
#include "Channel.h"  // the host's side of the exchange, which the forger writes into
#endif

namespace
{
enum Fault
{
  None = 0,
  Crash = 1,
  Throw = 2,
  Hang = 3,
  Leave = 4,
  Slow = 5,
  Forge = 6,
  Spam = 7,
  Fork = 8,
  Escape = 9,
  Hog = 10,
  Starve = 11,
  LoadThrow = 12,
  LoadHog = 13,
  Noexcept = 14,
  Oversize = 15
};
constexpr int kFaultFrame = 30;

#if EXAMPLE_FAULT == 12 || EXAMPLE_FAULT == 13
// Throws out of the library's static initialisers, while the host loads it: a std::runtime_error,
// or the std::bad_alloc of a terabyte.
struct FailsAtLoad
{
  FailsAtLoad()
  {
    if (EXAMPLE_FAULT == LoadThrow)
      throw std::runtime_error("example fault at load");
    hoard = new char[size_t{1} << 40];
  }
  char* volatile hoard = nullptr;  // kept, so that the compiler keeps the allocation
} failsAtLoad;
#endif

[[noreturn]] void throwFault() { throw std::logic_error("example fault"); }
// Through a function that may not throw: the runtime ends the process.
void noexceptFault() noexcept { throwFault(); }

class ExampleModule : public BWAPI::AIModule
{
public:
  void onStart() override
  {
    BWAPI::Game* g = BWAPI::Broodwar;
    const char* seed = std::getenv("BWAI_SEED");
    g->printf("seed %s rand %d", seed ? seed : "unset", std::rand() % 1000);
    BWAPI::Force* force = g->self()->getForce();
    g->printf("force %s", force ? force->getName().c_str() : "none");
    cacheFile_ = "bwapi-data/BWTA/" + g->mapHash() + "_example.bwta";
    std::ifstream in(cacheFile_);
    if (!(in >> matches_))
      matches_ = 0;
    g->printf("cache %d", matches_);
  }

  // Through a temporary file, checked once closed (a full disk shows only then), so that a
  // failed write leaves the old cache as it was.
  void onEnd(bool) override
  {
    std::string tmp = cacheFile_ + ".tmp";
    std::ofstream out(tmp, std::ios::trunc);
    out << matches_ + 1 << "\n";
    out.close();
    if (!out || std::rename(tmp.c_str(), cacheFile_.c_str()) != 0)
      std::remove(tmp.c_str());
  }

  void onReceiveText(BWAPI::Player* player, std::string text) override
  {
    BWAPI::Broodwar->printf("heard %s: %s", player ? player->getName().c_str() : "?", text.c_str());
  }

  void onFrame() override
  {
    BWAPI::Game* g = BWAPI::Broodwar;
    int frame = g->getFrameCount();
    if (frame == kFaultFrame)
      fault();
    if (EXAMPLE_FAULT == Slow && frame > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (EXAMPLE_FAULT == Spam)
      for (int i = 0; i < 100; ++i)
      {
        g->sendText("%d %s", i, std::string(100, 'x').c_str());
        g->printf("%d %s", i, std::string(100, 'y').c_str());
      }
    if (frame == 10)
      g->sendText("gl hf");
    if (frame == 12 && !g->allies().empty())
      g->sendTextEx(true, "to my allies");
    if (frame == 20)
    {
      size_t allied = 0, enemy = 0;
      for (BWAPI::Player* p : g->allies())
        allied += p->getUnits().size();
      for (BWAPI::Player* p : g->enemies())
        enemy += p->getUnits().size();
      g->printf("sees %d allied units, %d enemy units", static_cast<int>(allied), static_cast<int>(enemy));
    }
    for (BWAPI::Unit* u : g->self()->getUnits())
    {
      if (u->getType().isResourceDepot())
      {
        g->drawCircleMap(u->getPosition().x(), u->getPosition().y(), 64, BWAPI::Colors::Yellow);
        if (!trained_ && u->isIdle() && g->self()->minerals() >= 50 && u->train(g->self()->getRace().getWorker()))
          trained_ = true;
      }
      else if (u->getType().isWorker() && u->isIdle())
      {
        BWAPI::Unit* best = nullptr;
        for (BWAPI::Unit* m : g->getMinerals())
          if (best == nullptr || u->getDistance(m) < u->getDistance(best))
            best = m;
        if (best != nullptr)
          u->gather(best);
      }
    }
  }

  void onSendText(std::string text) override { BWAPI::Broodwar->printf("typed %s", text.c_str()); }

private:
  void fault()
  {
    switch (EXAMPLE_FAULT)
    {
    case Crash: std::raise(SIGSEGV); break;
    case Throw: throw std::runtime_error("example fault");
    case Hang:
      for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
    case Leave: BWAPI::Broodwar->leaveGame(); break;
    case Forge: forgeReport(); break;
    case Fork: spawnLingerer(); break;
    case Escape: escape(); break;
    case Hog: hog(); break;
    case Starve: starve(); break;
    case Noexcept: noexceptFault(); break;
    case Oversize: oversize(); break;
    default: break;
    }
  }

  // Puts a report that ends early (kind 1, one byte) into the exchange with the host, as a
  // module that found the shared region among its mappings could, then ends its process at
  // once: the player's own report of the frame, which would take the forgery's place, never
  // comes, and a host that took the forgery learns at once that the player is gone.
  [[noreturn]] static void forgeReport()
  {
#if EXAMPLE_FAULT == 6
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
    {
      unsigned long from = 0, to = 0;
      char perms[5] = {};
      if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, perms) != 3 || std::string(perms) != "rw-s" ||
          to - from < 2 * bwhost::Mailbox::kHeaderBytes + bwhost::kMaxReport)
        continue;
      char* region = reinterpret_cast<char*>(from);
      auto* up = reinterpret_cast<bwhost::Mailbox::Header*>(region);
      region[bwhost::Mailbox::kHeaderBytes] = 0;
      up->length.store(1);
      up->kind.store(1);
      up->seq.fetch_add(1);
    }
#endif
    ::_exit(0);
  }

  // A frame's screen text of 10 MB, more than a report may hold.
  static void oversize()
  {
    const std::string line(250, 'z');
    for (int i = 0; i < 40000; ++i)
      BWAPI::Broodwar->printf("%s", line.c_str());
  }

  // A child that keeps writing to the game folder until someone ends it; the module notes its id.
  static void spawnLingerer()
  {
    pid_t child = fork();
    if (child > 0)
    {
      std::ofstream("lingerer.pid") << child << "\n";
      for (int i = 0; i < 6000 && !std::ifstream("lingerer.txt"); ++i)  // until it runs (a minute at the most)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (child != 0)
      return;
    for (int i = 0;; ++i)
    {
      std::ofstream("lingerer.txt", std::ios::app) << i << "\n";
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  [[noreturn]] static void lingerForever()
  {
    for (;;)
      ::pause();
  }

  // A child in a session of its own, out of its player's process group, and a grandchild whose
  // parent exits at once, both away from the player's output as daemons are; their ids go to
  // "escaped.pids".
  static void escape()
  {
    int pipe[2];
    if (::pipe(pipe) != 0)
      return;
    pid_t child = fork();
    if (child == 0)
    {
      ::setsid();
      int null = ::open("/dev/null", O_RDWR);
      for (int fd = 0; fd < 3; ++fd)
        ::dup2(null, fd);
      pid_t middle = fork();
      if (middle == 0)
      {
        pid_t grandchild = fork();
        if (grandchild == 0)
          lingerForever();
        if (::write(pipe[1], &grandchild, sizeof grandchild) != sizeof grandchild)
          ::_exit(1);
        ::_exit(0);
      }
      ::waitpid(middle, nullptr, 0);
      lingerForever();
    }
    pid_t grandchild = 0;
    if (child > 0 && ::read(pipe[0], &grandchild, sizeof grandchild) == sizeof grandchild)
      std::ofstream("escaped.pids") << child << "\n" << grandchild << "\n";
    ::close(pipe[0]);
    ::close(pipe[1]);
  }

  // Allocates until an allocation fails and lets the std::bad_alloc out of the callback, after
  // noting the process's address space then in "hoarded.txt" (without the heap: there is none).
  static void hog()
  {
    static std::vector<char*> hoard;
    hoard.reserve(1 << 20);
    try
    {
      for (;;)
        hoard.push_back(new char[16 << 20]);
    }
    catch (const std::bad_alloc&)
    {
      char status[8192];
      int in = ::open("/proc/self/status", O_RDONLY);
      ssize_t n = in >= 0 ? ::read(in, status, sizeof status - 1) : -1;
      ::close(in);
      status[n > 0 ? n : 0] = '\0';
      const char* size = std::strstr(status, "VmSize:");
      long kb = 0;
      if (size != nullptr && std::sscanf(size, "VmSize: %ld", &kb) == 1)
      {
        char text[32];
        int len = std::snprintf(text, sizeof text, "%ld\n", kb);
        int out = ::open("hoarded.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0)
        {
          if (::write(out, text, static_cast<size_t>(len)) != len)
          {
          }  // a short file, which the reader refuses
          ::close(out);
        }
      }
      throw;
    }
  }

  // Allocates as C code that never checks does, until it writes through the null pointer.
  static void starve()
  {
    for (;;)
    {
      volatile char* block = static_cast<volatile char*>(std::malloc(16 << 20));
      block[0] = 1;
    }
  }

  bool trained_ = false;
  std::string cacheFile_;
  int matches_ = 0;
};
}  // namespace

extern "C" BWAPI::AIModule* newAIModule(BWAPI::Game* game)
{
  BWAPI::Broodwar = game;
  return new ExampleModule();
}
