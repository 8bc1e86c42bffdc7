#pragma once

#include <juce_graphics/juce_graphics.h>

namespace EditorColours
{
// Windows and panels.
inline const juce::Colour background { 0xFFD3D3D3 };
// Selected rows, zones and keys.
inline const juce::Colour selection { 0xFF87CEEB };
} // namespace EditorColours
