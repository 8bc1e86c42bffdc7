#include "e2e/UserSession.h"

#include "e2e/ScreenText.h"
#include "TestLocations.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <thread>

namespace
{
// The menu bar JUCE draws at the top of the main window's client area.
constexpr int menuBarHeight = 22;
// The anchors matter: a main window's title, such as "Untitled - Vorla Sampler Editor", ends with
// the same words and must not pass for a message box.
const char* const messageTitle = "^Vorla Sampler Editor$";

void pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Names of parameterised tests contain slashes, which would be taken for folders in a picture's
// file name.
juce::String testName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto name = info == nullptr ? juce::String("e2e") : juce::String(info->test_suite_name()) + "." + info->name();
    return name.replaceCharacter('/', '-');
}
} // namespace

// A failed ASSERT here ends the set-up, and googletest then skips the test's body. Everything is
// made below root, so TearDown() can remove it in one step.
void UserSession::SetUp()
{
    ASSERT_TRUE(x.isOpen()) << "no X server: run through tests/e2e/run-e2e.sh";
    root = juce::File::createTempFile("vorla-e2e");
    ASSERT_TRUE(root.createDirectory());
    home = root.getChildFile("home");
    workFolder = root.getChildFile("work");
    viewerLog = root.getChildFile("viewer.log");
    ASSERT_TRUE(home.createDirectory());
    ASSERT_TRUE(workFolder.createDirectory());

    // The desktop's opener, as xdg-utils installs it; it fails as one with
    // no viewer does when the scenario leaves a "viewer-fails" file.
    const auto bin = root.getChildFile("bin");
    ASSERT_TRUE(bin.createDirectory());
    const auto opener = bin.getChildFile("xdg-open");
    // The script looks for "viewer-fails" when it is called, so a test may create that file after
    // the set-up. The log gets one line per call, with the arguments.
    ASSERT_TRUE(opener.replaceWithText("#!/bin/sh\n"
                                       "echo \"$@\" >> " + viewerLog.getFullPathName().quoted() + "\n"
                                       "if [ -e " + root.getChildFile("viewer-fails").getFullPathName().quoted() +
                                       " ]; then\n"
                                       "  echo \"xdg-open: no method available for opening '$1'\" >&2\n"
                                       "  exit 3\n"
                                       "fi\n"
                                       "exit 0\n",
                                       false, false, "\n")); // a shell script, not CRLF text
    ASSERT_TRUE(opener.setExecutePermission(true));
}

// The picture is taken before the editor is let go, and the folders are deleted last. A test that
// has already quit or killed its editor gets no picture here.
void UserSession::TearDown()
{
    if (editor != nullptr && ::testing::Test::HasFailure())
        screenshotScreen("at-failure");
    editor.reset();
    if (root.isDirectory())
        root.deleteRecursively();
}

// Matches the environment set in startEditor(): HOME is the test's own folder and XDG_CONFIG_HOME
// is empty.
juce::File UserSession::settingsFolder() const
{
    return home.getChildFile(".config/Vorla Sampler Editor");
}

juce::File UserSession::oldSettingsFolder() const
{
    return home.getChildFile("Vorla Sampler Editor");
}

juce::File UserSession::demoProject()
{
    return juce::File(juce::SystemStats::getEnvironmentVariable("VORLA_E2E_DEMO", VORLA_DEMO_PROJECT));
}

juce::File UserSession::outputFolder()
{
    // Unlike in demoProject(), a variable that is set but empty also falls back to the built-in
    // path.
    const auto chosen = juce::SystemStats::getEnvironmentVariable("VORLA_E2E_OUTPUT", {});
    juce::File folder(chosen.isNotEmpty() ? chosen : juce::String(VORLA_E2E_OUTPUT_DIR));
    folder.createDirectory();
    return folder;
}

// Returns once the process has started, not when its window shows; mainWindow() does that waiting.
void UserSession::startEditor(const Start& start)
{
    editor.reset();
    main = {};
    const auto bin = root.getChildFile("bin").getFullPathName();
    // The test's bin folder comes first in PATH, so its xdg-open is found before an installed one;
    // the rest of PATH stays usable.
    std::map<std::string, std::string> changes {
        { "HOME", home.getFullPathName().toStdString() },
        { "XDG_CONFIG_HOME", "" }, // the desktop's default: ~/.config
        { "PATH", bin.toStdString() + ":" + juce::SystemStats::getEnvironmentVariable("PATH", "/usr/bin").toStdString() },
    };
    // The set-up creates no socket at this path, so the editor finds no sound server there.
    if (!start.soundDevice)
        changes["PULSE_SERVER"] = "unix:" + root.getChildFile("no-sound-server").getFullPathName().toStdString();
    const auto folder = start.workingFolder == juce::File() ? home : start.workingFolder;
    // Another build of the program may be tried with the same scenarios.
    const auto program = juce::SystemStats::getEnvironmentVariable("VORLA_E2E_EDITOR", VORLA_EDITOR_PATH);
    editor = std::make_unique<EditorProcess>(program.toStdString(), start.arguments, environmentWith(changes),
                                             folder.getFullPathName().toStdString());
    ASSERT_TRUE(editor->started());
}

