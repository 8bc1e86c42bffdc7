// The live path inside the editor: 128 streaming voices rendered through the
// main component's device callback in 256-frame blocks at sound-card pace,
// on a thread of their own, while the message thread is kept busy: the whole
// window repainted at 60 frames a second, parameter edits with their
// coefficient updates, the table/map view switched, and a background thread
// loading samples as the load task does. Counts late blocks (a stream buffer
// not refilled in time, or a block finished after its deadline); the target
// is zero.
//
// usage, on an X display (tests/run-under-xvfb.sh gives one with a temporary HOME):
//   tests/run-under-xvfb.sh build/bench/EditorLivePathBenchmark [SECONDS] [VOICES] [noload]
// "noload" leaves the background load out, to tell its share from the
// message thread's.
#include "../LiveStreamingScene.h"
#include "editor/CMainComponent.h"
#include "editor/CMainWindow.h"
#include "editor/EditorCommands.h"

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <pthread.h>

#include <X11/Xlib.h>

namespace
{
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The message thread's work while the blocks play.
class BusyEditor : private juce::Timer
{
public:
    explicit BusyEditor(CMainWindow& w) : window(w), main(w.getMainComponent())
    {
        startTimerHz(60);
    }

    long repaints = 0, edits = 0, viewSwitches = 0;

private:
    void timerCallback() override
    {
        MInstrument& instrument = main.getInstrument();
        instrument.params.filterCutoff = 0.3f + 0.2f * static_cast<float>(repaints % 10) / 10.0f;
        instrument.params.pan = static_cast<float>(repaints % 20) / 40.0f - 0.25f;
        instrument.groups.front()->params.pan = -instrument.params.pan;
        main.parametersChanged(repaints % 2 == 0);
        ++edits;
        if (repaints % 60 == 59)
        {
            main.performCommand(EditorCommands::toggleTableMapView);
            ++viewSwitches;
        }
        window.repaint();
        if (auto* peer = window.getPeer())
            peer->performAnyPendingRepaintsNow();
        ++repaints;
    }

    CMainWindow& window;
    CMainComponent& main;
};

// Reads the tone file into memory again and again, as the load task reads
// the samples of a project.
class BackgroundLoad : private juce::Thread
{
public:
    explicit BackgroundLoad(juce::String path) : juce::Thread("background load"), samplePath(std::move(path))
    {
        startThread();
    }
    ~BackgroundLoad() override { stopThread(10000); }

    std::atomic<long> loads { 0 };

private:
    void run() override
    {
        MInstrument loader;
        loader.params.activeDiskStreaming = 0;
        while (!threadShouldExit())
        {
            MSample sample(&loader, samplePath.toStdString());
            if (sample.loaded)
                ++loads;
        }
    }

    juce::String samplePath;
};

bool raiseToRealtime()
{
    sched_param param {};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 10;
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    const int voices = argc > 2 ? std::atoi(argv[2]) : 128;
    const bool withLoad = !(argc > 3 && std::string(argv[3]) == "noload");

    XInitThreads();
    XSetErrorHandler(ignoreXError);
    juce::ScopedJuceInitialiser_GUI gui;

    auto window = std::make_unique<CMainWindow>(CMainComponent::DeviceFailures::ignore);
    window->showWithDefaultToolbar();
    CMainComponent& main = window->getMainComponent();
    // This benchmark is the sound card: no device renders meanwhile.
    main.getDeviceManager().closeAudioDevice();

    MInstrument& instrument = main.getInstrument();
    LiveStreamingScene scene;
    if (!scene.start(instrument, voices))
        return 1;
    main.refreshAll();

    std::atomic<bool> done { false };
    bool realtime = false;
    LiveStreamingScene::Result result;
    BusyEditor busy(*window);
    std::optional<BackgroundLoad> load;
    if (withLoad)
        load.emplace(scene.path());
    auto& deviceCallback = main.getAudioHost().deviceCallback();
    std::thread device([&] {
        realtime = raiseToRealtime();
        result = scene.run(instrument, seconds, [&](float* const* out, int frames) {
            deviceCallback.audioDeviceIOCallbackWithContext(nullptr, 0, out, 2, frames, {});
        });
        done = true;
    });
    while (!done.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    device.join();

    std::printf("voices %d, blocks %ld of %d frames (%.1f s, device thread %s), late blocks: %ld "
                "(late stream buffers %ld, over their deadline %ld), worst render %.2f ms (period %.2f ms); "
                "meanwhile %ld repaints, %ld parameter edits, %ld view switches, %ld background loads\n",
                voices, result.blocks, LiveStreamingScene::kBlock, seconds, realtime ? "real-time" : "normal priority",
                result.late(), result.lateBufferBlocks, result.overruns, result.worstMs, LiveStreamingScene::periodMs(),
                busy.repaints, busy.edits, busy.viewSwitches, load ? load->loads.load() : 0L);
    window.reset();
    return result.allPlaying && result.late() == 0 ? 0 : 1;
}
