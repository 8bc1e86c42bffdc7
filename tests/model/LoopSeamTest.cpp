// How loop seams are measured, ranked, snapped and crossfaded, on synthetic
// loops whose right answer is known.
#include "files/MWaveFile.h"
#include "model/LoopCrossfade.h"
#include "model/LoopSeam.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

namespace
{
constexpr int kPeriod = 100; // frames of one cycle of the test tones

// A stereo tone with a harmonic, exactly periodic over kPeriod frames.
AudioFrames periodicTone(int64_t frames)
{
    AudioFrames audio;
    audio.channels = 2;
    for (int64_t f = 0; f < frames; ++f)
    {
        const double phase = 2.0 * std::numbers::pi * static_cast<double>(f) / kPeriod;
        const auto v = static_cast<float>(0.5 * std::sin(phase) + 0.2 * std::sin(3.0 * phase + 0.4));
        audio.values.push_back(v);
        audio.values.push_back(0.8f * v);
    }
    return audio;
}

// Silence that steps up to a constant level at frame step.
AudioFrames dcStep(int64_t frames, int64_t step)
{
    AudioFrames audio;
    for (int64_t f = 0; f < frames; ++f)
        audio.values.push_back(f < step ? 0.0f : 0.5f);
    return audio;
}

const LoopPoints kPerfect { 1000, 1000 + 10 * kPeriod - 1 };
} // namespace

TEST(LoopSeam, APeriodicLoopIsPerfectAndWorseLoopsRankBelowIt)
{
    const AudioFrames tone = periodicTone(4000);
    const SeamMeasure perfect = measureSeam(tone, kPerfect);
    EXPECT_LT(perfect.score(), 1e-6);
    // The jump of a perfect loop is the tone's own curvature, nothing more.
    EXPECT_LT(perfect.valueJump, 0.03);
    EXPECT_LT(perfect.slopeJump, 0.03);

    const SeamMeasure oneOff = measureSeam(tone, { kPerfect.start, kPerfect.end + 1 });
    const SeamMeasure tenOff = measureSeam(tone, { kPerfect.start, kPerfect.end + 10 });
    const AudioFrames step = dcStep(4000, 2500);
    const SeamMeasure onStep = measureSeam(step, { 1000, 3499 });
    EXPECT_GT(oneOff.score(), perfect.score() + 0.001);
    EXPECT_GT(tenOff.score(), oneOff.score());
    EXPECT_GT(tenOff.valueJump, oneOff.valueJump);
    // A loop from silence into a constant level is the worst of all.
    EXPECT_GT(onStep.score(), tenOff.score());
    EXPECT_GT(onStep.valueJump, tenOff.valueJump);
}

TEST(LoopSeam, ALoopOneFrameOffIsFoundAndFixed)
{
    const AudioFrames tone = periodicTone(4000);
    for (const int64_t off : { 1, -1, 7, -30 })
    {
        SCOPED_TRACE(off);
        const LoopPoints current { kPerfect.start, kPerfect.end + off };
        const std::vector<LoopCandidate> ranked = rankLoopEnds(tone, current, 200, 3);
        ASSERT_FALSE(ranked.empty());
        // Other whole periods join as well; the nearest one wins.
        EXPECT_EQ(ranked.front().loop, kPerfect);
        EXPECT_NEAR(ranked.front().correlation, 1.0, 1e-6);
        for (size_t i = 1; i < ranked.size(); ++i)
            EXPECT_GE(ranked[i].seam.score(), ranked[i - 1].seam.score() - 0.01);
    }
}

TEST(LoopSeam, SnapsToRisingZeroCrossingsAndLeavesLoopsWithoutThem)
{
    const AudioFrames tone = periodicTone(4000);
    const LoopPoints snapped = snapToZeroCrossings(tone, { 1037, 1961 }, kPeriod);
    EXPECT_LT(tone.mono(snapped.start - 1), 0.0f);
    EXPECT_GE(tone.mono(snapped.start), 0.0f);
    EXPECT_LT(tone.mono(snapped.end), 0.0f);
    EXPECT_GE(tone.mono(snapped.end + 1), 0.0f);
    EXPECT_LE(std::abs(snapped.start - 1037), kPeriod);
    EXPECT_LE(std::abs(snapped.end - 1961), kPeriod);
    // Whole periods apart, the snapped loop joins cleanly.
    EXPECT_EQ((snapped.end + 1 - snapped.start) % kPeriod, 0);
    EXPECT_LT(measureSeam(tone, snapped).score(), 1e-6);

    const AudioFrames flat = dcStep(4000, 0);
    EXPECT_EQ(snapToZeroCrossings(flat, { 100, 900 }, 50), (LoopPoints { 100, 900 }));
}

