#pragma once
// The pacing maps of the group orders: a unit's (or position's) frame, kept until the match
// ends (the agents' clearing empties them); a key never stored reads 0.
#include <map>

// A unit asked once is looked at again no sooner than this many frames later.
constexpr int LookPause = 24;

template <typename Key> int gateFrame(const std::map<Key, int>& gates, const Key& key)
{
  const auto found = gates.find(key);
  return found == gates.end() ? 0 : found->second;
}
