#pragma once

#include "model/LoopSeam.h"
#include "model/Realtime.h"

#include <atomic>
#include <cstdint>
#include <memory>

// Plays a sample's loop on its own, round and round, beside the instrument
// in the editor's sound output: what a sound designer listens to while moving
// the loop points. The message thread hands over the audio and moves the
// points while it plays; the audio thread adds the loop to the device's
// output and never waits, allocates or frees. It plays at the file's own
// pitch (resampled to the device's rate), so the seam is heard as recorded.
class LoopAudition
{
public:
    LoopAudition() = default;
    ~LoopAudition();
    LoopAudition(const LoopAudition&) = delete;
    LoopAudition& operator=(const LoopAudition&) = delete;

    // Message thread. Starts the loop from its first frame; a loop that is
    // not inside the audio does nothing (false).
    bool play(std::shared_ptr<const AudioFrames> audio, double fileRate, LoopPoints loop);
    // Moves the points of the loop playing; the play position stays unless
    // it falls outside the new loop. Ignored when the points are not a loop
    // inside the audio.
    void setLoop(LoopPoints loop);
    // Fades out over a few milliseconds.
    void stop();
    bool isPlaying() const { return playing.load() && !stopRequested.load(); }

    // Any thread: the rate of the device the loop is added to.
    void setOutputRate(double rate) { outputRate.store(rate > 0.0 ? rate : 44100.0); }

    // Audio thread: adds the loop to the first two outputs (one output gets
    // the channels' mean).
    void addTo(float* const* outputs, int numOutputs, int numFrames) VORLA_NONBLOCKING;

    static constexpr int kFadeFrames = 256;

private:
    // Makes sure the audio thread no longer reads the audio it may have,
    // so that it can be freed: waits for a block at most.
    void releaseAudio();
    static uint64_t pack(LoopPoints loop);

    std::shared_ptr<const AudioFrames> held; // message thread
    std::atomic<const AudioFrames*> audio { nullptr };
    std::atomic<bool> reading { false };
    std::atomic<bool> playing { false };
    std::atomic<bool> stopRequested { false };
    std::atomic<bool> restart { false };
    std::atomic<uint64_t> loopWord { 0 }; // start in the high half, end in the low
    std::atomic<double> fileRate { 44100.0 };
    std::atomic<double> outputRate { 44100.0 };

    // Audio thread only.
    double position = 0.0;
    int fade = 0; // frames into the fade-in; counts down when stopping
};
