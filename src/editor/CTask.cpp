#include "editor/CTask.h"

#include "files/SamplePaths.h"
#include "model/DecentPresetImport.h"
#include "model/ExsImport.h"
#include "model/InstrumentExport.h"
#include "model/SfzImport.h"
#include "model/MInstrument.h"
#include "model/VXNReader.h"
#include "model/VXNWriter.h"

CTask::CTask() : juce::Thread("Vorla Sampler Editor Loading Thread") {}

CTask::~CTask()
{
    // The thread uses this object's members, so it has to end before they are destroyed.
    stopAndWait();
}

bool CTask::start(TaskMode newMode, const juce::String& newPath)
{
    if (running || instrument == nullptr)
        return false;
    // The previous run has posted its end; its thread is returning.
    waitForThreadToExit(-1);
    running = true;
    mode = newMode;
    path = newPath;
    error.clear();
    report.clear();
    exportedFile.clear();
    result = false;
    startThread(juce::Thread::Priority::low); // 1 on the old scale of 0 to 10
    return true;
}

void CTask::setExportSettings(bool referToSamples, const juce::String& projectPath)
{
    exportReferToSamples = referToSamples;
    exportProjectPath = projectPath;
}

void CTask::stopAndWait()
{
    signalThreadShouldExit();
    waitForThreadToExit(-1);
}

void CTask::run()
{
    instrument->setBusy(true);
    juce::Thread::sleep(startDelayMs);
    work();
    instrument->setBusy(false);

    // Posted, never waited for: the message thread may be waiting for this
    // thread to end (shutdown), and a run is over only once the callback ran.
    juce::MessageManager::callAsync(
        [this, alive = std::weak_ptr<bool>(aliveToken)]
        {
            // Destroying the task drops aliveToken, so a callback still queued at that point finds
            // it expired and leaves the object alone.
            if (alive.expired())
                return;
            // Cleared before the callback, so the callback can itself start the next run.
            running = false;
            if (onFinished)
                onFinished();
        });
}

void CTask::work()
{
    const std::string stored = fromNativePath(path.toStdString());
    switch (mode)
    {
    case TaskMode::saveProject:
    case TaskMode::exportInstrument:
    {
        std::string reason;
        result = writeVXN(*instrument, stored, mode == TaskMode::exportInstrument, &reason);
        error = juce::String::fromUTF8(reason.c_str());
        break;
    }
    case TaskMode::loadProject:
        result = readVXN(*instrument, stored);
        break;
    case TaskMode::importExs:
    {
        std::string reason;
        result = importExs(*instrument, path.toStdString(), reason);
        error = juce::String::fromUTF8(reason.c_str());
        break;
    }
    case TaskMode::importText:
    {
        std::string reason;
        ImportReport notes;
        const bool preset = juce::File(path).hasFileExtension("dspreset");
        result = preset ? importDecentPreset(*instrument, path.toStdString(), notes, reason)
                        : importSfz(*instrument, path.toStdString(), notes, reason);
        error = juce::String::fromUTF8(reason.c_str());
        report = juce::String::fromUTF8(notes.text().c_str());
        break;
    }
    case TaskMode::exportSfz:
    case TaskMode::exportDecentPreset:
    {
        ExportOptions options;
        options.format = mode == TaskMode::exportSfz ? ExportFormat::sfz : ExportFormat::decentSampler;
        options.referToSamples = exportReferToSamples;
        ExportResult written;
        std::string reason;
        result = exportInstrumentAs(*instrument, path.toStdString(), options, exportProjectPath.toStdString(), written,
                                    reason);
        error = juce::String::fromUTF8(reason.c_str());
        report = juce::String::fromUTF8(written.fidelity.text().c_str());
        exportedFile = juce::String::fromUTF8(written.filePath.c_str());
        break;
    }
    }
}
