#pragma once

#include "files/MSoundFile.h"
#include "files/WaveSampleConversion.h"

// Reads integer PCM RIFF/WAVE files (8, 16, 24, 32 bit, one or two channels)
// directly, with the root note and first loop of their "smpl" chunk, and
// 64-bit float files (first two channels), which the framework cannot decode.
// Other WAV flavours (32-bit float, extensible integer, more channels) are
// refused so that the framework's decoder can take them.
class MWaveFile : public MSoundFile
{
public:
    // File data is converted through a buffer of at most this many bytes.
    static constexpr size_t kConversionBufferBytes = 264600;

    MWaveFile() = default;
    ~MWaveFile() override;

    MWaveFile(const MWaveFile&) = delete;
    MWaveFile& operator=(const MWaveFile&) = delete;

    bool open(const std::string& path, std::FILE* file = nullptr, uint64_t offset = 0) override;
    void reopen() override;
    void close() override;
    uint64_t read16(int16_t* destination, uint64_t frames) override;
    uint64_t readFloat(float* destination, uint64_t frames) override;
    void seek(uint64_t frame) override;
    bool isOpen() const override { return file_ != nullptr; }
    int sampleRate() const override { return info_.sampleRate; }
    int channels() const override { return info_.layout.channels; }
    uint64_t frameCount() const override { return info_.frameCount; }
    uint64_t dataSize() const override { return info_.riffSize; }
    int bytesPerSample() const override { return info_.layout.bytesPerSample; }
    std::string path() const override { return path_; }
    bool hasSampleInfo() const override { return info_.hasSampleInfo; }
    bool hasLoop() const override { return info_.hasLoop; }
    uint64_t loopStartFrame() const override { return info_.loopStart; }
    uint64_t loopEndFrame() const override { return info_.loopEnd; }
    int8_t rootNote() const override { return info_.rootNote; }

    // What the chunks of a file describe.
    struct Info
    {
        uint32_t riffSize = 0;
        int sampleRate = 44100;
        PcmLayout layout { 2, 2, 4 };
        uint64_t frameCount = 0;
        uint64_t dataOffset = 0;
        bool hasSampleInfo = false;
        bool hasLoop = false;
        uint64_t loopStart = 0;
        uint64_t loopEnd = 0;
        int8_t rootNote = 0;
    };

    // Walks the chunks of an open file; false when it is not a readable
    // integer PCM WAV. Never reads outside the file or its own buffers.
    static bool parse(std::FILE* file, Info& info);

private:
    template <typename T, typename Convert> uint64_t readConverted(T* destination, uint64_t frames, Convert convert);
    // Whole frames from the play position on, read without moving the stream.
    size_t readFrames(void* destination, size_t frames) const;

    std::FILE* file_ = nullptr;
    std::string path_;
    Info info_;
    uint64_t position_ = 0; // frame the next read starts at; reads are positioned, the stream never moves
};
