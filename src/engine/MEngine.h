#pragma once

#include "engine/EngineEvent.h"
#include "engine/EventQueue.h"
#include "engine/FrameContext.h"
#include "engine/MBiquad.h"
#include "engine/MLFO.h"
#include "engine/MReverb.h"
#include "model/Realtime.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <random>

class MGroup;
class MInstrument;
class MSample;
class MVoice;

// The run-time side of an instrument: MIDI state, the event queue, the
// smoothed master values, LFO, filter and reverb, and the algorithms that
// turn events into voices and voices into audio. Everything here except
// pushEvent runs on the audio thread inside render.
class MEngine
{
public:
    explicit MEngine(MInstrument& owner);

    using Clock = double (*)();
    // Milliseconds of a monotonic clock.
    static double systemClock();

    // --- entry points (see MInstrument) ---
    bool pushEvent(uint8_t type, uint8_t channel, uint8_t data1, uint8_t data2);
    bool pushEventAt(uint8_t type, uint8_t channel, uint8_t data1, uint8_t data2, uint32_t frameOffset);
    void render(float* const* out, int channels, int frames) VORLA_NONBLOCKING;
    void resetControllers();

    // --- event handling ---
    void applyEvent(const EngineEvent& event);
    void updateGroupSelection(const EngineEvent& event);
    void dispatchNote(const EngineEvent& event);
    void handleController(uint8_t number, uint8_t value);
    void handlePitchBend(uint8_t lsb, uint8_t msb);

    // --- sample choice and voices ---
    void triggerGroup(MGroup& group, const EngineEvent& event);
    MSample* nextStackSample(MGroup& group, int key, int velocity);
    MSample* pickSample(MGroup& group, int key, int velocity);
    void chokeVoices(int32_t cluster);
    MVoice* allocateVoice();
    MVoice* findVoiceToRelease(uint8_t key, uint8_t tag);
    // The pitch ratio the LFO adds right now (1 unless it modulates pitch).
    float currentPitchModulation() const;

    // Derived master gain, pan, LFO and filter values from InstrumentParams,
    // without notifying anyone (the audio thread uses this directly).
    void deriveInstrumentValues();

    // --- disk streaming ---
    // Disk thread: serves the refill requests of every streaming voice and
    // lets a render waiting in the offline mode go on.
    void serviceStreams();
    // Offline mode only: waits until ready() holds, waking the disk thread,
    // or until the instrument becomes busy (the disk thread then stays away).
    // A streaming voice waits so when it reaches a buffer the disk thread has
    // not filled yet; until then rendering and refilling overlap.
    template <typename Ready> void waitForDisk(Ready ready);

    // Group selection from the audio thread: no delegate call, only a flag.
    void activateFromAudio(MGroup* group);
    void deactivateFromAudio(MGroup* group);

    MInstrument& instrument;
    Clock clock = &systemClock;
    std::minstd_rand random;

    // MIDI state.
    std::array<uint8_t, 128> noteVelocity {};
    std::array<double, 128> noteOnTime {};
    std::array<uint8_t, 128> controllerValues {};
    uint8_t currentProgram = 0;
    bool sustainPedal = false;
    int lastNote = 60;
    int bendRange = 2;
    float bendTarget = 1.0f;
    float bendCurrent = 1.0f;
    bool bendMoving = false;

    // Smoothed and derived master values.
    float masterGainTarget = 1.0f;
    float masterGainCurrent = 1.0f;
    float masterPanLeft = 1.0f;
    float masterPanRight = 1.0f;
    float sampleRate = 44100.0f;
    MLFO lfo;
    float lfoOutput = 0.0f;
    MBiquad filter;
    MReverb reverb;

    // Notices for the editor, raised on the audio thread and taken on its timer.
    std::atomic<bool> activeGroupsChangedFlag { false };
    std::atomic<bool> instrumentUpdatedFlag { false };

    // Events: the input queue is filled from any thread; the work queue holds
    // the events of the block being rendered.
    EventQueue inputQueue;
    std::atomic<double> blockStartTime { 0.0 };
    std::array<EngineEvent, EventQueue::capacity> workQueue {};
    size_t workCount = 0;
    size_t workIndex = 0;

private:
    static constexpr int kChunk = 256;

    std::mutex diskWaitLock;
    std::condition_variable diskServed;

    void takeEvents();
    bool instrumentIsBusy() const;
    static void wakeDiskThread();
    void renderStretch(float* const* out, int channels, int first, int frames) VORLA_NONBLOCKING;
    void postProcess(float* const* out, int channels, int first, int frames) VORLA_NONBLOCKING;

    std::array<float, kChunk> frameBend {};
    std::array<uint8_t, kChunk> frameBendMoving {};
    std::array<float, kChunk> framePitch {};
    std::array<float, kChunk> frameMasterGain {};
    std::array<float, kChunk> frameMasterPanLeft {};
    std::array<float, kChunk> frameMasterPanRight {};
    VoiceScratch voiceScratch;
};

template <typename Ready> void MEngine::waitForDisk(Ready ready)
{
    std::unique_lock<std::mutex> lock(diskWaitLock);
    while (!ready())
    {
        if (instrumentIsBusy())
            return;
        wakeDiskThread();
        // The time-out only guards against a wake-up that came too early.
        diskServed.wait_for(lock, std::chrono::milliseconds(5));
    }
}

// Pan law shared by samples and the master: 0 is centre, -1 left, 1 right.
void panGains(float pan, float& left, float& right);
