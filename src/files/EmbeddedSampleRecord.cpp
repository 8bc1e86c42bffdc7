#include "files/EmbeddedSampleRecord.h"

#include <cstring>

static_assert(sizeof(EmbeddedSampleHeader) == EmbeddedSampleHeader::kBytes, "the header is stored as raw bytes");

bool EmbeddedSampleHeader::isUsable(uint64_t fileBytesLeft) const
{
    if ((bytesPerValue != 2 && bytesPerValue != 4) || channels < 1 || channels > 2 || sampleRate <= 0 || frameCount < 0)
        return false;
    // Checked by division so that a damaged count cannot overflow.
    const uint64_t frameBytes = static_cast<uint64_t>(channels) * static_cast<uint64_t>(bytesPerValue);
    return static_cast<uint64_t>(frameCount) <= fileBytesLeft / frameBytes;
}

bool EmbeddedSampleHeader::write(std::FILE* file) const
{
    return std::fwrite(this, kBytes, 1, file) == 1;
}

bool EmbeddedSampleHeader::read(std::FILE* file)
{
    return std::fread(this, kBytes, 1, file) == 1;
}
