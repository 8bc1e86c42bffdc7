#include "model/AutoMapping.h"

#include "files/MSoundFile.h"

#include "model/MGroup.h"
#include "model/MInstrument.h"
#include "model/MSample.h"
#include "model/ParameterBlocks.h"
#include "selection/CSelection.h"
#include "support/PitchedTones.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>

namespace
{
// One expected row. The tables below fill it by position, so the order of the fields must match
// theirs.
struct Expected
{
    const char* fileName;
    int root;
    RootSource source;
    int keyLow, keyHigh, velocityLow, velocityHigh;
    AutoMapGroup group;
};

void expectRows(const std::vector<AutoMapRow>& rows, const std::vector<Expected>& expected)
{
    // A wrong count ends this helper here, because the loop indexes both lists with the same i.
    // The calling test itself carries on.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(expected[i].fileName);
        EXPECT_EQ(rows[i].fileName, expected[i].fileName);
        EXPECT_EQ(rows[i].rootKey, expected[i].root);
        EXPECT_EQ(rows[i].source, expected[i].source);
        EXPECT_EQ(rows[i].keyLow, expected[i].keyLow);
        EXPECT_EQ(rows[i].keyHigh, expected[i].keyHigh);
        EXPECT_EQ(rows[i].velocityLow, expected[i].velocityLow);
        EXPECT_EQ(rows[i].velocityHigh, expected[i].velocityHigh);
        EXPECT_EQ(rows[i].group, expected[i].group);
    }
}

// A decaying, slightly noisy note as a microphone would give it.
std::vector<float> recordedNote(double note, unsigned seed)
{
    ToneShape shape;
    shape.harmonics = 6;
    shape.decaySeconds = 0.8;
    shape.noiseLevel = 0.02;
    shape.attackSeconds = 0.01;
    shape.seed = seed;
    // The note may lie between keys: 55.2 is 20 cents above key 55, which gives the pitch test a
    // detuning to find.
    return pitchedTone(frequencyOfNote(note), 1.0, 44100, shape);
}

// Each test gets its own fixture object, and so its own files member to write into.
class AutoMappingTest : public testing::Test
{
protected:
    // Writes five piano notes with the note and layer in their names, two snare takes and a kick.
    // The paths come back in the order written, and the expected rows follow that order.
    std::vector<std::string> writeNamedFolder()
    {
        std::vector<std::string> paths;
        for (const auto& [name, note] : std::vector<std::pair<std::string, double>> {
                 { "Piano_C3_v1.wav", 60 }, { "Piano_C3_v2.wav", 60 }, { "Piano_E3_v1.wav", 64 },
                 { "Piano_E3_v2.wav", 64 }, { "Piano_G3_v1.wav", 67 } })
            paths.push_back(files.write(name, monoWav(recordedNote(note, 3))));
        // rr2 comes before rr1 on purpose: file order and playing order then differ, which the
        // edit test needs to tell sorting from mere copying.
        paths.push_back(files.write("Snare_rr2.wav", monoWav(whiteNoise(0.5, 44100, 1))));
        paths.push_back(files.write("Snare_rr1.wav", monoWav(whiteNoise(0.5, 44100, 2))));
        // Drum sets often state 60 in every file.
        paths.push_back(files.write("Kick.wav", monoWav(whiteNoise(0.5, 44100, 3), 44100, 60)));
        return paths;
    }

    TempFolder files;
};
} // namespace

