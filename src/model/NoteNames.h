#pragma once

#include <optional>
#include <string>

// The one naming of MIDI notes used everywhere the user reads a note: sharps,
// and middle C (note 60) in octave 3, so note 0 is C-2 and note 24 is C0.
namespace NoteNames
{
inline constexpr int middleCOctave = 3;

// "C3" for 60, "C#0" for 25; empty outside 0..127.
std::string name(int note);

// Where a note is edited its number stands beside the name: "C0 (24)".
std::string nameWithNumber(int note);

// Reads what a user types for a note: a number ("24"), a name ("C0", "c#0",
// "Db0") or both as nameWithNumber writes them. Nothing for anything else or
// a note outside 0..127.
std::optional<int> parse(const std::string& text);

// A bare name ("C#3", "Db-1") read with middle C in the given octave, as
// names written elsewhere may count; nothing outside 0..127.
std::optional<int> parseName(const std::string& text, int middleCInOctave);
} // namespace NoteNames
