#include "engine/LivePreview.h"
#include "engine/MInstrumentEngineState.h"
#include "support/EngineTestKit.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace
{
// A sine at 440 Hz over every key (addSineOverEveryKey).
struct LivePreviewFixture : public ::testing::Test
{
    void SetUp() override
    {
        instrument = makeInstrument();
        addSineOverEveryKey(*instrument);
        deviceBlock(64); // the engine's block clock starts: notes pushed now land at frame 0
    }

    // One device block through the live preview's render.
    std::vector<float> deviceBlock(int frames, int channels = 2)
    {
        // The buffers start at 1.0, not 0, so a channel that the render leaves untouched fails the
        // silence checks.
        std::vector<std::vector<float>> buffers(static_cast<size_t>(channels), std::vector<float>(frames, 1.0f));
        std::vector<float*> pointers;
        for (auto& b : buffers)
            pointers.push_back(b.data());
        LivePreview::renderDeviceBlock(*instrument, pointers.data(), channels, frames);
        for (size_t c = 2; c < buffers.size(); ++c)
            EXPECT_EQ(peak(buffers[c]), 0.0f) << "channel " << c;
        // Callers get the first channel only; channels from the third on have been checked for
        // silence above.
        return buffers[0];
    }

    std::unique_ptr<MInstrument> instrument;
};

// Index of the first sample that is not exactly zero, or the signal's size when it is silent
// throughout.
size_t firstSound(const std::vector<float>& signal)
{
    for (size_t i = 0; i < signal.size(); ++i)
        if (signal[i] != 0.0f)
            return i;
    return signal.size();
}
} // namespace

TEST(LivePreviewVelocity, KeyboardStateVelocityIsTruncatedInSinglePrecision)
{
    // The keyboard state keeps a MIDI velocity v as v * (1 / 127) in single precision.
    struct Case
    {
        int midi;
        int expected;
    };
    // 104 is the telling case: its single precision product falls just short, so cutting the
    // fraction gives 103 where rounding would give 104.
    const Case cases[] = { { 104, 103 }, { 100, 100 }, { 127, 127 }, { 1, 1 }, { 64, 64 } };
    for (const auto& c : cases)
        EXPECT_EQ(LivePreview::velocityByte(static_cast<float>(c.midi) * (1.0f / 127.0f)), c.expected) << c.midi;
    EXPECT_EQ(LivePreview::velocityByte(0.0f), 0);
    // Values outside 0 to 1 are held to the MIDI range and do not wrap: 1.5 gives 127 and -0.5
    // gives 0.
    EXPECT_EQ(LivePreview::velocityByte(1.5f), 127);
    EXPECT_EQ(LivePreview::velocityByte(-0.5f), 0);
}

TEST(LivePreviewRouting, NotesGoThroughTheKeyboardOthersStraightToTheEngine)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        LivePreview::MidiRoute route;
    };
    // The upper half of the status byte decides the route and the lower half is the channel, so
    // 0x83 is still a note off and 0xE1 still a pitch bend.
    const Case cases[] = {
        { { 0x90, 60, 100 }, LivePreview::MidiRoute::keyboard },
        { { 0x83, 60, 0 }, LivePreview::MidiRoute::keyboard },
        { { 0xB0, 7, 64 }, LivePreview::MidiRoute::engine },
        { { 0xE1, 0, 64 }, LivePreview::MidiRoute::engine },
        { { 0xC2, 5 }, LivePreview::MidiRoute::engine },
        { { 0xF0, 1, 2, 0xF7 }, LivePreview::MidiRoute::ignore },
        { {}, LivePreview::MidiRoute::ignore },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LivePreview::routeOf(c.bytes.data(), static_cast<int>(c.bytes.size())), c.route)
            << "status " << (c.bytes.empty() ? -1 : c.bytes[0]);
}

TEST_F(LivePreviewFixture, NoteFromTheKeyboardSoundsAtItsPitchAndStopsOnNoteOff)
{
    LivePreview::pushNoteOn(*instrument, 1, 81, 100.0f / 127.0f);
    std::vector<float> sound;
    for (int b = 0; b < 16; ++b)
    {
        const auto block = deviceBlock(512);
        sound.insert(sound.end(), block.begin(), block.end());
    }
    EXPECT_NEAR(measureFrequency(sound, 64), 880.0, 2.0);
    EXPECT_EQ(engineState(*instrument).engine->noteVelocity[81], 100);

    LivePreview::pushNoteOff(*instrument, 1, 81);
    for (int b = 0; b < 8; ++b)
        deviceBlock(512);
    EXPECT_EQ(peak(deviceBlock(512)), 0.0f);
}

TEST_F(LivePreviewFixture, KeyClickedAtItsTopEdgeStillSounds)
{
    LivePreview::pushNoteOn(*instrument, 1, 69, 0.0f); // velocity of the key's top pixel row
    EXPECT_GT(peak(deviceBlock(512)), 0.0f);
    EXPECT_EQ(engineState(*instrument).engine->noteVelocity[69], 1);
}

TEST_F(LivePreviewFixture, ChannelsBeyondThePairAreSilentAndAMonoDeviceGetsSilence)
{
    LivePreview::pushNoteOn(*instrument, 1, 69, 1.0f);
    EXPECT_GT(peak(deviceBlock(512, 4)), 0.1f);
    // The note is still held here, so the silence comes from the device having one channel and not
    // from the note ending.
    EXPECT_EQ(peak(deviceBlock(512, 1)), 0.0f);
}

TEST_F(LivePreviewFixture, NoteLandsAtItsFrameOnTheEngineClock)
{
    // The clock moves after the block in SetUp and before the push, so the note is stamped 5 ms
    // into the next block: 5 * 44.1 = 220.5 frames.
    TestClock::now += 5.0;
    LivePreview::pushNoteOn(*instrument, 1, 69, 1.0f);
    const auto block = deviceBlock(512);
    EXPECT_NEAR(static_cast<double>(firstSound(block)), 220.0, 1.0); // 5 ms at 44100 Hz; the sine starts at 0
}

TEST_F(LivePreviewFixture, ControllerAndBendMessagesReachTheEngineUnchanged)
{
    const uint8_t volume[] = { 0xB0, 7, 0 };
    const uint8_t bend[] = { 0xE0, 0, 0 };
    const uint8_t program[] = { 0xC0, 9 };
    EXPECT_TRUE(LivePreview::pushMessage(*instrument, volume, 3));
    EXPECT_TRUE(LivePreview::pushMessage(*instrument, bend, 3));
    EXPECT_TRUE(LivePreview::pushMessage(*instrument, program, 2));
    deviceBlock(64);
    EXPECT_FLOAT_EQ(instrument->params.volume, -60.0f);
    EXPECT_EQ(engineState(*instrument).engine->controllerValues[7], 0);
    EXPECT_EQ(engineState(*instrument).engine->currentProgram, 9);
    EXPECT_LT(engineState(*instrument).engine->bendTarget, 0.9f);

    const uint8_t sysex[] = { 0xF0, 0x7E, 0x7F, 0xF7 };
    EXPECT_FALSE(LivePreview::pushMessage(*instrument, sysex, 4));
}
