#pragma once
#include <cstdint>
#include <string>

// The seed of the module's random source: BWAI_SEED when set, else the local clock.
uint32_t RandomSeed();

// Parses a seed as BWAI_SEED carries it: decimal digits only, at most 2^32 - 1.
bool ParseSeed(const std::string& text, uint32_t& seed);

// A uniform integer in 0 .. n - 1 for n >= 1 (0 for n <= 0). Seeded once, on first use.
int RandomIndex(int n);
