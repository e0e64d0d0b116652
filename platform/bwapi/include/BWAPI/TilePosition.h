// A build tile of the map. Defined with Position in <BWAPI/Position.h>, which states what both
// guarantee.
#pragma once

#include <BWAPI/Position.h>
