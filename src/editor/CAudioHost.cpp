#include "editor/CAudioHost.h"

#include "editor/AppSettings.h"
#include "engine/LivePreview.h"
#include "model/MInstrument.h"
#include "model/XmlFileRead.h"

#include <utility>

CAudioHost::CAudioHost(MInstrument& target, std::function<bool()> busy)
    : instrument(target), documentBusy(std::move(busy))
{
    keyboardState.addListener(this);
}

CAudioHost::~CAudioHost()
{
    close();
}

juce::String CAudioHost::open(const juce::File& settingsFile)
{
    // A missing or damaged file counts as no saved state, and so does one
    // that is no regular file, too large or nested too deep to read safely.
    const auto savedState = readXmlFile(settingsFile, AppSettings::maxSettingsFileBytes);
    const auto error = deviceManager.initialise(0, 2, savedState.get(), true);
    deviceManager.addAudioCallback(this);
    deviceManager.addMidiInputDeviceCallback({}, this);
    return error;
}

void CAudioHost::close()
{
    // The devices and the keyboard must stop calling in before anything they
    // reach goes away; removing what was never added does nothing.
    deviceManager.removeAudioCallback(this);
    deviceManager.removeMidiInputDeviceCallback({}, this);
    keyboardState.removeListener(this);
}

void CAudioHost::writeSettings(const juce::File& settingsFile)
{
    // Only settings loaded at start-up or chosen in the preferences are
    // written; the device found by default is looked for again next time.
    if (auto state = deviceManager.createStateXml())
        state->writeTo(settingsFile); // no DTD, UTF-8, lines wrapped at 60
}

void CAudioHost::audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int numOutputs,
                                                  int numSamples, const juce::AudioIODeviceCallbackContext&)
{
    LivePreview::renderDeviceBlock(instrument, outputs, numOutputs, numSamples);
    loopAudition.addTo(outputs, numOutputs, numSamples);
}

void CAudioHost::audioDeviceAboutToStart(juce::AudioIODevice* device)
{
    if (device == nullptr)
        return;
    // The rate reaches every group: while a task owns them it waits for the
    // task's end, and otherwise changes them inside an edit.
    deferredSampleRate = device->getCurrentSampleRate();
    loopAudition.setOutputRate(deferredSampleRate);
    if (!documentBusy())
        applyDeferredSampleRate();
}

void CAudioHost::applyDeferredSampleRate()
{
    if (deferredSampleRate <= 0.0)
        return;
    const MInstrument::StructureEdit edit(instrument);
    instrument.setSampleRate(static_cast<float>(std::exchange(deferredSampleRate, 0.0)));
}

void CAudioHost::handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message)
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

void CAudioHost::handleNoteOn(juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    LivePreview::pushNoteOn(instrument, channel, note, velocity);
}

void CAudioHost::handleNoteOff(juce::MidiKeyboardState*, int channel, int note, float)
{
    LivePreview::pushNoteOff(instrument, channel, note);
}
