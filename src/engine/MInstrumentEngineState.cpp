#include "engine/MInstrumentEngineState.h"

#include "engine/MDSVoice.h"
#include "engine/MDiskThread.h"
#include "engine/MEngine.h"
#include "engine/MGroupEngineState.h"
#include "engine/MVoice.h"
#include "engine/StreamBufferPool.h"

#include <algorithm>
#include <thread>

namespace
{
constexpr int kMaxPoolSize = 1024;
// Stream buffers of every voice together stay within this; a damaged file
// asking for more gets fewer voices rather than exhausting memory.
constexpr uint64_t kMaxStreamBufferBytes = uint64_t { 1 } << 30;
constexpr int32_t kMaxBufferFrames = 10 * 88200;

std::unique_ptr<MInstrumentPlayState> makeInstrumentState(MInstrument& instrument)
{
    return std::make_unique<MInstrumentEngineState>(instrument);
}

std::unique_ptr<MGroupPlayState> makeGroupState()
{
    return std::make_unique<MGroupEngineState>();
}

// Before main: every instrument and group is made with its play state.
const bool factoriesSet = (setPlayStateFactories({ &makeInstrumentState, &makeGroupState }), true);
} // namespace

// Named by the core library's link options, so that this file (and with it
// the factories above) is linked into every program that links the engine,
// also one that calls nothing of it directly.
extern "C" void vorlaEngineMakesPlayStates() {}

MInstrumentEngineState::MInstrumentEngineState(MInstrument& owner)
    : instrument(owner), engine(std::make_unique<MEngine>(owner))
{
}

MInstrumentEngineState::~MInstrumentEngineState()
{
    instrumentClosing();
}

void MInstrumentEngineState::instrumentClosing()
{
    // Once unregistered, the disk thread never serves this instrument again;
    // the last instrument stops the thread.
    if (servedByDiskThread)
        MDiskThread::unregisterClient(this);
    servedByDiskThread = false;
}

void MInstrumentEngineState::instrumentReady()
{
    // The first instrument starts the disk thread.
    MDiskThread::registerClient(this);
    servedByDiskThread = true;
}

void MInstrumentEngineState::beginStructureEdit()
{
    structureLock.lock();
    streamLock.lock();
    if (editDepth++ > 0)
        return;
    editing.store(true);
    // At most the block being rendered now; the next one stays silent.
    while (rendering.load())
        std::this_thread::yield();
}

void MInstrumentEngineState::endStructureEdit()
{
    // The audio thread appends to the active groups while selecting by MIDI;
    // room for every group means it never allocates.
    instrument.activeGroups.reserve(instrument.groups.size());
    if (editDepth == 1)
        rebuildStaleCellTables();
    if (--editDepth == 0)
        editing.store(false);
    streamLock.unlock();
    structureLock.unlock();
}

void MInstrumentEngineState::markCellTableStale(MGroup& group)
{
    engineState(group).cellTableStale = true;
    someCellTableStale = true;
}

void MInstrumentEngineState::groupReturned(MGroup& group)
{
    if (engineState(group).cellTableStale)
        markCellTableStale(group);
}

void MInstrumentEngineState::rebuildStaleCellTables()
{
    if (!someCellTableStale)
        return;
    someCellTableStale = false;
    for (auto& group : instrument.groups)
    {
        MGroupEngineState& state = engineState(*group);
        if (state.cellTableStale)
        {
            state.cellTable.rebuild(group->samples);
            state.cellTableStale = false;
        }
    }
}

void MInstrumentEngineState::createVoices()
{
    const MInstrument::StructureEdit edit(instrument);
    stopVoicesBeforeFreeing(nullptr, nullptr, true);
    streamingVoices.clear();
    voices.clear();
    streamBuffers.reset();
    const InstrumentParams& params = instrument.params;
    int count = std::clamp(static_cast<int>(params.activeMaxVoices), 1, kMaxPoolSize);
    const bool streaming = params.activeDiskStreaming != 0;
    const int32_t bufferFrames = std::clamp<int32_t>(params.activeBufferSize, 4, kMaxBufferFrames);
    const bool sixteenBit = params.activePrecision != 0;
    if (streaming)
    {
        const uint64_t perVoice = uint64_t { 2 } * MDSVoice::bufferBytes(bufferFrames, sixteenBit);
        count =
            static_cast<int>(std::clamp<uint64_t>(kMaxStreamBufferBytes / perVoice, 1, static_cast<uint64_t>(count)));
        streamBuffers = std::make_unique<StreamBufferPool>(static_cast<size_t>(count) * 2,
                                                           MDSVoice::bufferBytes(bufferFrames, sixteenBit));
    }
    voices.reserve(static_cast<size_t>(count));
    streamingVoices.reserve(streaming ? static_cast<size_t>(count) : 0);
    for (int i = 0; i < count; ++i)
    {
        if (streaming)
        {
            const auto first = static_cast<size_t>(i) * 2;
            auto voice = std::make_unique<MDSVoice>(instrument, bufferFrames, sixteenBit, streamBuffers->buffer(first),
                                                    streamBuffers->buffer(first + 1));
            streamingVoices.push_back(voice.get());
            voices.push_back(std::move(voice));
        }
        else
        {
            voices.push_back(std::make_unique<MVoice>(instrument));
        }
    }
}

bool MInstrumentEngineState::serviceDiskRequests()
{
    // An edit under way may be freeing what a fill would touch: try later.
    std::unique_lock<std::recursive_mutex> lock(streamLock, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    if (!instrument.busy.load())
        engine->serviceStreams();
    return true;
}

void MInstrumentEngineState::busyChanged(bool isBusy)
{
    // An empty edit waits for the block under way: every later block sees
    // the flag and leaves the instrument to the task.
    if (isBusy)
    {
        const MInstrument::StructureEdit handOver(instrument);
    }
    // Requests made before the task are served now.
    if (!isBusy)
        MDiskThread::wake();
}

void MInstrumentEngineState::stopVoicesBeforeFreeing(const MGroup* group, const MSample* sample, bool freeAll)
{
    for (auto& voice : voices)
    {
        const MSample* pending = voice->pendingNoteSample();
        if (pending != nullptr && (freeAll || pending == sample || (group != nullptr && pending->group == group)))
            voice->cancelPending();
    }
    for (auto& voice : voices)
    {
        if (voice->isPlaying())
            voice->stop();
        voice->forgetSampleWhenFree();
    }
}

void MInstrumentEngineState::resetControllers()
{
    engine->resetControllers();
}
