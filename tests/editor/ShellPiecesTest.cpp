/*
 * Checks small parts of the editor's shell that can be tried without opening its window: text
 * helpers, process and thread settings, and the look and feel. The text helpers run through tables
 * of inputs and expected results, while the painting tests draw into an image in memory and read
 * single pixels back. The tests share no fixture; the raised file limit and the flush-to-zero mode
 * are not reset afterwards.
 */
#include "editor/CEditorApp.h"
#include "editor/CLookAndFeel.h"
#include "editor/CMainComponent.h"
#include "editor/PathText.h"
#include "editor/PlatformSettings.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

// Blanks around the text go first, then one quote from each end if both ends have one. Doubled
// quotes therefore keep their inner pair, and a lone quote stays, since one character cannot be
// both ends of a pair.
TEST(CommandLine, OnePairOfEnclosingQuotesIsRemoved)
{
    const struct
    {
        const char* given;
        const char* opened;
    } cases[] = {
        { "\"/home/me/My Piano.vx2\"", "/home/me/My Piano.vx2" },
        { "/home/me/Piano.vx2", "/home/me/Piano.vx2" },
        { "  \"/a b/c.vx2\"  ", "/a b/c.vx2" },
        { "\"\"/a.vx2\"\"", "\"/a.vx2\"" },
        { "\"/a.vx2", "\"/a.vx2" },
        { "\"", "\"" },
        { "\"\"", "" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(stripEnclosingQuotes(c.given), juce::String(c.opened)) << c.given;
}

// Both slash and backslash separate folders, whatever the platform, and only the last extension is
// dropped: "Old.Strings.vx2" gives "Old.Strings".
TEST(WindowTitle, FileNameWithoutExtensionOrUntitled)
{
    const struct
    {
        const char* path;
        const char* title;
    } cases[] = {
        { "", "Untitled - Vorla Sampler Editor" },
        { "/x/Piano.vx2", "Piano - Vorla Sampler Editor" },
        { "C:\\Sounds\\Grand Piano.vx2", "Grand Piano - Vorla Sampler Editor" },
        { "/x/Old.Strings.vx2", "Old.Strings - Vorla Sampler Editor" },
        { "/x/NoExtension", "NoExtension - Vorla Sampler Editor" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(windowTitleFor(c.path), juce::String(c.title)) << c.path;
}

TEST(AboutBox, ShowsEngineAndEditorVersions)
{
    EXPECT_EQ(CMainComponent::aboutText(), "\nEngine Version: 2.70\nEditor Version: 2.70\n");
}

TEST(UnhandledException, TitleNamesSourceAndLine)
{
    EXPECT_EQ(CEditorApp::exceptionTitle("CTask.cpp", 42), "Vorla Sampler Editor Exception at CTask.cpp line 42");
}

TEST(PlatformSettings, OpenFileLimitIsRaisedTo2048OrTheHardLimit)
{
    rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    const long limit = raiseOpenFileLimit(2048);
    // A hard limit of 1024 gives 1024, one of 4096 gives 2048. Infinity is handled first because,
    // cast to long, it would turn into a negative number and win the minimum. The result may be
    // larger than expected if the limit was already higher.
    const long expected = before.rlim_max == RLIM_INFINITY ? 2048 : std::min<long>(2048, (long)before.rlim_max);
    EXPECT_GE(limit, expected);
}

TEST(PlatformSettings, FlushToZeroIsSetForTheCallingThread)
{
    enableFlushToZeroOnThisThread();
#if defined(__SSE__) || defined(__x86_64__)
    EXPECT_TRUE(isFlushToZeroEnabledOnThisThread());
    // Volatile keeps the compiler from working out the product in advance, without the processor's
    // mode. The product is about 1.0e-43, which a float can hold only as a denormal, as normal
    // ones end near 1.18e-38.
    volatile float tiny = 1.0e-38f;
    EXPECT_EQ(tiny * 1.0e-5f, 0.0f); // a denormal result is flushed
#endif
}

TEST(LookAndFeel, SetsTheEditorColours)
{
    CLookAndFeel lookAndFeel;
    EXPECT_EQ(lookAndFeel.findColour(juce::TextButton::buttonColourId), juce::Colour(0xFFFFFAFA));
    EXPECT_EQ(lookAndFeel.findColour(juce::ScrollBar::thumbColourId), juce::Colour(0xFFD3D3D3));
    EXPECT_EQ(lookAndFeel.findColour(juce::ProgressBar::backgroundColourId), juce::Colour(0xFF00FFFF));
    EXPECT_EQ(lookAndFeel.findColour(juce::ProgressBar::foregroundColourId), juce::Colour(0xFF87CEEB));
    EXPECT_FLOAT_EQ(lookAndFeel.getPopupMenuFont().getHeight(), 15.0f);
}

TEST(LookAndFeel, MenuBarIsGreyAndToolbarIsLeftUnpainted)
{
    CLookAndFeel lookAndFeel;
    juce::MenuBarComponent bar;
    juce::Toolbar toolbar;
    juce::Image image(juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g(image);
        // The toolbar is drawn first, on the cleared image, so a pixel that is still transparent
        // proves that nothing was painted. The menu bar then has to fill the same image up to its
        // last corner.
        lookAndFeel.paintToolbarBackground(g, 40, 20, toolbar);
    }
    EXPECT_EQ(image.getPixelAt(5, 5), juce::Colours::transparentBlack);
    {
        juce::Graphics g(image);
        lookAndFeel.drawMenuBarBackground(g, 40, 20, false, bar);
    }
    EXPECT_EQ(image.getPixelAt(5, 5), juce::Colour(0xFFD3D3D3));
    EXPECT_EQ(image.getPixelAt(39, 19), juce::Colour(0xFFD3D3D3));
}

TEST(LookAndFeel, FocusedComboBoxOutlineUsesTheOutlineColour)
{
    CLookAndFeel lookAndFeel;
    juce::ComboBox box;
    box.setColour(juce::ComboBox::outlineColourId, juce::Colours::red);
    box.setColour(juce::ComboBox::focusedOutlineColourId, juce::Colours::green);
    box.setColour(juce::ComboBox::backgroundColourId, juce::Colours::white);
    box.setSize(100, 20);
    juce::Image image(juce::Image::ARGB, 100, 20, true);
    juce::Graphics g(image);
    lookAndFeel.drawComboBox(g, 100, 20, false, 80, 0, 20, 20, box);
    // Three different colours show which one was used where: x = 0 lies on the outline, x = 40
    // inside the box and left of the button area that starts at 80.
    EXPECT_EQ(image.getPixelAt(0, 10), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(40, 10), juce::Colours::white);
}
