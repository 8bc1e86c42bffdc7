/*
 * Builds the panel, attaches its controls, and repeats the build whenever the processor reports a
 * loaded instrument.
 */
#include "player/plugin/PlayerEditor.h"

#include "player/plugin/PlayerProcessor.h"

PlayerEditor::PlayerEditor(PlayerProcessor& processor)
    : juce::AudioProcessorEditor(processor), player(processor), panel(&processor.getInstrument()),
      controls(processor, panel)
{
    panel.setControlOwner(&controls);
    addAndMakeVisible(panel);
    rebuild();
    player.onInstrumentLoaded = [this] { rebuild(); };
}

PlayerEditor::~PlayerEditor()
{
    // The callback captures this editor, and the processor outlives it, so it must be cleared
    // here.
    player.onInstrumentLoaded = nullptr;
}

void PlayerEditor::rebuild()
{
    // The layout comes first: the values go into the controls it builds, and the window takes its
    // size.
    panel.loadLayout();
    controls.showInstrumentState();
    setSize(panel.getWidth(), panel.getHeight());
}

void PlayerEditor::resized()
{
    panel.setTopLeftPosition(0, 0);
}
