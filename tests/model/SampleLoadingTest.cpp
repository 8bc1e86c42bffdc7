#include "files/MSoundFile.h"
#include "model/MInstrument.h"
#include "model/ParameterBlocks.h"
#include "model/SampleBufferFill.h"
#include "support/TempFolder.h"
#include "support/WavBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace
{
std::vector<int16_t> ramp(size_t frames)
{
    std::vector<int16_t> v(frames);
    for (size_t i = 0; i < frames; ++i)
        v[i] = static_cast<int16_t>(i);
    return v;
}

std::vector<int16_t> valuesFrom(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<int16_t> v;
    for (auto [from, to] : runs)
        for (int i = from; i < to; ++i)
            v.push_back(static_cast<int16_t>(i));
    return v;
}

// A mono 32-bit float WAV (read by the framework's decoder, not MWaveFile).
std::vector<uint8_t> floatWav(const std::vector<int16_t>& values, uint32_t rate = 44100)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(float));
    for (size_t i = 0; i < values.size(); ++i)
    {
        const float v = static_cast<float>(values[i]) / 32768.0f;
        std::memcpy(bytes.data() + i * sizeof(float), &v, sizeof(float));
    }
    return WavBuilder().format(3, 1, rate, 32).data(bytes).bytes();
}

struct Streaming : ::testing::Test
{
    TempFolder folder;
    MInstrument instrument;
    std::string path;

    void SetUp() override
    {
        instrument.params.activeDiskStreaming = 1;
        instrument.params.activePrecision = 1;
        instrument.params.activeBufferSize = 10;
        path = folder.write("s.wav", WavBuilder().pcm16(1).data16(ramp(100)).bytes());
    }
};
} // namespace

TEST_F(Streaming, PreloadHoldsTheFirstFramesFromSampleStart)
{
    MSample sample(&instrument, path);
    ASSERT_TRUE(sample.loaded);
    EXPECT_EQ(sample.data16, valuesFrom({ { 0, 10 } }));
    EXPECT_FALSE(sample.source->isOpen());

    // Moving the start refills the preload after the clamp. Frames past the
    // end repeat the last frame, as a voice reading from memory sees them.
    sample.params.sampleStart = 95;
    sample.clampRegion();
    EXPECT_EQ(sample.data16, (std::vector<int16_t> { 95, 96, 97, 98, 99, 99, 99, 99, 99, 99 }));
}

// A new region is clamped as a whole, and the preload that starts at its
// sampleStart comes with it.
TEST_F(Streaming, SetRegionClampsAndRefillsThePreloadInOneStep)
{
    MSample sample(&instrument, path);
    ASSERT_TRUE(sample.loaded);
    sample.setRegion(SampleRegion { kLoopUntilEnd, 95, 500, 96, 98 });
    const SampleRegion r = sample.region();
    EXPECT_EQ(r.loopMode, kLoopUntilEnd);
    EXPECT_EQ(r.sampleStart, 95u);
    EXPECT_EQ(r.sampleEnd, 99u);
    EXPECT_EQ(r.loopStart, 96u);
    EXPECT_EQ(r.loopEnd, 98u);
    EXPECT_EQ(sample.data16, (std::vector<int16_t> { 95, 96, 97, 98, 96, 97, 98, 96, 97, 98 }));
    EXPECT_FALSE(sample.source->isOpen());
}

TEST_F(Streaming, PreloadFollowsALoopUntilEnd)
{
    MSample sample(&instrument, path);
    sample.params.loopMode = 2;
    sample.params.sampleStart = 2;
    sample.params.loopStart = 4;
    sample.params.loopEnd = 7;
    sample.clampRegion();
    // head 2..7, then the loop [4, 7] again and again
    EXPECT_EQ(sample.data16, (std::vector<int16_t> { 2, 3, 4, 5, 6, 7, 4, 5, 6, 7 }));
}

TEST_F(Streaming, FillReturnsThePositionThatFollows)
{
    MSample sample(&instrument, path);
    std::vector<int16_t> buffer(10);
    SampleBufferView view { buffer.data(), nullptr, 10 };
    EXPECT_EQ(fillBuffer(sample, 20, view), 30u);
    EXPECT_EQ(buffer, valuesFrom({ { 20, 30 } }));

    sample.params.loopMode = 2;
    sample.params.loopStart = 30;
    sample.params.loopEnd = 33; // the last frame of the loop, played
    // 32, 33, then 30..33 twice: the next fill starts at 30 again.
    EXPECT_EQ(fillBuffer(sample, 32, view), 30u);
    EXPECT_EQ(buffer, (std::vector<int16_t> { 32, 33, 30, 31, 32, 33, 30, 31, 32, 33 }));
    // With a remainder the next fill continues inside the loop.
    std::vector<int16_t> seven(7);
    EXPECT_EQ(fillBuffer(sample, 32, SampleBufferView { seven.data(), nullptr, 7 }), 31u);
    EXPECT_EQ(seven, (std::vector<int16_t> { 32, 33, 30, 31, 32, 33, 30 }));

    // A loop of one frame repeats that frame.
    sample.params.loopEnd = 30;
    EXPECT_EQ(fillBuffer(sample, 28, view), 30u);
    EXPECT_EQ(buffer, (std::vector<int16_t> { 28, 29, 30, 30, 30, 30, 30, 30, 30, 30 }));
    // A loop whose start is past its end is not followed.
    sample.params.loopEnd = 29;
    EXPECT_EQ(fillBuffer(sample, 95, view), 100u);
    EXPECT_EQ(streamPositionAfter(sample.region(), 95, 10), 105u);
}

