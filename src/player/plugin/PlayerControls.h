#pragma once

#include "player/CPlayerGUI.h"

#include <vector>

class MGroup;
class PlayerProcessor;

// Carries out what the panel's controls name: parameters, group selection,
// instrument and group lists, notes, and the meters fed from the output.
class PlayerControls : public CPlayerControlOwner,
                       public juce::MidiKeyboardState::Listener,
                       private juce::Timer
{
public:
    PlayerControls(PlayerProcessor& processor, CPlayerGUI& panel);
    ~PlayerControls() override;

    // Sets every control from the instrument (after a layout was built).
    void showInstrumentState();

    void sliderValueChanged(juce::Slider*) override;
    void buttonClicked(juce::Button*) override;
    void buttonStateChanged(juce::Button*) override;
    void comboBoxChanged(juce::ComboBox*) override;
    void faderValueChanged(RFader* fader, bool notify) override;
    void handleNoteOn(juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void handleNoteOff(juce::MidiKeyboardState*, int channel, int note, float velocity) override;

    // The control's action id, or -1.
    static int actionOf(const juce::Component& control);
    // The groups a group-level control addresses: its target groups, else the current group.
    std::vector<MGroup*> targetsOf(const juce::Component& control) const;

private:
    void timerCallback() override;
    void showValues();
    void knobMoved(const juce::Component& control, float position);
    void showGroupMenu();
    void showInstrumentMenu();
    void stepGroup(int step);
    void stepInstrument(int step);
    void toggleGroups(const juce::Component& control, int action);
    void refreshLabels();

    PlayerProcessor& processor;
    CPlayerGUI& panel;
};
