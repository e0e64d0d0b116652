#pragma once
// The map analysis is process-wide: a test whose module analysed its map leaves that analysis to
// every later test unless it puts the analysis of an empty map in its place.
#include "support/StubGame.h"

#include <BWTA.h>

// Replaces the analysis by that of a map without start locations or resources; Broodwar stays.
inline void forgetMapAnalysis()
{
  bwtest::StubGame empty;
  BWAPI::Game* const game = BWAPI::Broodwar;
  BWAPI::Broodwar = &empty;
  BWTA::readMap();
  BWTA::analyze();
  BWAPI::Broodwar = game;
}