// A missing window is recorded as a failure that does not stop the test, and comes back with id 0;
// callers assert on the id where they cannot go on. The titles on screen are added to help find
// the cause.
XServer::Window UserSession::mainWindow(const std::string& titlePattern, int timeoutMs)
{
    main = x.waitForWindow(titlePattern, timeoutMs);
    if (main.id == 0)
    {
        std::string titles;
        for (const auto& t : x.shownTitles())
            titles += " \"" + t + "\"";
        ADD_FAILURE() << "no window titled " << titlePattern << "; shown:" << titles
                      << (editor != nullptr && !editor->isRunning() ? " (the editor has ended)" : "");
    }
    return main;
}

bool UserSession::quitEditor()
{
    if (editor == nullptr)
        return true;
    if (main.id != 0)
    {
        // What the window's close button does: the window manager asks the
        // program to close the window.
        x.close(main);
    }
    // Without a known main window no close request was sent, and this only waits. False means the
    // editor was still running after 60 seconds; it is let go in either case.
    const bool ended = editor->waitForExit(60000);
    editor.reset();
    main = {};
    return ended;
}

void UserSession::killEditor()
{
    if (editor != nullptr)
        editor->killHard();
    editor.reset();
    main = {};
}

void UserSession::pressInMain(const std::string& combination)
{
    // Keys go to the window with the focus. A failed ASSERT leaves only this method: the test is
    // marked as failed but its next lines still run.
    ASSERT_TRUE(x.activate(main)) << "the main window did not get the focus";
    x.tap(combination);
}

juce::Rectangle<int> UserSession::contentArea()
{
    // The window may have moved or grown since it was found.
    const auto now = x.shownWindows("^" + main.title + "$");
    // If no window has the stored title now, for instance because the title changed, the last
    // known bounds are used.
    if (!now.empty())
        main = now.front();
    return main.bounds.withTrimmedTop(menuBarHeight);
}

// The point counts from below the menu bar, so a negative y reaches the bar: -11 is the middle of
// its 22 pixels.
void UserSession::clickInContent(juce::Point<int> point, int holdMs, int button)
{
    ASSERT_TRUE(x.activate(main)) << "the main window did not get the focus";
    x.click(contentArea().getPosition() + point, holdMs, button);
}

juce::Point<int> UserSession::keyboardPoint(int note)
{
    // The keyboard lies at (10, h - 70) of the content, w - 320 wide and 60
    // high; every note owns the column note * w / 128.
    const auto content = contentArea();
    // In a content area 1344 wide and 700 high a key is 8 pixels wide: note 60 lies at x = 10 +
    // 484 = 494, y = 680.
    const float keyWidth = static_cast<float>(content.getWidth() - 320) / 128.0f;
    const bool black = juce::MidiMessage::isMidiNoteBlack(note);
    // This x hides the X server member of the same name for the rest of the method.
    const int x = 10 + static_cast<int>((static_cast<float>(note) + 0.5f) * keyWidth);
    const int y = content.getHeight() - 70 + (black ? 15 : 50);
    return content.getPosition() + juce::Point<int>(x, y);
}

std::vector<XServer::Window> UserSession::editorMessages()
{
    return x.shownWindows(messageTitle);
}

XServer::Window UserSession::waitForEditorMessage(int timeoutMs)
{
    return x.waitForWindow(messageTitle, timeoutMs);
}

juce::String UserSession::textOf(const XServer::Window& window, const juce::String& awaited)
{
    // A box that has just been mapped may not be drawn yet, or only in part
    // on a loaded machine.
    juce::String text;
    waitFor(
        [&] {
            text = screen_text::read(x.capture(window));
            return awaited.isEmpty() ? text.isNotEmpty() : screen_text::shows(text, awaited);
        },
        20000, 500);
    return text;
}

