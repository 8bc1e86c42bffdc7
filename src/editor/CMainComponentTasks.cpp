// The main component's side of the background task: the loading overlay and
// the progress it shows, what the user is told at the end of a run, and the
// folder choosers of the missing-sample search. The session runs the task.
#include "editor/CMainComponent.h"

#include "editor/AppSettings.h"
#include "editor/CImportReportView.h"
#include "editor/CLoadingComponent.h"
#include "editor/CMainWindow.h"
#include "editor/CTabbar.h"
#include "editor/EditorMessages.h"
#include "files/SamplePaths.h"
#include "guieditor/CGUIEditor.h"
#include "model/MissingSampleSearch.h"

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

void CMainComponent::taskStarting(const juce::String& text)
{
    showOverlay();
    loadingOverlay->setHintText(text);
}

void CMainComponent::documentLocked(bool locked)
{
    // While a task runs: the edits (locked by the session), the Player GUI
    // Editor and the device's sample rate wait.
    if (guiEditor != nullptr)
        guiEditor->setLocked(locked);
    if (!locked)
        audioHost.applyDeferredSampleRate();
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

bool CMainComponent::isOverlayShowing() const
{
    return loadingOverlay->getParentComponent() == this && loadingOverlay->isVisible();
}

CLoadingComponent& CMainComponent::getLoadingOverlay()
{
    return *loadingOverlay;
}

void CMainComponent::taskProgress(float fraction, const juce::String& hint)
{
    if (fraction >= 0.0f)
        loadingOverlay->setProgress(fraction);
    // Nothing posted since the last update: the task's own text stays.
    if (hint.isNotEmpty())
        loadingOverlay->setHintText(hint);
}

// The session has taken the outcome into the document; this says it.
void CMainComponent::taskFinished(const CTask& task, bool restoring)
{
    const TaskMode mode = task.getMode();
    const bool succeeded = task.succeeded();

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
            return;
        }
        rememberRecentFile(task.getPath());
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
        // The views already show the imported groups.
        if (mode == TaskMode::importText)
            showImportReport(task.getPath(), task.getReport());
        return;
    }

    // A load.
    if (!succeeded)
    {
        // The session has set a recovery copy that could not be read aside,
        // and has replaced a damaged file's empty instrument by a new one.
        showEditorMessage(restoring ? "The recovery copy could not be read. It has been set aside."
                              : "Unable to load this vx2 file.",
                    this);
        return;
    }
    // The views already show the document.
    if (!restoring)
        rememberRecentFile(getDocumentPath());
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
// What the session reports from other threads, and what it asks

void CMainComponent::activeGroupsChanged()
{
    tabbar->rebuildTabs();
    rebuildPanels();
}

juce::String CMainComponent::findMissingSample(const juce::String& storedPath)
{
    const auto lastFolder = appSettings->getValue(AppSettings::Keys::missingFolder);
    if (storedPath.isEmpty())
    {
        // Only the EXS import asks for the folder of all its samples; they
        // are most likely near the file it reads.
        const auto& task = session.getTask();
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

