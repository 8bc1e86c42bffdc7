#include "files/MAudioFile.h"
#include "files/MWaveFile.h"
#include "model/MInstrument.h"
#include "support/TempFolder.h"
#include "support/WavBuilder.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
std::vector<int16_t> ramp(size_t values, int16_t step = 1)
{
    std::vector<int16_t> v(values);
    for (size_t i = 0; i < values; ++i)
        v[i] = static_cast<int16_t>(static_cast<int>(i) * step);
    return v;
}

// A memory-mode sample of the instrument's 16-bit precision.
std::unique_ptr<MSample> loadSample(MInstrument& instrument, const std::string& path)
{
    instrument.params.activeDiskStreaming = 0;
    return std::make_unique<MSample>(&instrument, path);
}
} // namespace

TEST(WaveReader, SamplerLoopAndUnityNoteSetLoopModeAndRootKey)
{
    TempFolder folder;
    const auto looped =
        folder.write("looped.wav", WavBuilder().pcm16(1).sampler(62, { { 1000, 5000 } }).data16(ramp(8000)).bytes());
    const auto plain = folder.write("plain.wav", WavBuilder().pcm16(1).data16(ramp(8000)).bytes());
    MInstrument instrument;

    auto a = loadSample(instrument, looped);
    ASSERT_TRUE(a->loaded);
    EXPECT_EQ(a->params.loopMode, 2);
    EXPECT_EQ(a->params.loopStart, 1000u);
    EXPECT_EQ(a->params.loopEnd, 5000u);
    EXPECT_EQ(a->params.rootKey, 62);
    EXPECT_EQ(a->params.sampleEnd, 7999u);
    EXPECT_EQ(a->params.releaseTime, 100.0f);

    auto b = loadSample(instrument, plain);
    ASSERT_TRUE(b->loaded);
    EXPECT_EQ(b->params.loopMode, 0);
    EXPECT_EQ(b->params.loopStart, 0u);
    EXPECT_EQ(b->params.loopEnd, b->params.sampleEnd);
    EXPECT_EQ(b->params.rootKey, 0);
}

TEST(WaveReader, SamplerChunkWithoutLoopsSetsOnlyTheRootKey)
{
    TempFolder folder;
    const auto path = folder.write("noloop.wav", WavBuilder().pcm16(2).sampler(70, {}).data16(ramp(200)).bytes());
    MInstrument instrument;
    auto s = loadSample(instrument, path);
    ASSERT_TRUE(s->loaded);
    EXPECT_TRUE(s->source->hasSampleInfo());
    EXPECT_FALSE(s->source->hasLoop());
    EXPECT_EQ(s->params.rootKey, 70);
    EXPECT_EQ(s->params.loopMode, 0);
    EXPECT_EQ(s->params.loopEnd, 99u);
}

TEST(WaveReader, ReplacementKeepsLoopModeEnvelopeAndRootKey)
{
    TempFolder folder;
    const auto first =
        folder.write("a.wav", WavBuilder().pcm16(1).sampler(62, { { 10, 50 } }).data16(ramp(100)).bytes());
    const auto second =
        folder.write("b.wav", WavBuilder().pcm16(1).sampler(40, { { 300, 900 } }).data16(ramp(1000)).bytes());
    MInstrument instrument;
    auto s = loadSample(instrument, first);
    ASSERT_TRUE(s->loaded);
    s->params.loopMode = 1;
    s->params.attackTime = 12.0f;
    s->params.releaseTime = 400.0f;
    s->params.sustainLevel = -6.0f;
    s->params.gain = -3.0f;

    ASSERT_TRUE(s->load(second));
    EXPECT_EQ(s->params.loopMode, 1);
    EXPECT_EQ(s->params.attackTime, 12.0f);
    EXPECT_EQ(s->params.releaseTime, 400.0f);
    EXPECT_EQ(s->params.sustainLevel, -6.0f);
    EXPECT_EQ(s->params.gain, -3.0f);
    EXPECT_EQ(s->params.rootKey, 62);
    EXPECT_EQ(s->params.sampleEnd, 999u);
    EXPECT_EQ(s->params.loopStart, 300u);
    EXPECT_EQ(s->params.loopEnd, 900u);
    EXPECT_EQ(s->data16.size(), 1000u);
}

