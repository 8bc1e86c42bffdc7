// The settings files are read only when they are small regular files whose
// XML the bounded reader accepts: a FIFO, a link to a device or a file nested
// too deep starts the editor with the defaults instead of hanging or crashing it.
#include "EditorWindowFixture.h"
#include "support/HostileReads.h"


namespace
{
enum class SettingsFile
{
    application,
    audio
};

struct SettingsCase
{
    HostileRead read;
    SettingsFile file;
};

std::vector<SettingsCase> settingsCases()
{
    std::vector<SettingsCase> cases;
    for (const auto& read : hostileReads())
        for (const auto file : { SettingsFile::application, SettingsFile::audio })
            cases.push_back({ read, file });
    return cases;
}

class HostileSettingsFile : public EditorWindowFixture, public ::testing::WithParamInterface<SettingsCase>
{
protected:
    static juce::File fileOf(SettingsFile file)
    {
        return file == SettingsFile::application ? AppSettings::applicationOptions().getDefaultFile()
                                                 : AppSettings::audioSettingsFile();
    }
};
} // namespace

TEST_P(HostileSettingsFile, EditorStartsWithTheDefaults)
{
    const auto& [read, which] = GetParam();
    const auto file = fileOf(which);
    file.getParentDirectory().createDirectory();
    read.make(file.getFullPathName().toStdString());

    withinOrEnd(15, std::string("the start with a settings file that is ") + read.name, [this] { openWindow(); });

    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(mainComponent().getDeviceManager().createStateXml(), nullptr) << "no state from the file";
    closeWindow();
    if (which == SettingsFile::application)
    {
        // Kept aside, never read again; the settings are written anew.
        EXPECT_TRUE(file.getSiblingFile(file.getFileName() + ".unreadable").exists()
                    || juce::File(file.getSiblingFile(file.getFileName() + ".unreadable")).isSymbolicLink());
        const auto settings = readSettings();
        EXPECT_TRUE(file.existsAsFile());
        EXPECT_TRUE(settings->containsKey(AppSettings::Keys::window));
    }
}

INSTANTIATE_TEST_SUITE_P(AppSettings, HostileSettingsFile, ::testing::ValuesIn(settingsCases()),
                         [](const auto& info)
                         {
                             return std::string(info.param.read.name)
                                    + (info.param.file == SettingsFile::application ? "AsAppSettings"
                                                                                    : "AsAudioSettings");
                         });
