// A module that looks at the process it runs in and shows what it finds on its screen, which
// the JSON result keeps. Built once per PROBE:
//   1 (helpers): every 5th frame starts a helper the usual way (a child that starts the helper
//     and exits at once, waited for), and every 500th frame shows how many children it waited
//     for, how many of their exit statuses came back right and how many of the helpers, once
//     orphaned, had its reaper for parent; at frame 1500 it pauses until its reaper has none of
//     them left (a minute at the most) and shows how many are left;
//   2 (addresses): in onStart and at a few frames allocates blocks of several sizes (the largest
//     one the C library maps apart) and shows their addresses as offsets from its first;
//   3 (capabilities): shows the capability sets of /proc/self/status and its session's id.
#include <BWAPI.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
class ProbeModule : public BWAPI::AIModule
{
public:
  ~ProbeModule() override
  {
    for (void* p : blocks_)
      std::free(p);
  }

  void onStart() override
  {
    if (PROBE == 2)
      allocate("start");
    if (PROBE == 3)
    {
      showCapabilities();
      BWAPI::Broodwar->printf("session %d", static_cast<int>(::getsid(0)));
    }
  }

  void onFrame() override
  {
    const int frame = BWAPI::Broodwar->getFrameCount();
    if (PROBE == 1 && frame % 5 == 0)
      startHelper();
    if (PROBE == 1 && frame > 0 && frame % 500 == 0)
      BWAPI::Broodwar->printf("helpers %d, statuses right %d, the reaper's %d", started_, right_, adopted_);
    if (PROBE == 1 && frame == 1500)
      BWAPI::Broodwar->printf("orphans left after a pause %d", orphansLeft());
    if (PROBE == 2 && (frame == 1 || frame == 10 || frame == 50))
      allocate(std::to_string(frame).c_str());
  }

private:
  // The helper waits to be let go (`gate` closed), so that once its starter is gone the module
  // can read whose child it became; the starter sends its id through `ids`.
  void startHelper()
  {
    int ids[2], gate[2];
    if (::pipe(ids) != 0)
      return;
    if (::pipe(gate) != 0)
    {
      ::close(ids[0]);
      ::close(ids[1]);
      return;
    }
    const pid_t child = ::fork();
    if (child == 0)
    {
      const pid_t helper = ::fork();
      if (helper == 0)
      {
        ::close(gate[1]);
        char byte = 0;
        while (::read(gate[0], &byte, 1) < 0 && errno == EINTR)
        {
        }
        ::_exit(0);
      }
      if (helper > 0 && ::write(ids[1], &helper, sizeof helper) != sizeof helper)
        ::_exit(1);
      ::_exit(7);
    }
    ::close(ids[1]);
    ::close(gate[0]);
    if (child > 0)
    {
      ++started_;
      int status = 0;
      if (::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 7)
        ++right_;
      // Its starter has exited, so it is an orphan now, and still running.
      pid_t helper = 0;
      if (::read(ids[0], &helper, sizeof helper) == sizeof helper && parentOf(helper) == ::getppid())
        ++adopted_;
    }
    ::close(ids[0]);
    ::close(gate[1]);
  }

  // The parent of process `pid` by its /proc status ("PPid:"), -1 when it cannot be read.
  static pid_t parentOf(pid_t pid)
  {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("PPid:", 0) == 0)
        return static_cast<pid_t>(std::atoi(line.c_str() + 5));
    return -1;
  }

  // The reaper's children other than this player (the helpers not reaped yet), once there are
  // none or a minute has passed: a reaper that reaps leaves none, however busy the machine is.
  static int orphansLeft()
  {
    const std::string reaper = std::to_string(::getppid());
    const pid_t self = ::getpid();
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;)
    {
      std::ifstream children("/proc/" + reaper + "/task/" + reaper + "/children");
      if (!children)
        return -1;
      int left = 0;
      for (pid_t p = 0; children >> p;)
        left += p != self;
      if (left == 0 || std::chrono::steady_clock::now() >= until)
        return left;
      ::usleep(10000);
    }
  }

  void allocate(const char* when)
  {
    std::string line = std::string("addresses ") + when + ":";
    for (size_t size : {24u, 200u, 5000u, 70000u, 1u << 20})
    {
      char* p = static_cast<char*>(std::malloc(size));
      if (base_ == nullptr)
        base_ = p;
      blocks_.push_back(p);
      line += " " + std::to_string(reinterpret_cast<intptr_t>(p) - reinterpret_cast<intptr_t>(base_));
    }
    BWAPI::Broodwar->printf("%s", line.c_str());
  }

  static void showCapabilities()
  {
    char status[8192];
    int in = ::open("/proc/self/status", O_RDONLY);
    ssize_t n = in >= 0 ? ::read(in, status, sizeof status - 1) : -1;
    if (in >= 0)
      ::close(in);
    status[n > 0 ? n : 0] = '\0';
    for (const char* set : {"CapInh", "CapPrm", "CapEff", "CapBnd", "CapAmb", "NoNewPrivs"})
    {
      const char* at = std::strstr(status, set);
      char hex[17] = "none";
      if (at != nullptr)
        std::sscanf(at + std::strlen(set) + 1, "%16s", hex);
      BWAPI::Broodwar->printf("%s %s", set, hex);
    }
  }

  int started_ = 0, right_ = 0, adopted_ = 0;
  char* base_ = nullptr;
  std::vector<void*> blocks_;
};
}  // namespace

extern "C" BWAPI::AIModule* newAIModule(BWAPI::Game* game)
{
  BWAPI::Broodwar = game;
  return new ProbeModule();
}
