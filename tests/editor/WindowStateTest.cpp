#include "editor/WindowState.h"

#include <gtest/gtest.h>

namespace
{
using juce::BorderSize;
using juce::Rectangle;

// The frame openbox draws in the GUI tests: a 20-pixel title bar, 1-pixel
// sides and a 5-pixel bottom edge.
const BorderSize<int> titleBarFrame { 20, 1, 5, 1 };
const Rectangle<int> screen { 0, 0, 1600, 1200 };

// The main window's limits, which apply to the framed window, and the
// on-screen margins every resizable window keeps.
void setMainWindowLimits(juce::ComponentBoundsConstrainer& constrainer)
{
    constrainer.setSizeLimits(1000, 700, 10000, 10000);
    constrainer.setMinimumOnscreenAmounts(0x10000, 16, 24, 16);
}
} // namespace

TEST(WindowStateText, ParsesPositionSizeFullScreenAndFrame)
{
    const auto plain = WindowState::parse("50 100 1100 700");
    ASSERT_TRUE(plain.has_value());
    EXPECT_FALSE(plain->fullScreen);
    EXPECT_EQ(plain->client, Rectangle<int>(50, 100, 1100, 700));
    EXPECT_EQ(plain->frame, BorderSize<int>());

    const auto full = WindowState::parse("fs 10 20 1200 800");
    ASSERT_TRUE(full.has_value());
    EXPECT_TRUE(full->fullScreen);
    EXPECT_EQ(full->client, Rectangle<int>(10, 20, 1200, 800));

    const auto framed = WindowState::parse("121 160 1198 775 frame 20 1 5 1");
    ASSERT_TRUE(framed.has_value());
    EXPECT_EQ(framed->client, Rectangle<int>(121, 160, 1198, 775));
    EXPECT_EQ(framed->frame, titleBarFrame);
}

TEST(WindowStateText, DamagedTextGivesNothingAndADamagedFrameIsIgnored)
{
    for (const char* text :
         { "", "window", "1 2 3", "fs", "1 2 0 700", "1 2 1100 -5", "1 2 3000000 700", "-5000000 2 1100 700" })
        EXPECT_FALSE(WindowState::parse(text).has_value()) << text;

    for (const char* text :
         { "120 140 1200 800 frame -3 1 5 1", "120 140 1200 800 frame 20 1 5", "120 140 1200 800 frame 20 1 5 99999" })
    {
        const auto stored = WindowState::parse(text);
        ASSERT_TRUE(stored.has_value()) << text;
        EXPECT_EQ(stored->client, Rectangle<int>(120, 140, 1200, 800)) << text;
        EXPECT_EQ(stored->frame, BorderSize<int>()) << text;
    }
}

TEST(WindowStateText, RequestKeepsTheFrameCornerAndTheClientSize)
{
    const struct
    {
        const char* text;
        bool frameKnown; // whether the window manager has told the frame yet
        Rectangle<int> request;
    } cases[] = {
        // Saved with its frame: the client goes back where it was. While the
        // frame is unknown the window manager hangs the frame at the request.
        { "120 140 1200 800 frame 20 1 5 1", true, { 120, 140, 1200, 800 } },
        { "120 140 1200 800 frame 20 1 5 1", false, { 119, 120, 1200, 800 } },
        // Saved without a frame (the default): x and y are the frame's corner.
        { "50 100 1100 700", false, { 50, 100, 1100, 700 } },
        { "50 100 1100 700", true, { 51, 120, 1100, 700 } },
        // The smallest window: 1000 x 700 with its frame, so the client is smaller.
        { "61 80 998 675 frame 20 1 5 1", false, { 60, 60, 998, 675 } },
        { "61 80 998 675 frame 20 1 5 1", true, { 61, 80, 998, 675 } },
        // Limits apply to the framed window.
        { "61 80 400 300 frame 20 1 5 1", true, { 61, 80, 998, 675 } },
        { "50 100 400 300", false, { 50, 100, 1000, 700 } },
        { "1 21 20000 20000 frame 20 1 5 1", true, { 1, 21, 9998, 9975 } },
        // Kept on the screen: the frame's top edge below the screen's top,
        // at least 16 pixels inside the right edge.
        { "5000 -300 1100 700 frame 20 1 5 1", true, { 1585, 20, 1100, 700 } },
    };
    for (const auto& c : cases)
    {
        const auto stored = WindowState::parse(c.text);
        ASSERT_TRUE(stored.has_value()) << c.text;
        juce::ComponentBoundsConstrainer limits;
        setMainWindowLimits(limits);
        const auto frame = c.frameKnown ? std::optional(titleBarFrame) : std::nullopt;
        EXPECT_EQ(WindowState::boundsToRequest(*stored, frame, limits, screen), c.request)
            << c.text << (c.frameKnown ? " (frame known)" : " (frame unknown)");
    }
}
