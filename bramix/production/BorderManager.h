#pragma once
// The border of the own bases: their regions and the chokepoints that lead out of them.
#include "core/Declarations.h"

class BorderManager
{
public:
  explicit BorderManager(IPlayerProfileExt* playerProfileExt);
  void recalculateBorder();
  void update();

private:
  IPlayerProfileExt* playerProfileExt = nullptr;
};

extern BorderManager* borderManager;
