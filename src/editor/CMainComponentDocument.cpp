// The document side of the main component: new, open, import, save, adding
// and deleting samples and groups, the background task's start and end, the
// crash-recovery copy, and the CUIListener and VXNDelegate operations.
#include "editor/CMainComponent.h"

#include "editor/AppSettings.h"
#include "editor/CKeyboard.h"
#include "editor/CLoadingComponent.h"
#include "editor/CMainWindow.h"
#include "editor/CMapping.h"
#include "editor/CTabbar.h"
#include "editor/EditorCommands.h"
#include "editor/PathText.h"
#include "editor/RecoveryCopy.h"
#include "engine/MSoundFile.h"
#include "engine/SamplePaths.h"
#include "guieditor/CGUIEditor.h"
#include "model/MissingSampleSearch.h"

#include <cstring>

namespace
{
constexpr const char* messageTitle = "Vorla Sampler Editor";
// A change reaches the recovery copy within this time.
constexpr int recoveryCheckMs = 2000;

void showMessage(const juce::String& text, juce::Component* owner)
{
    juce::AlertWindow::showMessageBox(juce::MessageBoxIconType::NoIcon, messageTitle, text, "OK", owner);
}

juce::String nameOf(const std::string& utf8)
{
    return juce::String::fromUTF8(utf8.c_str());
}

juce::String folderChosenIn(const juce::String& title, const juce::String& startFolder)
{
    juce::FileChooser chooser(title, juce::File(startFolder), "*.*");
    return chooser.browseForDirectory() ? chooser.getResult().getFullPathName() : juce::String();
}
} // namespace

//==============================================================================
// The save prompt, New, Open, Import and Save

