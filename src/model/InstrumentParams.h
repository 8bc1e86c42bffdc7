#pragma once

#include <cstddef>
#include <cstdint>

// Instrument-level parameter block: 592 bytes, stored in files byte for byte.
// Each field's range, default and choices are in the parameter description
// (params/description/ParameterFields.cpp).
// Choices are zero-based int32 indexes, flags int32 0/1, levels dB floats.
// Four "need restart" settings come in pairs: the editor edits the setting
// word, the engine uses the active word, and loading a file copies one to the
// other.
struct InstrumentParams
{
    int32_t activeBufferSize;   // frames of the disk-streaming buffers in use
    int32_t bufferSize;
    int32_t activePrecision;    // 0 = 32-bit float, 1 = 16-bit integer data
    int32_t precision;
    int32_t activeDiskStreaming;
    int32_t diskStreaming;      // 1 = stream from disk
    int32_t activeMaxVoices;
    int32_t maxVoices;
    int32_t resampleQuality;    // 0 linear, 1 Hermite, 2 optimal 4-point
    int32_t velocityCurve;
    int32_t voiceMode;
    float glideTime;            // ms
    float volume;               // dB
    float pan;                  // left -1, right 1
    int32_t lfoType;
    int32_t lfoDestination;
    int32_t lfoSource;
    float lfoRate;              // Hz
    float lfoDepth;
    float reverbAmount;
    int32_t ampRangeLow;        // dB
    int32_t ampRangeHigh;       // dB
    int32_t reserved0;
    int32_t filterType;
    float filterCutoff;         // a fraction of the filter's frequency span (see MBiquad)
    uint32_t themeColour;       // ARGB of the player panel, 0 = none
    int32_t outputLimiting;     // flag
    uint8_t reserved[484];
};

static_assert(sizeof(InstrumentParams) == 592);
static_assert(offsetof(InstrumentParams, activeBufferSize) == 0x00);
static_assert(offsetof(InstrumentParams, bufferSize) == 0x04);
static_assert(offsetof(InstrumentParams, activePrecision) == 0x08);
static_assert(offsetof(InstrumentParams, precision) == 0x0C);
static_assert(offsetof(InstrumentParams, activeDiskStreaming) == 0x10);
static_assert(offsetof(InstrumentParams, diskStreaming) == 0x14);
static_assert(offsetof(InstrumentParams, activeMaxVoices) == 0x18);
static_assert(offsetof(InstrumentParams, maxVoices) == 0x1C);
static_assert(offsetof(InstrumentParams, resampleQuality) == 0x20);
static_assert(offsetof(InstrumentParams, velocityCurve) == 0x24);
static_assert(offsetof(InstrumentParams, voiceMode) == 0x28);
static_assert(offsetof(InstrumentParams, glideTime) == 0x2C);
static_assert(offsetof(InstrumentParams, volume) == 0x30);
static_assert(offsetof(InstrumentParams, pan) == 0x34);
static_assert(offsetof(InstrumentParams, lfoType) == 0x38);
static_assert(offsetof(InstrumentParams, lfoDestination) == 0x3C);
static_assert(offsetof(InstrumentParams, lfoSource) == 0x40);
static_assert(offsetof(InstrumentParams, lfoRate) == 0x44);
static_assert(offsetof(InstrumentParams, lfoDepth) == 0x48);
static_assert(offsetof(InstrumentParams, reverbAmount) == 0x4C);
static_assert(offsetof(InstrumentParams, ampRangeLow) == 0x50);
static_assert(offsetof(InstrumentParams, ampRangeHigh) == 0x54);
static_assert(offsetof(InstrumentParams, reserved0) == 0x58);
static_assert(offsetof(InstrumentParams, filterType) == 0x5C);
static_assert(offsetof(InstrumentParams, filterCutoff) == 0x60);
static_assert(offsetof(InstrumentParams, themeColour) == 0x64);
static_assert(offsetof(InstrumentParams, outputLimiting) == 0x68);
static_assert(offsetof(InstrumentParams, reserved) == 0x6C);
