#pragma once

#include <cstdint>

namespace juce
{
class AudioFormatReader;
}

// The frames a decoder's file can really hold. The header of an uncompressed
// file (WAV, AIFF) may claim far more data than the file has (a few
// kilobytes claiming 4 GB); such a claim is held to the frames of the
// reader's frame size that fit in the file. Compressed formats have no such
// bound and keep their claim.
uint64_t framesTheFileHolds(const juce::AudioFormatReader& reader);
