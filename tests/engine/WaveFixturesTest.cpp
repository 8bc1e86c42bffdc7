#include "files/MAudioFile.h"
#include "files/MWaveFile.h"
#include "files/SamplePaths.h"
#include "model/MInstrument.h"
#include "support/FixtureDescription.h"
#include "support/HeldNote.h"
#include "TestLocations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace
{
const std::filesystem::path kFixtures = std::filesystem::path(VORLA_TESTDATA_DIR) / "wav-fixtures";

std::vector<std::string> fixtureNames(const std::string& folder)
{
    std::vector<std::string> names;
    // Throws if the folder does not exist, so a wrong test data path does not pass as an empty
    // list.
    for (const auto& entry : std::filesystem::directory_iterator(kFixtures / folder))
        if (entry.path().extension() == ".wav")
            names.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting keeps the order of the tests the same on every
    // machine.
    std::sort(names.begin(), names.end());
    return names;
}

std::string storedFixture(const std::string& folder, const std::string& name)
{
    // The readers take paths in the stored backslash form, so the native path is converted first.
    return fromNativePath((kFixtures / folder / (name + ".wav")).string());
}

// What a valid fixture holds according to its description: cycles of four
// frames at -amplitude followed by four at +amplitude, in every channel.
struct Expected
{
    int channels;
    int bits;
    bool integerPcm; // plain format tag 1
    uint64_t frames;
    double low, high; // the two levels as floats
    // Kept whole so that a test can tell an absent sampler field from one that is zero.
    std::map<std::string, std::string> fields;
};

Expected describe(const std::string& name)
{
    Expected e;
    e.fields = readFixtureDescription((kFixtures / "yaml/valid" / (name + ".yml")).string());
    const auto& f = e.fields;
    const int64_t format = fieldNumber(f, "format_chunk.audio_format", 1);
    e.channels = static_cast<int>(fieldNumber(f, "format_chunk.channels", 0));
    e.bits = static_cast<int>(fieldNumber(f, "format_chunk.bits_per_sample", 0));
    // The fallback of 1 keeps the division below defined when the description gives no block size.
    const int blockAlign = static_cast<int>(fieldNumber(f, "format_chunk.block_align", 1));
    // Stays false for extensible files even when they hold integers, and the choice of reader is
    // checked against that.
    e.integerPcm = format == 1;
    bool isFloat = format == 3;
    // 65534 is the extensible tag: the real format is in the subformat GUID, whose first number is
    // 3 for float.
    if (format == 65534)
        isFloat = f.at("format_chunk.subformat_guid").rfind("[3,", 0) == 0;
    const int64_t declared = fieldNumber(f, "data_chunk.chunk_size", -1);
    // A declared size of 10 bytes with 4-byte frames gives 2 whole frames. Without a declared
    // size, each cycle counts as 8 frames, so 3 cycles give 24.
    e.frames = declared >= 0 ? static_cast<uint64_t>(declared / blockAlign)
                             : static_cast<uint64_t>(fieldNumber(f, "data_chunk.cycle_repeats", 0) * 8);
    // Integer levels are divided by the full scale of their width. Eight-bit data is unsigned
    // around 128, so 88 becomes -40 / 128 = -0.3125 and 167 becomes 39 / 128, which is why the two
    // levels differ in size.
    if (isFloat)
        e.low = -0.5, e.high = 0.5;
    else if (e.bits == 8)
        e.low = (88 - 128) / 128.0, e.high = (167 - 128) / 128.0;
    else if (e.bits == 16)
        e.low = -10000 / 32768.0, e.high = 10000 / 32768.0;
    else if (e.bits == 24)
        e.low = -1000000 / 8388608.0, e.high = 1000000 / 8388608.0;
    else
        e.low = -1e9 / 2147483648.0, e.high = 1e9 / 2147483648.0;
    return e;
}

// A valid file without a description is left out, since describe would have nothing to compare it
// with.
std::vector<std::string> describedValidFixtures()
{
    std::vector<std::string> names;
    for (const auto& name : fixtureNames("valid"))
        if (std::filesystem::exists(kFixtures / "yaml/valid" / (name + ".yml")))
            names.push_back(name);
    return names;
}

std::string testName(const ::testing::TestParamInfo<std::string>& info)
{
    // GoogleTest accepts only letters, digits and underscores here, so fixture file names must
    // keep to these.
    return info.param;
}

// The parameter is a file name without its extension. Each of the three suites has its own type so
// that it can be filled from its own folder.
class ValidWaveFixture : public ::testing::TestWithParam<std::string>
{
};
class InvalidWaveFixture : public ::testing::TestWithParam<std::string>
{
};
class UnsupportedWaveFixture : public ::testing::TestWithParam<std::string>
{
};
} // namespace

