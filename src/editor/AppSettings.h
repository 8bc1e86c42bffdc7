#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_extra/juce_gui_extra.h>

// The editor's two per-user settings files, both in the folder
// "Vorla Sampler Editor": appsettings.dat (binary properties) and
// audiosettings.xml (the audio device state). On Linux the folder lies where
// the desktop keeps settings: $XDG_CONFIG_HOME, or ~/.config without it.
namespace AppSettings
{
namespace Keys
{
inline constexpr const char* window = "window";
inline constexpr const char* mapView = "mapview";
inline constexpr const char* waveform = "waveform"; // the waveform strip is shown
inline constexpr const char* propertyPrefix = "property"; // + section index 0..2
inline constexpr const char* recentFiles = "recentfiles";
inline constexpr const char* projectFolder = "project folder";
inline constexpr const char* sampleFolder = "sample folder";
inline constexpr const char* exsFolder = "exs folder";
inline constexpr const char* importFolder = "import folder"; // of the last SFZ or preset import
inline constexpr const char* formatExportFolder = "format export folder"; // where the last SFZ or preset export went
inline constexpr const char* missingFolder = "missing folder";
} // namespace Keys

inline constexpr const char* defaultWindowState = "50 100 1100 700";
// Settings files larger than this are not read: they hold a few paths.
inline constexpr size_t maxSettingsFileBytes = 4u << 20;

inline constexpr const char* folderName = "Vorla Sampler Editor";

// The folder of the settings files (and the recovery copy).
juce::File settingsFolder();

// Where earlier versions kept the folder on Linux: the home folder itself.
juce::File oldSettingsFolder();

// Moves the folder from its old place once: only when the old one exists and
// the new one does not yet. True when it was moved.
bool moveOldSettingsFolder();

juce::PropertiesFile::Options applicationOptions();
// The settings, from a file only when it is safe to read: a regular file of
// at most maxSettingsFileBytes holding uncompressed binary properties or XML
// that the bounded reader accepts. Another file is renamed to
// "appsettings.dat.unreadable" (kept, never read again) and the editor
// starts with the defaults.
std::unique_ptr<juce::PropertiesFile> openApplicationSettings();
// The same, for the settings file at a given path.
std::unique_ptr<juce::PropertiesFile> openSettingsFile(const juce::File& file);

// Where the audio device state lives: beside appsettings.dat.
juce::File audioSettingsFile();

// The stored recent files (at most 10) that still exist, most recent first.
juce::StringArray existingRecentFiles(const juce::PropertiesFile& settings);
} // namespace AppSettings
