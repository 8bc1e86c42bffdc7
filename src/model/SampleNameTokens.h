#pragma once

#include <optional>
#include <string>
#include <string_view>

// Which octave number middle C (note 60) carries in a note name.
enum class OctaveConvention
{
    middleC3, // C3 = 60, as the editor names notes
    middleC4  // C4 = 60
};

// What a sample's file name says about where it belongs. Each value is
// missing when the name holds no token for it.
struct SampleNameTokens
{
    std::optional<int> note;          // MIDI note 0..127
    std::optional<int> velocityLayer; // larger is louder; only the order counts
    std::optional<int> roundRobin;    // position, 1 for the first
    // The name without its velocity and round robin tokens, lower case: the
    // files of one sound share it ("kick" for "Kick_v1_rr2.wav").
    std::string stem;
};

// Reads a file name ("Piano_C#3_v2_rr1.wav", "Bass-48-ff.wav"): note names
// with sharps or flats, or MIDI numbers, for the note; v1..vN, ppp..fff or a
// number after the note for the velocity layer; rr1..rrN for the round robin.
SampleNameTokens parseSampleName(std::string_view fileName, OctaveConvention octaves);
