#pragma once

namespace BWAPI
{
// Which frame of reference a drawing call's coordinates are in.
namespace CoordinateType
{
enum Enum
{
  None = 0,
  Screen = 1,  // pixels from the top-left corner of the screen
  Map = 2,     // pixels from the top-left corner of the map
  Mouse = 3    // pixels from the mouse cursor
};
}
}
