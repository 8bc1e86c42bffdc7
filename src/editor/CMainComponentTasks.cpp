// The main component's side of the background task: starting it behind the
// loading overlay, the progress the task thread posts, the end of a run, and
// the VXNDelegate operations with the missing-sample search.
#include "editor/CMainComponent.h"

#include "editor/AppSettings.h"
#include "editor/CImportReportView.h"
#include "editor/CLoadingComponent.h"
#include "editor/CMainWindow.h"
#include "editor/CTabbar.h"
#include "editor/EditorMessages.h"
#include "editor/PathText.h"
#include "editor/RecoveryCopy.h"
#include "files/SamplePaths.h"
#include "guieditor/CGUIEditor.h"
#include "model/MissingSampleSearch.h"

#include <cstring>
#include <utility>

namespace
{
juce::String folderChosenIn(const juce::String& title, const juce::String& startFolder)
{
    juce::FileChooser chooser(title, juce::File(startFolder), "*.*");
    return chooser.browseForDirectory() ? chooser.getResult().getFullPathName() : juce::String();
}
} // namespace

//==============================================================================
// The background task

namespace
{
// What the overlay says from the start of a run until the first progress.
juce::String taskStartText(TaskMode mode, const juce::String& path)
{
    switch (mode)
    {
    case TaskMode::saveProject:
        return "Saving\n" + path;
    case TaskMode::loadProject:
        return "Opening\n" + path;
    case TaskMode::exportInstrument:
        return "Exporting\n" + path;
    case TaskMode::importExs:
        return "Importing EXS24 file\n" + path;
    case TaskMode::importText:
        return "Importing\n" + path;
    case TaskMode::exportSfz:
    case TaskMode::exportDecentPreset:
        return "Exporting into\n" + path;
    }
    return "Please wait...";
}
} // namespace

bool CMainComponent::startTask(TaskMode mode, const juce::String& path)
{
    if (task.isRunning())
        return false;
    recoveryTimer.stopTimer();
    // A load or an import replaces the groups and samples the history names.
    if (mode == TaskMode::loadProject || mode == TaskMode::importExs || mode == TaskMode::importText)
        documentEdits->clearHistory();
    {
        // Progress the last run posted must not reach this run's overlay.
        const std::lock_guard<std::mutex> guard(pendingProgress.lock);
        pendingProgress.text.clear();
        pendingProgress.value = -1.0f;
    }
    showOverlay();
    loadingOverlay->setHintText(taskStartText(mode, path));
    if (!task.start(mode, path))
    {
        hideOverlay();
        return false;
    }
    lockDocument(true);
    mainWindow.getCommandManager().commandStatusChanged();
    return true;
}

void CMainComponent::lockDocument(bool locked)
{
    // The task may hold the instrument's structure lock for its whole run
    // and wait for the message thread meanwhile (locateSample): an edit here
    // would wait for the task, and the task for it.
    documentEdits->setLocked(locked);
    if (guiEditor != nullptr)
        guiEditor->setLocked(locked);
    if (!locked)
        applyDeferredSampleRate();
}

void CMainComponent::showOverlay()
{
    if (quitAfterSave)
        return;
    loadingOverlay->setProgress(-1.0);
    addAndMakeVisible(*loadingOverlay);
    loadingOverlay->setBounds(0, 0, getWidth(), getHeight());
    loadingOverlay->toFront(false);
    loadingOverlay->takeKeyboardFocus();
    juce::MouseCursor::showWaitCursor();
}

