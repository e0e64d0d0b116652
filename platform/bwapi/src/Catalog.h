// What every type class shares behind its accessors: the row of a value, its name as a
// std::string, the set of all values and the look-up by name. Built on first use, so reading
// them from any static initialiser is safe; the rows themselves are constexpr.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace BWAPI
{
namespace detail
{
// Specialised by each generated table: Row, rows, rowCount, rowOf (row index by id, -1 for none).
template <class T>
struct TableOf;

// The form names are compared in: upper-case, blanks as underscores.
std::string lookupKey(const std::string& name);

template <class T>
const typename TableOf<T>::Row& rowOf(T value)
{
  // A value's id is always one of the table's (the constructor makes sure).
  return TableOf<T>::rows[TableOf<T>::rowOf[value.getID()]];
}

template <class T>
class Catalog
{
 public:
  static const Catalog& get()
  {
    static const Catalog catalog;
    return catalog;
  }

  const std::string& name(T value) const { return names_[TableOf<T>::rowOf[value.getID()]]; }
  const std::set<T>& all() const { return all_; }
  T find(const std::string& name) const
  {
    auto it = byKey_.find(lookupKey(name));
    // No id is negative, so T(-1) is the class's Unknown.
    return it == byKey_.end() ? T(-1) : it->second;
  }

 private:
  Catalog()
  {
    for (int i = 0; i < TableOf<T>::rowCount; ++i)
    {
      const auto& row = TableOf<T>::rows[i];
      names_.emplace_back(row.name);
      all_.insert(T(row.id));
      byKey_.emplace(lookupKey(row.name), T(row.id));
    }
  }
  std::vector<std::string> names_;
  std::set<T> all_;
  std::map<std::string, T> byKey_;
};
}  // namespace detail
}  // namespace BWAPI
