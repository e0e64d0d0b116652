// A drawing colour: an index into the game's 256-colour palette.
// Guarantees: the named colours are the game's palette entries (Blue 165, Red 111, ...);
// comparisons are by index; everything is constexpr.
#pragma once

namespace BWAPI
{
class Color
{
 public:
  constexpr Color() : id_(0) {}
  constexpr Color(int paletteIndex) : id_(paletteIndex) {}
  constexpr int getID() const { return id_; }
  // Comparisons go through the index.
  constexpr operator int() const { return id_; }

 private:
  int id_;
};

namespace Colors
{
inline constexpr Color Red{111};
inline constexpr Color Blue{165};
inline constexpr Color Teal{159};
inline constexpr Color Purple{164};
inline constexpr Color Orange{179};
inline constexpr Color Brown{19};
inline constexpr Color White{255};
inline constexpr Color Yellow{135};
inline constexpr Color Green{117};
inline constexpr Color Cyan{128};
inline constexpr Color Black{0};
inline constexpr Color Grey{74};
}  // namespace Colors
}  // namespace BWAPI
