#pragma once

#include <cstdint>

// The instrument's per-frame values over one stretch of frames between two
// events, computed once and shared by every voice. Index 0 is the stretch's
// first frame; the output pointers already point at that frame.
struct FrameContext
{
    int frames = 0;
    const float* bend = nullptr;            // current pitch-bend ratio
    const uint8_t* bendMoving = nullptr;    // 1 while the bend ratio moves
    const float* pitchModulation = nullptr; // LFO pitch ratio, 1 without
    const float* masterGain = nullptr;
    const float* masterPanLeft = nullptr;
    const float* masterPanRight = nullptr;
    bool lfoDepthPositive = false; // voices then recompute their step every frame
    bool bendSteady = false;       // no frame of the stretch has the bend ratio moving
    bool masterSteady = false;     // master gain and pan are the same on every frame
    float* const* out = nullptr;
    int channels = 0;

    // First channel of the stereo pair for a group's output; the first pair
    // when the device has too few channels.
    int pairBase(int32_t outputChannel) const
    {
        if (outputChannel < 0 || outputChannel > 4096)
            return 0;
        const int base = 2 * outputChannel;
        return base + 1 < channels ? base : 0;
    }
};
