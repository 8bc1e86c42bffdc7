#pragma once

#include <memory>
#include <string>

class MInstrument;
class MSample;

// Loads the audio file at a stored path into a new sample of instrument. When
// it does not load, the instrument's delegate is asked once where the file
// is and that answer is tried. Null when nothing loads.
std::unique_ptr<MSample> loadSampleOrAsk(MInstrument& instrument, const std::string& storedPath);
