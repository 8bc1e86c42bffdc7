/*
 * Imports small SFZ texts and checks the model fields and report notes that come out. The table
 * rows run through one shared check as a parameterised suite, while the separate tests cover what
 * needs several regions or files: grouping, choke clusters, includes and failures. Tests that look
 * into the groups first make sure the import succeeded, and find the imported groups from index 1
 * on. A region whose sample cannot be used costs a note in the report, whereas a text that cannot
 * be parsed fails the import.
 */
#include "model/SfzImport.h"
#include "support/ImportFixture.h"

#include <gtest/gtest.h>

namespace
{
// Each row gives a name, the SFZ text and three lists of expected fields, with a note and its line
// after them where one is expected. The second list holds group fields such as releaseTrigger,
// which the grouping test below reads from a group's params.
const std::vector<ImportCase>& sfzCases()
{
    // Units change on the way in: ampeg_attack=0.5 becomes 500, pan=50 becomes 0.5,
    // ampeg_sustain=50 percent becomes 20 x log10(0.5) = -6.0206, and transpose=2 moves the root
    // from 60 down to 58. volume=20 is held at 12 and noted. looped.wav brings its own loop of 100
    // to 899 unless loop_mode says otherwise, but its root key of 64 is taken only when
    // pitch_keycenter=sample asks for it; without that the root is 60.
    static const std::vector<ImportCase> cases {
        { "note names and numbers", "<region> sample=plain.wav lokey=c4 hikey=e4 pitch_keycenter=d#4 lovel=10 hivel=100",
          { { "keyLow", 60 }, { "keyHigh", 64 }, { "rootKey", 63 }, { "velocityLow", 10 }, { "velocityHigh", 100 } }, {}, {} },
        { "key sets range and root", "<region> sample=plain.wav key=db5",
          { { "keyLow", 73 }, { "keyHigh", 73 }, { "rootKey", 73 } }, {}, {} },
        { "inheritance", "<global> volume=-6 ampeg_release=0.5\n<master> pan=-100\n<group> pan=50 lovel=20\n<region> sample=plain.wav hivel=90",
          { { "gain", -6 }, { "pan", 0.5 }, { "velocityLow", 20 }, { "velocityHigh", 90 }, { "releaseTime", 500 } }, {}, {} },
        { "region overrides group", "<group> volume=-6 key=40\n<region> sample=plain.wav volume=3",
          { { "gain", 3 }, { "keyLow", 40 } }, {}, {} },
        { "a new group forgets the last", "<group> volume=-6\n<group>\n<region> sample=plain.wav", { { "gain", 0 } }, {}, {} },
        { "tune and transpose", "<region> sample=plain.wav pitch_keycenter=60 transpose=2 tune=-30",
          { { "rootKey", 58 }, { "fineTune", -30 } }, {}, {} },
        { "envelope", "<region> sample=plain.wav ampeg_attack=0.5 ampeg_decay=0.25 ampeg_sustain=50 ampeg_release=2",
          { { "attackTime", 500 }, { "decayTime", 250 }, { "sustainLevel", -6.0206 }, { "releaseTime", 2000 } }, {}, {} },
        { "volume beyond the range", "<region> sample=plain.wav\nvolume=20", { { "gain", 12 } }, {}, {},
          "volume approximated", 2 },
        { "loop opcodes", "<region> sample=plain.wav loop_mode=loop_continuous loop_start=10 loop_end=500",
          { { "loopMode", 2 }, { "loopStart", 10 }, { "loopEnd", 500 } }, {}, {} },
        { "the sample's own loop", "<region> sample=looped.wav",
          { { "loopMode", 2 }, { "loopStart", 100 }, { "loopEnd", 899 }, { "rootKey", 60 } }, {}, {} },
        { "root key from the sample", "<region> sample=looped.wav pitch_keycenter=sample", { { "rootKey", 64 } }, {}, {} },
        { "one shot", "<region> sample=looped.wav loop_mode=one_shot", { { "loopMode", 1 } }, {}, {} },
        { "no loop", "<region> sample=looped.wav loop_mode=no_loop", { { "loopMode", 0 } }, {}, {} },
        { "offset and end", "<region> sample=plain.wav offset=100 end=1500", { { "sampleStart", 100 }, { "sampleEnd", 1500 } }, {}, {} },
        { "release trigger", "<region> sample=plain.wav trigger=release rt_decay=6", {},
          { { "releaseTrigger", 1 }, { "releaseTriggerDecay", 10000 } }, {}, "rt_decay approximated", 1 },
        { "round robin", "<region> sample=plain.wav seq_length=2 seq_position=1", {}, { { "overlapMode", 1 } }, {} },
        { "random", "<region> sample=plain.wav lorand=0 hirand=0.5", {}, { { "overlapMode", 3 } }, {} },
        { "key switch", "<region> sample=plain.wav sw_lokey=36 sw_hikey=37 sw_last=c#2 sw_default=37", {},
          { { "selectionMode", 2 }, { "selectKey", 37 }, { "active", 1 } }, {} },
        { "self choke", "<region> sample=plain.wav group=3 off_by=3", { { "chokeCluster", 1 } }, {}, {} },
        { "velocity tracking off", "<region> sample=plain.wav amp_veltrack=0", { { "staticVelocity", 1 } }, {}, {} },
        { "variables", "#define $KEY 62\n#define $VOL -3\n<region> sample=plain.wav key=$KEY volume=$VOL",
          { { "keyLow", 62 }, { "gain", -3 } }, {}, {} },
        { "default path with backslashes", "<control> default_path=sub\\\n<region> sample=other.wav key=70",
          { { "keyLow", 70 } }, {}, {} },
        { "dot-dot relative to the file", "<region> sample=sub/../plain.wav key=71", { { "keyLow", 71 } }, {}, {} },
        { "filter", "<region> sample=plain.wav fil_type=hpf_2p cutoff=10010 resonance=3", {}, {},
          { { "filterType", 2 }, { "filterCutoff", 0.5 } }, "resonance ignored", 1 },
        { "unknown opcode", "// comment\n<region> sample=plain.wav /* here */ polyphony=4", {}, {}, {},
          "opcode ignored: polyphony", 2 },
        { "file names with spaces", "<region> sample=sub/two words.wav key=50 /*x*/ volume=1",
          { { "gain", 1 }, { "keyLow", 50 }, { "sampleEnd", 1499 } }, {}, {} },
    };
    return cases;
}

// The parameter is an index into sfzCases(), so the number in a failing test's name leads to its
// row, counted from 0.
class SfzTable : public ::testing::TestWithParam<size_t>
{
};
} // namespace

