/*
 * Caps the length a WAV or AIFF reader reports by its stream's total size; other formats, and
 * readers without a stream, keep theirs.
 */
#include "engine/ClaimedFrameLimit.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>

uint64_t framesTheFileHolds(const juce::AudioFormatReader& reader)
{
    if (reader.lengthInSamples <= 0)
        return 0;
    const auto claimed = static_cast<uint64_t>(reader.lengthInSamples);
    const juce::String format = reader.getFormatName();
    const bool uncompressed =
        format == juce::WavAudioFormat().getFormatName() || format == juce::AiffAudioFormat().getFormatName();
    if (!uncompressed || reader.input == nullptr)
        return claimed;
    // The same frame size the readers of these formats step through their data with.
    const uint64_t frameBytes = static_cast<uint64_t>(reader.numChannels) * reader.bitsPerSample / 8;
    const juce::int64 fileBytes = reader.input->getTotalLength();
    // A zero frame size must not reach the division below.
    if (frameBytes == 0 || fileBytes <= 0)
        return 0;
    // Header bytes count too, so the cap is slightly generous: 4096 bytes of 16-bit stereo allow
    // 1024 frames.
    return std::min(claimed, static_cast<uint64_t>(fileBytes) / frameBytes);
}
