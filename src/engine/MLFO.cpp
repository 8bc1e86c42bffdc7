/*
 * Fills the LFO's wave table and works out its phase step from the rate. Entry 256 repeats entry 0
 * in every wave, so interpolating from entry 255 runs smoothly into the next cycle.
 */
#include "engine/MLFO.h"
#include "model/ParameterBlocks.h"

#include <cmath>

void MLFO::configure(int32_t lfoType, float rateHz)
{
    const double rate = sampleRate > 0.0f ? sampleRate : 44100.0f;
    // Table entries per frame, scaled by 2^24 for the fraction bits. 1 Hz at 44100 gives 97391,
    // which wraps the 32-bit phase about once a second.
    const double steps = std::trunc(static_cast<double>(rateHz) * 256.0 / rate * 16777216.0);
    // A damaged rate must not overflow the fixed-point increment.
    increment = steps > 0.0 && steps < 4294967295.0 ? static_cast<uint32_t>(steps) : 0u;

    const double e = std::exp(1.0);
    switch (lfoType)
    {
    case kLfoSine:
        for (int i = 0; i <= 256; ++i)
            table[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * M_PI * i / 256.0));
        break;
    case kLfoSaw:
        for (int i = 0; i < 256; ++i)
            table[static_cast<size_t>(i)] = 2.0f * static_cast<float>(i) / 255.0f - 1.0f;
        // The guard is the start value, so the drop from 1 to -1 takes one table step.
        table[256] = -1.0f;
        break;
    case kLfoSquare:
        for (int i = 0; i < 256; ++i)
            table[static_cast<size_t>(i)] = i < 128 ? 1.0f : -1.0f;
        table[256] = 1.0f;
        break;
    case kLfoExponent:
        for (int b = 0; b < 128; ++b)
        {
            // Rises from -1 along an exponential curve scaled to end at 1; the second half mirrors
            // it, starting from exactly 1 at entry 128.
            table[static_cast<size_t>(b)] = static_cast<float>(2.0 * (std::exp(b / 128.0) - 1.0) / (e - 1.0) - 1.0);
            table[static_cast<size_t>(128 + b)] =
                static_cast<float>(2.0 * (std::exp((128 - b) / 128.0) - 1.0) / (e - 1.0) - 1.0);
        }
        table[256] = -1.0f;
        break;
    default: // kLfoTriangle, and any unknown type read from a damaged file
        for (int i = 0; i < 256; ++i)
        {
            float v;
            if (i < 64)
                v = static_cast<float>(i) / 64.0f;
            else if (i < 128)
                v = static_cast<float>(128 - i) / 64.0f;
            else if (i < 192)
                v = -static_cast<float>(i - 128) / 64.0f;
            else
                v = static_cast<float>(i - 256) / 64.0f;
            table[static_cast<size_t>(i)] = v;
        }
        table[256] = 0.0f;
        break;
    }
}
