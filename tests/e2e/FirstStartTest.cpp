// The first start on a new desktop: only the main window shows, a missing
// sound device is explained, and the settings go where the desktop keeps them.
#include "e2e/UserSession.h"

#include <juce_data_structures/juce_data_structures.h>

namespace
{
enum class Before
{
    nothing,              // a new home folder
    emptySettingsFolder,  // the settings folder exists and is empty
    settingsAtOldPlace,   // an earlier version kept them in ~/Vorla Sampler Editor
};

struct FirstStart
{
    const char* name;
    bool soundDevice;
    Before before;
};

const FirstStart firstStarts[] = {
    { "NewHomeWithSound", true, Before::nothing },
    { "EmptySettingsFolderWithoutSound", false, Before::emptySettingsFolder },
    { "SettingsAtTheOldPlace", true, Before::settingsAtOldPlace },
};

juce::PropertiesFile::Options binarySettings()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsBinary;
    options.ignoreCaseOfKeyNames = true;
    return options;
}

class FirstStartTest : public UserSession, public ::testing::WithParamInterface<FirstStart>
{
};
} // namespace

TEST_P(FirstStartTest, OnlyTheMainWindowShowsAndTheSettingsGoToTheConfigFolder)
{
    const auto& row = GetParam();
    const auto remembered = workFolder.getChildFile("Remembered.vx2");
    if (row.before == Before::emptySettingsFolder)
    {
        ASSERT_TRUE(settingsFolder().createDirectory());
    }
    if (row.before == Before::settingsAtOldPlace)
    {
        ASSERT_TRUE(demoProject().copyFileTo(remembered));
        juce::PropertiesFile old(oldSettingsFolder().getChildFile("appsettings.dat"), binarySettings());
        old.setValue("recentfiles", remembered.getFullPathName());
        ASSERT_TRUE(old.save());
    }

    startEditor({ {}, row.soundDevice, {} });
    ASSERT_NE(mainWindow("^Untitled - Vorla Sampler Editor$").id, 0u) << "no main window";

    if (!row.soundDevice)
    {
        // The toolkit's own words, and what they mean to the user.
        const auto box = waitForEditorMessage();
        ASSERT_NE(box.id, 0u) << "nothing says that there is no sound device";
        const auto text = textOf(box, "Preferences");
        screenshot("no-sound-device", box);
        EXPECT_TRUE(text.containsIgnoreCase("no channels")) << text;
        EXPECT_TRUE(text.containsIgnoreCase("Preferences")) << "the box does not say where a device is chosen: " << text;
        EXPECT_TRUE(answer(box, "Return"));
    }
    else
    {
        // Nothing but the main window asks for attention.
        EXPECT_FALSE(waitFor([&] { return !editorMessages().empty(); }, 3000)) << "an unexpected box showed";
    }

    // The windows of commands not yet given stay off the screen; a window
    // lying behind the main one is still a window the user sees.
    EXPECT_FALSE(waitFor([&] { return !x.shownWindows("^(Preference|Preferences|Player GUI Editor)$").empty(); }, 3000))
        << "shown at start: " << juce::StringArray([&] {
               juce::StringArray titles;
               for (const auto& t : x.shownTitles())
                   titles.add(t);
               return titles;
           }()).joinIntoString(", ");
    screenshotScreen("first-start");

    ASSERT_TRUE(quitEditor()) << "the editor did not end when its window was closed";
    EXPECT_TRUE(settingsFolder().getChildFile("appsettings.dat").existsAsFile())
        << "the settings are not in ~/.config/Vorla Sampler Editor";
    EXPECT_FALSE(oldSettingsFolder().exists()) << "a settings folder shows in the home folder";
    if (row.before == Before::settingsAtOldPlace)
    {
        juce::PropertiesFile moved(settingsFolder().getChildFile("appsettings.dat"), binarySettings());
        EXPECT_TRUE(moved.getValue("recentfiles").contains(remembered.getFullPathName()))
            << "the settings of the old place were not taken over";
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, FirstStartTest, ::testing::ValuesIn(firstStarts),
                         [](const auto& info) { return std::string(info.param.name); });
