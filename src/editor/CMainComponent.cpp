#include "editor/CMainComponent.h"
#include "editor/CWaveformStrip.h"

#include "editor/AppSettings.h"
#include "editor/CDialogWindow.h"
#include "editor/CKeyboard.h"
#include "editor/CLoadingComponent.h"
#include "editor/CMainWindow.h"
#include "editor/CMapping.h"
#include "editor/CPrefWindow.h"
#include "editor/CTabbar.h"
#include "editor/CTableModel.h"
#include "editor/CUpdateCheck.h"
#include "editor/EditorColours.h"
#include "editor/EditorCommands.h"
#include "editor/EditorMessages.h"
#include "editor/EditorVersion.h"
#include "editor/PathText.h"
#include "editor/PlatformSettings.h"
#include "guieditor/CGUIEditor.h"

namespace
{
constexpr int toolbarHeight = 50;

// The constructor reads and storeSettings writes the open state of a panel section under this key,
// so both must build it here.
juce::String propertyKey(int section)
{
    return AppSettings::Keys::propertyPrefix + juce::String(section);
}

} // namespace

CMainComponent::CMainComponent(CMainWindow& window, DeviceFailures deviceFailures) : mainWindow(window)
{
    // 1. The document session (the instrument, its history and its task), the
    // audio host, the mapping dialog content and the recent files are
    // members; the session reports here.

    // 2. Denormal samples would slow the message thread's audio maths down.
    enableFlushToZeroOnThisThread();

    // 3.
    appSettings = AppSettings::openApplicationSettings();
    audioSettingsFile = AppSettings::audioSettingsFile();
    audioSettingsFile.getParentDirectory().createDirectory();

    // 4.
    recentFiles.setMaxNumberOfItems(3);
    recentFiles.restoreFromString(appSettings->getValue(AppSettings::Keys::recentFiles));

    // 5.
    reportDevices(deviceFailures, audioHost.open(audioSettingsFile));

    // 6.
    preferencesWindow = std::make_unique<CPrefWindow>(getDeviceManager()); // hidden until its command

    // 7.
    createPlayerGuiEditorWindow();

    // 8.
    const bool showMap = appSettings->getBoolValue(AppSettings::Keys::mapView, false);
    mapView = std::make_unique<CMapping>(instrument, *this, getDocumentEdits());
    addChildComponent(*mapView);
    mapView->setVisible(showMap);

    // The waveform strip above the keyboard, shown by its command.
    waveformStrip = std::make_unique<CWaveformStrip>(instrument, getDocumentEdits(), getLoopAudition());
    addChildComponent(*waveformStrip);
    waveformStrip->setVisible(appSettings->getBoolValue(AppSettings::Keys::waveform, false));

    // 9.
    keyboard = std::make_unique<CKeyboard>(getKeyboardState(), instrument, *this, getDocumentEdits());
    addAndMakeVisible(*keyboard);
    computerKeys = std::make_unique<CComputerKeys>(*keyboard);
    mainWindow.addKeyListener(computerKeys.get());
    parameterPanel = std::make_unique<juce::PropertyPanel>();
    addAndMakeVisible(*parameterPanel);
    rebuildPanels();

    // 10. Added as a child only while a task runs.
    loadingOverlay = std::make_unique<CLoadingComponent>();

    // 11.
    tableModel = std::make_unique<CTableModel>(instrument, *this, getDocumentEdits());
    sampleTable = std::make_unique<juce::TableListBox>("samples", tableModel.get());
    tableModel->setUpTable(*sampleTable);
    addChildComponent(*sampleTable);
    sampleTable->setVisible(!showMap);

    // 12.
    tabbar = std::make_unique<CTabbar>(instrument, *this, getDocumentEdits());
    addAndMakeVisible(*tabbar);

    // 13.
    for (int section = 0; section < 3; ++section)
        parameterPanel->setSectionOpen(section, appSettings->getBoolValue(propertyKey(section), false));

    // 14.
    mainWindow.restoreWindowState(appSettings->getValue(AppSettings::Keys::window, AppSettings::defaultWindowState));

    // 15.
    updateTitle();
    manualOpener.onViewerFailed = [this](const juce::String& message) { showEditorMessage(message, this); };
}

CMainComponent::~CMainComponent()
{
    // A run still under way stops; nothing is left to recover, whatever the
    // user chose to save.
    session.close();
    audioHost.close();
    mainWindow.removeKeyListener(computerKeys.get());
    updateCheck.reset();

    audioHost.writeSettings(audioSettingsFile);
    storeSettings();
    appSettings->saveIfNeeded();
    appSettings.reset();

    preferencesWindow.reset();
    playerGuiEditorWindow.reset();
    guiEditor = nullptr;
    sampleTable.reset();
    tableModel.reset();
    loadingOverlay.reset();
    tabbar.reset();
    mapView.reset();
    keyboard.reset();
    parameterPanel.reset();
    // The audio host and the session follow as members.
}

