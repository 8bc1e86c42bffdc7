#include "engine/MDSVoice.h"
#include "engine/MDiskThread.h"
#include "engine/MEngine.h"
#include "engine/MInstrumentEngineState.h"
#include "model/MInstrument.h"
#include "model/ParameterBlocks.h"
#include "support/TempFolder.h"
#include "support/WavBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
// Frames whose values repeat every period frames. A loop over whole periods
// joins seamlessly; the voice reading from memory and the streaming voice see
// the same neighbours at any loop's seam (after its end comes its start).
std::vector<int16_t> periodicFrames(int frames, int channels, int period)
{
    std::vector<int16_t> values;
    for (int i = 0; i < frames; ++i)
    {
        const int k = i % period;
        for (int c = 0; c < channels; ++c)
        {
            // A tone plus a deterministic scramble, so that every
            // interpolator has something to do.
            const double tone = 0.5 * std::sin(2.0 * M_PI * 3.0 * (k + 17 * c) / period);
            const double scramble = ((k * 7919 + c * 104729) % 211) / 211.0 - 0.5;
            values.push_back(static_cast<int16_t>(std::lround((tone + 0.2 * scramble) * 30000.0)));
        }
    }
    return values;
}

// Loads path into group, playable on every key and velocity at root key 60.
MSample* addFullRangeSample(MInstrument& instrument, MGroup* group, const std::string& path)
{
    auto sample = std::make_unique<MSample>(&instrument, path);
    sample->params.keyHigh = 127;
    sample->params.velocityHigh = 127;
    sample->params.rootKey = 60;
    MSample* added = sample.get();
    instrument.addSample(group, std::move(sample));
    return added;
}

struct StreamCase
{
    const char* name;
    int channels;
    bool sixteenBit;
    bool looped;
    int quality;
    int key; // root key 60
    float fineTune;
    int bufferSize;
    uint64_t loopStart, loopEnd; // used when looped
    float lfoDepth;              // pitch vibrato: a step that changes every frame
};

constexpr int kFrames = 3000;
constexpr int kPeriod = 251;

struct StreamedRender
{
    std::vector<float> left, right;
    int64_t streamBuffers = 0;
};

// Plays two notes one after the other on the same voice (the second starts
// after the first has ended) and renders everything in 256-frame blocks.
StreamedRender renderTwoNotes(const std::string& path, const StreamCase& c, bool streaming)
{
    MInstrument instrument;
    InstrumentParams& p = instrument.params;
    p.activeDiskStreaming = streaming ? 1 : 0;
    p.activePrecision = c.sixteenBit ? 1 : 0;
    p.activeBufferSize = c.bufferSize;
    p.activeMaxVoices = 4;
    p.resampleQuality = c.quality;
    p.lfoDepth = c.lfoDepth;
    p.lfoRate = 5.0f;
    instrument.createVoices();
    instrument.setSampleRate(44100.0f);
    instrument.updateInstrument();
    instrument.setOfflineRendering(true);

    auto sample = std::make_unique<MSample>(&instrument, path);
    EXPECT_TRUE(sample->loaded);
    SampleParams& s = sample->params;
    s.rootKey = 60;
    s.keyLow = 0;
    s.keyHigh = 127;
    s.velocityLow = 0;
    s.velocityHigh = 127;
    s.staticVelocity = 1;
    s.fineTune = c.fineTune;
    s.releaseTime = 20.0f;
    s.loopMode = c.looped ? kLoopUntilEnd : kNoLoop;
    if (c.looped)
    {
        s.loopStart = c.loopStart;
        s.loopEnd = c.loopEnd;
    }
    sample->clampRegion();
    instrument.addSample(instrument.groups.front().get(), std::move(sample));

    const auto key = static_cast<uint8_t>(c.key);
    constexpr int kTotal = 12000;
    StreamedRender result;
    result.left.assign(kTotal, 0.0f);
    result.right.assign(kTotal, 0.0f);
    for (int done = 0; done < kTotal; done += 256)
    {
        if (done == 0 || done == 6144)
            instrument.pushEventAt(0x90, 0, key, 100, 3);
        if (done == 4096 || done == 10240)
            instrument.pushEventAt(0x80, 0, key, 0, 7);
        float* out[2] = { result.left.data() + done, result.right.data() + done };
        instrument.render(out, 2, std::min(256, kTotal - done));
    }
    if (streaming)
        result.streamBuffers = static_cast<MDSVoice&>(*engineState(instrument).voices.front()).streamBuffersPlayed();
    return result;
}

class StreamedEqualsMemory : public ::testing::TestWithParam<StreamCase>
{
};

