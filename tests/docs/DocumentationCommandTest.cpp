#include "EditorWindowFixture.h"
#include "ModalScript.h"
#include "OpenAlerts.h"
#include "RecordingOpener.h"
#include "XInput.h"
#include "editor/EditorCommands.h"
#include "editor/ManualOpener.h"

namespace
{
// F1 in the main window, as a user presses it.
class DocumentationCommandTest : public EditorWindowFixture
{
protected:
    void TearDown() override
    {
        open_alerts::closeAll();
        if (placedManual)
            manual().deleteFile();
        EditorWindowFixture::TearDown();
    }

    // The command looks beside the running program: here, the test program.
    static juce::File manual() { return ManualOpener::besideExecutable(); }

    // Puts a manual beside the program unless the build already did.
    void placeManual()
    {
        if (manual().existsAsFile())
            return;
        ASSERT_TRUE(manual().replaceWithText("%PDF-1.7\n"));
        placedManual = true;
    }

    void pressF1()
    {
        window->toFront(true);
        x.pump(200);
        x.key(XK_F1, true);
        x.key(XK_F1, false);
        x.pump(200);
    }

    // Presses F1 and answers the one message box it brings; its title and
    // text, or empty when none came. The box is modal: it is read and
    // answered from its own loop.
    juce::String messageAfterF1()
    {
        ModalScript script;
        script.then(script.record(ModalScript::click("OK")));
        pressF1();
        if (!XInput::waitUntil([&] { return script.done(); }) || script.seen.size() != 1)
            return {};
        return script.seen[0];
    }

    XInput x;
    bool placedManual = false;
};
} // namespace

TEST_F(DocumentationCommandTest, F1StartsTheViewerOnTheManualBesideTheProgram)
{
    ASSERT_TRUE(x.isAvailable());
    placeManual();
    RecordingOpener opener;
    openWindow();
    waitForWindowManager();

    pressF1();

    EXPECT_EQ(opener.waitForRecord(), juce::StringArray(juce::String("1"), manual().getFullPathName()));
    EXPECT_EQ(open_alerts::find(), nullptr) << "no message when the viewer starts";
}

TEST_F(DocumentationCommandTest, MissingManualIsSaidInAMessageBox)
{
    ASSERT_TRUE(x.isAvailable());
    ASSERT_FALSE(manual().existsAsFile()) << "the tests run beside no manual";
    RecordingOpener opener;
    openWindow();
    waitForWindowManager();

    EXPECT_EQ(messageAfterF1(), juce::String("Vorla Sampler Editor. ") + ManualOpener::missingMessage(manual()));
    EXPECT_TRUE(opener.recorded().isEmpty());
}

// A viewer that fails (xdg-open without a PDF viewer ends with status 3) gets
// the message the manual promises, naming the file.
TEST_F(DocumentationCommandTest, AViewerThatFailsIsSaidInAMessageBox)
{
    ASSERT_TRUE(x.isAvailable());
    placeManual();
    RecordingOpener opener(3);
    openWindow();
    waitForWindowManager();

    EXPECT_EQ(messageAfterF1(),
              juce::String("Vorla Sampler Editor. ") + ManualOpener::viewerFailedMessage(manual(), 3));
    EXPECT_EQ(opener.recorded(), juce::StringArray(juce::String("1"), manual().getFullPathName()));
}
