#pragma once

// A rectangle of build tiles: Left .. Left + Width - 1, Top .. Top + Height - 1.
struct TileRect
{
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;

  // The smallest growth of this rectangle that also covers tile (x, y); this one is unchanged.
  TileRect Include(int x, int y) const;

  bool operator==(const TileRect& other) const
  {
    return Left == other.Left && Top == other.Top && Width == other.Width && Height == other.Height;
  }
};
