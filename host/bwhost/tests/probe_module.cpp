// A module that looks at the process it runs in and shows what it finds on its screen, which
// the JSON result keeps. Built once per PROBE:
//   1 (helpers): every 5th frame starts a helper the usual way (a child that starts the helper
//     and exits at once, waited for), and every 500th frame shows how many children it waited
//     for and how many of their exit statuses came back right; at frame 1500 it pauses until its
//     reaper has none of them left (a minute at the most) and shows how many are left;
//   2 (addresses): in onStart and at a few frames allocates blocks of several sizes (the largest
//     one the C library maps apart) and shows their addresses as offsets from its first;
//   3 (capabilities): shows the capability sets of /proc/self/status.
#include <BWAPI.h>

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
      showCapabilities();
  }

  void onFrame() override
  {
    const int frame = BWAPI::Broodwar->getFrameCount();
    if (PROBE == 1 && frame % 5 == 0)
      startHelper();
    if (PROBE == 1 && frame > 0 && frame % 500 == 0)
      BWAPI::Broodwar->printf("helpers %d, statuses right %d", started_, right_);
    if (PROBE == 1 && frame == 1500)
      BWAPI::Broodwar->printf("orphans left after a pause %d", orphansLeft());
    if (PROBE == 2 && (frame == 1 || frame == 10 || frame == 50))
      allocate(std::to_string(frame).c_str());
  }

private:
  void startHelper()
  {
    const pid_t child = ::fork();
    if (child == 0)
    {
      if (::fork() == 0)
      {
        ::usleep(20000);  // the helper's work, done after its starter is gone
        ::_exit(0);
      }
      ::_exit(7);
    }
    if (child < 0)
      return;
    ++started_;
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 7)
      ++right_;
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
    for (const char* set : {"CapInh", "CapPrm", "CapEff", "CapBnd", "CapAmb"})
    {
      const char* at = std::strstr(status, set);
      char hex[17] = "none";
      if (at != nullptr)
        std::sscanf(at + std::strlen(set) + 1, "%16s", hex);
      BWAPI::Broodwar->printf("%s %s", set, hex);
    }
  }

  int started_ = 0, right_ = 0;
  char* base_ = nullptr;
  std::vector<void*> blocks_;
};
}  // namespace

extern "C" BWAPI::AIModule* newAIModule(BWAPI::Game* game)
{
  BWAPI::Broodwar = game;
  return new ProbeModule();
}
