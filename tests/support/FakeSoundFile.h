#pragma once

#include "files/MSoundFile.h"

#include <cstring>

// An in-memory source of a given number of silent frames, for model tests
// that only need a frame count.
class FakeSoundFile : public MSoundFile
{
public:
    explicit FakeSoundFile(uint64_t frames, int channelCount = 1) : frames_(frames), channels_(channelCount) {}

    bool open(const std::string&, std::FILE*, uint64_t) override { return true; }
    void reopen() override {}
    void close() override {}
    uint64_t read16(int16_t* d, uint64_t n) override { return fill(d, n); }
    uint64_t readFloat(float* d, uint64_t n) override { return fill(d, n); }
    void seek(uint64_t frame) override { position_ = frame; }
    bool isOpen() const override { return true; }
    int sampleRate() const override { return 44100; }
    int channels() const override { return channels_; }
    uint64_t frameCount() const override { return frames_; }
    uint64_t dataSize() const override { return 0; }
    int bytesPerSample() const override { return 2; }
    std::string path() const override { return "C:\\fake\\sample.wav"; }
    bool hasSampleInfo() const override { return false; }
    bool hasLoop() const override { return false; }
    uint64_t loopStartFrame() const override { return 0; }
    uint64_t loopEndFrame() const override { return 0; }
    int8_t rootNote() const override { return 0; }

private:
    template <typename T> uint64_t fill(T* d, uint64_t n)
    {
        // Counted in frames, not samples. Testing position_ against frames_ first keeps the
        // unsigned subtraction from wrapping after a seek past the end. With 1000 frames and
        // position_ at 900, asking for 512 gives 100, and asking again gives 0.
        const uint64_t count = position_ >= frames_ ? 0 : std::min(n, frames_ - position_);
        // Zero bytes are silence for both int16_t and float. The buffer must hold count times
        // channels_ values.
        std::memset(d, 0, sizeof(T) * count * static_cast<uint64_t>(channels_));
        position_ += count;
        return count;
    }

    uint64_t frames_;
    int channels_;
    uint64_t position_ = 0;
};
