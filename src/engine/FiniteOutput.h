#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// The last stage of the engine's output: nothing that is not a finite number
// reaches a device or a file. The check looks only at the exponent bits, a
// loop the compiler turns into vector instructions, so a block that is fine
// (every block but after a fault) costs one cheap pass.
namespace finite_output
{
inline bool allFinite(const float* samples, int count)
{
    uint32_t widest = 0;
    for (int i = 0; i < count; ++i)
    {
        uint32_t bits;
        std::memcpy(&bits, samples + i, sizeof bits);
        widest = std::max(widest, bits & 0x7fffffffu);
    }
    return widest < 0x7f800000u; // all exponent bits set: an infinity or a NaN
}

// Every NaN and infinity becomes silence.
inline void silenceNonFinite(float* samples, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(samples[i]))
            samples[i] = 0.0f;
}
} // namespace finite_output
