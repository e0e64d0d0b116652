#pragma once
// The seed of the C library generator, drawn once when the library loads.
#include <cstdint>

namespace ostrevan
{
// A seed as BWAI_SEED carries it: decimal digits only, 0 to 4294967295. False for anything
// else (empty, signs, blanks, too large).
bool parseSeed(const char* text, uint32_t& seed);
// BWAI_SEED when it holds a valid seed, else the clock.
uint32_t startSeed();
} // namespace ostrevan
