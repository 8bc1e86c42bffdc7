#pragma once

#include <array>
#include <cstdint>

// The instrument's one free-running LFO: a 256-entry wave table plus a guard
// entry, read with linear interpolation by an 8.24 fixed-point phase.
class MLFO
{
public:
    virtual ~MLFO() = default;

    float sampleRate = 44100.0f;
    uint32_t phase = 0;     // top 8 bits index the table, low 24 bits the fraction
    uint32_t increment = 0; // added per frame

    // Rebuilds the table for lfoType (0 Triangle, 1 Sin, 2 Saw, 3 Square,
    // 4 Exponent; unknown types give Triangle) and the increment for rateHz.
    // The phase keeps running.
    void configure(int32_t lfoType, float rateHz);

    // The value at the current phase; then the phase advances one frame.
    float next()
    {
        const uint32_t index = phase >> 24;
        const float fraction = static_cast<float>(phase & 0xFFFFFFu) / 16777216.0f;
        const float value = (1.0f - fraction) * table[index] + fraction * table[index + 1];
        phase += increment;
        return value;
    }

    const std::array<float, 257>& entries() const { return table; }

private:
    std::array<float, 257> table {};
};
