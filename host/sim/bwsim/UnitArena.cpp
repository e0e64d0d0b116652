/*
 * Maps the arena's address range from the system and returns it whole on destruction; a refused
 * mapping throws std::bad_alloc.
 */
#include "bwsim/UnitArena.h"

#include <sys/mman.h>

namespace bwsim
{
ArenaStorage::ArenaStorage(size_t bytes) : bytes_(bytes)
{
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED)
    throw std::bad_alloc();
  base_ = p;
}

ArenaStorage::~ArenaStorage()
{
  if (base_ != nullptr)
    munmap(base_, bytes_);
}
}  // namespace bwsim
