#include "editor/CDocumentEdits.h"
#include "editor/CKeyboard.h"
#include "editor/CUIListener.h"
#include "support/EngineTestKit.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace
{
struct RecordingUIListener : public CUIListener
{
    void addSamples(int, const juce::StringArray*) override {}
    void deleteSample(MSample*, bool) override {}
    void deleteGroup(MGroup*) override {}
    void toggleGroupActive(MGroup*) override {}
    void namesChanged() override {}
    void refreshAll() override {}
    void selectionChanged(bool) override {}
    void samplesChanged(bool remap) override { remaps.push_back(remap); }
    void parametersChanged(bool) override {}
    void sampleRegionsChanged() override {}
    std::vector<bool> remaps;
};

// Keeps one entry per notification, so the size counts the edits and each entry holds the scope
// bits of one.
struct EditCounter : public CDocumentEdits::Listener
{
    void documentEdited(unsigned scope) override { scopes.push_back(scope); }
    std::vector<unsigned> scopes;
};

// A keyboard on its own, over an instrument with one sample mapped to keys
// 48..59 with root 52.
struct KeyboardFixture : public ::testing::Test
{
    KeyboardFixture()
    {
        instrument = makeInstrument();
        SampleSetup setup;
        setup.keyLow = 48;
        setup.keyHigh = 59;
        setup.rootKey = 52;
        sample = addSample(*instrument, *instrument->groups.front(), sine(1000, 440.0), setup);
        edits = std::make_unique<CDocumentEdits>(*instrument, editCounter);
        selection().selectOnly(sample);
        keyboard = std::make_unique<CKeyboard>(state, *instrument, listener, *edits);
        keyboard->setSize(1280, 60);
    }

    CSelection& selection() { return edits->getSelection(); }

    juce::Colour pixel(int x, int y)
    {
        // Each call paints anew at scale 1, so image pixels equal component coordinates and a
        // changed selection shows without a repaint.
        const auto image = keyboard->createComponentSnapshot(keyboard->getLocalBounds(), true, 1.0f);
        return image.getPixelAt(x, y);
    }

    // Where the lower part of a white key and the upper part of a black key show.
    juce::Point<int> whiteKeyPoint(int note) { return { (int)(note * 10.0f + 5.0f), 55 }; }
    // (the lowest eighth of a black key shows its fill without the highlight)
    juce::Point<int> blackKeyPoint(int note) { return { (int)(note * 10.0f + 6.0f), 40 }; }

    std::unique_ptr<MInstrument> instrument;
    MSample* sample = nullptr;
    juce::MidiKeyboardState state;
    RecordingUIListener listener;
    EditCounter editCounter;
    std::unique_ptr<CDocumentEdits> edits;
    std::unique_ptr<CKeyboard> keyboard;
};
} // namespace

// A white key fills its own column and half of each neighbouring black one, plus a pixel: C and F
// grow only to the right, E and B only to the left, D, G and A both ways. Key 62 starts at 620 - 5
// = 615 and is 10 + 10 + 1 = 21 wide, so it ends at 636.
TEST_F(KeyboardFixture, KeysLieOnTheMapColumns)
{
    struct Case
    {
        int note;
        float start, end;
    };
    // kw = 1280 / 128 = 10
    const Case cases[] = {
        { 60, 600.0f, 616.0f }, // C: n kw .. + 10 + 5 + 1
        { 65, 650.0f, 666.0f }, // F
        { 62, 615.0f, 636.0f }, // D: n kw - 5 .. + 10 + 10 + 1
        { 67, 665.0f, 686.0f }, // G
        { 69, 685.0f, 706.0f }, // A
        { 64, 635.0f, 651.0f }, // E: n kw - 5 .. + 10 + 5 + 1
        { 71, 705.0f, 721.0f }, // B
        { 61, 611.0f, 622.0f }, // black: n kw + 1 .. + 10 + 1
        { 0, 0.0f, 16.0f },
        { 127, 1265.0f, 1286.0f }, // G
        { 126, 1261.0f, 1272.0f }, // black
    };
    for (const auto& c : cases)
    {
        const auto range = keyboard->getKeyPosition(c.note, 123.0f); // the key width is ignored
        EXPECT_FLOAT_EQ(range.getStart(), c.start) << c.note;
        EXPECT_FLOAT_EQ(range.getEnd(), c.end) << c.note;
    }

    keyboard->setSize(1000, 60); // kw = 7.8125, truncated 7
    EXPECT_FLOAT_EQ(keyboard->getKeyPosition(60, 0.0f).getStart(), 468.75f);
    // The start uses the exact column width, 60 * 7.8125, while the length adds the truncated 7,
    // the exact half column and the extra pixel, which ends the key at 480.65625.
    EXPECT_FLOAT_EQ(keyboard->getKeyPosition(60, 0.0f).getEnd(), 468.75f + 7.0f + 3.90625f + 1.0f);
    keyboard->setSize(0, 60);
    for (int note = 0; note < 128; ++note)
        EXPECT_GE(keyboard->getKeyPosition(note, 0.0f).getLength(), 0.0f) << note;
}

