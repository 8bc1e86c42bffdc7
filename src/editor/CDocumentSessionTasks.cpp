// The session's side of the background task: starting a run with the
// document locked, the progress the task thread posts, what a run's end does
// to the document, and the missing-sample search it may ask for.
#include "editor/CDocumentSession.h"

#include "editor/PathText.h"

#include <cstring>
#include <utility>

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

bool CDocumentSession::startTask(TaskMode mode, const juce::String& path)
{
    if (task.isRunning())
        return false;
    recoveryTimer.stopTimer();
    // A load or an import changes the groups and samples outside the edits.
    const bool changesGroups =
        mode == TaskMode::loadProject || mode == TaskMode::importExs || mode == TaskMode::importText;
    // The history names groups and samples that may go.
    if (changesGroups)
        documentEdits->clearHistory();
    {
        // Progress the last run posted must not reach this run's overlay.
        const std::lock_guard<std::mutex> guard(pendingProgress.lock);
        pendingProgress.text.clear();
        pendingProgress.value = -1.0f;
    }
    listener.taskStarting(taskStartText(mode, path));
    if (!task.start(mode, path))
    {
        listener.taskNotStarted();
        return false;
    }
    if (changesGroups)
        selectionAtTaskStart = documentEdits->getSelection().taskStarted(instrument, mode == TaskMode::loadProject);
    lockDocument(true);
    listener.sessionStateChanged();
    return true;
}

void CDocumentSession::lockDocument(bool locked)
{
    // The task may hold the instrument's structure lock for its whole run
    // and wait for the message thread meanwhile (locateSample): an edit here
    // would wait for the task, and the task for it.
    documentEdits->setLocked(locked);
    listener.documentLocked(locked);
}

void CDocumentSession::taskDone()
{
    listener.taskEnded();
    lockDocument(false);
    listener.sessionStateChanged();
    const TaskMode mode = task.getMode();
    const bool succeeded = task.succeeded();
    const bool restoring = std::exchange(restoringRecovery, false);

    switch (mode)
    {
    case TaskMode::saveProject:
        if (!succeeded)
        {
            // The changes are still only in memory: the document stays
            // modified, once the listener has said why.
            listener.taskFinished(task, false);
            markModified();
            return;
        }
        markUnmodified(true);
        RecoveryCopy::remove();
        listener.taskFinished(task, false);
        return;
    case TaskMode::importExs:
    case TaskMode::importText:
        documentEdits->getSelection().importEnded(instrument, selectionAtTaskStart);
        if (succeeded)
        {
            listener.documentReplaced();
            markModified(); // the imported groups are unsaved changes
        }
        listener.taskFinished(task, false);
        return;
    case TaskMode::loadProject:
        break;
    case TaskMode::exportInstrument:
    case TaskMode::exportSfz:
    case TaskMode::exportDecentPreset:
        listener.taskFinished(task, false);
        return;
    }

    // A load.
    documentEdits->getSelection().loadEnded(instrument, selectionAtTaskStart, succeeded);
    if (!succeeded)
    {
        if (restoring)
            RecoveryCopy::setAside();
        // A file that could not be opened left the document as it was; one
        // that was damaged left the instrument empty, which is replaced by a
        // new instrument so that the editor stays usable.
        if (instrument.groups.empty())
            resetToNewInstrument();
        listener.taskFinished(task, restoring);
        return;
    }
    documentPath = restoring ? recoveredDocumentPath : task.getPath();
    listener.documentReplaced();
    listener.taskFinished(task, restoring);
    // A restored copy holds changes that were never saved.
    if (restoring)
        markModified();
    else
        markUnmodified(false);
}

void CDocumentSession::PendingProgress::handleAsyncUpdate()
{
    float fraction = 0.0f;
    juce::String hint;
    {
        const std::lock_guard<std::mutex> guard(lock);
        fraction = value;
        hint = std::exchange(text, {});
    }
    owner.listener.taskProgress(fraction, hint);
}

void CDocumentSession::postProgress(float fraction, const juce::String& text)
{
    {
        const std::lock_guard<std::mutex> guard(pendingProgress.lock);
        pendingProgress.value = fraction;
        pendingProgress.text = text;
    }
    pendingProgress.triggerAsyncUpdate();
}

bool CDocumentSession::loadProgress(float fraction, const char*, const char* samplePath)
{
    if (task.isRunning())
        postProgress(fraction, "Loading Sample\n" + shownSamplePath(samplePath, task.getPath()));
    return !task.stopRequested();
}

bool CDocumentSession::saveProgress(float fraction, const char*, const char* samplePath)
{
    // The recovery copy is written without an overlay.
    if (task.isRunning())
        postProgress(fraction, "Saving Sample\n" + shownSamplePath(samplePath, task.getPath()));
    return !task.stopRequested();
}

void CDocumentSession::locateSample(const char* missingPath, char result[512])
{
    result[0] = '\0';
    const auto storedPath = juce::String::fromUTF8(missingPath != nullptr ? missingPath : "");

    juce::String answer;
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        answer = listener.findMissingSample(storedPath);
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
        request->path = storedPath;
        juce::MessageManager::callAsync(
            [session = juce::WeakReference<CDocumentSession>(this), request]
            {
                if (session != nullptr)
                    request->answer = session->listener.findMissingSample(request->path);
                request->done.signal();
            });
        while (!request->done.wait(100))
            if (task.stopRequested())
                return;
        answer = request->answer;
    }

    const auto utf8 = answer.toStdString();
    // A longer path cannot be answered: the sample counts as missing.
    if (utf8.size() < 512)
        std::memcpy(result, utf8.c_str(), utf8.size() + 1);
}
