#pragma once

#include "engine/VXNThreadClient.h"
#include "model/MInstrument.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class MDSVoice;
class MEngine;
class MVoice;
class StreamBufferPool;

// The engine's run-time state of an instrument: the engine (MIDI state,
// events, effects), the voice pool and its stream buffers, and the hand-over
// between structural edits and the audio and disk threads. Every instrument
// gets one while the engine is linked; the disk thread serves it.
class MInstrumentEngineState final : public MInstrumentPlayState, public VXNThreadClient
{
public:
    explicit MInstrumentEngineState(MInstrument& owner);
    ~MInstrumentEngineState() override;

    MInstrumentEngineState(const MInstrumentEngineState&) = delete;
    MInstrumentEngineState& operator=(const MInstrumentEngineState&) = delete;

    void instrumentReady() override;
    void instrumentClosing() override;
    // Held by every structural edit on the message or task thread; see
    // MInstrument::StructureEdit.
    void beginStructureEdit() override;
    void endStructureEdit() override;
    void stopVoicesBeforeFreeing(const MGroup* group, const MSample* sample, bool freeAll) override;
    void markCellTableStale(MGroup& group) override;
    void groupReturned(MGroup& group) override;
    void updateInstrument() override;
    void updateCoefficients(MSample& sample) override;
    void updateInstrumentFromAudio() override;
    void createVoices() override;
    void resetControllers() override;
    void busyChanged(bool isBusy) override;
    bool serviceDiskRequests() override;

    // The audio thread's side of the hand-over with structural edits: two
    // flags instead of a mutex, so that render never enters a lock. Render
    // announces its block and then looks for an edit; an edit announces
    // itself and then waits for the block under way (sequentially consistent
    // order: one of the two always sees the other).
    bool tryLockStructure()
    {
        rendering.store(true);
        if (!editing.load())
            return true;
        rendering.store(false);
        return false;
    }
    void unlockStructure() { rendering.store(false); }

    MInstrument& instrument;
    std::unique_ptr<MEngine> engine;
    // The stream buffers of the streaming voices; outlives them.
    std::unique_ptr<StreamBufferPool> streamBuffers;
    std::vector<std::unique_ptr<MVoice>> voices;
    // The voices of the pool that stream from disk (all of them in
    // disk-streaming mode, none otherwise), for the disk thread.
    std::vector<MDSVoice*> streamingVoices;

private:
    void rebuildStaleCellTables();

    // Serialises the edits of the message and task threads among themselves.
    std::recursive_mutex structureLock;
    int editDepth = 0;               // nesting of the edits that hold structureLock
    bool someCellTableStale = false; // a group of the instrument needs its table rebuilt
    std::atomic<bool> editing { false };
    std::atomic<bool> rendering { false };
    // Taken after structureLock by every edit, and tried by the disk thread
    // around its service of this instrument.
    std::recursive_mutex streamLock;
    bool servedByDiskThread = false;
};

// Every instrument has one while the engine is linked, so the engine never
// tests for null.
inline MInstrumentEngineState& engineState(MInstrument& instrument)
{
    return static_cast<MInstrumentEngineState&>(*instrument.playState());
}

inline const MInstrumentEngineState& engineState(const MInstrument& instrument)
{
    return static_cast<const MInstrumentEngineState&>(*instrument.playState());
}
