/*
 * Blends the end of a sample loop into the audio that leads up to its start, picks a free file
 * name beside the source and writes audio as a WAV that carries the loop. Loop points are
 * inclusive frame numbers throughout. The blend works on a copy and leaves its input untouched;
 * the writer stores the audio it is given, so a crossfade has to be made before it is called.
 */
#include "model/LoopCrossfade.h"

#include "model/SafeFileOutputStream.h"
#include "model/SafeFileWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>

int64_t usableFadeFrames(LoopPoints loop, int64_t wanted)
{
    // Wanting 500 frames for a loop from 300 to 399 gives 100, the loop's own length; a negative
    // length becomes 0, which leaves the audio unfaded.
    return std::max<int64_t>(0, std::min({ wanted, loop.start, loop.end - loop.start + 1 }));
}

AudioFrames crossfadeLoop(const AudioFrames& audio, LoopPoints loop, int64_t fadeFrames)
{
    AudioFrames faded = audio;
    if (!isMeasurableLoop(audio, loop))
        return faded;
    const int64_t fade = usableFadeFrames(loop, fadeFrames);
    for (int64_t i = 0; i < fade; ++i)
    {
        // The last frame takes the lead-in wholly: the wrap then plays the
        // frame before the start and the start, as the recording does.
        const double in = static_cast<double>(i + 1) / static_cast<double>(fade);
        // For a loop from 1000 to 1999 and a fade of 100, frame 1900 takes 1% of frame 900, and
        // frame 1999 becomes frame 999 entirely.
        const int64_t target = loop.end - fade + 1 + i;
        const int64_t leadIn = loop.start - fade + i;
        for (int c = 0; c < audio.channels; ++c)
            faded.values[static_cast<size_t>(target * audio.channels + c)] =
                static_cast<float>((1.0 - in) * audio.at(target, c) + in * audio.at(leadIn, c));
    }
    return faded;
}

std::string crossfadeFileFor(const std::string& nativeSource)
{
    const juce::File source(juce::String::fromUTF8(nativeSource.c_str()));
    return source.getSiblingFile(source.getFileNameWithoutExtension() + " xfade.wav")
        .getNonexistentSibling()
        .getFullPathName()
        .toStdString();
}

bool writeLoopedWave(const AudioFrames& audio, LoopPoints loop, const WaveFormat& format,
                     const std::string& nativeTarget, std::string& error)
{
    if (audio.channels < 1 || audio.channels > 2 || !isMeasurableLoop(audio, loop))
    {
        error = "the loop lies outside the audio";
        return false;
    }
    SafeFileWriter file(nativeTarget);
    if (!file.open())
    {
        error = file.failureReason();
        return false;
    }
    juce::StringPairArray sampler;
    sampler.set("MidiUnityNote", juce::String(std::clamp(format.rootKey, 0, 127)));
    sampler.set("NumSampleLoops", "1");
    sampler.set("Loop0Type", "0"); // forward
    sampler.set("Loop0Start", juce::String(loop.start));
    sampler.set("Loop0End", juce::String(loop.end));
    {
        // Stream and writer live in an inner scope so that the writer is destroyed, and its last
        // bytes are written, before commit() runs.
        auto stream = std::make_unique<SafeFileOutputStream>(file);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(stream.get(), format.sampleRate, static_cast<unsigned>(audio.channels),
                                format.bitsPerSample, sampler, 0));
        // Without a writer nothing has taken over the stream, so the unique_ptr still frees it on
        // this return.
        if (writer == nullptr)
        {
            error = "cannot write a " + std::to_string(format.bitsPerSample) + "-bit WAV";
            return false;
        }
        stream.release(); // the writer owns it now
        // The writer takes one array per channel.
        constexpr int64_t kBlock = 16384;
        juce::AudioBuffer<float> block(audio.channels, static_cast<int>(kBlock));
        for (int64_t first = 0; first < audio.frames(); first += kBlock)
        {
            // The last block may be short: 40000 frames go out as 16384, 16384 and 7232.
            const int64_t count = std::min(kBlock, audio.frames() - first);
            for (int c = 0; c < audio.channels; ++c)
                for (int64_t f = 0; f < count; ++f)
                    block.setSample(c, static_cast<int>(f), audio.at(first + f, c));
            if (!writer->writeFromAudioSampleBuffer(block, 0, static_cast<int>(count)))
            {
                // The failure is recorded on the file and the loop left by break, so the writer is
                // still destroyed before commit() is asked for the outcome.
                file.fail("the WAV writer failed");
                break;
            }
        }
    } // the writer finishes the header here
    if (!file.commit())
    {
        error = file.failureReason();
        return false;
    }
    return true;
}
