#pragma once
// Keeps the supply ahead of what the producers could use up while two supply providers are
// built: at most once every 26 frames it queues one more provider when the planned supply
// would not cover the supply in use plus that demand. It also tells the planner when a supply
// total will exist. Supply counts as the game counts it (doubled).
#include "core/Declarations.h"

class SupplyManager
{
public:
  // Without a queue it does nothing.
  void update();
  // What the existing and queued providers give; resource depots only once they stand.
  int getPlannedSupply();
  // The frame the supply total reaches the supply; -1 when the providers under way never bring it there.
  int getSupplyTime(int supply);
  // The margin below the supply in use plus demand at which a provider is queued.
  static int margin(int used);

  // Set once the production queue exists.
  BuildOrderManager* buildOrderManager = nullptr;
  int lastUpdateFrame = 0;
};
