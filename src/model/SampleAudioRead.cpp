#include "model/SampleAudioRead.h"

#include "files/MSoundFile.h"
#include "model/MSample.h"

bool readSampleAudio(const std::string& storedPath, SampleAudio& out, std::string& error)
{
    const std::unique_ptr<MSoundFile> source = openSoundFile(storedPath);
    if (source == nullptr || source->channels() < 1 || source->channels() > 2)
    {
        error = "the audio file cannot be read";
        return false;
    }
    out.sampleRate = source->sampleRate();
    out.bitsPerSample = source->bytesPerSample() * 8;
    out.audio.channels = source->channels();
    // Frames times channels: 1000 stereo frames need 2000 floats.
    out.audio.values.resize(static_cast<size_t>(source->frameCount()) * static_cast<size_t>(out.audio.channels));
    source->seek(0);
    const uint64_t got = source->readFloat(out.audio.values.data(), source->frameCount());
    // A short read fails with out already overwritten, so a caller must not use it on false.
    if (got != source->frameCount())
    {
        error = "the audio file ends before its stated length";
        return false;
    }
    return true;
}

std::string loadedAudioPath(const MSample& sample)
{
    return sample.source != nullptr ? sample.source->path() : sample.storedPath;
}
