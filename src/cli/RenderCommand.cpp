#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/FileChecks.h"
#include "cli/MidiSchedule.h"
#include "files/SamplePaths.h"
#include "model/MInstrument.h"
#include "model/SafeFileOutputStream.h"
#include "model/VXNReader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>
#include <iostream>
#include <sys/statvfs.h>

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
    int voices = 0; // the size of the voice pool; 0: the file's "Max Voice" setting
    int bits = 32; // 32-bit float, or 16/24-bit integer PCM
    double maxLengthSeconds = 3600.0;
    bool force = false;
};

// Longest render --max-length allows: a day of audio.
constexpr double kLongestAllowedRender = 86400.0;

double parseSeconds(const std::string& text, const char* option, double maximum)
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
    if (used == 0 || used != text.size() || !(value >= 0.0 && value <= maximum))
        throw UsageError(std::string(option) + " must be a number of seconds from 0 to " +
                         std::to_string(static_cast<long>(maximum)) + ", not \"" + text + "\"");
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
            o.tailSeconds = parseSeconds(optionValue(args, i), "--tail", 3600.0);
        else if (a == "--max-length")
            o.maxLengthSeconds = parseSeconds(optionValue(args, i), "--max-length", kLongestAllowedRender);
        else if (a == "--force")
            o.force = true;
        else if (a == "--seed")
        {
            o.seed = static_cast<unsigned>(parseInteger(optionValue(args, i), "--seed", 0, 4294967295LL));
            o.seeded = true;
        }
        else if (a == "--memory")
            o.memory = true;
        else if (a == "--voices")
            o.voices = static_cast<int>(parseInteger(optionValue(args, i), "--voices", 1, 1024));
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
                         "[--tail SECONDS] [--seed N] [--memory] [--voices N] [--bits 16|24|32] [--max-length SECONDS] "
                         "[--force]");
    o.instrumentPath = paths[0];
    o.midiPath = paths[1];
    o.outPath = paths[2];
    return o;
}

std::string hoursMinutesSeconds(double seconds)
{
    const auto whole = static_cast<long long>(seconds + 0.5);
    char text[64];
    std::snprintf(text, sizeof(text), "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    return text;
}

// A render that would go on for longer than the limit is refused before
// anything is written (one stray MIDI delta can mean days of audio).
void checkLength(const RenderOptions& o, uint64_t totalFrames)
{
    const double seconds = static_cast<double>(totalFrames) / o.rate;
    if (seconds > o.maxLengthSeconds)
        throw CommandError("the render would last " + hoursMinutesSeconds(seconds) + " (the MIDI file's last event "
                           "plus the tail), longer than the limit of " + hoursMinutesSeconds(o.maxLengthSeconds) +
                           "; give --max-length SECONDS to allow more");
}

// The WAV needs about frames x channels x bytes; refuse when the output's
// folder has less free space than that.
void checkFreeSpace(const RenderOptions& o, uint64_t totalFrames)
{
    const std::string native = nativePathFromArgument(o.outPath);
    const std::string folder = native.substr(0, std::max<size_t>(1, native.find_last_of('/')));
    struct statvfs space;
    if (statvfs(folder.c_str(), &space) != 0)
        return; // the writer will report what is wrong with the folder
    constexpr double kHeaderBytes = 4096.0, kMegabyte = 1048576.0;
    const double needed =
        static_cast<double>(totalFrames) * o.channels * (o.bits / 8) + kHeaderBytes;
    const double available = static_cast<double>(space.f_bavail) * static_cast<double>(space.f_frsize);
    if (needed > available)
        throw CommandError("not enough free space for " + o.outPath + ": the render needs " +
                           std::to_string(static_cast<long long>(needed / kMegabyte + 1)) + " MB, " +
                           std::to_string(static_cast<long long>(available / kMegabyte)) + " MB are free");
}

// 32 bits are written as IEEE float, 16 and 24 as integer PCM. The writer
// owns the stream; file stays with the caller, who commits it.
std::unique_ptr<juce::AudioFormatWriter> openWav(SafeFileWriter& file, const RenderOptions& o)
{
    if (!file.open())
        throw CommandError("cannot write " + o.outPath + ": " + file.failureReason());
    auto stream = std::make_unique<SafeFileOutputStream>(file);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), o.rate, static_cast<unsigned>(o.channels), o.bits, {}, 0));
    if (writer == nullptr)
        throw CommandError("cannot write a " + std::to_string(o.bits) + "-bit WAV with " +
                           std::to_string(o.channels) + " channels");
    stream.release(); // the writer owns it now
    return writer;
}

void failWrite(const RenderOptions& o, const SafeFileWriter& file)
{
    throw CommandError("cannot write " + o.outPath + ": " +
                       (file.failureReason().empty() ? std::string("the WAV writer failed") : file.failureReason()));
}
} // namespace

int runRender(const std::vector<std::string>& args)
{
    const RenderOptions o = parse(args);
    requireInputFile(o.instrumentPath, "instrument");
    requireInputFile(o.midiPath, "MIDI file");

    std::vector<ScheduledMidiEvent> events;
    std::string error;
    if (!readMidiSchedule(juce::File(juce::String::fromUTF8(nativePathFromArgument(o.midiPath).c_str())), o.rate,
                          events, error))
        throw CommandError(error);
    const uint64_t lastFrame = events.empty() ? 0 : events.back().frame;
    const uint64_t totalFrames = lastFrame + 1 + static_cast<uint64_t>(o.tailSeconds * o.rate);
    checkLength(o, totalFrames);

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
        std::cerr << "warning: sample left out: " << missing << ": " << whySampleUnusable(toNativePath(missing))
                  << std::endl;

    std::vector<InputFile> inputs = sampleInputs(instrument);
    inputs.emplace_back("the instrument", nativePathFromArgument(o.instrumentPath));
    inputs.emplace_back("the MIDI file", nativePathFromArgument(o.midiPath));
    checkOutput(o.outPath, OutputKind::wav, inputs, o.force);
    checkFreeSpace(o, totalFrames);

    if (o.voices > 0)
    {
        // A pool of another size than the file's setting (which holds at
        // most 128 voices), for renders of many notes at once.
        instrument.params.activeMaxVoices = o.voices;
        instrument.createVoices();
    }
    instrument.setSampleRate(static_cast<float>(o.rate));
    if (o.seeded)
        instrument.seedRandom(o.seed);
    // Rendering to a file waits for the disk thread whenever a voice needs a
    // buffer it has not filled yet, so a streamed render is exactly the
    // memory render.
    instrument.setOfflineRendering(true);
    SafeFileWriter file(nativePathFromArgument(o.outPath));
    auto writer = openWav(file, o);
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
        if (!writer->writeFromAudioSampleBuffer(block, 0, frames) || file.failed())
            failWrite(o, file);
        position = blockEnd;
        if (showProgress && (position / kBlock) % 64 == 0)
            drawProgressBar("rendering", static_cast<double>(position) / static_cast<double>(totalFrames));
    }
    if (showProgress)
    {
        drawProgressBar("rendering", 1.0);
        std::fputc('\n', stderr);
    }
    // Closing the writer completes the header; only then is the file put in place.
    writer.reset();
    if (!file.commit())
        failWrite(o, file);
    return 0;
}
