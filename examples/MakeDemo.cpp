// Builds the demo instrument that a new user opens first: a few synthesised
// samples (loops stated in their "smpl" chunks) in a project with velocity
// layers, a round-robin group, key switching and a release trigger.
//
//   vorla_make_demo OUTPUT_FOLDER   writes OUTPUT_FOLDER/Demo.vx2 and
//                                   OUTPUT_FOLDER/Samples/*.wav
#include "files/SamplePaths.h"
#include "model/MInstrument.h"
#include "model/NoteNames.h"
#include "model/SampleMapping.h"
#include "model/VXNWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t sampleRate = 44100;
// One period in whole frames, so that a loop of whole periods is seamless
// (262.5 Hz, a few cents above middle C).
constexpr int period = 168;
constexpr double pi = 3.14159265358979323846;

struct Loop
{
    uint32_t start, end; // inclusive frame indexes
};

void put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void putChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body)
{
    out.insert(out.end(), id, id + 4);
    put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2 != 0)
        out.push_back(0);
}

// A mono 16-bit RIFF/WAVE file; the sampler chunk states the root key and,
// when given, one forward loop.
bool writeWave(const std::filesystem::path& path, const std::vector<float>& frames, uint32_t rootKey,
               const Loop* loop)
{
    std::vector<uint8_t> format;
    put16(format, 1);
    put16(format, 1);
    put32(format, sampleRate);
    put32(format, sampleRate * 2);
    put16(format, 2);
    put16(format, 16);

    std::vector<uint8_t> sampler;
    for (uint32_t v : { 0u, 0u, 1000000000u / sampleRate, rootKey, 0u, 0u, 0u, loop ? 1u : 0u, 0u })
        put32(sampler, v);
    if (loop != nullptr)
        for (uint32_t v : { 0u, 0u, loop->start, loop->end, 0u, 0u })
            put32(sampler, v);

    std::vector<uint8_t> data;
    for (float f : frames)
        put16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f))));

    std::vector<uint8_t> body { 'W', 'A', 'V', 'E' };
    putChunk(body, "fmt ", format);
    putChunk(body, "smpl", sampler);
    putChunk(body, "data", data);
    std::vector<uint8_t> file { 'R', 'I', 'F', 'F' };
    put32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());

    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

// A periodic tone of harmonics with the given amplitudes, a short attack and
// a steady body that the loop repeats.
std::vector<float> sustainedTone(const std::vector<double>& harmonics, int periods)
{
    std::vector<float> frames(static_cast<size_t>(period * periods));
    for (size_t i = 0; i < frames.size(); ++i)
    {
        double v = 0.0;
        for (size_t h = 0; h < harmonics.size(); ++h)
            v += harmonics[h] * std::sin(2.0 * pi * static_cast<double>(h + 1) * static_cast<double>(i) / period);
        const double attack = std::min(1.0, static_cast<double>(i) / 600.0);
        frames[i] = static_cast<float>(0.5 * attack * v);
    }
    return frames;
}

// A plucked tone whose upper harmonics die away faster; brightness varies the
// round-robin takes.
std::vector<float> pluck(double brightness, double seconds)
{
    const auto count = static_cast<size_t>(seconds * sampleRate);
    std::vector<float> frames(count);
    for (size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / sampleRate;
        double v = 0.0;
        for (int h = 1; h <= 8; ++h)
            v += std::pow(brightness, h - 1) * std::exp(-t * (2.0 + 3.0 * h)) *
                 std::sin(2.0 * pi * h * static_cast<double>(i) / period);
        frames[i] = static_cast<float>(0.45 * v);
    }
    return frames;
}

// A short breathy noise burst for the key release.
std::vector<float> releaseNoise()
{
    std::vector<float> frames(sampleRate / 4);
    uint32_t state = 12345;
    double low = 0.0;
    for (size_t i = 0; i < frames.size(); ++i)
    {
        state = state * 1664525u + 1013904223u;
        const double white = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
        low += 0.2 * (white - low);
        frames[i] = static_cast<float>(0.3 * low * std::exp(-static_cast<double>(i) / 2500.0));
    }
    return frames;
}

