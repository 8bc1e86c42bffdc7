#pragma once

#include <cstdint>
#include <cstdio>

// The header of sample data embedded in an instrument file, followed by
// frameCount x channels values of bytesPerValue bytes (2 = int16, 4 = float),
// channels interleaved. Little-endian, 24 bytes.
struct EmbeddedSampleHeader
{
    int32_t bytesPerValue = 2;
    int32_t sampleRate = 44100;
    int32_t channels = 2;
    int32_t reserved = 0; // written as zero, ignored when read
    int64_t frameCount = 0;

    static constexpr uint64_t kBytes = 24;

    // Bytes of header and data together.
    uint64_t recordBytes() const
    {
        return kBytes + static_cast<uint64_t>(frameCount) * static_cast<uint64_t>(channels) *
                            static_cast<uint64_t>(bytesPerValue);
    }

    // A header whose values a reader can use: width 2 or 4, one or two
    // channels, a positive rate and a frame count that fits in fileBytesLeft
    // bytes after the header.
    bool isUsable(uint64_t fileBytesLeft) const;

    bool write(std::FILE* file) const;
    bool read(std::FILE* file);
};
