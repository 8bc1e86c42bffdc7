#include "files/MAudioFile.h"

#include "files/DecoderFileLimits.h"
#include "files/RegularFile.h"
#include "files/SamplePaths.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>

namespace
{
// Decoding goes through blocks of this many frames so that reading a whole
// file never needs a second full-size float copy.
constexpr int kBlockFrames = 32768;

std::unique_ptr<juce::AudioFormatReader> createReader(const std::string& storedPath)
{
    const std::string native = toNativePath(storedPath);
    if (native.empty())
        return nullptr;
    // One look at the file itself before the decoder is trusted with it.
    std::FILE* checked = openRegularFile(native);
    const bool fits = checked != nullptr && chunksFitTheFile(checked);
    if (checked != nullptr)
        std::fclose(checked);
    if (!fits)
        return nullptr;
    const juce::File file(juce::String::fromUTF8(native.c_str()));
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    return std::unique_ptr<juce::AudioFormatReader>(formats.createReaderFor(file));
}
} // namespace

MAudioFile::MAudioFile() = default;
MAudioFile::~MAudioFile() = default;

bool MAudioFile::open(const std::string& path, std::FILE*, uint64_t)
{
    close();
    path_ = path;
    auto reader = createReader(path);
    if (reader == nullptr || reader->numChannels < 1 || reader->sampleRate < 1.0 || reader->lengthInSamples < 0)
        return false;
    channels_ = std::min(2, static_cast<int>(reader->numChannels));
    sampleRate_ = static_cast<int>(reader->sampleRate);
    frameCount_ = framesTheFileHolds(*reader);
    position_ = 0;
    reader_ = std::move(reader);
    return true;
}

void MAudioFile::reopen()
{
    if (reader_ != nullptr || path_.empty())
        return;
    // Only the decoder comes back; the rate, channels and length read at load
    // stay. A file that no longer matches them delivers nothing (silence).
    auto reader = createReader(path_);
    if (reader == nullptr || std::min(2, static_cast<int>(reader->numChannels)) != channels_ ||
        static_cast<int>(reader->sampleRate) != sampleRate_ || reader->lengthInSamples < 0 ||
        static_cast<uint64_t>(reader->lengthInSamples) != frameCount_)
        return;
    position_ = 0;
    reader_ = std::move(reader);
}

void MAudioFile::close()
{
    reader_.reset();
}

template <typename Store> uint64_t MAudioFile::readBlocks(uint64_t frames, Store store)
{
    if (reader_ == nullptr || position_ >= frameCount_)
        return 0;
    frames = std::min(frames, frameCount_ - position_);

    juce::AudioBuffer<float> block(channels_, static_cast<int>(std::min<uint64_t>(frames, kBlockFrames)));
    uint64_t done = 0;
    while (done < frames)
    {
        const int count = static_cast<int>(std::min<uint64_t>(frames - done, kBlockFrames));
        if (!reader_->read(block.getArrayOfWritePointers(), channels_, static_cast<juce::int64>(position_), count))
            break;
        store(block, count, done);
        done += static_cast<uint64_t>(count);
        position_ += static_cast<uint64_t>(count);
    }
    return done;
}

uint64_t MAudioFile::readFloat(float* destination, uint64_t frames)
{
    return readBlocks(frames,
                      [&](const juce::AudioBuffer<float>& block, int count, uint64_t offset)
                      {
                          float* out = destination + offset * static_cast<uint64_t>(channels_);
                          for (int i = 0; i < count; ++i)
                              for (int c = 0; c < channels_; ++c)
                                  *out++ = block.getSample(c, i);
                      });
}

uint64_t MAudioFile::read16(int16_t* destination, uint64_t frames)
{
    using Source = juce::AudioData::Pointer<juce::AudioData::Float32, juce::AudioData::NativeEndian,
                                            juce::AudioData::NonInterleaved, juce::AudioData::Const>;
    using Target = juce::AudioData::Pointer<juce::AudioData::Int16, juce::AudioData::NativeEndian,
                                            juce::AudioData::Interleaved, juce::AudioData::NonConst>;
    return readBlocks(frames,
                      [&](const juce::AudioBuffer<float>& block, int count, uint64_t offset)
                      {
                          int16_t* out = destination + offset * static_cast<uint64_t>(channels_);
                          for (int c = 0; c < channels_; ++c)
                          {
                              // The converter clamps to +-1 before scaling to 16 bits.
                              Target target(out + c, channels_);
                              target.convertSamples(Source(block.getReadPointer(c)), count);
                          }
                      });
}