TEST_F(AutoMappingTest, NamedFolderMapsToKeysVelocityLayersAndARoundRobinGroup)
{
    const auto paths = writeNamedFolder();
    using enum RootSource;
    using enum AutoMapGroup;
    struct Case
    {
        // When true, the 60 stated in Kick.wav is not used, so the kick has no root and is spread
        // like the snares.
        bool ignoreFileRootKey;
        std::vector<Expected> rows;
    };
    // Neighbouring roots meet halfway, rounded down: 60 and 64 give (60 + 64) / 2 = 62 as the
    // lower sound's top key and 63 as the next one's bottom. Two layers on a root split velocity
    // at 63/64; the lone G3 keeps 0 to 127. With file roots ignored, snare and kick are two sounds
    // sharing 128 keys, 0-63 and 64-127, each rooted mid-slot at 31 and 95. Otherwise the kick
    // takes root 60 and ends at 62 like the C3 notes, leaving the snares one slot with root 63.
    const std::vector<Case> cases {
        { true,
          { { "Piano_C3_v1.wav", 60, name, 0, 62, 0, 63, current },
            { "Piano_C3_v2.wav", 60, name, 0, 62, 64, 127, current },
            { "Piano_E3_v1.wav", 64, name, 63, 65, 0, 63, current },
            { "Piano_E3_v2.wav", 64, name, 63, 65, 64, 127, current },
            { "Piano_G3_v1.wav", 67, name, 66, 127, 0, 127, current },
            // Unpitched: the dialog's spread, one slot per sound.
            { "Snare_rr2.wav", 31, none, 0, 63, 0, 127, roundRobin },
            { "Snare_rr1.wav", 31, none, 0, 63, 0, 127, roundRobin },
            { "Kick.wav", 95, none, 64, 127, 0, 127, current } } },
        { false,
          { { "Piano_C3_v1.wav", 60, name, 0, 62, 0, 63, current },
            { "Piano_C3_v2.wav", 60, name, 0, 62, 64, 127, current },
            { "Piano_E3_v1.wav", 64, name, 63, 65, 0, 63, current },
            { "Piano_E3_v2.wav", 64, name, 63, 65, 64, 127, current },
            { "Piano_G3_v1.wav", 67, name, 66, 127, 0, 127, current },
            { "Snare_rr2.wav", 63, none, 0, 127, 0, 127, roundRobin },
            { "Snare_rr1.wav", 63, none, 0, 127, 0, 127, roundRobin },
            { "Kick.wav", 60, file, 0, 62, 0, 127, current } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ignoreFileRootKey ? "file root keys ignored" : "file root keys trusted");
        AutoMapSettings settings;
        settings.analysis.ignoreFileRootKey = c.ignoreFileRootKey;
        const auto rows = autoMapRows(analyseSampleFiles(paths, settings.analysis), settings);
        expectRows(rows, c.rows);
    }
}

TEST_F(AutoMappingTest, UnnamedPitchedFolderMapsByDetectedPitchWithFineTune)
{
    // These names state no note, so the root has to come from the sound. Detected pitch goes to
    // the nearest key: 55.2 to 55 and 71.85 to 72.
    std::vector<std::string> paths;
    const std::vector<std::pair<std::string, double>> notes { { "low.wav", 48.0 }, { "mid.wav", 55.2 },
                                                              { "high.wav", 62.0 }, { "top.wav", 71.85 } };
    for (const auto& [name, note] : notes)
        paths.push_back(files.write(name, monoWav(recordedNote(note, 5))));
    AutoMapSettings settings;
    const auto rows = autoMapRows(analyseSampleFiles(paths, settings.analysis), settings);
    using enum RootSource;
    using enum AutoMapGroup;
    expectRows(rows, { { "low.wav", 48, pitch, 0, 51, 0, 127, current },
                       { "mid.wav", 55, pitch, 52, 58, 0, 127, current },
                       { "high.wav", 62, pitch, 59, 67, 0, 127, current },
                       { "top.wav", 72, pitch, 68, 127, 0, 127, current } });
    // The tune takes the recording back to its key: 20 cents sharp needs -20.
    const float tunes[] = { 0.0f, -20.0f, 0.0f, 15.0f };
    // The last file shows the other sign: 71.85 lies 15 cents below key 72, so its tune is +15.
    // The tolerance of 6 cents allows for the noise and decay of the tones.
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_NEAR(rows[i].fineTune, tunes[i], 6.0f) << rows[i].fileName;
        EXPECT_GT(rows[i].confidence, 0.8) << rows[i].fileName;
    }
}

TEST_F(AutoMappingTest, ACorrectedRootRefillsTheKeyRanges)
{
    std::vector<AutoMapRow> rows(3);
    const int roots[] = { 48, 60, 72 };
    for (size_t i = 0; i < rows.size(); ++i)
    {
        rows[i].rootKey = roots[i];
        rows[i].source = RootSource::name;
    }
    // The request bounds the outer ranges: the lowest sound starts at 24 and the highest ends at
    // 96, instead of 0 and 127.
    SampleMappingRequest request;
    request.keyLow = 24;
    request.keyHigh = 96;
    fillRanges(rows, request);
    EXPECT_EQ((std::vector<int> { rows[0].keyLow, rows[0].keyHigh, rows[1].keyLow, rows[1].keyHigh, rows[2].keyLow,
                                  rows[2].keyHigh }),
              (std::vector<int> { 24, 54, 55, 66, 67, 96 }));

    // Moving the middle root from 60 to 50 shifts both of its borders, so the neighbours change
    // too: (48 + 50) / 2 = 49 and (50 + 72) / 2 = 61.
    rows[1].rootKey = 50;
    rows[1].source = RootSource::user;
    fillRanges(rows, request);
    EXPECT_EQ((std::vector<int> { rows[0].keyLow, rows[0].keyHigh, rows[1].keyLow, rows[1].keyHigh, rows[2].keyLow,
                                  rows[2].keyHigh }),
              (std::vector<int> { 24, 49, 50, 61, 62, 96 }));
}

