#pragma once
// What the vulture manager reads of the defense manager, in one place: without a defense
// manager the answers are those of a match start (nothing to defend, no alarm). The Vultures it
// hands over for defence go through the defense manager's controller operations directly.
#include "military/VultureManager.h"

DefenseReadings readDefenseManager();
