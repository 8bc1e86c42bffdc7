/*
 * Ties the editor's lifetime to JUCE's application callbacks: initialise installs the look and
 * feel and builds the main window, command-line paths go to that window's document component, and
 * shutdown destroys it.
 */
#pragma once

#include "editor/CLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CMainWindow;

class CEditorApp : public juce::JUCEApplication
{
public:
    CEditorApp();
    ~CEditorApp() override;

    const juce::String getApplicationName() override { return "Vorla Sampler"; }
    const juce::String getApplicationVersion() override { return "2.7.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted(const juce::String& commandLine) override;
    void systemRequestedQuit() override;
    void suspended() override {}
    void resumed() override {}
    void unhandledException(const std::exception* e, const juce::String& sourceFilename, int lineNumber) override;
    void memoryWarningReceived() override {}
    bool backButtonPressed() override { return false; }

    // The message box title for an exception that reached the application.
    static juce::String exceptionTitle(const juce::String& sourceFilename, int lineNumber);

private:
    void openFromCommandLine(const juce::String& commandLine);

    // Declared before the window so that it is destroyed after it; the destructor also clears it
    // as JUCE's default before it goes.
    CLookAndFeel lookAndFeel;
    std::unique_ptr<CMainWindow> mainWindow;
};
