#pragma once

#include <cstddef>
#include <cstdint>

// Sample (zone) parameter block: 608 bytes at the start of every MSample.
// Positions are zero-based frames with inclusive ends. Each field's range,
// default and choices are in the parameter description.
struct SampleParams
{
    int32_t rootKey;
    int32_t keyLow;
    int32_t keyHigh;
    int32_t velocityHigh;
    int32_t velocityLow;
    int32_t loopMode;
    uint64_t sampleStart;
    uint64_t sampleEnd;
    uint64_t loopStart;
    uint64_t loopEnd;
    float gain;              // dB
    float pan;               // left -1, right 1
    float attackTime;        // ms
    float decayTime;         // ms
    float sustainLevel;      // dB
    float releaseTime;       // ms
    float fineTune;          // cents
    int32_t staticPitch;     // flag
    int32_t staticVelocity;  // flag
    int32_t chokeCluster;    // 0 = none
    uint8_t reserved[512];
};

static_assert(sizeof(SampleParams) == 608);
static_assert(offsetof(SampleParams, rootKey) == 0x00);
static_assert(offsetof(SampleParams, keyLow) == 0x04);
static_assert(offsetof(SampleParams, keyHigh) == 0x08);
static_assert(offsetof(SampleParams, velocityHigh) == 0x0C);
static_assert(offsetof(SampleParams, velocityLow) == 0x10);
static_assert(offsetof(SampleParams, loopMode) == 0x14);
static_assert(offsetof(SampleParams, sampleStart) == 0x18);
static_assert(offsetof(SampleParams, sampleEnd) == 0x20);
static_assert(offsetof(SampleParams, loopStart) == 0x28);
static_assert(offsetof(SampleParams, loopEnd) == 0x30);
static_assert(offsetof(SampleParams, gain) == 0x38);
static_assert(offsetof(SampleParams, pan) == 0x3C);
static_assert(offsetof(SampleParams, attackTime) == 0x40);
static_assert(offsetof(SampleParams, decayTime) == 0x44);
static_assert(offsetof(SampleParams, sustainLevel) == 0x48);
static_assert(offsetof(SampleParams, releaseTime) == 0x4C);
static_assert(offsetof(SampleParams, fineTune) == 0x50);
static_assert(offsetof(SampleParams, staticPitch) == 0x54);
static_assert(offsetof(SampleParams, staticVelocity) == 0x58);
static_assert(offsetof(SampleParams, chokeCluster) == 0x5C);
static_assert(offsetof(SampleParams, reserved) == 0x60);
