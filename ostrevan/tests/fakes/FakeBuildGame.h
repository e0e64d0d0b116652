#pragma once
// A game for the production managers' tests: an open, buildable map where the game allows
// every building and unit, latency 2, and the units on tiles that the test lists.
#include "FakeUnit.h"

#include <vector>

class FakeBuildGame : public bwtest::StubGame
{
public:
  FakeBuildGame()
  {
    tileWidth = 64;
    tileHeight = 64;
  }

  bool Allowed = true;  // canMake and canBuildHere
  std::vector<FakeUnit*> Placed;

  int getLatency() override { return 2; }
  bool canMake(const BWAPI::Unit*, BWAPI::UnitType) override { return Allowed; }
  bool canBuildHere(const BWAPI::Unit*, BWAPI::TilePosition tile, BWAPI::UnitType type, bool) override
  {
    return Allowed && tile.x() >= 0 && tile.y() >= 0 && tile.x() + type.tileWidth() <= tileWidth &&
           tile.y() + type.tileHeight() <= tileHeight;
  }
  bool isBuildable(int x, int y, bool) override { return x >= 0 && y >= 0 && x < tileWidth && y < tileHeight; }
  std::set<BWAPI::Unit*> getUnitsOnTile(int x, int y) override
  {
    std::set<BWAPI::Unit*> found;
    for (FakeUnit* unit : Placed)
    {
      const BWAPI::TilePosition t = unit->getTilePosition();
      if (x >= t.x() && y >= t.y() && x < t.x() + unit->Type.tileWidth() && y < t.y() + unit->Type.tileHeight())
        found.insert(unit);
    }
    return found;
  }
};