bool UserSession::answer(const XServer::Window& box, const std::string& key)
{
    if (!x.activate(box))
        return false;
    x.tap(key);
    // Success means that no window with this title is shown, so a second box with the same title
    // makes the answer false if it stays open.
    return waitFor([&] { return x.shownWindows("^" + box.title + "$").empty(); }, 20000);
}

// The recorder runs before the action starts and until the tail has passed, so the action must
// itself last as long as the sound is to be held. Without a sink the test fails, the action is not
// run and the result is empty.
std::vector<float> UserSession::recordWhile(const std::function<void()>& action, int tailMs)
{
    const auto sink = juce::SystemStats::getEnvironmentVariable("VORLA_SOUND_SINK", {});
    if (sink.isEmpty())
    {
        ADD_FAILURE() << "no sound server: run through tests/e2e/run-e2e.sh";
        return {};
    }
    SinkRecording recording(sink);
    EXPECT_TRUE(recording.isRecording());
    pause(300); // a lead-in of silence
    action();
    pause(tailMs); // the release's tail reaches the sink
    return recording.stop();
}

std::vector<float> UserSession::playComputerKey(const std::string& keyName, int holdMs)
{
    // The focus is settled before the recording starts, so the time it takes does not lengthen the
    // silence at the front.
    EXPECT_TRUE(x.activate(main));
    return recordWhile([&] {
        x.hold(keyName, true);
        pause(holdMs);
        x.hold(keyName, false);
    });
}

std::vector<float> UserSession::playScreenKey(int note, int holdMs)
{
    EXPECT_TRUE(x.activate(main));
    // Already in screen coordinates, so it goes straight to the X server and not through
    // clickInContent().
    const auto point = keyboardPoint(note);
    return recordWhile([&] { x.click(point, holdMs); });
}

void UserSession::screenshot(const std::string& name, const XServer::Window& window)
{
    const auto file = outputFolder().getChildFile(testName() + "-" + name + ".png");
    EXPECT_TRUE(screen_text::save(x.capture(window), file)) << file.getFullPathName();
}

void UserSession::screenshotScreen(const std::string& name)
{
    // The result is ignored on purpose of use in TearDown(): a picture that cannot be written adds
    // no failure of its own.
    screen_text::save(x.captureScreen(), outputFolder().getChildFile(testName() + "-" + name + ".png"));
}

bool UserSession::chooseInFileChooser(const std::string& titlePattern, const juce::File& file, bool severalFiles)
{
    const auto chooser = x.waitForWindow(titlePattern);
    if (chooser.id == 0 || !x.activate(chooser))
        return false;
    // The clicks below are fixed pixel distances from the chooser's edges and hold only for its
    // present layout.
    const auto corner = chooser.bounds.getPosition();
    if (severalFiles)
    {
        // Its file box takes no typing: the folder goes into the path box at
        // the top, and the file, alone in it, is double-clicked.
        x.click(corner + juce::Point<int>(150, 59));
        x.tap("ctrl+a");
        x.type(file.getParentDirectory().getFullPathName().toStdString());
        x.tap("Return");
        // Time for the list to show the new folder, since the first row is clicked without looking
        // at its name.
        pause(500);
        const auto firstRow = corner + juce::Point<int>(80, 87);
        x.click(firstRow);
        x.click(firstRow);
    }
    else
    {
        // A full path in the file box at the bottom moves the chooser to its
        // folder, and Return again confirms.
        x.click(corner + juce::Point<int>(chooser.bounds.getWidth() / 2, chooser.bounds.getHeight() - 62));
        // Selecting everything first makes the typed path replace the suggested name instead of
        // joining it.
        x.tap("ctrl+a");
        x.type(file.getFullPathName().toStdString());
        x.tap("Return");
        pause(300);
        x.tap("Return");
    }
    return x.waitUntilGone("^" + chooser.title + "$", 20000);
}

// Only standard output is collected, so error messages do not mix with the JSON that projectInfo()
// parses. The exit code is not looked at.
juce::String UserSession::runTool(const juce::StringArray& arguments)
{
    juce::ChildProcess tool;
    juce::StringArray command { VORLA_CLI_PATH };
    command.addArray(arguments);
    if (!tool.start(command, juce::ChildProcess::wantStdOut))
        return {};
    return tool.readAllProcessOutput();
}

// Output that is not JSON gives an empty var; looking up "groups" in it finds no array, which
// callers must check for.
juce::var UserSession::projectInfo(const juce::File& project)
{
    return juce::JSON::parse(runTool({ "info", project.getFullPathName() }));
}