TEST_P(StreamedEqualsMemory, SampleForSample)
{
    const StreamCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.write("s.wav", WavBuilder()
                                                       .pcm16(static_cast<uint16_t>(c.channels))
                                                       .data16(periodicFrames(kFrames, c.channels, kPeriod))
                                                       .bytes());
    const StreamedRender memory = renderTwoNotes(path, c, false);
    const StreamedRender streamed = renderTwoNotes(path, c, true);

    // Buffers switch many times, so every boundary rule is exercised.
    EXPECT_GE(streamed.streamBuffers, 8);
    float peak = 0.0f;
    for (float v : memory.left)
        peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.1f);

    size_t mismatches = 0, first = 0;
    for (size_t i = 0; i < memory.left.size(); ++i)
        if (memory.left[i] != streamed.left[i] || memory.right[i] != streamed.right[i])
        {
            if (mismatches++ == 0)
                first = i;
        }
    EXPECT_EQ(mismatches, 0u) << "first at frame " << first << ": memory " << memory.left[first] << " / "
                              << memory.right[first] << ", streamed " << streamed.left[first] << " / "
                              << streamed.right[first];
}

INSTANTIATE_TEST_SUITE_P(
    DiskStreaming, StreamedEqualsMemory,
    ::testing::Values(
        // Unlooped notes run to the end of the sample: the frames past the
        // end read as the last frame, never as stale buffer data.
        StreamCase { "UnloopedMonoUp", 1, true, false, 2, 67, 0.0f, 64, 0, 0, 0.0f },
        StreamCase { "UnloopedStereoFloatDown", 2, false, false, 1, 55, 0.0f, 61, 0, 0, 0.0f },
        StreamCase { "UnloopedStereoLinearVibrato", 2, true, false, 0, 62, 0.0f, 50, 0, 0, 0.6f },
        StreamCase { "LoopedStereoOctaveUp", 2, true, true, 2, 72, 0.0f, 64, 502, 752, 0.0f },
        StreamCase { "LoopedMonoFloatDown", 1, false, true, 0, 53, 0.0f, 50, 251, 501, 0.0f },
        // The loop ends inside the preload: streaming starts at the right
        // frame of the loop.
        StreamCase { "LoopEndsInsidePreload", 2, true, true, 2, 60, 13.0f, 400, 10, 260, 0.0f },
        StreamCase { "LoopedHermiteVibrato", 2, true, true, 1, 64, -31.0f, 40, 753, 1003, 0.8f },
        // Longer buffers: the four-frame loop runs across most of each buffer
        // and hands over to single frames at every switch.
        StreamCase { "LoopedStereoFloatLongBuffers", 2, false, true, 2, 61, 7.0f, 397, 251, 2760, 0.0f },
        StreamCase { "UnloopedStereoHermiteLongBuffers", 2, true, false, 1, 58, -3.0f, 331, 0, 0, 0.0f },
        // A loop shorter than a buffer is laid out several times per fill.
        StreamCase { "ShortLoopInBigBuffers", 1, true, true, 2, 66, 0.0f, 700, 502, 752, 0.0f },
        // Loops that do not join the wave: both voices read the loop's start
        // after its end, and its end before its start once they have wrapped.
        StreamCase { "UnevenLoopHermite", 2, true, true, 1, 63, 11.0f, 128, 300, 777, 0.0f },
        StreamCase { "UnevenLoopOptimalVibrato", 1, false, true, 2, 58, 0.0f, 97, 1234, 1500, 0.7f },
        StreamCase { "TwoFrameLoop", 2, true, true, 2, 67, 0.0f, 64, 600, 601, 0.0f },
        StreamCase { "LoopEndsOnTheLastFrame", 2, true, true, 2, 62, 0.0f, 64, 2000, kFrames - 1, 0.0f }),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

TEST(DiskThread, StartsWithTheFirstInstrumentAndStopsWithTheLast)
{
    ASSERT_EQ(MDiskThread::clientCount(), 0) << "another instrument is still alive";
    EXPECT_FALSE(MDiskThread::isRunning());
    {
        auto first = std::make_unique<MInstrument>();
        EXPECT_TRUE(MDiskThread::isRunning());
        auto second = std::make_unique<MInstrument>();
        EXPECT_EQ(MDiskThread::clientCount(), 2);
        first.reset();
        EXPECT_TRUE(MDiskThread::isRunning());
        second.reset();
        EXPECT_FALSE(MDiskThread::isRunning());
        EXPECT_EQ(MDiskThread::clientCount(), 0);
    }
    // A new instrument starts it again.
    MInstrument again;
    EXPECT_TRUE(MDiskThread::isRunning());
}

TEST(DiskStreaming, PoolKindFollowsTheActiveSetting)
{
    MInstrument instrument;
    instrument.params.activeMaxVoices = 6;
    instrument.params.activeBufferSize = 128;
    instrument.createVoices();
    ASSERT_EQ(engineState(instrument).voices.size(), 6u);
    EXPECT_EQ(engineState(instrument).streamingVoices.size(), 6u);
    EXPECT_NE(dynamic_cast<MDSVoice*>(engineState(instrument).voices[5].get()), nullptr);

    // The setting alone changes nothing until the pool is made again.
    instrument.params.diskStreaming = 0;
    EXPECT_EQ(engineState(instrument).streamingVoices.size(), 6u);
    instrument.params.activeDiskStreaming = 0;
    instrument.createVoices();
    EXPECT_TRUE(engineState(instrument).streamingVoices.empty());
    EXPECT_EQ(dynamic_cast<MDSVoice*>(engineState(instrument).voices[0].get()), nullptr);
}

// Walks the buffers of one note: preload, then 0, 1, 0, 1 ...; every switch
// asks for the buffer just left, and the disk thread serves it.
TEST(DiskStreaming, BuffersAlternateAfterThePreload)
{
    TempFolder folder;
    const std::string path = folder.write("s.wav", WavBuilder().pcm16(1).data16(periodicFrames(4000, 1, 100)).bytes());
    MInstrument instrument;
    instrument.params.activeBufferSize = 100;
    instrument.params.activeMaxVoices = 1;
    instrument.createVoices();
    instrument.setOfflineRendering(true);
    addFullRangeSample(instrument, instrument.groups.front().get(), path);
    auto& voice = static_cast<MDSVoice&>(*engineState(instrument).voices.front());

    instrument.pushEventAt(0x90, 0, 60, 100, 0);
    std::vector<int> seen;
    std::vector<float> left(50), right(50);
    float* out[2] = { left.data(), right.data() };
    for (int block = 0; block < 10; ++block)
    {
        instrument.render(out, 2, 50);
        seen.push_back(voice.currentBuffer());
    }
    EXPECT_EQ(seen, (std::vector<int> { -1, -1, 0, 0, 1, 1, 0, 0, 1, 1 }));
    EXPECT_EQ(voice.lateBufferReads(), 0u);
    // The refill asked for at the last switch is served without any render
    // waiting for it.
    for (int waited = 0; waited < 2000 && voice.hasPendingRequest(); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(voice.hasPendingRequest());
}

// The editor removes samples and groups, moves sample starts and re-creates
// the pool while notes stream and the disk thread refills their buffers. Run
// under the address sanitizer: the disk thread must never touch a freed
// sample or voice.
TEST(DiskStreaming, EditsWhileNotesStream)
{
    TempFolder folder;
    const std::string path = folder.write("s.wav", WavBuilder().pcm16(2).data16(periodicFrames(20000, 2, 300)).bytes());
    MInstrument instrument;
    instrument.params.activeBufferSize = 64;
    instrument.params.activeMaxVoices = 16;
    instrument.createVoices();

    const auto addStreamingSample = [&](MGroup* group) { addFullRangeSample(instrument, group, path); };
    addStreamingSample(instrument.groups.front().get());

    std::atomic<bool> done { false };
    std::atomic<int> blocks { 0 };
    std::thread audio(
        [&]
        {
            std::vector<float> left(128), right(128);
            float* out[2] = { left.data(), right.data() };
            for (int n = 0; !done.load(); ++n)
            {
                instrument.pushEventAt(0x90, 0, static_cast<uint8_t>(48 + n % 24), 100, 0);
                if (n % 3 == 0)
                    instrument.pushEventAt(0x80, 0, static_cast<uint8_t>(48 + (n + 12) % 24), 0, 5);
                instrument.render(out, 2, 128);
                blocks.fetch_add(1);
            }
        });

    for (int round = 0; round < 40; ++round)
    {
        MGroup* extra = instrument.addGroup("Extra");
        instrument.activateGroup(extra);
        addStreamingSample(extra);
        addStreamingSample(instrument.groups.front().get());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        MGroup* first = instrument.groups.front().get();
        // Moving the start refills the preload from the source the disk
        // thread reads as well.
        SampleRegion moved = first->samples.back()->region();
        moved.sampleStart = static_cast<uint64_t>(round * 37);
        first->samples.back()->setRegion(moved);
        if (first->samples.size() > 1)
            instrument.removeSample(first, first->samples.front().get());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        instrument.removeGroup(extra);
        if (round % 5 == 0)
            instrument.createVoices();
    }
    while (blocks.load() < 50)
        std::this_thread::yield();
    done = true;
    audio.join();

    EXPECT_EQ(instrument.groups.size(), 1u);
    EXPECT_EQ(engineState(instrument).streamingVoices.size(), engineState(instrument).voices.size());
    // The instrument still plays after all that.
    instrument.setOfflineRendering(true);
    instrument.pushEventAt(0x90, 0, 60, 100, 0);
    std::vector<float> left(4096), right(4096);
    float* out[2] = { left.data(), right.data() };
    instrument.render(out, 2, 4096);
    float peak = 0.0f;
    for (float v : left)
        peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.05f);
}
} // namespace

// A program may end while an instrument is still alive (a static or leaked
// one): the disk thread is stopped and joined at exit, never left running.
TEST(DiskStreamingDeathTest, ExitWithALiveInstrumentEndsCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            new MInstrument();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
