// The document side of the main component: new, open, import, save, adding
// and deleting samples and groups, and the CUIListener operations.
#include "editor/CMainComponent.h"

#include "editor/AppSettings.h"
#include "editor/CKeyboard.h"
#include "editor/CLoadingComponent.h"
#include "editor/CMainWindow.h"
#include "editor/CWaveformStrip.h"
#include "editor/EditorMessages.h"
#include "editor/CMapping.h"
#include "editor/CTabbar.h"
#include "editor/EditorCommands.h"
#include "editor/PathText.h"
#include "files/MSoundFile.h"
#include "files/SamplePaths.h"
#include "guieditor/CGUIEditor.h"

//==============================================================================
// The save prompt, New, Open, Import and Save

bool CMainComponent::askToSave(bool quitAfter)
{
    if (!isModified())
        return false;

    const int answer = juce::AlertWindow::showYesNoCancelBox(juce::MessageBoxIconType::QuestionIcon, editorMessageTitle,
                                                             "Do you want to save current instrument?", "Save",
                                                             "Don't Save", "Cancel", this);
    if (answer == 2)
        return false; // "Don't Save": the caller goes on and the changes are dropped
    if (answer == 0)
        return true; // "Cancel": the caller's action is abandoned
    quitAfterSave = quitAfter;
    saveDocument(false);
    return true;
}

void CMainComponent::newDocument()
{
    if (isTaskRunning() || askToSave(false))
        return;
    session.newDocument();
}

void CMainComponent::documentReplaced()
{
    tabbar->rebuildTabs();
    refreshAll();
    updateTitle();
    guiEditor->reloadLayout();
}

void CMainComponent::openDocument(const juce::String& path)
{
    if (isTaskRunning() || askToSave(false))
        return;

    juce::File file(path);
    const bool fromChooser = path.isEmpty();
    if (fromChooser)
    {
        juce::FileChooser chooser("Open Instrument", juce::File(appSettings->getValue(AppSettings::Keys::projectFolder)),
                                  "*.vx2");
        if (!chooser.browseForFileToOpen())
            return;
        file = chooser.getResult();
    }
    else if (!juce::File::isAbsolutePath(path))
    {
        file = juce::File::getCurrentWorkingDirectory().getChildFile(path);
    }

    // The document path, the title and the recent files change when the
    // load succeeds.
    startTask(TaskMode::loadProject, file.getFullPathName());
    if (fromChooser)
        appSettings->setValue(AppSettings::Keys::projectFolder, file.getParentDirectory().getFullPathName());
}

void CMainComponent::openRecentFile(int slot)
{
    // The list is read again, so a file deleted since start-up is skipped.
    const auto paths = AppSettings::existingRecentFiles(*appSettings);
    if (slot < paths.size())
        openDocument(paths[slot]);
}

namespace
{
// The chooser title, the settings key of the folder it starts in and the
// file patterns of an import, by its task.
struct ImportKind
{
    const char* title;
    const char* folderKey;
    const char* patterns;
};

ImportKind importKindOf(TaskMode mode)
{
    if (mode == TaskMode::importExs)
        return { "Append EXS24 into current instrument", AppSettings::Keys::exsFolder, "*.exs" };
    return { "Append SFZ or DecentSampler into current instrument", AppSettings::Keys::importFolder,
             "*.sfz;*.dspreset" };
}
} // namespace

void CMainComponent::importExs()
{
    chooseAndImport(TaskMode::importExs);
}

void CMainComponent::importSfzOrPreset()
{
    chooseAndImport(TaskMode::importText);
}

void CMainComponent::chooseAndImport(TaskMode mode)
{
    if (isTaskRunning())
        return;
    const ImportKind kind = importKindOf(mode);
    juce::FileChooser chooser(kind.title, juce::File(appSettings->getValue(kind.folderKey)), kind.patterns);
    if (chooser.browseForFileToOpen())
        importFile(mode, chooser.getResult());
}

void CMainComponent::importExsFile(const juce::File& file)
{
    importFile(TaskMode::importExs, file);
}

void CMainComponent::importTextFile(const juce::File& file)
{
    importFile(TaskMode::importText, file);
}

void CMainComponent::importFile(TaskMode mode, const juce::File& file)
{
    if (startTask(mode, file.getFullPathName()))
        appSettings->setValue(importKindOf(mode).folderKey, file.getParentDirectory().getFullPathName());
}

