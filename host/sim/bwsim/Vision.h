#pragma once
// Fog of war: per player and build tile, visible this frame (from the sight of its own units
// and, on a team, its allies' units) and explored (ever visible; latches). The own start
// location is explored from frame 0.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bwsim
{
class World;

class Vision
{
public:
  void init(int players, int width, int height);
  void update(const World& world);
  // False off the map or for a slot out of range.
  bool visible(int player, int tx, int ty) const;
  bool explored(int player, int tx, int ty) const;
  // Whether any tile under the unit's box is visible to the player.
  bool sees(int player, int unitId, const World& world) const;
  void explore(int player, int tx, int ty);

private:
  // Throws when the tiles the units see differ from a count tile by tile (a self-check).
  void checkOwn(const World& world) const;
  bool on(int player, int tx, int ty) const
  {
    return player >= 0 && player < players_ && tx >= 0 && ty >= 0 && tx < width_ && ty < height_;
  }
  size_t index(int player, int tx, int ty) const
  {
    return (static_cast<size_t>(player) * height_ + ty) * width_ + tx;
  }

  int players_ = 0, width_ = 0, height_ = 0;
  std::vector<uint8_t> own_;       // from the player's own units
  std::vector<uint8_t> visible_;   // own plus allied vision
  std::vector<uint8_t> explored_;
};
}  // namespace bwsim
