#pragma once

#include "model/Realtime.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <vector>

class MInstrument;

// The audio side of the LV2 player: reads the ports the host connected, hands
// the block's MIDI events and the controls the host moved to the instrument,
// and renders into the output ports, without allocating or waiting.
class PlayerLv2Block
{
public:
    // Renders one block (the player's processBlock); context is passed through.
    using Render = void (*)(void* context, juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi);

    // midiEvent: the host's URID of midi:MidiEvent. A block's MIDI beyond
    // maxMidiBytes (as JUCE stores it) is dropped rather than allocated for.
    explicit PlayerLv2Block(LV2_URID midiEvent, size_t maxMidiBytes = 32768);

    // The host's connect_port; false for an index the player has no port of.
    bool connect(uint32_t port, void* data);

    // From now on the controls hold what the instrument holds: only a later
    // move of a port changes it (after instantiation and a restored state).
    void takeControlsFrom(const MInstrument& instrument);

    // The host's free-wheeling port: it renders faster than real time.
    bool freeWheeling() const;

    void run(MInstrument& instrument, uint32_t frames, Render render, void* context) VORLA_NONBLOCKING;

private:
    void applyControls(MInstrument& instrument) VORLA_NONBLOCKING;
    void collectMidi(uint32_t frames) VORLA_NONBLOCKING;

    LV2_URID midiEvent;
    size_t midiCapacity;
    const LV2_Atom_Sequence* midiIn = nullptr;
    float* outputs[2] {};
    const float* freeWheelingPort = nullptr;
    std::vector<const float*> controls;
    std::vector<float> applied; // what each control last gave the instrument
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> audio;
};
