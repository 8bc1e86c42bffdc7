/*
 * Maps a command id to the name of an embedded PNG and decodes that PNG into a drawable. The name
 * is looked up at run time, so a misspelt one still compiles and only leaves its command without
 * an icon.
 */
#include "editor/ToolbarIcons.h"

#include "editor/EditorCommands.h"

#include <VorlaResources.h>

const char* toolbarIconResourceName(int commandId)
{
    using namespace EditorCommands;
    switch (commandId)
    {
    case newDocument:
        return "document_new_png";
    case openDocument:
        return "document_open_png";
    case save:
        return "document_save_png";
    case saveAs:
        return "document_save_as_png";
    case exportInstrument:
        return "export_instrument_png";
    case playerGuiEditor:
        return "player_gui_editor_png";
    case addGroup:
        return "add_group_png";
    case addSamples:
        return "add_samples_png";
    case toggleTableMapView:
        return "toggle_view_png";
    case preferences:
        return "preferences_png";
    case about:
        return "about_png";
    default:
        return "";
    }
}

std::unique_ptr<juce::Drawable> createToolbarIcon(int commandId)
{
    int size = 0;
    const char* data = VorlaResources::getNamedResource(toolbarIconResourceName(commandId), size);
    // An unknown name gives no data, which is how a command without an icon ends up with null.
    if (data == nullptr)
        return nullptr;
    // Data that is no readable image also gives null.
    return juce::Drawable::createFromImageData(data, (size_t)size);
}