void CMainComponent::hideOverlay()
{
    if (loadingOverlay->getParentComponent() == this)
    {
        removeChildComponent(loadingOverlay.get());
        loadingOverlay->giveFocusBack();
    }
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
        hint = std::exchange(text, {});
    }
    if (fraction >= 0.0f)
        owner.loadingOverlay->setProgress(fraction);
    // Nothing posted since the last update: the task's own text stays.
    if (hint.isNotEmpty())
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
    lockDocument(false);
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
            const auto reason = task.getError();
            showEditorMessage(reason.isEmpty() ? juce::String("Unable to save project file")
                                               : "Unable to save project file\n" + reason,
                              this);
            markModified();
            return;
        }
        markUnmodified(true);
        rememberRecentFile(task.getPath());
        RecoveryCopy::remove();
        if (quit)
            quitHandler();
        return;
    }

    if (mode == TaskMode::exportInstrument)
    {
        // The writer replaces the file only once it is whole, so a failed
        // export leaves no part of a file and an earlier one as it was.
        if (!succeeded)
        {
            const auto reason = task.getError();
            showEditorMessage(reason.isEmpty() ? juce::String("Unable to export instrument file")
                                               : "Unable to export instrument file\n" + reason,
                              this);
            return;
        }
        // Not modal: the user reads it while going on.
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::InfoIcon, editorMessageTitle,
                                               exportDoneMessage(task.getPath(), exportedPlayer));
        return;
    }

    if (mode == TaskMode::exportSfz || mode == TaskMode::exportDecentPreset)
    {
        // Nothing is written unless everything can be: the message says why.
        if (!succeeded)
        {
            showEditorMessage("Unable to export\n" + task.getError(), this);
            return;
        }
        exportReportWindow = CImportReportView::openExportWindow(task.getExportedFile(), task.getReport(), this);
        return;
    }

    if (mode == TaskMode::importExs || mode == TaskMode::importText)
    {
        if (!succeeded)
        {
            showEditorMessage(mode == TaskMode::importExs ? juce::String("Unable to load this EXS24 sampler file")
                                                          : "Unable to import this file\n" + task.getError(),
                              this);
            return;
        }
        if (mode == TaskMode::importText)
            showImportReport(task.getPath(), task.getReport());
        tabbar->rebuildTabs();
        refreshAll();
        markModified(); // the imported groups are unsaved changes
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
        showEditorMessage(restoring ? "The recovery copy could not be read. It has been set aside."
                              : "Unable to load this vx2 file.",
                    this);
        return;
    }
    documentPath = restoring ? recoveredDocumentPath : task.getPath();
    tabbar->rebuildTabs();
    refreshAll();
    if (!restoring)
        rememberRecentFile(documentPath);
    updateTitle();
    guiEditor->reloadLayout();
    // A restored copy holds changes that were never saved.
    if (restoring)
        markModified();
    else
        markUnmodified(false);
}

void CMainComponent::showImportReport(const juce::String& importedPath, const juce::String& notes)
{
    importReportWindow = CImportReportView::openWindow(juce::File(importedPath).getFileName(), notes, this);
}

void CMainComponent::rememberRecentFile(const juce::String& path)
{
    if (path.isEmpty())
        return;
    recentFiles.addFile(juce::File(path));
    // Written at once, so that a run that ends without closing keeps it.
    appSettings->setValue(AppSettings::Keys::recentFiles, recentFiles.toString());
    appSettings->saveIfNeeded();
}

//==============================================================================
// VXNDelegate

bool CMainComponent::loadProgress(float fraction, const char*, const char* samplePath)
{
    if (task.isRunning())
        postProgress(fraction, "Loading Sample\n" + shownSamplePath(samplePath, task.getPath()));
    return !task.stopRequested();
}

bool CMainComponent::saveProgress(float fraction, const char*, const char* samplePath)
{
    // The recovery copy is written without an overlay.
    if (task.isRunning())
        postProgress(fraction, "Saving Sample\n" + shownSamplePath(samplePath, task.getPath()));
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
        // Only the EXS import asks for the folder of all its samples; they
        // are most likely near the file it reads.
        const auto startFolder = task.getMode() == TaskMode::importExs
                                     ? juce::File(task.getPath()).getParentDirectory().getFullPathName()
                                     : lastFolder;
        const auto folder = folderChosenIn("Locate sample files folder", startFolder);
        if (folder.isNotEmpty())
            appSettings->setValue(AppSettings::Keys::missingFolder, folder);
        return folder.isEmpty() ? folder : fromUtf8(fromNativePath(folder.toStdString()));
    }

    MissingSampleSearch search(lastFolder.toStdString());
    if (const auto found = search.find(storedPath.toStdString()); !found.empty())
        return fromUtf8(found);

    const auto name = fromUtf8(MissingSampleSearch::fileNameOf(storedPath.toStdString()));
    const auto folder = folderChosenIn("Locate Sample Folder for " + name, lastFolder);
    if (folder.isEmpty())
        return {};
    appSettings->setValue(AppSettings::Keys::missingFolder, folder);
    search.setLastFolder(folder.toStdString());
    return fromUtf8(search.find(storedPath.toStdString()));
}

void CMainComponent::instrumentUpdated() {}
