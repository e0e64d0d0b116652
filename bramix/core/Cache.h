#pragma once
// Query results memoised for the frame in which they were stored, under small integer keys.
#include "core/Declarations.h"

class ICache
{
public:
  virtual ~ICache() = default;
  virtual void clear() = 0;
  virtual void setInt(int key, int value) = 0;
  virtual bool hasInt(int key) = 0;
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
  void setInt(int key, int value) override;
  bool hasInt(int key) override;
  int getInt(int key) override;
  void setBool(int key, bool value) override;
  bool hasBool(int key) override;
  bool getBool(int key) override;

private:
  GameState* gameState;
};

extern ICache* cache;
