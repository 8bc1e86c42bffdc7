#pragma once

#include "engine/LoopAudition.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>

class MInstrument;

// The editor's sound: the audio and MIDI devices, the device callback that
// renders the instrument and the loop audition, and the notes of the MIDI
// inputs and of the keyboard state (the on-screen keyboard and the computer
// keys). It shows nothing; a device that does not open is for its owner to say.
class CAudioHost : private juce::AudioIODeviceCallback,
                   private juce::MidiInputCallback,
                   private juce::MidiKeyboardStateListener
{
public:
    // documentBusy: true while a task owns the instrument, when a device's
    // sample rate waits for applyDeferredSampleRate.
    CAudioHost(MInstrument& instrument, std::function<bool()> documentBusy);
    ~CAudioHost() override;

    // Opens the devices saved in settingsFile (a missing or unreadable file:
    // the default ones) and starts calling the instrument; the device
    // manager's error text, which may be empty although no device opened.
    juce::String open(const juce::File& settingsFile);
    // The devices and the keyboard state stop calling in.
    void close();
    // Writes the device state when there is one to keep (one loaded at
    // start-up or chosen in the preferences).
    void writeSettings(const juce::File& settingsFile);

    // Gives the instrument the rate of a device that started while it was busy.
    void applyDeferredSampleRate();

    juce::AudioDeviceManager& getDeviceManager() { return deviceManager; }
    juce::MidiKeyboardState& getKeyboardState() { return keyboardState; }
    LoopAudition& getLoopAudition() { return loopAudition; }

    // The device and MIDI callbacks, reachable for a host without a sound card.
    juce::AudioIODeviceCallback& deviceCallback() { return *this; }
    juce::MidiInputCallback& midiCallback() { return *this; }

private:
    // Audio thread: never blocks or allocates.
    void audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const* outputs,
                                          int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
    void audioDeviceStopped() override {}
    void handleIncomingMidiMessage(juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handleNoteOn(juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void handleNoteOff(juce::MidiKeyboardState*, int channel, int note, float velocity) override;

    MInstrument& instrument;
    std::function<bool()> documentBusy;
    juce::MidiKeyboardState keyboardState;
    // Before the devices, which call into it until they are closed.
    LoopAudition loopAudition;
    juce::AudioDeviceManager deviceManager;
    double deferredSampleRate = 0.0; // a device's rate that came while a task ran

    JUCE_DECLARE_NON_COPYABLE(CAudioHost)
};
