#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's command ids. Each id is also the id of its toolbar item.
namespace EditorCommands
{
enum : int
{
    save = 4097,
    saveAs = 4098,
    exportInstrument = 4099,
    addGroup = 4100,
    addSamples = 4101,
    toggleTableMapView = 4104,
    playerGuiEditor = 4106,
    importExs = 4107,
    preferences = 4108,
    exitApplication = 4109,
    about = 4110,
    documentation = 4111,
    checkForUpdates = 4112,
    newDocument = 4113,
    openDocument = 4114,
    firstRecentFile = 4115,
    lastRecentFile = 4117, // only three recent-file slots have a command target
    undo = 4118,
    redo = 4119,
    importSfzOrPreset = 4120,
    exportSfz = 4121,
    exportDecentPreset = 4122,
    toggleWaveform = 4123,
    snapLoopToZeroCrossing = 4124,
    findBetterLoop = 4125,
    crossfadeLoop = 4126,
};

constexpr int firstCommand = save;
constexpr int lastCommand = crossfadeLoop;
constexpr int recentFileSlots = lastRecentFile - firstRecentFile + 1;

// A separator follows every menu item whose command carries this flag.
constexpr int separatorAfterFlag = juce::ApplicationCommandInfo::readOnlyInKeyEditor;

// Registers every command in menu order: the fixed File commands, one command
// per recent file (at most recentFileSlots; name = its file name, separator
// after the last), "Exit",
// then the Edit and Help commands.
void registerAll(juce::ApplicationCommandManager& manager, const juce::StringArray& recentFilePaths);

// The toolbar's items in order, separators included.
juce::Array<int> toolbarItemIds();
} // namespace EditorCommands
