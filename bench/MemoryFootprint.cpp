// Resident memory of an instrument of 500 samples of ten seconds of stereo
// 16-bit audio, loaded in disk-streaming mode or in memory mode.
//
//   MemoryFootprint streaming|memory [folder [project.vx2]]
//
// Writes the WAV files into folder (default: vorla-footprint in the temporary
// folder) unless they are there already, then loads them into one group and
// prints the resident set size (VmRSS of /proc/self/status) before and after,
// and the sample data the instrument holds. Run each mode in its own process.
// Sample i plays key i / 4 in velocity layer i % 4, so that a note starts one
// voice; with a project path the instrument is also saved as that project.

#include "BenchWav.h"
#include "engine/MDSVoice.h"
#include "engine/MInstrumentEngineState.h"
#include "engine/MVoice.h"
#include "files/SamplePaths.h"
#include "model/MInstrument.h"
#include "model/VXNWriter.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace
{
constexpr int kSamples = 500;
constexpr int kFrames = 441000;

long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

void writeWav(const juce::File& file, int index)
{
    const double hz = 110.0 + index;
    const auto tone = [hz](uint32_t i, int16_t& left, int16_t& right)
    { left = right = static_cast<int16_t>(8000.0 * std::sin(2 * M_PI * hz * i / 44100.0)); };
    const std::vector<uint8_t> b = stereoWav16(kFrames, tone);
    file.replaceWithData(b.data(), b.size());
}
} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "streaming" && mode != "memory")
    {
        std::cerr << "usage: MemoryFootprint streaming|memory [folder [project.vx2]]\n";
        return 2;
    }
    const juce::File folder =
        argc > 2 ? juce::File(juce::String::fromUTF8(argv[2]))
                 : juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("vorla-footprint");
    folder.createDirectory();
    std::vector<std::string> paths;
    for (int i = 0; i < kSamples; ++i)
    {
        const juce::File file = folder.getChildFile("s" + juce::String(i) + ".wav");
        if (file.getSize() != 44 + kFrames * 4)
            writeWav(file, i);
        paths.push_back(file.getFullPathName().replace("/", "\\").toStdString());
    }

    const long before = residentKilobytes();
    const auto started = std::chrono::steady_clock::now();
    MInstrument instrument;
    instrument.params.activeDiskStreaming = mode == "streaming" ? 1 : 0;
    instrument.createVoices();
    MGroup* group = instrument.groups.front().get();
    uint64_t dataBytes = 0;
    int loaded = 0;
    for (size_t i = 0; i < paths.size(); ++i)
    {
        auto sample = std::make_unique<MSample>(&instrument, paths[i]);
        loaded += sample->loaded ? 1 : 0;
        SampleParams& p = sample->params;
        p.rootKey = p.keyLow = p.keyHigh = static_cast<int32_t>(i / 4);
        p.velocityLow = static_cast<int32_t>(i % 4) * 32;
        p.velocityHigh = p.velocityLow + 31;
        dataBytes += sample->data16.size() * sizeof(int16_t) + sample->dataFloat.size() * sizeof(float);
        instrument.addSample(group, std::move(sample));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const long after = residentKilobytes();

    uint64_t voiceBytes = 0;
    for (const MDSVoice* voice : engineState(instrument).streamingVoices)
        voiceBytes += 2 * MDSVoice::bufferBytes(voice->bufferFrames(), instrument.params.activePrecision != 0);
    std::printf("mode %s: %d of %d samples loaded in %.2f s\n", mode.c_str(), loaded, kSamples, seconds);
    std::printf("  resident before %.1f MB, after %.1f MB, growth %.1f MB\n", before / 1024.0, after / 1024.0,
                (after - before) / 1024.0);
    std::printf("  sample data held %.1f MB (%.1f KB per sample), stream buffers reserved %.1f MB (%zu voices; "
                "resident once played)\n",
                dataBytes / 1048576.0, dataBytes / 1024.0 / kSamples, voiceBytes / 1048576.0,
                engineState(instrument).voices.size());
    if (argc > 3 && !writeVXN(instrument, fromNativePath(argv[3]), false))
    {
        std::cerr << "error: cannot write " << argv[3] << "\n";
        return 1;
    }
    return loaded == kSamples ? 0 : 1;
}
