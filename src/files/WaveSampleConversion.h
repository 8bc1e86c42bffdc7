#pragma once

#include <cstddef>
#include <cstdint>

// Conversion of frames as stored in a WAV file (little-endian; 8-bit
// unsigned, 16/24/32-bit signed integers, or 64-bit IEEE floats) into
// interleaved values. Every frame occupies blockAlign bytes; the first
// channels x bytesPerSample of them hold the samples that are read (a file
// may carry further channels after them).
struct PcmLayout
{
    int bytesPerSample = 2; // 1, 2, 3, 4, or 8 for 64-bit floats
    int channels = 1;
    int blockAlign = 2;
};

// True when the stored frames already are interleaved int16 values as this
// machine holds them (16-bit, nothing after the channels read), so a reader
// can take them as they are instead of converting them.
bool storedAsInt16(const PcmLayout& layout);

// 8-bit: (s - 128) x 256; 16-bit as stored; 24-bit: trunc(s / 256);
// 32-bit: trunc(s / 65536); 64-bit floats: x 32768, limited to +-32767.
void convertPcmTo16(const uint8_t* frames, size_t frameCount, const PcmLayout& layout, int16_t* destination);

// 8-bit: (s - 128) / 128; 64-bit floats as they are; otherwise s / 2^(bits - 1).
void convertPcmToFloat(const uint8_t* frames, size_t frameCount, const PcmLayout& layout, float* destination);
