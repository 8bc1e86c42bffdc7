#include "files/WaveSampleConversion.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "WAV samples are read as little-endian values");

namespace
{
// The stored sample as a signed value of its own width (24-bit sign-extended).
int32_t storedValue(const uint8_t* p, int bytesPerSample)
{
    switch (bytesPerSample)
    {
    case 1:
        return static_cast<int32_t>(p[0]) - 128;
    case 2:
        return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
    case 3:
        return static_cast<int32_t>(static_cast<uint32_t>(p[0] << 8 | p[1] << 16 | p[2] << 24)) >> 8;
    default:
        return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                    static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
    }
}

int16_t to16(int32_t s, int bytesPerSample)
{
    switch (bytesPerSample)
    {
    case 1:
        return static_cast<int16_t>(s * 256);
    case 2:
        return static_cast<int16_t>(s);
    case 3:
        return static_cast<int16_t>(s / 256); // division truncates toward zero
    default:
        return static_cast<int16_t>(s / 65536);
    }
}

float toFloat(int32_t s, int bytesPerSample)
{
    switch (bytesPerSample)
    {
    case 1:
        return static_cast<float>(s) / 128.0f;
    case 2:
        return static_cast<float>(s) / 32768.0f;
    case 3:
        return static_cast<float>(s) / 8388608.0f;
    default:
        return static_cast<float>(static_cast<double>(s) / 2147483648.0);
    }
}

double storedDouble(const uint8_t* p)
{
    double value;
    std::memcpy(&value, p, sizeof(value)); // files and machine are little-endian
    return std::isfinite(value) ? value : 0.0;
}

int16_t doubleTo16(double v)
{
    return static_cast<int16_t>(std::clamp(std::lround(v * 32768.0), -32767L, 32767L));
}

float doubleToFloat(double v)
{
    return static_cast<float>(v);
}

// One stored width at a time, so that the per-value conversion is inlined
// with a constant width and the loop vectorises.
template <int Bytes, typename T, typename Convert, typename ConvertDouble>
void convertFramesOf(const uint8_t* frames, size_t frameCount, const PcmLayout& layout, T* destination, Convert convert,
                     ConvertDouble convertDouble)
{
    const auto blockAlign = static_cast<size_t>(layout.blockAlign);
    const int channels = layout.channels;
    for (size_t f = 0; f < frameCount; ++f)
    {
        const uint8_t* frame = frames + f * blockAlign;
        for (int c = 0; c < channels; ++c)
        {
            const uint8_t* value = frame + c * Bytes;
            if constexpr (Bytes == 8)
                *destination++ = convertDouble(storedDouble(value));
            else
                *destination++ = convert(storedValue(value, Bytes), Bytes);
        }
    }
}

template <typename T, typename Convert, typename ConvertDouble>
void convertFrames(const uint8_t* frames, size_t frameCount, const PcmLayout& layout, T* destination, Convert convert,
                   ConvertDouble convertDouble)
{
    switch (layout.bytesPerSample)
    {
    case 1:
        return convertFramesOf<1>(frames, frameCount, layout, destination, convert, convertDouble);
    case 2:
        return convertFramesOf<2>(frames, frameCount, layout, destination, convert, convertDouble);
    case 3:
        return convertFramesOf<3>(frames, frameCount, layout, destination, convert, convertDouble);
    case 8:
        return convertFramesOf<8>(frames, frameCount, layout, destination, convert, convertDouble);
    default:
        return convertFramesOf<4>(frames, frameCount, layout, destination, convert, convertDouble);
    }
}
} // namespace

bool storedAsInt16(const PcmLayout& layout)
{
    return layout.bytesPerSample == 2 && layout.blockAlign == 2 * layout.channels;
}

void convertPcmTo16(const uint8_t* frames, size_t frameCount, const PcmLayout& layout, int16_t* destination)
{
    convertFrames(frames, frameCount, layout, destination, to16, doubleTo16);
}

void convertPcmToFloat(const uint8_t* frames, size_t frameCount, const PcmLayout& layout, float* destination)
{
    convertFrames(frames, frameCount, layout, destination, toFloat, doubleToFloat);
}
