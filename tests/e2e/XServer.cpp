/*
 * Looks at an X display and acts on it as a user would: it finds shown windows by title, asks the
 * window manager to focus or close them, fakes keys and mouse buttons with XTest and reads pixels
 * off the screen. Window searches share one recursive walk of the window tree, and the waiting
 * calls repeat such a search through a polling helper. Faked keys go to whichever window has the
 * focus, so a window has to be activated before keys are sent. Sending input only makes sure that
 * the server has taken it; the program's reaction has to be waited for separately.
 */
#include "e2e/XServer.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <regex>
#include <thread>

namespace
{
void pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// A window that is destroyed while it is looked at must not end the tests.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

// The condition is tested at least once, even with a time-out of 0, and once more after the
// deadline, so that a change during the last sleep still counts. It can therefore run many times
// and must bear repeating. The steady clock keeps the limit right when the system time is changed.
bool waitFor(const std::function<bool()>& condition, int timeoutMs, int stepMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return condition();
        pause(stepMs);
    }
    return true;
}

// A null name means the display in the DISPLAY variable. When it can't be opened the pointer stays
// null, which isOpen() reports; input, focus and capture need an open display. The error handler
// is set for the whole process, not just for this connection.
XServer::XServer() : display(XOpenDisplay(nullptr))
{
    XSetErrorHandler(ignoreErrors);
}

XServer::~XServer()
{
    if (display != nullptr)
        XCloseDisplay(display);
}

void XServer::sync()
{
    XFlush(display);
    // XSync waits until the server has processed the requests sent so far; False keeps the events
    // already queued.
    XSync(display, False);
}

// Visits the descendants but not the parent itself, each window before its own children and
// siblings from the bottom of the stacking order to the top. A window that has vanished makes
// XQueryTree return 0, and its branch is skipped.
void XServer::collect(::Window parent, const std::function<void(::Window)>& visit)
{
    ::Window root = 0, parentOfParent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &parentOfParent, &children, &count) == 0)
        return;
    // Copied so that Xlib's array can be freed before the recursion starts.
    std::vector<::Window> list(children, children + count);
    if (children != nullptr)
        XFree(children);
    for (auto child : list)
    {
        visit(child);
        collect(child, visit);
    }
}

std::string XServer::titleOf(::Window window)
{
    // JUCE writes WM_NAME as UTF-8 text, which XFetchName does not return.
    const auto read = [&](Atom property) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::string text;
        // The length counts 32-bit units, so 1024 reads up to 4096 bytes of a title.
        if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &items,
                               &after, &data) == Success &&
            data != nullptr)
        {
            // Only 8-bit data is text here; other formats leave the title empty, but the buffer
            // has to be freed either way.
            if (format == 8)
                text.assign(reinterpret_cast<char*>(data), items);
            XFree(data);
        }
        return text;
    };
    const auto title = read(XInternAtom(display, "_NET_WM_NAME", False));
    return title.empty() ? read(XA_WM_NAME) : title;
}

juce::Rectangle<int> XServer::boundsOf(::Window window)
{
    // Zeroed first, so that a window that is gone yields an empty size rather than stray values.
    XWindowAttributes attributes {};
    XGetWindowAttributes(display, window, &attributes);
    int x = 0, y = 0;
    ::Window child = 0;
    // A window manager usually puts a window inside a frame, which makes its own x and y relative
    // to that frame. Translating its corner to the root gives screen coordinates: at (4, 20) in a
    // frame at (100, 50) it is (104, 70).
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return { x, y, attributes.width, attributes.height };
}

std::vector<XServer::Window> XServer::shownWindows(const std::string& titlePattern)
{
    std::vector<Window> found;
    if (display == nullptr)
        return found;
    // The pattern is searched for anywhere in the title, so matching a whole title takes ^ and $.
    // A malformed pattern throws std::regex_error.
    const std::regex pattern(titlePattern);
    collect(DefaultRootWindow(display), [&](::Window w) {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes(display, w, &attributes) == 0 || attributes.map_state != IsViewable)
            return;
        const auto title = titleOf(w);
        if (!title.empty() && std::regex_search(title, pattern))
            found.push_back({ w, title, boundsOf(w) });
    });
    return found;
}

std::vector<std::string> XServer::shownTitles()
{
    std::vector<std::string> titles;
    for (const auto& w : shownWindows("."))
        titles.push_back(w.title);
    return titles;
}

XServer::Window XServer::waitForWindow(const std::string& titlePattern, int timeoutMs)
{
    Window result;
    waitFor(
        [&] {
            const auto windows = shownWindows(titlePattern);
            if (windows.empty())
                return false;
            // With several matches the first one in the order of the tree walk wins. If none
            // comes, the result keeps its id of 0.
            result = windows.front();
            return true;
        },
        timeoutMs);
    return result;
}

bool XServer::waitUntilGone(const std::string& titlePattern, int timeoutMs)
{
    return waitFor([&] { return shownWindows(titlePattern).empty(); }, timeoutMs);
}

::Window XServer::activeWindow()
{
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
}