// Every described valid file loads into a sample, through the own reader when
// it is plain integer PCM in one or two channels, with the values written.
TEST_P(ValidWaveFixture, LoadsWithTheDescribedFormatAndValues)
{
    const Expected e = describe(GetParam());
    MInstrument instrument;
    // Both settings must precede the sample, whose constructor does the loading: the checks below
    // need all the data in memory, as floats.
    instrument.params.activeDiskStreaming = 0;
    instrument.params.activePrecision = 0;
    MSample sample(&instrument, storedFixture("valid", GetParam()));

    if (e.frames == 0)
    {
        // An empty sample has nothing to play and is refused.
        EXPECT_FALSE(sample.loaded);
        // The reader itself has no objection to an empty file: it opens with zero frames, and it
        // is the sample that refuses it.
        MWaveFile wave;
        if (e.integerPcm)
        {
            ASSERT_TRUE(wave.open(storedFixture("valid", GetParam())));
            EXPECT_EQ(wave.frameCount(), 0u);
        }
        return;
    }

    ASSERT_TRUE(sample.loaded);
    // Files with 64-bit samples also go through MWaveFile, whatever their format tag.
    const bool ownReader = (e.integerPcm && e.channels <= 2) || e.bits == 64;
    EXPECT_EQ(dynamic_cast<MWaveFile*>(sample.source.get()) != nullptr, ownReader);
    EXPECT_EQ(sample.source->frameCount(), e.frames);
    EXPECT_EQ(sample.source->sampleRate(), 44100);
    // Files with more than two channels are expected to arrive as two.
    const int channels = std::min(e.channels, 2);
    ASSERT_EQ(sample.source->channels(), channels);
    ASSERT_EQ(sample.dataFloat.size(), e.frames * static_cast<uint64_t>(channels));
    // Sixteen frames are two full cycles: 0-3 low, 4-7 high, then again. A described file that is
    // not empty must therefore hold at least sixteen.
    for (uint64_t frame = 0; frame < 16; ++frame)
        for (int c = 0; c < channels; ++c)
            EXPECT_NEAR(sample.dataFloat[frame * channels + c], frame % 8 < 4 ? e.low : e.high, 0.005)
                << "frame " << frame << " channel " << c;

    if (e.fields.count("sample_chunk.unity_note"))
    {
        const auto unity = static_cast<uint32_t>(fieldNumber(e.fields, "sample_chunk.unity_note", 0));
        EXPECT_TRUE(sample.source->hasSampleInfo());
        // Only the low byte of the note is kept: 316 would give 60.
        EXPECT_EQ(sample.params.rootKey, static_cast<int8_t>(unity & 0xff));
        const bool looped = fieldNumber(e.fields, "sample_chunk.loop_count", 0) > 0;
        EXPECT_EQ(sample.source->hasLoop(), looped);
        EXPECT_EQ(sample.params.loopMode, looped ? 2 : 0);
        if (looped)
        {
            // A missing field becomes -1, which is the largest unsigned value and matches no real
            // frame, so an incomplete description fails.
            EXPECT_EQ(sample.source->loopStartFrame(),
                      static_cast<uint64_t>(fieldNumber(e.fields, "sample_chunk.start_sample_frame", -1)));
            EXPECT_EQ(sample.source->loopEndFrame(),
                      static_cast<uint64_t>(fieldNumber(e.fields, "sample_chunk.end_sample_frame", -1)));
        }
    }
}

// The list comes from the folder at run time, so a fixture added with its description is tested
// without a change here.
INSTANTIATE_TEST_SUITE_P(Fixtures, ValidWaveFixture, ::testing::ValuesIn(describedValidFixtures()), testName);

// The own reader takes exact 16-bit values from the files it reads.
TEST(WaveFixtures, OwnReaderGivesExactSixteenBitValues)
{
    struct Case
    {
        const char* name;
        // Wider samples lose their low bits toward zero, without rounding: 1000000 / 256 = 3906.25
        // gives 3906, and 1000000000 / 65536 = 15258.79 gives 15258, with the same size for
        // negative values. Eight-bit samples are centred and scaled up by 256.
        int16_t low, high;
    };
    for (const Case& c :
         { Case { "mono_pcm_8_44100", -40 * 256, 39 * 256 }, Case { "stereo_pcm_16_44100", -10000, 10000 },
           Case { "mono_pcm_24_44100", -3906, 3906 }, Case { "stereo_pcm_32_44100", -15258, 15258 } })
    {
        MWaveFile wave;
        ASSERT_TRUE(wave.open(storedFixture("valid", c.name))) << c.name;
        std::vector<int16_t> values(16 * static_cast<size_t>(wave.channels()));
        // read16 counts frames, not values, so the buffer needs room for 16 times the channel
        // count.
        ASSERT_EQ(wave.read16(values.data(), 16), 16u) << c.name;
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(values[i], (i / wave.channels()) % 8 < 4 ? c.low : c.high) << c.name << " value " << i;
    }
}

