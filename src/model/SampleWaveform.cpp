#include "model/SampleWaveform.h"

#include "model/SampleAudioRead.h"

std::shared_ptr<const SampleWaveform> readSampleWaveform(const std::string& path, std::string& error)
{
    SampleAudio read;
    if (!readSampleAudio(path, read, error))
        return nullptr;
    auto waveform = std::make_shared<SampleWaveform>();
    waveform->path = path;
    waveform->sampleRate = read.sampleRate;
    waveform->bitsPerSample = read.bitsPerSample;
    waveform->peaks = WaveformPeaks(read.audio.channels);
    waveform->peaks.append(read.audio.values.data(), read.audio.frames());
    waveform->audio = std::make_shared<const AudioFrames>(std::move(read.audio));
    return waveform;
}
