/*
 * Appends each chunk to one buffer in call order, and bytes() puts the RIFF header in front of a
 * copy, so a builder can be extended and read again. The format, data and sampler calls build a
 * body and pass it through chunk() to rawChunk(), the one place that writes chunks. Order,
 * duplicates and field values are not checked, so malformed files can be built too.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Builds small RIFF/WAVE files chunk by chunk for reader tests.
class WavBuilder
{
public:
    WavBuilder& format(uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t bits, int blockAlign = -1)
    {
        std::vector<uint8_t> body;
        put16(body, formatTag);
        put16(body, channels);
        put32(body, rate);
        // A negative blockAlign means derive it: 2 channels of 16 bits give 4, and 44100 Hz then
        // gives 176400 bytes per second. Zero or more is written as given.
        const uint16_t align = blockAlign >= 0 ? static_cast<uint16_t>(blockAlign) : channels * bits / 8;
        put32(body, rate * align);
        put16(body, align);
        put16(body, bits);
        return chunk("fmt ", body);
    }
    WavBuilder& pcm16(uint16_t channels, uint32_t rate = 44100) { return format(1, channels, rate, 16); }

    WavBuilder& data(const std::vector<uint8_t>& bytes) { return chunk("data", bytes); }
    WavBuilder& data16(const std::vector<int16_t>& values)
    {
        std::vector<uint8_t> bytes;
        // The cast keeps the bit pattern: -2 becomes 0xFFFE, stored as FE FF.
        for (int16_t v : values)
            put16(bytes, static_cast<uint16_t>(v));
        return data(bytes);
    }

    // A sampler chunk with the given unity note and loops (start, end).
    WavBuilder& sampler(uint32_t unityNote, const std::vector<std::pair<uint32_t, uint32_t>>& loops)
    {
        std::vector<uint8_t> body;
        // Nine words (36 bytes) with the loop count eighth, then 24 bytes per loop, so one loop
        // makes a 60-byte body.
        for (uint32_t v : { 0u, 0u, 22675u, unityNote, 0u, 0u, 0u, static_cast<uint32_t>(loops.size()), 0u })
            put32(body, v);
        for (const auto& [start, end] : loops)
            for (uint32_t v : { 0u, 0u, start, end, 0u, 0u })
                put32(body, v);
        return chunk("smpl", body);
    }

    // Any chunk; odd-sized bodies get their padding byte unless told not to.
    WavBuilder& chunk(const char* id, const std::vector<uint8_t>& body, bool pad = true)
    {
        return rawChunk(id, static_cast<uint32_t>(body.size()), body, pad);
    }
    // A chunk whose declared size need not match its body.
    WavBuilder& rawChunk(const char* id, uint32_t declaredSize, const std::vector<uint8_t>& body, bool pad = true)
    {
        // Exactly four characters are copied, so id must hold at least four, as "fmt " does with
        // its space.
        chunks_.insert(chunks_.end(), id, id + 4);
        put32(chunks_, declaredSize);
        chunks_.insert(chunks_.end(), body.begin(), body.end());
        // Padding follows the real body size and is not counted in the declared one: chunk() with
        // 3 bytes declares 3 but takes 8 + 3 + 1 = 12.
        if (pad && (body.size() & 1u))
            chunks_.push_back(0);
        return *this;
    }

    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> out { 'R', 'I', 'F', 'F' };
        // The 4 is for "WAVE"; the first 8 bytes are not counted. Without chunks the size is 4 and
        // the file 12 bytes.
        put32(out, static_cast<uint32_t>(chunks_.size() + 4));
        out.insert(out.end(), { 'W', 'A', 'V', 'E' });
        out.insert(out.end(), chunks_.begin(), chunks_.end());
        return out;
    }

    static void put16(std::vector<uint8_t>& out, uint16_t v)
    {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    static void put32(std::vector<uint8_t>& out, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }

private:
    std::vector<uint8_t> chunks_;
};
