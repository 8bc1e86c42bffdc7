// Entry point of the GUI tests. A test program is not a JUCEApplication, so
// JUCE installs no X error handler of its own; Xlib's default handler would
// end the process on the first harmless error (BadAtom on a bare server).
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>

#include <X11/Xlib.h>

namespace
{
int reportXError(Display*, XErrorEvent* event)
{
    std::fprintf(stderr, "X error %d (request %d) ignored\n", event->error_code, event->request_code);
    return 0;
}

// The editor writes its settings under HOME; the tests must never reach the
// user's real settings folder.
bool homeIsTemporary()
{
    const char* home = std::getenv("HOME");
    const passwd* user = getpwuid(getuid());
    return home != nullptr && user != nullptr && std::string(home) != user->pw_dir;
}
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!homeIsTemporary())
    {
        std::fprintf(stderr, "HOME must be a temporary folder: run through tests/run-under-xvfb.sh\n");
        return 2;
    }

    XInitThreads();
    XSetErrorHandler(reportXError);
    juce::ScopedJuceInitialiser_GUI gui;
    return RUN_ALL_TESTS();
}
