#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <string>
#include <vector>

// A Standard MIDI File flattened into channel messages at exact output frames.
struct ScheduledMidiEvent
{
    uint64_t frame;
    juce::MidiMessage message;
};

// Reads a type 0 or type 1 file, honouring tempo changes. Every channel
// message is kept as it stands (a note-on with velocity 0 stays one); meta
// and system-exclusive events are dropped. Events come out ordered by frame,
// ties in file order (track by track).
bool readMidiSchedule(const juce::File& file, double sampleRate, std::vector<ScheduledMidiEvent>& events,
                      std::string& error);
