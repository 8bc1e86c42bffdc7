/*
 * Checks the petal angles as plain data, then runs the real message loop to watch the highlighted
 * petal wait, advance and stop as the overlay is shown and hidden.
 */
#include "editor/CLoadingComponent.h"
#include "editor/CSpinner.h"

#include <gtest/gtest.h>

TEST(Spinner, PetalAnglesAreThirteenTwelfthsOfATurn)
{
    const auto angles = CSpinner::petalAngles();
    ASSERT_EQ(angles.size(), 13u);
    EXPECT_EQ(angles.front(), 0.0f);
    // Twelve steps of 0.0833 make 0.9996, just short of a whole 1.0.
    EXPECT_NEAR(angles.back(), 0.9996f, 1e-4f);
}

TEST(Spinner, DarkPetalRunsRoundWhileShownAndStopsWhenHidden)
{
    CLoadingComponent overlay;
    overlay.setBounds(0, 0, 800, 600);
    // 375 is (800 - 50) / 2, centred across; 237 lies 38 above the vertical centre of 275.
    EXPECT_EQ(overlay.getSpinner().getBounds(), juce::Rectangle<int>(375, 237, 50, 50));
    EXPECT_EQ(overlay.getHintText(), "Please wait...");
    overlay.addToDesktop(0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    EXPECT_EQ(overlay.getSpinner().highlightedPetal(), 0); // not shown yet
    overlay.setVisible(true);

    // 75 ms per petal: index 1, 2, ... 12, then 1 again.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(400);
    // 400 ms at 75 ms each is about five steps; the wide range allows for timer delays.
    const int shown = overlay.getSpinner().highlightedPetal();
    EXPECT_GE(shown, 2);
    EXPECT_LE(shown, 12);

    overlay.setVisible(false);
    const int stopped = overlay.getSpinner().highlightedPetal();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    EXPECT_EQ(overlay.getSpinner().highlightedPetal(), stopped);
    overlay.removeFromDesktop();
}