void CMainComponent::saveDocument(bool saveAs)
{
    if (isTaskRunning())
        return;
    auto path = getDocumentPath();
    if (path.isEmpty() || saveAs)
    {
        const juce::File folder(appSettings->getValue(AppSettings::Keys::projectFolder));
        const auto startFolder =
            folder.isDirectory() ? folder : juce::File::getSpecialLocation(juce::File::userHomeDirectory);
        const auto suggested = startFolder.getChildFile(fromUtf8(instrument.name) + ".vx2");

        juce::FileChooser chooser(saveAs ? "Save Instrument As" : "Save Instrument", suggested, "*.vx2");
        // The chooser's own overwrite check would look at the name before
        // ".vx2" is added; the file really written is asked about below.
        auto chosen = chooser.browseForFileToSave(false) ? chooser.getResult().getFullPathName() : juce::String();
        if (chosen.isNotEmpty() && !chosen.endsWith(".vx2"))
            chosen += ".vx2";
        if (chosen.isEmpty() || !confirmReplacing(juce::File(chosen), this))
        {
            // A save the quit sequence asked for is abandoned with it.
            quitAfterSave = false;
            return;
        }
        path = chosen;
        appSettings->setValue(AppSettings::Keys::projectFolder,
                              chooser.getResult().getParentDirectory().getFullPathName());
    }
    saveDocumentTo(path);
}

void CMainComponent::saveDocumentTo(const juce::String& path)
{
    setDocumentPath(path);
    guiEditor->storeLayout(); // the player's panel as the editor shows it
    // modified is cleared when the write has succeeded (taskFinished).
    if (!startTask(TaskMode::saveProject, path))
        quitAfterSave = false;
}

//==============================================================================
// Groups and samples

void CMainComponent::addUntitledGroup()
{
    if (isTaskRunning())
        return;
    auto group = std::make_unique<MGroup>();
    group->name = "Untitled Group";
    getDocumentEdits().perform(makeAddGroupEdit(std::move(group)), "Add Group");
}

void CMainComponent::addSamples(int key, const juce::StringArray* files)
{
    if (isTaskRunning())
        return;
    juce::StringArray paths;
    if (files == nullptr)
    {
        juce::FileChooser chooser("Add Samples", juce::File(appSettings->getValue(AppSettings::Keys::sampleFolder)),
                                  "*.wav;*.aif;*.aiff;*.flac;*.ogg;*.caf");
        if (!chooser.browseForMultipleFilesToOpen())
            return;
        for (const auto& file : chooser.getResults())
            paths.add(file.getFullPathName());
    }
    else
    {
        paths = *files;
    }
    const int count = paths.size();
    if (count == 0)
        return;

    sampleMapping.prepare(count, key);
    {
        juce::AlertWindow box("Sample Mapping", "How do you want to arrange the samples?",
                              juce::MessageBoxIconType::QuestionIcon, this);
        box.addCustomComponent(&sampleMapping);
        box.addCustomComponent(&autoMapOptions);
        box.addButton("OK", 1, juce::KeyPress(juce::KeyPress::returnKey));
        box.runModalLoop(); // however it closes, the files are added
        box.removeChildComponent(&sampleMapping);
        box.removeChildComponent(&autoMapOptions);
    }
    const auto request = normalised(sampleMapping.request());
    sampleMapping.showRequest(request);
    if (autoMapOptions.isAutoMap())
    {
        autoMapSamples(paths, request);
        return;
    }

    auto& selection = getDocumentEdits().getSelection();
    if (selection.currentGroup() == nullptr && !instrument.groups.empty())
        selection.setCurrentGroup(instrument.groups.front().get());
    std::vector<std::unique_ptr<MSample>> added;
    for (int i = 0; i < count; ++i)
    {
        const auto path = paths[i];
        const SampleMappingSlot slot = mappingSlot(request, i, count);
        juce::MouseCursor::showWaitCursor();
        auto sample = std::make_unique<MSample>(&instrument, fromNativePath(path.toStdString()));
        juce::MouseCursor::hideWaitCursor();
        if (!sample->loaded || selection.currentGroup() == nullptr)
        {
            showEditorMessage("Unable to load sample:\n" + path, this);
            continue;
        }
        applyMappingSlot(*sample, slot);
        added.push_back(std::move(sample));
        appSettings->setValue(AppSettings::Keys::sampleFolder, juce::File(path).getParentDirectory().getFullPathName());
    }
    if (!added.empty() && selection.currentGroup() != nullptr)
        getDocumentEdits().perform(makeAddSamplesEdit(*selection.currentGroup(), std::move(added)),
                               count == 1 ? "Add Sample" : "Add Samples");
}

