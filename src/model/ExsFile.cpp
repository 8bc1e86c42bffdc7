#include "model/ExsFile.h"

#include "files/RegularFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
constexpr size_t kChunkHeaderSize = 84;
constexpr size_t kNameOffset = 20;
constexpr size_t kNameSize = 64;
constexpr size_t kZoneRecordSize = 352;
constexpr size_t kGroupRecordSize = 348;
constexpr size_t kSampleFolderOffset = 80;
constexpr size_t kSampleFolderSize = 256;

enum ChunkKind : uint8_t
{
    kInstrumentChunk = 0,
    kZoneChunk = 1,
    kGroupChunk = 2,
    kSampleChunk = 3,
    kParameterChunk = 4
};

// Reads the fields of one chunk's data, zero past its end, in the file's
// byte order.
class ChunkData
{
public:
    ChunkData(const uint8_t* data, size_t size, bool bigEndian) : data_(data), size_(size), bigEndian_(bigEndian) {}

    uint8_t u8(size_t offset) const { return offset < size_ ? data_[offset] : 0; }
    int8_t i8(size_t offset) const { return static_cast<int8_t>(u8(offset)); }
    uint16_t u16(size_t offset) const
    {
        // Only ever tested for zero, which reads the same in both orders.
        return static_cast<uint16_t>(u8(offset) | (u8(offset + 1) << 8));
    }
    uint32_t u32(size_t offset) const
    {
        const uint32_t b0 = u8(offset), b1 = u8(offset + 1), b2 = u8(offset + 2), b3 = u8(offset + 3);
        return bigEndian_ ? (b0 << 24 | b1 << 16 | b2 << 8 | b3) : (b3 << 24 | b2 << 16 | b1 << 8 | b0);
    }
    int32_t i32(size_t offset) const { return static_cast<int32_t>(u32(offset)); }
    std::string text(size_t offset, size_t maxLength) const
    {
        std::string s;
        for (size_t i = 0; i < maxLength && offset + i < size_ && data_[offset + i] != 0; ++i)
            s.push_back(static_cast<char>(data_[offset + i]));
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    bool bigEndian_;
};

bool detectByteOrder(const uint8_t* header, bool& bigEndian)
{
    if (header[17] == 'B' || header[18] == 'O' || header[19] == 'S')
        bigEndian = false;
    else if (header[16] == 'S' || header[17] == 'O' || header[18] == 'B')
        bigEndian = true;
    else
        return false;
    return true;
}

// A group's envelope factor. Files hold 0 in these fields (no change to the
// zones' envelopes): a factor of 0 would cut the sustain by 30 dB and the
// times to nothing, so 0, like any value outside 0 to 2, imports as 1.
float envelopeFactor(int32_t stored)
{
    return stored >= 1 && stored <= 2 ? static_cast<float>(stored) : 1.0f;
}

ExsZone readZone(const ChunkData& d, uint32_t size)
{
    ExsZone z;
    z.empty = size == 0;
    z.flags = d.u8(0);
    z.rootKey = d.u8(1);
    z.fineTune = d.i8(2);
    z.pan = d.i8(3);
    z.volume = d.i8(4);
    z.keyLow = d.u8(6);
    z.keyHigh = d.u8(7);
    z.velocityLow = d.u8(9);
    z.velocityHigh = d.u8(10);
    z.sampleStart = d.u32(12);
    z.sampleEnd = d.u32(16);
    z.loopStart = d.u32(20);
    z.loopEnd = d.u32(24);
    z.loopOptions = d.u8(33);
    z.groupIndex = d.i32(88);
    z.sampleIndex = d.u32(92);
    return z;
}

ExsGroup readGroup(const ChunkData& d, uint32_t size)
{
    ExsGroup g;
    g.empty = size == 0;
    g.volume = d.i8(0);
    g.velocityLow = d.u8(5);
    g.velocityHigh = d.u8(6) == 0 ? 127 : d.u8(6);
    g.attack = d.i32(56);
    g.decay = d.i32(60);
    g.sustain = d.i32(64);
    g.release = d.i32(68);
    g.releaseTrigger = d.u16(72);
    g.selectionKind = d.u8(84);
    g.selectionValues[0] = d.u8(85);
    g.selectionValues[1] = d.u8(86);
    g.selectionValues[2] = d.u8(87);
    g.keyLow = d.u8(88);
    g.keyHigh = d.u8(89) == 0 ? 127 : d.u8(89);
    return g;
}
} // namespace

void ExsZone::applyMapping(SampleParams& p) const
{
    p.rootKey = rootKey;
    p.keyLow = keyLow;
    p.keyHigh = keyHigh;
    p.velocityLow = velocityLow;
    // A zone answering velocity 0 alone could never sound: 0 means no limit,
    // as in a group.
    p.velocityHigh = velocityHigh == 0 ? 127 : velocityHigh;
}

void ExsZone::applyRemaining(SampleParams& p) const
{
    if (flags & 0x01)
        p.loopMode = 1;
    if (flags & 0x02)
        p.staticPitch = 1;
    if (loopOptions & 0x01)
        p.loopMode = 2;
    p.sampleStart = sampleStart;
    p.sampleEnd = sampleEnd;
    p.loopStart = loopStart;
    // The file's loop end is the frame after the loop; ours is the last one
    // played. 0 stays 0: no end given.
    p.loopEnd = loopEnd > 0 ? loopEnd - 1 : 0;
    p.gain = static_cast<float>(std::min<int>(volume, 15));
    p.pan = static_cast<float>(pan) / 100.0f;
    p.fineTune = static_cast<float>(fineTune);
}

