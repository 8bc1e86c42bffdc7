#include "EditorWindowFixture.h"
#include "OpenAlerts.h"
#include "XInput.h"
#include "editor/AppSettings.h"
#include "editor/CPrefWindow.h"

namespace
{
class PreferencesTest : public EditorWindowFixture
{
protected:
    // Looks through the desktop's top-level windows and does not ask whether they are visible, so
    // a hidden preferences window is found too. Null means that none exists.
    static CPrefWindow* preferencesWindow()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = dynamic_cast<CPrefWindow*>(desktop.getComponent(i)))
                return window;
        return nullptr;
    }

    static juce::File audioSettings() { return AppSettings::audioSettingsFile(); }

    // Ctrl+, typed into the main window.
    void typeCtrlComma()
    {
        // X delivers keys to the focused window, so typing without this could reach another one.
        ASSERT_TRUE(XInput::focus(*window));
        x.key(XK_Control_L, true);
        // Control stays down around the comma, so the window sees one shortcut and not two
        // separate keys.
        x.key(XK_comma, true);
        x.key(XK_comma, false);
        x.key(XK_Control_L, false);
        x.pump(200);
    }

    XInput x;
};
} // namespace

TEST_F(PreferencesTest, CreatedHiddenAndToggledByCtrlComma)
{
    ASSERT_TRUE(x.isAvailable());
    openWindow();
    waitForWindowManager();
    auto* prefs = preferencesWindow();
    ASSERT_NE(prefs, nullptr);
    EXPECT_FALSE(prefs->isVisible());

    typeCtrlComma();
    EXPECT_TRUE(XInput::waitUntil([&] { return prefs->isVisible(); }));
    typeCtrlComma();
    EXPECT_TRUE(XInput::waitUntil([&] { return !prefs->isVisible(); }));
    // The same address after two toggles shows that the window was kept and not built anew.
    EXPECT_EQ(preferencesWindow(), prefs); // hidden, never deleted
}

TEST_F(PreferencesTest, AudioAndMidiPageHoldsTheDeviceSelector)
{
    openWindow();
    auto* prefs = preferencesWindow();
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->getName(), "Preference");
    EXPECT_EQ(prefs->getBackgroundColour(), juce::Colour(0xFFD3D3D3));
    EXPECT_TRUE(prefs->isUsingNativeTitleBar());
    auto& content = prefs->getPrefComponent();
    EXPECT_EQ(content.getWidth(), 500);
    EXPECT_EQ(content.getHeight(), 400);
    EXPECT_EQ(prefs->getContentComponent(), &content);

    mainComponent().performCommand(4108);
    EXPECT_TRUE(prefs->isVisible());
    EXPECT_EQ(content.getButtonSize(), 70);
    juce::AudioDeviceSelectorComponent* selector = nullptr;
    for (auto* child : content.getChildren())
        if (auto* s = dynamic_cast<juce::AudioDeviceSelectorComponent*>(child))
            selector = s;
    ASSERT_NE(selector, nullptr);
    // The page must work on the editor's own device manager; a selector with a separate one would
    // change nothing audible.
    EXPECT_EQ(&selector->deviceManager, &mainComponent().getDeviceManager());

    // The page button shows the icon; mouse-over and pressed are darker.
    juce::DrawableButton* pageButton = nullptr;
    for (auto* child : content.getChildren())
        if (auto* b = dynamic_cast<juce::DrawableButton*>(child))
            pageButton = b;
    ASSERT_NE(pageButton, nullptr);
    EXPECT_EQ(pageButton->getButtonText(), "Audio&MIDI");
    ASSERT_NE(pageButton->getNormalImage(), nullptr);
    ASSERT_NE(pageButton->getOverImage(), nullptr);
    ASSERT_NE(pageButton->getDownImage(), nullptr);

    // Escape closes it, which only hides it.
    ASSERT_TRUE(x.isAvailable());
    prefs->toFront(true);
    XInput::pump(300);
    x.key(XK_Escape, true);
    x.key(XK_Escape, false);
    EXPECT_TRUE(XInput::waitUntil([&] { return !prefs->isVisible(); }));
    EXPECT_EQ(preferencesWindow(), prefs);
}