TEST_F(Streaming, FillsPastTheEndWithTheLastFrameNeverStaleData)
{
    MSample sample(&instrument, path);
    std::vector<int16_t> buffer(10, -7); // an earlier fill's data
    // Wholly past the end: every frame is the last one.
    EXPECT_EQ(fillBuffer(sample, 150, SampleBufferView { buffer.data(), nullptr, 10 }), 150u);
    EXPECT_EQ(buffer, std::vector<int16_t>(10, 99));
    // A loop end beyond the data reads the last frame where the data ends.
    sample.params.loopMode = 2;
    sample.params.loopStart = 96;
    sample.params.loopEnd = 101;
    EXPECT_EQ(fillBuffer(sample, 98, SampleBufferView { buffer.data(), nullptr, 10 }), 96u);
    EXPECT_EQ(buffer, (std::vector<int16_t> { 98, 99, 99, 99, 96, 97, 98, 99, 99, 99 }));
}

TEST_F(Streaming, AFileGoneSinceLoadingFillsSilenceNotStaleData)
{
    MSample sample(&instrument, path);
    ASSERT_TRUE(sample.loaded);
    std::filesystem::remove(folder.native("s.wav"));
    std::vector<int16_t> buffer(10, -7); // an earlier fill's data
    EXPECT_EQ(fillBuffer(sample, 20, SampleBufferView { buffer.data(), nullptr, 10 }), 20u);
    EXPECT_EQ(buffer, std::vector<int16_t>(10, 0));
}

// The header read at load is the one voices and the editor use; a refill
// from a file whose header has changed since then reads nothing, so the
// stream plays silence, never frames laid out differently.
TEST_F(Streaming, AFileWhoseHeaderChangedSinceLoadingFillsSilence)
{
    const std::vector<int16_t> frames = ramp(100);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> original;
        std::vector<uint8_t> changed;
    };
    const Case cases[] = {
        { "16-bit, now stereo", WavBuilder().pcm16(1).data16(frames).bytes(),
          WavBuilder().pcm16(2).data16(frames).bytes() },
        { "16-bit, now shorter", WavBuilder().pcm16(1).data16(frames).bytes(),
          WavBuilder().pcm16(1).data16(ramp(60)).bytes() },
        { "16-bit, now another rate", WavBuilder().pcm16(1).data16(frames).bytes(),
          WavBuilder().pcm16(1, 48000).data16(frames).bytes() },
        { "float, now shorter", floatWav(frames), floatWav(ramp(60)) },
        { "float, now another rate", floatWav(frames), floatWav(frames, 48000) },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string file = folder.write("h.wav", c.original);
        MSample sample(&instrument, file);
        ASSERT_TRUE(sample.loaded);
        std::vector<int16_t> buffer(10, -7); // an earlier fill's data
        ASSERT_EQ(fillBuffer(sample, 20, SampleBufferView { buffer.data(), nullptr, 10 }), 30u);
        EXPECT_EQ(buffer, valuesFrom({ { 20, 30 } }));

        folder.write("h.wav", c.changed);
        EXPECT_EQ(fillBuffer(sample, 20, SampleBufferView { buffer.data(), nullptr, 10 }), 20u);
        EXPECT_EQ(buffer, std::vector<int16_t>(10, 0));
        EXPECT_EQ(sample.source->frameCount(), 100u);
        EXPECT_EQ(sample.source->sampleRate(), 44100);
        EXPECT_EQ(sample.source->channels(), 1);

        // The file as loaded reads again.
        folder.write("h.wav", c.original);
        EXPECT_EQ(fillBuffer(sample, 20, SampleBufferView { buffer.data(), nullptr, 10 }), 30u);
        EXPECT_EQ(buffer, valuesFrom({ { 20, 30 } }));
    }
}

TEST_F(Streaming, StreamPositionFollowsTheLoopLikeTheFill)
{
    MSample sample(&instrument, path);
    sample.params.loopMode = 2;
    std::vector<int16_t> buffer(10);
    // (start, loop start, loop end): the loop ends inside, at or after the buffer
    const uint64_t cases[][3] = { { 2, 4, 7 }, { 0, 0, 10 }, { 0, 3, 11 }, { 5, 5, 6 }, { 8, 2, 9 }, { 3, 5, 5 } };
    for (const auto& c : cases)
    {
        sample.params.loopStart = c[1];
        sample.params.loopEnd = c[2];
        EXPECT_EQ(streamPositionAfter(sample.region(), c[0], 10),
                  fillBuffer(sample, c[0], SampleBufferView { buffer.data(), nullptr, 10 }))
            << c[0] << " " << c[1] << " " << c[2];
    }
}

TEST_F(Streaming, MemoryModeLoadsEverythingAsFloats)
{
    instrument.params.activeDiskStreaming = 0;
    instrument.params.activePrecision = 0;
    MSample sample(&instrument, path);
    ASSERT_TRUE(sample.loaded);
    EXPECT_TRUE(sample.data16.empty());
    ASSERT_EQ(sample.dataFloat.size(), 100u);
    EXPECT_FLOAT_EQ(sample.dataFloat[99], 99 / 32768.0f);
    EXPECT_FALSE(sample.source->isOpen());
}

TEST_F(Streaming, MissingAndEmptyFilesDoNotLoad)
{
    MSample missing(&instrument, folder.stored("nothing.wav"));
    EXPECT_FALSE(missing.loaded);
    MSample empty(&instrument, folder.write("empty.wav", WavBuilder().pcm16(1).data16({}).bytes()));
    EXPECT_FALSE(empty.loaded);
}
