#pragma once

#include "model/SampleParams.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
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

// The positions and loop mode a sample plays and streams by; they change
// together or not at all (MSample::setRegion).
struct SampleRegion
{
    int32_t loopMode = 0;
    uint64_t sampleStart = 0;
    uint64_t sampleEnd = 0;
    uint64_t loopStart = 0;
    uint64_t loopEnd = 0;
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
    std::string storedPath; // the path as the file it was read from holds it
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

    SampleRegion region() const;
    // Clamps wanted to the source's frame range and makes it the sample's
    // region, refilling the preload in disk-streaming mode, as one step that
    // no note start and no buffer fill sees half done. The way to move a
    // sample's positions or change its loop mode while it may play.
    void setRegion(SampleRegion wanted);
    // Makes sampleStart, sampleEnd, loopStart and loopEnd consistent with the
    // source's frame range (setRegion of the current region).
    void clampRegion();

    // Clamps the positions of params to a source of frames frames.
    static void clampRegion(SampleParams& params, uint64_t frames);

    // --- Loading from a sample source (defined with the sources) ---

    // Creates the sample and loads path (or the record at offset of an open
    // instrument file); loaded tells whether that worked.
    MSample(MInstrument* owner, const std::string& path, std::FILE* file = nullptr, uint64_t offset = 0);
    // Loads a first source or replaces the current one. A failed replacement
    // keeps the current source and data.
    bool load(const std::string& path, std::FILE* file = nullptr, uint64_t offset = 0);
    // Memory mode: reads the whole source into the data buffer.
    bool loadAll();
    // Disk streaming: reads preloadFrames frames from sampleStart on.
    bool preload();
};
