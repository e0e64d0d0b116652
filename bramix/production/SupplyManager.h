#pragma once
// Queues Supply Depots ahead of demand, at least 26 frames apart.
#include "core/Declarations.h"

class SupplyManager
{
public:
  void update();

  // Set once the production queue exists.
  BuildOrderManager* buildOrderManager = nullptr;
  int lastUpdateFrame = 0;
};
