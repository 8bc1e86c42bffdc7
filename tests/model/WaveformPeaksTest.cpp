// The waveform's peaks at every zoom against the frames themselves.
#include "model/WaveformPeaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{
// What a column must show: the extremes of the finest runs it touches.
WaveformPeaks::Span expectedSpan(const std::vector<float>& values, int channels, int channel, double from, double to,
                                 int64_t frames)
{
    const int64_t run = WaveformPeaks::kFinestRun;
    // Floor rather than a cast rounds positions before the start downwards, and the last frame is
    // held at least one past the first. A column at half a frame, from 0.0 to 0.5, thus still
    // shows frame 0.
    auto first = static_cast<int64_t>(std::floor(from));
    auto last = std::max(static_cast<int64_t>(std::floor(to)), first + 1);
    if (last <= 0 || first >= frames)
        return {};
    // The clamp to zero must come first, as a negative start would otherwise index before the
    // values. The start then drops to the beginning of its run.
    first = std::max<int64_t>(first, 0) / run * run;
    // The end rises to a whole run and is then cut to the frames, since the last run may be short.
    // With runs of 10 frames, say, 12 to 13 would widen to 10 to 20.
    last = std::min((std::min(last, frames) + run - 1) / run * run, frames);
    // Seeded from a real frame, not zero, so that a stretch of only positive values keeps its true
    // low.
    WaveformPeaks::Span s { values[static_cast<size_t>(first * channels + channel)],
                            values[static_cast<size_t>(first * channels + channel)] };
    for (int64_t f = first; f < last; ++f)
    {
        s.low = std::min(s.low, values[static_cast<size_t>(f * channels + channel)]);
        s.high = std::max(s.high, values[static_cast<size_t>(f * channels + channel)]);
    }
    return s;
}
} // namespace

TEST(WaveformPeaks, EveryZoomShowsTheExtremesOfTheFramesUnderEachColumn)
{
    // Not a whole number of runs, appended in uneven blocks, as a reader delivers it.
    constexpr int64_t kFrames = 100003;
    constexpr int kChannels = 2;
    // The fixed seed repeats the same values on each run, so a failing column can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> values(kFrames * kChannels);
    for (float& v : values)
        v = value(random);
    WaveformPeaks peaks(kChannels);
    int64_t added = 0;
    for (const int64_t block : { int64_t { 7 }, int64_t { 1000 }, int64_t { 31 }, kFrames })
    {
        // The last block asks for all the frames and is cut to what is left: 100003 - 1038 =
        // 98965.
        const int64_t n = std::min(block, kFrames - added);
        peaks.append(values.data() + added * kChannels, n);
        added += n;
    }
    ASSERT_EQ(peaks.frames(), kFrames);

    struct View
    {
        double first;
        double framesPerColumn;
    };
    const View views[] = { { 0.0, static_cast<double>(kFrames) / 800.0 }, // the whole file
                           { 12345.6, 3.3 },                               // closer than one run
                           { 0.0, 0.5 },
                           { 500.0, 4096.7 },                              // coarse levels inside
                           { 31.0, 262144.0 },                             // wider than the file
                           { -100.0, 50.0 },                               // from before the start
                           { 99000.0, 1000.0 } };                          // past the end
    for (const View& v : views)
        for (int channel = 0; channel < kChannels; ++channel)
        {
            SCOPED_TRACE(testing::Message() << v.first << " + " << v.framesPerColumn << " channel " << channel);
            // More columns than the 800 that hold the whole file in the first view, so its tail
            // also checks columns beyond the end.
            std::vector<WaveformPeaks::Span> columns(900);
            peaks.columns(channel, v.first, v.framesPerColumn, columns);
            for (size_t i = 0; i < columns.size(); ++i)
            {
                const double from = v.first + v.framesPerColumn * static_cast<double>(i);
                const WaveformPeaks::Span want =
                    expectedSpan(values, kChannels, channel, from, from + v.framesPerColumn, kFrames);
                // Compared exactly, because an extreme is one of the stored values and no
                // arithmetic may alter it.
                ASSERT_EQ(columns[i].low, want.low) << "column " << i;
                ASSERT_EQ(columns[i].high, want.high) << "column " << i;
            }
        }
}

TEST(WaveformPeaks, NoAudioDrawsEmptyColumns)
{
    WaveformPeaks peaks(2);
    // Filled with full-scale spans beforehand, so a column that is left unwritten fails.
    std::vector<WaveformPeaks::Span> columns(10, { -1.0f, 1.0f });
    peaks.columns(1, 0.0, 100.0, columns);
    for (const WaveformPeaks::Span& s : columns)
    {
        EXPECT_EQ(s.low, 0.0f);
        EXPECT_EQ(s.high, 0.0f);
    }
}