// Changes the values in memory; the destructor follows it with saveIfNeeded to put them on disk.
void CMainComponent::storeSettings()
{
    appSettings->setValue(AppSettings::Keys::window, mainWindow.getWindowStateAsString());
    for (int section = 0; section < 3; ++section)
        appSettings->setValue(propertyKey(section), parameterPanel->isSectionOpen(section));
    appSettings->setValue(AppSettings::Keys::recentFiles, recentFiles.toString());
}

void CMainComponent::createPlayerGuiEditorWindow()
{
    playerGuiEditorWindow = std::make_unique<CDialogWindow>("Player GUI Editor", EditorColours::background, true);
    playerGuiEditorWindow->setTitleBarButtonsRequired(juce::DocumentWindow::closeButton, false);
    playerGuiEditorWindow->setUsingNativeTitleBar(true);
    playerGuiEditorWindow->setResizable(true, true);
    guiEditor = new CGUIEditor(instrument, getDocumentEdits());
    playerGuiEditorWindow->setContentOwned(guiEditor, true);
    playerGuiEditorWindow->centreWithSize(playerGuiEditorWindow->getWidth(), playerGuiEditorWindow->getHeight());
    playerGuiEditorWindow->placeOnDesktopHidden();
}

void CMainComponent::paint(juce::Graphics& g)
{
    g.fillAll(backgroundColour);
}

void CMainComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    tabbar->setBounds(0, toolbarHeight, w, 28);
    parameterPanel->setBounds(w - 300, 83, 295, h - 93);
    keyboard->setBounds(10, h - 70, w - 320, 60);
    keyboard->setKeyWidth((float)keyboard->getWidth() / 75.0f);
    juce::Rectangle<int> viewArea(keyboard->getX(), 88, keyboard->getWidth(), h - 158);
    if (waveformStrip->isVisible())
    {
        // The strip takes the lower part of the views' area, keeping it at
        // least as tall as the strip.
        const int stripHeight = juce::jlimit(120, 260, viewArea.getHeight() / 2);
        waveformStrip->setBounds(viewArea.removeFromBottom(stripHeight).withTrimmedTop(6));
    }
    mapView->setBounds(viewArea);
    sampleTable->setBounds(viewArea);
    loadingOverlay->setBounds(0, 0, w, h);
}

juce::Component& CMainComponent::getMapView()
{
    return *mapView;
}

juce::Component& CMainComponent::getSampleTable()
{
    return *sampleTable;
}

//==============================================================================
// Commands

void CMainComponent::performCommand(int commandId)
{
    namespace ids = EditorCommands;

    if (!isCommandAvailable(commandId))
        return;
    if (commandId >= ids::firstRecentFile && commandId <= ids::lastRecentFile)
    {
        openRecentFile(commandId - ids::firstRecentFile);
        return;
    }

    switch (commandId)
    {
    case ids::newDocument:
        newDocument();
        break;
    case ids::openDocument:
        openDocument({});
        break;
    case ids::importExs:
        importExs();
        break;
    case ids::importSfzOrPreset:
        importSfzOrPreset();
        break;
    case ids::addGroup:
        addUntitledGroup();
        break;
    case ids::addSamples:
        addSamples(-1, nullptr);
        break;
    case ids::save:
        saveDocument(false);
        break;
    case ids::saveAs:
        saveDocument(true);
        break;
    case ids::exportInstrument:
        exportInstrument();
        break;
    case ids::exportSfz:
        chooseAndExportAs(TaskMode::exportSfz);
        break;
    case ids::exportDecentPreset:
        chooseAndExportAs(TaskMode::exportDecentPreset);
        break;
    case ids::checkForUpdates:
        checkForUpdates();
        break;
    case ids::toggleTableMapView:
        toggleTableMapView();
        break;
    case ids::toggleWaveform:
        showWaveform(!isWaveformShown());
        break;
    case ids::snapLoopToZeroCrossing:
        showWaveform(true);
        waveformStrip->snapToZeroCrossing();
        break;
    case ids::findBetterLoop:
        showWaveform(true);
        waveformStrip->findBetterLoop();
        break;
    case ids::crossfadeLoop:
        showWaveform(true);
        waveformStrip->crossfadeLoop();
        break;
    case ids::preferences:
        togglePreferences();
        break;
    case ids::playerGuiEditor:
        showPlayerGuiEditor();
        break;
    case ids::exitApplication:
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
        break;
    case ids::about:
        showAbout();
        break;
    case ids::documentation:
        openDocumentation();
        break;
    case ids::undo:
        getDocumentEdits().undo();
        break;
    case ids::redo:
        getDocumentEdits().redo();
        break;
    default:
        break;
    }
}

