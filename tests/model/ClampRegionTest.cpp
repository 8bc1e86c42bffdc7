/*
 * Runs clampRegion over a table of sample and loop positions and compares all four results with
 * the row's expected values. The sample reads its length from a fake source, so a row can ask for
 * one, none or a thousand frames. The rows fix which position gives way in a conflict: an end
 * stands and its start is pulled below it, and the loop is fitted into the sample region, not the
 * other way round.
 */
#include "model/MInstrument.h"
#include "support/FakeSoundFile.h"

#include <gtest/gtest.h>

namespace
{
struct ClampCase
{
    // Becomes the last part of the test's name through the lambda at the bottom, so it has to be
    // unique in the table and use only letters, digits and underscores.
    const char* name;
    uint64_t frames;
    uint64_t start, end, loopStart, loopEnd;
    uint64_t wantStart, wantEnd, wantLoopStart, wantLoopEnd;

    friend void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }
};

class ClampRegion : public ::testing::TestWithParam<ClampCase>
{
};
} // namespace

TEST_P(ClampRegion, FollowsTheStepsInOrder)
{
    const ClampCase& c = GetParam();
    MInstrument instrument;
    MSample sample(&instrument);
    sample.source = std::make_unique<FakeSoundFile>(c.frames);
    sample.params.sampleStart = c.start;
    sample.params.sampleEnd = c.end;
    sample.params.loopStart = c.loopStart;
    sample.params.loopEnd = c.loopEnd;

    sample.clampRegion();

    // In StartAfterEnd the end 500 stands and the start 600 drops to 499; then loopEnd 560 falls
    // to 500 and loopStart 550 to 499.
    EXPECT_EQ(sample.params.sampleStart, c.wantStart);
    EXPECT_EQ(sample.params.sampleEnd, c.wantEnd);
    EXPECT_EQ(sample.params.loopStart, c.wantLoopStart);
    EXPECT_EQ(sample.params.loopEnd, c.wantLoopEnd);
    // Two frames are the least that can hold start < end. With no frames, c.frames - 1 would wrap
    // to the largest uint64_t and bound nothing.
    if (c.frames >= 2)
    {
        EXPECT_LT(sample.params.sampleStart, sample.params.sampleEnd);
        EXPECT_LE(sample.params.sampleEnd, c.frames - 1);
        EXPECT_LT(sample.params.loopStart, sample.params.loopEnd);
        EXPECT_LE(sample.params.loopEnd, sample.params.sampleEnd);
        EXPECT_GE(sample.params.loopStart, sample.params.sampleStart);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClampRegion,
    ::testing::Values(
        ClampCase { "AlreadyConsistent", 1000, 10, 900, 100, 800, 10, 900, 100, 800 },
        ClampCase { "StartAndEndPastTheSource", 1000, 5000, 5000, 0, 0, 998, 999, 998, 999 },
        ClampCase { "LoopEndZero", 1000, 0, 10, 0, 0, 0, 10, 0, 1 },
        ClampCase { "LoopEndBeyondSampleEnd", 1000, 0, 500, 100, 900, 0, 500, 100, 500 },
        ClampCase { "LoopStartBeforeSampleStart", 1000, 200, 500, 0, 400, 200, 500, 200, 400 },
        ClampCase { "EndZeroBecomesOne", 1000, 0, 0, 0, 0, 0, 1, 0, 1 },
        ClampCase { "StartAfterEnd", 1000, 600, 500, 550, 560, 499, 500, 499, 500 },
        ClampCase { "LoopEndedBeforeTheStart", 1000, 300, 600, 0, 100, 300, 600, 300, 301 },
        ClampCase { "LoopCollapsed", 1000, 0, 500, 300, 300, 0, 500, 299, 300 },
        ClampCase { "TwoFrames", 2, 7, 7, 7, 7, 0, 1, 0, 1 },
        ClampCase { "HugeValues", 1000, ~0ull, ~0ull, ~0ull, ~0ull, 998, 999, 998, 999 },
        // A source of one frame (or none) cannot hold start < end: every
        // position stays on frame 0 so nothing outside the source is read.
        ClampCase { "SingleFrame", 1, 5, 9, 2, 3, 0, 0, 0, 0 },
        ClampCase { "NoFrames", 0, 5, 9, 2, 3, 0, 0, 0, 0 }),
    [](const auto& info) { return std::string(info.param.name); });
