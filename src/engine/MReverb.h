#pragma once

#include <array>
#include <cstddef>

// Freeverb with its standard tunings at fixed settings (room 0.868, damping
// 0.4, wet 1.5, width 0.7, no dry signal). Delay lengths are in frames and not
// scaled for the sample rate. All buffers are members: nothing is allocated.
class MReverb
{
public:
    // Processes one stereo frame; returns the wet signal only.
    void process(float inLeft, float inRight, float& outLeft, float& outRight);
    void clear();

private:
    static constexpr size_t kSpread = 23;
    static constexpr size_t kMaxComb = 1617 + kSpread;
    static constexpr size_t kMaxAllPass = 556 + kSpread;

    struct Comb
    {
        std::array<float, kMaxComb> buffer {};
        size_t size = 0;
        size_t index = 0;
        float store = 0.0f;
        float process(float input);
    };

    struct AllPass
    {
        std::array<float, kMaxAllPass> buffer {};
        size_t size = 0;
        size_t index = 0;
        float process(float input);
    };

public:
    MReverb();

private:
    std::array<Comb, 8> combLeft, combRight;
    std::array<AllPass, 4> allPassLeft, allPassRight;
};
