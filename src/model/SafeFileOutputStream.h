#pragma once

#include "model/SafeFileWriter.h"

#include <juce_core/juce_core.h>

// A framework output stream into a SafeFileWriter, for content made by
// framework writers (audio formats, XML). The writer stays with the caller,
// who commits it once the stream and whoever owns it are done.
class SafeFileOutputStream : public juce::OutputStream
{
public:
    explicit SafeFileOutputStream(SafeFileWriter& writer) : writer_(writer) {}

    bool write(const void* data, size_t size) override { return writer_.write(data, size); }
    void flush() override;
    bool setPosition(juce::int64 position) override;
    juce::int64 getPosition() override;

private:
    SafeFileWriter& writer_;
};
