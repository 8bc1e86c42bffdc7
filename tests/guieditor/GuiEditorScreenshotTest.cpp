// The editor as a user sees it: the panel, the outline of the selection and
// the property rows beside it.
#include "GuiEditorFixture.h"

namespace
{
using GuiEditorScreenshotTest = GuiEditorFixture;

TEST_F(GuiEditorScreenshotTest, SelectionIsOutlinedOverThePanelBesideItsRows)
{
    auto* knob = addFromMenu("Knob", { 30, 60 });
    ASSERT_NE(knob, nullptr);
    pump(200);

    const juce::Image shot = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    const auto saved = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("vorla-gui-editor.png");
    saved.deleteFile();
    juce::FileOutputStream out(saved);
    juce::PNGImageFormat().writeImageToStream(shot, out);
    std::printf("editor drawn to %s\n", saved.getFullPathName().toRawUTF8());

    // The black outline runs along the knob's top edge, over the dark title
    // bar of the built-in background only where the knob is.
    const auto isBlack = [&shot](int x, int y) { return shot.getPixelAt(x, y).getPerceivedBrightness() < 0.05f; };
    int outlined = 0;
    for (int x = 32; x < 68; ++x)
        outlined += isBlack(x, 60) ? 1 : 0;
    EXPECT_GT(outlined, 30);
    // The rows fill the strip right of the panel, a different picture from the panel's.
    EXPECT_NE(shot.getPixelAt(600, 5), shot.getPixelAt(5, 5));
    EXPECT_EQ(editor->getPropertyPanel().getScreenBounds().getX(), panel().getScreenBounds().getRight());
}
} // namespace
