// A player process's memory limit, and whether a library's loadable segments, read from its ELF
// header, fit the address space that limit leaves.
#include "Containment.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <elf.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace bwhost;

namespace library_span
{
struct Segment
{
  uint32_t type;
  uint64_t vaddr, memsz;
};

// An ELF header and its program headers, nothing more; `cut` bytes dropped from the end.
std::string library(const std::vector<Segment>& segments, bool goodMagic = true, size_t cut = 0)
{
  Elf64_Ehdr header{};
  std::copy(ELFMAG, ELFMAG + SELFMAG, header.e_ident);
  header.e_ident[EI_CLASS] = ELFCLASS64;
  if (!goodMagic)
    header.e_ident[1] = 'X';
  header.e_phoff = sizeof header;
  header.e_phentsize = sizeof(Elf64_Phdr);
  header.e_phnum = static_cast<Elf64_Half>(segments.size());
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  for (const Segment& s : segments)
  {
    Elf64_Phdr p{};
    p.p_type = s.type;
    p.p_vaddr = s.vaddr;
    p.p_memsz = s.memsz;
    bytes.append(reinterpret_cast<const char*>(&p), sizeof p);
  }
  return bytes.substr(0, bytes.size() - cut);
}

// What this process takes now and a margin, in bytes: room for a limit that lets it run on.
rlim_t inUseWith(rlim_t margin)
{
  long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r"))
  {
    if (std::fscanf(f, "%ld", &pages) != 1)
      pages = 0;
    std::fclose(f);
  }
  return pages == 0 ? 0 : static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + margin;
}

// Runs `check` in a child process: its exit code, or -1 when it did not exit.
int inChild(const std::function<int()>& check)
{
  const pid_t child = ::fork();
  if (child == 0)
    ::_exit(check());
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

std::string withByte(std::string bytes, size_t at, unsigned value)
{
  bytes.at(at) = static_cast<char>(value);
  return bytes;
}

bool overLimit(const std::string& bytes)
{
  const std::string path = testing::TempDir() + "bwhost_span_" + std::to_string(::getpid()) + ".so";
  std::ofstream(path, std::ios::binary) << bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool over = libraryOverMemoryLimit(fd);
  ::close(fd);
  std::remove(path.c_str());
  return over;
}

// Under a limit a little above what the process takes, a library spanning a gigabyte does not
// fit and one of a few pages does; program headers that load nothing do not count; what is no
// 64-bit ELF file is not judged.
TEST(LibrarySpan, ALibraryTooWideForTheAddressSpaceLeftIsOverTheLimit)
{
  if (!memoryLimitApplies())
    GTEST_SKIP() << "no memory limit in this build";
  const uint64_t gig = uint64_t(1) << 30;
  struct Case
  {
    std::string bytes;
    bool over;
  };
  const Case cases[] = {
      {library({{PT_LOAD, 0x1000, 0x2000}, {PT_LOAD, 0x10000, 0x1000}}), false},
      {library({{PT_LOAD, 0x1000, 0x1000}, {PT_LOAD, gig, 0x1000}}), true},
      {library({{PT_LOAD, gig, 0x1000}, {PT_LOAD, 0x1000, 0x1000}}), true},
      {library({{PT_LOAD, 0, gig}}), true},
      {library({{PT_LOAD, 0x1000, 0x1000}, {PT_DYNAMIC, 0, 4 * gig}, {PT_NOTE, 4 * gig, 16}}), false},
      {library({{PT_LOAD, 0x1000, 0x1000}, {PT_LOAD, gig, 0x1000}}, false), false},
      {library({{PT_LOAD, 0x1000, 0x1000}, {PT_LOAD, gig, 0x1000}}, true, 1), false},
      {library({}), false},
      {library({{PT_LOAD, 0x5000, 0}}), false},
      // A 32-bit file, or program headers of another size, are not read as 64-bit ones.
      {withByte(library({{PT_LOAD, 0, gig}}), EI_CLASS, ELFCLASS32), false},
      {withByte(library({{PT_LOAD, 0, gig}}), offsetof(Elf64_Ehdr, e_phentsize), sizeof(Elf64_Phdr) + 1), false},
      {withByte(library({{PT_LOAD, 0, gig}}), offsetof(Elf64_Ehdr, e_phentsize), sizeof(Elf64_Phdr)), true},
  };
  // The cases in a child, under the limit.
  const int wrong = inChild([&] {
    const rlim_t room = inUseWith(rlim_t(256) << 20);
    rlimit r{room, room};
    if (room == 0 || ::setrlimit(RLIMIT_AS, &r) != 0)
      return 100;
    for (size_t i = 0; i < std::size(cases); ++i)
      if (overLimit(cases[i].bytes) != cases[i].over)
        return static_cast<int>(i) + 1;
    return 0;
  });
  EXPECT_EQ(wrong, 0) << "the first case wrongly judged, counting from 1 (100: no limit set)";
  // With no limit nothing is over it.
  rlimit none{};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &none), 0);
  if (none.rlim_cur == RLIM_INFINITY)
  {
    EXPECT_FALSE(overLimit(cases[1].bytes));
  }
}
// A player's limit is set hard as well as soft, never above a hard limit already there, and
// the player cannot raise it again.
TEST(PlayerLimits, AMemoryLimitIsSetHardNeverRaisedAndCannotBeRaised)
{
  if (!memoryLimitApplies())
    GTEST_SKIP() << "no memory limit in this build";
  const int result = inChild([] {
    const rlim_t room = inUseWith(rlim_t(1) << 30) >> 20 << 20, less = room - (rlim_t(256) << 20);
    rlimit hard{room, room}, r{};
    if (room == 0 || ::setrlimit(RLIMIT_AS, &hard) != 0)
      return 100;
    limitPlayer(1 << 30);  // a petabyte: above the hard limit there
    if (::getrlimit(RLIMIT_AS, &r) != 0 || r.rlim_cur != room || r.rlim_max != room)
      return 1;
    limitPlayer(static_cast<int>(less >> 20));
    if (::getrlimit(RLIMIT_AS, &r) != 0 || r.rlim_cur != less || r.rlim_max != less)
      return 2;
    limitPlayer(0);  // no limit asked: the one there stays
    if (::getrlimit(RLIMIT_AS, &r) != 0 || r.rlim_cur != less || r.rlim_max != less)
      return 3;
    rlimit raised{RLIM_INFINITY, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_AS, &raised) == 0)
      return 4;
    return 0;
  });
  EXPECT_EQ(result, 0) << "1: raised past the hard limit, 2: not set, 3: changed by 0, 4: the player raised it";
}

