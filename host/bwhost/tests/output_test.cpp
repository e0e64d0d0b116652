// Whether an output path can be written, told before the match from the path alone.
#include "OutputFile.h"
#include "Stop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace bwhost;

namespace
{
namespace fs = std::filesystem;

struct OutputPaths : testing::Test
{
  fs::path root = fs::path(testing::TempDir()) / ("bwhost_outputs_" + std::to_string(getpid()));
  void SetUp() override
  {
    fs::remove_all(root);
    fs::create_directories(root / "folder");
    std::ofstream(root / "file") << "x";
    fs::create_symlink("loop", root / "loop");
    fs::create_symlink("file", root / "link");
  }
  void TearDown() override { fs::remove_all(root); }
  std::string at(const std::string& name) const { return (root / name).string(); }
  // The memory device `name` (/dev/null is minor 3, /dev/full 7) to write into. Root gets a copy
  // made in the test's folder, so that a fault that replaces the file it writes cannot replace
  // the machine's own; empty where root cannot make one.
  std::string device(const std::string& name, unsigned minor) const
  {
    if (geteuid() != 0)
      return "/dev/" + name;
    return ::mknod(at(name).c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0 ? at(name) : "";
  }
  std::string read(const std::string& name) const
  {
    std::ifstream f(root / name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // The names in the test's folder: no temporary is ever left behind.
  std::vector<std::string> names() const
  {
    std::vector<std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(root))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(OutputPaths, TheProblemIsTheOneTheWriteWouldMeet)
{
  const std::string tooLong(300, 'n');  // past the 255 bytes of a name
  struct Case
  {
    std::string path;
    std::string problem;
    bool resolved;  // its links resolve to a place
  };
  const Case cases[] = {
      {at("new.json"), "", true},
      {at("file"), "", true},
      {at("link"), "", true},
      {"/dev/null", "", true},
      {at("folder"), "Is a directory", false},
      {at("folder") + "/", "Is a directory", false},
      {at("new") + "/", "Is a directory", false},
      {at("file/x"), "Not a directory", false},
      {at("missing/x.json"), "No such file or directory", true},
      {at(tooLong), "File name too long", false},
      {at("folder/" + tooLong + "/x"), "File name too long", false},
      {at("loop"), "Too many levels of symbolic links", false},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(outputProblem(c.path), c.problem) << c.path.substr(0, 120);
    EXPECT_EQ(!outputPath(c.path).empty(), c.resolved) << c.path.substr(0, 120);
  }
  EXPECT_EQ(outputPath(at("link")), at("file"));
  EXPECT_FALSE(outputKey(at(tooLong)).known());
  EXPECT_TRUE(outputKey(at("new.json")).known());
}
// A regular file is replaced whole, keeping its permissions; a link at the path stays a link and
// its file is what changes.
TEST_F(OutputPaths, ARegularFileIsReplacedWholeAndALinkStaysALink)
{
  ASSERT_EQ(writeOutput(at("new.json"), "one"), "");
  EXPECT_EQ(read("new.json"), "one");
  ::chmod(at("file").c_str(), 0640);
  const ino_t before = inputKey(at("file")).inode;
  ASSERT_EQ(writeOutput(at("link"), "two"), "");
  EXPECT_EQ(read("file"), "two");
  EXPECT_TRUE(fs::is_symlink(root / "link"));
  EXPECT_NE(inputKey(at("file")).inode, before);  // a new file renamed over the old
  EXPECT_EQ(fs::status(root / "file").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A relative link is read from the link's own folder.
  fs::create_symlink("../file", root / "folder" / "up");
  ASSERT_EQ(writeOutput(at("folder/up"), "three"), "");
  EXPECT_EQ(read("file"), "three");
  ASSERT_EQ(writeOutput(at("file"), ""), "");
  EXPECT_EQ(read("file"), "");
  EXPECT_EQ(names(), (std::vector<std::string>{"file", "folder", "link", "loop", "new.json"}));
}

// A file not finished, or one whose write failed, leaves the old file as it was.
TEST_F(OutputPaths, AnUnfinishedOrFailedWriteLeavesTheOldFile)
{
  {
    OutputFile out(at("file"));
    ASSERT_NE(out.file(), nullptr);
    EXPECT_EQ(out.error(), "");
    std::fputs("dropped", out.file());
  }
  EXPECT_EQ(read("file"), "x");
  {
    OutputFile out(at("file"));
    std::fputs("dropped", out.file());
    out.fail("the first fault");
    out.fail(ENOSPC);
    EXPECT_EQ(out.error(), "cannot write " + at("file") + ": the first fault");
    EXPECT_EQ(out.finish(), "cannot write " + at("file") + ": the first fault");
  }
  EXPECT_EQ(read("file"), "x");
  {
    OutputFile out(at("fresh"));
    out.fail(ENOSPC);
    EXPECT_EQ(out.finish(), "cannot write " + at("fresh") + ": No space left on device");
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"file", "folder", "link", "loop"}));
  OutputFile folder(at("folder"));
  EXPECT_EQ(folder.file(), nullptr);
  EXPECT_EQ(folder.error(), "cannot write " + at("folder") + ": Is a directory");
  EXPECT_EQ(writeOutput(at("missing/x"), "x"), "cannot write " + at("missing/x") + ": No such file or directory");
  // A full device refuses the bytes, and stays the device.
  const std::string full = device("full", 7);
  if (!full.empty())
  {
    EXPECT_EQ(writeOutput(full, "x"), "cannot write " + full + ": No space left on device");
    struct stat st;
    ASSERT_EQ(::lstat(full.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
  }
}

// What is not a regular file is written into: a FIFO stays one, and one of bwhost's own
// descriptors is written through, by any of the names /proc gives it; one open only for reading,
// or a socket, is refused.
TEST_F(OutputPaths, AFifoOrAnOwnDescriptorIsWrittenInto)
{
  const std::string fifo = at("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(outputProblem(fifo), "");
  ASSERT_EQ(writeOutput(fifo, "through the fifo"), "");
  char got[64] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 16);
  EXPECT_EQ(std::string(got), "through the fifo");
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(root / "fifo"));

  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string pid = std::to_string(::getpid()), w = std::to_string(ends[1]), r = std::to_string(ends[0]);
  const std::vector<std::string> paths{"/dev/fd/" + w, "/proc/self/fd/" + w, "/proc/" + pid + "/fd/" + w,
                                       "/proc/" + pid + "/task/" + pid + "/fd/" + w, "/proc/thread-self/fd/" + w};
  for (const std::string& path : paths)
  {
    EXPECT_EQ(outputProblem(path), "") << path;
    EXPECT_EQ(outputPath(path), "") << path;  // no file to name
    EXPECT_EQ(outputKey(path) == outputKey("/dev/fd/" + w), true) << path;
    ASSERT_EQ(writeOutput(path, path), "") << path;
    std::string text(path.size(), '\0');
    EXPECT_EQ(::read(ends[0], &text[0], text.size()), static_cast<ssize_t>(text.size())) << path;
    EXPECT_EQ(text, path);
  }
  EXPECT_EQ(outputProblem("/dev/fd/" + r), "Bad file descriptor");
  EXPECT_EQ(outputProblem("/proc/self/fd/" + r), "Bad file descriptor");
  ::close(ends[0]);
  ::close(ends[1]);

  const std::string socketPath = at("socket");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(outputProblem(socketPath), "a socket, which cannot be opened");
  EXPECT_EQ(writeOutput(socketPath, "x"), "cannot write " + socketPath + ": No such device or address");
  ::close(sock);
}

// Only bwhost's own descriptors are written through a copy, so one open only for reading is
// refused by every name /proc gives it; another process's descriptor is opened by its name as
// any file is, which for a pipe's reading end gives a writable pipe.
TEST_F(OutputPaths, OnlyItsOwnDescriptorsAreWrittenThroughACopy)
{
  int ends[2], hold[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::pipe(hold), 0);
  const std::string pid = std::to_string(::getpid()), r = std::to_string(ends[0]);
  for (const std::string& path : {"/dev/fd/" + r, "/proc/self/fd/" + r, "/proc/" + pid + "/fd/" + r,
                                  "/proc/" + pid + "/task/" + pid + "/fd/" + r, "/proc/thread-self/fd/" + r})
    EXPECT_EQ(outputProblem(path), "Bad file descriptor") << path;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0)
  {
    char byte;
    ::close(hold[1]);
    ::_exit(::read(hold[0], &byte, 1) < 0 ? 1 : 0);  // alive, holding the pipe, until the test lets go
  }
  ::close(hold[0]);
  const std::string other = std::to_string(child);
  for (const std::string& path : {"/proc/" + other + "/fd/" + r, "/proc/" + other + "/task/" + other + "/fd/" + r})
    EXPECT_EQ(outputProblem(path), "") << path;
  ::close(hold[1]);
  ::waitpid(child, nullptr, 0);
  ::close(ends[0]);
  ::close(ends[1]);
}

// A fifo is written in place, so its own write permission decides, never its folder's: one the
// writer may not write is refused though anyone may write the folder. Root may write any, so as
// root the check runs as nobody in a child.
TEST_F(OutputPaths, AFifoItsWriterMayNotWriteIsRefusedInAnOpenFolder)
{
  ASSERT_EQ(::mkfifo(at("closed").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(at("open").c_str(), 0600), 0);
  fs::permissions(at("closed"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(at("open"), fs::perms::all);
  fs::permissions(root, fs::perms::all);
  const auto problems = [&] { return outputProblem(at("closed")) + "|" + outputProblem(at("open")); };
  std::string seen;
  if (geteuid() != 0)
    seen = problems();
  else
  {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
      ::close(ends[0]);
      const std::string told = ::setgid(65534) == 0 && ::setuid(65534) == 0 ? problems() : "no setuid";
      _exit(::write(ends[1], told.data(), told.size()) == static_cast<ssize_t>(told.size()) ? 0 : 1);
    }
    ::close(ends[1]);
    char got[256];
    for (ssize_t n; (n = ::read(ends[0], got, sizeof got)) > 0;)
      seen.append(got, static_cast<size_t>(n));
    ::close(ends[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (seen == "no setuid")
      GTEST_SKIP() << "cannot become nobody here";
  }
  EXPECT_EQ(seen, "Permission denied|");
}

int openDescriptors()
{
  return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Every write, done, failed or abandoned, closes what it opened.
TEST_F(OutputPaths, NoWriteLeavesADescriptorOpen)
{
  const int before = openDescriptors();
  EXPECT_EQ(writeOutput(at("new"), "a"), "");
  EXPECT_EQ(writeOutput(at("link"), "b"), "");
  EXPECT_NE(writeOutput(at("folder"), "c"), "");
  const std::string full = device("full", 7), null = device("null", 3);
  if (!full.empty() && !null.empty())
  {
    EXPECT_NE(writeOutput(full, "d"), "");
    EXPECT_EQ(writeOutput(null, "e"), "");
  }
  {
    OutputFile dropped(at("file"));
    std::fputs("f", dropped.file());
  }
  EXPECT_EQ(openDescriptors(), before);
}

volatile std::sig_atomic_t termCalls = 0, otherCalls = 0;
void onTerm(int, siginfo_t*, void*) { termCalls = termCalls + 1; }
void onOther(int) { otherCalls = otherCalls + 1; }

// A stop signal that ends a waiting write runs the program's own handler of that signal once, and
// the handler of no other stop signal; one the program ignores stays ignored.
TEST_F(OutputPaths, AStopEndingAWaitRunsOnlyThatSignalsOwnHandler)
{
  const std::string fifo = at("unread");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0)
  {
    struct sigaction term{}, other{};
    term.sa_sigaction = onTerm;
    term.sa_flags = SA_SIGINFO;
    other.sa_handler = onOther;
    ::sigaction(SIGTERM, &term, nullptr);
    ::sigaction(SIGHUP, &other, nullptr);
    ::signal(SIGINT, SIG_IGN);
    int stoppedBy = 0;
    try
    {
      writeOutput(fifo, "nobody reads this");
    }
    catch (const Interrupted& e)
    {
      stoppedBy = e.signal;
    }
    ::_exit(stoppedBy == SIGTERM && termCalls == 1 && otherCalls == 0 ? 0 : 1);
  }
  // Signalled once it waits in the FIFO's open for a reader.
  auto waitsForAReader = [child] {
    std::string wchan;
    std::getline(std::ifstream("/proc/" + std::to_string(child) + "/wchan"), wchan);
    return wchan.find("wait_for_partner") != std::string::npos;
  };
  int status = 0;
  pid_t done = 0;
  while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && !waitsForAReader())
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(done, 0) << "the writer ended before it waited: " << status;
  // The ignored SIGINT first: it neither ends the wait nor runs anything.
  ::kill(child, SIGINT);
  ::kill(child, SIGTERM);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                              : "exit " + std::to_string(WEXITSTATUS(status)));
}
}  // namespace