void ExsGroup::applyTo(GroupParams& p) const
{
    p.gain = static_cast<float>(volume);
    p.velocityLow = velocityLow;
    p.velocityHigh = velocityHigh;
    p.attackFactor = envelopeFactor(attack);
    p.decayFactor = envelopeFactor(decay);
    p.sustainFactor = envelopeFactor(sustain);
    p.releaseFactor = envelopeFactor(release);
    if (releaseTrigger != 0)
        p.releaseTrigger = 1;
    switch (selectionKind)
    {
    case 0:
        p.selectionMode = 0;
        break;
    case 1:
        p.selectionMode = 2;
        p.selectKey = selectionValues[0];
        break;
    case 3:
        p.selectionMode = 3;
        p.selectController = selectionValues[0];
        p.selectControllerLow = selectionValues[1];
        p.selectControllerHigh = selectionValues[2];
        break;
    case 5:
        p.selectionMode = 1;
        p.selectChannel = selectionValues[0];
        break;
    default:
        break;
    }
    p.keyLow = keyLow;
    p.keyHigh = keyHigh;
}

bool ExsFile::hasForeignFolders() const
{
    return std::any_of(samples.begin(), samples.end(),
                       [](const ExsSampleRef& s) { return s.folder.find(':') != std::string::npos; });
}

bool parseExsFile(const uint8_t* data, size_t size, ExsFile& out, std::string& error)
{
    out = ExsFile {};
    if (size < kChunkHeaderSize)
    {
        error = "the file is too short to be an EXS24 instrument";
        return false;
    }
    if (!detectByteOrder(data, out.bigEndian))
    {
        error = "unknown byte-order marker";
        return false;
    }

    // Chunks are walked by their declared data size; the kind is the top byte
    // of the signature word. Older files may set 0x80 in it as a flag.
    size_t position = 0;
    bool first = true;
    uint32_t zoneCount = 0, groupCount = 0, sampleCount = 0;
    while (position < size)
    {
        if (size - position < kChunkHeaderSize)
        {
            error = "a chunk header runs past the end of the file";
            return false;
        }
        const ChunkData header(data + position, kChunkHeaderSize, out.bigEndian);
        const uint32_t signature = header.u32(0);
        const uint32_t dataSize = header.u32(4);
        const uint8_t kind = static_cast<uint8_t>((signature >> 24) & 0x7F);
        const size_t dataStart = position + kChunkHeaderSize;
        if (dataSize > size - dataStart)
        {
            error = "a chunk runs past the end of the file";
            return false;
        }
        const std::string chunkName = header.text(kNameOffset, kNameSize);

        if (first)
        {
            if (kind != kInstrumentChunk)
            {
                error = "the file does not start with an instrument header";
                return false;
            }
            out.name = chunkName;
            const ChunkData counts(data + dataStart, std::min<size_t>(dataSize, 40), out.bigEndian);
            zoneCount = counts.u32(4);
            groupCount = counts.u32(8);
            sampleCount = counts.u32(12);
            first = false;
        }
        else if (kind == kZoneChunk)
        {
            out.zones.push_back(readZone(ChunkData(data + dataStart, std::min<size_t>(dataSize, kZoneRecordSize),
                                                   out.bigEndian),
                                         dataSize));
        }
        else if (kind == kGroupChunk)
        {
            ExsGroup g = readGroup(
                ChunkData(data + dataStart, std::min<size_t>(dataSize, kGroupRecordSize), out.bigEndian), dataSize);
            g.name = out.name + " #" + std::to_string(out.groups.size() + 1);
            out.groups.push_back(std::move(g));
        }
        else if (kind == kSampleChunk)
        {
            const ChunkData d(data + dataStart, dataSize, out.bigEndian);
            out.samples.push_back({ chunkName, d.text(kSampleFolderOffset, kSampleFolderSize) });
        }
        // Parameter chunks and the newer chunk kinds carry nothing imported.
        position = dataStart + dataSize;
    }
    // The header's counts tell a file cut at a chunk boundary from a whole one.
    if (out.zones.size() < zoneCount || out.groups.size() < groupCount || out.samples.size() < sampleCount)
    {
        error = "the file ends before all its zones, groups and samples";
        return false;
    }
    return true;
}

bool readExsFile(const std::string& nativePath, ExsFile& out, std::string& error)
{
    // A FIFO or device would block the read or never end.
    std::string reason;
    if (!isReadableRegularFile(nativePath, &reason))
    {
        error = "cannot open " + nativePath + ": " + reason;
        return false;
    }
    std::ifstream in(nativePath, std::ios::binary);
    if (!in)
    {
        error = "cannot open " + nativePath;
        return false;
    }
    // EXS24 instruments are small (a few hundred kilobytes at most); refuse
    // anything that could not be one rather than reading it whole.
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length < 0 || length > 64 * 1024 * 1024)
    {
        error = "the file is too large to be an EXS24 instrument";
        return false;
    }
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (length > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), length))
    {
        error = "cannot read " + nativePath;
        return false;
    }
    return parseExsFile(bytes.data(), bytes.size(), out, error);
}
