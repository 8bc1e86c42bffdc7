#include "editor/CEditorApp.h"

#include "editor/AppSettings.h"
#include "editor/CMainWindow.h"
#include "editor/PathText.h"
#include "editor/PlatformSettings.h"

CEditorApp::CEditorApp()
{
    // A project keeps many sample files open at the same time.
    raiseOpenFileLimit(2048);
}

CEditorApp::~CEditorApp()
{
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

void CEditorApp::initialise(const juce::String& commandLine)
{
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        desktop.getComponent(i)->sendLookAndFeelChange();

    // Before anything reads the settings: earlier versions kept them elsewhere.
    AppSettings::moveOldSettingsFolder();
    mainWindow = std::make_unique<CMainWindow>();
    mainWindow->showWithDefaultToolbar();
    // Restoring unsaved changes after a crash takes the place of the project
    // named on the command line.
    if (!mainWindow->getMainComponent().offerRecovery())
        openFromCommandLine(commandLine);
}

void CEditorApp::shutdown()
{
    mainWindow.reset();
}

void CEditorApp::anotherInstanceStarted(const juce::String& commandLine)
{
    openFromCommandLine(commandLine);
}

void CEditorApp::openFromCommandLine(const juce::String& commandLine)
{
    const auto path = stripEnclosingQuotes(commandLine);
    if (path.isNotEmpty() && mainWindow != nullptr)
        mainWindow->getMainComponent().openDocument(path);
}

void CEditorApp::systemRequestedQuit()
{
    // A save started by the prompt quits the application when it ends; a
    // running task (its thread owns the instrument) must end first.
    if (mainWindow != nullptr
        && (mainWindow->getMainComponent().isTaskRunning() || mainWindow->getMainComponent().askToSave(true)))
        return;
    quit();
}

juce::String CEditorApp::exceptionTitle(const juce::String& sourceFilename, int lineNumber)
{
    return "Vorla Sampler Editor Exception at " + sourceFilename + " line " + juce::String(lineNumber);
}

void CEditorApp::unhandledException(const std::exception* e, const juce::String& sourceFilename, int lineNumber)
{
    juce::NativeMessageBox::showMessageBox(juce::MessageBoxIconType::NoIcon, exceptionTitle(sourceFilename, lineNumber),
                                           e != nullptr ? juce::String(e->what()) : juce::String());
}
