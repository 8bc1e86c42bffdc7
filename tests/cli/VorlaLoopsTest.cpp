// vorla loops as a user runs it on a project of looped samples.
#include "support/TempFolder.h"
#include "support/ToolRun.h"
#include "support/WavBuilder.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cmath>
#include <functional>

namespace
{
// A mono 16-bit file of frames frames with one forward loop in its sampler chunk.
std::vector<uint8_t> loopedWav(int frames, uint32_t loopStart, uint32_t loopEnd, const std::function<double(int)>& value)
{
    std::vector<int16_t> values;
    // value is expected within -1 to 1, which the factor 16000 keeps inside the 16-bit range.
    for (int f = 0; f < frames; ++f)
        values.push_back(static_cast<int16_t>(std::lround(16000.0 * value(f))));
    return WavBuilder().pcm16(1).sampler(60, { { loopStart, loopEnd } }).data16(values).bytes();
}
} // namespace

TEST(VorlaLoops, ListsEverySeamWorstFirstAndFailsAboveTheLimit)
{
    TempFolder dir;
    // 441 Hz at 44.1 kHz: 100 frames a cycle, so a loop of whole cycles is seamless.
    const auto tone = [](int f) { return std::sin(2.0 * M_PI * f / 100.0); };
    // The loop end is inclusive: 1000 to 2999 is 2000 frames, exactly 20 cycles.
    dir.write("clean.wav", loopedWav(4000, 1000, 2999, tone));
    // This loop wraps from 0.5 back to silence.
    dir.write("click.wav", loopedWav(4000, 1000, 3499, [](int f) { return f < 2500 ? 0.0 : 0.5; }));
    // 2010 frames are 20.1 cycles, so the wrap is a tenth of a cycle off. Its step, from about
    // 0.54 to 0, is larger than the 0.5 of click.wav, yet it must rank below it: seamDb is more
    // than the height of the step.
    dir.write("near.wav", loopedWav(4000, 1000, 3009, tone));
    const ToolRun made =
        vorla({ "new", dir.native("p.vx2"), dir.native("clean.wav"), dir.native("click.wav"), dir.native("near.wav") });
    ASSERT_EQ(made.status, 0) << made.output;

    // Without --max the command only lists, and succeeds however bad a seam is.
    const ToolRun listed = vorla({ "loops", dir.native("p.vx2") });
    ASSERT_EQ(listed.status, 0) << listed.output;
    const juce::var loops = juce::JSON::parse(juce::String(listed.output));
    ASSERT_EQ(loops.size(), 3) << listed.output;
    EXPECT_EQ(loops[0]["storedPath"].toString(), "click.wav");
    EXPECT_EQ(loops[1]["storedPath"].toString(), "near.wav");
    EXPECT_EQ(loops[2]["storedPath"].toString(), "clean.wav");
    EXPECT_EQ(static_cast<int>(loops[0]["loopStart"]), 1000);
    EXPECT_EQ(static_cast<int>(loops[0]["loopEnd"]), 3499);
    // The index follows the project's order, where click.wav was added second, not the sorted
    // order of the list.
    EXPECT_EQ(static_cast<int>(loops[0]["sample"]), 1);
    EXPECT_LT(static_cast<double>(loops[2]["seamDb"]), 0.01);
    const double worst = loops[0]["seamDb"];
    EXPECT_GT(worst, static_cast<double>(loops[1]["seamDb"]));

    // The limits lie half a decibel on either side of the measured value, so the test holds
    // without fixing what that value is.
    EXPECT_EQ(vorla({ "loops", dir.native("p.vx2"), "--max", juce::String(worst - 0.5).toStdString() }).status, 1);
    EXPECT_EQ(vorla({ "loops", dir.native("p.vx2"), "--max", juce::String(worst + 0.5).toStdString() }).status, 0);

    // A missing project, a limit that is no number, a limit left out and an unknown option are
    // usage errors with status 2.
    for (const std::vector<std::string>& bad : { std::vector<std::string> { "loops" },
                                                 { "loops", dir.native("p.vx2"), "--max", "loud" },
                                                 { "loops", dir.native("p.vx2"), "--max" },
                                                 { "loops", dir.native("p.vx2"), "--min", "3" } })
        EXPECT_EQ(vorla(bad).status, 2) << bad.back();
    // A well-formed command on a missing project fails with status 1 instead.
    EXPECT_EQ(vorla({ "loops", dir.native("absent.vx2") }).status, 1);
}
