#include "files/MEmbeddedSoundFile.h"
#include "files/MWaveFile.h"
#include "model/MInstrument.h"
#include "support/FakeSoundFile.h"
#include "support/TempFolder.h"
#include "support/WavBuilder.h"

#include <gtest/gtest.h>

namespace
{
// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openNative(const std::string& path, const char* mode)
{
    return File(std::fopen(path.c_str(), mode));
}

// Frame i holds the pair (i, -i), so swapped channels or a read starting at the wrong frame change
// the values. A call with 1000 frames returns 2000 interleaved values, the last pair being 999 and
// -999.
std::vector<int16_t> stereoFrames(size_t frames)
{
    std::vector<int16_t> v;
    for (size_t i = 0; i < frames; ++i)
        v.insert(v.end(), { static_cast<int16_t>(i), static_cast<int16_t>(-static_cast<int>(i)) });
    return v;
}

// A source that announces more frames than it delivers.
class ShortSource : public FakeSoundFile
{
public:
    ShortSource() : FakeSoundFile(1000, 2) {}
    // Still fills the buffer through the base class but reports half the count, which the writer
    // has to take as an early end.
    uint64_t read16(int16_t* d, uint64_t n) override { return FakeSoundFile::read16(d, n) / 2; }
};
} // namespace

TEST(EmbeddedSample, ThousandStereoFramesAt16BitRoundTrip)
{
    TempFolder folder;
    const auto frames = stereoFrames(1000);
    MWaveFile wave;
    ASSERT_TRUE(wave.open(folder.write("s.wav", WavBuilder().pcm16(2, 48000).data16(frames).bytes())));
    wave.close(); // writeEmbedded opens it again for the purpose

    const std::string record = folder.native("record.bin");
    {
        File out = openNative(record, "wb");
        ASSERT_TRUE(wave.writeEmbedded(out.get(), 2));
    }
    EXPECT_FALSE(wave.isOpen());
    const auto bytes = TempFolder::read(record);
    // 1000 frames x 2 channels x 2 bytes = 4000 bytes after the header.
    ASSERT_EQ(bytes.size(), 24u + 4000u);
    // The first 16 bytes are four 32-bit words: bytes per value, sample rate, channels and a zero.
    // The frame count follows as a 64-bit integer at byte 16.
    const int32_t header[4] = { 2, 48000, 2, 0 };
    EXPECT_EQ(std::memcmp(bytes.data(), header, 16), 0);
    int64_t frameCount;
    std::memcpy(&frameCount, bytes.data() + 16, 8);
    EXPECT_EQ(frameCount, 1000);

    File in = openNative(record, "rb");
    MEmbeddedSoundFile embedded;
    ASSERT_TRUE(embedded.open("", in.get(), 0));
    EXPECT_EQ(embedded.channels(), 2);
    EXPECT_EQ(embedded.sampleRate(), 48000);
    EXPECT_EQ(embedded.frameCount(), 1000u);
    std::vector<int16_t> back(2000);
    embedded.seek(0);
    // Asks for 2000 frames although the buffer has room for 2000 values, which is 1000 stereo
    // frames. The reader has to stop at the record's own count.
    EXPECT_EQ(embedded.read16(back.data(), 2000), 1000u);
    EXPECT_EQ(back, frames);
    std::vector<float> part(4);
    // Two frames from frame 10 give 10, -10, 11, -11, each divided by 32768, so part[3] is the
    // right channel of frame 11.
    embedded.seek(10);
    EXPECT_EQ(embedded.readFloat(part.data(), 2), 2u);
    EXPECT_FLOAT_EQ(part[0], 10 / 32768.0f);
    EXPECT_FLOAT_EQ(part[3], -11 / 32768.0f);
}

TEST(EmbeddedSample, FloatRecordHoldsFourBytesPerValue)
{
    TempFolder folder;
    MWaveFile wave;
    // 16384 / 32768 and -8192 / 32768 are exact in binary, which is why the values can be compared
    // for equality below.
    ASSERT_TRUE(wave.open(folder.write("s.wav", WavBuilder().pcm16(1).data16({ 16384, -8192 }).bytes())));
    const std::string record = folder.native("record.bin");
    {
        File out = openNative(record, "wb");
        ASSERT_TRUE(wave.writeEmbedded(out.get(), 4));
    }
    const auto bytes = TempFolder::read(record);
    ASSERT_EQ(bytes.size(), 24u + 8u);
    float values[2];
    std::memcpy(values, bytes.data() + 24, 8);
    EXPECT_EQ(values[0], 0.5f);
    EXPECT_EQ(values[1], -0.25f);
}

