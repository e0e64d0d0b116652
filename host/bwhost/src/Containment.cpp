#include "Containment.h"

#include "Options.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <elf.h>
#include <linux/capability.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bwhost
{
namespace
{
// The processes whose parent is `parent`, from /proc (a child that exited and is not reaped yet
// included).
std::vector<pid_t> childrenOf(pid_t parent)
{
  std::vector<pid_t> out;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr)
    return out;
  while (const dirent* e = ::readdir(proc))
  {
    long long pid = 0;
    if (!parseInt(e->d_name, 1, INT_MAX, pid))
      continue;
    char path[64], line[512];
    std::snprintf(path, sizeof path, "/proc/%lld/stat", pid);
    FILE* f = std::fopen(path, "r");
    if (f == nullptr)
      continue;
    size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = '\0';
    // "PID (NAME) STATE PPID ...": the name may hold anything, so the fields follow its last ')'.
    const char* close = std::strrchr(line, ')');
    char state = 0;
    long ppid = 0;
    if (close != nullptr && std::sscanf(close + 1, " %c %ld", &state, &ppid) == 2 && ppid == parent)
      out.push_back(static_cast<pid_t>(pid));
  }
  ::closedir(proc);
  return out;
}
}  // namespace

void adoptOrphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0); }

void endStrays(const std::vector<pid_t>& players)
{
  // A child is ours until we reap it, so its id cannot pass to another process meanwhile. What
  // a killed stray leaves comes to us before it can be reaped, and shows in the next round.
  for (;;)
  {
    std::vector<pid_t> strays = childrenOf(::getpid());
    strays.erase(std::remove_if(strays.begin(), strays.end(),
                                [&](pid_t p) { return std::find(players.begin(), players.end(), p) != players.end(); }),
                 strays.end());
    if (strays.empty())
      return;
    for (pid_t p : strays)
      ::kill(p, SIGKILL);
    for (pid_t p : strays)
      while (::waitpid(p, nullptr, 0) < 0 && errno == EINTR)
      {
      }
  }
}

bool memoryLimitApplies()
{
#if defined(__SANITIZE_ADDRESS__)
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return false;
#else
  return true;
#endif
#else
  return true;
#endif
}

namespace
{
// Out of every capability set, so that the player cannot raise its limits again: the bounding
// set too, from which an exec as root gives back every capability.
void dropResourceCapability()
{
  if (::prctl(PR_CAPBSET_DROP, CAP_SYS_RESOURCE, 0, 0, 0) != 0 && ::prctl(PR_CAPBSET_READ, CAP_SYS_RESOURCE, 0, 0, 0) == 1 &&
      (::getuid() == 0 || ::geteuid() == 0))
    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);  // without CAP_SETPCAP: then the exec gives no more than is left
  ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_LOWER, CAP_SYS_RESOURCE, 0, 0);
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, sets) != 0)
    return;
  __user_cap_data_struct& word = sets[CAP_SYS_RESOURCE / 32];
  const __u32 bit = 1u << (CAP_SYS_RESOURCE % 32);
  word.effective &= ~bit;
  word.permitted &= ~bit;
  word.inheritable &= ~bit;
  ::syscall(SYS_capset, &header, sets);
}
}  // namespace

void limitPlayer(int limitMb)
{
  // The hard limit too, so that the module cannot raise it again.
  auto limit = [](int resource, rlim_t value) {
    rlimit r{};
    if (::getrlimit(resource, &r) == 0 && r.rlim_max != RLIM_INFINITY)
      value = std::min(value, r.rlim_max);
    r.rlim_cur = r.rlim_max = value;
    ::setrlimit(resource, &r);
  };
  if (limitMb > 0 && memoryLimitApplies())
    limit(RLIMIT_AS, static_cast<rlim_t>(limitMb) << 20);
  long long bytes = 0;
  const char* files = std::getenv("BWHOST_TEST_FILE_LIMIT");
  if (files != nullptr && parseInt(files, 0, LLONG_MAX, bytes))
  {
    std::signal(SIGXFSZ, SIG_IGN);
    limit(RLIMIT_FSIZE, static_cast<rlim_t>(bytes));
  }
  dropResourceCapability();
}

std::string outOfMemoryReason()
{
  rlimit r{};
  std::string reason;
  reason.reserve(128);
  // The reserved string itself goes back: a copy would be exactly as long as the text.
  if (!memoryLimitApplies() || ::getrlimit(RLIMIT_AS, &r) != 0 || r.rlim_cur == RLIM_INFINITY)
  {
    reason = "exception in a callback: std::bad_alloc";
    return reason;
  }
  char text[128];
  std::snprintf(text, sizeof text,
                "ran out of memory: an allocation failed at the memory limit of %llu MB (--memory-limit)",
                static_cast<unsigned long long>(r.rlim_cur >> 20));
  reason = text;
  return reason;
}

bool libraryOverMemoryLimit(int fd)
{
  rlimit r{};
  if (!memoryLimitApplies() || ::getrlimit(RLIMIT_AS, &r) != 0 || r.rlim_cur == RLIM_INFINITY)
    return false;
  Elf64_Ehdr header{};
  if (::pread(fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_phentsize != sizeof(Elf64_Phdr))
    return false;
  const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  uint64_t low = UINT64_MAX, high = 0;
  for (int i = 0; i < header.e_phnum; ++i)
  {
    Elf64_Phdr segment{};
    if (::pread(fd, &segment, sizeof segment, static_cast<off_t>(header.e_phoff + i * sizeof segment)) !=
        static_cast<ssize_t>(sizeof segment))
      return false;
    if (segment.p_type != PT_LOAD)
      continue;
    low = std::min(low, segment.p_vaddr & ~(page - 1));
    high = std::max(high, segment.p_vaddr + segment.p_memsz);
  }
  if (high <= low)
    return false;
  const size_t span = static_cast<size_t>((high - low + page - 1) & ~(page - 1));
  // Only the address space is asked for: nothing is touched or reserved.
  void* at = ::mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (at == MAP_FAILED)
    return errno == ENOMEM;
  ::munmap(at, span);
  return false;
}
}  // namespace bwhost
