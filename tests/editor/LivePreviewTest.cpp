#include "LivePreviewSupport.h"
#include "ModalScript.h"
#include "editor/CTabbar.h"
#include "editor/EditorCommands.h"
#include "engine/MInstrumentEngineState.h"

#include <functional>

using namespace engine_test;

namespace
{
// The device callback, called as the sound card would call it, with no device
// open so that nothing else renders meanwhile.
class LivePreviewTest : public LivePreviewFixture
{
protected:
    // The order counts: the base empties the settings folder before the window is opened, and the
    // device is closed once the window exists, since opening it may have started one.
    void SetUp() override
    {
        LivePreviewFixture::SetUp();
        openWithSine();
        mainComponent().getDeviceManager().closeAudioDevice();
        deviceBlocks(1); // the engine's block clock starts now
    }

    std::vector<float> deviceBlocks(int blocks, int frames = 512)
    {
        std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames)), all;
        float* outputs[2] = { left.data(), right.data() };
        for (int b = 0; b < blocks; ++b)
        {
            mainComponent().getAudioHost().deviceCallback().audioDeviceIOCallbackWithContext(nullptr, 0, outputs, 2,
                                                                                             frames, {});
            all.insert(all.end(), left.begin(), left.end());
        }
        return all;
    }

    void midi(const juce::MidiMessage& message)
    {
        mainComponent().getAudioHost().midiCallback().handleIncomingMidiMessage(nullptr, message);
    }

    juce::MidiKeyboardState& keyboardState() { return mainComponent().getKeyboardState(); }
};
} // namespace

TEST_F(LivePreviewTest, MidiNoteSoundsAtItsPitchShowsOnTheKeyboardAndStops)
{
    midi(juce::MidiMessage::noteOn(1, 81, static_cast<juce::uint8>(104)));
    EXPECT_TRUE(keyboardState().isNoteOn(1, 81));
    const auto sound = deviceBlocks(16);
    EXPECT_NEAR(measureFrequency(sound, 600), pitchOf(81), 2.0);
    // Through the keyboard state's float velocity: 104 arrives as 103.
    EXPECT_EQ(engineState(mainComponent().getInstrument()).engine->noteVelocity[81], 103);

    midi(juce::MidiMessage::noteOff(1, 81));
    EXPECT_FALSE(keyboardState().isNoteOn(1, 81));
    deviceBlocks(8);
    EXPECT_EQ(peak(deviceBlocks(2)), 0.0f);
}

TEST_F(LivePreviewTest, NoteOnWithVelocityZeroEndsTheNote)
{
    midi(juce::MidiMessage::noteOn(3, 57, static_cast<juce::uint8>(100)));
    EXPECT_NEAR(measureFrequency(deviceBlocks(16), 600), pitchOf(57), 1.0);
    // In MIDI a note-on with velocity 0 stands for a note-off. It goes to channel 3, where the
    // note was started, because the keyboard state keeps notes per channel.
    midi(juce::MidiMessage::noteOn(3, 57, static_cast<juce::uint8>(0)));
    EXPECT_FALSE(keyboardState().isNoteOn(3, 57));
    deviceBlocks(8);
    EXPECT_EQ(peak(deviceBlocks(2)), 0.0f);
}

TEST_F(LivePreviewTest, OtherMessagesReachTheEngineUnchangedAndNotTheKeyboard)
{
    auto& engine = *engineState(mainComponent().getInstrument()).engine;
    midi(juce::MidiMessage::controllerEvent(1, 7, 0));
    midi(juce::MidiMessage::pitchWheel(2, 0));
    midi(juce::MidiMessage::programChange(1, 9));
    const juce::uint8 sysex[] = { 0x7E, 0x7F, 0x09, 0x01 };
    midi(juce::MidiMessage::createSysExMessage(sysex, 4));
    deviceBlocks(1);
    EXPECT_FLOAT_EQ(mainComponent().getInstrument().params.volume, -60.0f);
    EXPECT_EQ(engine.currentProgram, 9);
    EXPECT_LT(engine.bendTarget, 0.9f);
    for (int note = 0; note < 128; ++note)
        EXPECT_FALSE(keyboardState().isNoteOnForChannels(0xFFFF, note)) << note;
}

