#pragma once
// Random numbers over the C library generator, two draws per number (the first one's parity
// picks a sign that the absolute value then drops), so a seed fixes the sequence.

// 0 to n - 1; n > 0.
int randomInt(int n);
// Chance 1/n; false for n 0.
bool oneIn(int n);
