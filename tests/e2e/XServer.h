#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <string>
#include <vector>

// Xlib itself stays in the .cpp: its macros (None, Status, KeyPress...)
// would clash with JUCE's names in the scenarios.
struct _XDisplay;

// What the X server shows and what a user does through it: the mapped
// windows and their titles, key presses and clicks sent with XTest, and the
// pixels of a window.
class XServer
{
public:
    struct Window
    {
        unsigned long id = 0; // the X window
        std::string title;
        juce::Rectangle<int> bounds; // on the screen
    };

    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool isOpen() const { return display != nullptr; }

    // Every window the X server shows (mapped, with mapped ancestors) whose
    // title matches the regular expression.
    std::vector<Window> shownWindows(const std::string& titlePattern);
    std::vector<std::string> shownTitles();

    // Waits for a shown window with a matching title; an empty id when none
    // showed within the time.
    Window waitForWindow(const std::string& titlePattern, int timeoutMs = 30000);
    bool waitUntilGone(const std::string& titlePattern, int timeoutMs = 30000);

    // Gives the window the keyboard focus through the window manager and
    // waits until it has it.
    bool activate(const Window& window);
    // Asks the window manager to close the window, as its close button does.
    void close(const Window& window);

    // Keys by X keysym names ("z", "F1", "Return"), with modifiers as in
    // "ctrl+s" or "ctrl+shift+s".
    void tap(const std::string& combination);
    void hold(const std::string& keyName, bool down);
    // Types text into the focused window.
    void type(const std::string& text);

    // Presses and lets go of the left button at a point of the screen;
    // holdMs > 0 keeps it down that long.
    void click(juce::Point<int> onScreen, int holdMs = 0, int button = 1);

    juce::Image capture(const Window& window);
    juce::Image captureScreen();

private:
    void collect(unsigned long parent, const std::function<void(unsigned long)>& visit);
    std::string titleOf(unsigned long window);
    juce::Rectangle<int> boundsOf(unsigned long window);
    unsigned long activeWindow();
    void keyEvent(const std::string& keyName, bool down);
    void sync();

    _XDisplay* display = nullptr;
};

// Polls until the condition holds or the time is up; the loaded machines
// the suite runs on may take many seconds for what takes milliseconds here.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 30000, int stepMs = 100);
