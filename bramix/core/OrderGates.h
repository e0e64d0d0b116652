#pragma once
// The pacing maps of the group orders: a unit's (or position's) frame, kept for the library's
// life; a key never stored reads 0.
#include <map>

template <typename Key> int gateFrame(const std::map<Key, int>& gates, const Key& key)
{
  const auto found = gates.find(key);
  return found == gates.end() ? 0 : found->second;
}
