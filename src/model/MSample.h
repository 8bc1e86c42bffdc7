#pragma once

#include "model/SampleParams.h"

#include <cstdint>
#include <memory>
#include <vector>

class MGroup;
class MInstrument;
class MSoundFile;

// Values derived from the parameter blocks and the sample rate; recomputed by
// updateCoefficients, never stored.
struct SampleCoefficients
{
    // ---- engine state ----
    float attackCoefficient = 1.0f;  // per-frame factor of the attack
    float decayCoefficient = 0.0f;   // 0: the level stays where the attack left it
    float releaseCoefficient = 0.0f; // 0: the level drops to 0 at once
    float sustainGain = 1.0f;        // linear
    float leftGain = 1.0f;           // pan gains
    float rightGain = 1.0f;
    float gain = 1.0f; // linear, 0 when the group is silenced
};

// One sample (zone). The parameter block comes first so that it is exactly
// the stored block.
class MSample
{
public:
    explicit MSample(MInstrument* owner);
    ~MSample();

    MSample(const MSample&) = delete;
    MSample& operator=(const MSample&) = delete;

    SampleParams params;
    SampleCoefficients coefficients;
    MInstrument* instrument = nullptr;
    MGroup* group = nullptr;
    bool loaded = false;
    bool mono = false;
    std::unique_ptr<MSoundFile> source;

    // Sample data, copied from the instrument's active settings when the
    // sample is created: the whole file (memory mode) or the preload
    // (disk streaming), interleaved, as int16 when sixteenBit else float.
    bool diskStreaming = false;
    bool sixteenBit = true;
    uint64_t preloadFrames = 0;
    std::vector<int16_t> data16;
    std::vector<float> dataFloat;

    // Frames in the source, 0 without one.
    uint64_t frameCount() const;

    // Makes sampleStart, sampleEnd, loopStart and loopEnd consistent with the
    // source's frame range.
    void clampRegion();

    // Clamps the positions of params to a source of frames frames.
    static void clampRegion(SampleParams& params, uint64_t frames);
};
