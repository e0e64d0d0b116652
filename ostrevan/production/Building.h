#pragma once
// One construction task: a building or add-on ordered, its site once chosen, its builder
// (an SCV, or the parent building of an add-on) and the building once it stands.
#include <BWAPI.h>

struct Building
{
  Building(BWAPI::UnitType type, BWAPI::TilePosition goal) : goalPosition(goal), type(type) {}

  BWAPI::TilePosition goalPosition;                      // where the site search starts
  BWAPI::TilePosition tilePosition = BWAPI::TilePositions::None;
  BWAPI::Position position = BWAPI::Positions::None;     // the site's centre
  BWAPI::UnitType type;
  BWAPI::Unit* buildingUnit = nullptr;
  BWAPI::Unit* builderUnit = nullptr;
  int lastOrderFrame = 0;                                 // add-ons: last landing order or wait
};
