#include "editor/AppSettings.h"

#include "files/RegularFileRead.h"
#include "model/XmlFileRead.h"

#include <cstdio>

namespace AppSettings
{
namespace
{
// JUCE reads a properties file with its gzip and recursive XML readers, which
// know no bounds: only plain binary properties or checked XML reach them.
bool isSafeSettingsFile(const juce::File& file)
{
    std::string contents;
    if (!readRegularFile(file.getFullPathName().toStdString(), maxSettingsFileBytes, contents))
        return false;
    return contents.empty() || contents.rfind("PROP", 0) == 0 || parseXmlText(contents) != nullptr;
}
} // namespace

juce::File settingsFolder()
{
#if JUCE_LINUX || JUCE_BSD
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    const auto configHome = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    const auto base = juce::File::isAbsolutePath(configHome)
                          ? juce::File(configHome)
                          : juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config");
    return base.getChildFile(folderName);
#else
    juce::PropertiesFile::Options options;
    options.applicationName = "appsettings";
    options.filenameSuffix = "dat";
    options.folderName = folderName;
    options.osxLibrarySubFolder = "Application Support";
    return options.getDefaultFile().getParentDirectory();
#endif
}

juce::File oldSettingsFolder()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(folderName);
}

bool moveOldSettingsFolder()
{
    const auto oldFolder = oldSettingsFolder();
    const auto newFolder = settingsFolder();
    if (oldFolder == newFolder || !oldFolder.isDirectory() || newFolder.exists())
        return false;
    if (!newFolder.getParentDirectory().createDirectory())
        return false;
    if (oldFolder.moveFileTo(newFolder))
        return true;
    // Another file system: copy, and remove the old folder only once copied.
    if (!oldFolder.copyDirectoryTo(newFolder))
    {
        newFolder.deleteRecursively();
        return false;
    }
    oldFolder.deleteRecursively();
    return true;
}

juce::PropertiesFile::Options applicationOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "appsettings";
    options.filenameSuffix = "dat";
#if JUCE_LINUX || JUCE_BSD
    // JUCE would put the folder in the home folder; an absolute folder name is
    // taken as it is.
    options.folderName = settingsFolder().getFullPathName();
#else
    options.folderName = folderName;
#endif
    options.osxLibrarySubFolder = "Application Support";
    options.ignoreCaseOfKeyNames = true;
    options.storageFormat = juce::PropertiesFile::storeAsBinary;
    options.commonToAllUsers = false;
    options.millisecondsBeforeSaving = 3000;
    return options;
}

std::unique_ptr<juce::PropertiesFile> openSettingsFile(const juce::File& file)
{
    // A dangling link counts as missing; anything else there must be safe.
    if (juce::File(file.getFullPathName()).exists() && !isSafeSettingsFile(file))
    {
        const auto aside = file.getSiblingFile(file.getFileName() + ".unreadable");
        aside.deleteFile();
        if (std::rename(file.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) != 0)
            return std::make_unique<juce::PropertiesFile>(juce::File(), applicationOptions());
    }
    return std::make_unique<juce::PropertiesFile>(file, applicationOptions());
}

std::unique_ptr<juce::PropertiesFile> openApplicationSettings()
{
    return openSettingsFile(applicationOptions().getDefaultFile());
}

juce::File audioSettingsFile()
{
    auto options = applicationOptions();
    options.applicationName = "audiosettings";
    options.filenameSuffix = "xml";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options.getDefaultFile();
}

juce::StringArray existingRecentFiles(const juce::PropertiesFile& settings)
{
    juce::RecentlyOpenedFilesList list;
    list.setMaxNumberOfItems(10);
    list.restoreFromString(settings.getValue(Keys::recentFiles));
    list.removeNonExistentFiles();

    juce::StringArray paths;
    for (int i = 0; i < list.getNumFiles(); ++i)
        paths.add(list.getFile(i).getFullPathName());
    return paths;
}
} // namespace AppSettings
