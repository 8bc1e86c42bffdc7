#pragma once

#include <cstdint>

// One queued MIDI event. The status holds the message type in its high nibble
// and the MIDI channel in its low nibble.
struct EngineEvent
{
    uint8_t status = 0;
    uint8_t data1 = 0;        // key, controller number, program or bend LSB
    uint8_t data2 = 0;        // velocity, controller value, pressure or bend MSB
    uint32_t frameOffset = 0; // frame inside the block at which it takes effect

    uint8_t type() const { return static_cast<uint8_t>(status & 0xF0); }
    uint8_t channel() const { return static_cast<uint8_t>(status & 0x0F); }
    bool isNoteOn() const { return type() == 0x90 && data2 > 0; }
    // A note-on with velocity 0 is a note-off in running status.
    bool isNoteOff() const { return type() == 0x80 || (type() == 0x90 && data2 == 0); }
};
