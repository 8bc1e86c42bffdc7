#include "EditorWindowFixture.h"
#include "editor/CKeyboard.h"
#include "editor/CTabbar.h"
#include "editor/EditorCommands.h"

using MainWindowTest = EditorWindowFixture;

namespace
{
// The window as the window manager frames it: the stored position is that of
// the frame, and the size limits apply to the framed window.
juce::Rectangle<int> framedBounds(CMainWindow& window)
{
    // A component's bounds leave out the native title bar and borders. With a 30 pixel title bar,
    // a window at y = 130 has its frame at y = 100. Without a peer, or while the frame size is
    // still unknown, the plain bounds stand in for the frame.
    if (auto* peer = window.getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            return frame->addedTo(window.getBounds());
    return window.getBounds();
}
} // namespace

TEST_F(MainWindowTest, TitleNamesTheDocumentOrUntitled)
{
    auto& window = openWindow();
    EXPECT_EQ(window.getName(), "Untitled - Vorla Sampler Editor");
    // The file doesn't have to exist: the title comes from the path alone, less folder and
    // extension.
    mainComponent().setDocumentPath("/x/Piano.vx2");
    EXPECT_EQ(window.getName(), "Piano - Vorla Sampler Editor");
}

TEST_F(MainWindowTest, FirstStartOpensAtTheDefaultBoundsWithTheTable)
{
    auto& window = openWindow();
    // The default position is that of the frame, while the default size below is that of the
    // window inside it.
    EXPECT_EQ(framedBounds(window).getPosition(), juce::Point<int>(50, 100));
    EXPECT_EQ(window.getWidth(), 1100);
    EXPECT_EQ(window.getHeight(), 700);
    EXPECT_TRUE(mainComponent().getSampleTable().isVisible());
    EXPECT_FALSE(mainComponent().getMapView().isVisible());
    auto& panel = mainComponent().getParameterPanel();
    EXPECT_EQ(panel.getSectionNames(), juce::StringArray({ "Instrument Properties", "Group Properties", "Sample Properties" }));
    for (int section = 0; section < 3; ++section)
        EXPECT_FALSE(panel.isSectionOpen(section)) << section;
}

TEST_F(MainWindowTest, WindowCannotBeMadeSmallerThan1000By700)
{
    auto& window = openWindow();
    auto* constrainer = window.getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_EQ(constrainer->getMinimumWidth(), 1000);
    EXPECT_EQ(constrainer->getMinimumHeight(), 700);
    EXPECT_EQ(constrainer->getMaximumWidth(), 10000);
    EXPECT_EQ(constrainer->getMaximumHeight(), 10000);

    // setBounds() would bypass the constrainer; this call goes through it, so a request for 400 x
    // 300 ends at the minimum.
    window.setBoundsConstrained({ 60, 60, 400, 300 });
    EXPECT_EQ(framedBounds(window).getWidth(), 1000);
    EXPECT_EQ(framedBounds(window).getHeight(), 700);
    EXPECT_TRUE(window.isResizable());
}

TEST_F(MainWindowTest, ChildrenSitAtTheirLayoutBounds)
{
    auto& window = openWindow();
    window.setSize(1300, 900);
    auto& main = mainComponent();
    // Measured from the main component rather than taken from setSize(), so the expected bounds
    // follow the size it really got.
    const int w = main.getWidth();
    const int h = main.getHeight();
    ASSERT_GT(w, 1000);

    EXPECT_EQ(window.getToolbar().getBounds(), juce::Rectangle<int>(0, 0, window.getWidth(), 50));
    EXPECT_EQ(main.getTabbar().getBounds(), juce::Rectangle<int>(0, 50, w, 28));
    // The panel starts 5 pixels below the tab bar, 50 + 28 + 5 = 83, and ends 10 above the bottom.
    // With w = 1300 it covers x 1000 to 1295, and the keyboard 10 to 990.
    EXPECT_EQ(main.getParameterPanel().getBounds(), juce::Rectangle<int>(w - 300, 83, 295, h - 93));
    EXPECT_EQ(main.getKeyboard().getBounds(), juce::Rectangle<int>(10, h - 70, w - 320, 60));
    // The 128 MIDI notes have 75 white keys: ten full octaves of 7, and 5 more from note 120 to
    // 127. At w = 1300 a key is 980 / 75, about 13.07 pixels wide.
    EXPECT_FLOAT_EQ(main.getKeyboard().getKeyWidth(), (float)(w - 320) / 75.0f);
    // The area ends at 88 + h - 158 = h - 70, exactly where the keyboard begins. Table and map
    // share it, since one is hidden while the other shows.
    const juce::Rectangle<int> viewArea(10, 88, w - 320, h - 158);
    EXPECT_EQ(main.getMapView().getBounds(), viewArea);
    EXPECT_EQ(main.getSampleTable().getBounds(), viewArea);
}

TEST_F(MainWindowTest, ToggleViewSwapsTableAndMapAndStoresTheChoice)
{
    openWindow();
    auto& main = mainComponent();
    main.performCommand(EditorCommands::toggleTableMapView);
    EXPECT_TRUE(main.getMapView().isVisible());
    EXPECT_FALSE(main.getSampleTable().isVisible());
    EXPECT_TRUE(main.getAppSettings().getBoolValue("mapview"));

    main.performCommand(EditorCommands::toggleTableMapView);
    EXPECT_FALSE(main.getMapView().isVisible());
    EXPECT_TRUE(main.getSampleTable().isVisible());
    EXPECT_FALSE(main.getAppSettings().getBoolValue("mapview"));
}

TEST_F(MainWindowTest, MapViewChoiceIsShownAtTheNextStart)
{
    openWindow();
    mainComponent().performCommand(EditorCommands::toggleTableMapView);
    closeWindow();

    EXPECT_TRUE(readSettings()->getBoolValue("mapview"));
    openWindow();
    EXPECT_TRUE(mainComponent().getMapView().isVisible());
    EXPECT_FALSE(mainComponent().getSampleTable().isVisible());
}

TEST_F(MainWindowTest, SectionsRecentFilesAndWindowAreStoredOnCloseAndRestored)
{
    const auto project = juce::File::createTempFile(".vx2");
    ASSERT_TRUE(project.create());

    openWindow();
    auto& panel = mainComponent().getParameterPanel();
    // A mixed pattern, so that a single stored value for the whole panel couldn't pass.
    panel.setSectionOpen(0, true);
    panel.setSectionOpen(1, false);
    panel.setSectionOpen(2, true);
    mainComponent().getRecentFiles().addFile(project);
    // Has to be read before closeWindow(), since the window is gone afterwards.
    const auto boundsAtClose = window->getBounds();
    closeWindow();

    const auto settingsFile = AppSettings::applicationOptions().getDefaultFile();
    EXPECT_EQ(settingsFile.getFileName(), "appsettings.dat");
    juce::MemoryBlock stored;
    ASSERT_TRUE(settingsFile.loadFileAsData(stored));
    EXPECT_EQ(juce::String::fromUTF8((const char*)stored.getData(), 4), "PROP"); // binary properties

    const auto settings = readSettings();
    EXPECT_TRUE(settings->getBoolValue("property0"));
    EXPECT_FALSE(settings->getBoolValue("property1"));
    EXPECT_TRUE(settings->getBoolValue("property2"));
    EXPECT_EQ(settings->getValue("recentfiles"), project.getFullPathName());
    // More text follows the bounds in the stored value, so only the beginning is compared.
    EXPECT_TRUE(settings->getValue("window").startsWith(boundsAtClose.toString())) << settings->getValue("window");

    openWindow();
    auto& restored = mainComponent().getParameterPanel();
    EXPECT_TRUE(restored.isSectionOpen(0));
    EXPECT_FALSE(restored.isSectionOpen(1));
    EXPECT_TRUE(restored.isSectionOpen(2));
    ASSERT_EQ(mainComponent().getRecentFiles().getNumFiles(), 1);
    EXPECT_EQ(mainComponent().getRecentFiles().getFile(0), project);
    project.deleteFile();
}

TEST_F(MainWindowTest, MovedWindowReopensWhereItWasLeftAtEveryStart)
{
    // A roomy window, and one shrunk to the smallest framed size.
    for (const auto moveTo : { juce::Rectangle<int>(120, 140, 1200, 800), juce::Rectangle<int>(60, 60, 400, 300) })
    {
        SCOPED_TRACE(moveTo.toString().toStdString());
        openWindow();
        // The window manager frames and moves windows asynchronously; bounds read before it has
        // finished could still change.
        waitForWindowManager();
        window->setBoundsConstrained(moveTo);
        waitForWindowManager();
        const auto leftAt = window->getBounds();
        closeWindow();
        const auto storedText = readSettings()->getValue("window");
        EXPECT_TRUE(storedText.startsWith(leftAt.toString() + " ")) << storedText;

        // Two starts, because an error of one frame size at restoring would move or grow the
        // window again at each start. The stored text must stay the same too, or the drift would
        // show up later.
        for (int start = 1; start <= 2; ++start)
        {
            SCOPED_TRACE("start " + std::to_string(start));
            openWindow();
            waitForWindowManager();
            EXPECT_EQ(window->getBounds(), leftAt);
            EXPECT_GE(framedBounds(*window).getWidth(), 1000);
            EXPECT_GE(framedBounds(*window).getHeight(), 700);
            closeWindow();
            EXPECT_EQ(readSettings()->getValue("window"), storedText);
        }
    }
}

TEST_F(MainWindowTest, AudioSettingsLiveBesideTheApplicationSettings)
{
    openWindow();
    const auto audioFile = AppSettings::audioSettingsFile();
    EXPECT_EQ(audioFile.getFileName(), "audiosettings.xml");
    EXPECT_EQ(audioFile.getParentDirectory(), settingsFolder());
    EXPECT_EQ(settingsFolder().getFileName(), "Vorla Sampler Editor");
    EXPECT_TRUE(settingsFolder().isDirectory()); // created at start-up
}

TEST_F(MainWindowTest, AddGroupAddsAnUntitledTabAndMakesItCurrent)
{
    openWindow();
    auto& main = mainComponent();
    main.performCommand(EditorCommands::addGroup);

    auto& instrument = main.getInstrument();
    ASSERT_EQ(instrument.groups.size(), 2u);
    EXPECT_EQ(instrument.groups[1]->name, "Untitled Group");
    EXPECT_EQ(selection().currentGroup(), instrument.groups[1].get());
    EXPECT_EQ(main.getTabbar().getNumTabs(), 2);
    EXPECT_EQ(main.getTabbar().getCurrentTabIndex(), 1);
    EXPECT_EQ(main.getTabbar().getCurrentTabName(), "Untitled Group");
}

TEST_F(MainWindowTest, NewDocumentResetsToOneGroupAndAnUntitledTitle)
{
    openWindow();
    auto& main = mainComponent();
    // A second group and a path give the command something to reset; on a fresh document most of
    // these checks would pass without it.
    main.getInstrument().addGroup("Second");
    main.setDocumentPath("/x/Piano.vx2");

    main.performCommand(EditorCommands::newDocument);
    EXPECT_EQ(main.getInstrument().groups.size(), 1u);
    EXPECT_EQ(main.getTabbar().getNumTabs(), 1);
    EXPECT_EQ(main.getTabbar().getCurrentTabName(), "Default Group");
    EXPECT_TRUE(main.getDocumentPath().isEmpty());
    EXPECT_FALSE(main.isModified());
    EXPECT_EQ(window->getName(), "Untitled - Vorla Sampler Editor");
}

TEST_F(MainWindowTest, SelectingATabMakesItsGroupCurrent)
{
    openWindow();
    auto& main = mainComponent();
    main.performCommand(EditorCommands::addGroup);
    main.getTabbar().setCurrentTabIndex(0);
    EXPECT_EQ(selection().currentGroup(), main.getInstrument().groups[0].get());
}
