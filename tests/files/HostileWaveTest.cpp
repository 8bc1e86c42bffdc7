// Files that once hung or exhausted a reader: each must load or be refused at
// once, with memory bounded by what the file holds, in every way a sample
// can be loaded.
#include "TestLocations.h"
#include "files/MAudioFile.h"
#include "files/MWaveFile.h"
#include "files/SamplePaths.h"
#include "model/MInstrument.h"
#include "support/TempFolder.h"
#include "support/WavBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>

namespace
{
const std::filesystem::path kHostile = std::filesystem::path(VORLA_TESTDATA_DIR) / "hostile";

std::vector<std::string> hostileWaves()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kHostile))
        if (entry.path().extension() == ".wav")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs work on its own thread. A hang cannot be undone, so one fails the test
// run at once instead of leaving it waiting; the limit is far above the
// milliseconds these small files take, even under sanitizers on a busy machine.
template <typename Work> void finishesPromptly(const std::string& what, Work work)
{
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread thread(std::move(task));
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
    {
        ADD_FAILURE() << what << " did not finish";
        std::fprintf(stderr, "%s hangs\n", what.c_str());
        std::_Exit(1);
    }
    thread.join();
    done.get();
}

struct LoadWay
{
    bool streaming;
    bool sixteenBit;
    std::string name() const
    {
        return std::string(streaming ? "streaming" : "memory") + (sixteenBit ? " 16-bit" : " float");
    }
};

constexpr LoadWay kLoadWays[] = { { false, true }, { false, false }, { true, true }, { true, false } };
constexpr uint64_t kPreloadFrames = 44100;

// A sample of path loaded the way given by an instrument that preloads
// preloadFrames frames when streaming.
std::unique_ptr<MSample> loadSample(MInstrument& instrument, const std::string& path, const LoadWay& way,
                                    uint64_t preloadFrames)
{
    instrument.params.activeDiskStreaming = way.streaming ? 1 : 0;
    instrument.params.activePrecision = way.sixteenBit ? 1 : 0;
    instrument.params.activeBufferSize = static_cast<int32_t>(preloadFrames);
    return std::make_unique<MSample>(&instrument, path);
}

// Loads path as a sample the way given and checks that whatever loaded stays
// within what the file holds.
void loadsBoundedOrIsRefused(const std::string& path, uint64_t fileBytes, const LoadWay& way)
{
    MInstrument instrument;
    const auto loaded = loadSample(instrument, path, way, kPreloadFrames);
    const MSample& sample = *loaded;
    if (!sample.loaded)
        return;
    EXPECT_LE(sample.frameCount(), fileBytes) << way.name();
    const uint64_t frames = way.streaming ? kPreloadFrames : sample.frameCount();
    const uint64_t values = frames * static_cast<uint64_t>(sample.mono ? 1 : 2);
    EXPECT_EQ(way.sixteenBit ? sample.data16.size() : sample.dataFloat.size(), values) << way.name();
}
} // namespace

class HostileWave : public ::testing::TestWithParam<std::string>
{
};

TEST_P(HostileWave, ReaderRefusesOrReadsOnlyItsFrames)
{
    const auto native = kHostile / GetParam();
    finishesPromptly(GetParam() + " read",
                     [&]
                     {
                         MWaveFile wave;
                         if (!wave.open(fromNativePath(native.string())))
                             return;
                         const uint64_t frames = wave.frameCount();
                         ASSERT_LE(frames, std::filesystem::file_size(native));
                         std::vector<int16_t> shorts(2 * frames + 2);
                         std::vector<float> floats(2 * frames + 2);
                         EXPECT_EQ(wave.read16(shorts.data(), frames + 1), frames);
                         wave.seek(0);
                         EXPECT_EQ(wave.readFloat(floats.data(), frames + 1), frames);
                     });
}

TEST_P(HostileWave, SampleLoadsOrIsRefusedInEveryPrecisionAndMode)
{
    const auto native = kHostile / GetParam();
    const uint64_t bytes = std::filesystem::file_size(native);
    for (const LoadWay& way : kLoadWays)
        finishesPromptly(GetParam() + " " + way.name(),
                         [&] { loadsBoundedOrIsRefused(fromNativePath(native.string()), bytes, way); });
}

