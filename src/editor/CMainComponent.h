#pragma once

#include "editor/CAutoMapOptions.h"
#include "editor/CComputerKeys.h"
#include "editor/CDocumentEdits.h"
#include "editor/CSampleMapping.h"
#include "editor/CTask.h"
#include "editor/CUIListener.h"
#include "editor/ManualOpener.h"
#include "engine/LoopAudition.h"
#include "model/MInstrument.h"
#include "model/VXNDelegate.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <mutex>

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

// The main window's content: owns the one document (the instrument), the
// audio and MIDI devices, the views, the parameter panel and the settings.
class CMainComponent : public juce::Component,
                       public juce::AudioIODeviceCallback,
                       public juce::MidiInputCallback,
                       public juce::MidiKeyboardStateListener,
                       public CUIListener,
                       public CDocumentEdits::Listener,
                       public VXNDelegate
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
    bool startTask(TaskMode mode, const juce::String& path);
    bool isTaskRunning() const { return task.isRunning(); }
    void showOverlay();
    void setOverlayText(const juce::String& text);
    void taskFinished();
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

    const juce::String& getDocumentPath() const { return documentPath; }
    void setDocumentPath(const juce::String& path);
    bool isModified() const { return modified; }

    juce::PropertiesFile& getAppSettings() { return *appSettings; }
    juce::PropertyPanel& getParameterPanel() { return *parameterPanel; }
    juce::Component& getMapView();
    juce::Component& getSampleTable();
    CTabbar& getTabbar() { return *tabbar; }
    CWaveformStrip& getWaveformStrip() { return *waveformStrip; }
    bool isWaveformShown() const;
    void showWaveform(bool shouldShow);
    LoopAudition& getLoopAudition() { return loopAudition; }
    CKeyboard& getKeyboard() { return *keyboard; }
    juce::MidiKeyboardState& getKeyboardState() { return keyboardState; }
    juce::AudioDeviceManager& getDeviceManager() { return deviceManager; }
    juce::RecentlyOpenedFilesList& getRecentFiles() { return recentFiles; }
    MInstrument& getInstrument() { return instrument; }
    // The one way views and panels change the document (undoable).
    CDocumentEdits& getDocumentEdits() { return *documentEdits; }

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

    // CDocumentEdits::Listener: refreshes what the edit changed.
    void documentEdited(unsigned scope) override;

    // VXNDelegate
    bool loadProgress(float fraction, const char* groupName, const char* samplePath) override;
    bool saveProgress(float fraction, const char* groupName, const char* samplePath) override;
    void activeGroupsChanged() override;
    void locateSample(const char* missingPath, char result[512]) override;
    void instrumentUpdated() override;

    // Audio and MIDI
    void audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const* outputs,
                                          int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;
    void handleIncomingMidiMessage(juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handleNoteOn(juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void handleNoteOff(juce::MidiKeyboardState*, int channel, int note, float velocity) override;

private:
    // Adds the files as auto-mapping places them, after the preview; the
    // request is the "Sample Mapping" dialog's, already normalised.
    void autoMapSamples(const juce::StringArray& paths, const SampleMappingRequest& request);
    void openAudioAndMidiDevices(DeviceFailures deviceFailures);
    void createPlayerGuiEditorWindow();
    void toggleTableMapView();
    void togglePreferences();
    void showPlayerGuiEditor();
    void openRecentFile(int slot);
    void resetToNewInstrument();
    void hideOverlay();
    // While a task runs: the edits, the Player GUI Editor and device changes wait.
    void lockDocument(bool locked);
    void applyDeferredSampleRate();
    void postProgress(float fraction, const juce::String& text);
    // Adds path to the recent files and writes the list at once.
    void rememberRecentFile(const juce::String& path);
    void selectTableRowOfSelection();
    // A change the history does not record (selection, imports, restores).
    void markModified();
    // The document now equals its file: after New, a load or a save.
    void markUnmodified(bool keepHistory);
    void countChange();
    void writeRecoveryCopy();
    void showAbout();
    void openDocumentation();
    void storeSettings();
    void writeAudioSettings();

    juce::String locatedPath;
    std::unique_ptr<juce::PropertyPanel> parameterPanel;
    std::unique_ptr<CTabbar> tabbar;
    std::unique_ptr<CKeyboard> keyboard;
    juce::MidiKeyboardState keyboardState;
    std::unique_ptr<CLoadingComponent> loadingOverlay;
    juce::Colour backgroundColour { 0xFFD3D3D3 };
    CTask task;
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
    juce::String audioSettingsFile;
    std::unique_ptr<juce::PropertiesFile> appSettings;
    // Before the devices, which call into it until they are closed.
    LoopAudition loopAudition;
    juce::AudioDeviceManager deviceManager;
    juce::RecentlyOpenedFilesList recentFiles;
    MInstrument instrument;
    // After the instrument: destroyed first, with the samples it holds.
    std::unique_ptr<CDocumentEdits> documentEdits;
    // After the edits, which it uses until it is gone.
    std::unique_ptr<CWaveformStrip> waveformStrip;
    // The selection as the running load or import found it.
    CSelection::TaskStart selectionAtTaskStart;
    bool modified = false;
    bool changedOutsideHistory = false;
    juce::String documentPath;
    bool quitAfterSave = false;
    double deferredSampleRate = 0.0; // a device's rate that came while a task ran
    juce::String exportedPlayer; // the player copy of the running export, if any
    juce::File playerFolder =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();

    // Carries activeGroupsChanged from any thread to the message thread.
    struct ActiveGroupsRefresher : public juce::AsyncUpdater
    {
        explicit ActiveGroupsRefresher(CMainComponent& c) : owner(c) {}
        void handleAsyncUpdate() override;
        CMainComponent& owner;
    };
    ActiveGroupsRefresher activeGroupsRefresher { *this };

    // Progress of the task thread, posted to the message thread without waiting.
    struct PendingProgress : public juce::AsyncUpdater
    {
        explicit PendingProgress(CMainComponent& c) : owner(c) {}
        void handleAsyncUpdate() override;
        CMainComponent& owner;
        std::mutex lock;
        float value = -1.0f;
        juce::String text;
    };
    PendingProgress pendingProgress { *this };

    // Writes the recovery copy a little after a change.
    struct RecoveryTimer : public juce::Timer
    {
        explicit RecoveryTimer(CMainComponent& c) : owner(c) {}
        void timerCallback() override;
        CMainComponent& owner;
    };
    RecoveryTimer recoveryTimer { *this };
    juce::uint64 changeCount = 0;
    juce::uint64 recoveryWrittenFor = 0;
    bool restoringRecovery = false;
    juce::String recoveredDocumentPath;
    std::function<void()> quitHandler = [] { juce::JUCEApplicationBase::quit(); };

    // Takes the notices the engine raises on the audio thread (MIDI group
    // selection, controllers that change parameters) to the message thread.
    struct EngineNoticePoller : public juce::Timer
    {
        explicit EngineNoticePoller(CMainComponent& c) : owner(c) {}
        void timerCallback() override;
        CMainComponent& owner;
    };
    EngineNoticePoller engineNoticePoller { *this };
    std::unique_ptr<CUpdateCheck> updateCheck;
    // Shows the tooltips of the views (the sample table's file paths).
    juce::TooltipWindow tooltipWindow { this };
    ManualOpener manualOpener;
    std::unique_ptr<CComputerKeys> computerKeys; // listens to the main window

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CMainComponent)
};
