#include "files/MSoundFile.h"

#include "files/EmbeddedSampleRecord.h"

#include <algorithm>
#include <type_traits>
#include <vector>

std::string MSoundFile::fileName()
{
    const std::string p = path();
    const auto slash = p.find_last_of('\\');
    if (slash != std::string::npos)
        cachedFileName = p.substr(slash + 1);
    return cachedFileName;
}

namespace
{
// Copies every frame of source after the header, block by block. A source
// that delivers fewer frames than it announced fails the record.
template <typename T> bool copyFrames(MSoundFile& source, std::FILE* file, uint64_t frames)
{
    constexpr uint64_t kBlockFrames = 65536;
    const auto channels = static_cast<uint64_t>(source.channels());
    std::vector<T> block(static_cast<size_t>(std::min(frames, kBlockFrames) * channels));
    source.seek(0);
    for (uint64_t done = 0; done < frames;)
    {
        const uint64_t wanted = std::min(frames - done, kBlockFrames);
        uint64_t got = 0;
        if constexpr (std::is_same_v<T, int16_t>)
            got = source.read16(block.data(), wanted);
        else
            got = source.readFloat(block.data(), wanted);
        if (got != wanted || std::fwrite(block.data(), sizeof(T) * channels, wanted, file) != wanted)
            return false;
        done += wanted;
    }
    return true;
}
} // namespace

bool MSoundFile::writeEmbedded(std::FILE* file, int bytesPerValue)
{
    if (file == nullptr || (bytesPerValue != 2 && bytesPerValue != 4))
        return false;

    const bool openedHere = !isOpen();
    if (openedHere)
        reopen();
    if (!isOpen() || channels() < 1 || channels() > 2)
        return false;

    EmbeddedSampleHeader header;
    header.bytesPerValue = bytesPerValue;
    header.sampleRate = sampleRate();
    header.channels = channels();
    header.frameCount = static_cast<int64_t>(frameCount());

    // On failure the stream goes back to where the record began, so no header
    // is left behind without its data at the write position; the caller
    // discards the file.
    const long recordStart = std::ftell(file);
    bool written = recordStart >= 0 && header.write(file);
    if (written)
        written = bytesPerValue == 2 ? copyFrames<int16_t>(*this, file, frameCount())
                                     : copyFrames<float>(*this, file, frameCount());
    if (!written && recordStart >= 0)
        std::fseek(file, recordStart, SEEK_SET);

    if (openedHere)
        close();
    return written;
}
