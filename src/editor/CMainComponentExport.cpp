// The main component's export: the "Export Instrument" dialog, the file
// chooser, the player copy and the background write of the instrument file.
#include "editor/CMainComponent.h"

#include "editor/EditorMessages.h"
#include "export/CExportDlg.h"
#include "export/ExportSettings.h"
#include "export/PlayerPlacement.h"
#include "export/PlayerTypes.h"
#include "export/PluginsFolderLookup.h"
#include "guieditor/CGUIEditor.h"

namespace
{
// The first characters that fit the dialog's name fields.
juce::String fieldText(const std::string& utf8)
{
    return fromUtf8(utf8).substring(0, CExportDlg::maxNameLength);
}

// Fills the dialog from the instrument and the settings of the last export.
void prepare(CExportDlg& dialog, const MInstrument& instrument, const juce::PropertiesFile& settings)
{
    dialog.nameEditor.setText(fieldText(instrument.name), false);
    dialog.vendorEditor.setText(fieldText(instrument.vendor), false);
    const int storedType = settings.getIntValue(ExportSettings::playerType, 0);
    if (storedType > 0 && dialog.typeBox.indexOfItemId(storedType) >= 0)
        dialog.typeBox.setSelectedId(storedType, juce::dontSendNotification);
    dialog.playerToggle.setToggleState(settings.getBoolValue(ExportSettings::includePlayer, true),
                                       juce::sendNotificationSync);
}

// Where the file chooser starts: the last export's folder, else the system's
// plug-in folder, else the home folder (a bare name has no folder here).
juce::File startFolder(const juce::PropertiesFile& settings)
{
    auto folder = settings.getValue(ExportSettings::exportFolder);
    if (folder.isEmpty())
        folder = registeredPluginsFolder();
    if (folder.isEmpty() || !juce::File::isAbsolutePath(folder))
        return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    return juce::File(folder);
}
} // namespace

void CMainComponent::exportInstrument()
{
    if (isTaskRunning())
        return;

    CExportDlg dialog;
    juce::AlertWindow window(
        "Export Instrument",
        "Uncheck the player generation below if you just want to add this instrument to an existing player.",
        juce::MessageBoxIconType::InfoIcon, this);
    window.addButton("Export", 1, juce::KeyPress(juce::KeyPress::returnKey));
    window.addButton("Cancel", 2, juce::KeyPress(juce::KeyPress::escapeKey));
    window.addCustomComponent(&dialog);
    prepare(dialog, instrument, *appSettings);
    const bool accepted = window.runModalLoop() == 1;
    // The dialog is done with: it must not stay on screen behind the chooser.
    window.setVisible(false);
    if (!accepted)
        return;

    PlayerPlacement placement;
    placement.withPlayer = dialog.playerToggle.getToggleState();
    placement.type = dialog.typeBox.getSelectedId();
    placement.name = dialog.nameEditor.getText();
    placement.vendor = dialog.vendorEditor.getText();
    placement.playerFolder = playerFolder;
    placement.instrument = &instrument;

    // The player is named after the plug-in name just typed; an instrument
    // file alone after the instrument.
    const auto baseName = placement.withPlayer && placement.name.trim().isNotEmpty() ? placement.name.trim()
                                                                                      : fromUtf8(instrument.name);
    const auto suggestedName = juce::File::createLegalFileName(baseName) +
                               PlayerTypes::suggestedExtension(placement.withPlayer, placement.type);
    juce::FileChooser chooser("Export Instrument", startFolder(*appSettings).getChildFile(suggestedName), "*.*");
    // The extension of the file really written is added after the chooser,
    // so that file is the one asked about.
    if (!chooser.browseForFileToSave(false))
        return;
    placement.chosen = chooser.getResult();
    for (const auto& target : placement.filesAtChosenPath())
        if (!confirmReplacing(target, this))
            return;
    appSettings->setValue(ExportSettings::exportFolder, placement.chosen.getParentDirectory().getFullPathName());

    const auto instrumentPath = placement.place();
    if (instrumentPath.isEmpty())
        showEditorMessage("Cannot find Vorla Sampler Player", this);
    juce::StringArray copies;
    if (placement.withPlayer && instrumentPath.isNotEmpty())
        for (const auto& copy : placement.playerCopies())
            copies.add(copy.getFullPathName());
    exportedPlayer = copies.joinIntoString("\n");
    startExportTask(instrumentPath);

    appSettings->setValue(ExportSettings::playerType, placement.type);
    appSettings->setValue(ExportSettings::includePlayer, placement.withPlayer);
}

juce::String CMainComponent::exportDoneMessage(const juce::String& instrumentFile, const juce::String& playerCopy)
{
    auto text = juce::String("The instrument has been exported.\n\nInstrument file:\n") + instrumentFile;
    if (playerCopy.isNotEmpty())
        text << "\n\nPlayer plug-in:\n" << playerCopy;
    return text;
}

void CMainComponent::startExportTask(const juce::String& path)
{
    if (path.isEmpty())
        return;
    guiEditor->storeLayout(); // the player's panel as the editor shows it
    startTask(TaskMode::exportInstrument, path.endsWith(".vxn") ? path : path + ".vxn");
}
