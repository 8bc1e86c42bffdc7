#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

// Builds small EXS24 images in either byte order. 32-bit fields are written
// through put32 so that both orders carry the same content.
class ExsBuilder
{
public:
    explicit ExsBuilder(bool bigEndian) : big_(bigEndian) {}

    void header(const char* name, uint32_t zones = 0, uint32_t groups = 0, uint32_t samples = 0)
    {
        std::vector<uint8_t> data(40, 0);
        put32(data, 4, zones);
        put32(data, 8, groups);
        put32(data, 12, samples);
        chunk(0x00, name, data, true);
    }
    // loopOn is the loop switch, bit 0 of the loop options at byte 33 (byte
    // 32 holds the loop's tuning in cents); loopEnd is stored as given.
    void zone(uint8_t flags, uint8_t root, int8_t tune, int8_t pan, int8_t volume, uint8_t keyLo, uint8_t keyHi,
              uint8_t velLo, uint8_t velHi, uint32_t start, uint32_t end, uint32_t loopStart, uint32_t loopEnd,
              bool loopOn, int32_t group, uint32_t sample, size_t dataSize = 104, int8_t loopTune = 0,
              uint8_t otherLoopOptions = 0)
    {
        std::vector<uint8_t> d(dataSize, 0);
        auto at = [&](size_t i) -> uint8_t& { static uint8_t sink; return i < d.size() ? d[i] : sink; };
        at(0) = flags;
        at(1) = root;
        at(2) = static_cast<uint8_t>(tune);
        at(3) = static_cast<uint8_t>(pan);
        at(4) = static_cast<uint8_t>(volume);
        at(6) = keyLo;
        at(7) = keyHi;
        at(9) = velLo;
        at(10) = velHi;
        put32(d, 12, start);
        put32(d, 16, end);
        put32(d, 20, loopStart);
        put32(d, 24, loopEnd);
        at(32) = static_cast<uint8_t>(loopTune);
        at(33) = static_cast<uint8_t>((loopOn ? 0x01 : 0x00) | otherLoopOptions);
        put32(d, 88, static_cast<uint32_t>(group));
        put32(d, 92, sample);
        chunk(0x01, "zone", d);
    }
    void group(int8_t volume, uint8_t velLo, uint8_t velHi, int32_t attack, uint8_t kind, uint8_t v0, uint8_t v1,
               uint8_t v2, uint8_t keyLo, uint8_t keyHi, size_t dataSize = 168)
    {
        std::vector<uint8_t> d(dataSize, 0);
        if (!d.empty())
        {
            d[0] = static_cast<uint8_t>(volume);
            d[5] = velLo;
            d[6] = velHi;
            put32(d, 56, static_cast<uint32_t>(attack));
            put32(d, 60, 1);
            put32(d, 64, 1);
            put32(d, 68, 1);
            put16(d, 72, 1);
            d[84] = kind;
            d[85] = v0;
            d[86] = v1;
            d[87] = v2;
            d[88] = keyLo;
            d[89] = keyHi;
        }
        chunk(0x02, "group", d);
    }
    // A zone as real files hold one: every velocity, the sample end at the
    // file's length and the loop end at the first frame after the loop (0
    // and 0 for a zone without a loop).
    void realZone(uint8_t root, uint8_t keyLo, uint8_t keyHi, uint32_t frames, uint32_t loopStart,
                  uint32_t loopEndAfter, int32_t group, uint32_t sample)
    {
        const bool looped = loopEndAfter > loopStart;
        zone(0, root, 0, 0, 0, keyLo, keyHi, 0, 127, 0, frames, loopStart, loopEndAfter, looped, group, sample);
    }
    // A group as real files hold one: the four envelope fields at 0 (no
    // change to the zones' envelopes), no release trigger, every key and
    // velocity, always selected.
    void realGroup(int8_t volume = 0, size_t dataSize = 168)
    {
        std::vector<uint8_t> d(dataSize, 0);
        if (!d.empty())
        {
            d[0] = static_cast<uint8_t>(volume);
            d[6] = 127;
            put32(d, 80, 0xFFFFFFFFu); // no round-robin position
            if (d.size() > 89)
                d[89] = 127;
        }
        chunk(0x02, "group", d);
    }
    void sample(const char* name, const char* folder, size_t dataSize = 592)
    {
        std::vector<uint8_t> d(dataSize, 0);
        std::strncpy(reinterpret_cast<char*>(d.data() + 80), folder, 255);
        chunk(0x03, name, d);
    }
    void rawChunk(uint8_t kind, size_t dataSize) { chunk(kind, "other", std::vector<uint8_t>(dataSize, 0xEE)); }

    std::vector<uint8_t> bytes;

private:
    void put32(std::vector<uint8_t>& d, size_t at, uint32_t v)
    {
        if (at + 4 > d.size())
            return;
        for (int i = 0; i < 4; ++i)
            d[at + i] = static_cast<uint8_t>(big_ ? v >> (24 - 8 * i) : v >> (8 * i));
    }
    void put16(std::vector<uint8_t>& d, size_t at, uint16_t v)
    {
        if (at + 2 > d.size())
            return;
        d[at] = static_cast<uint8_t>(big_ ? v >> 8 : v);
        d[at + 1] = static_cast<uint8_t>(big_ ? v : v >> 8);
    }
    void chunk(uint8_t kind, const char* name, const std::vector<uint8_t>& data, bool first = false)
    {
        std::vector<uint8_t> h(84, 0);
        put32(h, 0, static_cast<uint32_t>(kind) << 24 | 0x000101u);
        put32(h, 4, static_cast<uint32_t>(data.size()));
        if (first)
            std::memcpy(h.data() + 16, big_ ? "SOBT" : "TBOS", 4);
        std::strncpy(reinterpret_cast<char*>(h.data() + 20), name, 63);
        bytes.insert(bytes.end(), h.begin(), h.end());
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    bool big_;
};