bool CMainComponent::askToSave(bool quitAfter)
{
    if (!modified)
        return false;

    const int answer = juce::AlertWindow::showYesNoCancelBox(juce::MessageBoxIconType::QuestionIcon, messageTitle,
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
    resetToNewInstrument();
    RecoveryCopy::remove();
}

void CMainComponent::resetToNewInstrument()
{
    instrument.newInstrument();
    tabbar->rebuildTabs();
    refreshAll();
    guiEditor->reloadLayout();
    modified = false;
    setDocumentPath({});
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

void CMainComponent::importExs()
{
    if (isTaskRunning())
        return;
    juce::FileChooser chooser("Append EXS24 into current instrument",
                              juce::File(appSettings->getValue(AppSettings::Keys::exsFolder)), "*.exs");
    if (!chooser.browseForFileToOpen())
        return;
    importExsFile(chooser.getResult());
}

void CMainComponent::importExsFile(const juce::File& file)
{
    if (startTask(TaskMode::importExs, file.getFullPathName()))
        appSettings->setValue(AppSettings::Keys::exsFolder, file.getParentDirectory().getFullPathName());
}

void CMainComponent::saveDocument(bool saveAs)
{
    if (isTaskRunning())
        return;
    if (documentPath.isEmpty() || saveAs)
    {
        const juce::File folder(appSettings->getValue(AppSettings::Keys::projectFolder));
        const auto startFolder =
            folder.isDirectory() ? folder : juce::File::getSpecialLocation(juce::File::userHomeDirectory);
        const auto suggested = startFolder.getChildFile(nameOf(instrument.name) + ".vx2");

        juce::FileChooser chooser(saveAs ? "Save Instrument As" : "Save Instrument", suggested, "*.vx2");
        if (!chooser.browseForFileToSave(true))
        {
            // A save the quit sequence asked for is abandoned with it.
            quitAfterSave = false;
            return;
        }
        auto chosen = chooser.getResult().getFullPathName();
        if (!chosen.endsWith(".vx2"))
            chosen += ".vx2";
        documentPath = chosen;
        appSettings->setValue(AppSettings::Keys::projectFolder,
                              chooser.getResult().getParentDirectory().getFullPathName());
    }
    saveDocumentTo(documentPath);
}

void CMainComponent::saveDocumentTo(const juce::String& path)
{
    documentPath = path;
    updateTitle();
    // modified is cleared when the write has succeeded (taskFinished).
    if (!startTask(TaskMode::saveProject, documentPath))
        quitAfterSave = false;
}

//==============================================================================
// The background task

bool CMainComponent::startTask(TaskMode mode, const juce::String& path)
{
    if (task.isRunning())
        return false;
    recoveryTimer.stopTimer();
    showOverlay();
    if (!task.start(mode, path))
    {
        hideOverlay();
        return false;
    }
    mainWindow.getCommandManager().commandStatusChanged();
    return true;
}

void CMainComponent::showOverlay()
{
    if (quitAfterSave)
        return;
    loadingOverlay->setProgress(-1.0);
    addAndMakeVisible(*loadingOverlay);
    loadingOverlay->setBounds(0, 0, getWidth(), getHeight());
    loadingOverlay->toFront(false);
    juce::MouseCursor::showWaitCursor();
}

void CMainComponent::hideOverlay()
{
    if (loadingOverlay->getParentComponent() == this)
        removeChildComponent(loadingOverlay.get());
    juce::MouseCursor::hideWaitCursor();
}

void CMainComponent::setOverlayText(const juce::String& text)
{
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        loadingOverlay->setHintText(text);
        return;
    }
    const std::lock_guard<std::mutex> lock(pendingProgress.lock);
    pendingProgress.text = text;
    pendingProgress.triggerAsyncUpdate();
}

bool CMainComponent::isOverlayShowing() const
{
    return loadingOverlay->getParentComponent() == this && loadingOverlay->isVisible();
}

CLoadingComponent& CMainComponent::getLoadingOverlay()
{
    return *loadingOverlay;
}

void CMainComponent::PendingProgress::handleAsyncUpdate()
{
    float fraction = 0.0f;
    juce::String hint;
    {
        const std::lock_guard<std::mutex> guard(lock);
        fraction = value;
        hint = text;
    }
    if (fraction >= 0.0f)
        owner.loadingOverlay->setProgress(fraction);
    owner.loadingOverlay->setHintText(hint);
}

void CMainComponent::postProgress(float fraction, const juce::String& text)
{
    {
        const std::lock_guard<std::mutex> guard(pendingProgress.lock);
        pendingProgress.value = fraction;
        pendingProgress.text = text;
    }
    pendingProgress.triggerAsyncUpdate();
}

void CMainComponent::taskFinished()
{
    hideOverlay();
    mainWindow.getCommandManager().commandStatusChanged();
    const TaskMode mode = task.getMode();
    const bool succeeded = task.succeeded();
    const bool restoring = std::exchange(restoringRecovery, false);

    if (mode == TaskMode::saveProject)
    {
        const bool quit = std::exchange(quitAfterSave, false);
        if (!succeeded)
        {
            // The changes are still only in memory: the document stays
            // modified and a quit waits for a save that works.
            showMessage("Unable to save project file", this);
            markModified();
            return;
        }
        modified = false;
        RecoveryCopy::remove();
        if (quit)
            quitHandler();
        return;
    }

    if (mode == TaskMode::exportInstrument)
        return; // an export reports nothing here

    if (mode == TaskMode::importExs)
    {
        if (!succeeded)
        {
            showMessage("Unable to load this EXS24 sampler file", this);
            return;
        }
        tabbar->rebuildTabs();
        refreshAll(); // the imported groups are unsaved changes
        updateTitle();
        guiEditor->reloadLayout();
        return;
    }

    // A load.
    if (!succeeded)
    {
        if (restoring)
            RecoveryCopy::setAside();
        // A file that could not be opened left the document as it was; one
        // that was damaged left the instrument empty, which is replaced by a
        // new instrument so that the editor stays usable.
        if (instrument.groups.empty())
            resetToNewInstrument();
        showMessage(restoring ? "The recovery copy could not be read. It has been set aside."
                              : "Unable to load this vx2 file.",
                    this);
        return;
    }
    documentPath = restoring ? recoveredDocumentPath : task.getPath();
    tabbar->rebuildTabs();
    refreshAll();
    if (!restoring)
        recentFiles.addFile(juce::File(documentPath));
    updateTitle();
    guiEditor->reloadLayout();
    // A restored copy holds changes that were never saved.
    if (restoring)
        markModified();
    else
        modified = false;
}

//==============================================================================
// Crash recovery

bool CMainComponent::offerRecovery()
{
    if (!RecoveryCopy::exists())
        return false;
    const auto original = RecoveryCopy::storedDocumentPath();
    const auto name = original.isEmpty() ? juce::String("an untitled instrument")
                                         : juce::File(original).getFileName();
    juce::AlertWindow box(messageTitle,
                          "The editor was not closed properly. Unsaved changes to " + name +
                              " were kept.\nDo you want to restore them?",
                          juce::MessageBoxIconType::QuestionIcon, this);
    box.addButton("Restore", 1, juce::KeyPress(juce::KeyPress::returnKey));
    box.addButton("Don't Restore", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    if (box.runModalLoop() != 1)
        return false;

    restoringRecovery = true;
    recoveredDocumentPath = original;
    if (startTask(TaskMode::loadProject, RecoveryCopy::projectFile().getFullPathName()))
        return true;
    restoringRecovery = false;
    return false;
}

void CMainComponent::markModified()
{
    modified = true;
    ++changeCount;
    if (!recoveryTimer.isTimerRunning())
        recoveryTimer.startTimer(recoveryCheckMs);
}

void CMainComponent::writeRecoveryCopy()
{
    // Never while a task owns the instrument; the next change or the end of
    // the task brings the timer back.
    if (task.isRunning() || !modified || recoveryWrittenFor == changeCount)
        return;
    if (RecoveryCopy::write(instrument, documentPath))
        recoveryWrittenFor = changeCount;
}

void CMainComponent::RecoveryTimer::timerCallback()
{
    stopTimer();
    owner.writeRecoveryCopy();
}

//==============================================================================
// Groups and samples

void CMainComponent::addUntitledGroup()
{
    if (isTaskRunning() || instrument.addGroup("Untitled Group") == nullptr)
        return;
    tabbar->rebuildTabs();
    tabbar->setCurrentTabIndex(tabbar->getNumTabs() - 1, true);
    refreshAll();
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
        box.addButton("OK", 1, juce::KeyPress(juce::KeyPress::returnKey));
        box.runModalLoop(); // however it closes, the files are added
        box.removeChildComponent(&sampleMapping);
    }
    const auto request = normalised(sampleMapping.request());
    sampleMapping.showRequest(request);

    if (instrument.currentGroup == nullptr && !instrument.groups.empty())
        instrument.currentGroup = instrument.groups.front().get();
    for (int i = 0; i < count; ++i)
    {
        const auto path = paths[i];
        const SampleMappingSlot slot = mappingSlot(request, i, count);
        juce::MouseCursor::showWaitCursor();
        auto sample = std::make_unique<MSample>(&instrument, fromNativePath(path.toStdString()));
        juce::MouseCursor::hideWaitCursor();
        if (!sample->loaded || instrument.currentGroup == nullptr)
        {
            showMessage("Unable to load sample:\n" + path, this);
            continue;
        }
        addMappedSample(instrument, instrument.currentGroup, std::move(sample), slot);
        appSettings->setValue(AppSettings::Keys::sampleFolder, juce::File(path).getParentDirectory().getFullPathName());
    }
    showSampleChanges();
}

void CMainComponent::showSampleChanges()
{
    sampleTable->updateContent();
    selectTableRowOfSelection();
    sampleTable->repaint();
    mapView->repaint();
    markModified();
}

void CMainComponent::selectTableRowOfSelection()
{
    const auto* group = instrument.currentGroup;
    if (group == nullptr || group->selectedSamples.size() != 1)
    {
        sampleTable->deselectAllRows();
        return;
    }
    for (size_t row = 0; row < group->samples.size(); ++row)
        if (group->samples[row].get() == group->selectedSamples.front())
            sampleTable->selectRow((int)row);
}

void CMainComponent::deleteSample(MSample* sample, bool confirm)
{
    auto* group = instrument.currentGroup;
    if (isTaskRunning() || sample == nullptr || group == nullptr || sample->group != group)
        return;
    if (confirm)
    {
        const auto fileName = lastPathComponent(nameOf(sample->storedPath.empty() && sample->source != nullptr
                                                           ? sample->source->path()
                                                           : sample->storedPath));
        if (!juce::NativeMessageBox::showOkCancelBox(juce::MessageBoxIconType::QuestionIcon, messageTitle,
                                                     "Are you sure to delete sample " + fileName + " ?", this))
            return;
    }
    // Takes it off the selection too, stops its voices and rebuilds the cells.
    instrument.removeSample(group, sample);
    showSampleChanges();
}

void CMainComponent::deleteGroup(MGroup* group)
{
    if (isTaskRunning() || group == nullptr)
        return;
    const auto question =
        "Are you sure to delete group " + nameOf(group->name) + " ?\nAll samples in it will be deleted too.";
    if (!juce::NativeMessageBox::showOkCancelBox(juce::MessageBoxIconType::QuestionIcon, messageTitle, question, this))
        return;

    // The last group is kept; removing a group also takes it off the active
    // list, which reports activeGroupsChanged.
    instrument.removeGroup(group);
    tabbar->rebuildTabs();
    refreshAll();
}

//==============================================================================
// CUIListener

void CMainComponent::toggleGroupActive(MGroup* group)
{
    if (group == nullptr || isTaskRunning())
        return;
    if (instrument.isActive(group))
        instrument.deactivateGroup(group);
    else
        instrument.activateGroup(group);
}

void CMainComponent::namesChanged()
{
    updateTitle();
    tabbar->rebuildTabs();
    markModified();
}

void CMainComponent::refreshAll()
{
    rebuildPanels();
    sampleTable->updateContent();
    sampleTable->repaint();
    keyboard->repaint();
    mapView->repaint();
    markModified();
}

void CMainComponent::selectionChanged(bool fromTable)
{
    if (fromTable)
        mapView->repaint();
    else
        selectTableRowOfSelection();
    rebuildPanels();
    keyboard->repaint();
    markModified();
}

void CMainComponent::samplesChanged(bool remap)
{
    parameterPanel->refreshAll();
    sampleTable->updateContent();
    sampleTable->repaint();
    keyboard->repaint();
    if (remap)
    {
        mapView->repaint();
        if (auto* group = instrument.currentGroup; group != nullptr && !isTaskRunning())
            instrument.rebuildCellTable(*group);
    }
    markModified();
}

void CMainComponent::parametersChanged(bool groupLevel)
{
    if (auto* group = instrument.currentGroup; group != nullptr && !isTaskRunning())
    {
        if (groupLevel)
            instrument.updateGroupCoefficients(*group);
        else
            for (auto* sample : group->selectedSamples)
                instrument.updateCoefficients(*sample);
        instrument.updateInstrument();
    }
    markModified();
}

void CMainComponent::sampleRegionsChanged()
{
    if (auto* group = instrument.currentGroup; group != nullptr && !isTaskRunning())
        for (auto* sample : group->selectedSamples)
            sample->clampRegion();
    parameterPanel->refreshAll();
    markModified();
}

//==============================================================================
// VXNDelegate

bool CMainComponent::loadProgress(float fraction, const char*, const char* samplePath)
{
    if (task.isRunning())
        postProgress(fraction, "Loading Sample\n" + juce::String::fromUTF8(samplePath));
    return !task.stopRequested();
}

bool CMainComponent::saveProgress(float fraction, const char*, const char* samplePath)
{
    // The recovery copy is written without an overlay.
    if (task.isRunning())
        postProgress(fraction, "Saving Sample\n" + juce::String::fromUTF8(samplePath));
    return !task.stopRequested();
}

void CMainComponent::activeGroupsChanged()
{
    // May arrive on the task thread or the audio thread, which must never wait
    // for the message thread: the refresh is posted instead.
    activeGroupsRefresher.triggerAsyncUpdate();
}

void CMainComponent::ActiveGroupsRefresher::handleAsyncUpdate()
{
    // While a task changes the groups the end of the task refreshes them.
    if (owner.isTaskRunning())
        return;
    owner.tabbar->rebuildTabs();
    owner.rebuildPanels();
}

void CMainComponent::locateSample(const char* missingPath, char result[512])
{
    result[0] = '\0';
    locatedPath = juce::String::fromUTF8(missingPath != nullptr ? missingPath : "");

    juce::String answer;
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        answer = findMissingSample(locatedPath);
    }
    else
    {
        // The only call of the task thread that waits for the message thread;
        // the message thread never waits for the task while a task runs.
        struct Request
        {
            juce::String path, answer;
            juce::WaitableEvent done;
        };
        auto request = std::make_shared<Request>();
        request->path = locatedPath;
        juce::MessageManager::callAsync(
            [safeThis = juce::Component::SafePointer<CMainComponent>(this), request]
            {
                if (safeThis != nullptr)
                    request->answer = safeThis->findMissingSample(request->path);
                request->done.signal();
            });
        while (!request->done.wait(100))
            if (task.stopRequested())
                return;
        answer = request->answer;
    }

    locatedPath = answer;
    const auto utf8 = answer.toStdString();
    // A longer path cannot be answered: the sample counts as missing.
    if (utf8.size() < 512)
        std::memcpy(result, utf8.c_str(), utf8.size() + 1);
}

juce::String CMainComponent::findMissingSample(const juce::String& storedPath)
{
    const auto lastFolder = appSettings->getValue(AppSettings::Keys::missingFolder);
    if (storedPath.isEmpty())
    {
        const auto folder = folderChosenIn("Locate sample files folder", lastFolder);
        if (folder.isNotEmpty())
            appSettings->setValue(AppSettings::Keys::missingFolder, folder);
        return folder.isEmpty() ? folder : nameOf(fromNativePath(folder.toStdString()));
    }

    MissingSampleSearch search(lastFolder.toStdString());
    if (const auto found = search.find(storedPath.toStdString()); !found.empty())
        return nameOf(found);

    const auto name = nameOf(MissingSampleSearch::fileNameOf(storedPath.toStdString()));
    const auto folder = folderChosenIn("Locate Sample Folder for " + name, lastFolder);
    if (folder.isEmpty())
        return {};
    appSettings->setValue(AppSettings::Keys::missingFolder, folder);
    search.setLastFolder(folder.toStdString());
    return nameOf(search.find(storedPath.toStdString()));
}

void CMainComponent::instrumentUpdated() {}
