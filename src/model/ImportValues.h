#pragma once

#include <optional>
#include <string_view>

// Values as instrument description files write them. Each reads the whole
// text (surrounding blanks allowed) or nothing.

std::optional<long long> wholeValue(std::string_view text);
std::optional<double> realValue(std::string_view text);

// A MIDI note as a number or as a name with middle C (60) in octave 4:
// "60", "c4", "C#4", "db4". Numbers are returned as written (callers decide
// about -1 or 128); names only inside 0..127.
std::optional<int> importNote(std::string_view text);

// A level in percent (100 = full) in dB; far below any range for 0.
double percentToDecibels(double percent);
// Its inverse: a level in dB in percent.
double decibelsToPercent(double decibels);
