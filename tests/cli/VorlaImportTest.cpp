// The SFZ and preset import commands, run as a user would.
#include "support/TempFolder.h"
#include "support/ToolRun.h"
#include "support/WavBuilder.h"

#include <gtest/gtest.h>

namespace
{
// One import format: the command, the name its input is written under, the text of that input and
// the note the tool must print about it.
struct ImportCommandCase
{
    const char* command;
    const char* input;
    std::string text;
    std::string note; // printed with its file and line
};

std::vector<uint8_t> bytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

const std::vector<ImportCommandCase> kImportCases {
    { "import-sfz", "kit.sfz", "<region> sample=Kit\\snare.wav key=38\n<region> sample=Kit\\snare.wav key=40 ampeg_hold=1\n",
      "note: kit.sfz:2: opcode ignored: ampeg_hold" },
    { "import-dspreset", "kit.dspreset",
      "<DecentSampler>\n<groups>\n<group>\n<sample path=\"Kit/snare.wav\" rootNote=\"38\" loNote=\"38\" hiNote=\"38\"/>\n"
      "<sample path=\"Kit/snare.wav\" loNote=\"40\" hiNote=\"40\" curve=\"2\"/>\n</group></groups></DecentSampler>\n",
      "note: kit.dspreset:5: attribute curve of <sample> ignored" },
};
} // namespace

TEST(VorlaImport, ImportsFindSamplesAndPrintTheirNotes)
{
    for (const ImportCommandCase& c : kImportCases)
    {
        TempFolder dir;
        // The samples are not beside the file: --samples-dir finds them.
        dir.write("library/Kit/snare.wav", WavBuilder().pcm16(1).data16(std::vector<int16_t>(500, 3000)).bytes());
        dir.write(c.input, bytesOf(c.text));
        const ToolRun run = vorla({ c.command, dir.native(c.input), dir.native("out.vx2"), "--samples-dir",
                                    dir.native("library") });
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(c.note), std::string::npos) << run.output;
        const juce::var info = juce::JSON::parse(juce::String::fromUTF8(vorla({ "info", dir.native("out.vx2") }).output.c_str()));
        const juce::var groups = info["groups"];
        ASSERT_EQ(groups.size(), 2) << c.command;
        ASSERT_EQ(groups[1]["samples"].size(), 2) << c.command;
        EXPECT_EQ(static_cast<int>(groups[1]["samples"][1]["keyLow"]), 40) << c.command;
        EXPECT_TRUE(static_cast<bool>(groups[1]["samples"][0]["loaded"])) << c.command;

        // The output never replaces the input, forced or not.
        const std::vector<uint8_t> before = TempFolder::read(dir.native(c.input));
        const ToolRun over = vorla({ c.command, dir.native(c.input), dir.native(c.input), "--force" });
        EXPECT_EQ(over.status, 1) << over.output;
        EXPECT_EQ(TempFolder::read(dir.native(c.input)), before);
    }
}

TEST(VorlaImport, BadFilesAndCommandLinesFailCleanly)
{
    TempFolder dir;
    dir.write("bad.sfz", bytesOf("<region> sample=a.wav\n<region sample=b.wav\n"));
    dir.write("bad.dspreset", bytesOf("<DecentSampler>\n<groups>\n</group>"));
    // The first two cases are malformed files, the third is a missing one, and the last two are
    // wrong command lines: no output name, and an option that does not exist.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases {
        { { "import-sfz", dir.native("bad.sfz"), dir.native("o.vx2") }, "bad.sfz:2: header without its closing" },
        { { "import-dspreset", dir.native("bad.dspreset"), dir.native("o.vx2") }, "bad.dspreset:3:" },
        { { "import-sfz", dir.native("absent.sfz"), dir.native("o.vx2") }, "absent.sfz" },
        { { "import-sfz", dir.native("bad.sfz") }, "usage: vorla import-sfz" },
        { { "import-dspreset", dir.native("bad.dspreset"), dir.native("o.vx2"), "--fast" }, "unknown option --fast" },
    };
    for (const auto& [args, expected] : cases)
    {
        const ToolRun run = vorla(args);
        // Statuses are not told apart here, since the cases mix file errors with usage errors.
        EXPECT_NE(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("error: "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
    }
    // The four cases that name an output share o.vx2, so one check after the loop covers them.
    EXPECT_FALSE(juce::File(dir.native("o.vx2")).exists());
}
