#pragma once
// One large address range reserved once, filled front to back with objects of one type and
// never freed or reused until the arena goes: objects created later sit at higher addresses,
// so pointer order is creation order in every run.
#include <cstddef>
#include <new>
#include <stdexcept>
#include <utility>

namespace bwsim
{
class ArenaStorage
{
public:
  // Reserves `bytes` of address space (committed by the system only as it is used).
  explicit ArenaStorage(size_t bytes);
  ~ArenaStorage();
  ArenaStorage(const ArenaStorage&) = delete;
  ArenaStorage& operator=(const ArenaStorage&) = delete;

  void* base() const { return base_; }
  size_t capacity() const { return bytes_; }

private:
  void* base_ = nullptr;
  size_t bytes_ = 0;
};

template <class T>
class UnitArena
{
public:
  explicit UnitArena(size_t maxObjects) : storage_(maxObjects * sizeof(T)), max_(maxObjects) {}
  ~UnitArena()
  {
    for (size_t i = count_; i > 0; --i)
      at(i - 1)->~T();
  }

  template <class... Args>
  T* create(Args&&... args)
  {
    if (count_ == max_)
      throw std::length_error("unit arena full");
    T* object = new (static_cast<char*>(storage_.base()) + count_ * sizeof(T)) T(std::forward<Args>(args)...);
    ++count_;
    return object;
  }
  T* at(size_t index) const { return reinterpret_cast<T*>(static_cast<char*>(storage_.base()) + index * sizeof(T)); }
  size_t size() const { return count_; }

private:
  ArenaStorage storage_;
  size_t max_;
  size_t count_ = 0;
};
}  // namespace bwsim
