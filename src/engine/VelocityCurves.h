#pragma once

#include <cstdint>

// The three velocity curves ("Normal", "Strong", "Weak"): a value 0..1 for
// each velocity 0..127. Velocities above 127 read the entry of 127 and an
// unknown curve reads "Normal".
float velocityCurveValue(int32_t curve, int velocity);
