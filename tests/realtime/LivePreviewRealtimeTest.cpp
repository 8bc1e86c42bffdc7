#include "engine/LivePreview.h"
#include "engine/LoopAudition.h"
#include "engine/MInstrumentEngineState.h"
#include "support/EngineTestKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The editor's device callback is LivePreview::renderDeviceBlock. Here it
// runs as a sound card runs it (fixed blocks, several channels) while another
// thread plays notes, controllers and bend the way the MIDI input and the
// on-screen keyboard hand them over; any blocking call beneath the callback
// ends the program.

using namespace engine_test;

TEST(RealtimeLivePreview, DeviceBlocksRenderWhileAnotherThreadPlays)
{
    auto instrument = makeInstrument(true, 16);
    engineState(*instrument).engine->clock = &MEngine::systemClock;
    SampleSetup setup;
    setup.loopMode = kLoopUntilEnd;
    setup.releaseMs = 20.0f;
    addSample(*instrument, *instrument->groups.front(), sine(20000, 220.0), setup);

    std::atomic<bool> playing { true };
    std::thread player([&] {
        int round = 0;
        while (playing.load())
        {
            const int key = 40 + round % 40;
            LivePreview::pushNoteOn(*instrument, 1 + round % 16, key, 0.8f);
            const uint8_t wheel[] = { 0xB0, 1, static_cast<uint8_t>(round % 128) };
            LivePreview::pushMessage(*instrument, wheel, 3);
            const uint8_t bend[] = { 0xE0, 0, static_cast<uint8_t>(round % 128) };
            LivePreview::pushMessage(*instrument, bend, 3);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            LivePreview::pushNoteOff(*instrument, 1 + round % 16, key);
            ++round;
        }
    });

    constexpr int kFrames = 256;
    std::vector<std::vector<float>> buffers(4, std::vector<float>(kFrames));
    float* outputs[4] = { buffers[0].data(), buffers[1].data(), buffers[2].data(), buffers[3].data() };
    float loudest = 0.0f;
    for (int block = 0; block < 400; ++block)
    {
        LivePreview::renderDeviceBlock(*instrument, outputs, block % 2 == 0 ? 2 : 4, kFrames);
        loudest = std::max(loudest, peak(buffers[0]));
    }
    playing = false;
    player.join();
    EXPECT_GT(loudest, 0.0f);
}

TEST(RealtimeLivePreview, LoopAuditionAddsToDeviceBlocksWhileItsPointsMove)
{
    auto audio = std::make_shared<AudioFrames>();
    audio->channels = 2;
    audio->values.assign(2 * 20000, 0.25f);
    LoopAudition audition;
    audition.setOutputRate(48000.0);
    ASSERT_TRUE(audition.play(audio, 44100.0, { 100, 10000 }));

    std::atomic<bool> running { true };
    std::thread editor([&] {
        for (int64_t end = 2000; running.load(); end = end % 19000 + 500)
        {
            audition.setLoop({ 100, end });
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    constexpr int kFrames = 256;
    std::vector<float> left(kFrames), right(kFrames);
    float* outputs[] = { left.data(), right.data() };
    for (int block = 0; block < 400; ++block)
        audition.addTo(outputs, 2, kFrames);
    running = false;
    editor.join();
    EXPECT_GT(left.back(), 0.0f);
}
