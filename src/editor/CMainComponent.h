#pragma once

#include "editor/CSampleMapping.h"
#include "editor/CTask.h"
#include "editor/CUIListener.h"
#include "model/MInstrument.h"
#include "model/VXNDelegate.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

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

// The main window's content: owns the one document (the instrument), the
// audio and MIDI devices, the views, the parameter panel and the settings.
class CMainComponent : public juce::Component,
                       public juce::AudioIODeviceCallback,
                       public juce::MidiInputCallback,
                       public juce::MidiKeyboardStateListener,
                       public CUIListener,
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

    // Document operations.
    bool askToSave(bool quitAfterSave);
    void newDocument();
    void openDocument(const juce::String& path);
    void importExs();
    void saveDocument(bool saveAs);
    void exportInstrument();
    void addUntitledGroup();
    void checkForUpdates();
    void rebuildPanels();
    void updateTitle();

    const juce::String& getDocumentPath() const { return documentPath; }
    void setDocumentPath(const juce::String& path);
    bool isModified() const { return modified; }

    juce::PropertiesFile& getAppSettings() { return *appSettings; }
    juce::PropertyPanel& getParameterPanel() { return *parameterPanel; }
    juce::Component& getMapView();
    juce::Component& getSampleTable();
    CTabbar& getTabbar() { return *tabbar; }
    CKeyboard& getKeyboard() { return *keyboard; }
    juce::MidiKeyboardState& getKeyboardState() { return keyboardState; }
    juce::AudioDeviceManager& getDeviceManager() { return deviceManager; }
    juce::RecentlyOpenedFilesList& getRecentFiles() { return recentFiles; }
    MInstrument& getInstrument() { return instrument; }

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
    void openAudioAndMidiDevices(DeviceFailures deviceFailures);
    void createPlayerGuiEditorWindow();
    void toggleTableMapView();
    void togglePreferences();
    void showPlayerGuiEditor();
    void openRecentFile(int slot);
    void showAbout();
    void openDocumentation();
    void storeSettings();
    void writeAudioSettings();
    void startTask(const juce::String& failureMessage);

    juce::String locatedPath;
    std::unique_ptr<juce::PropertyPanel> parameterPanel;
    std::unique_ptr<CTabbar> tabbar;
    std::unique_ptr<CKeyboard> keyboard;
    juce::MidiKeyboardState keyboardState;
    std::unique_ptr<CLoadingComponent> loadingOverlay;
    juce::Colour backgroundColour { 0xFFD3D3D3 };
    CTask task;
    CSampleMapping sampleMapping;
    std::unique_ptr<CMapping> mapView;
    std::unique_ptr<juce::TableListBox> sampleTable;
    std::unique_ptr<CTableModel> tableModel;
    std::unique_ptr<CPrefWindow> preferencesWindow;
    std::unique_ptr<CDialogWindow> playerGuiEditorWindow;
    CGUIEditor* guiEditor = nullptr; // owned by playerGuiEditorWindow
    CMainWindow& mainWindow;
    juce::String audioSettingsFile;
    std::unique_ptr<juce::PropertiesFile> appSettings;
    juce::AudioDeviceManager deviceManager;
    juce::RecentlyOpenedFilesList recentFiles;
    MInstrument instrument;
    bool modified = false;
    juce::String documentPath;
    bool quitAfterSave = false;

    // Carries activeGroupsChanged from any thread to the message thread.
    struct ActiveGroupsRefresher : public juce::AsyncUpdater
    {
        explicit ActiveGroupsRefresher(CMainComponent& c) : owner(c) {}
        void handleAsyncUpdate() override;
        CMainComponent& owner;
    };
    ActiveGroupsRefresher activeGroupsRefresher { *this };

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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CMainComponent)
};