TEST(LoopSeam, SilenceAndLoopsOutsideTheAudioGiveFiniteFiguresAndNoCandidates)
{
    AudioFrames silence;
    silence.values.assign(3000, 0.0f);
    const SeamMeasure quiet = measureSeam(silence, { 100, 2000 });
    EXPECT_EQ(quiet.score(), 0.0);
    EXPECT_EQ(quiet.valueJump, 0.0);

    const AudioFrames tone = periodicTone(500);
    struct Case
    {
        LoopPoints loop;
        bool measurable;
    };
    // Loops at the very edges use what the audio holds; the rest are refused.
    const Case cases[] = { { { 0, 499 }, true },  { { 0, 1 }, true },     { { 498, 499 }, true },
                           { { 10, 500 }, false }, { { 10, 10 }, false }, { { 20, 10 }, false },
                           { { -1, 10 }, false } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.loop.start << ".." << c.loop.end);
        EXPECT_EQ(isMeasurableLoop(tone, c.loop), c.measurable);
        const SeamMeasure m = measureSeam(tone, c.loop);
        EXPECT_TRUE(std::isfinite(m.score()) && std::isfinite(m.valueJump) && std::isfinite(m.slopeJump));
        for (const LoopCandidate& candidate : rankLoopEnds(tone, c.loop, 50, 4))
            EXPECT_TRUE(isMeasurableLoop(tone, candidate.loop));
    }
}

TEST(LoopCrossfade, TheLastFrameTakesTheLeadInAndTheRestIsUntouched)
{
    const AudioFrames tone = periodicTone(4000);
    const LoopPoints bad { kPerfect.start, kPerfect.end + 37 }; // not a whole number of periods
    const AudioFrames faded = crossfadeLoop(tone, bad, 256);
    ASSERT_EQ(faded.values.size(), tone.values.size());
    for (int c = 0; c < 2; ++c)
        EXPECT_FLOAT_EQ(faded.at(bad.end, c), tone.at(bad.start - 1, c));
    for (int64_t f = 0; f < tone.frames(); ++f)
    {
        if (f <= bad.end - 256 || f > bad.end)
        {
            ASSERT_EQ(faded.at(f, 0), tone.at(f, 0)) << f;
        }
    }
    EXPECT_LT(measureSeam(faded, bad).score(), measureSeam(tone, bad).score() / 4.0);

    // The fade never reaches before the audio or beyond the loop.
    EXPECT_EQ(usableFadeFrames({ 100, 5000 }, 256), 100);
    EXPECT_EQ(usableFadeFrames({ 1000, 1049 }, 256), 50);
    EXPECT_EQ(usableFadeFrames({ 0, 1000 }, 256), 0);
    EXPECT_EQ(crossfadeLoop(tone, { 0, 1000 }, 256).values, tone.values);
}

TEST(LoopCrossfade, WritesANewWaveBesideTheSourceWithItsLoop)
{
    TempFolder dir;
    const std::string source = dir.native("Pad C3.wav");
    dir.write("Pad C3.wav", { 1, 2, 3 });
    const std::string target = crossfadeFileFor(source);
    EXPECT_EQ(std::filesystem::path(target).parent_path(), std::filesystem::path(source).parent_path());
    EXPECT_EQ(std::filesystem::path(target).filename(), "Pad C3 xfade.wav");

    const AudioFrames tone = crossfadeLoop(periodicTone(3000), { 1000, 2036 }, 128);
    std::string error;
    ASSERT_TRUE(writeLoopedWave(tone, { 1000, 2036 }, { 48000, 24, 57 }, target, error)) << error;
    // A second crossfade of the same source never replaces the first.
    const std::string next = crossfadeFileFor(source);
    EXPECT_NE(next, target);
    EXPECT_FALSE(std::filesystem::exists(next));

    MWaveFile wave;
    ASSERT_TRUE(wave.open(fromNativePath(target)));
    EXPECT_EQ(wave.sampleRate(), 48000);
    EXPECT_EQ(wave.channels(), 2);
    EXPECT_EQ(wave.bytesPerSample(), 3);
    ASSERT_EQ(wave.frameCount(), 3000u);
    ASSERT_TRUE(wave.hasLoop());
    EXPECT_EQ(wave.loopStartFrame(), 1000u);
    EXPECT_EQ(wave.loopEndFrame(), 2036u);
    EXPECT_EQ(wave.rootNote(), 57);
    std::vector<float> values(6000);
    ASSERT_EQ(wave.readFloat(values.data(), 3000), 3000u);
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_NEAR(values[i], tone.values[i], 1.0 / 8388608.0 * 1.01) << i;

    // A folder that cannot take the file: an error, nothing written.
    EXPECT_FALSE(writeLoopedWave(tone, { 1000, 2036 }, {}, dir.native("missing/x.wav"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.native("missing")));
}
