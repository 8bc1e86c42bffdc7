#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A sample's audio as floats, interleaved, one or two channels: what the
// loop analysis reads.
struct AudioFrames
{
    int channels = 1;
    std::vector<float> values;

    int64_t frames() const { return channels > 0 ? static_cast<int64_t>(values.size()) / channels : 0; }
    float at(int64_t frame, int channel) const { return values[static_cast<size_t>(frame * channels + channel)]; }
    // The channels summed: where one channel crosses zero and the other not,
    // the loop points follow what is heard.
    float mono(int64_t frame) const;
};

// A loop's first and last frame, both played.
struct LoopPoints
{
    int64_t start = 0;
    int64_t end = 0;

    bool operator==(const LoopPoints&) const = default;
};

// How a loop joins where it wraps from its last frame back to its first.
// The jumps are relative to the loop's RMS level, so a quiet sample is
// judged like a loud one.
struct SeamMeasure
{
    // The first frame against the one the last two frames predict.
    double valueJump = 0.0;
    // The slope after the seam against the slope before it.
    double slopeJump = 0.0;
    // What the seam adds to the spectrum, in dB: a short window across the
    // seam against the same window where the signal runs on by itself, the
    // bands where the seam is louder averaged over all bands. 0 for a loop
    // that repeats the signal exactly.
    double spectralExcessDb = 0.0;

    // The figure loops are ranked by, in dB (lower is better).
    double score() const { return spectralExcessDb; }
};

// False when the points do not make a loop inside the frames.
bool isMeasurableLoop(const AudioFrames& audio, LoopPoints loop);

SeamMeasure measureSeam(const AudioFrames& audio, LoopPoints loop);

struct LoopCandidate
{
    LoopPoints loop;
    SeamMeasure seam;
    // How alike the audio after the candidate's end is to the audio at the
    // loop start, from -1 to 1.
    double correlation = 0.0;
};

// Loop ends within searchFrames of the current end (the start stays), ranked
// best first: candidates whose continuation matches the loop start by
// cross-correlation are measured, and sorted by their seam and then by how
// little they move. The current loop is among them when measurable.
std::vector<LoopCandidate> rankLoopEnds(const AudioFrames& audio, LoopPoints current, int64_t searchFrames,
                                        size_t count);

// The nearest rising zero crossings (of the summed channels) to the loop's
// start and after its end, within searchFrames: the start moves to the first
// frame at or above zero after a negative one; the end to a negative frame
// followed by one at or above zero, so that the wrap rises like the start.
// Points without a crossing nearby stay where they are.
LoopPoints snapToZeroCrossings(const AudioFrames& audio, LoopPoints loop, int64_t searchFrames);
