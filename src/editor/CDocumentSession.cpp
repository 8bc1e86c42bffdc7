// The document's own state: new, path, modified, the edits' reports and the
// recovery copy. The background task has its own file.
#include "editor/CDocumentSession.h"

namespace
{
// A change reaches the recovery copy within this time.
constexpr int recoveryCheckMs = 2000;
// How often the engine's notices are looked at.
constexpr int engineNoticeMs = 50;
} // namespace

CDocumentSession::CDocumentSession(Listener& sessionListener) : listener(sessionListener)
{
    instrument.setDelegate(this);
    CDocumentEdits::Listener& editsListener = *this;
    documentEdits = std::make_unique<CDocumentEdits>(instrument, editsListener);
    task.setInstrument(&instrument);
    task.setFinishCallback([this] { taskDone(); });
    engineNoticePoller.startTimer(engineNoticeMs);
}

CDocumentSession::~CDocumentSession()
{
    close();
    instrument.setDelegate(nullptr);
}

void CDocumentSession::close()
{
    // A run still under way stops at its next progress report.
    task.stopAndWait();
    recoveryTimer.stopTimer();
    engineNoticePoller.stopTimer();
    // A clean end: nothing is left to recover, whatever the user chose to save.
    RecoveryCopy::remove();
}

void CDocumentSession::setDocumentPath(const juce::String& path)
{
    documentPath = path;
    listener.documentPathChanged();
}

void CDocumentSession::newDocument()
{
    resetToNewInstrument();
    RecoveryCopy::remove();
}

void CDocumentSession::resetToNewInstrument()
{
    documentEdits->clearHistory(); // before the groups it names go
    instrument.newInstrument();
    documentEdits->getSelection().showDocument(instrument);
    listener.documentReplaced();
    markUnmodified(false);
    setDocumentPath({});
}

void CDocumentSession::markModified()
{
    changedOutsideHistory = true;
    modified = true;
    countChange();
}

void CDocumentSession::markUnmodified(bool keepHistory)
{
    if (keepHistory)
        documentEdits->markSaved();
    else
        documentEdits->clearHistory();
    changedOutsideHistory = false;
    modified = false;
    listener.sessionStateChanged();
}

void CDocumentSession::documentEdited(unsigned scope)
{
    listener.documentEdited(scope);
    modified = changedOutsideHistory || !documentEdits->isAtSavedState();
    countChange();
    listener.sessionStateChanged();
}

void CDocumentSession::countChange()
{
    ++changeCount;
    if (!recoveryTimer.isTimerRunning())
        recoveryTimer.startTimer(recoveryCheckMs);
}

bool CDocumentSession::restoreRecoveryCopy(const RecoveryCopy::Slot& copy)
{
    restoringRecovery = true;
    recoveredDocumentPath = copy.storedDocumentPath();
    if (startTask(TaskMode::loadProject, copy.projectFile().getFullPathName()))
        return true;
    restoringRecovery = false;
    return false;
}

void CDocumentSession::writeRecoveryCopy()
{
    // Never while a task owns the instrument; the next change or the end of
    // the task brings the timer back.
    if (task.isRunning() || !modified || recoveryWrittenFor == changeCount)
        return;
    if (RecoveryCopy::write(instrument, documentPath))
        recoveryWrittenFor = changeCount;
}

void CDocumentSession::RecoveryTimer::timerCallback()
{
    stopTimer();
    owner.writeRecoveryCopy();
}

void CDocumentSession::EngineNoticePoller::timerCallback()
{
    if (owner.instrument.takeActiveGroupsChangedFlag())
        owner.activeGroupsChanged();
    if (owner.instrument.takeInstrumentUpdatedFlag())
        owner.instrumentUpdated();
}

void CDocumentSession::activeGroupsChanged()
{
    // May arrive on the task thread or the audio thread, which must never wait
    // for the message thread: the refresh is posted instead.
    activeGroupsRefresher.triggerAsyncUpdate();
}

void CDocumentSession::ActiveGroupsRefresher::handleAsyncUpdate()
{
    // While a task changes the groups the end of the task refreshes them.
    if (owner.isTaskRunning())
        return;
    owner.listener.activeGroupsChanged();
}
