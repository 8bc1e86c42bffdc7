/*
 * Holds the interpolators' coefficients repeated across four lanes, for kernels that work on four
 * floats at once. The Even and Odd values equal the literals of interpolate's quality 2, and the
 * plain factors occur in its Hermite case. Change both places together, or SIMD and scalar results
 * stop matching bit for bit.
 */
#include "engine/MemoryFrameReader.h"

#if defined(__SSE2__)
const LaneConstant kOptimalC2Even1 { { -0.246185f, -0.246185f, -0.246185f, -0.246185f } };
const LaneConstant kOptimalC3Odd1 { { -0.36030924f, -0.36030924f, -0.36030924f, -0.36030924f } };
const LaneConstant kOptimalC0Even2 { { 0.04131402f, 0.04131402f, 0.04131402f, 0.04131402f } };
const LaneConstant kOptimalC3Odd2 { { 0.10174986f, 0.10174986f, 0.10174986f, 0.10174986f } };
const LaneConstant kOptimalC1Odd2 { { 0.17577925f, 0.17577925f, 0.17577925f, 0.17577925f } };
const LaneConstant kOptimalC2Even2 { { 0.24614027f, 0.24614027f, 0.24614027f, 0.24614027f } };
const LaneConstant kOptimalC0Even1 { { 0.45868972f, 0.45868972f, 0.45868972f, 0.45868972f } };
const LaneConstant kOptimalC1Odd1 { { 0.48068026f, 0.48068026f, 0.48068026f, 0.48068026f } };
const LaneConstant kHalf { { 0.5f, 0.5f, 0.5f, 0.5f } };
const LaneConstant kOneAndAHalf { { 1.5f, 1.5f, 1.5f, 1.5f } };
const LaneConstant kTwo { { 2.0f, 2.0f, 2.0f, 2.0f } };
const LaneConstant kTwoAndAHalf { { 2.5f, 2.5f, 2.5f, 2.5f } };
#endif