TEST(WaveReader, FailedReplacementKeepsTheCurrentSource)
{
    TempFolder folder;
    const auto first = folder.write("a.wav", WavBuilder().pcm16(1).data16(ramp(100)).bytes());
    MInstrument instrument;
    auto s = loadSample(instrument, first);
    ASSERT_TRUE(s->loaded);
    EXPECT_FALSE(s->load(folder.stored("missing.wav")));
    EXPECT_EQ(s->source->frameCount(), 100u);
    EXPECT_EQ(s->params.sampleEnd, 99u);
    EXPECT_EQ(s->data16.size(), 100u);
}

TEST(WaveReader, EightBitMidpointIsSilenceOnBothChannels)
{
    TempFolder folder;
    const auto path =
        folder.write("u8.wav", WavBuilder().format(1, 2, 44100, 8).data({ 128, 128, 128, 128, 0, 255 }).bytes());
    MWaveFile wave;
    ASSERT_TRUE(wave.open(path));
    int16_t v16[6] = { 1, 1, 1, 1, 1, 1 };
    ASSERT_EQ(wave.read16(v16, 3), 3u);
    EXPECT_EQ(v16[0], 0);
    EXPECT_EQ(v16[1], 0);
    EXPECT_EQ(v16[2], 0);
    EXPECT_EQ(v16[3], 0);
    EXPECT_EQ(v16[4], -32768);
    EXPECT_EQ(v16[5], 127 * 256);
    float vf[6];
    wave.seek(0);
    ASSERT_EQ(wave.readFloat(vf, 3), 3u);
    EXPECT_EQ(vf[0], 0.0f);
    EXPECT_EQ(vf[1], 0.0f);
    EXPECT_EQ(vf[4], -1.0f);
}

// The conversion rules, applied to the extreme and a few inner values.
TEST(WaveReader, ConvertsEveryIntegerWidth)
{
    struct Case
    {
        uint16_t bits;
        std::vector<uint8_t> bytes;
        std::vector<int16_t> want16;
        std::vector<float> wantFloat;
    };
    const std::vector<Case> cases {
        { 16,
          { 0x00, 0x80, 0xff, 0x7f, 0xff, 0xff },
          { -32768, 32767, -1 },
          { -1.0f, 32767 / 32768.0f, -1 / 32768.0f } },
        // 24-bit: -8388608, 8388607, -255 (trunc toward zero gives 0), 511 -> 1
        { 24,
          { 0x00, 0x00, 0x80, 0xff, 0xff, 0x7f, 0x01, 0xff, 0xff, 0xff, 0x01, 0x00 },
          { -32768, 32767, 0, 1 },
          { -1.0f, 8388607 / 8388608.0f, -255 / 8388608.0f, 511 / 8388608.0f } },
        // 32-bit: INT32_MIN, INT32_MAX, -65537 -> -1, 65535 -> 0
        { 32,
          { 0x00, 0x00, 0x00, 0x80, 0xff, 0xff, 0xff, 0x7f, 0xff, 0xff, 0xfe, 0xff, 0xff, 0xff, 0x00, 0x00 },
          { -32768, 32767, -1, 0 },
          { -1.0f, 1.0f, -65537 / 2147483648.0f, 65535 / 2147483648.0f } },
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        const auto path = folder.write("w.wav", WavBuilder().format(1, 1, 48000, c.bits).data(c.bytes).bytes());
        MWaveFile wave;
        ASSERT_TRUE(wave.open(path)) << c.bits;
        EXPECT_EQ(wave.sampleRate(), 48000);
        EXPECT_EQ(wave.bytesPerSample(), c.bits / 8);
        ASSERT_EQ(wave.frameCount(), c.want16.size());
        std::vector<int16_t> v16(c.want16.size());
        ASSERT_EQ(wave.read16(v16.data(), v16.size()), v16.size());
        EXPECT_EQ(v16, c.want16) << c.bits;
        std::vector<float> vf(c.wantFloat.size());
        wave.seek(0);
        ASSERT_EQ(wave.readFloat(vf.data(), vf.size()), vf.size());
        for (size_t i = 0; i < vf.size(); ++i)
            EXPECT_FLOAT_EQ(vf[i], c.wantFloat[i]) << c.bits << " value " << i;
    }
}

