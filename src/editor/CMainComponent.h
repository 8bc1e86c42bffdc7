#pragma once

#include "editor/CAudioHost.h"
#include "editor/CAutoMapOptions.h"
#include "editor/CComputerKeys.h"
#include "editor/CDocumentSession.h"
#include "editor/CSampleMapping.h"
#include "editor/CUIListener.h"
#include "editor/ManualOpener.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>

class CDialogWindow;
class CGUIEditor;
class CKeyboard;
class CLoadingComponent;
class CMainWindow;
class CMapping;
class CPrefWindow;
class CTabbar;
class CTableModel;
class CUpdateCheck;
class CWaveformStrip;

// The main window's content: the views, the parameter panel, the windows and
// dialogs, the settings and the commands. The document lives in its session
// and the sound in its audio host, which it owns and shows.
class CMainComponent : public juce::Component,
                       public CUIListener,
                       private CDocumentSession::Listener
{
public:
    // Tests run without a sound card and must not stop on a message box.
    enum class DeviceFailures
    {
        report,
        ignore
    };

    CMainComponent(CMainWindow& mainWindow, DeviceFailures deviceFailures);
    ~CMainComponent() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    // Runs the command with this id; unknown ids do nothing.
    void performCommand(int commandId);
    // False for the commands that would start a task or change the
    // instrument while a task runs (their menu items and buttons are greyed).
    bool isCommandAvailable(int commandId) const;

    // Document operations.
    // True when the caller must not go on: a save was started in its place,
    // or the user cancelled.
    bool askToSave(bool quitAfterSave);
    void newDocument();
    void openDocument(const juce::String& path);
    void importExs();
    void importSfzOrPreset();
    // Asks for the file of an import task (EXS24, or SFZ and presets) and imports it.
    void chooseAndImport(TaskMode mode);
    // Starts the import task and remembers the file's folder for its chooser.
    void importFile(TaskMode mode, const juce::File& file);
    void saveDocument(bool saveAs);
    void exportInstrument();
    // Writes the instrument file at path (".vxn" appended unless it ends so)
    // in the background; an empty path does nothing.
    void startExportTask(const juce::String& path);
    // What the editor says after an export: where its files went (the player
    // line only when a player was copied).
    static juce::String exportDoneMessage(const juce::String& instrumentFile, const juce::String& playerCopy);
    // Where the export finds the player files: the executable's folder.
    void setPlayerFolder(const juce::File& folder) { playerFolder = folder; }
    // Asks for a folder and whether to copy the samples, then writes the
    // instrument as an SFZ file or a DecentSampler preset (the task's mode)
    // in the background and shows its fidelity report.
    void chooseAndExportAs(TaskMode mode);
    // Exports into folder without asking; refer: name the samples where they are.
    void exportAsFormat(TaskMode mode, const juce::File& folder, bool refer);
    // The window with the fidelity notes of the last SFZ or preset export, while open.
    juce::DialogWindow* getExportReportWindow() { return exportReportWindow.get(); }
    void addUntitledGroup();
    void checkForUpdates();
    void rebuildPanels();
    void updateTitle();
    // Imports this EXS24 file (what the import command does after its chooser).
    void importExsFile(const juce::File& file);
    // Imports this SFZ file or DecentSampler preset (by its extension).
    void importTextFile(const juce::File& file);
    // The window with the notes of the last SFZ or preset import, while open.
    juce::DialogWindow* getImportReportWindow() { return importReportWindow.get(); }
    void showImportReport(const juce::String& importedPath, const juce::String& notes);
    // Saves to path without a chooser.
    void saveDocumentTo(const juce::String& path);

    // Background tasks: one at a time; false when one is running.
    bool startTask(TaskMode mode, const juce::String& path) { return session.startTask(mode, path); }
    bool isTaskRunning() const { return session.isTaskRunning(); }
    void showOverlay();
    bool isOverlayShowing() const;
    CLoadingComponent& getLoadingOverlay();
    CSampleMapping& getSampleMappingContent() { return sampleMapping; }
    CAutoMapOptions& getAutoMapOptions() { return autoMapOptions; }
    // What ends the application after a save the quit sequence asked for.
    void setQuitHandler(std::function<void()> handler) { quitHandler = std::move(handler); }

    // At start-up: offers the copy of unsaved changes that a crash left;
    // true when its restore was started.
    bool offerRecovery();
    // The missing-sample search: a stored path (empty: ask for the folder of
    // all samples) to the stored path or folder found, or empty.
    juce::String findMissingSample(const juce::String& storedPath);

    const juce::String& getDocumentPath() const { return session.getDocumentPath(); }
    void setDocumentPath(const juce::String& path) { session.setDocumentPath(path); }
    bool isModified() const { return session.isModified(); }

    juce::PropertiesFile& getAppSettings() { return *appSettings; }
    juce::PropertyPanel& getParameterPanel() { return *parameterPanel; }
    juce::Component& getMapView();
    juce::Component& getSampleTable();
    CTabbar& getTabbar() { return *tabbar; }
    CWaveformStrip& getWaveformStrip() { return *waveformStrip; }
    bool isWaveformShown() const;
    void showWaveform(bool shouldShow);
    LoopAudition& getLoopAudition() { return audioHost.getLoopAudition(); }
    CKeyboard& getKeyboard() { return *keyboard; }
    juce::MidiKeyboardState& getKeyboardState() { return audioHost.getKeyboardState(); }
    juce::AudioDeviceManager& getDeviceManager() { return audioHost.getDeviceManager(); }
    juce::RecentlyOpenedFilesList& getRecentFiles() { return recentFiles; }
    MInstrument& getInstrument() { return session.getInstrument(); }
    // The one way views and panels change the document (undoable).
    CDocumentEdits& getDocumentEdits() { return session.getDocumentEdits(); }
    CDocumentSession& getSession() { return session; }
    CAudioHost& getAudioHost() { return audioHost; }

    // What the start-up says when no sound device opens: the device
    // manager's own text (may be empty), what it means and what to do.
    static juce::String noSoundDeviceMessage(const juce::String& deviceError);

    // The About box's message.
    static juce::String aboutText();

    // CUIListener
    void addSamples(int key, const juce::StringArray* files) override;
    void deleteSample(MSample* sample, bool confirm) override;
    void deleteGroup(MGroup* group) override;
    void toggleGroupActive(MGroup* group) override;
    void namesChanged() override;
    void refreshAll() override;
    void selectionChanged(bool fromTable) override;
    void samplesChanged(bool remap) override;
    void parametersChanged(bool groupLevel) override;
    void sampleRegionsChanged() override;

private:
    // CDocumentSession::Listener: what the user sees follows the document.
    void documentEdited(unsigned scope) override;
    void documentReplaced() override;
    void documentPathChanged() override { updateTitle(); }
    void sessionStateChanged() override;
    void taskStarting(const juce::String& text) override;
    void taskNotStarted() override { hideOverlay(); }
    void taskProgress(float fraction, const juce::String& text) override;
    void taskEnded() override { hideOverlay(); }
    void documentLocked(bool locked) override;
    void taskFinished(const CTask& task, bool restoredRecovery) override;
    void activeGroupsChanged() override;

    // Adds the files as auto-mapping places them, after the preview; the
    // request is the "Sample Mapping" dialog's, already normalised.
    void autoMapSamples(const juce::StringArray& paths, const SampleMappingRequest& request);
    void createPlayerGuiEditorWindow();
    void toggleTableMapView();
    void togglePreferences();
    void showPlayerGuiEditor();
    void openRecentFile(int slot);
    void hideOverlay();
    // Adds path to the recent files and writes the list at once.
    void rememberRecentFile(const juce::String& path);
    void selectTableRowOfSelection();
    // Warns that no sound device opened (unless deviceFailures says not to).
    void reportDevices(DeviceFailures deviceFailures, const juce::String& deviceError);
    void showAbout();
    void openDocumentation();
    void storeSettings();

    // The document and the sound, before every view that shows them: the
    // views go first, then the devices, then the document they play.
    CDocumentSession session { *this };
    MInstrument& instrument = session.getInstrument();
    CAudioHost audioHost { instrument, [this] { return session.isTaskRunning(); } };

    std::unique_ptr<juce::PropertyPanel> parameterPanel;
    std::unique_ptr<CTabbar> tabbar;
    std::unique_ptr<CKeyboard> keyboard;
    std::unique_ptr<CLoadingComponent> loadingOverlay;
    juce::Colour backgroundColour { 0xFFD3D3D3 };
    CSampleMapping sampleMapping;
    CAutoMapOptions autoMapOptions;
    std::unique_ptr<CMapping> mapView;
    std::unique_ptr<juce::TableListBox> sampleTable;
    std::unique_ptr<CTableModel> tableModel;
    std::unique_ptr<CPrefWindow> preferencesWindow;
    std::unique_ptr<CDialogWindow> playerGuiEditorWindow;
    std::unique_ptr<juce::DialogWindow> importReportWindow;
    std::unique_ptr<juce::DialogWindow> exportReportWindow;
    CGUIEditor* guiEditor = nullptr; // owned by playerGuiEditorWindow
    CMainWindow& mainWindow;
    juce::File audioSettingsFile;
    std::unique_ptr<juce::PropertiesFile> appSettings;
    juce::RecentlyOpenedFilesList recentFiles;
    std::unique_ptr<CWaveformStrip> waveformStrip;
    bool quitAfterSave = false;
    juce::String exportedPlayer; // the player copy of the running export, if any
    juce::File playerFolder =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();

    std::function<void()> quitHandler = [] { juce::JUCEApplicationBase::quit(); };
    std::unique_ptr<CUpdateCheck> updateCheck;
    // Shows the tooltips of the views (the sample table's file paths).
    juce::TooltipWindow tooltipWindow { this };
    ManualOpener manualOpener;
    std::unique_ptr<CComputerKeys> computerKeys; // listens to the main window

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CMainComponent)
};