TEST(EmbeddedSample, UnreadableSourceWritesNothingAndFails)
{
    TempFolder folder;
    const std::string record = folder.native("record.bin");
    File out = openNative(record, "wb");
    MWaveFile missing;
    EXPECT_FALSE(missing.open(folder.stored("missing.wav")));
    EXPECT_FALSE(missing.writeEmbedded(out.get(), 2));
    EXPECT_EQ(std::ftell(out.get()), 0);

    // A source that stops early fails too, and the stream is back where the
    // record began.
    ShortSource shortSource;
    EXPECT_FALSE(shortSource.writeEmbedded(out.get(), 2));
    EXPECT_EQ(std::ftell(out.get()), 0);
    EXPECT_FALSE(shortSource.writeEmbedded(out.get(), 3));
}

TEST(EmbeddedSample, DamagedHeadersAreRefused)
{
    struct Case
    {
        const char* name;
        int32_t width, rate, channels;
        int64_t frames;
    };
    // The huge count guards the size arithmetic: 2^62 - 1 frames of 8 bytes come to 2^65 - 8,
    // which wraps to -8 in signed 64 bits and would look smaller than the file.
    const Case cases[] = {
        { "width 3", 3, 44100, 2, 1 },
        { "no channels", 2, 44100, 0, 1 },
        { "three channels", 2, 44100, 3, 1 },
        { "zero rate", 2, 0, 2, 1 },
        { "more frames than the file", 2, 44100, 2, 2 },
        { "huge count", 4, 44100, 2, INT64_MAX / 2 },
        { "negative count", 2, 44100, 1, -1 },
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        // Room for the header and four data bytes, exactly one stereo frame of 16 bits. A count of
        // 2 would need eight.
        std::vector<uint8_t> bytes(24 + 4);
        const int32_t words[4] = { c.width, c.rate, c.channels, 0 };
        std::memcpy(bytes.data(), words, 16);
        std::memcpy(bytes.data() + 16, &c.frames, 8);
        const std::string path = folder.native("bad.bin");
        folder.write("bad.bin", bytes);
        File in = openNative(path, "rb");
        MEmbeddedSoundFile embedded;
        EXPECT_FALSE(embedded.open("", in.get(), 0)) << c.name;
    }
    MEmbeddedSoundFile noFile;
    EXPECT_FALSE(noFile.open("", nullptr, 0));
}

// A sample made from a record in an open file reads it in place, at its offset.
TEST(EmbeddedSample, SampleLoadsFromARecordAtAnOffset)
{
    TempFolder folder;
    MWaveFile wave;
    ASSERT_TRUE(
        wave.open(folder.write("s.wav", WavBuilder().pcm16(1).sampler(50, { { 1, 2 } }).data16({ 5, 6, 7 }).bytes())));
    const std::string record = folder.native("record.bin");
    {
        File out = openNative(record, "wb");
        // Six bytes ahead of the record. The writer starts at the stream's current position, and
        // the sample below is given the same 6 as its offset.
        std::fputs("prefix", out.get());
        ASSERT_TRUE(wave.writeEmbedded(out.get(), 2));
    }
    File in = openNative(record, "rb");
    MInstrument instrument;
    // Must be set before the sample is made, because the constructor does the loading. With
    // streaming off, data16 holds the whole sample.
    instrument.params.activeDiskStreaming = 0;
    MSample sample(&instrument, "", in.get(), 6);
    ASSERT_TRUE(sample.loaded);
    EXPECT_TRUE(sample.mono);
    EXPECT_EQ(sample.data16, (std::vector<int16_t> { 5, 6, 7 }));
    // The end is the index of the last frame, so three frames give 2.
    EXPECT_EQ(sample.params.sampleEnd, 2u);
    EXPECT_EQ(sample.params.loopMode, 0); // records carry no sampler information
}