void CMainComponent::selectTableRowOfSelection()
{
    const MSample* selected = getDocumentEdits().getSelection().singleSelectedSample();
    if (selected == nullptr)
    {
        sampleTable->deselectAllRows();
        return;
    }
    const auto& samples = getDocumentEdits().getSelection().currentGroup()->samples;
    for (size_t row = 0; row < samples.size(); ++row)
        if (samples[row].get() == selected)
            sampleTable->selectRow((int)row);
}

void CMainComponent::deleteSample(MSample* sample, bool confirm)
{
    auto* group = getDocumentEdits().getSelection().currentGroup();
    if (isTaskRunning() || sample == nullptr || group == nullptr || sample->group != group)
        return;
    if (confirm)
    {
        const auto fileName = lastPathComponent(fromUtf8(sample->storedPath.empty() && sample->source != nullptr
                                                           ? sample->source->path()
                                                           : sample->storedPath));
        if (!juce::NativeMessageBox::showOkCancelBox(juce::MessageBoxIconType::QuestionIcon, editorMessageTitle,
                                                     "Are you sure to delete sample " + fileName + " ?", this))
            return;
    }
    // Takes it off the selection too, stops its voices and rebuilds the cells.
    getDocumentEdits().perform(makeRemoveSamplesEdit(*group, { sample }), "Delete Sample");
}

void CMainComponent::deleteGroup(MGroup* group)
{
    if (isTaskRunning() || group == nullptr)
        return;
    const auto question =
        "Are you sure to delete group " + fromUtf8(group->name) + " ?\nAll samples in it will be deleted too.";
    if (!juce::NativeMessageBox::showOkCancelBox(juce::MessageBoxIconType::QuestionIcon, editorMessageTitle, question, this))
        return;

    // The last group is kept (no edit); removing a group also takes it off
    // the active list, which reports activeGroupsChanged.
    getDocumentEdits().perform(makeRemoveGroupEdit(instrument, *group), "Delete Group");
}

//==============================================================================
// CUIListener

void CMainComponent::toggleGroupActive(MGroup* group)
{
    if (group == nullptr || isTaskRunning())
        return;
    const bool activate = !instrument.isActive(group);
    getDocumentEdits().perform(makeGroupActiveEdit(instrument, *group, activate),
                           activate ? "Select Group" : "Deselect Group");
}

void CMainComponent::namesChanged()
{
    updateTitle();
    tabbar->rebuildTabs();
    session.markModified();
}

// Showing another group or choosing samples changes nothing a file keeps,
// so neither marks the document modified.
void CMainComponent::refreshAll()
{
    rebuildPanels();
    sampleTable->updateContent();
    sampleTable->repaint();
    keyboard->repaint();
    mapView->repaint();
}

void CMainComponent::selectionChanged(bool fromTable)
{
    if (fromTable)
        mapView->repaint();
    else
        selectTableRowOfSelection();
    rebuildPanels();
    keyboard->repaint();
}

// The views and panels make their changes through the document edits, which
// apply what a change needs and report documentEdited; these only refresh.
void CMainComponent::samplesChanged(bool remap)
{
    parameterPanel->refreshAll();
    sampleTable->updateContent();
    sampleTable->repaint();
    keyboard->repaint();
    if (remap)
        mapView->repaint();
}

void CMainComponent::parametersChanged(bool)
{
    parameterPanel->refreshAll();
    keyboard->repaint();
}

void CMainComponent::sampleRegionsChanged()
{
    parameterPanel->refreshAll();
    waveformStrip->refreshMarkers();
}

void CMainComponent::documentEdited(unsigned scope)
{
    if ((scope & (EditScope::structure | EditScope::names)) != 0)
    {
        tabbar->rebuildTabs();
        updateTitle();
    }
    if ((scope & EditScope::structure) != 0)
        rebuildPanels();
    else if ((scope & EditScope::parameters) != 0)
    {
        parameterPanel->refreshAll(); // not rebuilt: a slider may be in the middle of a drag
        waveformStrip->refreshMarkers();
    }
    if ((scope & (EditScope::structure | EditScope::mapping | EditScope::parameters)) != 0)
    {
        sampleTable->updateContent();
        selectTableRowOfSelection();
        sampleTable->repaint();
        mapView->zonesChanged(); // only where zones changed: a drag repaints what moved
        keyboard->repaint();
    }
    if (guiEditor != nullptr)
        guiEditor->documentEdited(scope); // rebuilds its panel unless the edit was its own
    // The session follows with the modified state and sessionStateChanged.
}

void CMainComponent::sessionStateChanged()
{
    mainWindow.getCommandManager().commandStatusChanged();
}

