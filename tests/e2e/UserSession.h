#pragma once

#include "e2e/EditorProcess.h"
#include "e2e/SinkRecording.h"
#include "e2e/XServer.h"

#include <gtest/gtest.h>

#include <memory>

// A user at a fresh desktop: a home folder of their own, the editor started
// as they start it, and what they see, hear and find on disk afterwards.
// The X server, its window manager and the sound server come from the
// wrapper script (run-e2e.sh); everything else is made here per scenario.
class UserSession : public ::testing::Test
{
protected:
    struct Start
    {
        std::vector<std::string> arguments;
        bool soundDevice = true;
        // Where the program is started from (the home folder when empty).
        juce::File workingFolder;
    };

    void SetUp() override;
    void TearDown() override;

    // Starts the editor and waits for its main window; the boxes a start may
    // show first (a device failure, the recovery offer) are left open.
    void startEditor(const Start& start);
    void startEditor() { startEditor(Start {}); }
    // The main window whose title matches, or an empty one after the time-out.
    XServer::Window mainWindow(const std::string& titlePattern = " - Vorla Sampler Editor$", int timeoutMs = 60000);
    // Closes the main window as its close button does; waits for the end.
    bool quitEditor();
    void killEditor();

    // Keys and clicks into the main window, which gets the focus first.
    void pressInMain(const std::string& combination);
    void clickInContent(juce::Point<int> point, int holdMs = 0, int button = 1);
    juce::Rectangle<int> contentArea(); // the main component, on the screen

    // The on-screen keyboard's key for a note (the middle of a white key's
    // lower part or of a black key), on the screen.
    juce::Point<int> keyboardPoint(int note);

    // The boxes that report and ask, titled "Vorla Sampler Editor".
    std::vector<XServer::Window> editorMessages();
    XServer::Window waitForEditorMessage(int timeoutMs = 30000);
    // The text read off the window once it shows awaited (any text when
    // empty), or what it shows after 20 s.
    juce::String textOf(const XServer::Window& window, const juce::String& awaited = {});
    // Answers a box with a key (Return, Escape) and waits until it is gone.
    bool answer(const XServer::Window& box, const std::string& key);

    // The sound the sink played while the action ran, and a little after.
    std::vector<float> recordWhile(const std::function<void()>& action, int tailMs = 700);
    // Holds a computer key for holdMs and returns the recording.
    std::vector<float> playComputerKey(const std::string& keyName, int holdMs = 700);
    // Holds an on-screen key with the mouse for holdMs.
    std::vector<float> playScreenKey(int note, int holdMs = 700);

    // Keeps a picture in the suite's output folder, named after the test.
    void screenshot(const std::string& name, const XServer::Window& window);
    void screenshotScreen(const std::string& name);

    // Picks a file in the file chooser that shows with this title, as a user
    // does with the keyboard and the mouse; false when no such chooser
    // appeared or it did not close. A chooser for several files needs the
    // file alone in its folder.
    bool chooseInFileChooser(const std::string& titlePattern, const juce::File& file, bool severalFiles = false);

    // Runs the command-line tool; its standard output.
    juce::String runTool(const juce::StringArray& arguments);
    juce::var projectInfo(const juce::File& project);

    juce::File home;        // the user's home folder
    juce::File workFolder;  // scratch files of the scenario, outside home
    juce::File viewerLog;   // written by the desktop's (fake) xdg-open
    juce::File settingsFolder() const;
    juce::File oldSettingsFolder() const;
    static juce::File demoProject();
    static juce::File outputFolder();

    XServer x;
    std::unique_ptr<EditorProcess> editor;
    XServer::Window main;

private:
    juce::File root;
};
