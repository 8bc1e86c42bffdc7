#pragma once

#include "player/CPlayerGUI.h"
#include "player/plugin/PlayerControls.h"

#include <juce_audio_processors/juce_audio_processors.h>

class PlayerProcessor;

// The player's window: the instrument's front panel at its layout size,
// with controls that act.
class PlayerEditor : public juce::AudioProcessorEditor
{
public:
    explicit PlayerEditor(PlayerProcessor& processor);
    ~PlayerEditor() override;

    CPlayerGUI& getPanel() { return panel; }
    void resized() override;

private:
    void rebuild();

    PlayerProcessor& player;
    CPlayerGUI panel;
    PlayerControls controls;
};
