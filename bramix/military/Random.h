#pragma once
// Random numbers over the C library generator, two draws per number (the first one's parity
// picks a sign that the absolute value then drops), so a seed fixes the sequence.

// 0 to n - 1; 0 for n 0, still after both draws.
int randomInt(int n);
// Chance 1/n; false for n 0, without a draw.
bool oneIn(int n);
