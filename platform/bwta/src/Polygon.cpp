/*
 * Measures and queries a polygon held as a list of pixel vertices. The list is closed by wrapping
 * the last index to the first, so the first vertex need not be repeated. Area and centre sum a
 * signed cross product per edge and accept either winding. The border test and the nearest-point
 * query share one segment projection, which rounds to whole pixels.
 */
#include <BWTA/Polygon.h>

#include <cmath>

namespace BWTA
{
namespace
{

BWAPI::Position nearestOnSegment(BWAPI::Position p, BWAPI::Position a, BWAPI::Position b)
{
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double len2 = dx * dx + dy * dy;
  // t is the projection's share of the way from a to b; clamping keeps it on the segment.
  // Coinciding ends would divide by zero, so they use t = 0.
  double t = len2 == 0 ? 0 : ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return BWAPI::Position(static_cast<int>(std::lround(a.x() + t * dx)), static_cast<int>(std::lround(a.y() + t * dy)));
}

} // namespace

double Polygon::getArea() const
{
  if (size() < 3)
    return 0;
  double twice = 0;
  for (std::size_t i = 0; i < size(); ++i)
  {
    const BWAPI::Position& a = (*this)[i];
    const BWAPI::Position& b = (*this)[(i + 1) % size()];
    // A 32 x 32 square sums to 2048 or -2048 depending on winding, so the result is 1024 either
    // way.
    twice += double(a.x()) * b.y() - double(b.x()) * a.y();
  }
  return std::abs(twice) / 2;
}

double Polygon::getPerimeter() const
{
  double length = 0;
  for (std::size_t i = 0; i < size() && size() > 1; ++i)
    length += (*this)[i].getDistance((*this)[(i + 1) % size()]);
  return length;
}

BWAPI::Position Polygon::getCenter() const
{
  if (empty())
    return BWAPI::Positions::None;
  double twice = 0, cx = 0, cy = 0;
  for (std::size_t i = 0; i < size(); ++i)
  {
    const BWAPI::Position& a = (*this)[i];
    const BWAPI::Position& b = (*this)[(i + 1) % size()];
    const double cross = double(a.x()) * b.y() - double(b.x()) * a.y();
    twice += cross;
    cx += (a.x() + b.x()) * cross;
    cy += (a.y() + b.y()) * cross;
  }
  // Points, segments and other shapes with no net area would divide by zero below; they get the
  // mean of their vertices.
  if (twice == 0)
  {
    double sx = 0, sy = 0;
    for (const BWAPI::Position& p : *this)
    {
      sx += p.x();
      sy += p.y();
    }
    return BWAPI::Position(static_cast<int>(sx / size()), static_cast<int>(sy / size()));
  }
  return BWAPI::Position(static_cast<int>(cx / (3 * twice)), static_cast<int>(cy / (3 * twice)));
}

bool Polygon::isInside(BWAPI::Position p) const
{
  if (size() < 3)
    return false;
  bool inside = false;
  for (std::size_t i = 0, j = size() - 1; i < size(); j = i++)
  {
    const BWAPI::Position& a = (*this)[i];
    const BWAPI::Position& b = (*this)[j];
    // Because of the rounding, a point less than half a pixel from an edge counts as on it, hence
    // inside.
    if (nearestOnSegment(p, a, b) == p)
      return true;
    // The half-open comparison counts a vertex shared by two edges once, and skips horizontal
    // edges, whose height would be a zero divisor.
    if ((a.y() > p.y()) != (b.y() > p.y()) &&
        p.x() < double(b.x() - a.x()) * (p.y() - a.y()) / double(b.y() - a.y()) + a.x())
      inside = !inside;
  }
  return inside;
}

BWAPI::Position Polygon::getNearestPoint(BWAPI::Position p) const
{
  if (empty())
    return BWAPI::Positions::None;
  BWAPI::Position best = front();
  double bestDistance = 1e30;
  for (std::size_t i = 0; i < size(); ++i)
  {
    // Measures to the border even when p is inside; on a tie the earlier edge wins.
    const BWAPI::Position q = nearestOnSegment(p, (*this)[i], (*this)[(i + 1) % size()]);
    const double d = q.getDistance(p);
    if (d < bestDistance)
    {
      bestDistance = d;
      best = q;
    }
  }
  return best;
}

} // namespace BWTA
