/*
 * Extends a tile rectangle to cover one more tile, handling each axis separately and leaving an
 * axis that already covers it unchanged.
 */
#include "util/TileRect.h"

#include <algorithm>

TileRect TileRect::Include(int x, int y) const
{
  TileRect result = *this;
  if (x > Left + Width - 1)
    result.Width = x - Left + 1;
  else if (x < Left)
    result.Width = Left - x + Width;
  if (y > Top + Height - 1)
    result.Height = y - Top + 1;
  else if (y < Top)
    result.Height = Top - y + Height;
  result.Left = std::min(Left, x);
  result.Top = std::min(Top, y);
  return result;
}
