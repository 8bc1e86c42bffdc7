#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#undef KeyPress
#undef KeyRelease

// What the X server says about a window: whether it is mapped, that is shown
// on the screen (as the user sees it), whatever the toolkit believes.
namespace x_map_state
{
// IsUnmapped, IsUnviewable or IsViewable; -1 when the window has no peer.
inline int of(juce::Component& window)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return -1;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return -1;
    XSync(display, False);
    XWindowAttributes attributes {};
    const auto status = XGetWindowAttributes(display, (::Window)(juce::pointer_sized_uint)peer->getNativeHandle(),
                                             &attributes);
    XCloseDisplay(display);
    return status != 0 ? attributes.map_state : -1;
}

// The desktop's top-level window with this title, or null.
inline juce::Component* windowNamed(const juce::String& title)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent(i)->getName() == title)
            return desktop.getComponent(i);
    return nullptr;
}
} // namespace x_map_state