TEST_F(KeyboardFixture, CKeysAreLabelledWithOctaveNumbersOrNamesByWidth)
{
    struct Case
    {
        int width, note;
        const char* label;
    };
    // The number is note / 12 - 2, so 60 gives 3 and 0 gives -2. The letter joins it only above
    // 1300 pixels, and keys other than C stay blank.
    const Case cases[] = {
        { 1300, 60, "3" }, { 1300, 0, "-2" }, { 1300, 62, "" }, { 1280, 120, "8" },
        { 1301, 60, "C3" }, { 1301, 72, "C4" }, { 1301, 61, "" },
    };
    for (const auto& c : cases)
    {
        keyboard->setSize(c.width, 60);
        EXPECT_EQ(keyboard->getWhiteNoteText(c.note), juce::String(c.label)) << c.width << " " << c.note;
    }
}

TEST_F(KeyboardFixture, OneSelectedSampleShowsRootAndRangeInColour)
{
    const juce::Colour red(CKeyboard::rootKeyColour), skyBlue(CKeyboard::rangeWhiteColour),
        grey(CKeyboard::rangeBlackColour);
    struct Case
    {
        int note;
        bool white;
        juce::Colour selected;
    };
    const Case cases[] = {
        { 52, true, red },     { 48, true, skyBlue }, { 59, true, skyBlue },
        { 49, false, grey },   { 58, false, grey },   { 60, true, juce::Colours::white },
        { 47, true, juce::Colours::white },
    };
    ASSERT_EQ(selection().samplesOf(*instrument->groups.front()).size(), 1u);
    for (const auto& c : cases)
    {
        const auto at = c.white ? whiteKeyPoint(c.note) : blackKeyPoint(c.note);
        EXPECT_EQ(pixel(at.x, at.y).toString(), c.selected.toString()) << c.note;
    }
    // The black keys outside the range keep their usual colour.
    const auto outside = pixel(blackKeyPoint(61).x, blackKeyPoint(61).y);
    EXPECT_LT(outside.getBrightness(), 0.3f);

    // Two selected samples, or none: no colours.
    auto* second = addSample(*instrument, *instrument->groups.front(), sine(1000, 440.0));
    selection().setSamplesOf(*instrument->groups.front(), { sample, second });
    EXPECT_EQ(pixel(whiteKeyPoint(52).x, whiteKeyPoint(52).y).toString(), juce::Colours::white.toString());
    selection().setSamplesOf(*instrument->groups.front(), {});
    EXPECT_EQ(pixel(whiteKeyPoint(52).x, whiteKeyPoint(52).y).toString(), juce::Colours::white.toString());
    EXPECT_LT(pixel(blackKeyPoint(49).x, blackKeyPoint(49).y).getBrightness(), 0.3f);
}

TEST_F(KeyboardFixture, PressedKeyShowsTheKeyDownColourOverTheSelection)
{
    state.noteOn(1, 52, 1.0f);
    const auto down = pixel(whiteKeyPoint(52).x, whiteKeyPoint(52).y);
    EXPECT_NE(down.toString(), juce::Colour(CKeyboard::rootKeyColour).toString());
    const auto overlay = keyboard->findColour(juce::MidiKeyboardComponent::keyDownOverlayColourId);
    // The expected colour is the overlay blended on plain white: a pressed root key drops its red
    // instead of letting it show through.
    EXPECT_EQ(down.toString(), juce::Colours::white.overlaidWith(overlay).toString());
}

TEST_F(KeyboardFixture, RightClickSetsTheRootKeyAsAnUndoableEditWithoutPlaying)
{
    const auto click = [&](int note, juce::ModifierKeys::Flags button)
    {
        const auto at = whiteKeyPoint(note).toFloat();
        const auto time = juce::Time::getCurrentTime();
        const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(button),
                                 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, keyboard.get(), keyboard.get(), time, at, time, 1, false);
        return keyboard->mouseDownOnKey(note, e);
    };
    EXPECT_FALSE(click(64, juce::ModifierKeys::rightButtonModifier)) << "a right click plays nothing";
    EXPECT_EQ(sample->params.rootKey, 64);
    ASSERT_EQ(editCounter.scopes.size(), 1u);
    EXPECT_NE(editCounter.scopes[0] & EditScope::mapping, 0u) << "the map, table and keyboard refresh";
    EXPECT_TRUE(click(60, juce::ModifierKeys::leftButtonModifier)) << "a left click plays";
    EXPECT_EQ(sample->params.rootKey, 64);
    click(64, juce::ModifierKeys::rightButtonModifier); // the same key: no change, no step
    ASSERT_TRUE(edits->undo());
    EXPECT_EQ(sample->params.rootKey, 52);
    EXPECT_FALSE(edits->canUndo());

    selection().setSamplesOf(*instrument->groups.front(), {});
    click(70, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(sample->params.rootKey, 52) << "no selected sample, nothing to change";
    EXPECT_TRUE(listener.remaps.empty()) << "the edit path refreshes, not the listener";
}
