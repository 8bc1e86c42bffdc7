#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The main window's stored state: JUCE's window-state text, "x y w h" of the
// client area (prefixed "fs " when full screen), followed on X11 by
// " frame top left bottom right" once the window manager has told the frame.
namespace WindowState
{
struct Stored
{
    bool fullScreen = false;
    juce::Rectangle<int> client;
    juce::BorderSize<int> frame; // empty when the frame was not known at saving
};

// Nothing for text that names no usable rectangle.
std::optional<Stored> parse(const juce::String& text);

// The bounds to give the window's component so that the frame's top-left
// corner lands where it was stored (the client position less the stored
// frame) and the client keeps its size, within the constrainer's limits,
// which apply to the framed window. While the window manager has not told
// the frame yet (currentFrame empty), the window manager puts the frame where
// the component asks to be, so the request is the frame's corner itself.
juce::Rectangle<int> boundsToRequest(const Stored& stored, std::optional<juce::BorderSize<int>> currentFrame,
                                     juce::ComponentBoundsConstrainer& constrainer, juce::Rectangle<int> screenArea);
} // namespace WindowState
