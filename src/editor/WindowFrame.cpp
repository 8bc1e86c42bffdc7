// Xlib is reached through JUCE's own connection to the X server.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/WindowFrame.h"

#include <algorithm>

namespace
{
// True when the window carries the property with at least four items, as the frame extents have
// (left, right, top, bottom). A property that is not set still returns Success, but with type
// None, so the status alone proves nothing.
bool hasProperty(::Display* display, ::Window window, ::Atom property)
{
    ::Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    const auto status = XGetWindowProperty(display, window, property, 0, 4, False, AnyPropertyType, &type, &format,
                                           &items, &remaining, &data);
    // Xlib allocates the data and the caller must free it, whatever the checks below decide.
    if (data != nullptr)
        XFree(data);
    return status == Success && type != None && items == 4;
}

// EWMH: the window manager lists the requests it understands on the root window.
bool windowManagerSupports(::Display* display, ::Window root, ::Atom request)
{
    // True asks for an existing atom only; None means no client has ever named it, so no window
    // manager can have listed its requests.
    const auto supported = XInternAtom(display, "_NET_SUPPORTED", True);
    if (supported == None)
        return false;

    ::Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &items, &remaining,
                           &data) == Success &&
        data != nullptr && format == 32)
    {
        // Xlib hands over format 32 items as C longs, 8 bytes each on 64-bit Linux, so reading
        // them as 32-bit integers would misplace every atom after the first.
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        found = std::find(atoms, atoms + items, (unsigned long)request) != atoms + items;
    }
    if (data != nullptr)
        XFree(data);
    return found;
}
} // namespace

// Asks the window manager to set the window's frame extents, then polls until they appear or the
// time is up. It blocks the calling thread for about timeoutMs at worst.
bool requestFrameExtents(juce::ComponentPeer& peer, int timeoutMs)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return false;

    const auto window = (::Window)(juce::pointer_sized_uint)peer.getNativeHandle();
    const auto root = DefaultRootWindow(display);
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        const auto request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", True);
        const auto extents = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
        // Without support for the request no reply would come, so this returns at once instead of
        // waiting out the time.
        if (request == None || extents == None || !windowManagerSupports(display, root, request))
            return false;
        if (hasProperty(display, window, extents))
            return true;

        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = request;
        event.xclient.format = 32;
        // EWMH wants the message sent to the root window with these two masks, which is where the
        // window manager listens; the window in question is named inside the event.
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(display);
    }

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (juce::Time::getMillisecondCounter() < deadline)
    {
        // Sleeps before taking the lock, so other threads can use the display between polls.
        juce::Thread::sleep(2);
        juce::XWindowSystemUtilities::ScopedXLock lock;
        if (hasProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False)))
            return true;
    }
    return false;
}
