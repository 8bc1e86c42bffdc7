#pragma once

#include <string>

class MInstrument;

// Appends the groups and zones of an EXS24 instrument to instrument, loading
// each zone's audio file. Missing audio files are asked for through the
// instrument's delegate: once for the folder of all samples, then once per
// zone that is still missing. Returns false (with a reason) when the file
// cannot be read; the instrument is then unchanged.
bool importExs(MInstrument& instrument, const std::string& nativePath, std::string& error);
