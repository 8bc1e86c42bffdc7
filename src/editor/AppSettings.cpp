#include "editor/AppSettings.h"

#include "engine/RegularFileRead.h"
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

juce::PropertiesFile::Options applicationOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "appsettings";
    options.filenameSuffix = "dat";
    options.folderName = "Vorla Sampler Editor";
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
