#include "engine/MEngine.h"
#include "model/MInstrument.h"
#include "model/ParameterBlocks.h"
#include "support/HeldNote.h"
#include "support/SignalMeasures.h"
#include "support/TempFolder.h"
#include "support/WavBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// Loops as other tools write them: a "smpl" loop names the last frame it
// plays, so a loop over whole periods of a tone must wrap without a seam at
// any pitch, in memory and streaming alike.

using signal_measures::clickRatio;

namespace
{
constexpr int kPeriod = 100;        // frames of one period of the tone
constexpr uint32_t kLoopStart = 1000;
constexpr uint32_t kLoopEnd = 20999; // inclusive: exactly 200 periods
constexpr int kRendered = 80000;     // several passes round the loop at every step
constexpr int kSettled = 2000;       // frames measured from here on

std::vector<int16_t> tone(int frames)
{
    std::vector<int16_t> values(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        values[static_cast<size_t>(i)] =
            static_cast<int16_t>(std::lround(16000.0 * std::sin(2.0 * M_PI * i / kPeriod)));
    return values;
}

struct Player
{
    MInstrument instrument;
    MSample* sample = nullptr;

    Player(const std::string& path, bool streaming, int quality)
    {
        held_note::prepare(instrument, streaming, quality);
        auto loaded = std::make_unique<MSample>(&instrument, path);
        EXPECT_TRUE(loaded->loaded);
        SampleParams& s = loaded->params;
        s.rootKey = 60; // as the "smpl" chunks say, for the files without one
        s.keyLow = 0;
        s.keyHigh = 127;
        s.velocityLow = 0;
        s.velocityHigh = 127;
        s.staticVelocity = 1;
        sample = loaded.get();
        instrument.addSample(instrument.groups.front().get(), std::move(loaded));
    }

    std::vector<float> hold(int key, int frames) { return held_note::hold(instrument, key, frames); }
};

struct SeamCase
{
    const char* name;
    int semitones;
    bool streaming;
    bool loopEndsOnLastFrame;
    int quality;
};

void PrintTo(const SeamCase& c, std::ostream* os)
{
    *os << c.name;
}

class SeamlessLoop : public ::testing::TestWithParam<SeamCase>
{
};
} // namespace

TEST_P(SeamlessLoop, PeriodicLoopWrapsWithoutAClick)
{
    const SeamCase& c = GetParam();
    TempFolder folder;
    const int frames = c.loopEndsOnLastFrame ? static_cast<int>(kLoopEnd) + 1 : 30000;
    const std::string path =
        folder.write("tone.wav", WavBuilder().pcm16(1).data16(tone(frames)).sampler(60, { { kLoopStart, kLoopEnd } }).bytes());
    Player player(path, c.streaming, c.quality);
    ASSERT_EQ(player.sample->params.loopMode, kLoopUntilEnd);
    ASSERT_EQ(player.sample->params.loopStart, kLoopStart);
    ASSERT_EQ(player.sample->params.loopEnd, kLoopEnd);

    const std::vector<float> out = player.hold(60 + c.semitones, kRendered);
    const double ratio = clickRatio(out, kSettled);
    RecordProperty("clickRatio", std::to_string(ratio));
    EXPECT_LT(ratio, 2.0) << "largest second difference over its median";
    // Still sounding after several passes: the loop never lets the note end.
    EXPECT_GT(std::fabs(out[kRendered - 1]) + std::fabs(out[kRendered - 26]), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, SeamlessLoop,
    ::testing::Values(SeamCase { "RootMemory", 0, false, false, 2 }, SeamCase { "RootStreaming", 0, true, false, 2 },
                      SeamCase { "TwoUpMemory", 2, false, false, 2 },
                      SeamCase { "TwoUpStreaming", 2, true, false, 2 },
                      SeamCase { "FiveDownMemory", -5, false, false, 1 },
                      SeamCase { "FiveDownStreaming", -5, true, false, 1 },
                      SeamCase { "OctaveUpMemory", 12, false, false, 2 },
                      SeamCase { "OctaveUpStreaming", 12, true, false, 2 },
                      SeamCase { "SevenUpMemory", 7, false, false, 2 },
                      SeamCase { "SevenUpStreaming", 7, true, false, 2 },
                      // Nothing follows the loop in the file: the frames after
                      // its end are the loop's start, never the last frame again.
                      SeamCase { "EndsOnLastFrameRootMemory", 0, false, true, 2 },
                      SeamCase { "EndsOnLastFrameTwoUpMemory", 2, false, true, 2 },
                      SeamCase { "EndsOnLastFrameTwoUpStreaming", 2, true, true, 2 },
                      SeamCase { "EndsOnLastFrameFiveDownStreaming", -5, true, true, 1 }),
    [](const ::testing::TestParamInfo<SeamCase>& info) { return std::string(info.param.name); });

namespace
{
struct TinyLoopCase
{
    const char* name;
    uint64_t loopStart, loopEnd;
    int semitones;
    bool streaming;
};

void PrintTo(const TinyLoopCase& c, std::ostream* os)
{
    *os << c.name;
}

class TinyLoop : public ::testing::TestWithParam<TinyLoopCase>
{
};
} // namespace

// Loops of one and two frames between loud frames: once the note is in the
// loop it plays the loop's frames only (one value, or values between the
// two), at steps shorter and longer than the loop.
TEST_P(TinyLoop, PlaysOnlyTheLoopsFrames)
{
    const TinyLoopCase& c = GetParam();
    std::vector<int16_t> values(400, 30000);
    values[c.loopStart] = 4000;
    values[c.loopEnd] = c.loopEnd == c.loopStart ? 4000 : 8000;
    TempFolder folder;
    const std::string path = folder.write("tiny.wav", WavBuilder().pcm16(1).data16(values).bytes());
    Player player(path, c.streaming, 2);
    SampleParams& p = player.sample->params;
    p.loopMode = kLoopUntilEnd;
    p.sampleStart = c.loopStart; // straight into the loop
    p.loopStart = c.loopStart;
    p.loopEnd = c.loopEnd; // a one-frame loop is set as stored, not through the clamp
    if (c.streaming)
        player.sample->preload();

    // From the first wrap on (the first pass may still interpolate with the
    // frame before the loop, as the file holds it).
    const std::vector<float> out = player.hold(60 + c.semitones, 20000);
    for (size_t i = 16; i < out.size(); ++i)
    {
        ASSERT_GE(out[i], 4000.0f / 32768.0f - 1e-4f) << "frame " << i;
        ASSERT_LE(out[i], (c.loopEnd == c.loopStart ? 4000.0f : 8000.0f) / 32768.0f + 1e-4f) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Loops, TinyLoop,
    ::testing::Values(TinyLoopCase { "OneFrameRootMemory", 200, 200, 0, false },
                      TinyLoopCase { "OneFrameFifthUpMemory", 200, 200, 7, false },
                      TinyLoopCase { "OneFrameFifthUpStreaming", 200, 200, 7, true },
                      TinyLoopCase { "OneFrameTwoOctavesUpStreaming", 200, 200, 24, true },
                      TinyLoopCase { "TwoFramesRootMemory", 200, 201, 0, false },
                      TinyLoopCase { "TwoFramesTwoUpMemory", 200, 201, 2, false },
                      TinyLoopCase { "TwoFramesTwoUpStreaming", 200, 201, 2, true },
                      TinyLoopCase { "TwoFramesOctaveDownStreaming", 200, 201, -12, true },
                      TinyLoopCase { "TwoFramesTwoOctavesUpMemory", 200, 201, 24, false }),
    [](const ::testing::TestParamInfo<TinyLoopCase>& info) { return std::string(info.param.name); });
