#include "PlayerLaunch.h"

#include "Containment.h"
#include "Protocol.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/personality.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bwhost
{
namespace
{
constexpr int kProgramFd = 5;  // the player program itself, closed by its exec
static_assert(kExchangeFd == 3 && kModuleFd == 4, "placeDescriptors puts them in this order");
constexpr rlim_t kStackBytes = 8u << 20;

// The directory of bwhost's own binary.
std::string ownDirectory()
{
  std::vector<char> path(4096);
  ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0)
    throw std::runtime_error("cannot find bwhost's own binary");
  std::string self(path.data(), static_cast<size_t>(n));
  return self.substr(0, self.rfind('/'));
}

[[noreturn]] void fail(Channel& channel, const std::string& why)
{
  channel.up().send(kCrash, why + ": " + std::strerror(errno));
  ::_exit(3);
}

// Puts `fds` at 3, 4, 5 ... in order, open across the exec but the last, and closes the rest.
bool placeDescriptors(std::vector<int> fds)
{
  for (int& fd : fds)  // above the targets first, so no target overwrites a source
    if ((fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 64)) < 0)
      return false;
  for (size_t i = 0; i < fds.size(); ++i)
  {
    int target = 3 + static_cast<int>(i);
    if (::dup2(fds[i], target) != target)
      return false;
  }
  if (::fcntl(3 + static_cast<int>(fds.size()) - 1, F_SETFD, FD_CLOEXEC) != 0)
    return false;
  int from = 3 + static_cast<int>(fds.size());
  if (::syscall(SYS_close_range, from, ~0u, 0) != 0)
    for (int fd = from; fd < 65536; ++fd)
      ::close(fd);
  return true;
}

// BWAI_SEED, and in the sanitizer build the sanitizers' own settings.
std::vector<std::string> playerEnvironment(uint32_t seed)
{
  std::vector<std::string> env{"BWAI_SEED=" + std::to_string(seed)};
#if defined(__SANITIZE_ADDRESS__)
  for (char** e = environ; *e != nullptr; ++e)
    for (const char* prefix : {"ASAN_", "UBSAN_", "LSAN_"})
      if (std::strncmp(*e, prefix, std::strlen(prefix)) == 0)
        env.push_back(*e);
#endif
  return env;
}
}  // namespace

std::string playerProgramPath() { return ownDirectory() + "/bwplayer"; }

PlayerProgram::PlayerProgram()
{
  std::string path = playerProgramPath();
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0)
    throw std::runtime_error("cannot open the player program " + path + ": " + std::strerror(errno));
  // Asked here, once: the same call in each child then succeeds or is not made.
  errno = EPERM;  // what a refusal that leaves no reason means
  int current = ::personality(0xffffffff);
  if (current != -1 && ::personality(static_cast<unsigned long>(current) | ADDR_NO_RANDOMIZE) != -1 &&
      (::personality(0xffffffff) & ADDR_NO_RANDOMIZE) != 0)
  {
    persona_ = current | ADDR_NO_RANDOMIZE;
    ::personality(static_cast<unsigned long>(current));
  }
  else
    std::fprintf(stderr,
                 "bwhost: warning: the system refuses to switch address-space randomisation off (%s); a module "
                 "that orders its objects by address may play differently from run to run\n",
                 std::strerror(errno));
}

PlayerProgram::~PlayerProgram()
{
  if (fd_ >= 0)
    ::close(fd_);
}

pid_t PlayerProgram::start(Channel& channel, const std::string& module, const std::string& folder,
                           uint32_t seed, int memoryLimitMb) const
{
  std::vector<std::string> env = playerEnvironment(seed);
  std::vector<char*> envp;
  for (std::string& e : env)
    envp.push_back(&e[0]);
  envp.push_back(nullptr);
  char name[] = "bwplayer";
  char* argv[] = {name, nullptr};
  std::fflush(nullptr);
  const pid_t host = ::getpid();
  // Closed by the child once it leads its session: only the child can make one, and bwhost ends
  // the player by its group, which must exist by then.
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("cannot start a player process: ") + std::strerror(errno));
  pid_t pid = ::fork();
  if (pid != 0)
  {
    ::close(ready[1]);
    char byte;
    while (pid > 0 && ::read(ready[0], &byte, 1) < 0 && errno == EINTR)
    {
    }
    ::close(ready[0]);
    if (pid < 0)
      throw std::runtime_error("cannot start a player process");
    return pid;
  }
  // A session and so a group of its own, which ends with it, and no life beyond bwhost's. The
  // session, because Linux schedules each session as one group (autogroup) that shares the
  // cores with the others: in bwhost's, a build or another match started from the same shell
  // would share the players' part.
  for (int sig : {SIGTERM, SIGINT, SIGHUP})
    std::signal(sig, SIG_DFL);
  ::setsid();
  ::close(ready[0]);
  ::close(ready[1]);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != host)
    ::_exit(1);
  if (::chdir(folder.c_str()) != 0)
    fail(channel, "cannot enter the game folder " + folder);
  int library = ::open(module.c_str(), O_RDONLY | O_CLOEXEC);
  if (library < 0)
    fail(channel, "cannot open the module library " + module);
  if (persona_ != -1)
    ::personality(static_cast<unsigned long>(persona_));
  struct rlimit stack;
  if (::getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_max >= kStackBytes)
  {
    stack.rlim_cur = kStackBytes;
    ::setrlimit(RLIMIT_STACK, &stack);
  }
  // Both carry over the exec, as does what limitPlayer ignores.
  adoptOrphans();
  limitPlayer(memoryLimitMb);
  if (!placeDescriptors({channel.fd(), library, fd_}))
    fail(channel, "cannot hand the player its descriptors");
  ::fexecve(kProgramFd, argv, envp.data());
  fail(channel, "cannot start the player program");
}

std::string withModulePath(std::string reason, const std::string& module)
{
  for (size_t at = reason.find(kModuleName); at != std::string::npos; at = reason.find(kModuleName, at + module.size()))
    reason.replace(at, std::strlen(kModuleName), module);
  return reason;
}
}  // namespace bwhost