MSample* addSample(MInstrument& instrument, MGroup* group, const std::filesystem::path& wave, int velocityLow,
                   int velocityHigh)
{
    auto sample = std::make_unique<MSample>(&instrument, fromNativePath(wave.string()));
    if (!sample->loaded)
    {
        std::cerr << "cannot load " << wave << "\n";
        return nullptr;
    }
    SampleMappingSlot slot { 36, 96, velocityLow, velocityHigh, 60 };
    return addMappedSample(instrument, group, std::move(sample), slot);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: vorla_make_demo OUTPUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
    const auto samples = folder / "Samples";
    std::filesystem::create_directories(samples);

    const int periods = 200; // about 0.76 s
    const Loop bodyLoop { static_cast<uint32_t>(period * 40), static_cast<uint32_t>(period * periods - 1) };
    struct Wave
    {
        const char* name;
        std::vector<float> frames;
        const Loop* loop;
    };
    const std::vector<Wave> waves {
        { "pad-soft.wav", sustainedTone({ 1.0, 0.25, 0.08 }, periods), &bodyLoop },
        { "pad-bright.wav", sustainedTone({ 1.0, 0.5, 0.33, 0.25, 0.2, 0.16, 0.14, 0.12 }, periods), &bodyLoop },
        { "pluck-1.wav", pluck(0.55, 1.2), nullptr },
        { "pluck-2.wav", pluck(0.65, 1.2), nullptr },
        { "pluck-3.wav", pluck(0.45, 1.2), nullptr },
        { "release-breath.wav", releaseNoise(), nullptr },
    };
    for (const auto& w : waves)
        if (!writeWave(samples / w.name, w.frames, 60, w.loop))
        {
            std::cerr << "cannot write " << (samples / w.name) << "\n";
            return 1;
        }

    MInstrument instrument;
    instrument.name = "Demo";
    instrument.vendor = "Vorla";

    // C0 (note 24) selects the pad (two velocity layers), C#0 the plucks
    // (three takes played in turn); the breath sounds on every key release.
    // The tab names give the key switches as the keyboard names them.
    constexpr int padSwitch = 24;
    constexpr int pluckSwitch = 25;
    MGroup* pad = instrument.groups.front().get();
    pad->name = "Pad (" + NoteNames::name(padSwitch) + ")";
    pad->params.selectionMode = kSelectByKeySwitch;
    pad->params.selectKey = padSwitch;
    addSample(instrument, pad, samples / "pad-soft.wav", 0, 89);
    addSample(instrument, pad, samples / "pad-bright.wav", 90, 127);

    MGroup* plucks = instrument.addGroup("Pluck round robin (" + NoteNames::name(pluckSwitch) + ")");
    plucks->params.selectionMode = kSelectByKeySwitch;
    plucks->params.selectKey = pluckSwitch;
    plucks->params.overlapMode = kRoundRobin;
    for (const char* name : { "pluck-1.wav", "pluck-2.wav", "pluck-3.wav" })
        addSample(instrument, plucks, samples / name, 0, 127);

    MGroup* release = instrument.addGroup("Release breath");
    release->params.selectionMode = kAlwaysSelected;
    release->params.releaseTrigger = 1;
    release->params.gain = -6.0f;
    addSample(instrument, release, samples / "release-breath.wav", 0, 127);

    instrument.deactivateGroup(plucks);
    instrument.activateGroup(pad);
    instrument.activateGroup(release);
    instrument.updateInstrument();

    size_t count = 0;
    for (const auto& g : instrument.groups)
        count += g->samples.size();
    if (count != waves.size())
        return 1;
    const auto project = folder / "Demo.vx2";
    if (!writeVXN(instrument, fromNativePath(project.string()), false))
    {
        std::cerr << "cannot write " << project << "\n";
        return 1;
    }
    return 0;
}
