// Streaming voices in live mode under the real-time sanitizer: starting
// notes, switching stream buffers, asking the disk thread for refills and
// stealing streaming voices must not block or allocate beneath render.
#include "engine/MDSVoice.h"
#include "engine/MInstrumentEngineState.h"
#include "model/MInstrument.h"
#include "support/TempFolder.h"
#include "support/WavBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
std::vector<int16_t> stereoSine(int frames, double hz)
{
    std::vector<int16_t> v;
    for (int i = 0; i < frames; ++i)
    {
        const auto s = static_cast<int16_t>(std::lround(9000.0 * std::sin(2.0 * M_PI * hz * i / 44100.0)));
        v.push_back(s);
        v.push_back(static_cast<int16_t>(-s));
    }
    return v;
}
} // namespace

TEST(RealtimeStreaming, LiveStreamingVoicesRenderWithoutBlockingCalls)
{
    TempFolder folder;
    const std::string looped = folder.write(
        "pad.wav", WavBuilder().pcm16(2).sampler(60, { { 1000, 30000 } }).data16(stereoSine(40000, 220.0)).bytes());
    const std::string plain = folder.write("hit.wav", WavBuilder().pcm16(2).data16(stereoSine(30000, 330.0)).bytes());

    MInstrument instrument;
    instrument.params.activeDiskStreaming = 1;
    instrument.params.activeBufferSize = 512; // buffers switch every few blocks
    instrument.params.activeMaxVoices = 6;    // notes steal streaming voices
    instrument.params.resampleQuality = 2;
    instrument.createVoices();
    instrument.setSampleRate(44100.0f);
    for (const std::string& path : { looped, plain })
    {
        auto sample = std::make_unique<MSample>(&instrument, path);
        ASSERT_TRUE(sample->loaded);
        sample->params.keyLow = path == looped ? 0 : 72;
        sample->params.keyHigh = path == looped ? 71 : 127;
        sample->params.velocityHigh = 127;
        sample->params.rootKey = 60;
        instrument.addSample(instrument.groups.front().get(), std::move(sample));
    }
    ASSERT_NE(dynamic_cast<MDSVoice*>(engineState(instrument).voices.front().get()), nullptr);

    std::vector<float> left(256), right(256);
    float* out[2] = { left.data(), right.data() };
    bool readStreamBuffers = false;
    for (int round = 0; round < 4; ++round)
    {
        for (int k = 0; k < 9; ++k)
            instrument.pushEventAt(0x90, 0, static_cast<uint8_t>(50 + 4 * k), 100, static_cast<uint32_t>(k * 20));
        instrument.pushEventAt(0xE0, 0, 0x7F, 0x7F, 30);
        for (int block = 0; block < 40; ++block)
        {
            instrument.render(out, 2, 256);
            for (const auto& voice : engineState(instrument).voices)
                readStreamBuffers |= static_cast<MDSVoice&>(*voice).currentBuffer() >= 0;
            // Live pacing, roughly: the disk thread refills between blocks.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        for (int k = 0; k < 9; ++k)
            instrument.pushEventAt(0x80, 0, static_cast<uint8_t>(50 + 4 * k), 0, 0);
        instrument.pushEventAt(0xE0, 0, 0x00, 0x40, 0);
        for (int block = 0; block < 20; ++block)
            instrument.render(out, 2, 256);
    }
    // Any blocking call above aborted the process; the voices really went
    // past their preloads into the stream buffers.
    EXPECT_TRUE(readStreamBuffers);
}
