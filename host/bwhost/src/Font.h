#pragma once
// A 5 x 7 pixel font of the printable ASCII characters, for the words on the snapshots.
#include <cstdint>

namespace bwhost
{
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// The character's rows from the top, bit 4 the leftmost column; '?' stands for any character
// outside ' ' to '~'.
const uint8_t* glyph(char c);
}  // namespace bwhost
