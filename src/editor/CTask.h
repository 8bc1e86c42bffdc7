#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

class MInstrument;

// What a run of the background task does.
enum class TaskMode : int
{
    saveProject = 1,      // write the project file, samples referenced
    loadProject = 2,      // read a project file into the instrument
    exportInstrument = 3, // write the instrument file with the samples embedded
    importExs = 4,        // append an EXS24 instrument
    importText = 5,       // append an SFZ file or a DecentSampler preset (by extension)
    exportSfz = 6,        // write an SFZ file, its samples and fidelity report into a folder
    exportDecentPreset = 7, // the same as a DecentSampler preset
};

// Opens, saves, imports and exports on its own thread, one run at a time.
// The instrument is marked busy for the run, so the audio thread renders
// silence; the work starts 100 ms after that. When the work is done the
// finish callback is posted to the message thread; the task thread never
// waits for the message thread after its work, so the message thread may
// wait for the thread to end.
class CTask : private juce::Thread
{
public:
    CTask();
    ~CTask() override;

    // Message thread: called on the message thread once a run's work is done.
    void setFinishCallback(std::function<void()> callback) { onFinished = std::move(callback); }
    void setInstrument(MInstrument* target) { instrument = target; }

    // Message thread, before starting an SFZ or preset export: whether the
    // export names the samples where they are instead of copying them, and
    // the project the instrument was read from (never replaced).
    void setExportSettings(bool referToSamples, const juce::String& projectPath);

    // Message thread. False (nothing started) while a run is under way.
    bool start(TaskMode mode, const juce::String& path);
    // True from start until the finish callback has returned.
    bool isRunning() const { return running; }
    // Asks a run to stop at its next progress report and waits for its thread.
    void stopAndWait();
    // Task thread: true once stopAndWait asked the run to stop.
    bool stopRequested() const { return threadShouldExit(); }

    TaskMode getMode() const { return mode; }
    const juce::String& getPath() const { return path; }
    bool succeeded() const { return result; }
    // Why an import failed (empty otherwise).
    const juce::String& getError() const { return error; }
    // What an SFZ or preset import left out or approximated, or what an
    // export could only approximate, one note a line.
    const juce::String& getReport() const { return report; }
    // The file an SFZ or preset export wrote.
    const juce::String& getExportedFile() const { return exportedFile; }

    // The delay between marking the instrument busy and the work, so that the
    // audio thread has left the block it was rendering.
    static constexpr int startDelayMs = 100;

private:
    void run() override;
    void work();

    std::function<void()> onFinished;
    MInstrument* instrument = nullptr;
    TaskMode mode = TaskMode::saveProject;
    juce::String path;
    juce::String error;
    juce::String report;
    juce::String exportedFile;
    bool exportReferToSamples = false;
    juce::String exportProjectPath;
    bool result = false;
    std::atomic<bool> running { false }; // cleared on the message thread
    // Lets a posted end of run know whether the task still exists.
    std::shared_ptr<bool> aliveToken = std::make_shared<bool>(true);
};
