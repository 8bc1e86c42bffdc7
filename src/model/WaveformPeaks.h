#pragma once

#include <cstdint>
#include <vector>

// The lowest and highest value of each channel over runs of frames, at a few
// resolutions, so that a waveform of any length is drawn at any zoom from at
// most a few values per pixel column instead of from every frame. Built once
// per sample, block by block as the audio is read (off the message thread);
// reading it is cheap and never touches the file.
class WaveformPeaks
{
public:
    struct Span
    {
        float low = 0.0f;
        float high = 0.0f;
    };

    // Frames per run at the finest resolution; each coarser one holds
    // kFanOut runs of the one below.
    static constexpr int64_t kFinestRun = 32;
    static constexpr int64_t kFanOut = 8;

    explicit WaveformPeaks(int channels = 1);

    // Adds frames frames of interleaved values after those added before.
    void append(const float* interleaved, int64_t frames);

    int channels() const { return channels_; }
    int64_t frames() const { return frames_; }

    // One span per column for columns that each cover framesPerColumn frames
    // from firstFrame on (fractions allowed, so that zoom is smooth). A
    // column wholly outside the audio is an empty span (0, 0). Columns
    // narrower than the finest run read that run: a view that zooms further
    // in draws the frames themselves.
    void columns(int channel, double firstFrame, double framesPerColumn, std::vector<Span>& out) const;

private:
    struct Level
    {
        int64_t run = kFinestRun;     // frames per span
        std::vector<Span> spans;      // interleaved by channel
    };

    Span spanOf(int channel, int64_t from, int64_t to) const;
    void closeFinestRun();

    int channels_;
    int64_t frames_ = 0;
    std::vector<Level> levels_;
    std::vector<Span> open_; // the finest run being filled, per channel
    int64_t openFrames_ = 0;
};
