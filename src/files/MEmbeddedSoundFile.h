#pragma once

#include "files/EmbeddedSampleRecord.h"
#include "files/MSoundFile.h"

// Sample data stored inside an instrument file, read in place. The
// instrument file stays open for as long as its samples exist and is never
// closed here.
class MEmbeddedSoundFile : public MSoundFile
{
public:
    MEmbeddedSoundFile() = default;

    // Reads and checks the record header at offset of file.
    bool open(const std::string& path, std::FILE* file, uint64_t offset) override;
    void reopen() override {}
    void close() override {}
    // Data stored in the other width is converted (int16 <-> float).
    uint64_t read16(int16_t* destination, uint64_t frames) override;
    uint64_t readFloat(float* destination, uint64_t frames) override;
    void seek(uint64_t frame) override;
    bool isOpen() const override { return open_; }
    int sampleRate() const override { return header_.sampleRate; }
    int channels() const override { return header_.channels; }
    uint64_t frameCount() const override { return static_cast<uint64_t>(header_.frameCount); }
    uint64_t dataSize() const override { return open_ ? header_.recordBytes() : 0; }
    int bytesPerSample() const override { return header_.bytesPerValue; }
    std::string path() const override { return {}; }
    bool hasSampleInfo() const override { return false; }
    bool hasLoop() const override { return false; }
    uint64_t loopStartFrame() const override { return 0; }
    uint64_t loopEndFrame() const override { return 0; }
    int8_t rootNote() const override { return 0; }

private:
    // Reads up to frames frames of stored values at the read position.
    uint64_t readStored(void* destination, uint64_t frames);
    // Reads values stored as Stored into a Target buffer.
    template <typename Stored, typename Target, typename Convert>
    uint64_t readConverted(Target* destination, uint64_t frames, Convert convert);

    std::FILE* file_ = nullptr;
    uint64_t offset_ = 0;
    bool open_ = false;
    EmbeddedSampleHeader header_;
    uint64_t position_ = 0;
};