TEST_F(AutoMappingTest, TheEditAddsEverySampleInOneStepAndTakesThemAllBack)
{
    const auto paths = writeNamedFolder();
    AutoMapSettings settings;
    settings.analysis.ignoreFileRootKey = true;
    const auto rows = autoMapRows(analyseSampleFiles(paths, settings.analysis), settings);

    MInstrument instrument;
    MGroup& target = *instrument.groups.front();
    CSelection selection;
    selection.showDocument(instrument);
    auto edit = makeAutoMapEdit(target, rows, loadAutoMappedSamples(instrument, rows));
    ASSERT_NE(edit, nullptr);
    edit->attachSelection(selection); // every step of the sequence keeps it
    edit->apply(instrument);

    ASSERT_EQ(instrument.groups.size(), 2u);
    ASSERT_EQ(target.samples.size(), 6u);
    const MGroup& turns = *instrument.groups[1];
    EXPECT_EQ(turns.name, kRoundRobinGroupName);
    EXPECT_EQ(turns.params.overlapMode, kRoundRobin);
    ASSERT_EQ(turns.samples.size(), 2u);
    // Played in round-robin order, whatever the order of the files.
    EXPECT_NE(turns.samples[0]->source->path().find("rr1"), std::string::npos);
    // The row's root wins over the 60 the kick's file states.
    const MSample& kick = *target.samples.back();
    EXPECT_EQ(kick.params.rootKey, 95);
    EXPECT_EQ((std::array<int, 4> { kick.params.keyLow, kick.params.keyHigh, kick.params.velocityLow,
                                    kick.params.velocityHigh }),
              (std::array<int, 4> { 64, 127, 0, 127 }));

    EXPECT_EQ(selection.currentGroup(), &turns) << "the added group is shown";
    EXPECT_EQ(selection.samplesOf(target), std::vector<MSample*> { target.samples.back().get() });

    edit->revert(instrument);
    EXPECT_EQ(instrument.groups.size(), 1u);
    EXPECT_TRUE(target.samples.empty());
    EXPECT_EQ(selection.currentGroup(), &target);
    EXPECT_TRUE(selection.samplesOf(target).empty());
    edit->apply(instrument); // redo puts back the same samples
    EXPECT_EQ(instrument.groups.size(), 2u);
    EXPECT_EQ(target.samples.size(), 6u);
}

TEST_F(AutoMappingTest, UnreadableFilesGiveNoRowAndProgressCanStopTheAnalysis)
{
    auto paths = writeNamedFolder();
    // The file is cut off after six bytes, inside its RIFF header. It goes in at index 1, between
    // good files, so a result that slipped out of place would show.
    paths.insert(paths.begin() + 1, files.write("Broken_C4.wav", { 'R', 'I', 'F', 'F', 0, 0 }));
    std::atomic<size_t> lastDone { 0 };
    SampleAnalysisOptions options;
    const auto all = analyseSampleFiles(paths, options,
                                        [&](size_t done, size_t total)
                                        {
                                            EXPECT_EQ(total, paths.size());
                                            lastDone = std::max(lastDone.load(), done);
                                            return true;
                                        });
    // The unreadable file counts towards progress too, so the count still reaches the total.
    EXPECT_EQ(lastDone.load(), paths.size());
    EXPECT_FALSE(all[1].readable);
    // The analysis keeps an entry for the broken file, in its place and marked unreadable; it is
    // autoMapRows that leaves it out, giving eight rows for nine paths.
    const auto rows = autoMapRows(all, {});
    EXPECT_EQ(rows.size(), paths.size() - 1);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r.fileName == "Broken_C4.wav"; }), 0);

    const auto stopped = analyseSampleFiles(paths, options, [](size_t, size_t) { return false; });
    EXPECT_LT(std::count_if(stopped.begin(), stopped.end(), [](const auto& f) { return f.readable; }),
              static_cast<long>(paths.size()));
}
