#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/MidiSchedule.h"
#include "model/MInstrument.h"
#include "model/VXNReader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace
{
struct RenderOptions
{
    std::string instrumentPath, midiPath, outPath;
    int rate = 44100;
    int channels = 2;
    double tailSeconds = 2.0;
    bool seeded = false;
    unsigned seed = 0;
    bool memory = false;
    int bits = 32; // 32-bit float, or 16/24-bit integer PCM
};

double parseSeconds(const std::string& text)
{
    size_t used = 0;
    double value = -1.0;
    try
    {
        value = std::stod(text, &used);
    }
    catch (const std::exception&)
    {
        used = 0;
    }
    if (used == 0 || used != text.size() || !(value >= 0.0 && value <= 3600.0))
        throw UsageError("--tail must be a number of seconds from 0 to 3600, not \"" + text + "\"");
    return value;
}

RenderOptions parse(const std::vector<std::string>& args)
{
    RenderOptions o;
    std::vector<std::string> paths;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        if (a == "--rate")
            o.rate = static_cast<int>(parseInteger(optionValue(args, i), "--rate", 8000, 384000));
        else if (a == "--channels")
            o.channels = static_cast<int>(parseInteger(optionValue(args, i), "--channels", 2, 32));
        else if (a == "--tail")
            o.tailSeconds = parseSeconds(optionValue(args, i));
        else if (a == "--seed")
        {
            o.seed = static_cast<unsigned>(parseInteger(optionValue(args, i), "--seed", 0, 4294967295LL));
            o.seeded = true;
        }
        else if (a == "--memory")
            o.memory = true;
        else if (a == "--bits")
        {
            o.bits = static_cast<int>(parseInteger(optionValue(args, i), "--bits", 16, 32));
            if (o.bits != 16 && o.bits != 24 && o.bits != 32)
                throw UsageError("--bits must be 16, 24 or 32");
        }
        else if (a.rfind("--", 0) == 0)
            throw UsageError("unknown option " + a);
        else
            paths.push_back(a);
    }
    if (paths.size() != 3)
        throw UsageError("usage: vorla render IN.vx2|IN.vxn IN.mid OUT.wav [--rate HZ] [--channels N] "
                         "[--tail SECONDS] [--seed N] [--memory] [--bits 16|24|32]");
    o.instrumentPath = paths[0];
    o.midiPath = paths[1];
    o.outPath = paths[2];
    return o;
}

// 32 bits are written as IEEE float, 16 and 24 as integer PCM.
std::unique_ptr<juce::AudioFormatWriter> openWav(const std::string& path, int rate, int channels, int bits)
{
    const juce::File file(juce::String::fromUTF8(nativePathFromArgument(path).c_str()));
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    if (!stream->openedOk())
        throw CommandError("cannot write " + path);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), rate, static_cast<unsigned>(channels), bits, {}, 0));
    if (writer == nullptr)
        throw CommandError("cannot write a " + std::to_string(bits) + "-bit WAV with " + std::to_string(channels)
                           + " channels");
    stream.release(); // the writer owns it now
    return writer;
}
} // namespace

int runRender(const std::vector<std::string>& args)
{
    const RenderOptions o = parse(args);

    std::vector<ScheduledMidiEvent> events;
    std::string error;
    if (!readMidiSchedule(juce::File(juce::String::fromUTF8(nativePathFromArgument(o.midiPath).c_str())), o.rate,
                          events, error))
        throw CommandError(error);

    MInstrument instrument;
    CliDelegate delegate({}, true);
    instrument.setDelegate(&delegate);
    VXNReadOptions readOptions;
    readOptions.memoryMode = o.memory;
    const bool read =
        readVXN(instrument, storedPathFromArgument(o.instrumentPath), VXNAccept::projectsAndInstruments, readOptions);
    delegate.finishProgress();
    if (!read)
        throw CommandError("cannot read " + o.instrumentPath);
    for (const std::string& missing : delegate.missingSamples())
        std::cerr << "warning: sample not found, left out: " << missing << std::endl;

    instrument.setSampleRate(static_cast<float>(o.rate));
    if (o.seeded)
        instrument.seedRandom(o.seed);
    // Rendering to a file waits for the disk thread whenever a voice needs a
    // buffer it has not filled yet, so a streamed render is exactly the
    // memory render.
    instrument.setOfflineRendering(true);
    auto writer = openWav(o.outPath, o.rate, o.channels, o.bits);

    const uint64_t lastFrame = events.empty() ? 0 : events.back().frame;
    const uint64_t totalFrames = lastFrame + 1 + static_cast<uint64_t>(o.tailSeconds * o.rate);
    constexpr int kBlock = 512;
    juce::AudioBuffer<float> block(o.channels, kBlock);
    const bool showProgress = stderrIsTerminal();

    size_t next = 0;
    uint64_t position = 0;
    while (position < totalFrames)
    {
        uint64_t blockEnd = std::min<uint64_t>(position + kBlock, totalFrames);
        // Hand every event of this block to the engine at its exact frame; a
        // full queue ends the block at the first event that did not fit.
        while (next < events.size() && events[next].frame < blockEnd)
        {
            const juce::MidiMessage& m = events[next].message;
            const uint8_t* raw = m.getRawData();
            const uint8_t data1 = m.getRawDataSize() > 1 ? raw[1] : 0;
            const uint8_t data2 = m.getRawDataSize() > 2 ? raw[2] : 0;
            const uint64_t at = std::max(events[next].frame, position);
            if (!instrument.pushEventAt(raw[0] & 0xF0, raw[0] & 0x0F, data1, data2,
                                        static_cast<uint32_t>(at - position)))
            {
                blockEnd = at + 1; // the events already queued at this frame stay in the block
                break;
            }
            ++next;
        }
        const int frames = static_cast<int>(blockEnd - position);
        block.clear();
        instrument.render(block.getArrayOfWritePointers(), o.channels, frames);
        if (!writer->writeFromAudioSampleBuffer(block, 0, frames))
            throw CommandError("cannot write " + o.outPath);
        position = blockEnd;
        if (showProgress && (position / kBlock) % 64 == 0)
            drawProgressBar("rendering", static_cast<double>(position) / static_cast<double>(totalFrames));
    }
    if (showProgress)
    {
        drawProgressBar("rendering", 1.0);
        std::fputc('\n', stderr);
    }
    if (!writer->flush())
        throw CommandError("cannot write " + o.outPath);
    return 0;
}
