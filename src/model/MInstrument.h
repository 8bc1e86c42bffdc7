#pragma once

#include "model/MGroup.h"
#include "model/MSample.h"
#include "model/ParameterBlocks.h"
#include "model/PlayState.h"
#include "model/Realtime.h"
#include "model/VXNDelegate.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The instrument: the editor's one document, played through the play state
// the engine gives it (see model/PlayState.h). It is never replaced:
// newInstrument and loading clear and refill it.
class MInstrument
{
public:
    MInstrument();
    ~MInstrument();

    MInstrument(const MInstrument&) = delete;
    MInstrument& operator=(const MInstrument&) = delete;

    InstrumentParams params;
    std::string name;
    std::string vendor;
    std::string backgroundFileName;
    std::vector<uint8_t> backgroundImage; // encoded image file, empty = none
    std::string layoutText;               // player layout XML
    std::vector<std::unique_ptr<MGroup>> groups;
    std::vector<MGroup*> activeGroups; // non-owning, in activation order
    VXNDelegate* delegate = nullptr;
    std::atomic<bool> busy { false }; // a background task owns the instrument
    // Rendering to a file: a streaming voice that reaches a buffer the disk
    // thread has not filled yet waits for it, so streaming voices play exactly
    // what they would play from memory.
    std::atomic<bool> offlineRendering { false };

    // --- Instrument files ---
    // The instrument file that embedded samples read from; open while they exist.
    std::shared_ptr<std::FILE> embeddedDataFile;

    // Resets to one active "Default Group" and the instrument defaults; the
    // fields the defaults do not name keep their values.
    void newInstrument();
    // Forgets the active groups, destroys every group and empties the background.
    void clear();
    // Sets the fields named by the instrument defaults.
    void applyDefaults();

    MGroup* addGroup(const std::string& groupName);
    // Refused (false) when the group is the last one or not part of this instrument.
    bool removeGroup(MGroup* group);
    // Appends the group to the active groups, or puts it at place in them.
    void activateGroup(MGroup* group, size_t place = SIZE_MAX);
    void deactivateGroup(MGroup* group);
    bool isActive(const MGroup* group) const;
    void addSample(MGroup* group, std::unique_ptr<MSample> sample);

    void setDelegate(VXNDelegate* newDelegate) { delegate = newDelegate; }

    // Derived play values; the play state derives them.
    void updateInstrument();
    void updateCoefficients(MSample& sample);
    void updateGroupCoefficients(MGroup& group);

    // The engine's run-time state of this instrument (MIDI state, events,
    // effects, the voice pool and stream buffers); null without the engine.
    MInstrumentPlayState* playState() const { return play.get(); }

    // Held by every structural edit (groups, samples, cell tables, the voice
    // pool, loading) on the message or task thread. render only tries the lock
    // and outputs silence for a block it cannot get, so an edit never waits
    // for the audio thread and the audio thread never waits for an edit.
    // Edits nest: an edit may call other editing operations. An edit also
    // keeps the disk thread away from the instrument, so nothing it frees
    // (samples, voices) is in use by a buffer fill. The play state holds the
    // locks; an instrument without one takes none.
    class StructureEdit
    {
    public:
        explicit StructureEdit(MInstrument& instrument);
        ~StructureEdit();
        StructureEdit(const StructureEdit&) = delete;
        StructureEdit& operator=(const StructureEdit&) = delete;

    private:
        MInstrumentPlayState* play;
    };

    // The play operations (events, render, the sample rate, the disk service,
    // the audio thread's notices, seedRandom) are defined by the engine; the
    // model never calls them.

    // Queues a MIDI event from any thread without blocking; its frame offset is
    // the time since the current block started. A three-byte message is pushed
    // as (status & 0xF0, status & 0x0F, byte 1, byte 2). False when the queue
    // is full and the event was dropped.
    bool pushEvent(uint8_t type, uint8_t channel, uint8_t data1, uint8_t data2);
    // The same with an explicit frame offset into the next rendered block.
    bool pushEventAt(uint8_t type, uint8_t channel, uint8_t data1, uint8_t data2, uint32_t frameOffset);
    // Audio thread: overwrites frames samples of each of channels (>= 2)
    // buffers. Silence while busy or while a structural edit is under way.
    void render(float* const* out, int channels, int frames) VORLA_NONBLOCKING;
    void setSampleRate(float rate);
    float sampleRate() const;
    // Recreates the pool with activeMaxVoices voices, streaming voices when
    // activeDiskStreaming is set; every voice stops.
    void createVoices();
    // Removes the sample from its group and frees it; every voice stops first
    // and no note waiting for a stolen voice starts with it.
    void removeSample(MGroup* group, MSample* sample);
    // The undoable forms of removing: the object leaves the instrument (its
    // voices stopped first, as for removing) but lives on with the caller, and
    // can be put back at a place. Null when it is not part of the instrument.
    std::unique_ptr<MSample> detachSample(MGroup* group, MSample* sample);
    void insertSample(MGroup* group, std::unique_ptr<MSample> sample, size_t index);
    // Also takes the group off the active list; the last group is never taken (null).
    std::unique_ptr<MGroup> detachGroup(MGroup* group);
    void insertGroup(std::unique_ptr<MGroup> group, size_t index);
    void moveGroup(int fromIndex, int toIndex);
    // After the editor changes a sample's key or velocity range. Like every
    // change of a group's samples, the table is rebuilt when the outermost
    // structure edit ends.
    void rebuildCellTable(MGroup& group);
    // Queues controller value 0 for the controllers a reset clears.
    void resetControllers();
    // Setting it waits for the block being rendered, so the task that set it
    // has the instrument to itself from then on (see model/SharedWords.h).
    void setBusy(bool isBusy);
    void setOfflineRendering(bool offline) { offlineRendering = offline; }
    // Disk thread: the refill service of the streaming voices.
    bool serviceDiskRequests();

    // Notices raised on the audio thread (MIDI group selection, controllers
    // that change parameters). The delegate is never called from the audio
    // thread: the editor takes these on its timer and then calls its own
    // activeGroupsChanged / instrumentUpdated. Each returns true once per
    // notice and clears it.
    bool takeActiveGroupsChangedFlag();
    bool takeInstrumentUpdatedFlag();

    // Restarts the random choices (random robin, total random) from seed, so
    // that an offline render can be repeated exactly.
    void seedRandom(uint32_t seed);

private:
    // Inside an edit: see MInstrumentPlayState.
    void stopVoicesBeforeFreeing(const MGroup* group, const MSample* sample, bool freeAll);
    void markCellTableStale(MGroup& group);

    // Declared last: it goes first, before the groups its voices play from.
    std::unique_ptr<MInstrumentPlayState> play;
};
