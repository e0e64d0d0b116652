/*
 * Keeps account of gathered and reserved resources and answers whether a price can be paid now or
 * some frames ahead. Update feeds two sliding windows of gathered totals; Project turns the growth
 * across a window into a rate and adds the expected income to the available amount. Reserve lowers
 * the available amounts at once, and through them the projections.
 */
#include "strategy/Economy.h"

#include "steps/BuildItem.h"

using namespace BWAPI;

void Economy::AddSample(std::deque<int>& samples, int value)
{
  samples.push_back(value);
  if (samples.size() > WindowSize)
    samples.pop_front();
}

void Economy::Update()
{
  Player* self = Broodwar->self();
  AddSample(MineralSamples, self->gatheredMinerals());
  AddSample(GasSamples, self->gatheredGas());
}

int Economy::AvailableMinerals() const
{
  Player* self = Broodwar->self();
  // Not held at zero: with more reserved than gathered the result can be negative.
  return self->gatheredMinerals() - ReservedMinerals - self->repairedMinerals() + self->refundedMinerals();
}

int Economy::AvailableGas() const
{
  Player* self = Broodwar->self();
  return self->gatheredGas() - ReservedGas - self->repairedGas() + self->refundedGas();
}

int Economy::Project(const std::deque<int>& samples, int available, int frames)
{
  if (samples.empty())
    return -1;
  // Divided by the number of samples, not of the intervals between them.
  const double rate = static_cast<double>(samples.back() - samples.front()) / static_cast<double>(samples.size());
  // A full window running from 1000 to 1250 gives 2.5 a frame; 25 frames add 62, so 80 available
  // become 142.
  return available + static_cast<int>(rate * frames);
}

int Economy::ProjectedMinerals(int frames) const
{
  return MineralSamples.empty() ? -1 : Project(MineralSamples, AvailableMinerals(), frames);
}

int Economy::ProjectedGas(int frames) const
{
  return GasSamples.empty() ? -1 : Project(GasSamples, AvailableGas(), frames);
}

bool Economy::CanAfford(const BuildItem& item) const
{
  return AvailableMinerals() >= item.MineralPrice() && AvailableGas() >= item.GasPrice();
}

bool Economy::CanAffordSoon(BWAPI::UnitType type, int frames) const
{
  if (MineralSamples.size() < WindowSize || GasSamples.size() < WindowSize)
    return false;
  if (type.mineralPrice() > ProjectedMinerals(frames))
    return false;
  return type.gasPrice() <= ProjectedGas(frames);
}

void Economy::Reserve(BWAPI::UnitType type)
{
  ReservedMinerals += type.mineralPrice();
  ReservedGas += type.gasPrice();
}

void Economy::Reserve(const BuildItem& item)
{
  ReservedMinerals += item.MineralPrice();
  ReservedGas += item.GasPrice();
}
