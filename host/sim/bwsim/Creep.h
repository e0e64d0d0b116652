#pragma once
// Creep per build tile. Zerg buildings are its sources: a Hatchery, Lair or Hive covers about
// ten tiles around its footprint, a Creep, Sunken or Spore Colony less. Creep spreads one ring
// of tiles at a time toward the covered area and recedes the same way once its source is gone.
// It lies only on buildable ground, and always under a Zerg building's footprint.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bwsim
{
class World;

class Creep
{
public:
  // Frames between two rings of spreading or receding.
  static constexpr int kSpreadPeriod = 24;

  void init(int width, int height);
  // False off the map.
  bool has(int tx, int ty) const;
  // Covers the area of every current source at once (the start Hatcheries at frame 0).
  void fill(const World& world);
  void step(const World& world);
  // Test hook: creep placed or removed by hand stays until the rules move it.
  void set(int tx, int ty, bool value);

private:
  void computeCover(const World& world);
  // One ring's growth and recession.
  void spread(const World& world);

  int width_ = 0, height_ = 0;
  std::vector<uint8_t> creep_;
  std::vector<uint8_t> cover_;   // tiles some source would cover now
  std::vector<uint8_t> next_;
};
}  // namespace bwsim
