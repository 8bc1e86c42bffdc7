// The demo instrument, opened as ./run.sh opens it and played at once: the
// computer keys whenever the main window has the focus, the on-screen keys,
// and the key switches that choose between the pad and the plucks.
#include "e2e/ScreenText.h"
#include "e2e/SoundJudgement.h"
#include "e2e/UserSession.h"

namespace
{
// The demo's samples sound at 262.5 Hz on their root key 60.
constexpr double demoRootFrequency = 262.5;
constexpr int demoRootKey = 60;
constexpr int holdMs = 800;

double demoPitch(int key)
{
    return noteFrequency(key, demoRootKey, demoRootFrequency);
}

class DemoPlayingTest : public UserSession
{
protected:
    void openDemo()
    {
        startEditor({ { demoProject().getFullPathName().toStdString() }, true, {} });
        ASSERT_NE(mainWindow("^Demo - Vorla Sampler Editor$").id, 0u) << "the demo did not open";
        ASSERT_TRUE(waitFor([&] { return editorMessages().empty(); }, 5000)) << "a box showed on opening the demo";
    }
};

// Where the user's last click went before pressing z, in the main
// component's coordinates (w, h its size).
struct ClickBefore
{
    const char* what;
    std::function<juce::Point<int>(int w, int h)> where;
};
} // namespace

TEST_F(DemoPlayingTest, ComputerKeysPlayRightAfterOpeningAndAfterClicksAnywhereInTheWindow)
{
    openDemo();
    const std::vector<ClickBefore> steps {
        { "nothing: the project has just opened", nullptr },
        { "the on-screen keyboard", [](int w, int h) { return juce::Point<int>(10 + (w - 320) / 2, h - 20); } },
        { "the sample list", [](int w, int h) { return juce::Point<int>(10 + (w - 320) / 2, 88 + (h - 158) * 3 / 4); } },
        { "a group tab", [](int, int) { return juce::Point<int>(40, 64); } },
        { "the parameter panel", [](int w, int h) { return juce::Point<int>(w - 150, h - 30); } },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(std::string("last click on ") + step.what);
        if (step.where)
        {
            const auto content = contentArea();
            clickInContent(step.where(content.getWidth(), content.getHeight()));
        }
        const auto note = hear(playComputerKey("z", holdMs), holdMs);
        EXPECT_TRUE(soundedAt(note, demoPitch(48))) << "z after a click on " << step.what;
        if (std::string(step.what).rfind("nothing", 0) == 0)
            screenshot("played-note", main);
    }
}

TEST_F(DemoPlayingTest, OnScreenKeysPlayAndTheKeySwitchesChooseTheGroup)
{
    openDemo();
    // The pad sustains while the key is held; the plucks die away.
    const auto pad = hear(playScreenKey(60, holdMs), holdMs);
    EXPECT_TRUE(soundedAt(pad, demoPitch(60))) << "the pad on key 60";
    EXPECT_GT(pad.sustain, 0.5) << "the pad did not sustain";

    x.click(keyboardPoint(25)); // the plucks' key switch
    const auto pluck = hear(playScreenKey(67, holdMs), holdMs);
    EXPECT_TRUE(soundedAt(pluck, demoPitch(67))) << "a pluck on key 67";
    EXPECT_LT(pluck.sustain, 0.35) << "the key switch C#1 did not choose the plucks";

    x.click(keyboardPoint(24)); // back to the pad
    const auto padAgain = hear(playScreenKey(64, holdMs), holdMs);
    EXPECT_TRUE(soundedAt(padAgain, demoPitch(64))) << "the pad on key 64";
    EXPECT_GT(padAgain.sustain, 0.5) << "the key switch C1 did not choose the pad again";
}

TEST_F(DemoPlayingTest, TheKeySwitchTabsAndTheKeyboardNameTheSameNotes)
{
    if (!screen_text::isAvailable())
        GTEST_SKIP() << "needs tesseract (scripts/setup.sh installs it)";
    openDemo();
    const auto screen = x.captureScreen();
    const auto content = contentArea();
    const auto picture = screen.getClippedImage(content);
    const auto tabs = screen_text::read(picture.getClippedImage({ 0, 50, content.getWidth(), 28 }));
    // The tab of the pad names its key switch, note 24.
    const auto open = tabs.indexOf("Pad (");
    ASSERT_GE(open, 0) << "tabs read as: " << tabs;
    auto tabNote = tabs.substring(open + 5).upToFirstOccurrenceOf(")", false, false).trim();
    // After the note's letter only digits follow; the text reader takes a
    // zero there for the letter O now and then.
    tabNote = tabNote.substring(0, 1) + tabNote.substring(1).replaceCharacter('O', '0').replaceCharacter('o', '0');

    // The keyboard's label under the C of note 24.
    const float keyWidth = static_cast<float>(content.getWidth() - 320) / 128.0f;
    const auto keyX = 10 + static_cast<int>(24.0f * keyWidth);
    const juce::Rectangle<int> label(keyX - 1, content.getHeight() - 24, static_cast<int>(keyWidth * 2) + 2, 14);
    const auto keyboardLabel = screen_text::readLabel(picture.getClippedImage(label));
    screenshot("tabs-and-keyboard", main);
    // Either both name the note, or the keyboard gives the octave that the
    // tab's name carries.
    const auto octave = tabNote.retainCharacters("-0123456789");
    EXPECT_TRUE(keyboardLabel == tabNote || keyboardLabel == octave)
        << "the tab says the key switch is " << tabNote << "; the keyboard labels that key " << keyboardLabel;
}
