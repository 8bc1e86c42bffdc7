// The panel of a layout holding every kind of control, drawn on a real
// display: what a user would see at chosen points.
#include "PlayerTestSupport.h"

#include <gtest/gtest.h>

using namespace playertest;

namespace
{
// Colours as drawn may differ by a few steps (antialiasing, stretching).
::testing::AssertionResult near(juce::Colour actual, juce::Colour expected, int tolerance = 12)
{
    const int difference = std::max({ std::abs(actual.getRed() - expected.getRed()),
                                      std::abs(actual.getGreen() - expected.getGreen()),
                                      std::abs(actual.getBlue() - expected.getBlue()) });
    if (difference <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toDisplayString(true) << " is not near " << expected.toDisplayString(true);
}

int pixelsLike(const juce::Image& shot, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += near(shot.getPixelAt(x, y), colour, 40) ? 1 : 0;
    return count;
}
} // namespace

TEST(PlayerScreenshot, EveryKindOfControlIsDrawnWhereTheLayoutPutsIt)
{
    MInstrument instrument;
    instrument.layoutText = seedLayout("every-control.xml");
    instrument.params.themeColour = 0xff336699;
    CPlayerGUI panel(&instrument);
    panel.loadLayout();
    ASSERT_EQ(panel.controls.size(), 10);
    // Nothing feeds the meters: held, they stay full while the window shows.
    for (auto* meter : panel.meters)
        meter->setHold();
    panel.setTopLeftPosition(40, 40);
    panel.addToDesktop(0);
    panel.setVisible(true);
    pumpMessages(200);

    const juce::Image shot = panel.createComponentSnapshot(panel.getLocalBounds(), true, 1.0f);
    ASSERT_EQ(shot.getBounds(), juce::Rectangle<int>(0, 0, 400, 300));
    const auto saved = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("vorla-player-panel.png");
    saved.deleteFile();
    juce::FileOutputStream out(saved);
    juce::PNGImageFormat().writeImageToStream(shot, out);
    std::printf("panel drawn to %s\n", saved.getFullPathName().toRawUTF8());

    // The built-in background stretched over 400 x 300: its dark title bar on
    // top, its orange rule at 40 / 242 of the height, its keyboard bed below.
    EXPECT_TRUE(near(shot.getPixelAt(300, 20), juce::Colour(0xff1c2024)));
    EXPECT_TRUE(near(shot.getPixelAt(300, 50), juce::Colour(0xffe0a030), 40));
    EXPECT_TRUE(near(shot.getPixelAt(395, 290), juce::Colour(0xff121417), 30));

    // Text button in its layout colour, away from its caption.
    EXPECT_TRUE(near(shot.getPixelAt(144, 30), juce::Colour(0xff2040c0), 30));
    // Image button: the released half of the built-in strip, centred in 30 x 30.
    EXPECT_TRUE(near(shot.getPixelAt(245, 25), juce::Colour(0xffd03030), 30));
    EXPECT_FALSE(near(shot.getPixelAt(245, 25), juce::Colour(0xffffe0e0), 30)) << "not the pressed half";
    // Plain knob: its outline arc in the layout's red.
    EXPECT_GT(pixelsLike(shot, { 10, 50, 50, 50 }, juce::Colour(0xffff0000)), 20);
    // Image knob naming no image: the light grey placeholder over its bounds.
    EXPECT_TRUE(near(shot.getPixelAt(85, 75), juce::Colour(0xffd3d3d3), 4));
    // Combo box in its layout background colour.
    EXPECT_GT(pixelsLike(shot, { 110, 50, 100, 20 }, juce::Colour(0xff00c0c0)), 500);
    // Keyboard: white keys at the bottom of its area, none below it.
    EXPECT_TRUE(near(shot.getPixelAt(14, 275), juce::Colours::white, 40));
    // Fader at value 1: the strip's released button at the top of its track.
    EXPECT_TRUE(near(shot.getPixelAt(308, 58), juce::Colour(0xffd03030), 30));
    EXPECT_FALSE(near(shot.getPixelAt(308, 140), juce::Colour(0xffd03030), 60));
    // Meters at level 0: full, red on top and green below.
    EXPECT_TRUE(near(shot.getPixelAt(330, 51), juce::Colour(0xffff3030), 30));
    EXPECT_TRUE(near(shot.getPixelAt(331, 60), juce::Colour(0xff30e040), 30));
    EXPECT_TRUE(near(shot.getPixelAt(340, 60), juce::Colour(0xff30e040), 30));

    panel.removeFromDesktop();
}