TEST(WaveReader, FloatWavIsLeftToTheFrameworkDecoder)
{
    std::vector<uint8_t> bytes;
    for (float f : { 0.25f, -0.5f, 1.5f })
    {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        WavBuilder::put32(bytes, u);
    }
    TempFolder folder;
    const auto path = folder.write("f.wav", WavBuilder().format(3, 1, 44100, 32).data(bytes).bytes());
    MWaveFile wave;
    EXPECT_FALSE(wave.open(path));

    MInstrument instrument;
    auto s = loadSample(instrument, path);
    ASSERT_TRUE(s->loaded);
    ASSERT_NE(dynamic_cast<MAudioFile*>(s->source.get()), nullptr);
    ASSERT_EQ(s->data16.size(), 3u);
    EXPECT_EQ(s->data16[0], 8192);
    EXPECT_EQ(s->data16[1], -16384);
    EXPECT_EQ(s->data16[2], 32767); // clamped
}

TEST(WaveReader, OneFrameFileKeepsEveryPositionInsideIt)
{
    TempFolder folder;
    const auto path = folder.write("one.wav", WavBuilder().pcm16(1).data16({ 1234 }).bytes());
    MInstrument instrument;
    auto s = loadSample(instrument, path);
    ASSERT_TRUE(s->loaded);
    s->clampRegion();
    EXPECT_EQ(s->params.sampleStart, 0u);
    EXPECT_EQ(s->params.sampleEnd, 0u);
    EXPECT_EQ(s->params.loopEnd, 0u);
    ASSERT_EQ(s->data16.size(), 1u);
    EXPECT_EQ(s->data16[0], 1234);
}

// Damaged and odd layouts: refused without reading outside the file, or read
// exactly.
TEST(WaveReader, RefusesDamagedLayouts)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases {
        { "data before fmt", WavBuilder().data16(ramp(10)).pcm16(1).bytes() },
        { "zero block align and zero bits", WavBuilder().format(1, 1, 44100, 0, 0).data16(ramp(10)).bytes() },
        { "block align smaller than a frame", WavBuilder().format(1, 2, 44100, 16, 2).data16(ramp(10)).bytes() },
        { "huge data size", WavBuilder().pcm16(1).rawChunk("data", 0xFFFFFFF0u, { 1, 2, 3, 4 }).bytes() },
        { "huge chunk before data", WavBuilder().pcm16(1).rawChunk("JUNK", 0xFFFFFFF0u, {}).data16(ramp(10)).bytes() },
        { "huge fmt", WavBuilder().rawChunk("fmt ", 0xFFFFFFF0u, std::vector<uint8_t>(16)).bytes() },
        { "short fmt", WavBuilder().chunk("fmt ", { 1, 0, 1, 0 }).data16(ramp(10)).bytes() },
        { "smpl shorter than its header",
          WavBuilder().pcm16(1).chunk("smpl", std::vector<uint8_t>(20)).data16(ramp(10)).bytes() },
        { "three channels of integers", WavBuilder().format(1, 3, 44100, 16).data16(ramp(9)).bytes() },
        { "no data", WavBuilder().pcm16(1).bytes() },
        { "second fmt after the data",
          WavBuilder().format(1, 2, 44100, 8, 63).data(std::vector<uint8_t>(256)).format(3, 65529, 44100, 64, 0).bytes() },
        { "second fmt before the data", WavBuilder().pcm16(1).pcm16(2).data16(ramp(10)).bytes() },
        { "frame wider than a 16-bit block align",
          WavBuilder().format(3, 65529, 44100, 64, 0).data(std::vector<uint8_t>(16)).bytes() },
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        MWaveFile wave;
        EXPECT_FALSE(wave.open(folder.write("bad.wav", c.bytes))) << c.name;
    }
}

TEST(WaveReader, UnusualLayoutsReadEveryFrame)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        uint64_t frames;
        std::vector<int16_t> values;
    };
    const Case cases[] = {
        { "ZeroBlockAlignComesFromTheSampleWidth", WavBuilder().format(1, 2, 44100, 16, 0).data16(ramp(8)).bytes(), 4,
          ramp(8) },
        // Odd-sized chunks carry a padding byte ("inst" of size 7 among them).
        { "PaddedOddChunksAreSkipped",
          WavBuilder()
              .chunk("JUNK", { 1, 2, 3 })
              .pcm16(1)
              .chunk("inst", { 60, 0, 0, 0, 127, 1, 127 })
              .chunk("cue ", std::vector<uint8_t>(28))
              .data16(ramp(5))
              .chunk("LIST", { 9 })
              .bytes(),
          5, ramp(5) },
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        MWaveFile wave;
        ASSERT_TRUE(wave.open(folder.write("layout.wav", c.bytes))) << c.name;
        EXPECT_EQ(wave.frameCount(), c.frames) << c.name;
        std::vector<int16_t> v(c.values.size());
        EXPECT_EQ(wave.read16(v.data(), c.frames), c.frames) << c.name;
        EXPECT_EQ(v, c.values) << c.name;
    }
}

