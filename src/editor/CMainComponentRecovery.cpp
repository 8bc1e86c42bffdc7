// The copy of unsaved changes that the next start offers after a crash.
#include "editor/CMainComponent.h"

#include "editor/CMainWindow.h"
#include "editor/EditorMessages.h"
#include "editor/RecoveryCopy.h"

namespace
{
// A change reaches the recovery copy within this time.
constexpr int recoveryCheckMs = 2000;
} // namespace

//==============================================================================
// Crash recovery

bool CMainComponent::offerRecovery()
{
    // Only a copy whose editor is gone; the copies of editors still running
    // are theirs.
    const auto orphan = RecoveryCopy::adoptOrphan();
    if (!orphan)
        return false;
    const auto original = orphan->storedDocumentPath();
    const auto name = original.isEmpty() ? juce::String("an untitled instrument")
                                         : juce::File(original).getFileName();
    juce::AlertWindow box(editorMessageTitle,
                          "The editor was not closed properly. Unsaved changes to " + name +
                              " were kept.\nDo you want to restore them?",
                          juce::MessageBoxIconType::QuestionIcon, this);
    box.addButton("Restore", 1, juce::KeyPress(juce::KeyPress::returnKey));
    box.addButton("Don't Restore", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    if (box.runModalLoop() != 1)
        return false;

    restoringRecovery = true;
    recoveredDocumentPath = original;
    if (startTask(TaskMode::loadProject, orphan->projectFile().getFullPathName()))
        return true;
    restoringRecovery = false;
    return false;
}

void CMainComponent::markModified()
{
    changedOutsideHistory = true;
    modified = true;
    countChange();
}

void CMainComponent::markUnmodified(bool keepHistory)
{
    if (keepHistory)
        documentEdits->markSaved();
    else
        documentEdits->clearHistory();
    changedOutsideHistory = false;
    modified = false;
    mainWindow.getCommandManager().commandStatusChanged();
}

void CMainComponent::countChange()
{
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

