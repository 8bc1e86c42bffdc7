#include "editor/AppSettings.h"

namespace AppSettings
{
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

std::unique_ptr<juce::PropertiesFile> openApplicationSettings()
{
    return std::make_unique<juce::PropertiesFile>(applicationOptions());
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
