#include "editor/AppSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
// Sets XDG_CONFIG_HOME (or unsets it for null) for the life of the object.
class ConfigHome
{
public:
    explicit ConfigHome(const char* value) : previous(std::getenv("XDG_CONFIG_HOME"))
    {
        set(value);
    }
    ~ConfigHome() { set(previous.has_value() ? previous->c_str() : nullptr); }

private:
    static void set(const char* value)
    {
        if (value != nullptr)
            ::setenv("XDG_CONFIG_HOME", value, 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    std::optional<std::string> previous;
};

juce::File home()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}
} // namespace

// The settings follow the desktop's convention, not a folder in the home
// folder that every chooser shows.
TEST(SettingsFolder, LiesInTheDesktopsConfigFolder)
{
    const auto custom = home().getChildFile("elsewhere").getFullPathName();
    struct Case
    {
        const char* name;
        const char* configHome;
        juce::File expected;
    };
    const Case cases[] = {
        { "Set", custom.toRawUTF8(), juce::File(custom).getChildFile("Vorla Sampler Editor") },
        { "Unset", nullptr, home().getChildFile(".config/Vorla Sampler Editor") },
        { "Empty", "", home().getChildFile(".config/Vorla Sampler Editor") },
        { "RelativeIsIgnored", "relative/config", home().getChildFile(".config/Vorla Sampler Editor") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ConfigHome configHome(c.configHome);
        EXPECT_EQ(AppSettings::settingsFolder(), c.expected);
        EXPECT_EQ(AppSettings::applicationOptions().getDefaultFile(), c.expected.getChildFile("appsettings.dat"));
        EXPECT_EQ(AppSettings::audioSettingsFile(), c.expected.getChildFile("audiosettings.xml"));
    }
}

// A folder from an earlier version is moved once, with its files; a folder
// already at the new place is never replaced.
TEST(SettingsFolder, OldFolderInTheHomeFolderIsMovedOnce)
{
    ConfigHome configHome(home().getChildFile("config-for-move").getFullPathName().toRawUTF8());
    const auto oldFolder = AppSettings::oldSettingsFolder();
    const auto newFolder = AppSettings::settingsFolder();
    EXPECT_EQ(oldFolder, home().getChildFile("Vorla Sampler Editor"));
    newFolder.getParentDirectory().deleteRecursively();
    oldFolder.deleteRecursively();

    {
        juce::PropertiesFile::Options options = AppSettings::applicationOptions();
        options.folderName = oldFolder.getFullPathName();
        juce::PropertiesFile old(options);
        old.setValue("recentfiles", "/music/Piano.vx2");
        ASSERT_TRUE(old.save());
    }
    ASSERT_TRUE(oldFolder.getChildFile("audiosettings.xml").replaceWithText("<DEVICESETUP/>"));

    EXPECT_TRUE(AppSettings::moveOldSettingsFolder());
    EXPECT_FALSE(oldFolder.exists());
    EXPECT_EQ(AppSettings::openApplicationSettings()->getValue("recentfiles"), "/music/Piano.vx2");
    EXPECT_EQ(AppSettings::audioSettingsFile().loadFileAsString(), "<DEVICESETUP/>");
    EXPECT_FALSE(AppSettings::moveOldSettingsFolder()) << "nothing left to move";

    // Both present: the new one is kept as it is, the old one left alone.
    ASSERT_TRUE(oldFolder.createDirectory());
    ASSERT_TRUE(oldFolder.getChildFile("audiosettings.xml").replaceWithText("<OLD/>"));
    EXPECT_FALSE(AppSettings::moveOldSettingsFolder());
    EXPECT_EQ(AppSettings::audioSettingsFile().loadFileAsString(), "<DEVICESETUP/>");
    EXPECT_TRUE(oldFolder.exists());

    oldFolder.deleteRecursively();
    newFolder.getParentDirectory().deleteRecursively();
}
