/*
 * Fills three 128-entry tables once, during static initialization, so that a lookup is only an
 * index, with both inputs forced into range first.
 */
#include "engine/VelocityCurves.h"
#include "model/ParameterBlocks.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr std::array<int, 128> kNormalCurve = {
    3,   7,   14,  20,  27,  33,  39,  45,  51,  56,  61,  67,  72,  77,  81,  86,  91,  95,  100, 104, 108, 112,
    116, 120, 124, 127, 131, 134, 138, 141, 145, 148, 151, 154, 157, 160, 163, 166, 169, 171, 174, 177, 179, 182,
    184, 187, 189, 192, 194, 196, 198, 201, 203, 205, 207, 209, 211, 213, 215, 217, 219, 221, 222, 224, 226, 228,
    230, 231, 233, 235, 236, 238, 239, 241, 242, 244, 245, 247, 248, 250, 251, 252, 254, 255, 256, 258, 259, 260,
    262, 263, 264, 265, 266, 268, 269, 270, 271, 272, 273, 274, 275, 276, 277, 279, 280, 281, 282, 283, 284, 285,
    285, 286, 287, 288, 289, 290, 291, 292, 293, 294, 294, 295, 296, 297, 298, 299, 299, 300
};

struct Curves
{
    std::array<std::array<float, 128>, 3> values {};

    Curves()
    {
        for (int v = 0; v < 128; ++v)
        {
            const auto i = static_cast<size_t>(v);
            values[0][i] = static_cast<float>(kNormalCurve[i]) / 300.0f;
            const double x = (v + 1) / 128.0;
            // A quarter circle: velocity 63 gives x = 0.5 and about 0.134, velocity 127 gives
            // exactly 1. Velocity 0 is set apart because x = 1/128 would leave it slightly above
            // zero.
            values[1][i] = v == 0 ? 0.0f : static_cast<float>(1.0 - std::sqrt(1.0 - x * x));
            values[2][i] = static_cast<float>(v) / 127.0f;
        }
    }
};

const Curves curves;
} // namespace

float velocityCurveValue(int32_t curve, int velocity)
{
    // The curve number is itself the table index, so the constructor must fill the tables in the
    // order of the curve constants.
    const auto table = static_cast<size_t>(curve >= kVelocityNormal && curve <= kVelocityWeak ? curve : kVelocityNormal);
    return curves.values[table][static_cast<size_t>(std::clamp(velocity, 0, 127))];
}
