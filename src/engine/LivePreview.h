#pragma once

#include "model/Realtime.h"

#include <cstdint>

class MInstrument;

// What the editor's live preview hands to the engine, kept free of any GUI so
// that the audio thread's part runs under the real-time sanitizer as it is.
namespace LivePreview
{
// Audio thread: one device block. The engine overwrites every output channel;
// device inputs are never used.
void renderDeviceBlock(MInstrument& instrument, float* const* outputs, int numOutputs,
                       int numSamples) VORLA_NONBLOCKING;

// The velocity byte of a keyboard-state velocity (0..1): multiplied by 127 in
// single precision and truncated, so MIDI velocity 104 comes back as 103.
uint8_t velocityByte(float velocity);

// Notes from the keyboard state: channel 1..16, time-stamped on the engine's
// clock when they are pushed. A note-on always has a velocity of at least 1,
// so it never turns into a note-off.
bool pushNoteOn(MInstrument& instrument, int channel, int note, float velocity);
bool pushNoteOff(MInstrument& instrument, int channel, int note);

enum class MidiRoute
{
    ignore,   // longer than three bytes (system exclusive) or empty
    keyboard, // note on or off: through the keyboard state
    engine    // everything else: straight to the engine
};
MidiRoute routeOf(const uint8_t* data, int size);

// A message of at most three bytes, pushed as (status & 0xF0, status & 0x0F,
// byte 1, byte 2); missing data bytes are 0.
bool pushMessage(MInstrument& instrument, const uint8_t* data, int size);
} // namespace LivePreview
