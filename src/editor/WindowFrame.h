#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The window manager draws its frame (title bar and edges) around a native
// window, and tells its size only when asked or once the window is mapped.

// Asks the window manager for the frame it will draw around the peer's
// window and waits at most timeoutMs for the answer. True when the frame is
// published on the window; false without a window manager that answers.
bool requestFrameExtents(juce::ComponentPeer& peer, int timeoutMs);
