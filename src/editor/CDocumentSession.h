#pragma once

#include "editor/CDocumentEdits.h"
#include "editor/CTask.h"
#include "editor/RecoveryCopy.h"
#include "model/MInstrument.h"
#include "model/VXNDelegate.h"

#include <juce_data_structures/juce_data_structures.h>

#include <mutex>
#include <optional>

// The one open document without its windows: the instrument, its edit
// history, its path and modified state, the copy of unsaved changes kept for
// a crash, and the background task that opens, saves, imports and exports it.
// It shows nothing; what the user sees follows its listener, and what needs a
// dialog (a missing sample's folder) is asked of the listener.
class CDocumentSession : private CDocumentEdits::Listener, private VXNDelegate
{
public:
    // Every call arrives on the message thread.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // After an edit, an undo or a redo, before the modified state follows it.
        virtual void documentEdited(unsigned scope) = 0;
        // New, a load, an import or a restore: every view shows another document.
        virtual void documentReplaced() = 0;
        virtual void documentPathChanged() = 0;
        // What the commands depend on changed: modified, the history, a task.
        virtual void sessionStateChanged() = 0;
        // A run starts (the text says what it does), or did not start after all.
        virtual void taskStarting(const juce::String& text) = 0;
        virtual void taskNotStarted() = 0;
        // Progress posted by the task thread; fraction < 0: none yet, empty
        // text: the text shown stays.
        virtual void taskProgress(float fraction, const juce::String& text) = 0;
        // The run's work is done; the outcome follows in taskFinished.
        virtual void taskEnded() = 0;
        // While locked, nothing but the task may change the instrument.
        virtual void documentLocked(bool locked) = 0;
        // After the session has taken the run's outcome into the document.
        // restoredRecovery: the run was the restore of a recovery copy.
        virtual void taskFinished(const CTask& task, bool restoredRecovery) = 0;
        // The engine switched groups on or off (MIDI, controllers, a removal).
        virtual void activeGroupsChanged() = 0;
        // A stored sample path not found (empty: the folder of every sample)
        // to the path or folder the user found, or empty.
        virtual juce::String findMissingSample(const juce::String& storedPath) = 0;
    };

    explicit CDocumentSession(Listener& listener);
    ~CDocumentSession() override;

    MInstrument& getInstrument() { return instrument; }
    // The one way the document changes (undoable).
    CDocumentEdits& getDocumentEdits() { return *documentEdits; }
    const CDocumentEdits& getDocumentEdits() const { return *documentEdits; }
    CTask& getTask() { return task; }
    const CTask& getTask() const { return task; }

    const juce::String& getDocumentPath() const { return documentPath; }
    void setDocumentPath(const juce::String& path);
    bool isModified() const { return modified; }

    // New: an empty instrument, no history, no path, no recovery copy.
    void newDocument();
    // The same, but the recovery copies stay (a failed load).
    void resetToNewInstrument();
    // A change the history does not record (names, imports, restores).
    void markModified();
    // The document now equals its file: after New, a load or a save.
    void markUnmodified(bool keepHistory);

    // Background tasks: one at a time; false when one is running or it could
    // not start. A load or an import forgets the history.
    bool startTask(TaskMode mode, const juce::String& path);
    bool isTaskRunning() const { return task.isRunning(); }

    // The newest recovery copy whose editor is gone, now this session's.
    static std::optional<RecoveryCopy::Slot> adoptRecoveryCopy() { return RecoveryCopy::adoptOrphan(); }
    // Loads the copy in the background; once loaded, the document has the
    // copy's own path and is modified. False when the load did not start.
    bool restoreRecoveryCopy(const RecoveryCopy::Slot& copy);
    // Writes the recovery copy if the document changed since the last one and
    // no task owns it (a timer does so a little after each change).
    void writeRecoveryCopy();
    // Changes so far (each edit and each change outside the history).
    juce::uint64 getChangeCount() const { return changeCount; }

    // A clean end: stops the task and removes the recovery copies.
    void close();

private:
    void lockDocument(bool locked);
    void countChange();
    void taskDone();
    void postProgress(float fraction, const juce::String& text);

    // CDocumentEdits::Listener
    void documentEdited(unsigned scope) override;

    // VXNDelegate: from the task thread, the audio thread or the message thread.
    bool loadProgress(float fraction, const char* groupName, const char* samplePath) override;
    bool saveProgress(float fraction, const char* groupName, const char* samplePath) override;
    void activeGroupsChanged() override;
    void locateSample(const char* missingPath, char result[512]) override;
    void instrumentUpdated() override {}

    Listener& listener;
    MInstrument instrument;
    // After the instrument: destroyed first, with the samples it holds.
    std::unique_ptr<CDocumentEdits> documentEdits;
    CTask task;
    // The selection as the running load or import found it.
    CSelection::TaskStart selectionAtTaskStart;
    juce::String documentPath;
    bool modified = false;
    bool changedOutsideHistory = false;
    juce::uint64 changeCount = 0;
    juce::uint64 recoveryWrittenFor = 0;
    bool restoringRecovery = false;
    juce::String recoveredDocumentPath;

    // Carries activeGroupsChanged from any thread to the message thread.
    struct ActiveGroupsRefresher : public juce::AsyncUpdater
    {
        explicit ActiveGroupsRefresher(CDocumentSession& s) : owner(s) {}
        void handleAsyncUpdate() override;
        CDocumentSession& owner;
    };
    ActiveGroupsRefresher activeGroupsRefresher { *this };

    // Progress of the task thread, posted to the message thread without waiting.
    struct PendingProgress : public juce::AsyncUpdater
    {
        explicit PendingProgress(CDocumentSession& s) : owner(s) {}
        void handleAsyncUpdate() override;
        CDocumentSession& owner;
        std::mutex lock;
        float value = -1.0f;
        juce::String text;
    };
    PendingProgress pendingProgress { *this };

    // Writes the recovery copy a little after a change.
    struct RecoveryTimer : public juce::Timer
    {
        explicit RecoveryTimer(CDocumentSession& s) : owner(s) {}
        void timerCallback() override;
        CDocumentSession& owner;
    };
    RecoveryTimer recoveryTimer { *this };

    // Takes the notices the engine raises on the audio thread (MIDI group
    // selection, controllers that change parameters) to the message thread.
    struct EngineNoticePoller : public juce::Timer
    {
        explicit EngineNoticePoller(CDocumentSession& s) : owner(s) {}
        void timerCallback() override;
        CDocumentSession& owner;
    };
    EngineNoticePoller engineNoticePoller { *this };

    JUCE_DECLARE_WEAK_REFERENCEABLE(CDocumentSession)
    JUCE_DECLARE_NON_COPYABLE(CDocumentSession)
};
