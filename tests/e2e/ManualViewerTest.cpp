// Help > Documentation (F1) on a desktop whose opener finds no PDF viewer:
// xdg-open exits 3, "no method available", and the user is told.
#include "e2e/ScreenText.h"
#include "e2e/UserSession.h"

using ManualViewerTest = UserSession;

TEST_F(ManualViewerTest, AViewerThatFailsIsReported)
{
#ifdef VORLA_NO_MANUAL
    GTEST_SKIP() << "this build has no manual";
#endif
    ASSERT_TRUE(workFolder.getSiblingFile("viewer-fails").create());
    startEditor();
    ASSERT_NE(mainWindow().id, 0u);
    pressInMain("F1");
    ASSERT_TRUE(waitFor([&] { return viewerLog.existsAsFile(); })) << "F1 did not ask the desktop to open the manual";
    EXPECT_TRUE(viewerLog.loadFileAsString().contains("document.pdf")) << viewerLog.loadFileAsString();

    const auto box = waitForEditorMessage(20000);
    ASSERT_NE(box.id, 0u) << "the failed viewer went unreported";
    // The message names the manual, so the user can open it by hand.
    const auto text = textOf(box, "document.pdf");
    screenshot("viewer-failed", box);
    EXPECT_TRUE(screen_text::shows(text, "document.pdf")) << text;
    EXPECT_TRUE(answer(box, "Return"));
}