TEST_F(PreferencesTest, SavedDeviceChoicesSurviveARunWithoutTheDevice)
{
    // The choices made in the preferences stay when the device is missing for
    // a while: the state read at start-up is written back at shut-down.
    audioSettings().getParentDirectory().createDirectory();
    const juce::String saved = "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"Studio Interface\" "
                               "audioInputDeviceName=\"\" audioDeviceRate=\"48000.0\" audioDeviceBufferSize=\"256\"/>";
    ASSERT_TRUE(audioSettings().replaceWithText(saved));
    openWindow();
    // Closing is what writes the file, so it must come before the file is read back.
    closeWindow();
    const auto written = juce::parseXML(audioSettings());
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->getTagName(), "DEVICESETUP");
    EXPECT_EQ(written->getStringAttribute("audioOutputDeviceName"), "Studio Interface");
    // Compared as text, so a rate rewritten as "48000" would fail here.
    EXPECT_EQ(written->getStringAttribute("audioDeviceRate"), "48000.0");
    EXPECT_EQ(written->getStringAttribute("audioDeviceBufferSize"), "256");
}

TEST_F(PreferencesTest, DamagedAudioSettingsCountAsAbsent)
{
    audioSettings().getParentDirectory().createDirectory();
    // A tag cut off in the middle, bytes that are no XML, and an empty file.
    for (const char* damaged : { "<DEVICESETUP deviceType=\"ALSA\" audioOutput", "\x01\x02garbage", "" })
    {
        ASSERT_TRUE(audioSettings().replaceWithText(damaged));
        openWindow();
        auto& manager = mainComponent().getDeviceManager();
        // The default device, or none on a machine without sound; never a
        // device from the damaged text.
        if (auto* device = manager.getCurrentAudioDevice())
        {
            EXPECT_NE(device->getName(), "Studio Interface");
        }
        // The manager returns no state while no device has been chosen explicitly, so null shows
        // that nothing was taken over from the damaged text.
        EXPECT_TRUE(manager.createStateXml() == nullptr);
        // Each text needs a start of its own, as the file is read only then.
        closeWindow();
    }
}

TEST_F(PreferencesTest, WithoutASoundDeviceTheEditorSaysSoAndWorksSilently)
{
    window = std::make_unique<CMainWindow>(CMainComponent::DeviceFailures::report);
    window->showWithDefaultToolbar();
    if (mainComponent().getDeviceManager().getCurrentAudioDevice() != nullptr)
        GTEST_SKIP() << "this machine has a sound device";
    auto* alert = open_alerts::waitFor(2000);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getName(), "Vorla Sampler Editor");
    const auto message = open_alerts::messageOf(*alert);
    EXPECT_TRUE(message.startsWith(CMainComponent::noSoundDeviceMessage({}).upToFirstOccurrenceOf("\n", false, false)))
        << message;
    EXPECT_TRUE(message.contains("\"Preferences...\"")) << message;
    open_alerts::closeAll();

    // Notes still reach the keyboard; no device asks for blocks.
    mainComponent().getAudioHost().midiCallback().handleIncomingMidiMessage(nullptr,
                                                                            juce::MidiMessage::noteOn(1, 60, 0.8f));
    EXPECT_TRUE(mainComponent().getKeyboardState().isNoteOn(1, 60));
    mainComponent().getAudioHost().midiCallback().handleIncomingMidiMessage(nullptr, juce::MidiMessage::noteOff(1, 60));
    EXPECT_EQ(open_alerts::waitFor(200), nullptr); // reported once only
}

// The device manager's bare words ("no channels") stay, with what they mean
// and where a device is chosen, in the same box.
TEST(NoSoundDeviceMessage, KeepsTheSystemsTextAndSaysWhatToDo)
{
    for (const juce::String systemText : { "no channels", "Error opening ALSA device", "" })
    {
        const auto message = CMainComponent::noSoundDeviceMessage(systemText);
        // With no system text there is nothing to quote, so the empty case passes here and is
        // checked after the loop.
        EXPECT_TRUE(message.contains("\"" + systemText + "\"") || systemText.isEmpty()) << message;
        EXPECT_TRUE(message.contains("plays no sound")) << message;
        EXPECT_TRUE(message.contains("\"Preferences...\"")) << message;
    }
    EXPECT_FALSE(CMainComponent::noSoundDeviceMessage({}).contains("said")) << "no empty quotation";
}