bool XServer::activate(const Window& window)
{
    if (window.id == 0)
        return false;
    const auto isFocused = [&] {
        const auto focus = activeWindow();
        if (focus == window.id)
            return true;
        // The focus may sit on a child of the window (JUCE's own).
        bool inside = false;
        collect(window.id, [&](::Window w) { inside = inside || w == focus; });
        return inside;
    };
    // The request is repeated until the focus has moved, since the window manager handles it in
    // its own time and may miss a window that has only just appeared.
    return waitFor(
        [&] {
            if (isFocused())
                return true;
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = window.id;
            event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = 2; // from a pager: the window manager obeys
            event.xclient.data.l[1] = CurrentTime;
            // Sent to the root with the substructure masks, which is how a message reaches the
            // window manager.
            XSendEvent(display, DefaultRootWindow(display), False,
                       SubstructureRedirectMask | SubstructureNotifyMask, &event);
            XRaiseWindow(display, window.id);
            sync();
            pause(200);
            return isFocused();
        },
        15000, 100);
}

void XServer::close(const Window& window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.id;
    event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    // Here the time comes first and the source second, the reverse of _NET_ACTIVE_WINDOW.
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2; // from a pager or task bar
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    sync();
}

void XServer::keyEvent(const std::string& keyName, bool down)
{
    const auto symbol = XStringToKeysym(keyName.c_str());
    const auto code = XKeysymToKeycode(display, symbol);
    // An unknown name, or a symbol that no key carries, is skipped silently. Shift is not added
    // either: "A" presses the same key as "a".
    if (code == 0)
        return;
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    sync();
}

void XServer::hold(const std::string& keyName, bool down)
{
    keyEvent(keyName, down);
}

void XServer::tap(const std::string& combination)
{
    std::vector<std::string> keys;
    size_t start = 0;
    while (true)
    {
        const auto plus = combination.find('+', start);
        // In "ctrl+s" the first plus is at 4, giving "ctrl", and the next search starts at 5. It
        // finds none, so the rest, "s", is the last key. A plus sign is therefore never a key
        // itself.
        keys.push_back(combination.substr(start, plus - start));
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    for (auto& k : keys)
        if (k == "ctrl")
            k = "Control_L";
        else if (k == "shift")
            k = "Shift_L";
        else if (k == "alt")
            k = "Alt_L";
    for (const auto& k : keys)
        keyEvent(k, true);
    pause(30);
    // Let go in reverse order, so that the modifiers stay down until the main key is up.
    for (auto k = keys.rbegin(); k != keys.rend(); ++k)
        keyEvent(*k, false);
    pause(50);
}

void XServer::type(const std::string& text)
{
    for (const char c : text)
    {
        // Latin-1 characters have keysyms equal to their codes. The step through unsigned char
        // keeps codes above 127 from turning negative.
        const auto symbol = static_cast<KeySym>(static_cast<unsigned char>(c));
        const auto code = XKeysymToKeycode(display, symbol);
        if (code == 0)
            continue;
        // Characters on a key's second level need Shift.
        const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
        const auto shift = XKeysymToKeycode(display, XK_Shift_L);
        if (shifted)
            XTestFakeKeyEvent(display, shift, True, CurrentTime);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(display, shift, False, CurrentTime);
        sync();
        pause(15);
    }
}

void XServer::click(juce::Point<int> onScreen, int holdMs, int button)
{
    // The pointer moves first and rests a moment, so that the program can notice it before the
    // button goes down. Screen -1 means the one the pointer is on.
    XTestFakeMotionEvent(display, -1, onScreen.x, onScreen.y, CurrentTime);
    sync();
    pause(80);
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), True, CurrentTime);
    sync();
    pause(holdMs > 0 ? holdMs : 40);
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), False, CurrentTime);
    sync();
    pause(50);
}

juce::Image XServer::captureScreen()
{
    const auto root = DefaultRootWindow(display);
    return capture({ root, "screen", boundsOf(root) });
}

juce::Image XServer::capture(const Window& window)
{
    const auto root = DefaultRootWindow(display);
    // XGetImage fails for an area that reaches beyond the screen, so the part outside is cut off.
    // The bounds are those from when the window was found; one that has moved since must be looked
    // up again.
    const auto area = window.bounds.getIntersection(boundsOf(root));
    if (area.isEmpty())
        return {};
    // From the root window, so that boxes on top show as the user sees them.
    XImage* shot = XGetImage(display, root, area.getX(), area.getY(), static_cast<unsigned>(area.getWidth()),
                             static_cast<unsigned>(area.getHeight()), AllPlanes, ZPixmap);
    if (shot == nullptr)
        return {};
    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            // Read as 0xRRGGBB: 0x336699 gives red 0x33, green 0x66 and blue 0x99.
            const auto pixel = XGetPixel(shot, x, y);
            image.setPixelAt(x, y,
                             juce::Colour(static_cast<juce::uint8>((pixel >> 16) & 0xff),
                                          static_cast<juce::uint8>((pixel >> 8) & 0xff),
                                          static_cast<juce::uint8>(pixel & 0xff)));
        }
    XDestroyImage(shot);
    return image;
}