INSTANTIATE_TEST_SUITE_P(Files, HostileWave, ::testing::ValuesIn(hostileWaves()),
                         [](const auto& info)
                         {
                             std::string name = std::filesystem::path(info.param).stem().string();
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

// The file that hung: a second format chunk after the data (64-bit floats in
// 65529 channels, a frame of 524232 bytes) replaced the format the frame
// count was taken with, and no frame fitted the conversion buffer.
TEST(HostileWave, OddBlockAlignFileIsNotTakenByTheOwnReader)
{
    MWaveFile wave;
    EXPECT_FALSE(wave.open(fromNativePath((kHostile / "wav-odd-block-align-hang.wav").string())));
}

// A header that claims 4 GB of 16-bit data in a file of 8.8 KB: the claim is
// held to the frames the file holds, in every way of loading, and those
// frames read as written.
TEST(HostileWave, DataSizeClaimIsHeldToTheFile)
{
    constexpr uint32_t kFrames = 4400;
    std::vector<int16_t> values(kFrames);
    for (uint32_t i = 0; i < kFrames; ++i)
        values[i] = static_cast<int16_t>(i * 7);
    std::vector<uint8_t> body;
    for (int16_t v : values)
        WavBuilder::put16(body, static_cast<uint16_t>(v));
    std::vector<uint8_t> bytes = WavBuilder().pcm16(1).rawChunk("data", 0xFFFFFFFFu, body).bytes();
    bytes[4] = bytes[5] = bytes[6] = bytes[7] = 0xFF; // and a RIFF size to match
    TempFolder folder;
    const std::string path = folder.write("claims-4gb.wav", bytes);
    const uint64_t fileFrames = bytes.size() / 2;

    MAudioFile decoded;
    ASSERT_TRUE(decoded.open(path));
    EXPECT_GE(decoded.frameCount(), kFrames);
    EXPECT_LE(decoded.frameCount(), fileFrames);

    for (const LoadWay& way : kLoadWays)
    {
        MInstrument instrument;
        const auto loaded = loadSample(instrument, path, way, 1000);
        const MSample& sample = *loaded;
        ASSERT_TRUE(sample.loaded) << way.name();
        EXPECT_LE(sample.frameCount(), fileFrames) << way.name();
        EXPECT_LE(sample.params.sampleEnd, fileFrames) << way.name();
        const size_t held = way.sixteenBit ? sample.data16.size() : sample.dataFloat.size();
        EXPECT_EQ(held, way.streaming ? 1000u : sample.frameCount()) << way.name();
        for (size_t i : { size_t { 0 }, size_t { 1 }, size_t { 999 } })
        {
            const float value = way.sixteenBit ? sample.data16[i] : sample.dataFloat[i] * 32768.0f;
            EXPECT_EQ(value, static_cast<float>(values[i])) << way.name() << " value " << i;
        }
    }
}

// Files the own reader refuses go to the framework's decoder, whose WAV reader
// believes the sizes of metadata chunks: a list chunk running past the end of
// the file made it loop for ever, a sampler chunk claiming 4 GB made it
// allocate 4 GB. Such files go to no decoder; the same chunks inside the
// file are read as before.
TEST(HostileWave, DecoderIsNotGivenChunksRunningPastTheEnd)
{
    const auto floats = [] { return WavBuilder().format(3, 1, 44100, 32).data(std::vector<uint8_t>(64)); };
    const std::vector<uint8_t> cueList { 'a', 'd', 't', 'l', 'l', 'a', 'b', 'l', 8, 0, 0, 0, 1, 0, 0, 0, 'c', 'u', 'e', 0 };
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool loads;
    };
    const Case cases[] = {
        { "list running past the end", floats().rawChunk("LIST", 1000, { 'a', 'd', 't', 'l' }).bytes(), false },
        { "sampler chunk claiming 4 GB", floats().rawChunk("smpl", 0xFFFFFF00u, std::vector<uint8_t>(36)).bytes(),
          false },
        { "list inside the file", floats().chunk("LIST", cueList).bytes(), true },
        { "sampler chunk inside the file", floats().sampler(60, { { 1, 9 } }).bytes(), true },
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        const std::string path = folder.write("decoded.wav", c.bytes);
        finishesPromptly(c.name,
                         [&]
                         {
                             MAudioFile decoded;
                             EXPECT_EQ(decoded.open(path), c.loads) << c.name;
                             for (const LoadWay& way : kLoadWays)
                             {
                                 MInstrument instrument;
                                 EXPECT_EQ(loadSample(instrument, path, way, 100)->loaded, c.loads)
                                     << c.name << ", " << way.name();
                             }
                         });
    }
}

// The framework's WAV reader steps through the data in blocks of a few
// kilobytes and never advanced past a wider frame (here 6000 bytes): such
// files have no frames to play and are refused, at once.
TEST(HostileWave, FramesWiderThanTheDecoderReadsAreRefused)
{
    TempFolder folder;
    const std::string path = folder.write(
        "wide.wav", WavBuilder().format(1, 3000, 44100, 16).data(std::vector<uint8_t>(3 * 6000)).bytes());
    finishesPromptly("3000 channels of 16 bits",
                     [&]
                     {
                         MAudioFile decoded;
                         if (decoded.open(path))
                         {
                             EXPECT_EQ(decoded.frameCount(), 0u);
                             std::vector<float> values(2 * 3);
                             EXPECT_EQ(decoded.readFloat(values.data(), 3), 0u);
                         }
                         for (const LoadWay& way : kLoadWays)
                         {
                             MInstrument instrument;
                             EXPECT_FALSE(loadSample(instrument, path, way, 100)->loaded) << way.name();
                         }
                     });
}
