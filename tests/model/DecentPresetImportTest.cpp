/*
 * Feeds small preset texts to importDecentPreset and checks the model and the report that come
 * out. A table covers single attributes, one row a test, with the text wrapped into a full preset
 * before use; the separate tests cover how groups are built and how broken files fail. Line
 * numbers in the expected notes count from the top of the wrapped text, so the wrapper and the
 * rows depend on each other.
 */
#include "model/DecentPresetImport.h"
#include "support/ImportFixture.h"

#include <gtest/gtest.h>

namespace
{
std::string preset(const std::string& groups)
{
    return "<?xml version=\"1.0\"?>\n<DecentSampler minVersion=\"1.0\">\n" + groups + "\n</DecentSampler>\n";
}

const std::vector<ImportCase>& presetCases()
{
    // The first braces after the text list sample fields, the second group fields. An inner value
    // replaces an outer one and is not added: -6dB on <groups> and -3dB on <sample> give -3.
    // Seconds become milliseconds, and a bare 0.5 is a linear factor, 20 * log10(0.5) = -6.0206
    // dB. Tuning -1.25 splits into a whole semitone, which raises the root key from 60 to 61, and
    // -25 cents.
    static std::vector<ImportCase> cases {
        { "mapping", "<groups><group><sample path=\"plain.wav\" loNote=\"48\" hiNote=\"59\" rootNote=\"50\" loVel=\"5\" hiVel=\"99\"/></group></groups>",
          { { "keyLow", 48 }, { "keyHigh", 59 }, { "rootKey", 50 }, { "velocityLow", 5 }, { "velocityHigh", 99 } }, {} },
        { "inheritance down to the sample", "<groups volume=\"-6dB\" attack=\"0.5\">\n<group pan=\"-50\" release=\"2\">\n<sample path=\"plain.wav\" volume=\"-3dB\"/></group></groups>",
          { { "gain", -3 }, { "pan", -0.5 }, { "attackTime", 500 }, { "releaseTime", 2000 } }, {} },
        { "linear volume and sustain", "<groups><group volume=\"0.5\" sustain=\"0.5\" decay=\"0.1\"><sample path=\"plain.wav\"/></group></groups>",
          { { "gain", -6.0206 }, { "sustainLevel", -6.0206 }, { "decayTime", 100 } }, {} },
        { "tuning", "<groups><group><sample path=\"plain.wav\" rootNote=\"60\" tuning=\"-1.25\"/></group></groups>",
          { { "rootKey", 61 }, { "fineTune", -25 } }, {} },
        { "positions and loop", "<groups><group><sample path=\"plain.wav\" start=\"10\" end=\"1900\" loopStart=\"100\" loopEnd=\"800\" loopEnabled=\"true\"/></group></groups>",
          { { "sampleStart", 10 }, { "sampleEnd", 1900 }, { "loopStart", 100 }, { "loopEnd", 800 }, { "loopMode", 2 } }, {} },
        { "loop switched off", "<groups><group><sample path=\"looped.wav\" loopEnabled=\"false\"/></group></groups>",
          { { "loopMode", 0 } }, {} },
        { "the sample's own loop", "<groups><group><sample path=\"looped.wav\"/></group></groups>",
          { { "loopMode", 2 }, { "loopStart", 100 }, { "loopEnd", 899 } }, {} },
        { "release trigger", "<groups><group trigger=\"release\"><sample path=\"plain.wav\"/></group></groups>", {},
          { { "releaseTrigger", 1 } } },
        { "round robin", "<groups seqMode=\"round_robin\"><group><sample path=\"plain.wav\" seqPosition=\"1\"/></group></groups>", {},
          { { "overlapMode", 1 } } },
        { "random", "<groups><group seqMode=\"random\"><sample path=\"plain.wav\"/></group></groups>", {}, { { "overlapMode", 2 } } },
        { "volume beyond the range", "<groups><group>\n<sample path=\"plain.wav\" volume=\"24dB\"/></group></groups>",
          { { "gain", 12 } }, {}, {}, "volume approximated", 4 },
        { "unknown attribute", "<groups><group>\n\n<sample path=\"sub/two words.wav\" glide=\"1\"/></group></groups>",
          { { "sampleEnd", 1499 } }, {}, {}, "attribute glide of <sample> ignored", 5 },
        { "panels are left out once", "<ui width=\"812\"><tab><labeled-knob x=\"1\"/></tab></ui>\n<effects/>\n"
                                      "<groups><group><sample path=\"plain.wav\"/></group></groups>",
          {}, {}, {}, "<ui> ignored", 3 },
    };
    // The static initialiser wraps the rows on the first call only. This function is called again
    // for every test, and a second wrapping would nest the presets and shift the expected lines.
    static const bool wrapped = [] { for (ImportCase& c : cases) c.text = preset(c.text); return true; }();
    (void)wrapped;
    return cases;
}

// The parameter is an index into presetCases(), not the row itself.
class PresetTable : public ::testing::TestWithParam<size_t>
{
};
} // namespace

// Each row's text is the <groups> element (and its neighbours) of a preset.
TEST_P(PresetTable, SetsTheModelFields)
{
    checkImportCase(presetCases()[GetParam()], importDecentPreset, "t.dspreset");
}

INSTANTIATE_TEST_SUITE_P(DecentPresetImport, PresetTable, ::testing::Range<size_t>(0, presetCases().size()));

TEST(DecentPresetImport, EachGroupStaysAGroupAndPanelsAreNotedOnce)
{
    ImportFolder dir;
    const std::string text = preset("<ui><tab><knob/><knob/></tab></ui>\n"
                                    "<groups>\n"
                                    "<group name=\"Soft\" loVel=\"1\" hiVel=\"64\"><sample path=\"plain.wav\"/><sample path=\"plain.wav\" trigger=\"release\"/></group>\n"
                                    "<group><sample path=\"looped.wav\"/></group>\n"
                                    "</groups>\n<midi><cc number=\"1\"/></midi>");
    const ImportRun run = importText(dir, importDecentPreset, "two.dspreset", text);
    ASSERT_TRUE(run.imported) << run.error;
    const auto& instrument = run.instrument;
    const ImportReport& report = run.report;
    // Two preset groups give three in the model, found from index 1 on: releaseTrigger belongs to
    // a whole group, so the release sample of "Soft" needs one of its own.
    ASSERT_EQ(instrument->groups.size(), 4u);
    EXPECT_EQ(instrument->groups[1]->name, "Soft");
    EXPECT_EQ(instrument->groups[1]->samples[0]->params.velocityHigh, 64);
    EXPECT_EQ(instrument->groups[2]->params.releaseTrigger, 1);
    // A group without a name takes the file's stem and its number among the imported groups, here
    // the third.
    EXPECT_EQ(instrument->groups[3]->name, "two #3");
    EXPECT_EQ(report.notes().size(), 2u) << report.text(); // <ui> and <midi>, once each
    EXPECT_TRUE(reportHas(report, "<midi> ignored", 8)) << report.text();
}

TEST(DecentPresetImport, BadFilesFailWithFileAndLineAndChangeNothing)
{
    const std::vector<std::pair<std::string, std::string>> cases {
        { "<DecentSampler>\n<groups>\n<group><sample path=\"plain.wav\"></group>", "bad.dspreset:3:" },
        { "\n<Other/>", "bad.dspreset:2: not a preset" },
        { "", "bad.dspreset:1:" },
    };
    expectCleanFailures(importDecentPreset, "bad.dspreset", cases);
}
