#include "files/SamplePaths.h"
#include "model/ExsImport.h"
#include "model/MInstrument.h"
#include "model/ParameterBlocks.h"
#include "support/ExsBuilder.h"
#include "support/HeldNote.h"
#include "support/SignalMeasures.h"
#include "support/TempFolder.h"
#include "support/WavBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// An instrument plays its samples at their own level: a held note measures
// within a few dB of the audio file it plays, whether the file was added
// directly or came with an EXS instrument written the way real ones are
// (0 in the group's envelope fields, loop ends after the loop).

using signal_measures::clickRatio;
using signal_measures::rmsDecibels;

namespace
{
constexpr int kToneFrames = 44100;
constexpr int kTonePeriod = 100; // 441 Hz at 44100 Hz

std::vector<int16_t> tone()
{
    std::vector<int16_t> values(kToneFrames);
    for (int i = 0; i < kToneFrames; ++i)
        values[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(16000.0 * std::sin(2.0 * M_PI * i / kTonePeriod)));
    return values;
}

// An EXS instrument of one group and one zone over every key, root key 60,
// looping frames loopStart to loopEndAfter - 1 of tone.wav in folder (no loop
// when both are 0).
std::vector<uint8_t> realStyleExs(const std::string& folder, uint32_t loopStart, uint32_t loopEndAfter)
{
    ExsBuilder b(false);
    b.header("Tone", 1, 1, 1);
    b.realZone(60, 0, 127, kToneFrames, loopStart, loopEndAfter, 0, 0);
    b.realGroup();
    b.sample("tone.wav", folder.c_str());
    return b.bytes;
}

struct LevelCase
{
    const char* name;
    bool imported;
    bool streaming;
};

void PrintTo(const LevelCase& c, std::ostream* os)
{
    *os << c.name;
}

class InstrumentLevel : public ::testing::TestWithParam<LevelCase>
{
};

// Loads tone.wav into the instrument, through an EXS file or directly.
void loadTone(MInstrument& instrument, TempFolder& folder, bool imported, uint32_t loopStart = 0,
              uint32_t loopEndAfter = 0)
{
    if (imported)
    {
        std::string samples = folder.native("");
        samples.pop_back(); // the folder as an author's file names it, without the separator
        folder.write("tone.exs", realStyleExs(samples, loopStart, loopEndAfter));
        std::string error;
        ASSERT_TRUE(importExs(instrument, folder.native("tone.exs"), error)) << error;
        return;
    }
    auto sample = std::make_unique<MSample>(&instrument, folder.stored("tone.wav"));
    ASSERT_TRUE(sample->loaded);
    sample->params.rootKey = 60;
    sample->params.keyHigh = 127;
    sample->params.velocityHigh = 127;
    instrument.addSample(instrument.groups.front().get(), std::move(sample));
}
} // namespace

TEST_P(InstrumentLevel, HeldNotePlaysAtTheFilesLevel)
{
    const LevelCase& c = GetParam();
    TempFolder folder;
    const std::vector<int16_t> values = tone();
    folder.write("tone.wav", WavBuilder().pcm16(1).data16(values).bytes());
    MInstrument instrument;
    held_note::prepare(instrument, c.streaming, 2);
    loadTone(instrument, folder, c.imported);

    const std::vector<float> out = held_note::hold(instrument, 60, kToneFrames / 2);
    const double file = rmsDecibels(values, 0, values.size(), 32768.0);
    const double played = rmsDecibels(out, 4410, out.size());
    RecordProperty("levelDifferenceDb", std::to_string(played - file));
    EXPECT_NEAR(played, file, 3.0) << "file " << file << " dBFS, held note " << played << " dBFS";
}

INSTANTIATE_TEST_SUITE_P(Instruments, InstrumentLevel,
                         ::testing::Values(LevelCase { "AddedMemory", false, false },
                                           LevelCase { "AddedStreaming", false, true },
                                           LevelCase { "ImportedExsMemory", true, false },
                                           LevelCase { "ImportedExsStreaming", true, true }),
                         [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

// An EXS loop stored as real files store it, over exactly 200 periods of the
// tone: the imported note goes round it without a click.
TEST(ImportedExsLoop, PeriodicLoopWrapsWithoutAClick)
{
    for (const bool streaming : { false, true })
        for (const int semitones : { 0, 2 })
        {
            SCOPED_TRACE(std::string(streaming ? "streaming" : "memory") + ", " + std::to_string(semitones) +
                         " semitones");
            TempFolder folder;
            folder.write("tone.wav", WavBuilder().pcm16(1).data16(tone()).bytes());
            MInstrument instrument;
            held_note::prepare(instrument, streaming, 2);
            loadTone(instrument, folder, true, 1000, 21000);
            ASSERT_FALSE(instrument.groups.back()->samples.empty());
            const SampleParams& p = instrument.groups.back()->samples.front()->params;
            EXPECT_EQ(p.loopMode, kLoopUntilEnd);
            EXPECT_EQ(p.loopEnd, 20999u);

            const std::vector<float> out = held_note::hold(instrument, 60 + semitones, 60000);
            EXPECT_LT(clickRatio(out, 2000), 2.0);
        }
}
