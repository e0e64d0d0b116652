#include "Walkability.h"

#include <algorithm>
#include <cmath>

namespace BWTA::detail
{
namespace
{

// Squared distance transform of one line (Felzenszwalb and Huttenlocher): d[q] = min over p of
// (q - p)^2 + f[p]. The caller keeps v and z of size n and n + 1.
void distanceTransform1d(const std::vector<double>& f, std::vector<double>& d, std::vector<int>& v,
                         std::vector<double>& z)
{
  const int n = static_cast<int>(f.size());
  const double inf = 1e30;
  int k = 0;
  v[0] = 0;
  z[0] = -inf;
  z[1] = inf;
  for (int q = 1; q < n; ++q)
  {
    double s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
    while (s <= z[k])
    {
      --k;
      s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = inf;
  }
  k = 0;
  for (int q = 0; q < n; ++q)
  {
    while (z[k + 1] < q)
      ++k;
    d[q] = double(q - v[k]) * (q - v[k]) + f[v[k]];
  }
}

// Clearance of every walk cell, through an exact Euclidean transform on the cell grid padded
// with one ring of wall cells.
std::vector<float> cellClearances(const TerrainInput& input)
{
  const int cw = 4 * input.width, ch = 4 * input.height;
  const int pw = cw + 2, ph = ch + 2;
  const double far = 1e20;
  std::vector<double> grid(static_cast<std::size_t>(pw) * ph, 0.0);
  for (int y = 0; y < ch; ++y)
  {
    const std::uint8_t* cells = input.walkable.data() + static_cast<std::size_t>(y) * cw;
    double* row = grid.data() + static_cast<std::size_t>(y + 1) * pw + 1;
    for (int x = 0; x < cw; ++x)
      row[x] = cells[x] ? far : 0.0;
  }

  // Down each column: the padding puts a wall at both ends, so the transform of a column of
  // walls and open cells is the squared distance to the nearest wall in it, swept row by row.
  // The first sweep leaves the rows to the wall above (0 on walls), the second the square of
  // the nearer wall's.
  std::vector<int> wallAbove(pw, 0), wallBelow(pw, ph - 1);
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x)
    {
      double& g = grid[static_cast<std::size_t>(y) * pw + x];
      if (g == 0.0)
        wallAbove[x] = y;
      g = y - wallAbove[x];
    }
  for (int y = ph - 1; y >= 0; --y)
    for (int x = 0; x < pw; ++x)
    {
      double& g = grid[static_cast<std::size_t>(y) * pw + x];
      if (g == 0.0)
        wallBelow[x] = y;
      const double gap = std::min(g, double(wallBelow[x] - y));
      g = gap * gap;
    }

  // Along each row the exact transform of those squared distances.
  std::vector<double> f(pw), d(pw), z(pw + 1);
  std::vector<int> v(pw);
  for (int y = 0; y < ph; ++y)
  {
    std::copy_n(grid.begin() + static_cast<std::ptrdiff_t>(y) * pw, pw, f.begin());
    distanceTransform1d(f, d, v, z);
    std::copy_n(d.begin(), pw, grid.begin() + static_cast<std::ptrdiff_t>(y) * pw);
  }

  std::vector<float> out(static_cast<std::size_t>(cw) * ch, 0.0f);
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x)
    {
      const double d2 = grid[static_cast<std::size_t>(y + 1) * pw + x + 1];
      // From the cell's centre to the near edge of the wall cell, 4 px short of its centre.
      out[static_cast<std::size_t>(y) * cw + x] = d2 > 0 ? float(8.0 * std::sqrt(d2) - 4.0) : 0.0f;
    }
  return out;
}

void labelComponents(Walkability& w)
{
  w.component.assign(w.tileWalkable.size(), -1);
  std::vector<int> stack;
  for (int start = 0; start < static_cast<int>(w.tileWalkable.size()); ++start)
  {
    if (!w.tileWalkable[start] || w.component[start] >= 0)
      continue;
    const int label = w.componentCount++;
    w.component[start] = label;
    stack.push_back(start);
    while (!stack.empty())
    {
      const int t = stack.back();
      stack.pop_back();
      const int x = t % w.width, y = t / w.width;
      const int nx[4] = {x + 1, x - 1, x, x};
      const int ny[4] = {y, y, y + 1, y - 1};
      for (int k = 0; k < 4; ++k)
      {
        if (!w.walkable(nx[k], ny[k]))
          continue;
        const int n = w.index(nx[k], ny[k]);
        if (w.component[n] < 0)
        {
          w.component[n] = label;
          stack.push_back(n);
        }
      }
    }
  }
}

} // namespace

Walkability computeWalkability(const TerrainInput& input)
{
  Walkability w;
  w.width = input.width;
  w.height = input.height;
  const std::size_t tiles = static_cast<std::size_t>(w.width) * w.height;
  w.tileWalkable.assign(tiles, 0);
  w.tilePartial.assign(tiles, 0);
  for (int y = 0; y < w.height; ++y)
    for (int x = 0; x < w.width; ++x)
    {
      int cells = 0;
      for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx)
          cells += input.isWalkCell(4 * x + dx, 4 * y + dy) ? 1 : 0;
      w.tileWalkable[w.index(x, y)] = cells == 16;
      w.tilePartial[w.index(x, y)] = cells > 0 && cells < 16;
    }
  labelComponents(w);
  w.steps.assign(tiles, 0);
  for (int y = 0; y < w.height; ++y)
    for (int x = 0; x < w.width; ++x)
    {
      if (!w.walkable(x, y))
        continue;
      std::uint8_t mask = 0;
      for (int k = 0; k < 8; ++k)
      {
        const StepOffset s = stepOffsets[k];
        const bool ok = w.walkable(x + s.dx, y + s.dy) &&
                        (s.dx == 0 || s.dy == 0 || (w.walkable(x + s.dx, y) && w.walkable(x, y + s.dy)));
        mask |= ok ? (1 << k) : 0;
      }
      w.steps[w.index(x, y)] = mask;
    }
  w.cellClearance = cellClearances(input);
  w.tileAltitude.assign(tiles, 0.0f);
  for (int y = 0; y < w.height; ++y)
    for (int x = 0; x < w.width; ++x)
      if (w.tileWalkable[w.index(x, y)])
      {
        // The tile's centre is the corner its four inner cells share.
        float a = w.clearance(4 * x + 1, 4 * y + 1);
        a = std::min(a, w.clearance(4 * x + 2, 4 * y + 1));
        a = std::min(a, w.clearance(4 * x + 1, 4 * y + 2));
        a = std::min(a, w.clearance(4 * x + 2, 4 * y + 2));
        w.tileAltitude[w.index(x, y)] = a + 4.0f;
      }
  return w;
}

} // namespace BWTA::detail
