#pragma once

#include "files/MSoundFile.h"

#include <memory>

namespace juce
{
class AudioFormatReader;
}

// Decodes any file the framework's basic formats can read (WAV including
// float and extensible, AIFF, FLAC, Ogg Vorbis). Files with more than two
// channels deliver their first two. There is no sampler information.
class MAudioFile : public MSoundFile
{
public:
    MAudioFile();
    ~MAudioFile() override;

    MAudioFile(const MAudioFile&) = delete;
    MAudioFile& operator=(const MAudioFile&) = delete;

    bool open(const std::string& path, std::FILE* file = nullptr, uint64_t offset = 0) override;
    void reopen() override;
    void close() override;
    uint64_t read16(int16_t* destination, uint64_t frames) override;
    uint64_t readFloat(float* destination, uint64_t frames) override;
    void seek(uint64_t frame) override { position_ = frame; }
    bool isOpen() const override { return reader_ != nullptr; }
    int sampleRate() const override { return sampleRate_; }
    int channels() const override { return channels_; }
    uint64_t frameCount() const override { return frameCount_; }
    uint64_t dataSize() const override { return 0; }
    int bytesPerSample() const override { return 0; }
    std::string path() const override { return path_; }
    bool hasSampleInfo() const override { return false; }
    bool hasLoop() const override { return false; }
    uint64_t loopStartFrame() const override { return 0; }
    uint64_t loopEndFrame() const override { return 0; }
    int8_t rootNote() const override { return 0; }

private:
    // Reads up to frames frames at the read position as interleaved floats
    // and advances the position; hands every decoded block to store.
    template <typename Store> uint64_t readBlocks(uint64_t frames, Store store);

    std::unique_ptr<juce::AudioFormatReader> reader_;
    std::string path_;
    uint64_t position_ = 0;
    int channels_ = 2;
    int sampleRate_ = 44100;
    uint64_t frameCount_ = 0;
};