// A failed allocation is told by the limit the player ran under, in whole MB; with none it is
// the exception alone.
TEST(PlayerLimits, RunningOutOfMemoryIsToldByTheLimit)
{
  if (!memoryLimitApplies())
    GTEST_SKIP() << "no memory limit in this build";
  const int result = inChild([] {
    rlimit r{};
    if (::getrlimit(RLIMIT_AS, &r) != 0 || r.rlim_cur != RLIM_INFINITY)
      return 100;
    if (outOfMemoryReason() != "exception in a callback: std::bad_alloc")
      return 1;
    const rlim_t mb = inUseWith(rlim_t(1) << 30) >> 20;
    r.rlim_cur = (mb << 20) + (rlim_t(1) << 20) - 1;  // a byte short of the next MB
    if (mb == 0 || ::setrlimit(RLIMIT_AS, &r) != 0)
      return 100;
    if (outOfMemoryReason() != "ran out of memory: an allocation failed at the memory limit of " + std::to_string(mb) +
                                   " MB (--memory-limit)")
      return 2;
    return 0;
  });
  if (result == 100)
    GTEST_SKIP() << "this process runs under an address space limit";
  EXPECT_EQ(result, 0) << "1: no limit, yet one told; 2: the limit told wrong";
}
}  // namespace library_span