// Files with several sampler chunks take root note and loop from the first.
TEST(WaveFixtures, FirstSamplerChunkWins)
{
    for (const char* name :
         { "with_multiple_smpl_chunks_before_data_chunk", "with_multiple_smpl_chunks_after_data_chunk",
           "with_multiple_smpl_chunks_before_and_after_data_chunk" })
    {
        MWaveFile wave;
        ASSERT_TRUE(wave.open(storedFixture("valid", name))) << name;
        EXPECT_EQ(wave.rootNote(), 60) << name;
        ASSERT_TRUE(wave.hasLoop()) << name;
        EXPECT_EQ(wave.loopStartFrame(), 10u) << name;
        EXPECT_EQ(wave.loopEndFrame(), 15u) << name;
    }
}

// A loop another tool wrote (frames 10 to 15, the end named as the last frame
// played): a held note at the root key plays every frame of it, the end
// included, in memory and streaming alike.
TEST(WaveFixtures, LoopWrittenElsewherePlaysItsLastFrame)
{
    const std::string path = storedFixture("valid", "with_multiple_smpl_chunks_before_data_chunk");
    MWaveFile wave;
    ASSERT_TRUE(wave.open(path));
    const auto channels = static_cast<size_t>(wave.channels());
    std::vector<int16_t> frames(16 * channels);
    // The loop ends at frame 15, so these 16 frames hold everything the note can play.
    ASSERT_EQ(wave.read16(frames.data(), 16), 16u);
    for (const bool streaming : { false, true })
    {
        SCOPED_TRACE(streaming ? "streaming" : "memory");
        MInstrument instrument;
        // Comes before the sample is built, because loading already depends on whether the
        // instrument streams.
        held_note::prepare(instrument, streaming, 2);
        auto sample = std::make_unique<MSample>(&instrument, path);
        ASSERT_TRUE(sample->loaded);
        ASSERT_EQ(sample->params.loopMode, 2);
        sample->params.keyHigh = 127;
        sample->params.velocityHigh = 127;
        sample->params.staticVelocity = 1;
        instrument.addSample(instrument.groups.front().get(), std::move(sample));

        const std::vector<float> out = held_note::hold(instrument, 60, 200);
        for (size_t t = 0; t < out.size(); ++t)
        {
            // Frames 0 to 15 play once, then the six loop frames repeat: output 16 is frame 10,
            // output 21 is frame 15 and output 22 is frame 10 again. Leaving out the end frame
            // would shorten the cycle to five and shift everything after it.
            const size_t frame = t < 16 ? t : 10 + (t - 16) % 6;
            // At the root key the step is one frame, so interpolation must give back the stored
            // values; the file's first channel is the one compared.
            ASSERT_FLOAT_EQ(out[t], frames[frame * channels] / 32768.0f) << "output frame " << t;
        }
    }
}

TEST_P(InvalidWaveFixture, IsRefusedByTheOwnReader)
{
    MWaveFile wave;
    EXPECT_FALSE(wave.open(storedFixture("invalid", GetParam())));
    // A failed open must not leave the reader looking usable.
    EXPECT_FALSE(wave.isOpen());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, InvalidWaveFixture, ::testing::ValuesIn(fixtureNames("invalid")), testName);

// Unsupported files may be refused; whatever loads reads inside its data.
TEST_P(UnsupportedWaveFixture, IsRefusedOrReadWithinItsFrames)
{
    MInstrument instrument;
    instrument.params.activeDiskStreaming = 0;
    MSample sample(&instrument, storedFixture("unsupported", GetParam()));
    // A refusal counts as a pass; only a file that loads has to meet the size checks.
    if (!sample.loaded)
        return;
    EXPECT_GT(sample.source->frameCount(), 0u);
    // The data held must match the reported frames and channels exactly, or playback up to the
    // last frame would read past it.
    EXPECT_EQ(sample.data16.size(), sample.source->frameCount() * static_cast<uint64_t>(sample.source->channels()));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, UnsupportedWaveFixture, ::testing::ValuesIn(fixtureNames("unsupported")), testName);

TEST(WaveFixtures, SomeUnsupportedFilesPlayThroughTheFrameworkDecoder)
{
    MWaveFile wave;
    // Both readers are asked directly about the same file, so the result does not depend on how a
    // sample chooses between them.
    EXPECT_FALSE(wave.open(storedFixture("unsupported", "extensible_container_size_bigger_than_sample_size")));
    MAudioFile decoded;
    EXPECT_TRUE(decoded.open(storedFixture("unsupported", "extensible_container_size_bigger_than_sample_size")));
}
