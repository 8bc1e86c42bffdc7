#include "guieditor/CGUIEditor.h"

CGUIEditor::CGUIEditor(MInstrument& instrumentToEdit) : instrument(instrumentToEdit)
{
    setSize(800, 500);
}

void CGUIEditor::reloadLayout()
{
    repaint();
}

void CGUIEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::darkgrey);
}
