// Time until the editor is usable again after opening a project of many short
// samples in disk-streaming mode: from the Open request to the end of the
// load task (overlay gone, views refreshed), with warm file caches. Also
// counts the distinct progress values the overlay showed on the way.
//
//   tests/run-under-xvfb.sh build/bench/EditorOpenBenchmark [SAMPLES] [RUNS]
#include "editor/CLoadingComponent.h"
#include "editor/CMainComponent.h"
#include "editor/CMainWindow.h"
#include "files/SamplePaths.h"
#include "model/MInstrument.h"
#include "model/SampleMapping.h"
#include "model/VXNReader.h"
#include "model/VXNWriter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

namespace
{
// Installed through XSetErrorHandler in main. Xlib's default handler ends the process on a
// protocol error, whereas returning from this one lets the run go on; Xlib ignores the value
// returned.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// A mono 16-bit WAV of frames frames of a quiet ramp.
juce::MemoryBlock shortWave(int frames)
{
    juce::MemoryOutputStream out;
    const int dataBytes = frames * 2;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte tag and size field, so it is the 44-byte header less
    // 8 plus the data: 4410 frames give 8820 data bytes and a size of 8856.
    out.writeInt(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    out.writeInt(16);
    out.writeShort(1);
    out.writeShort(1);
    out.writeInt(44100);
    out.writeInt(88200);
    out.writeShort(2);
    out.writeShort(16);
    out.write("data", 4);
    out.writeInt(dataBytes);
    // The ramp climbs from 0 to 9950 in steps of 50 and starts over every 200 frames, so it stays
    // well within 16 bits.
    for (int i = 0; i < frames; ++i)
        out.writeShort((short)((i % 200) * 50));
    return out.getMemoryBlock();
}

juce::File makeProject(const juce::File& folder, int sampleCount)
{
    const auto wave = shortWave(4410);
    MInstrument instrument;
    instrument.name = "Many";
    instrument.params.diskStreaming = 1;
    instrument.params.activeDiskStreaming = 1;
    MGroup* group = instrument.groups.front().get();
    for (int i = 0; i < sampleCount; ++i)
    {
        const auto file = folder.getChildFile("s" + juce::String(i) + ".wav");
        // Written before the MSample is built from its path. Each sample has a file of its own, so
        // the project refers to sampleCount different files.
        file.replaceWithData(wave.getData(), wave.getSize());
        auto sample = std::make_unique<MSample>(&instrument, fromNativePath(file.getFullPathName().toStdString()));
        // The slot index wraps after 128 samples: sample 130 asks for the same slot as sample 2.
        addMappedSample(instrument, group, std::move(sample), mappingSlot({}, i % 128, 128));
    }
    const auto project = folder.getChildFile("Many.vx2");
    writeVXN(instrument, fromNativePath(project.getFullPathName().toStdString()), false);
    return project;
}

struct Run
{
    double ms;
    size_t progressValues;
    size_t samples;
};

Run openOnce(CMainComponent& main, const juce::File& project)
{
    std::set<double> seen;
    const double start = juce::Time::getMillisecondCounterHiRes();
    main.openDocument(project.getFullPathName());
    while (main.isTaskRunning())
    {
        // The load needs the message loop to make progress, so it is pumped in slices of 1 ms; the
        // measured time can run over by about one slice.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        if (main.isOverlayShowing())
            seen.insert(main.getLoadingOverlay().getProgress());
    }
    const double ms = juce::Time::getMillisecondCounterHiRes() - start;
    size_t samples = 0;
    for (const auto& g : main.getInstrument().groups)
        samples += g->samples.size();
    return { ms, seen.size(), samples };
}
} // namespace

int main(int argc, char** argv)
{
    // Text that is no number becomes 0 in atoi and is raised to 1, not to the default.
    const int sampleCount = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    XInitThreads();
    XSetErrorHandler(ignoreXError);
    juce::ScopedJuceInitialiser_GUI gui;

    juce::TemporaryFile scratch;
    const auto folder = scratch.getFile();
    folder.createDirectory();
    const auto project = makeProject(folder, sampleCount);

    // The reader alone, without the editor around it, for comparison.
    {
        // Scoped so that this instrument is gone before the editor opens the same project.
        MInstrument alone;
        const double start = juce::Time::getMillisecondCounterHiRes();
        readVXN(alone, fromNativePath(project.getFullPathName().toStdString()));
        std::printf("reader alone: %.1f ms\n", juce::Time::getMillisecondCounterHiRes() - start);
    }

    std::vector<double> times;
    {
        CMainWindow window(CMainComponent::DeviceFailures::ignore);
        window.showWithDefaultToolbar();
        auto& main = window.getMainComponent();
        const Run warmUp = openOnce(main, project); // fills the file caches
        std::printf("samples %zu, first open %.1f ms\n", warmUp.samples, warmUp.ms);
        for (int i = 0; i < runs; ++i)
        {
            const Run r = openOnce(main, project);
            times.push_back(r.ms);
            std::printf("open %d: %.1f ms, %zu progress values shown\n", i + 1, r.ms, r.progressValues);
        }
    }
    // Runs after the window's scope has closed, so the editor no longer exists when its sample
    // files go.
    folder.deleteRecursively();
    std::sort(times.begin(), times.end());
    // At least one run is guaranteed, so the index is valid. With an even count this takes the
    // upper middle: the third smallest of four.
    std::printf("median %.1f ms (target: usable within 2000 ms)\n", times[times.size() / 2]);
    return 0;
}
