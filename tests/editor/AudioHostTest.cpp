// The audio host without a sound card: its callbacks are called as a device
// and a MIDI input call them.
#include "RateOnlyDevice.h"
#include "editor/CAudioHost.h"
#include "model/MInstrument.h"
#include "support/EngineTestKit.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace
{
class AudioHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instrument = makeInstrument();
        addSineOverEveryKey(*instrument);
        host = std::make_unique<CAudioHost>(*instrument, [this] { return busy; });
        deviceBlocks(1); // the engine's block clock starts: notes pushed now land at once
    }

    // The loudest sample of blocks device blocks of 256 frames.
    float deviceBlocks(int blocks)
    {
        std::vector<float> left(256), right(256);
        float* outputs[] = { left.data(), right.data() };
        float loudest = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            host->deviceCallback().audioDeviceIOCallbackWithContext(nullptr, 0, outputs, 2, 256, {});
            loudest = std::max({ loudest, peak(left), peak(right) });
        }
        return loudest;
    }

    bool busy = false;
    std::unique_ptr<MInstrument> instrument;
    std::unique_ptr<CAudioHost> host;
};
} // namespace

TEST_F(AudioHostTest, AKeyOfTheKeyboardStateSoundsUntilItIsReleased)
{
    EXPECT_EQ(deviceBlocks(4), 0.0f) << "silence before the note";
    host->getKeyboardState().noteOn(1, 69, 0.8f);
    EXPECT_GT(deviceBlocks(8), 0.1f);
    host->getKeyboardState().noteOff(1, 69, 0.0f);
    deviceBlocks(8); // the 1 ms release
    EXPECT_EQ(deviceBlocks(4), 0.0f) << "silence after the release";
}

TEST_F(AudioHostTest, MidiInputNotesGoThroughTheKeyboardStateAndSound)
{
    struct Case
    {
        juce::MidiMessage message;
        bool keyShown;
    };
    const Case cases[] = {
        { juce::MidiMessage::noteOn(2, 60, 0.5f), true },
        { juce::MidiMessage::controllerEvent(2, 1, 64), false },
        { juce::MidiMessage::createSysExMessage("\x01\x02\x03\x04", 4), false },
    };
    for (const auto& c : cases)
    {
        host->getKeyboardState().allNotesOff(0);
        host->midiCallback().handleIncomingMidiMessage(nullptr, c.message);
        EXPECT_EQ(host->getKeyboardState().isNoteOn(2, 60), c.keyShown) << c.message.getDescription();
    }
    host->midiCallback().handleIncomingMidiMessage(nullptr, juce::MidiMessage::noteOn(2, 60, 0.5f));
    EXPECT_GT(deviceBlocks(8), 0.1f) << "the MIDI note reaches the instrument";
}

TEST_F(AudioHostTest, ADevicesRateWaitsWhileTheDocumentIsBusy)
{
    RateOnlyDevice device(48000.0);
    busy = true;
    host->deviceCallback().audioDeviceAboutToStart(&device);
    EXPECT_EQ(instrument->sampleRate(), 44100.0f) << "a task owns the instrument";
    busy = false;
    host->applyDeferredSampleRate();
    EXPECT_EQ(instrument->sampleRate(), 48000.0f);

    RateOnlyDevice faster(96000.0);
    host->deviceCallback().audioDeviceAboutToStart(&faster);
    EXPECT_EQ(instrument->sampleRate(), 96000.0f) << "applied at once when nothing owns it";
    host->applyDeferredSampleRate();
    EXPECT_EQ(instrument->sampleRate(), 96000.0f);
}

TEST_F(AudioHostTest, AfterCloseTheKeyboardStatePlaysNothing)
{
    host->close();
    host->getKeyboardState().noteOn(1, 69, 0.8f);
    EXPECT_EQ(deviceBlocks(8), 0.0f);
}
