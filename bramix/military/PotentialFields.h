#pragma once
// Ratings of the walkable tiles around the own Vultures, which evade onto the best one near
// them: a tile scores low where enemy ground weapons reach it, high where an enemy stands
// close but cannot shoot yet, a little higher beside own sieged tanks and lower where
// obstacles box it in. The grid holds the ratings of the last fill that reached each tile.
#include "core/UnitGroup.h"

class IPotentialFieldsCalculator
{
public:
  // Rated live from the units, not read from a grid.
  virtual int getFieldValue(int tileX, int tileY) = 0;

protected:
  ~IPotentialFieldsCalculator() = default;
};

// Sized for the largest map (256 x 256 tiles); tile (x, y) has the slot x * height + y.
constexpr int FieldSlots = 65536;

class PotentialFieldsCalculator : public virtual IPotentialFieldsCalculator
{
public:
  // Sizes above 256 tiles are cut to 256, so every tile of the map has a slot.
  PotentialFieldsCalculator(int width, int height);

  bool isOnMap(int tileX, int tileY) const { return tileX >= 0 && tileY >= 0 && tileX < width && tileY < height; }
  int slot(int tileX, int tileY) const { return tileX * height + tileY; }
  // The tile's rating by the last fill that reached it; 0 off the map.
  int storedValue(int tileX, int tileY) const { return isOnMap(tileX, tileY) ? fieldValues[slot(tileX, tileY)] : 0; }
  // Every tile of the map to 0.
  void resetFieldGrid();
  void resetFieldMarks();

  int width, height;
  int fieldValues[FieldSlots];
  // Every slot of the map is 0 and no fill has run since.
  bool fieldClean = false;
  // 1: rated in the current fill.
  unsigned char fieldMarks[FieldSlots];

protected:
  ~PotentialFieldsCalculator() = default;
};

struct TileThreat
{
  int value;
  // Of the nearest enemy examined; 9999999 when none was.
  int nearestDistance;
  // The ground range of that enemy; 0 when none.
  int nearestGroundRange;
};

// The fill of the grid around own ground units near enemy ground attackers.
class GroundUnitsPotentialFieldsCalculator : public PotentialFieldsCalculator, public virtual IPotentialFieldsCalculator
{
public:
  GroundUnitsPotentialFieldsCalculator(int width, int height) : PotentialFieldsCalculator(width, height) {}

  // The own sieged (or sieging) tanks.
  void collectFieldUnits();
  // 20 beside a sieged tank (within 64 pixels of the tile's corner).
  int crowdBonus(int tileX, int tileY);
  // -10 per blocked tile around it (unwalkable or cut off), at most three counted.
  int obstaclePenalty(int tileX, int tileY);
  // On frames divisible by 4: the 10 x 10 tiles around each Vulture near an enemy ground
  // attacker, each rated once.
  void fillGroundField();
  // From the lower-right corner of the tile: the enemy weapons that reach it or nearly do.
  TileThreat evaluateTileThreat(int tileX, int tileY);

  UnitGroup fieldUnits;
  UnitGroup trackedUnits;

protected:
  ~GroundUnitsPotentialFieldsCalculator() = default;
};

class VulturePotentialFieldsCalculator final : public GroundUnitsPotentialFieldsCalculator
{
public:
  // The grid starts clean.
  VulturePotentialFieldsCalculator(int width, int height);
  // Once per vulture manager update: a fill while own Vultures exist; without any, the grid
  // is cleared once.
  void update();
  // The threat, and 60 more where an enemy stands within 160 pixels but 64 or more outside
  // its ground range and nothing threatens the tile.
  int getFieldValue(int tileX, int tileY) override;
};
