#pragma once

#include <string>

class MInstrument;
struct ParameterField;

// A parameter named as `vorla info` shows it: instrument.FIELD,
// group[G].FIELD or sample[G][S].FIELD, with G and S zero-based indexes, and
// the texts instrument.name, instrument.vendor and group[G].name.
struct ParameterTarget
{
    std::string path;                      // as given
    int group = -1;                        // -1: the instrument
    int sample = -1;                       // -1: not a sample
    const ParameterField* field = nullptr; // null for a text
    std::string text;                      // the text's name when field is null
};

// Throws CommandError naming the path when it names no parameter of this
// instrument (unknown field, index out of range, a word set only by loading).
ParameterTarget parseParameterPath(const MInstrument& instrument, const std::string& path);
