#include "LivePreviewSupport.h"
#include "OpenAlerts.h"
#include "editor/CPrefWindow.h"

#include <cstdlib>

// Sound through a real audio path: run by tests/run-with-sound-server.sh,
// which starts a private sound server with a null sink. The editor plays
// through ALSA's default device into the sink; parec records the sink's
// monitor, and the recording must hold each note at its pitch and silence
// where no key is down.

using namespace engine_test;

namespace
{
constexpr int kRate = 44100;

const char* soundSink()
{
    return std::getenv("VORLA_SOUND_SINK");
}

// parec writing the sink's monitor as raw 16-bit mono to a file.
class MonitorRecording
{
public:
    explicit MonitorRecording(const juce::String& sink)
        : file(juce::File::createTempFile(".raw"))
    {
        const auto command = "exec parec --device=" + sink + ".monitor --format=s16le --rate=" + juce::String(kRate) +
                             " --channels=1 --raw --latency-msec=20 > " + file.getFullPathName().quoted();
        started = process.start(juce::StringArray { "sh", "-c", command }, 0);
    }
    ~MonitorRecording() { file.deleteFile(); }

    bool isRecording() const { return started && process.isRunning(); }

    std::vector<float> stop()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(300); // the last note's tail reaches the file
        process.kill();
        juce::MemoryBlock data;
        file.loadFileAsData(data);
        std::vector<float> samples(data.getSize() / 2);
        const auto* raw = static_cast<const int16_t*>(data.getData());
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<float>(raw[i]) / 32768.0f;
        return samples;
    }

private:
    juce::File file;
    juce::ChildProcess process;
    bool started = false;
};

struct Stretch
{
    size_t begin, end;
};

// The stretches of sound: 10 ms windows above -40 dBFS, with gaps under 200 ms
// closed (a dropout of a loaded machine does not split a note; the notes are
// 500 ms apart).
std::vector<Stretch> soundingStretches(const std::vector<float>& signal)
{
    constexpr size_t window = kRate / 100;
    std::vector<Stretch> stretches;
    for (size_t at = 0; at + window <= signal.size(); at += window)
    {
        if (peak(signal, at, at + window) < 0.01f)
            continue;
        if (!stretches.empty() && at - stretches.back().end < 20 * window)
            stretches.back().end = at + window;
        else
            stretches.push_back({ at, at + window });
    }
    return stretches;
}

class SoundServerTest : public LivePreviewFixture
{
protected:
    void SetUp() override
    {
        if (soundSink() == nullptr)
            GTEST_SKIP() << "needs the sound server of tests/run-with-sound-server.sh";
        LivePreviewFixture::SetUp();
    }

    static void hold(int milliseconds) { XInput::pump(milliseconds); }
};
} // namespace

TEST_F(SoundServerTest, NotesFromKeyboardComputerKeyAndMidiAreRecordedAtTheirPitch)
{
    ASSERT_TRUE(x.isAvailable());
    openWithSine(CMainComponent::DeviceFailures::report);
    auto* device = mainComponent().getDeviceManager().getCurrentAudioDevice();
    ASSERT_NE(device, nullptr) << "the default device did not reach the sound server";
    EXPECT_EQ(open_alerts::find(), nullptr); // no "no device" message
    EXPECT_FLOAT_EQ(mainComponent().getInstrument().sampleRate(), static_cast<float>(device->getCurrentSampleRate()));

    MonitorRecording recording(soundSink());
    hold(800);
    ASSERT_TRUE(recording.isRecording());

    x.press(keyboard(), keyPoint(57), 1); // on-screen key A2: 220 Hz
    hold(600);
    x.release(1);
    hold(500);

    keyboard().grabKeyboardFocus();
    x.key(XK_z, true); // key 48: 130.8 Hz
    hold(600);
    x.key(XK_z, false);
    hold(500);

    mainComponent().getAudioHost().midiCallback().handleIncomingMidiMessage(
        nullptr, juce::MidiMessage::noteOn(1, 81, static_cast<juce::uint8>(100)));
    hold(600);
    mainComponent().getAudioHost().midiCallback().handleIncomingMidiMessage(nullptr, juce::MidiMessage::noteOff(1, 81));
    hold(500);

    const auto sound = recording.stop();
    ASSERT_GT(sound.size(), static_cast<size_t>(kRate * 3));
    const auto stretches = soundingStretches(sound);
    ASSERT_EQ(stretches.size(), 3u);
    const double expected[] = { pitchOf(57), pitchOf(48), pitchOf(81) };
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const auto& s = stretches[i];
        EXPECT_GT(s.end - s.begin, static_cast<size_t>(kRate / 4));
        const std::vector<float> middle(sound.begin() + static_cast<long>(s.begin + kRate / 20),
                                        sound.begin() + static_cast<long>(s.end - kRate / 20));
        EXPECT_NEAR(measureFrequency(middle, 0, kRate), expected[i], expected[i] * 0.01);
    }
    // Before the first key and between the notes: silence. The recorder may
    // start late on a busy machine, so only some of the lead-in is required.
    EXPECT_GT(stretches[0].begin, static_cast<size_t>(kRate / 20));
    EXPECT_LT(peak(sound, 0, stretches[0].begin), 0.001f);
    EXPECT_LT(peak(sound, stretches[0].end + kRate / 20, stretches[1].begin), 0.001f);
}

TEST_F(SoundServerTest, SampleRateChosenInThePreferencesPersists)
{
    openWithSine(CMainComponent::DeviceFailures::report);
    auto& manager = mainComponent().getDeviceManager();
    ASSERT_NE(manager.getCurrentAudioDevice(), nullptr);
    const auto deviceName = manager.getCurrentAudioDevice()->getName();

    // The sample rate box of the Audio&MIDI page, as the user picks it.
    mainComponent().performCommand(4108);
    juce::ComboBox* rates = nullptr;
    std::function<void(juce::Component&)> search = [&](juce::Component& c) {
        if (auto* box = dynamic_cast<juce::ComboBox*>(&c))
            for (int i = 0; i < box->getNumItems(); ++i)
                if (box->getItemText(i) == "48000 Hz")
                    rates = box;
        for (auto* child : c.getChildren())
            search(*child);
    };
    CPrefWindow* prefs = nullptr;
    for (int i = 0; prefs == nullptr && i < juce::Desktop::getInstance().getNumComponents(); ++i)
        prefs = dynamic_cast<CPrefWindow*>(juce::Desktop::getInstance().getComponent(i));
    ASSERT_NE(prefs, nullptr);
    search(*prefs);
    ASSERT_NE(rates, nullptr);
    for (int i = 0; i < rates->getNumItems(); ++i)
        if (rates->getItemText(i) == "48000 Hz")
            rates->setSelectedItemIndex(i, juce::sendNotificationSync);
    hold(300);
    ASSERT_NE(manager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(manager.getCurrentAudioDevice()->getCurrentSampleRate(), 48000.0);
    EXPECT_FLOAT_EQ(mainComponent().getInstrument().sampleRate(), 48000.0f);

    closeWindow();
    openWithSine(CMainComponent::DeviceFailures::report);
    auto* reopened = mainComponent().getDeviceManager().getCurrentAudioDevice();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->getName(), deviceName);
    EXPECT_EQ(reopened->getCurrentSampleRate(), 48000.0);
    EXPECT_FLOAT_EQ(mainComponent().getInstrument().sampleRate(), 48000.0f);
}
