#include "model/PitchDetection.h"
#include "support/PitchedTones.h"

#include <gtest/gtest.h>

namespace
{
double centsOff(const PitchEstimate& estimate, double hz)
{
    return 1200.0 * std::log2(estimate.frequency / hz);
}
} // namespace

TEST(PitchDetection, FindsSyntheticTonesWithinFiveCents)
{
    struct Case
    {
        double hz;
        double rate;
        int harmonics;
    };
    const std::vector<Case> cases {
        { 27.5, 44100, 1 },     { 41.2, 44100, 4 },  { 110.0, 44100, 1 }, { 261.63, 44100, 8 },
        { 277.18, 48000, 1 },   { 440.0, 96000, 3 }, { 523.25, 44100, 1 }, { 1046.5, 44100, 5 },
        { 2093.0, 48000, 1 },   { 3520.0, 44100, 1 }, { 445.3, 22050, 2 }, // between keys
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz at " << c.rate << " Hz, " << c.harmonics << " harmonics");
        ToneShape shape;
        shape.harmonics = c.harmonics;
        const auto tone = pitchedTone(c.hz, 0.5, c.rate, shape);
        const PitchEstimate estimate = detectPitch(tone.data(), tone.size(), c.rate);
        ASSERT_TRUE(estimate.found());
        EXPECT_NEAR(centsOff(estimate, c.hz), 0.0, 5.0);
        EXPECT_GT(estimate.confidence, 0.9);
    }
}

TEST(PitchDetection, FindsRecordedStyleNotesWithNoiseAndDecayWithinFifteenCents)
{
    struct Case
    {
        double note;
        double decaySeconds;
        double noise;
        double stretch;
    };
    const std::vector<Case> cases {
        { 33, 1.5, 0.02, 0.0 },      // a low string, slowly dying
        { 45, 0.8, 0.05, 0.0001 },   // piano-like stretched partials
        { 60, 0.4, 0.05, 0.0002 },
        { 69.3, 1.0, 0.03, 0.0 },    // a little sharp of A4
        { 84, 0.25, 0.05, 0.0004 },  // a short high plucked note
        { 96, 0.3, 0.02, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "note " << c.note);
        ToneShape shape;
        shape.harmonics = 8;
        shape.stretch = c.stretch;
        shape.decaySeconds = c.decaySeconds;
        shape.noiseLevel = c.noise;
        shape.attackSeconds = 0.01;
        shape.seed = static_cast<unsigned>(c.note * 10);
        const double hz = frequencyOfNote(c.note);
        const auto tone = pitchedTone(hz, 2.0, 44100, shape);
        const PitchEstimate estimate = detectPitch(tone.data(), tone.size(), 44100);
        ASSERT_TRUE(estimate.found());
        EXPECT_NEAR(centsOff(estimate, hz), 0.0, 15.0);
        EXPECT_NEAR(estimate.midiNote(), c.note, 0.15);
    }
}

TEST(PitchDetection, RefusesToGuessOnNoiseSilenceAndTooLittleSound)
{
    const auto noise = whiteNoise(1.0, 44100);
    EXPECT_FALSE(detectPitch(noise.data(), noise.size(), 44100).found());

    // Noise that dies away like a cymbal.
    auto crash = whiteNoise(1.0, 44100, 11);
    for (size_t i = 0; i < crash.size(); ++i)
        crash[i] *= static_cast<float>(std::exp(-static_cast<double>(i) / 44100.0 / 0.3));
    EXPECT_FALSE(detectPitch(crash.data(), crash.size(), 44100).found());

    const std::vector<float> silence(44100, 0.0f);
    EXPECT_FALSE(detectPitch(silence.data(), silence.size(), 44100).found());

    const auto blip = pitchedTone(440.0, 0.02, 44100); // shorter than one frame
    EXPECT_FALSE(detectPitch(blip.data(), blip.size(), 44100).found());
    EXPECT_FALSE(detectPitch(nullptr, 0, 44100).found());
}
