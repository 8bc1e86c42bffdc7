#include "files/DecoderFileLimits.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// The framework's WAV and AIFF readers step through the data in blocks of
// this many bytes; a frame larger than that never advances them.
constexpr uint64_t kDecoderBlockBytes = 480 * 3 * 4;
} // namespace

bool chunksFitTheFile(std::FILE* file)
{
    uint8_t header[12];
    if (file == nullptr || std::fseek(file, 0, SEEK_SET) != 0 ||
        std::fread(header, 1, sizeof(header), file) != sizeof(header) ||
        (std::memcmp(header, "RIFF", 4) != 0 && std::memcmp(header, "RF64", 4) != 0) ||
        std::memcmp(header + 8, "WAVE", 4) != 0 || std::fseek(file, 0, SEEK_END) != 0)
        return true;
    const long end = std::ftell(file);
    if (end < 0)
        return true;
    const auto fileSize = static_cast<uint64_t>(end);

    // Every chunk header the decoder may read: it walks until the file is
    // exhausted (an RF64 size sits in a chunk of its own, so the file's
    // length bounds that walk too).
    const uint64_t riffEnd =
        std::memcmp(header, "RIFF", 4) == 0 ? std::min<uint64_t>(fileSize, 8ull + juce::ByteOrder::littleEndianInt(header + 4)) : fileSize;
    uint64_t pos = 12;
    while (pos < riffEnd && pos + 8 <= fileSize)
    {
        uint8_t chunk[8];
        if (std::fseek(file, static_cast<long>(pos), SEEK_SET) != 0 ||
            std::fread(chunk, 1, sizeof(chunk), file) != sizeof(chunk))
            return false;
        const uint64_t size = juce::ByteOrder::littleEndianInt(chunk + 4);
        const uint64_t bodyEnd = pos + 8 + size;
        if (bodyEnd > fileSize)
            // Frames claimed beyond the end are held to the file later on;
            // any other chunk is read (and allocated) at its declared size.
            return std::memcmp(chunk, "data", 4) == 0;
        pos = bodyEnd + (size & 1u);
    }
    return true;
}

uint64_t framesTheFileHolds(const juce::AudioFormatReader& reader)
{
    if (reader.lengthInSamples <= 0)
        return 0;
    const auto claimed = static_cast<uint64_t>(reader.lengthInSamples);
    const juce::String format = reader.getFormatName();
    const bool uncompressed =
        format == juce::WavAudioFormat().getFormatName() || format == juce::AiffAudioFormat().getFormatName();
    if (!uncompressed || reader.input == nullptr)
        return claimed;
    // The same frame size the readers of these formats step through their data with.
    const uint64_t frameBytes = static_cast<uint64_t>(reader.numChannels) * reader.bitsPerSample / 8;
    const juce::int64 fileBytes = reader.input->getTotalLength();
    if (frameBytes == 0 || frameBytes > kDecoderBlockBytes || fileBytes <= 0)
        return 0;
    return std::min(claimed, static_cast<uint64_t>(fileBytes) / frameBytes);
}
