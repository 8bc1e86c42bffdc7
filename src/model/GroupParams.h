#pragma once

#include <cstddef>
#include <cstdint>

// Group-level parameter block: 580 bytes at the start of every MGroup.
// Velocity ranges are stored high end first, key ranges low end first. Each
// field's range, default and choices are in the parameter description.
struct GroupParams
{
    int32_t selectionMode;
    int32_t selectChannel;        // zero-based MIDI channel
    int32_t selectKey;
    int32_t selectController;
    int32_t selectControllerLow;
    int32_t selectControllerHigh;
    int32_t selectProgram;
    int32_t overlapMode;
    float attackFactor;           // multiplies the sample's attackTime
    float decayFactor;
    float sustainFactor;          // adds (factor - 1) * 30 dB to sustainLevel
    float releaseFactor;
    int32_t keyLow;
    int32_t keyHigh;
    int32_t velocityHigh;
    int32_t velocityLow;
    int32_t releaseTrigger;       // flag
    float releaseTriggerDecay;    // ms
    float gain;                   // dB; the range's bottom or less is silence
    int32_t disabled;             // flag
    int32_t outputChannel;        // zero-based stereo output pair
    float pan;                    // left -1, right 1
    int32_t active;               // flag: in the instrument's active groups
    uint8_t reserved[488];
};

static_assert(sizeof(GroupParams) == 580);
static_assert(offsetof(GroupParams, selectionMode) == 0x00);
static_assert(offsetof(GroupParams, selectChannel) == 0x04);
static_assert(offsetof(GroupParams, selectKey) == 0x08);
static_assert(offsetof(GroupParams, selectController) == 0x0C);
static_assert(offsetof(GroupParams, selectControllerLow) == 0x10);
static_assert(offsetof(GroupParams, selectControllerHigh) == 0x14);
static_assert(offsetof(GroupParams, selectProgram) == 0x18);
static_assert(offsetof(GroupParams, overlapMode) == 0x1C);
static_assert(offsetof(GroupParams, attackFactor) == 0x20);
static_assert(offsetof(GroupParams, decayFactor) == 0x24);
static_assert(offsetof(GroupParams, sustainFactor) == 0x28);
static_assert(offsetof(GroupParams, releaseFactor) == 0x2C);
static_assert(offsetof(GroupParams, keyLow) == 0x30);
static_assert(offsetof(GroupParams, keyHigh) == 0x34);
static_assert(offsetof(GroupParams, velocityHigh) == 0x38);
static_assert(offsetof(GroupParams, velocityLow) == 0x3C);
static_assert(offsetof(GroupParams, releaseTrigger) == 0x40);
static_assert(offsetof(GroupParams, releaseTriggerDecay) == 0x44);
static_assert(offsetof(GroupParams, gain) == 0x48);
static_assert(offsetof(GroupParams, disabled) == 0x4C);
static_assert(offsetof(GroupParams, outputChannel) == 0x50);
static_assert(offsetof(GroupParams, pan) == 0x54);
static_assert(offsetof(GroupParams, active) == 0x58);
static_assert(offsetof(GroupParams, reserved) == 0x5C);
