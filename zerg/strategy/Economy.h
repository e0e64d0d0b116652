#pragma once
// The module's own account of what it can spend: the own player's gathered totals less what
// the module committed and what repairs cost, plus refunds, and a 100-frame income window.
#include <BWAPI.h>

#include <deque>

class BuildItem;

class Economy
{
public:
  std::deque<int> MineralSamples; // gathered minerals, one per frame, oldest first, at most 100
  std::deque<int> GasSamples;
  int PendingSupply = 0; // supply of larvae told to morph that are no eggs yet
  int ReservedMinerals = 0;
  int ReservedGas = 0;
  int GasWorkers = 0;
  int MineralWorkers = 0;
  int GasInTransit = 0; // 8 per gas worker

  static const std::size_t WindowSize = 100;

  // Once a frame, before the build order is walked.
  void Update();

  int AvailableMinerals() const;
  int AvailableGas() const;
  // The amount expected after frames: available + the window's rate x frames; -1 with no samples.
  int ProjectedMinerals(int frames) const;
  int ProjectedGas(int frames) const;

  bool CanAfford(const BuildItem& item) const;
  // False until both windows are full; then whether the projections cover the type's price.
  bool CanAffordSoon(BWAPI::UnitType type, int frames) const;

  void Reserve(BWAPI::UnitType type);
  void Reserve(const BuildItem& item);

  // The projection rule on a window, apart from the game: available + trunc(rate x frames).
  static int Project(const std::deque<int>& samples, int available, int frames);
  // Appends one sample, dropping the oldest beyond the window.
  static void AddSample(std::deque<int>& samples, int value);
};
