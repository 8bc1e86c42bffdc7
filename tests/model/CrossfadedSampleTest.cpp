// A crossfaded loop as a user gets it: a new file beside the source, the
// sample replaced by one step that undoes, the source untouched.
#include "files/SamplePaths.h"
#include "model/CrossfadedSample.h"
#include "model/DocumentEdit.h"
#include "model/MInstrument.h"
#include "model/MSample.h"
#include "model/SampleAudioRead.h"
#include "support/EngineTestKit.h"
#include "support/TempFolder.h"
#include "support/WavBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using engine_test::makeInstrument;

namespace
{
// A mono 16-bit tone of 100 frames a cycle whose loop is 37 frames longer than
// whole cycles: it clicks where it wraps.
std::vector<uint8_t> clickingLoopWav()
{
    // The sine is near 0 at frame 2000 and near 9200 at frame 4036, 36 frames into its cycle, so
    // the wrap jumps by about 9200 in one step.
    std::vector<int16_t> values;
    for (int f = 0; f < 6000; ++f)
        values.push_back(static_cast<int16_t>(std::lround(12000.0 * std::sin(2.0 * M_PI * f / 100.0))));
    return WavBuilder().pcm16(1).sampler(64, { { 2000, 4036 } }).data16(values).bytes();
}
} // namespace

TEST(CrossfadedSample, ReplacesTheSampleByOneUndoableStepAndLeavesTheSource)
{
    TempFolder dir;
    const std::vector<uint8_t> source = clickingLoopWav();
    const std::string stored = dir.write("Flute A4.wav", source);
    auto instrument = makeInstrument();
    instrument->newInstrument();
    MGroup& group = *instrument->groups.front();
    auto loaded = std::make_unique<MSample>(instrument.get(), stored);
    ASSERT_TRUE(loaded->loaded);
    // The loop comes from the WAV's own sampler data; without it the fade below would have nothing
    // to work on.
    ASSERT_EQ(loaded->params.loopMode, kLoopUntilEnd);
    loaded->params.gain = -4.5f; // a setting of the user's, carried over
    // Taken before the move, and still valid later: the group owns the sample first, then the edit
    // holds it while the replacement is in place.
    MSample* original = loaded.get();
    instrument->addSample(&group, std::move(loaded));

    std::string error;
    std::unique_ptr<MSample> faded = makeCrossfadedSample(*instrument, *original, 512, error);
    ASSERT_NE(faded, nullptr) << error;
    EXPECT_EQ(toNativePath(faded->storedPath), dir.native("Flute A4 xfade.wav"));
    EXPECT_EQ(faded->params.loopStart, 2000u);
    EXPECT_EQ(faded->params.loopEnd, 4036u);
    EXPECT_EQ(faded->params.gain, -4.5f);
    EXPECT_EQ(faded->params.rootKey, original->params.rootKey);
    // Compares the whole file with the bytes first written, so even a rewritten header in the
    // source would show.
    EXPECT_EQ(TempFolder::read(dir.native("Flute A4.wav")), source);

    // Both versions are read back from disk, so the seam is measured on what was stored, 16-bit
    // rounding included.
    SampleAudio before, after;
    ASSERT_TRUE(readSampleAudio(stored, before, error)) << error;
    ASSERT_TRUE(readSampleAudio(faded->storedPath, after, error)) << error;
    EXPECT_EQ(after.bitsPerSample, 16);
    const LoopPoints loop { 2000, 4036 };
    // The same loop points serve both files, as the fade keeps 2000 and 4036. The faded seam has
    // to score under a quarter of the old one, not merely lower.
    EXPECT_LT(measureSeam(after.audio, loop).score(), measureSeam(before.audio, loop).score() / 4.0);

    MSample* incoming = faded.get();
    auto edit = makeReplaceSampleEdit(*original, std::move(faded));
    {
        // The guard lives only for the inner braces, so the group is looked at after the structure
        // edit has ended.
        MInstrument::StructureEdit lock(*instrument);
        edit->apply(*instrument);
    }
    EXPECT_EQ(group.samples.front().get(), incoming);
    {
        MInstrument::StructureEdit lock(*instrument);
        edit->revert(*instrument);
    }
    EXPECT_EQ(group.samples.front().get(), original);
}

TEST(CrossfadedSample, RefusesWhatCannotBeFadedAndLeavesNoFile)
{
    TempFolder dir;
    const std::string stored = dir.write("Pad.wav", clickingLoopWav());
    auto instrument = makeInstrument();
    MSample sample(instrument.get(), stored);
    ASSERT_TRUE(sample.loaded);

    struct Case
    {
        const char* what;
        int loopMode;
        uint64_t loopStart;
    };
    // A loop from frame 0 has no audio before it that could be blended into its end.
    const Case cases[] = { { "no loop", kNoLoop, 2000 }, { "loop from the first frame", kLoopUntilEnd, 0 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        sample.params.loopMode = c.loopMode;
        sample.params.loopStart = c.loopStart;
        std::string error;
        EXPECT_EQ(makeCrossfadedSample(*instrument, sample, 256, error), nullptr);
        EXPECT_FALSE(error.empty());
    }
    // Puts a loop back that can be faded, which leaves the missing file as the one reason to fail.
    sample.params.loopMode = kLoopUntilEnd;
    sample.params.loopStart = 2000;
    std::filesystem::remove(dir.native("Pad.wav"));
    std::string error;
    EXPECT_EQ(makeCrossfadedSample(*instrument, sample, 256, error), nullptr);
    EXPECT_EQ(error, "the audio file cannot be read");
    // Pad.wav was removed above, so an empty folder proves that none of the three refused calls
    // left an output file behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir.native("")));
}
