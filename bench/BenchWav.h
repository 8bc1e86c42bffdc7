#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

// A stereo 16-bit RIFF/WAVE file at 44100 Hz whose frames come from
// frame(i, left, right), with a "smpl" loop when loopEnd > loopStart.
template <typename Frame>
std::vector<uint8_t> stereoWav16(uint32_t frames, Frame frame, uint32_t loopStart = 0, uint32_t loopEnd = 0)
{
    std::vector<uint8_t> b;
    const auto put16 = [&b](uint16_t v)
    {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    const auto put32 = [&](uint32_t v)
    {
        put16(static_cast<uint16_t>(v));
        put16(static_cast<uint16_t>(v >> 16));
    };
    const bool looped = loopEnd > loopStart;
    const uint32_t dataBytes = frames * 4;
    b.reserve(dataBytes + 112);
    b.insert(b.end(), { 'R', 'I', 'F', 'F' });
    put32(4 + 24 + (looped ? 68 : 0) + 8 + dataBytes);
    b.insert(b.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
    put32(16);
    put16(1);
    put16(2);
    put32(44100);
    put32(44100 * 4);
    put16(4);
    put16(16);
    if (looped)
    {
        b.insert(b.end(), { 's', 'm', 'p', 'l' });
        put32(60);
        for (uint32_t v : { 0u, 0u, 22675u, 60u, 0u, 0u, 0u, 1u, 0u, 0u, 0u, loopStart, loopEnd, 0u, 0u })
            put32(v);
    }
    b.insert(b.end(), { 'd', 'a', 't', 'a' });
    put32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i)
    {
        int16_t left = 0, right = 0;
        frame(i, left, right);
        put16(static_cast<uint16_t>(left));
        put16(static_cast<uint16_t>(right));
    }
    return b;
}

// Ten seconds of a stereo tone (220 Hz left, 331 Hz right) looped over all but
// its first and last 1000 frames.
constexpr uint32_t kToneFrames = 441000;

inline std::vector<uint8_t> loopedToneWav()
{
    const auto tone = [](uint32_t i, int16_t& left, int16_t& right)
    {
        const double t = i / 44100.0;
        left = static_cast<int16_t>(9000.0 * std::sin(2 * M_PI * 220.0 * t));
        right = static_cast<int16_t>(9000.0 * std::sin(2 * M_PI * 331.0 * t));
    };
    return stereoWav16(kToneFrames, tone, 1000, kToneFrames - 1000);
}
