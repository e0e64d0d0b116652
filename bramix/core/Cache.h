#pragma once
// Query results memoised for the frame in which they were stored, under small integer keys:
// a value is valid only while the game state's frame is the one it was stored at, so nothing
// needs clearing between frames.
#include "core/Declarations.h"

#include <map>

class ICache
{
public:
  virtual ~ICache() = default;
  virtual void clear() = 0;
  virtual void setInt(int key, int value) = 0;
  virtual bool hasInt(int key) = 0;
  // A key never set reads 0 (false) and stays not valid.
  virtual int getInt(int key) = 0;
  virtual void setBool(int key, bool value) = 0;
  virtual bool hasBool(int key) = 0;
  virtual bool getBool(int key) = 0;
};

class Cache : public virtual ICache
{
public:
  explicit Cache(GameState* gameState);

  void clear() override;
  void setInt(int key, int value) override { store(intValues, key, value); }
  bool hasInt(int key) override { return isCurrent(intValues, key); }
  int getInt(int key) override { return intValues[key]; }
  void setBool(int key, bool value) override { store(boolValues, key, value); }
  bool hasBool(int key) override { return isCurrent(boolValues, key); }
  bool getBool(int key) override { return boolValues[key]; }

private:
  template <class Value>
  void store(std::map<int, Value>& values, int key, Value value)
  {
    values[key] = value;
    stamps[key] = currentFrame();
  }
  // An entry without a stamp was left by a read of a key never set.
  template <class Value>
  bool isCurrent(const std::map<int, Value>& values, int key) const
  {
    const auto stamp = stamps.find(key);
    return values.count(key) != 0 && stamp != stamps.end() && stamp->second == currentFrame();
  }
  // 0 without a game state.
  int currentFrame() const;

  GameState* gameState;
  // Shared by both kinds: each key is used with one kind only.
  std::map<int, int> stamps;
  std::map<int, int> intValues;
  std::map<int, bool> boolValues;
};

extern ICache* cache;