TEST_F(LivePreviewTest, ClickOnTheOnScreenKeyboardPlaysTheKey)
{
    ASSERT_TRUE(x.isAvailable());
    x.press(keyboard(), keyPoint(57), 1);
    EXPECT_TRUE(XInput::waitUntil([&] { return keyboardState().isNoteOn(1, 57); }));
    EXPECT_NEAR(measureFrequency(deviceBlocks(16), 600), pitchOf(57), 1.0);
    x.release(1);
    EXPECT_TRUE(XInput::waitUntil([&] { return !keyboardState().isNoteOn(1, 57); }));
    deviceBlocks(8);
    EXPECT_EQ(peak(deviceBlocks(2)), 0.0f);
}

TEST_F(LivePreviewTest, ComputerKeyZPlaysKey48)
{
    ASSERT_TRUE(x.isAvailable());
    keyboard().grabKeyboardFocus();
    x.key(XK_z, true);
    EXPECT_TRUE(XInput::waitUntil([&] { return keyboardState().isNoteOn(1, 48); }));
    // Key 48 is 21 below the root: 440 * 2^(-21 / 12) is about 130.8 Hz.
    EXPECT_NEAR(measureFrequency(deviceBlocks(24), 600), pitchOf(48), 0.5);
    x.key(XK_z, false);
    EXPECT_TRUE(XInput::waitUntil([&] { return !keyboardState().isNoteOn(1, 48); }));

    x.key(XK_p, true); // the last mapped key: 48 + 28
    EXPECT_TRUE(XInput::waitUntil([&] { return keyboardState().isNoteOn(1, 76); }));
    x.key(XK_p, false);
}