// Reads stop at the end of the data chunk even when another chunk follows.
TEST(WaveReader, ReadsStopAtTheEndOfTheData)
{
    TempFolder folder;
    const auto path = folder.write("tail.wav", WavBuilder().pcm16(1).data16(ramp(4)).sampler(60, { { 1, 2 } }).bytes());
    MWaveFile wave;
    ASSERT_TRUE(wave.open(path));
    std::vector<int16_t> v(10, 77);
    EXPECT_EQ(wave.read16(v.data(), 10), 4u);
    EXPECT_EQ(v[4], 77);
    wave.seek(3);
    EXPECT_EQ(wave.read16(v.data(), 10), 1u);
    EXPECT_EQ(v[0], 3);
}

// Every cut of a small file before its end loses part of a chunk the reader
// needs, so every one is refused.
TEST(WaveReader, RefusesEveryTruncationOfASmallFile)
{
    const auto full = WavBuilder().pcm16(2).sampler(60, { { 1, 3 } }).data16(ramp(8)).bytes();
    TempFolder folder;
    MWaveFile whole;
    ASSERT_TRUE(whole.open(folder.write("full.wav", full)));
    for (size_t length = 0; length < full.size(); ++length)
    {
        MWaveFile wave;
        EXPECT_FALSE(wave.open(folder.write("cut.wav", std::vector<uint8_t>(full.begin(), full.begin() + length))))
            << length;
    }
}

// Reads larger than the conversion buffer go through it in pieces, and two
// threads converting at once each get their own data.
TEST(WaveReader, LongReadsAndConcurrentReadersGetExactData)
{
    TempFolder folder;
    constexpr size_t kFrames = 100000; // 400000 bytes of stereo 16-bit data
    const auto a = folder.write("a.wav", WavBuilder().pcm16(2).data16(ramp(2 * kFrames, 1)).bytes());
    const auto b = folder.write("b.wav", WavBuilder().pcm16(2).data16(ramp(2 * kFrames, 3)).bytes());
    auto readAll = [&](const std::string& path, int step, bool& ok)
    {
        for (int round = 0; round < 5; ++round)
        {
            MWaveFile wave;
            std::vector<int16_t> v(2 * kFrames);
            ok = wave.open(path) && wave.read16(v.data(), kFrames) == kFrames &&
                 v == ramp(2 * kFrames, static_cast<int16_t>(step));
            if (!ok)
                return;
        }
    };
    bool okA = false, okB = false;
    std::thread other(readAll, b, 3, std::ref(okB));
    readAll(a, 1, okA);
    other.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
}

TEST(WaveReader, FrameworkDecoderReadsTheFirstTwoChannelsAndAdvances)
{
    // Three channels of 16-bit integers, which only the framework's decoder reads.
    std::vector<int16_t> values;
    for (int16_t f = 0; f < 6; ++f)
        values.insert(values.end(), { static_cast<int16_t>(100 * f), static_cast<int16_t>(-100 * f), 9999 });
    TempFolder folder;
    const auto path = folder.write("tri.wav", WavBuilder().format(1, 3, 44100, 16).data16(values).bytes());
    MAudioFile decoded;
    ASSERT_TRUE(decoded.open(path));
    EXPECT_EQ(decoded.channels(), 2);
    EXPECT_EQ(decoded.frameCount(), 6u);
    std::vector<int16_t> v(4);
    ASSERT_EQ(decoded.read16(v.data(), 2), 2u);
    EXPECT_EQ(v, (std::vector<int16_t> { 0, 0, 100, -100 }));
    ASSERT_EQ(decoded.read16(v.data(), 2), 2u);
    EXPECT_EQ(v, (std::vector<int16_t> { 200, -200, 300, -300 }));
    EXPECT_EQ(decoded.read16(v.data(), 2), 2u);
    EXPECT_EQ(decoded.read16(v.data(), 2), 0u);
}
