#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// Xlib's event-type macros would hide juce::KeyPress in the tests.
#undef KeyPress
#undef KeyRelease

// Real input through the X server (XTest): the pointer moves, buttons and
// keys go down and up, and JUCE receives them as it would from a user.
class XInput
{
public:
    XInput() : display(XOpenDisplay(nullptr)) {}
    ~XInput()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    bool isAvailable() const { return display != nullptr; }

    // Presses (and with release, lets go of) an X button over a point of a
    // component: 1 left, 3 right.
    void press(juce::Component& component, juce::Point<int> local, int button)
    {
        focus(component);
        const auto screen = component.localPointToGlobal(local);
        XTestFakeMotionEvent(display, -1, screen.x, screen.y, CurrentTime);
        XTestFakeButtonEvent(display, static_cast<unsigned>(button), True, CurrentTime);
        flush();
    }
    // Moves the pointer over a point of a component (a drag while a button is down).
    void move(juce::Component& component, juce::Point<int> local)
    {
        const auto screen = component.localPointToGlobal(local);
        XTestFakeMotionEvent(display, -1, screen.x, screen.y, CurrentTime);
        flush();
    }
    void release(int button)
    {
        XTestFakeButtonEvent(display, static_cast<unsigned>(button), False, CurrentTime);
        flush();
    }

    void key(KeySym symbol, bool down)
    {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), down ? True : False, CurrentTime);
        flush();
    }

    // Presses the key with Control (and Shift) held down, in the component's
    // window, as the menu's shortcuts are used; false when the window did not
    // get the focus.
    bool pressWithControl(juce::Component& component, KeySym symbol, bool shift = false)
    {
        if (!focus(component))
            return false;
        key(XK_Control_L, true);
        if (shift)
            key(XK_Shift_L, true);
        key(symbol, true);
        key(symbol, false);
        if (shift)
            key(XK_Shift_L, false);
        key(XK_Control_L, false);
        pump(200);
        return true;
    }

    // Brings the component's window to the front and waits until the window
    // manager has given it the keyboard focus: events sent before that may go
    // to the window that had it.
    static bool focus(juce::Component& component)
    {
        auto* top = component.getTopLevelComponent();
        if (top == nullptr || top->getPeer() == nullptr)
            return false;
        if (!top->getPeer()->isFocused())
            top->toFront(true);
        return waitUntil([top] { return top->getPeer() != nullptr && top->getPeer()->isFocused(); });
    }

    // Runs the message loop until done() holds, at most timeoutMs; a loaded
    // machine may take a while to deliver the events.
    template <typename Done> static bool waitUntil(Done done, int timeoutMs = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
        while (!done() && juce::Time::getMillisecondCounter() < end)
            pump(20);
        return done();
    }

    // Lets JUCE's message loop take the events.
    static void pump(int milliseconds = 100) { juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds); }

private:
    void flush()
    {
        XFlush(display);
        XSync(display, False);
        pump();
    }

    Display* display;
};
