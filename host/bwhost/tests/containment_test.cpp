// Whether a library's loadable segments fit the address space a player's memory limit leaves,
// read from the library's ELF header.
#include "Containment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <elf.h>
#include <fcntl.h>
#include <fstream>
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
  };
  // Each case in a child of its own, under the limit.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0)
  {
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r"))
    {
      if (std::fscanf(f, "%ld", &pages) != 1)
        pages = 0;
      std::fclose(f);
    }
    const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
    rlimit r{room, room};
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &r) != 0)
      ::_exit(100);
    int wrong = 0;
    for (size_t i = 0; i < std::size(cases); ++i)
      if (overLimit(cases[i].bytes) != cases[i].over)
        wrong |= 1 << i;
    ::_exit(wrong);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the cases wrongly judged, one bit each (100: no limit set)";
  // With no limit nothing is over it.
  rlimit none{};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &none), 0);
  if (none.rlim_cur == RLIM_INFINITY)
  {
    EXPECT_FALSE(overLimit(cases[1].bytes));
  }
}
}  // namespace library_span
