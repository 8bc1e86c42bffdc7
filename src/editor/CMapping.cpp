#include "editor/CMapping.h"

CMapping::CMapping(MInstrument& instrumentToShow, CUIListener& listenerToCall)
    : instrument(instrumentToShow), listener(listenerToCall)
{
}

void CMapping::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
    const float keyWidth = (float)getWidth() / 128.0f;
    g.setColour(juce::Colours::lightgrey);
    for (int key = 0; key <= 128; key += 12)
        g.drawVerticalLine(juce::roundToInt((float)key * keyWidth), 0.0f, (float)getHeight());
    g.setColour(juce::Colours::grey);
    g.drawRect(getLocalBounds());
}
