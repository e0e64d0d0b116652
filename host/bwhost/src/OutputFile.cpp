#include "OutputFile.h"

#include "Stop.h"

#include <cerrno>
#include <climits>
#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace bwhost
{
namespace
{
// Where a path leads once its links are resolved.
struct Target
{
  enum Kind
  {
    File,        // a regular file or nothing yet: replaced through a temporary beside it
    InPlace,     // anything else: opened and written into
    Descriptor,  // one of bwhost's own open descriptors: written through a copy of it
  };
  Kind kind = File;
  std::string path;  // File: the resolved file; InPlace: the path to open
  int fd = -1;       // Descriptor
  bool exists = false;
  mode_t mode = 0;
};

std::string folderOf(const std::string& path)
{
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The descriptor a link in /proc/PID/fd/ (or /proc/PID/task/TID/fd/) of this process stands
// for, or -1.
int ownDescriptor(const std::string& folder, const std::string& name)
{
  char* real = ::realpath(folder.c_str(), nullptr);
  if (real == nullptr)
    return -1;
  const std::string resolved = real;
  std::free(real);
  const std::string self = "/proc/" + std::to_string(::getpid()) + "/";
  const bool own = resolved.rfind(self, 0) == 0 && resolved.size() > 3 &&
                   resolved.compare(resolved.size() - 3, 3, "/fd") == 0 &&
                   (resolved.size() == self.size() + 2 || resolved.compare(self.size(), 5, "task/") == 0);
  if (!own || name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  return std::atoi(name.c_str());
}

// Follows the links at `path` one at a time; the failure's errno, or 0.
int resolve(const std::string& path, Target& t)
{
  std::string p = path;
  for (int hop = 0; hop < 40; ++hop)
  {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0)
    {
      if (errno != ENOENT)
        return errno;
      t.kind = Target::File;
      t.path = p;
      return nameOf(p).empty() ? EISDIR : 0;
    }
    if (S_ISLNK(st.st_mode))
    {
      // A link in /proc (a descriptor, /proc/self/...) may name no path at all ("pipe:[N]").
      const std::string folder = folderOf(p);
      struct statfs fs;
      if (::statfs(folder.c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC)
      {
        t.fd = ownDescriptor(folder, nameOf(p));
        t.kind = t.fd >= 0 ? Target::Descriptor : Target::InPlace;
        t.path = p;
        return 0;
      }
      char to[PATH_MAX];
      ssize_t n = ::readlink(p.c_str(), to, sizeof to);
      if (n < 0 || n == static_cast<ssize_t>(sizeof to))
        return n < 0 ? errno : ENAMETOOLONG;
      const std::string next(to, static_cast<size_t>(n));
      p = next[0] == '/' ? next : folderOf(p) + "/" + next;
      continue;
    }
    if (S_ISDIR(st.st_mode))
      return EISDIR;
    t.kind = S_ISREG(st.st_mode) ? Target::File : Target::InPlace;
    t.path = p;
    t.exists = true;
    t.mode = st.st_mode;
    return 0;
  }
  return ELOOP;
}

// The target's trouble without opening it: errno, or 0.
int targetProblem(const Target& t)
{
  if (t.kind == Target::Descriptor)
  {
    int flags = ::fcntl(t.fd, F_GETFL);
    return flags < 0 ? errno : (flags & O_ACCMODE) == O_RDONLY ? EBADF : 0;
  }
  if (t.kind == Target::InPlace && S_ISSOCK(t.mode))
    return ENXIO;  // what opening a socket gives
  if (t.kind == Target::InPlace)
    return ::access(t.path.c_str(), W_OK) == 0 ? 0 : errno;
  const std::string folder = folderOf(t.path);
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0)
    return errno;
  if (!S_ISDIR(st.st_mode))
    return ENOTDIR;
  return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

// A new file beside `name` in the folder `dir`, named by 64 random bits; -1 with errno.
int createTemporary(int dir, const std::string& name, std::string& temporary)
{
  for (int attempt = 0; attempt < 16; ++attempt)
  {
    unsigned long long bits = 0;
    if (::getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits))
      return -1;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", bits);
    temporary = "." + name.substr(0, 200) + suffix;
    int fd = ::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1;
}

std::string describe(const std::string& path, const std::string& why) { return "cannot write " + path + ": " + why; }

// A stop signal while an output waits ends the wait. bwhost's own handler for the signal runs as
// before; one that came before the wait was armed, or comes after it and before the call began,
// keeps the call from starting, so no call starts waiting after a stop. A signal at its default
// action needs none of this: it ends bwhost by itself.
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction ownHandlers[3];
volatile std::sig_atomic_t stopCaught = 0;
volatile std::sig_atomic_t waiting = 0;
sigjmp_buf beforeWait;

bool isHandler(const struct sigaction& a)
{
  return (a.sa_flags & SA_SIGINFO) != 0 || (a.sa_handler != SIG_DFL && a.sa_handler != SIG_IGN);
}

void onStopWhileWaiting(int sig, siginfo_t* info, void* context)
{
  stopCaught = sig;
  for (int i = 0; i < 3; ++i)
    if (kStopSignals[i] == sig && (ownHandlers[i].sa_flags & SA_SIGINFO) != 0)
      ownHandlers[i].sa_sigaction(sig, info, context);
    else if (kStopSignals[i] == sig)
      ownHandlers[i].sa_handler(sig);
  if (waiting != 0)
  {
    waiting = 0;
    siglongjmp(beforeWait, 1);
  }
}

// Runs `call` (an open or a write that may wait), again when another signal interrupts it: its
// result, or -1 with EINTR and `stopped` set to the stop signal that ended it.
template <class Call>
long untilStopped(Call call, int& stopped)
{
  sigset_t stops, before;
  sigemptyset(&stops);
  for (int sig : kStopSignals)
    sigaddset(&stops, sig);
  ::sigprocmask(SIG_BLOCK, &stops, &before);
  bool handled[3] = {};
  bool any = false;
  struct sigaction ours{};
  ours.sa_sigaction = onStopWhileWaiting;
  ours.sa_flags = SA_SIGINFO;
  ours.sa_mask = stops;
  for (int i = 0; i < 3; ++i)
  {
    ::sigaction(kStopSignals[i], nullptr, &ownHandlers[i]);
    handled[i] = isHandler(ownHandlers[i]);
    if (handled[i])
      ::sigaction(kStopSignals[i], &ours, nullptr);
    any = any || handled[i];
  }
  stopCaught = stopSignal;  // caught before this call was armed: it does not begin
  long result = -1;
  if (stopCaught == 0 && sigsetjmp(beforeWait, 1) == 0)
  {
    waiting = any;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);  // a stop held back until now jumps from here
    for (;;)
    {
      result = call();
      if (result >= 0 || errno != EINTR || stopCaught != 0)
        break;
    }
    ::sigprocmask(SIG_BLOCK, &stops, nullptr);
    waiting = 0;
  }
  const int error = errno;
  for (int i = 0; i < 3; ++i)
    if (handled[i])
      ::sigaction(kStopSignals[i], &ownHandlers[i], nullptr);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  if (stopCaught != 0)
  {
    stopped = stopCaught;
    errno = EINTR;
    return -1;
  }
  errno = error;
  return result;
}

ssize_t writeInPlace(void* cookie, const char* data, size_t size)
{
  auto* w = static_cast<OutputFile::InPlace*>(cookie);
  size_t done = 0;
  while (done < size && !w->abandoned && w->stopped == 0)
  {
    long n = untilStopped([&] { return static_cast<long>(::write(w->fd, data + done, size - done)); }, w->stopped);
    if (n < 0)
      break;
    done += static_cast<size_t>(n);
  }
  if (done == 0 && size > 0)
  {
    if (w->abandoned)
      errno = ECANCELED;
    return -1;
  }
  return static_cast<ssize_t>(done);
}

int closeInPlace(void* cookie)
{
  auto* w = static_cast<OutputFile::InPlace*>(cookie);
  int result = ::close(w->fd);
  w->fd = -1;
  return result;
}

FileKey keyOf(const struct stat& st) { return FileKey{st.st_dev, st.st_ino, "", S_ISCHR(st.st_mode)}; }
}  // namespace

std::string outputProblem(const std::string& path)
{
  Target t;
  int error = resolve(path, t);
  if (error == 0)
    error = targetProblem(t);
  if (error == ENXIO && t.kind == Target::InPlace && S_ISSOCK(t.mode))
    return "a socket, which cannot be opened";
  return error == 0 ? "" : std::strerror(error);
}

FileKey outputKey(const std::string& path)
{
  Target t;
  struct stat st;
  if (resolve(path, t) != 0)
    return FileKey{};
  if (t.kind == Target::Descriptor)
    return ::fstat(t.fd, &st) == 0 ? keyOf(st) : FileKey{};
  if (t.kind == Target::InPlace || t.exists)
    return ::stat(t.path.c_str(), &st) == 0 ? keyOf(st) : FileKey{};
  if (::stat(folderOf(t.path).c_str(), &st) != 0)
    return FileKey{};
  FileKey key = keyOf(st);
  key.name = nameOf(t.path);
  key.characterDevice = false;
  return key;
}

std::string outputPath(const std::string& path)
{
  Target t;
  return resolve(path, t) != 0 || t.kind == Target::Descriptor ? "" : t.path;
}

FileKey inputKey(const std::string& path)
{
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? keyOf(st) : FileKey{};
}

OutputFile::OutputFile(const std::string& path) : path_(path)
{
  Target t;
  int error = resolve(path, t);
  int fd = -1;
  if (error == 0 && t.kind == Target::Descriptor)
    fd = ::fcntl(t.fd, F_DUPFD_CLOEXEC, 0);
  else if (error == 0 && t.kind == Target::InPlace)
  {
    // Added to, not cut: the file behind another process's descriptor may hold its output.
    struct stat st;
    const int append = ::stat(t.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? O_APPEND : 0;
    fd = static_cast<int>(untilStopped(
        [&] { return static_cast<long>(::open(t.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | append)); },
        inPlace_.stopped));
    if (inPlace_.stopped != 0)
    {
      fail("stopped by signal " + std::to_string(inPlace_.stopped));
      throw Interrupted(inPlace_.stopped);
    }
  }
  else if (error == 0)
  {
    name_ = nameOf(t.path);
    folder_ = ::open(folderOf(t.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    fd = folder_ < 0 ? -1 : createTemporary(folder_, name_, temporary_);
    if (fd < 0)
      temporary_.clear();
    else if (t.exists)
      ::fchmod(fd, t.mode & 07777);  // the replacement keeps the old file's permissions
  }
  if (error == 0 && fd < 0)
    error = errno;
  if (error == 0 && t.kind != Target::File)
  {
    // Written through writeInPlace, where a stop signal ends a write that waits.
    inPlace_.fd = fd;
    if ((file_ = ::fopencookie(&inPlace_, "w", cookie_io_functions_t{nullptr, writeInPlace, nullptr, closeInPlace})) ==
        nullptr)
    {
      error = errno;
      ::close(fd);
      inPlace_.fd = -1;
    }
  }
  else if (error == 0 && (file_ = ::fdopen(fd, "w")) == nullptr)
  {
    error = errno;
    ::close(fd);
  }
  if (error != 0)
  {
    fail(error);
    close();
  }
}

OutputFile::~OutputFile()
{
  if (file_ == nullptr && temporary_.empty())
    return;
  fail("not finished");
  inPlace_.abandoned = true;  // no wait for a reader of what is dropped
  close();
}

void OutputFile::fail(int error) { fail(std::string(std::strerror(error))); }

void OutputFile::fail(const std::string& why)
{
  if (error_.empty())
    error_ = describe(path_, why);
}

void OutputFile::close()
{
  if (file_ != nullptr && std::fclose(file_) != 0)
    fail(errno);
  file_ = nullptr;
  if (!temporary_.empty() && error_.empty() && ::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0)
    fail(errno);
  if (!temporary_.empty() && !error_.empty())
    ::unlinkat(folder_, temporary_.c_str(), 0);
  temporary_.clear();
  if (folder_ >= 0)
    ::close(folder_);
  folder_ = -1;
}

std::string OutputFile::finish()
{
  if (file_ != nullptr && std::fflush(file_) != 0)
    fail(errno);
  else if (file_ != nullptr && std::ferror(file_))
    fail(EIO);  // a failure its writer did not note
  close();
  if (inPlace_.stopped != 0)
    throw Interrupted(inPlace_.stopped);
  return error_;
}

std::string writeOutput(const std::string& path, const std::string& text)
{
  OutputFile out(path);
  if (out.file() != nullptr && std::fwrite(text.data(), 1, text.size(), out.file()) != text.size())
    out.fail(errno);
  return out.finish();
}
}  // namespace bwhost
