#pragma once

#include <cstdint>
#include <cstdio>

namespace juce
{
class AudioFormatReader;
}

// What the framework's decoders are given and trusted with. Their WAV reader
// believes the sizes a header declares: it allocates a metadata chunk's
// declared size before reading it, can loop for ever in a list chunk that
// runs past the end of the file, counts frames by the data size declared, and
// never gets past a frame wider than its read block.

// False for an open RIFF/WAVE (or RF64) file with a chunk other than "data"
// that runs past the end of the file; such a file goes to no decoder. Any
// other file (another format, or one that cannot be read) gives true: the
// decoders decide about it. Moves the file's position.
bool chunksFitTheFile(std::FILE* file);

// The frames a decoder's file can really hold. The header of an uncompressed
// file (WAV, AIFF) may claim far more data than the file has (a few
// kilobytes claiming 4 GB); such a claim is held to the frames of the
// reader's frame size that fit in the file. Frames wider than the block such
// a reader steps through its data with (hundreds of channels, or a sample
// size far beyond 64 bits) give 0: that reader would never advance. Compressed
// formats have no such bounds and keep their claim.
uint64_t framesTheFileHolds(const juce::AudioFormatReader& reader);
