#include "military/UnitAgentVulture.h"

UnitAgentVulture::UnitAgentVulture(BWAPI::Unit* unit) : UnitAgent(unit) {}
