#pragma once

#include <memory>

class MGroup;
class MInstrument;
class MSample;

// What plays an instrument (voices, MIDI state, the hand-over with the audio
// thread) belongs to the engine, which builds on the model; the model sees it
// only through these hooks. An instrument without a play state (a program
// that links the model alone) is a plain document: its edits take no locks
// and nothing derives play values.
class MInstrumentPlayState
{
public:
    virtual ~MInstrumentPlayState() = default;

    // The instrument has its first groups and defaults: background service
    // (the disk thread) may start.
    virtual void instrumentReady() = 0;
    // The instrument is about to be destroyed: background service stops
    // before the instrument lets go of its play state, since the service
    // reaches the play state through the instrument.
    virtual void instrumentClosing() = 0;
    // A structural edit begins or ends; edits nest.
    virtual void beginStructureEdit() = 0;
    virtual void endStructureEdit() = 0;
    // Inside an edit: every voice stops at once; notes waiting for a stolen
    // voice whose sample is about to be freed (the group's, the sample, or all
    // when freeAll) are dropped first.
    virtual void stopVoicesBeforeFreeing(const MGroup* group, const MSample* sample, bool freeAll) = 0;
    // Inside an edit: the group's samples or mappings changed; what plays by
    // them is rebuilt when the outermost edit ends.
    virtual void markCellTableStale(MGroup& group) = 0;
    // Inside an edit: a detached group came back; a table it left with out of
    // date is rebuilt.
    virtual void groupReturned(MGroup& group) = 0;
    // The play values derived from the parameter blocks.
    virtual void updateInstrument() = 0;
    virtual void updateCoefficients(MSample& sample) = 0;
    // The same for a change made on the audio thread: the master values follow
    // and the editor hears of it on its timer.
    virtual void updateInstrumentFromAudio() = 0;
    virtual void createVoices() = 0;
    virtual void resetControllers() = 0;
    // After MInstrument::busy changed.
    virtual void busyChanged(bool isBusy) = 0;
};

// A group's share of the play state (what picks its samples for a note).
class MGroupPlayState
{
public:
    virtual ~MGroupPlayState() = default;
};

// How new instruments and groups get their play state; set once by the engine
// before any instrument exists, null in a program without the engine.
struct PlayStateFactories
{
    std::unique_ptr<MInstrumentPlayState> (*instrument)(MInstrument&) = nullptr;
    std::unique_ptr<MGroupPlayState> (*group)() = nullptr;
};
void setPlayStateFactories(PlayStateFactories factories);
const PlayStateFactories& playStateFactories();
