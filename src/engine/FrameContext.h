#pragma once

#include <cstdint>

// Working buffers of the voices' block path, one set per engine: the voices
// of an instrument render one after another on the audio thread.
struct VoiceScratch
{
    static constexpr int kFrames = 256; // the longest block a voice renders at once

    alignas(64) double positions[kFrames];
    alignas(64) double steps[kFrames];
    alignas(64) double gainsLeft[kFrames];
    alignas(64) double gainsRight[kFrames];
    alignas(64) float glides[kFrames];
    alignas(64) float levels[kFrames];
    alignas(64) float left[kFrames];
    alignas(64) float right[kFrames];
};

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
    VoiceScratch* scratch = nullptr;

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
