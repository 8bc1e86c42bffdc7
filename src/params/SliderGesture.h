#pragma once

#include "params/CFieldBinding.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Makes a drag of the slider one undo step of the binding's edits.
inline void recordDragsAsOneStep(juce::Slider& slider, CFieldBinding& binding, const juce::String& editName)
{
    slider.onDragStart = [&binding, editName] { binding.beginGesture(editName); };
    slider.onDragEnd = [&binding] { binding.endGesture(); };
}