TEST_P(SfzTable, SetsTheModelFields)
{
    checkImportCase(sfzCases()[GetParam()], importSfz, "t.sfz");
}

// The range stops before its second argument, which comes from the table, so a new row is run
// without a change here.
INSTANTIATE_TEST_SUITE_P(SfzImport, SfzTable, ::testing::Range<size_t>(0, sfzCases().size()));

TEST(SfzImport, RegionsThatShareConditionsShareAGroup)
{
    ImportFolder dir;
    // The first three regions differ in seq_position and still become samples of one group. Under
    // the second group header, trigger=release alone sets key 62 apart, and 61 and 63 stay
    // together around it.
    const std::string sfz = "<group> seq_length=3\n"
                            "<region> sample=plain.wav seq_position=2 key=60\n"
                            "<region> sample=plain.wav seq_position=1 key=60 volume=-1\n"
                            "<region> sample=plain.wav seq_position=3 key=60 volume=-3\n"
                            "<group>\n"
                            "<region> sample=plain.wav key=61\n"
                            "<region> sample=plain.wav key=62 trigger=release\n"
                            "<region> sample=plain.wav key=63\n";
    const ImportRun run = importText(dir, importSfz, "rr.sfz", sfz);
    ASSERT_TRUE(run.imported) << run.error;
    const auto& instrument = run.instrument;
    // The group that was there before, the round robin, the plain keys and the release trigger.
    ASSERT_EQ(instrument->groups.size(), 4u);
    // Named after the file, rr.sfz, and the number of the group.
    EXPECT_EQ(instrument->groups[1]->name, "rr #1");
    const MGroup& roundRobin = *instrument->groups[1];
    // The volumes tell the samples apart: -3 marks position 3, -1 marks position 1, and 0, where
    // no volume is written, marks position 2.
    ASSERT_EQ(roundRobin.samples.size(), 3u);
    // The counter moves on before it picks: position 3 first, then 1 and 2.
    EXPECT_FLOAT_EQ(roundRobin.samples[0]->params.gain, -3.0f);
    EXPECT_FLOAT_EQ(roundRobin.samples[1]->params.gain, -1.0f);
    EXPECT_FLOAT_EQ(roundRobin.samples[2]->params.gain, 0.0f);
    EXPECT_EQ(instrument->groups[2]->samples.size(), 2u); // keys 61 and 63
    EXPECT_EQ(instrument->groups[3]->params.releaseTrigger, 1);
    EXPECT_EQ(instrument->groups[3]->samples.size(), 1u);
}

