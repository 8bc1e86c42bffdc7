#pragma once

// Exported copies of the real player for the plug-in host tests: instruments
// of decaying tones placed beside a copy of the built player, a few notes as
// a MIDI file, the tool's render of them, and the comparison of what a host
// played with that render.
#include "export/PlayerPlacement.h"
#include "export/PlayerTypes.h"
#include "files/SamplePaths.h"
#include "model/MInstrument.h"
#include "model/SampleMapping.h"
#include "model/VXNWriter.h"
#include "support/TempFolder.h"
#include "support/ToolRun.h"
#include "support/WavBuilder.h"
#include "TestLocations.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

#include <cmath>

struct ExportedPlayer
{
    juce::String name;
    juce::File instrumentFile;
    int layoutWidth, layoutHeight;
};

class ExportedPlayerFixture : public ::testing::Test
{
public:
    // The hosts' sample rate and block size.
    static constexpr double rate = 44100.0;
    static constexpr int blockSize = 512;

protected:
    // A decaying tone of the given period as a mono sample.
    std::string writeTone(const std::string& name, double period) const
    {
        std::vector<int16_t> frames(6000);
        for (size_t i = 0; i < frames.size(); ++i)
            frames[i] = static_cast<int16_t>(12000.0 * std::sin(i * 2.0 * juce::MathConstants<double>::pi / period) *
                                             std::exp(-static_cast<double>(i) / 3000.0));
        WavBuilder wav;
        wav.pcm16(1);
        wav.data16(frames);
        files.write(name, wav.bytes());
        return files.native(name);
    }

    // A file name from a plug-in name: its letters, digits and spaces.
    static juce::String fileStem(const juce::String& name)
    {
        juce::String stem;
        for (const auto c : name)
            stem << (juce::CharacterFunctions::isLetterOrDigit(c) || c == ' ' ? juce::String::charToString(c) : "");
        return stem;
    }

    // An instrument of two tones (their periods after firstPeriod), named name.
    std::unique_ptr<MInstrument> makeInstrument(const juce::String& name, const std::string& layoutText = {},
                                                double firstPeriod = 40.0)
    {
        auto instrument = std::make_unique<MInstrument>();
        auto& source = *instrument;
        source.name = name.toStdString();
        source.vendor = "Tessaly";
        if (!layoutText.empty())
            source.layoutText = layoutText;
        auto* group = source.groups.front().get();
        for (int s = 0; s < 2; ++s)
        {
            const auto path = writeTone(fileStem(name).toStdString() + std::to_string(s) +
                                            "-" + std::to_string(static_cast<int>(firstPeriod)) + ".wav",
                                        firstPeriod + 30.0 * s);
            addMappedSample(source, group, std::make_unique<MSample>(&source, fromNativePath(path)),
                            mappingSlot({}, s, 2));
        }
        return instrument;
    }

    // Writes an instrument with two samples and exports it with the real
    // player of the type, into the folder "plugins".
    ExportedPlayer exportInstrument(const juce::String& name, const std::string& layoutText, int width, int height,
                                    int type = PlayerTypes::linuxVst3)
    {
        const auto instrument = makeInstrument(name, layoutText);
        auto& source = *instrument;
        PlayerPlacement placement;
        placement.chosen = pluginsFolder().getChildFile(fileStem(name));
        placement.type = type;
        placement.name = name;
        placement.vendor = "Tessaly";
        placement.playerFolder = juce::File(VORLA_PLAYER_FOLDER);
        placement.instrument = &source;
        const auto instrumentPath = placement.place();
        EXPECT_TRUE(instrumentPath.isNotEmpty()) << "the built player is not beside the editor";
        EXPECT_TRUE(writeVXN(source, fromNativePath(instrumentPath.toStdString()), true));
        return { name, juce::File(instrumentPath), width, height };
    }

    juce::File pluginsFolder() const { return juce::File(files.native("plugins")); }

    // A few overlapping notes of several velocities, written as a standard
    // MIDI file. (Controllers travel through VST3 as parameter changes, which
    // JUCE's wrapper hands to the player at the start of the block, so they
    // are left out of this comparison.)
    juce::File writeMidi() const
    {
        juce::MidiMessageSequence track;
        const int notes[] = { 40, 64, 80, 100 };
        double tick = 0.0;
        for (const int note : notes)
        {
            track.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(60 + note / 2)), tick);
            track.addEvent(juce::MidiMessage::noteOff(1, note), tick + 300.0);
            tick += 170.0;
        }
        track.updateMatchedPairs();
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote(480);
        midi.addTrack(track);
        const juce::File file(files.native("notes.mid"));
        juce::FileOutputStream out(file);
        EXPECT_TRUE(out.openedOk());
        midi.writeTo(out);
        return file;
    }

    // The tool's render of the MIDI file through the instrument.
    juce::AudioBuffer<float> renderWithTool(const juce::File& instrument, const juce::File& midi) const
    {
        const juce::File wav(files.native(instrument.getFileNameWithoutExtension().toStdString() + "-render.wav"));
        const auto run = vorla({ "render", instrument.getFullPathName().toStdString(),
                                 midi.getFullPathName().toStdString(), wav.getFullPathName().toStdString(), "--tail",
                                 "0.5", "--force" });
        EXPECT_EQ(run.status, 0) << run.output;
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(wav.createInputStream().release(), true));
        juce::AudioBuffer<float> audio;
        if (reader == nullptr)
        {
            ADD_FAILURE() << "no WAV from the tool";
            return audio;
        }
        audio.setSize(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
        reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
        return audio;
    }

    // What the host played is the tool's render within 1e-6, and not silence.
    static void expectSameAsRender(const juce::AudioBuffer<float>& expected, const juce::AudioBuffer<float>& played)
    {
        ASSERT_EQ(expected.getNumChannels(), 2);
        ASSERT_EQ(played.getNumSamples(), expected.getNumSamples());
        EXPECT_GT(expected.getMagnitude(0, expected.getNumSamples()), 0.05f);
        float largestDifference = 0.0f;
        int firstDifference = -1;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < expected.getNumSamples(); ++i)
            {
                const float difference = std::abs(expected.getSample(channel, i) - played.getSample(channel, i));
                if (difference > 1e-6f && (firstDifference < 0 || i < firstDifference))
                    firstDifference = i;
                largestDifference = std::max(largestDifference, difference);
            }
        EXPECT_LE(largestDifference, 1e-6f) << "first at frame " << firstDifference;
    }

    TempFolder files;
};
