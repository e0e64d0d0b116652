// A polygon: the outline of a region as a list of vertices in pixels, in outline order
// (clockwise on the screen, where y grows downwards). The closing edge from the last vertex
// back to the first is implied; the first vertex is not repeated at the end.
#pragma once

#include <BWAPI/Position.h>

#include <vector>

namespace BWTA
{

class Polygon : public std::vector<BWAPI::Position>
{
public:
  // The enclosed area in square pixels; 0 with fewer than 3 vertices.
  double getArea() const;
  // The length of the closed outline in pixels.
  double getPerimeter() const;
  // The centroid of the enclosed area (may lie outside a concave polygon); the mean of the
  // vertices when the area is 0; Positions::None when empty.
  BWAPI::Position getCenter() const;
  // True when p lies inside or on the outline.
  bool isInside(BWAPI::Position p) const;
  // The point of the outline nearest to p; Positions::None when empty.
  BWAPI::Position getNearestPoint(BWAPI::Position p) const;
};

} // namespace BWTA
