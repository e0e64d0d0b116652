#pragma once
// The opponent of a scene that only stands: a module that gives no orders.
#include <BWAPI/AIModule.h>

class Idle : public BWAPI::AIModule
{
};
