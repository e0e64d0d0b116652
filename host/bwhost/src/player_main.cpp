// bwplayer: one module player of a bwhost match. bwhost starts it in the player's game folder
// (PlayerLaunch.h) with the exchange and the module library as descriptors 3 and 4 and the
// player's setup as the exchange's first message; it takes no arguments and is not for use by
// hand. It forks at once: the child is the player, the parent its reaper.
#include "PlayerLaunch.h"
#include "PlayerProcess.h"
#include "Protocol.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The reaper, the process bwhost started, which no module code ever runs in: bwhost made it a
// subreaper before the exec, so the orphans of everything the player starts come to it, and it
// reaps each as it exits (the player's own children stay the player's, for its waitpid). It
// goes as the player goes; what it adopted and still runs then passes to bwhost, which ends it.
[[noreturn]] void reapFor(pid_t player)
{
  ::syscall(SYS_close_range, 3, ~0u, 0);
  for (;;)
  {
    int status = 0;
    const pid_t p = ::waitpid(-1, &status, 0);
    if (p == player)
      ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    if (p < 0 && errno != EINTR)
      ::_exit(1);
  }
}
}  // namespace

int main(int argc, char**)
{
  using namespace bwhost;
  // First of all, so that the player's address space is the same whatever the reaper does.
  const pid_t reaper = ::getpid();
  const pid_t player = ::fork();
  const int forkError = errno;
  if (player > 0)
    reapFor(player);
  // The player dies with its reaper, as the reaper does with bwhost.
  if (player == 0 && (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != reaper))
    return 1;
  // Its own buffer, so what a module prints costs the heap the same whatever stdout is.
  static char outBuffer[BUFSIZ];
  std::setvbuf(stdout, outBuffer, _IOLBF, sizeof outBuffer);
  const pid_t parent = ::getppid();
  Channel* channel = nullptr;
  try
  {
    channel = new Channel(kExchangeFd);
  }
  catch (const std::exception&)
  {
  }
  if (argc != 1 || channel == nullptr)
  {
    std::fputs("bwplayer: bwhost starts this program for each module player; it is not run by hand\n", stderr);
    return 2;
  }
  ::close(kExchangeFd);
  if (player < 0)
  {
    channel->up().send(kCrash, std::string("cannot start the player beside its reaper: ") + std::strerror(forkError));
    return 3;
  }
  PlayerSetup setup;
  try
  {
    Message m;
    if (channel->down().receive(m, 10000, [parent] { return ::getppid() == parent; }) != ReadStatus::Ok ||
        m.kind != kSetup)
      return 1;
    setup = decodePlayerSetup(m.payload);
  }
  catch (const std::exception& e)
  {
    channel->up().send(kCrash, std::string("a bad player setup: ") + e.what());
    return 3;
  }
  runPlayer(setup, *channel, parent);
}
