#include "player/PlayerComboItems.h"

juce::StringArray playerComboItems(int actionId)
{
    switch (actionId)
    {
    case 1: return { "Low", "Mid", "High" };
    case 2: return { "Normal", "Weak", "Strong" };
    case 3: return { "Poly", "Mono", "Legato" };
    case 4: return { "Triangle", "Sin", "Saw", "Square", "Exponent" };
    case 5: return { "None", "Pitch", "Expression", "Pan" };
    case 6: return { "None", "Mod Wheel", "After Touch", "Velocity" };
    case 7: return { "None", "Low Pass", "High Pass" };
    case 100: return { "Always", "Channel", "Note", "Controller", "Program", "Manual" };
    case 101: return { "Stack", "Round Robin", "Random Robin", "Total Random" };
    case 102:
    {
        juce::StringArray channels;
        for (int channel = 1; channel <= 16; ++channel)
            channels.add(juce::String(channel));
        return channels;
    }
    default: return {};
    }
}
