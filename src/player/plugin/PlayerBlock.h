#pragma once

#include "model/Realtime.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

class MInstrument;

// The loudest sample of each output channel since the meters last read it.
struct PlayerOutputLevels
{
    static constexpr int channels = 2;
    std::array<std::atomic<float>, channels> peaks {};

    // Message thread: the peak of a channel since the last call, then zero.
    float take(int channel) { return peaks[static_cast<size_t>(channel)].exchange(0.0f); }
};

// Audio thread: hands the block's MIDI to the engine at each message's frame
// and renders the block into out (at least two channels), keeping the peaks.
void renderPlayerBlock(MInstrument& instrument, const juce::MidiBuffer& midi, juce::AudioBuffer<float>& out,
                       PlayerOutputLevels& levels) VORLA_NONBLOCKING;
