/*
 * Declares a range clamp, a filtered sum and a logging function.
 */
#pragma once
#include <vector>

int clampToRange(int value, int low, int high);
int unusedSum(const std::vector<int>& values);
void report(int value);
