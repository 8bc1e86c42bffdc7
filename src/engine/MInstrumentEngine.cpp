#include "engine/MDSVoice.h"
#include "engine/MDiskThread.h"
#include "engine/MEngine.h"
#include "engine/MVoice.h"
#include "engine/StreamBufferPool.h"
#include "model/MInstrument.h"

#include <algorithm>
#include <thread>

// The engine-side operations of the instrument: structural edits made safe
// against render, the voice pool, and the entry points the editor uses.

namespace
{
constexpr int kMaxPoolSize = 1024;
// Stream buffers of every voice together stay within this; a damaged file
// asking for more gets fewer voices rather than exhausting memory.
constexpr uint64_t kMaxStreamBufferBytes = uint64_t { 1 } << 30;
constexpr int32_t kMaxBufferFrames = 10 * 88200;
} // namespace

MInstrument::StructureEdit::StructureEdit(MInstrument& owner)
    : instrument(owner), lock(owner.structureLock), streamLock(owner.streamLock)
{
    if (instrument.editDepth++ > 0)
        return;
    instrument.editing.store(true);
    // At most the block being rendered now; the next one stays silent.
    while (instrument.rendering.load())
        std::this_thread::yield();
}

MInstrument::StructureEdit::~StructureEdit()
{
    // The audio thread appends to the active groups while selecting by MIDI;
    // room for every group means it never allocates.
    instrument.activeGroups.reserve(instrument.groups.size());
    if (instrument.editDepth == 1)
        instrument.rebuildStaleCellTables();
    if (--instrument.editDepth == 0)
        instrument.editing.store(false);
}

void MInstrument::markCellTableStale(MGroup& group)
{
    group.cellTableStale = true;
    someCellTableStale = true;
}

void MInstrument::rebuildStaleCellTables()
{
    if (!someCellTableStale)
        return;
    someCellTableStale = false;
    for (auto& group : groups)
        if (group->cellTableStale)
        {
            group->cellTable.rebuild(group->samples);
            group->cellTableStale = false;
        }
}

bool MInstrument::pushEvent(uint8_t type, uint8_t channel, uint8_t data1, uint8_t data2)
{
    return engine->pushEvent(type, channel, data1, data2);
}

bool MInstrument::pushEventAt(uint8_t type, uint8_t channel, uint8_t data1, uint8_t data2, uint32_t frameOffset)
{
    return engine->pushEventAt(type, channel, data1, data2, frameOffset);
}

void MInstrument::render(float* const* out, int channels, int frames) VORLA_NONBLOCKING
{
    engine->render(out, channels, frames);
}

void MInstrument::setSampleRate(float rate)
{
    // A device that reports no usable rate keeps the previous one.
    if (rate > 0.0f)
        engine->sampleRate = rate;
    engine->lfo.sampleRate = rate > 0.0f ? rate : 44100.0f;
    for (auto& group : groups)
        updateGroupCoefficients(*group);
}

float MInstrument::sampleRate() const
{
    return engine->sampleRate;
}

void MInstrument::createVoices()
{
    StructureEdit edit(*this);
    stopVoicesBeforeFreeing(nullptr, nullptr, true);
    streamingVoices.clear();
    voices.clear();
    streamBuffers.reset();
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
            auto voice = std::make_unique<MDSVoice>(*this, bufferFrames, sixteenBit, streamBuffers->buffer(first),
                                                    streamBuffers->buffer(first + 1));
            streamingVoices.push_back(voice.get());
            voices.push_back(std::move(voice));
        }
        else
        {
            voices.push_back(std::make_unique<MVoice>(*this));
        }
    }
}

bool MInstrument::serviceDiskRequests()
{
    // An edit under way may be freeing what a fill would touch: try later.
    std::unique_lock<std::recursive_mutex> lock(streamLock, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    if (!busy.load())
        engine->serviceStreams();
    return true;
}

void MInstrument::setBusy(bool isBusy)
{
    busy = isBusy;
    // An empty edit waits for the block under way: every later block sees
    // the flag and leaves the instrument to the task.
    if (isBusy)
    {
        const StructureEdit handOver(*this);
    }
    // Requests made before the task are served now.
    if (!isBusy)
        MDiskThread::wake();
}

void MInstrument::stopVoicesBeforeFreeing(const MGroup* group, const MSample* sample, bool freeAll)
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

void MInstrument::removeSample(MGroup* group, MSample* sample)
{
    StructureEdit edit(*this);
    std::unique_ptr<MSample> removed = detachSample(group, sample);
    removed.reset(); // source and buffers go with it, still under the edit
}

std::unique_ptr<MSample> MInstrument::detachSample(MGroup* group, MSample* sample)
{
    if (group == nullptr || sample == nullptr)
        return nullptr;
    StructureEdit edit(*this);
    const auto it = std::find_if(group->samples.begin(), group->samples.end(),
                                 [sample](const auto& s) { return s.get() == sample; });
    if (it == group->samples.end())
        return nullptr;

    stopVoicesBeforeFreeing(nullptr, sample, false);
    std::unique_ptr<MSample> detached = std::move(*it);
    group->samples.erase(it);
    markCellTableStale(*group);
    return detached;
}

void MInstrument::insertSample(MGroup* group, std::unique_ptr<MSample> sample, size_t index)
{
    if (group == nullptr || sample == nullptr)
        return;
    StructureEdit edit(*this);
    sample->group = group;
    MSample* inserted = sample.get();
    group->samples.insert(group->samples.begin() + static_cast<std::ptrdiff_t>(std::min(index, group->samples.size())),
                          std::move(sample));
    updateCoefficients(*inserted);
    markCellTableStale(*group);
}

std::unique_ptr<MGroup> MInstrument::detachGroup(MGroup* group)
{
    StructureEdit edit(*this);
    if (groups.size() <= 1)
        return nullptr;
    const auto it = std::find_if(groups.begin(), groups.end(), [group](const auto& g) { return g.get() == group; });
    if (it == groups.end())
        return nullptr;

    stopVoicesBeforeFreeing(group, nullptr, false);
    std::unique_ptr<MGroup> detached = std::move(*it);
    groups.erase(it);
    deactivateGroup(group);
    return detached;
}

void MInstrument::insertGroup(std::unique_ptr<MGroup> group, size_t index)
{
    if (group == nullptr)
        return;
    StructureEdit edit(*this);
    // A group that left with its table out of date gets it rebuilt now.
    if (group->cellTableStale)
        markCellTableStale(*group);
    groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(std::min(index, groups.size())), std::move(group));
}

void MInstrument::moveGroup(int fromIndex, int toIndex)
{
    const int count = static_cast<int>(groups.size());
    if (fromIndex < 0 || fromIndex >= count || toIndex < 0 || toIndex >= count || fromIndex == toIndex)
        return;
    StructureEdit edit(*this);
    std::unique_ptr<MGroup> moving = std::move(groups[static_cast<size_t>(fromIndex)]);
    groups.erase(groups.begin() + fromIndex);
    groups.insert(groups.begin() + toIndex, std::move(moving));
}

void MInstrument::rebuildCellTable(MGroup& group)
{
    StructureEdit edit(*this);
    markCellTableStale(group);
}

void MInstrument::resetControllers()
{
    engine->resetControllers();
}

bool MInstrument::takeActiveGroupsChangedFlag()
{
    return engine->activeGroupsChangedFlag.exchange(false);
}

bool MInstrument::takeInstrumentUpdatedFlag()
{
    return engine->instrumentUpdatedFlag.exchange(false);
}