TEST(SfzImport, ChokeGroupsThatCutEachOtherShareACluster)
{
    ImportFolder dir;
    // Group 2 cuts group 1 but is cut by nothing itself, and group 5 has no tie to either.
    const std::string sfz = "<region> sample=plain.wav key=42 group=1 off_by=2\n"
                            "<region> sample=plain.wav key=46 group=2\n"
                            "<region> sample=plain.wav key=50 group=5\n";
    const ImportRun run = importText(dir, importSfz, "hats.sfz", sfz);
    ASSERT_TRUE(run.imported) << run.error;
    const auto& instrument = run.instrument;
    const ImportReport& report = run.report;
    const auto& samples = instrument->groups[1]->samples;
    ASSERT_EQ(samples.size(), 3u);
    // Both the region that is cut and the one that cuts it must be in the cluster, though only the
    // first has an off_by.
    EXPECT_EQ(samples[0]->params.chokeCluster, 1);
    EXPECT_EQ(samples[1]->params.chokeCluster, 1);
    EXPECT_EQ(samples[2]->params.chokeCluster, 0); // cut by nobody
    // In a shared cluster key 42 also cuts key 46, which the SFZ text does not ask for. The note
    // must say so at the region that holds the off_by.
    EXPECT_TRUE(reportHas(report, "choke cluster 1 cuts all its members", 1)) << report.text();
}

TEST(SfzImport, IncludesAndMissingSamplesAreReportedByFileAndLine)
{
    ImportFolder dir;
    // These bytes spell a region header with sample=gone.wav and a line feed.
    dir.write("parts/keys.sfzh", { '<', 'r', 'e', 'g', 'i', 'o', 'n', '>', ' ', 's', 'a', 'm', 'p', 'l', 'e', '=',
                                   'g', 'o', 'n', 'e', '.', 'w', 'a', 'v', '\n' });
    // The include is written with a backslash and must find the file created above with a forward
    // slash.
    const std::string sfz = "<region> sample=plain.wav key=60\n#include \"parts\\keys.sfzh\"\n";
    const ImportRun run = importText(dir, importSfz, "inc.sfz", sfz);
    ASSERT_TRUE(run.imported) << run.error;
    const auto& instrument = run.instrument;
    const ImportReport& report = run.report;
    // The region without a sample file is dropped, and the import still succeeds with the other
    // one.
    EXPECT_EQ(instrument->groups[1]->samples.size(), 1u);
    // Checked with ASSERT because notes()[0] is read next.
    ASSERT_EQ(report.notes().size(), 1u) << report.text();
    // The note names the included file as the directive spells it and counts lines inside it, so
    // it says 1 and not 2, where the include stands.
    EXPECT_EQ(report.notes()[0].file, "parts\\keys.sfzh");
    EXPECT_EQ(report.notes()[0].line, 1);
    EXPECT_NE(report.notes()[0].text.find("sample not found"), std::string::npos);
}

TEST(SfzImport, BadFilesFailWithFileAndLineAndChangeNothing)
{
    // Each text is paired with words expected in its error. The last one includes itself, so it
    // would never end without a limit on nesting.
    const std::vector<std::pair<std::string, std::string>> cases {
        { "<region> sample=plain.wav\n<region", "bad.sfz:2:" },
        { "<region> sample=plain.wav\n\njunk here", "bad.sfz:3:" },
        { "#frobnicate 3", "bad.sfz:1:" },
        { "<region> sample=plain.wav key=$NOPE", "bad.sfz:1: undefined variable $NOPE" },
        { "\n#include \"absent.sfz\"", "bad.sfz:2: cannot read included file" },
        { "#include \"bad.sfz\"", "includes nest too deep" },
    };
    // The name must stay bad.sfz: most of the expected errors begin with it, and the last text
    // includes it.
    expectCleanFailures(importSfz, "bad.sfz", cases);
}

TEST(SfzImport, SamplePathsThatAreNotTextAreLeftOut)
{
    ImportFolder dir;
    // 0xF0 opens a four-byte UTF-8 sequence and the letter i cannot continue one, so the first
    // path is not valid text. The escape stops before the i because i is not a hexadecimal digit.
    const ImportRun run = importText(dir, importSfz, "bytes.sfz", "<region> sample=pl\xF0in.wav\n<region> sample=plain.wav\n");
    ASSERT_TRUE(run.imported) << run.error;
    // The bad path costs its own region and not the import, so the second region is left.
    EXPECT_EQ(run.instrument->groups[1]->samples.size(), 1u);
    EXPECT_TRUE(reportHas(run.report, "not UTF-8", 1)) << run.report.text();
}
