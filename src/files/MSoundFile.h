#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// An abstract source of interleaved sample frames: a WAV file read directly,
// any other audio file decoded by the framework, or sample data embedded in
// an instrument file. Paths are UTF-8 with backslash separators.
class MSoundFile
{
public:
    virtual ~MSoundFile() = default;

    // The path is used by file-based sources, file and offset by the embedded one.
    virtual bool open(const std::string& path, std::FILE* file, uint64_t offset) = 0;
    virtual void reopen() = 0;
    virtual void close() = 0;
    // Appends an embedded sample record; bytesPerValue 2 = int16, 4 = float.
    // Returns false when the source could not be read or the write failed.
    virtual bool writeEmbedded(std::FILE* file, int bytesPerValue);
    virtual uint64_t read16(int16_t* destination, uint64_t frames) = 0;
    virtual uint64_t readFloat(float* destination, uint64_t frames) = 0;
    virtual void seek(uint64_t frame) = 0;
    virtual bool isOpen() const = 0;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    virtual uint64_t frameCount() const = 0;
    virtual uint64_t dataSize() const = 0;
    virtual int bytesPerSample() const = 0;
    virtual std::string path() const = 0;
    // The part of path() after its last backslash.
    virtual std::string fileName();
    virtual bool hasSampleInfo() const = 0;
    virtual bool hasLoop() const = 0;
    virtual uint64_t loopStartFrame() const = 0;
    virtual uint64_t loopEndFrame() const = 0;
    virtual int8_t rootNote() const = 0;

protected:
    std::string cachedFileName;
};

// An open source for path, or for the record at offset of an open instrument
// file; null when nothing can read it. WAV files are read directly; anything
// the own reader refuses goes to the framework's decoders.
std::unique_ptr<MSoundFile> openSoundFile(const std::string& path, std::FILE* file = nullptr, uint64_t offset = 0);
