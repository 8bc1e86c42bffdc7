#pragma once

#include <cstdint>
#include <memory>
#include <string>

class MInstrument;
class MSample;
struct SampleParams;

// Writes a copy of the sample's file beside it with the loop crossfaded over
// fadeFrames (through the safe writer, under a name no file has), and
// returns a sample of that copy with the sample's settings, for a replace
// edit: the step can be undone and the source is never touched. Null with a
// reason when the sample has no loop, its file cannot be read or the copy
// cannot be written; nothing is left behind then.
std::unique_ptr<MSample> makeCrossfadedSample(MInstrument& instrument, const MSample& sample, int64_t fadeFrames,
                                              std::string& error);
// The same from a copy of the sample's settings and the file it was loaded
// from (loadedAudioPath), for a thread other than the one that edits it.
std::unique_ptr<MSample> makeCrossfadedSample(MInstrument& instrument, const SampleParams& params,
                                              const std::string& audioPath, int64_t fadeFrames, std::string& error);
