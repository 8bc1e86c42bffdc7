// The audio and MIDI side of the main component: the devices, the device
// callback that renders the instrument, and the notes from MIDI inputs, the
// on-screen keyboard and the computer keys.
#include "editor/CMainComponent.h"

#include "editor/AppSettings.h"
#include "editor/EditorMessages.h"
#include "engine/LivePreview.h"
#include "model/XmlFileRead.h"

#include <utility>

void CMainComponent::openAudioAndMidiDevices(DeviceFailures deviceFailures)
{
    // A missing or damaged file counts as no saved state, and so does one
    // that is no regular file, too large or nested too deep to read safely.
    const auto savedState = readXmlFile(juce::File(audioSettingsFile), AppSettings::maxSettingsFileBytes);
    const auto error = deviceManager.initialise(0, 2, savedState.get(), true);

    // Without a sound card the error text may be empty although no device is
    // open, so the device itself tells whether there is sound.
    if (deviceFailures == DeviceFailures::report && deviceManager.getCurrentAudioDevice() == nullptr)
    {
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, editorMessageTitle,
                                               noSoundDeviceMessage(error));
    }

    deviceManager.addAudioCallback(this);
    deviceManager.addMidiInputDeviceCallback({}, this);
}

juce::String CMainComponent::noSoundDeviceMessage(const juce::String& deviceError)
{
    // The toolkit's own words are kept for whoever looks into the system;
    // the rest says what they mean and what to do.
    auto text = juce::String("No sound device could be opened, so the editor plays no sound.");
    if (deviceError.isNotEmpty())
        text << "\n\nThe sound system said: \"" << deviceError << "\"";
    text << "\n\nEverything else works. Choose a sound device in \"Preferences...\" (File menu, Ctrl+,).";
    return text;
}

void CMainComponent::writeAudioSettings()
{
    // Only settings loaded at start-up or chosen in the preferences are
    // written; the device found by default is looked for again next time.
    if (auto state = deviceManager.createStateXml())
        state->writeTo(juce::File(audioSettingsFile)); // no DTD, UTF-8, lines wrapped at 60
}

void CMainComponent::audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs,
                                                      int numOutputs, int numSamples,
                                                      const juce::AudioIODeviceCallbackContext&)
{
    LivePreview::renderDeviceBlock(instrument, outputs, numOutputs, numSamples);
    loopAudition.addTo(outputs, numOutputs, numSamples);
}

void CMainComponent::audioDeviceAboutToStart(juce::AudioIODevice* device)
{
    if (device == nullptr)
        return;
    // The rate reaches every group: while a task owns them it waits for the
    // task's end, and otherwise changes them inside an edit.
    deferredSampleRate = device->getCurrentSampleRate();
    loopAudition.setOutputRate(deferredSampleRate);
    if (!isTaskRunning())
        applyDeferredSampleRate();
}

void CMainComponent::applyDeferredSampleRate()
{
    if (deferredSampleRate <= 0.0)
        return;
    const MInstrument::StructureEdit edit(instrument);
    instrument.setSampleRate(static_cast<float>(std::exchange(deferredSampleRate, 0.0)));
}

void CMainComponent::audioDeviceStopped() {}

void CMainComponent::handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message)
{
    const uint8_t* data = message.getRawData();
    const int size = message.getRawDataSize();
    switch (LivePreview::routeOf(data, size))
    {
    case LivePreview::MidiRoute::keyboard:
        // Shows the key on the keyboard, which then calls handleNoteOn/Off.
        keyboardState.processNextMidiEvent(message);
        break;
    case LivePreview::MidiRoute::engine:
        LivePreview::pushMessage(instrument, data, size);
        break;
    case LivePreview::MidiRoute::ignore:
        break;
    }
}

void CMainComponent::handleNoteOn(juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    LivePreview::pushNoteOn(instrument, channel, note, velocity);
}

void CMainComponent::handleNoteOff(juce::MidiKeyboardState*, int channel, int note, float)
{
    LivePreview::pushNoteOff(instrument, channel, note);
}

void CMainComponent::EngineNoticePoller::timerCallback()
{
    if (owner.instrument.takeActiveGroupsChangedFlag())
        owner.activeGroupsChanged();
    if (owner.instrument.takeInstrumentUpdatedFlag())
        owner.instrumentUpdated();
}
