#pragma once

#include <string>

class MInstrument;

// Appends the groups and zones of an EXS24 instrument to instrument, loading
// each zone's audio file. When the author's folders are not on this machine
// the samples are looked for beside the .exs file and in a "Samples" or
// "samples" folder next to it; only when none is there is the instrument's
// delegate asked once for the folder of all samples. A zone still missing
// after that is asked for on its own. Returns false (with a reason) when the file
// cannot be read; the instrument is then unchanged.
bool importExs(MInstrument& instrument, const std::string& nativePath, std::string& error);
