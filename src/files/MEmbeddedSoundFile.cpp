#include "files/MEmbeddedSoundFile.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace
{
// Every embedded source of an instrument shares one stream; a position and
// the read that follows it must not interleave with another source's.
std::mutex& sharedStreamMutex()
{
    static std::mutex mutex;
    return mutex;
}
} // namespace

bool MEmbeddedSoundFile::open(const std::string&, std::FILE* file, uint64_t offset)
{
    open_ = false;
    if (file == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(sharedStreamMutex());
    if (std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(file);
    if (size < 0 || static_cast<uint64_t>(size) < offset + EmbeddedSampleHeader::kBytes ||
        std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0)
        return false;
    EmbeddedSampleHeader header;
    if (!header.read(file) || !header.isUsable(static_cast<uint64_t>(size) - offset - EmbeddedSampleHeader::kBytes))
        return false;
    file_ = file;
    offset_ = offset;
    header_ = header;
    position_ = 0;
    open_ = true;
    return true;
}

void MEmbeddedSoundFile::seek(uint64_t frame)
{
    position_ = std::min(frame, frameCount());
}

uint64_t MEmbeddedSoundFile::readStored(void* destination, uint64_t frames)
{
    if (!open_ || destination == nullptr)
        return 0;
    frames = std::min(frames, frameCount() - std::min(position_, frameCount()));
    const auto frameBytes = static_cast<size_t>(header_.channels * header_.bytesPerValue);
    std::lock_guard<std::mutex> lock(sharedStreamMutex());
    const uint64_t at = offset_ + EmbeddedSampleHeader::kBytes + position_ * frameBytes;
    if (std::fseek(file_, static_cast<long>(at), SEEK_SET) != 0)
        return 0;
    const size_t got = std::fread(destination, frameBytes, static_cast<size_t>(frames), file_);
    position_ += got;
    return got;
}

template <typename Stored, typename Target, typename Convert>
uint64_t MEmbeddedSoundFile::readConverted(Target* destination, uint64_t frames, Convert convert)
{
    if (header_.bytesPerValue == static_cast<int32_t>(sizeof(Target)))
        return readStored(destination, frames);
    frames = std::min(frames, frameCount() - std::min(position_, frameCount()));
    std::vector<Stored> values(static_cast<size_t>(frames * static_cast<uint64_t>(std::max(1, header_.channels))));
    const uint64_t got = readStored(values.data(), frames);
    for (size_t i = 0; i < got * static_cast<uint64_t>(header_.channels); ++i)
        destination[i] = convert(values[i]);
    return got;
}

uint64_t MEmbeddedSoundFile::read16(int16_t* destination, uint64_t frames)
{
    return readConverted<float>(destination, frames,
                                [](float v)
                                { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); });
}

uint64_t MEmbeddedSoundFile::readFloat(float* destination, uint64_t frames)
{
    return readConverted<int16_t>(destination, frames, [](int16_t v) { return v / 32768.0f; });
}