bool CMainComponent::isCommandAvailable(int commandId) const
{
    namespace ids = EditorCommands;
    if (commandId == ids::undo)
        return !isTaskRunning() && session.getDocumentEdits().canUndo();
    if (commandId == ids::redo)
        return !isTaskRunning() && session.getDocumentEdits().canRedo();
    if (!isTaskRunning())
        return true;
    // While a task owns the instrument nothing may start another task, change
    // the instrument or quit.
    switch (commandId)
    {
    case ids::newDocument:
    case ids::openDocument:
    case ids::importExs:
    case ids::importSfzOrPreset:
    case ids::save:
    case ids::saveAs:
    case ids::exportInstrument:
    case ids::exportSfz:
    case ids::exportDecentPreset:
    case ids::addGroup:
    case ids::addSamples:
    case ids::exitApplication:
    case ids::snapLoopToZeroCrossing:
    case ids::findBetterLoop:
    case ids::crossfadeLoop:
        return false;
    default:
        return commandId < ids::firstRecentFile || commandId > ids::lastRecentFile;
    }
}

void CMainComponent::toggleTableMapView()
{
    mapView->setVisible(!mapView->isVisible());
    sampleTable->setVisible(!sampleTable->isVisible());
    // Remembers the view for the next start, where the constructor reads it back.
    appSettings->setValue(AppSettings::Keys::mapView, mapView->isVisible());
}

bool CMainComponent::isWaveformShown() const
{
    return waveformStrip->isVisible();
}

void CMainComponent::showWaveform(bool shouldShow)
{
    if (shouldShow == isWaveformShown())
        return;
    if (!shouldShow)
        getLoopAudition().stop();
    waveformStrip->setVisible(shouldShow);
    waveformStrip->showSample(shouldShow ? getDocumentEdits().getSelection().singleSelectedSample() : nullptr);
    appSettings->setValue(AppSettings::Keys::waveform, shouldShow);
    resized();
}

void CMainComponent::togglePreferences()
{
    if (preferencesWindow->isVisible())
    {
        preferencesWindow->setVisible(false);
        return;
    }
    preferencesWindow->setVisible(true);
    preferencesWindow->toFront(true);
}

void CMainComponent::showPlayerGuiEditor()
{
    playerGuiEditorWindow->setVisible(true);
    playerGuiEditorWindow->toFront(true);
}

juce::String CMainComponent::aboutText()
{
    // The engine version is held in hundredths: 270 would read as 2.70. Dividing by 100.0 keeps
    // the fraction that an integer division would drop.
    return "\nEngine Version: " + juce::String(kEngineVersion / 100.0, 2) + "\n" + "Editor Version: " + "2.70" + "\n";
}

void CMainComponent::showAbout()
{
    juce::AlertWindow box(editorMessageTitle, aboutText(), juce::MessageBoxIconType::InfoIcon, this);
    box.addButton("OK", 1, juce::KeyPress(juce::KeyPress::returnKey));
    // Blocks until the box is closed, which is why it can live on the stack.
    box.runModalLoop();
}

void CMainComponent::openDocumentation()
{
    // A missing manual or viewer is said, not passed over in silence.
    const auto problem = manualOpener.open(ManualOpener::besideExecutable());
    // An empty text means that nothing has gone wrong so far.
    if (problem.isNotEmpty())
        showEditorMessage(problem, this);
}

void CMainComponent::updateTitle()
{
    mainWindow.setName(windowTitleFor(getDocumentPath()));
}

//==============================================================================
// Devices

void CMainComponent::reportDevices(DeviceFailures deviceFailures, const juce::String& deviceError)
{
    // Without a sound card the error text may be empty although no device is
    // open, so the device itself tells whether there is sound.
    if (deviceFailures == DeviceFailures::report && getDeviceManager().getCurrentAudioDevice() == nullptr)
    {
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, editorMessageTitle,
                                               noSoundDeviceMessage(deviceError));
    }
}

juce::String CMainComponent::noSoundDeviceMessage(const juce::String& deviceError)
{
    // The toolkit's own words are kept for whoever looks into the system;
    // the rest says what they mean and what to do.
    auto text = juce::String("No sound device could be opened, so the editor plays no sound.");
    if (deviceError.isNotEmpty())
        text << "\n\nThe sound system said: \"" << deviceError << "\"";
    text << "\n\nEverything else works. Choose a sound device in \"Preferences...\" (File menu, Ctrl+,).";
    return text;
}

//==============================================================================
// Update check (the export has its own file)

void CMainComponent::checkForUpdates()
{
    // Created on first use and kept for later checks. The addresses are read anew on each start,
    // with the defaults used where the settings hold none.
    if (updateCheck == nullptr)
        updateCheck = std::make_unique<CUpdateCheck>(*this);
    updateCheck->start(appSettings->getValue(CUpdateCheck::serverKey, CUpdateCheck::defaultServer),
                       appSettings->getValue(CUpdateCheck::websiteKey, CUpdateCheck::defaultWebsite));
}