// The computer keys play whenever the main window has the focus: after a
// task ended (nothing focused) and after clicks on the map, a tab or the
// panel, as well as with the on-screen keyboard focused.
TEST_F(LivePreviewTest, ComputerKeysPlayWhicheverPartOfTheWindowHasTheFocus)
{
    ASSERT_TRUE(x.isAvailable());
    auto& main = mainComponent();
    // The command toggles, so it may run only while the map is hidden; otherwise it would hide the
    // view that a case clicks on.
    if (!main.getMapView().isVisible())
        main.performCommand(EditorCommands::toggleTableMapView);
    const auto click = [this](juce::Component& component, juce::Point<int> at)
    {
        x.press(component, at, 1);
        x.release(1);
        XInput::pump(200);
    };
    struct Case
    {
        const char* name;
        std::function<void()> focus;
    };
    const Case cases[] = {
        { "NothingFocused", [] { juce::Component::unfocusAllComponents(); } },
        { "MapClicked", [&] { click(main.getMapView(), { 5, 5 }); } },
        { "TabClicked",
          [&]
          {
              auto* tab = main.getTabbar().getTabButton(0);
              // This ASSERT leaves only the lambda; the key check after it still runs.
              ASSERT_NE(tab, nullptr);
              click(*tab, tab->getLocalBounds().getCentre());
          } },
        { "PanelClicked",
          [&] { click(main.getParameterPanel(), { main.getParameterPanel().getWidth() / 2, 10 }); } },
        { "KeyboardFocused", [this] { keyboard().grabKeyboardFocus(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.focus();
        x.key(XK_z, true);
        EXPECT_TRUE(XInput::waitUntil([&] { return keyboardState().isNoteOn(1, 48); }));
        x.key(XK_z, false);
        // Waiting for the note's end keeps the cases apart: a key 48 still down would let the next
        // case pass without its own key press.
        EXPECT_TRUE(XInput::waitUntil([&] { return !keyboardState().isNoteOn(1, 48); }));
    }
}

// A text box that takes typing keeps the letters: they play nothing.
TEST_F(LivePreviewTest, ComputerKeysTypeIntoATextBoxInsteadOfPlaying)
{
    ASSERT_TRUE(x.isAvailable());
    auto& panel = mainComponent().getParameterPanel();
    // A component must be showing to take the focus, so the section is opened before its slider is
    // used.
    panel.setSectionOpen(0, true);
    XInput::pump(100);
    // A slider's value box, opened for typing as a click opens it.
    auto* slider = ModalScript::findChild<juce::Slider>(panel);
    ASSERT_NE(slider, nullptr);
    slider->showTextBox();
    // The text editor exists only while the box is open, so it is looked up after showTextBox.
    auto* textBox = ModalScript::findChild<juce::TextEditor>(*slider);
    ASSERT_NE(textBox, nullptr);
    textBox->grabKeyboardFocus();
    ASSERT_TRUE(textBox->hasKeyboardFocus(false));

    x.key(XK_z, true);
    // There is no event to wait for when nothing should happen, so a fixed 300 ms passes before
    // the check.
    XInput::pump(300);
    EXPECT_FALSE(keyboardState().isNoteOn(1, 48));
    x.key(XK_z, false);
    EXPECT_TRUE(textBox->hasKeyboardFocus(false));
}

// A group made with Add Group is "Always Selected": it is shown selected at
// once and its samples play from the first note.
TEST_F(LivePreviewTest, AnAlwaysSelectedGroupFromAddGroupIsSelectedAndPlaysAtOnce)
{
    auto& main = mainComponent();
    auto& instrument = main.getInstrument();
    instrument.groups.front()->params.disabled = 1; // only the new group may sound
    main.addUntitledGroup();
    ASSERT_EQ(instrument.groups.size(), 2u);
    MGroup* added = instrument.groups.back().get();
    EXPECT_EQ(added->params.selectionMode, kAlwaysSelected);
    EXPECT_TRUE(instrument.isActive(added));
    XInput::pump(100);
    EXPECT_EQ(main.getTabbar().getTabBackgroundColour(1), juce::Colour(CTabbar::activeColour));

    SampleSetup setup;
    setup.rootKey = 69;
    setup.loopMode = kLoopUntilEnd;
    addSample(instrument, *added, engine_test::sine(44100, 440.0), setup);
    main.refreshAll();
    midi(juce::MidiMessage::noteOn(1, 76, static_cast<juce::uint8>(100)));
    EXPECT_NEAR(measureFrequency(deviceBlocks(16), 600), pitchOf(76), 2.0);
    midi(juce::MidiMessage::noteOff(1, 76));

    // Undone and done again, it comes back selected.
    main.getDocumentEdits().undo();
    main.getDocumentEdits().redo();
    // The group is looked up again: undo took out the one that added points to, so that pointer
    // may no longer be the group in the instrument.
    EXPECT_TRUE(instrument.isActive(instrument.groups.back().get()));
}

TEST_F(LivePreviewTest, RightClickMovesTheRootKeyOfTheOneSelectedSampleAndPlaysNothing)
{
    ASSERT_TRUE(x.isAvailable());
    ASSERT_EQ(selection().samplesOf(*mainComponent().getInstrument().groups.front()).size(), 1u);
    x.press(keyboard(), keyPoint(62), 3);
    EXPECT_FALSE(keyboardState().isNoteOn(1, 62));
    x.release(3);
    EXPECT_TRUE(XInput::waitUntil([&] { return sine->params.rootKey == 62; }));
    EXPECT_EQ(peak(deviceBlocks(4)), 0.0f);

    // With no selected sample a right click changes nothing.
    selection().setSamplesOf(*mainComponent().getInstrument().groups.front(), {});
    x.press(keyboard(), keyPoint(65), 3);
    x.release(3);
    EXPECT_EQ(sine->params.rootKey, 62);
    EXPECT_EQ(peak(deviceBlocks(4)), 0.0f);
}
