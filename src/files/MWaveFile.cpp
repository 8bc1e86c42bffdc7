#include "files/MWaveFile.h"

#include "files/SamplePaths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <type_traits>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
uint16_t u16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t u32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Reads up to bytes at position without moving the stream; fewer only at
// the end of the file or on an error. Positioned reads cost one system call
// where a seek and a buffered read cost two or three, and the disk thread
// opens and reads a file for every buffer it fills.
size_t readAt(int descriptor, uint64_t position, void* destination, size_t bytes)
{
    size_t done = 0;
    while (done < bytes)
    {
        const ssize_t got = ::pread(descriptor, static_cast<uint8_t*>(destination) + done, bytes - done,
                                    static_cast<off_t>(position + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

// The chunk headers of a WAV file, read through its first block: in the
// usual file every header lies there, so parsing takes one read.
class ChunkReader
{
public:
    ChunkReader(int descriptor, uint64_t fileSize) : descriptor_(descriptor)
    {
        headBytes_ = readAt(descriptor, 0, head_, static_cast<size_t>(std::min<uint64_t>(fileSize, sizeof(head_))));
    }

    bool read(uint64_t position, void* destination, size_t bytes) const
    {
        if (position + bytes <= headBytes_)
        {
            std::memcpy(destination, head_ + position, bytes);
            return true;
        }
        return readAt(descriptor_, position, destination, bytes) == bytes;
    }

private:
    int descriptor_;
    uint8_t head_[4096];
    size_t headBytes_ = 0;
};

// One conversion buffer per thread: the loading task and the disk thread may
// convert at the same time, and a lock would make one wait for the other.
uint8_t* conversionBuffer()
{
    thread_local std::vector<uint8_t> buffer(MWaveFile::kConversionBufferBytes);
    return buffer.data();
}

// The subformat GUID of an extensible header, after its first two bytes.
constexpr uint8_t kGuidTail[14] = {
    0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71
};

// fmt holds the first 40 bytes of the chunk (zeros beyond its size).
bool parseFormat(const uint8_t* fmt, uint32_t size, MWaveFile::Info& info)
{
    const uint16_t formatTag = u16(fmt);
    const int channels = u16(fmt + 2);
    const uint32_t sampleRate = u32(fmt + 4);
    int blockAlign = u16(fmt + 12);
    const int bits = u16(fmt + 14);
    if (channels < 1 || sampleRate == 0 || sampleRate > 0x7fffffff)
        return false;

    const bool extensible = formatTag == 0xFFFE && size >= 40 && u16(fmt + 16) >= 22 &&
                            std::memcmp(fmt + 26, kGuidTail, sizeof(kGuidTail)) == 0;
    const uint16_t subFormat = extensible ? u16(fmt + 24) : formatTag;
    // Integer PCM in one or two channels is read here. So are 64-bit floats
    // in any channel count (the first two are read), which the framework's
    // decoder cannot take; every other format is left to that decoder.
    const bool integerPcm = formatTag == 1 && channels <= 2 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool float64 = subFormat == 3 && bits == 64;
    if (!integerPcm && !float64)
        return false;

    if (blockAlign == 0)
        blockAlign = bits * channels / 8;
    // A frame must hold all its samples, or reads would run into the next
    // frame, and must fit the 16-bit field it is stored in (so that the
    // conversion buffer always takes a frame).
    if (blockAlign < bits / 8 * channels || blockAlign > 0xFFFF)
        return false;
    info.sampleRate = static_cast<int>(sampleRate);
    info.layout = PcmLayout { bits / 8, std::min(channels, 2), blockAlign };
    return true;
}

bool parseSampler(const ChunkReader& file, uint64_t body, uint32_t size, MWaveFile::Info& info)
{
    constexpr uint32_t kHeaderBytes = 36, kLoopBytes = 24;
    uint8_t header[kHeaderBytes];
    if (size < kHeaderBytes || !file.read(body, header, kHeaderBytes))
        return false;
    const uint64_t loopCount = u32(header + 28);
    const uint64_t samplerDataBytes = u32(header + 32);
    if (kHeaderBytes + loopCount * kLoopBytes + samplerDataBytes > size)
        return false;

    info.hasSampleInfo = true;
    info.rootNote = static_cast<int8_t>(header[12]);
    if (loopCount > 0)
    {
        uint8_t loop[kLoopBytes];
        if (!file.read(body + kHeaderBytes, loop, kLoopBytes))
            return false;
        info.hasLoop = true;
        info.loopStart = u32(loop + 8);
        info.loopEnd = u32(loop + 12);
    }
    return true;
}
} // namespace

MWaveFile::~MWaveFile()
{
    close();
}

bool MWaveFile::parse(std::FILE* stream, Info& info)
{
    struct stat status;
    if (stream == nullptr || fstat(fileno(stream), &status) != 0 || status.st_size < 12)
        return false;
    const auto fileSize = static_cast<uint64_t>(status.st_size);
    const ChunkReader file(fileno(stream), fileSize);

    uint8_t riff[12];
    if (!file.read(0, riff, sizeof(riff)) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;
    info.riffSize = u32(riff + 4);

    const uint64_t riffEnd = std::min<uint64_t>(fileSize, 8ull + info.riffSize);
    bool haveFormat = false, haveData = false, haveSampler = false;
    uint64_t pos = 12;
    while (pos + 8 <= riffEnd)
    {
        uint8_t chunk[8];
        if (!file.read(pos, chunk, sizeof(chunk)))
            return false;
        const uint32_t size = u32(chunk + 4);
        const uint64_t body = pos + 8;
        const bool fits = body + size <= fileSize;

        if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            // A second format would disagree with the frame size the data
            // was counted in (or with the first one): the file is ambiguous.
            uint8_t fmt[40] = {};
            if (haveFormat || !fits || size < 16 || !file.read(body, fmt, std::min<size_t>(size, sizeof(fmt))) ||
                !parseFormat(fmt, size, info))
                return false;
            haveFormat = true;
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            // Without the format the frame size is unknown.
            if (!haveFormat || !fits)
                return false;
            if (!haveData)
            {
                info.frameCount = size / static_cast<uint32_t>(info.layout.blockAlign);
                info.dataOffset = body;
                haveData = true;
            }
        }
        else if (std::memcmp(chunk, "smpl", 4) == 0)
        {
            // The first sampler chunk describes the sample; later ones are ignored.
            if (!fits || (!haveSampler && !parseSampler(file, body, size, info)))
                return false;
            haveSampler = true;
        }
        else if (!fits)
        {
            // An unknown chunk running past the end: nothing more to read.
            break;
        }
        // Chunks are padded to even length ("inst" of size 7 takes 8 bytes).
        pos = body + size + (size & 1u);
    }
    return haveFormat && haveData;
}

bool MWaveFile::open(const std::string& path, std::FILE*, uint64_t)
{
    close();
    path_ = path;
    std::FILE* file = openStoredPath(path, "rb");
    if (file == nullptr)
        return false;

    Info info;
    if (!parse(file, info))
    {
        std::fclose(file);
        return false;
    }
    info_ = info;
    file_ = file;
    position_ = 0;
    return true;
}

void MWaveFile::reopen()
{
    if (file_ != nullptr || path_.empty())
        return;
    // Only the handle comes back. The header read at load stays the one every
    // thread uses (voices read the rate, the editor the frame count), so a
    // file whose data layout has changed since then is not read at all: its
    // frames are missing (silence), never a mix of two layouts.
    std::FILE* file = openStoredPath(path_, "rb");
    if (file == nullptr)
        return;
    Info now;
    const bool sameData = parse(file, now) && now.sampleRate == info_.sampleRate &&
                          now.layout.bytesPerSample == info_.layout.bytesPerSample &&
                          now.layout.channels == info_.layout.channels &&
                          now.layout.blockAlign == info_.layout.blockAlign && now.frameCount == info_.frameCount &&
                          now.dataOffset == info_.dataOffset;
    if (!sameData)
    {
        std::fclose(file);
        return;
    }
    file_ = file;
    position_ = 0;
}

void MWaveFile::close()
{
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
}

void MWaveFile::seek(uint64_t frame)
{
    if (file_ == nullptr)
        return;
    position_ = std::min(frame, info_.frameCount);
}

size_t MWaveFile::readFrames(void* destination, size_t frames) const
{
    const auto blockAlign = static_cast<size_t>(info_.layout.blockAlign);
    return readAt(fileno(file_), info_.dataOffset + position_ * blockAlign, destination, frames * blockAlign) /
           blockAlign;
}

template <typename T, typename Convert>
uint64_t MWaveFile::readConverted(T* destination, uint64_t frames, Convert convert)
{
    if (file_ == nullptr || destination == nullptr)
        return 0;
    // Reads stop at the end of the "data" chunk, whatever follows it.
    frames = std::min(frames, info_.frameCount - std::min(position_, info_.frameCount));

    if constexpr (std::is_same_v<T, int16_t>)
    {
        // Stored as the values wanted: read straight into the destination.
        if (storedAsInt16(info_.layout))
        {
            const size_t got = readFrames(destination, static_cast<size_t>(frames));
            position_ += got;
            return got;
        }
    }
    uint8_t* buffer = conversionBuffer();
    const auto blockAlign = static_cast<size_t>(info_.layout.blockAlign);
    const uint64_t framesPerChunk = kConversionBufferBytes / blockAlign;
    uint64_t done = 0;
    while (done < frames)
    {
        const auto wanted = static_cast<size_t>(std::min(framesPerChunk, frames - done));
        const size_t got = readFrames(buffer, wanted);
        convert(buffer, got, info_.layout, destination + done * static_cast<uint64_t>(info_.layout.channels));
        done += got;
        position_ += got;
        // A read that makes no progress ends the loop, whatever the cause.
        if (got < wanted || got == 0)
            break;
    }
    return done;
}

uint64_t MWaveFile::read16(int16_t* destination, uint64_t frames)
{
    return readConverted(destination, frames, convertPcmTo16);
}

uint64_t MWaveFile::readFloat(float* destination, uint64_t frames)
{
    return readConverted(destination, frames, convertPcmToFloat);
}
