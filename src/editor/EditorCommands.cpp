#include "editor/EditorCommands.h"

#include "editor/PathText.h"

namespace EditorCommands
{
namespace
{
struct CommandDefinition
{
    int id;
    const char* category;
    const char* name;
    int keyCode; // 0: no default key
    int modifiers;
    bool separatorAfter;
};

// The Command key on macOS, Ctrl elsewhere.
constexpr int ctrl = juce::ModifierKeys::commandModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;
// No command can clash with this value, because the real ids start at 4097.
constexpr int recentFilesHere = 0; // marks where the recent-file commands go

void registerCommand(juce::ApplicationCommandManager& manager, const CommandDefinition& definition)
{
    juce::ApplicationCommandInfo info(definition.id);
    // The short name also serves as the command's description.
    info.setInfo(definition.name, definition.name, definition.category, definition.separatorAfter ? separatorAfterFlag : 0);
    if (definition.keyCode != 0)
        info.addDefaultKeypress(definition.keyCode, juce::ModifierKeys(definition.modifiers));
    // The table has room for one key per command, so the second one is added here; Ctrl+Shift+Z
    // keeps working beside it.
    if (definition.id == redo)
        info.addDefaultKeypress('y', juce::ModifierKeys(ctrl)); // the other common redo key
    manager.registerCommand(info);
}

void registerRecentFiles(juce::ApplicationCommandManager& manager, const juce::StringArray& paths)
{
    // Only the slots before Undo have ids of their own: a longer stored list
    // would otherwise take over Undo and Redo.
    const int count = juce::jmin(paths.size(), recentFileSlots);
    // Two stored paths take the ids 4115 and 4116, and the second carries the separator. An empty
    // list registers nothing, and the separator after Preferences then stands directly before
    // Exit.
    for (int i = 0; i < count; ++i)
    {
        // The definition only holds a pointer into this string, so name has to live until
        // registerCommand has copied the text.
        const auto name = lastPathComponent(paths[i]);
        registerCommand(manager, { firstRecentFile + i, "File", name.toRawUTF8(), 0, 0, i == count - 1 });
    }
}
} // namespace

void registerAll(juce::ApplicationCommandManager& manager, const juce::StringArray& recentFilePaths)
{
    // Menu order: the registration order within each category.
    const CommandDefinition commands[] = {
        { newDocument, "File", "New", 'n', ctrl, false },
        { openDocument, "File", "Open...", 'o', ctrl, false },
        { importExs, "File", "Import EXS24 file ...", 'e', ctrl, false },
        { importSfzOrPreset, "File", "Import SFZ or DecentSampler...", 0, 0, false },
        { save, "File", "Save", 's', ctrl, false },
        { saveAs, "File", "Save As...", 's', ctrl | shift, true },
        { exportInstrument, "File", "Export...", juce::KeyPress::F5Key, 0, false },
        { exportSfz, "File", "Export As SFZ...", 0, 0, false },
        { exportDecentPreset, "File", "Export As DecentSampler...", 0, 0, true },
        { preferences, "File", "Preferences...", ',', ctrl, true },
        { recentFilesHere, "File", "", 0, 0, false },
        { exitApplication, "File", "Exit", 0, 0, false },
        { addGroup, "Edit", "Add Group", juce::KeyPress::F2Key, 0, false },
        { addSamples, "Edit", "Add Samples...", juce::KeyPress::F3Key, 0, true },
        { toggleTableMapView, "Edit", "Toggle Table/Map View", juce::KeyPress::F4Key, 0, false },
        { toggleWaveform, "Edit", "Show Waveform", juce::KeyPress::F6Key, 0, false },
        { snapLoopToZeroCrossing, "Edit", "Snap Loop to Zero Crossing", 0, 0, false },
        { findBetterLoop, "Edit", "Find Better Loop", 0, 0, false },
        { crossfadeLoop, "Edit", "Crossfade Loop...", 0, 0, true },
        { playerGuiEditor, "Edit", "Player GUI Editor ...", juce::KeyPress::F7Key, 0, true },
        { undo, "Edit", "Undo", 'z', ctrl, false },
        { redo, "Edit", "Redo", 'z', ctrl | shift, false },
        { about, "Help", "About Vorla Sampler...", 0, 0, false },
        { checkForUpdates, "Help", "Check For Updates...", 0, 0, false },
        { documentation, "Help", "Documentation...", juce::KeyPress::F1Key, 0, false },
    };

    for (const auto& definition : commands)
    {
        if (definition.id == recentFilesHere)
            registerRecentFiles(manager, recentFilePaths);
        else
            registerCommand(manager, definition);
    }
}

juce::Array<int> toolbarItemIds()
{
    // A JUCE id for a dividing bar, not a command, so it may appear several times in the list.
    constexpr int separator = juce::ToolbarItemFactory::separatorBarId;
    return { newDocument,        openDocument, save,        saveAs,     exportInstrument,
             playerGuiEditor,    separator,    addGroup,    addSamples, separator,
             toggleTableMapView, separator,    preferences, about };
}
} // namespace EditorCommands
