/*
 * Feeds file names to parseSampleName and compares the note, velocity layer, round robin and stem
 * it reads from them. The first test walks a table in which one name can appear under both octave
 * conventions, since the convention alone moves a named note by 12. The second compares the layers
 * of the dynamic marks with each other, each against the one before.
 */
#include "model/SampleNameTokens.h"

#include <gtest/gtest.h>

namespace
{
// With C3 the name C3 is note 60, so F#2 is 48 + 6 = 54; with C4 the name C3 is note 48.
constexpr auto C3 = OctaveConvention::middleC3;
constexpr auto C4 = OctaveConvention::middleC4;
} // namespace

TEST(SampleNameTokens, FileNamesGiveNoteVelocityLayerAndRoundRobin)
{
    struct Case
    {
        const char* name;
        OctaveConvention octaves;
        // An empty optional is an expected result too: the parser must find nothing there.
        std::optional<int> note, layer, roundRobin;
        // Lower case, with separators turned to underscores. The note stays in it, while layer,
        // round robin, folder and extension go.
        const char* stem;
    };
    const std::optional<int> none;
    const std::vector<Case> cases {
        { "Piano_C3_v2_rr1.wav", C3, 60, 2, 1, "piano_c3" },
        { "Piano_C3_v2_rr1.wav", C4, 48, 2, 1, "piano_c3" },
        { "Piano_C4_v2_rr1.wav", C4, 60, 2, 1, "piano_c4" },
        { "Bass-48-ff.wav", C3, 48, 7, none, "bass_48" },
        { "Kick.wav", C3, none, none, none, "kick" },
        { "Strings F#2 mf.aif", C3, 54, 5, none, "strings_f#2" },
        { "Strings_Gb2_pp.flac", C3, 54, 2, none, "strings_gb2" },
        { "Horn_Bb1_p.wav", C4, 34, 3, none, "horn_bb1" },
        { "Organ_Cs4.wav", C4, 61, none, none, "organ_cs4" },
        { "Sub_C-1.wav", C4, 0, none, none, "sub_c-1" },
        { "Sub_C-2.wav", C3, 0, none, none, "sub_c-2" },
        { "Sub_B-3.wav", C3, none, none, none, "sub_b-3" }, // below note 0: no note
        { "Glock_G9.wav", C3, none, none, none, "glock_g9" }, // above note 127
        { "Piano_A4_3.wav", C4, 69, 3, none, "piano_a4" },      // a numeric layer after the note
        { "Piano_60_100.wav", C3, 60, 100, none, "piano_60" },  // MIDI note, then a numeric layer
        { "Snare_01.wav", C3, none, 1, none, "snare" },         // a leading zero counts a take, not a note
        { "Audio 2.wav", C3, none, 2, none, "audio" },          // so does a number below the lowest octave
        { "Hat_RR3_vel64.wav", C3, none, 64, 3, "hat" },
        { "/samples/folder C3/Cello_D2.wav", C3, 50, none, none, "cello_d2" }, // folders are not read
        { "Bass.Drum.E1.v1.wav", C3, 40, 1, none, "bass_drum_e1" },
        { "Flute_f.wav", C3, none, 6, none, "flute" }, // "f" alone is forte, not a note
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.octaves == C3 ? " (C3=60)" : " (C4=60)"));
        const SampleNameTokens t = parseSampleName(c.name, c.octaves);
        EXPECT_EQ(t.note, c.note);
        EXPECT_EQ(t.velocityLayer, c.layer);
        EXPECT_EQ(t.roundRobin, c.roundRobin);
        EXPECT_EQ(t.stem, c.stem);
    }
}

TEST(SampleNameTokens, DynamicsRankFromSoftestToLoudest)
{
    // Starting at 0 means that even ppp must rank at 1 or more.
    int previous = 0;
    for (const char* mark : { "ppp", "pp", "p", "mp", "mf", "f", "ff", "fff" })
    {
        SCOPED_TRACE(mark);
        const auto layer = parseSampleName(std::string("Vln_A3_") + mark + ".wav", C3).velocityLayer;
        // Ends the test on a mark without a layer, since the next lines read the optional's value.
        ASSERT_TRUE(layer.has_value());
        EXPECT_GT(*layer, previous);
        previous = *layer;
    }
}
