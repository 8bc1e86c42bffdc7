#pragma once

#include "editor/CDialogWindow.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

// The preferences' one page, "Audio&MIDI": the device, its sample rate and
// buffer size, and the MIDI inputs of the live preview. Changes act on the
// device manager at once.
class CPrefComponent : public juce::PreferencesPanel
{
public:
    static constexpr const char* audioMidiPage = "Audio&MIDI";

    explicit CPrefComponent(juce::AudioDeviceManager& deviceManager);

    juce::Component* createComponentForPage(const juce::String& pageName) override;

private:
    juce::AudioDeviceManager& deviceManager;
};

// The preferences window: created hidden, shown and hidden by its command;
// closing it (button or Escape) only hides it.
class CPrefWindow : public CDialogWindow
{
public:
    explicit CPrefWindow(juce::AudioDeviceManager& deviceManager);

    CPrefComponent& getPrefComponent() { return *content; }

private:
    CPrefComponent* content; // owned by the window
};
