// Values read from a file are held to their described ranges by every
// reader: the editor's (projects), the player's (instrument files) and the
// tool's info, check and render. A value out of range would cost memory
// (the preload of every sample follows bufferSize), time, or turn the
// output into NaN.
#include "model/MInstrument.h"
#include "model/VXNReader.h"
#include "model/VXNWriter.h"
#include "params/description/ParameterDescription.h"
#include "support/TempFolder.h"
#include "support/ToolRun.h"
#include "support/WavBuilder.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct HostileValue
{
    ParameterBlock block;
    const char* field;
    double stored; // what the file holds
    double held;   // what every reader must take instead
};

// None of them silences the note the render plays, so a value that still
// reached the engine would show in its output.
const HostileValue kHostileValues[] = {
    { ParameterBlock::instrument, "bufferSize", 1000000, 88200 },
    { ParameterBlock::instrument, "maxVoices", 100000, 128 },
    { ParameterBlock::instrument, "volume", kNaN, 0 },
    { ParameterBlock::instrument, "reverbAmount", kInf, 0 },
    { ParameterBlock::instrument, "lfoRate", 1e9, 20 },
    { ParameterBlock::instrument, "lfoType", 99, 4 },
    { ParameterBlock::instrument, "glideTime", -kInf, 0 },
    { ParameterBlock::group, "gain", kInf, 0 },
    { ParameterBlock::group, "keyHigh", 5000, 127 },
    { ParameterBlock::group, "releaseFactor", kNaN, 1 },
    { ParameterBlock::sample, "gain", kNaN, 0 },
    { ParameterBlock::sample, "fineTune", kNaN, 0 },
    { ParameterBlock::sample, "releaseTime", 1e30, 10000 },
};

std::string describe(const HostileValue& v)
{
    return std::string(parameterBlockName(v.block)) + " " + v.field + " stored as " + std::to_string(v.stored);
}

void* blockOf(MInstrument& instrument, ParameterBlock block)
{
    MGroup& group = *instrument.groups.front();
    switch (block)
    {
    case ParameterBlock::instrument: return &instrument.params;
    case ParameterBlock::group: return &group.params;
    case ParameterBlock::sample: return &group.samples.front()->params;
    }
    return nullptr;
}

// A project of one group with one sample playing every key, its instrument
// file, and a MIDI file of one note; every hostile value is in both files.
class HostileFieldValues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<int16_t> frames;
        for (int i = 0; i < 20000; ++i)
        {
            const auto v = static_cast<int16_t>(std::lround(8000.0 * std::sin(2.0 * M_PI * 440.0 * i / 44100.0)));
            frames.push_back(v);
            frames.push_back(v);
        }
        MInstrument source;
        auto sample = std::make_unique<MSample>(&source, dir.write("a.wav", WavBuilder().pcm16(2).data16(frames).bytes()));
        ASSERT_TRUE(sample->loaded);
        sample->params.rootKey = 69;
        sample->params.keyLow = 0;
        sample->params.keyHigh = 127;
        sample->params.velocityLow = 0;
        sample->params.velocityHigh = 127;
        sample->params.sampleEnd = frames.size() / 2 - 1;
        source.addSample(source.groups.front().get(), std::move(sample));
        for (const auto& v : kHostileValues)
            writeParameter(blockOf(source, v.block), parameterField(v.block, v.field), v.stored);
        ASSERT_TRUE(writeVXN(source, dir.stored("p.vx2"), false));
        ASSERT_TRUE(writeVXN(source, dir.stored("p.vxn"), true));

        const uint8_t events[] = { 0x00, 0x90, 69, 100, 0x83, 0x60, 0x80, 69, 0, 0x00, 0xFF, 0x2F, 0x00 };
        std::vector<uint8_t> midi = { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                                      'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(sizeof(events)) };
        midi.insert(midi.end(), std::begin(events), std::end(events));
        dir.write("n.mid", midi);
    }

    // Reads with the reader the editor or the player uses.
    void expectHeldInProcess(const std::string& file, VXNAccept accept)
    {
        MInstrument read;
        ASSERT_TRUE(readVXN(read, dir.stored(file), accept));
        ASSERT_EQ(read.groups.size(), 1u);
        ASSERT_EQ(read.groups.front()->samples.size(), 1u);
        for (const auto& v : kHostileValues)
            EXPECT_EQ(readParameter(blockOf(read, v.block), parameterField(v.block, v.field)), v.held) << describe(v);
        // The preload of a sample is sized by the held setting, not the stored one.
        const MSample& sample = *read.groups.front()->samples.front();
        EXPECT_LE(sample.preloadFrames, 88200u);
        EXPECT_LE(sample.data16.size() + sample.dataFloat.size(), 2u * 88200u);
    }

    TempFolder dir;
};
} // namespace

TEST_F(HostileFieldValues, TheEditorsReaderHoldsThemToTheirRanges)
{
    expectHeldInProcess("p.vx2", VXNAccept::projectsOnly);
}

TEST_F(HostileFieldValues, ThePlayersReaderHoldsThemToTheirRanges)
{
    expectHeldInProcess("p.vxn", VXNAccept::projectsAndInstruments);
}

TEST_F(HostileFieldValues, InfoReportsTheHeldValues)
{
    for (const char* file : { "p.vx2", "p.vxn" })
    {
        SCOPED_TRACE(file);
        const ToolRun info = vorla({ "info", dir.native(file) });
        ASSERT_EQ(info.status, 0) << info.output;
        const juce::var report = juce::JSON::parse(juce::String::fromUTF8(info.output.c_str()));
        ASSERT_TRUE(report.isObject()) << info.output;
        const juce::var group = report["groups"][0];
        for (const auto& v : kHostileValues)
        {
            const juce::Identifier name(v.field);
            const juce::var value = v.block == ParameterBlock::instrument ? report["instrument"][name]
                                    : v.block == ParameterBlock::group    ? group[name]
                                                                          : group["samples"][0][name];
            EXPECT_EQ(static_cast<double>(value), v.held) << describe(v);
        }
    }
}

TEST_F(HostileFieldValues, CheckReadsTheFilesAsUsual)
{
    for (const char* file : { "p.vx2", "p.vxn" })
    {
        const ToolRun check = vorla({ "check", dir.native(file) });
        EXPECT_EQ(check.status, 0) << file << ": " << check.output;
        EXPECT_TRUE(static_cast<bool>(juce::JSON::parse(juce::String::fromUTF8(check.output.c_str()))["clean"]))
            << file;
    }
}

TEST_F(HostileFieldValues, RenderOutputsOnlyNumbersAndTheNoteSounds)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (const char* file : { "p.vx2", "p.vxn" })
    {
        SCOPED_TRACE(file);
        const ToolRun rendered =
            vorla({ "render", dir.native(file), dir.native("n.mid"), dir.native("out.wav"), "--tail", "0.3" });
        ASSERT_EQ(rendered.status, 0) << rendered.output;
        std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(juce::File(dir.native("out.wav"))));
        ASSERT_NE(reader, nullptr);
        juce::AudioBuffer<float> audio(2, static_cast<int>(reader->lengthInSamples));
        ASSERT_TRUE(reader->read(&audio, 0, audio.getNumSamples(), 0, true, true));
        int nonFinite = 0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                nonFinite += std::isfinite(audio.getSample(c, i)) ? 0 : 1;
        EXPECT_EQ(nonFinite, 0);
        EXPECT_GT(audio.getMagnitude(0, 0, 20000), 0.05f);
    }
}
