/*
 * Checks table lookups, the LFO and the biquad against values worked out from their formulas. The
 * LFO and filter tests each build their own object, configure it, and then look at the resulting
 * entries, increment, phase, frequency or output.
 */
#include "engine/ConversionTables.h"
#include "engine/MBiquad.h"
#include "engine/MLFO.h"
#include "engine/VelocityCurves.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ConversionTables, DecibelsInsideTheTableAreTruncatedToHundredths)
{
    prepareConversionTables();
    EXPECT_FLOAT_EQ(decibelsToGain(0.0f), 1.0f);
    // -6.029 dB reads the entry of -6.02 dB (toward zero), not -6.03 dB.
    EXPECT_FLOAT_EQ(decibelsToGain(-6.029f), static_cast<float>(std::pow(10.0, -602 / 2000.0)));
    // Gain is 10^(dB / 20), so with n in hundredths of a decibel the exponent is n / 2000: -60 dB
    // gives 10^-3.
    EXPECT_FLOAT_EQ(decibelsToGain(-60.0f), static_cast<float>(std::pow(10.0, -3.0)));
}

TEST(ConversionTables, DecibelsOutsideTheTableAreComputed)
{
    EXPECT_NEAR(decibelsToGain(10.0f), std::pow(10.0, 0.5), 1e-5);
    EXPECT_NEAR(decibelsToGain(-80.0f), 1e-4, 1e-9);
}

TEST(ConversionTables, SemitonesUseOneCentSteps)
{
    EXPECT_FLOAT_EQ(semitonesToRatio(12.0f), 2.0f);
    EXPECT_FLOAT_EQ(semitonesToRatio(-24.0f), 0.25f);
    // 1.999 semitones truncate to 199 cents.
    EXPECT_FLOAT_EQ(semitonesToRatio(1.999f), static_cast<float>(std::pow(2.0, 199 / 1200.0)));
    EXPECT_NEAR(semitonesToRatio(36.0f), 8.0f, 1e-5);
}

TEST(VelocityCurves, TableValues)
{
    struct Case
    {
        int curve, velocity;
        float expected;
    };
    // Curve 0 does not start at silence: velocity 0 still gives 3 / 300 = 0.01. Curve 2 follows
    // velocity / 127.
    const Case cases[] = {
        { 0, 0, 3.0f / 300.0f }, { 0, 64, 226.0f / 300.0f },
        { 0, 127, 1.0f },        { 1, 0, 0.0f },
        { 1, 64, 0.13847f },     { 1, 127, 1.0f },
        { 2, 0, 0.0f },          { 2, 100, 100.0f / 127.0f },
        { 2, 127, 1.0f },        { 2, 300, 1.0f } /* above 127 reads the last entry */,
    };
    for (const auto& c : cases)
        EXPECT_NEAR(velocityCurveValue(c.curve, c.velocity), c.expected, 1e-4) << c.curve << "/" << c.velocity;
}

TEST(MLFO, TablesFollowTheirShapes)
{
    MLFO lfo;
    lfo.configure(0, 3.0f);
    EXPECT_FLOAT_EQ(lfo.entries()[32], 0.5f);
    EXPECT_FLOAT_EQ(lfo.entries()[64], 1.0f);
    EXPECT_FLOAT_EQ(lfo.entries()[192], -1.0f);
    EXPECT_FLOAT_EQ(lfo.entries()[256], 0.0f);
    lfo.configure(2, 3.0f);
    EXPECT_FLOAT_EQ(lfo.entries()[0], -1.0f);
    EXPECT_FLOAT_EQ(lfo.entries()[255], 1.0f);
    // Entry 256 lies one past the 256 steps of a cycle and repeats entry 0, so the ramp reaches 1
    // at 255 and is back at -1 here.
    EXPECT_FLOAT_EQ(lfo.entries()[256], -1.0f);
    lfo.configure(3, 3.0f);
    EXPECT_FLOAT_EQ(lfo.entries()[127], 1.0f);
    EXPECT_FLOAT_EQ(lfo.entries()[128], -1.0f);
    lfo.configure(4, 3.0f);
    EXPECT_FLOAT_EQ(lfo.entries()[0], -1.0f);
    EXPECT_NEAR(lfo.entries()[128], 1.0f, 1e-6);
    lfo.configure(1, 3.0f);
    EXPECT_NEAR(lfo.entries()[64], 1.0f, 1e-6);
}

TEST(MLFO, IncrementIsRateTimes256EntriesPerSecondInFixedPoint)
{
    MLFO lfo;
    lfo.sampleRate = 44100.0f;
    lfo.configure(0, 3.0f);
    // With 24 fraction bits, 256 entries fill 32 bits exactly, so the phase wraps by itself at the
    // end of a cycle. Here 3 * 256 / 44100 * 2^24 = 292174.6, truncated to 292174.
    EXPECT_EQ(lfo.increment, static_cast<uint32_t>(std::trunc(3.0 * 256.0 / 44100.0 * 16777216.0)));
    // One cycle of a 3 Hz LFO takes 44100 / 3 frames: the phase wraps once.
    lfo.phase = 0;
    uint32_t previous = 0;
    int wraps = 0;
    for (int i = 0; i < 14700; ++i)
    {
        lfo.next();
        if (lfo.phase < previous)
            ++wraps;
        previous = lfo.phase;
    }
    // Truncation leaves the phase just short of a cycle: 14700 * 292174 = 4294957800, which is
    // 9496 below 2^32. The next step wraps it, and after ten it stands near 2.9 million.
    EXPECT_EQ(wraps, 0);
    for (int i = 0; i < 10; ++i)
        lfo.next();
    EXPECT_LT(lfo.phase, 0x10000000u);
    lfo.configure(0, 1e30f); // damaged rate: no overflow
    EXPECT_EQ(lfo.increment, 0u);
}

TEST(MBiquad, CutoffMapsTo20HzAnd20kHz)
{
    MBiquad filter;
    filter.configure(1, 0.0f, 44100.0);
    EXPECT_DOUBLE_EQ(filter.frequency(), 20.0);
    filter.configure(1, 1.0f, 44100.0);
    EXPECT_DOUBLE_EQ(filter.frequency(), 20000.0);
    // Above Nyquist the filter would be unstable: it stays just below.
    filter.configure(1, 1.0f, 32000.0);
    EXPECT_LT(filter.frequency(), 16000.0);
}

TEST(MBiquad, LowPassPassesDcHighPassBlocksIt)
{
    MBiquad low, high;
    low.configure(1, 0.1f, 44100.0);
    high.configure(2, 0.1f, 44100.0);
    float l = 0.0f, h = 1.0f;
    // A constant input is DC. Only the last outputs count, once 20000 frames have let the start-up
    // response die away.
    for (int i = 0; i < 20000; ++i)
    {
        l = low.process(0, 1.0f);
        h = high.process(0, 1.0f);
    }
    EXPECT_NEAR(l, 1.0f, 1e-4);
    EXPECT_NEAR(h, 0.0f, 1e-4);
}
