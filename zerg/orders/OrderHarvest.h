#pragma once
// A worker mines one resource, a mineral field or an own Extractor, and is counted on it: it
// walks there, returns cargo, hits back at attackers near it, flees to a far field when badly
// hurt, and leaves gas once the gas limit is reached.
#include "orders/CustomOrder.h"
#include "util/Enums.h"

#include <BWAPI.h>

class OrderHarvest : public CustomOrder
{
public:
  explicit OrderHarvest(BWAPI::Unit* resource);
  OrderHarvest(const OrderHarvest& other) = default;
  ~OrderHarvest() override;

  CustomOrder* Clone() const override { return new OrderHarvest(*this); }
  void Execute() override;
  bool IsFinished() const override { return State == EOrderHarvestState::Finished; }
  std::string ToString() const override;
  void OwnerInitialize() override { SetResource(RequestedResource); }

  // Moves the worker's count from the current resource to resource (null: none). A refinery
  // with three workers, or without a record, is full and finishes the order.
  void SetResource(BWAPI::Unit* resource);
  void SetState(int state);
  // Takes a gas worker off gas on the delivery that reaches the limit.
  void CheckGasLimit();

  // What a worker is counted as: the kind it joined with, kept so that the count it gives back
  // is the one it took, whatever the resource has become since.
  enum ECountedKind { CountedNone = 0, CountedMinerals = 1, CountedGas = 2 };

  BWAPI::Unit* Resource = nullptr;
  BWAPI::Unit* RequestedResource;
  BWAPI::Unit* AttackTarget = nullptr;
  EnumClass<EOrderHarvestState> State = EOrderHarvestState::Start;
  int StateFrame;
  bool CarryingGas = false;
  int CountedKind = CountedNone;

private:
  bool FindAttacker();
  void Finish();
};

// Gives an idle worker a harvest order on the best mineral field near a completed depot.
void AssignMineralHarvest(BWAPI::Unit* worker);
