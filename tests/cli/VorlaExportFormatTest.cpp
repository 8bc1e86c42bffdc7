// vorla export-sfz and export-dspreset, run as a user would.
#include "model/VXNWriter.h"
#include "support/EngineTestKit.h"
#include "support/ExportInstruments.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

namespace
{
struct ExportCommandCase
{
    const char* command;
    const char* file;    // the instrument file written into the folder
    const char* names;   // how the file names a copied sample
    const char* noted;   // a note printed from the fidelity report
};

const std::vector<ExportCommandCase> kCases {
    { "export-sfz", "Looped.sfz", "sample=tone_a.wav", "note: instrument: the instrument's filter is written to every region" },
    { "export-dspreset", "Looped.dspreset", "path=\"tone_a.wav\"",
      "note: group \"Release\": the release samples' decay while the note is held is not written" },
};

// The looped instrument saved as a project beside its audio folder.
std::string writeProject(const TempFolder& audio)
{
    auto instrument = engine_test::makeInstrument();
    export_test::buildLooped(*instrument, audio);
    const std::string project = audio.stored("Looped.vx2");
    EXPECT_TRUE(writeVXN(*instrument, project, false));
    return audio.native("Looped.vx2");
}

std::string textOf(const std::string& nativePath)
{
    const std::vector<uint8_t> bytes = TempFolder::read(nativePath);
    return std::string(bytes.begin(), bytes.end());
}
} // namespace

TEST(VorlaExportFormat, WritesTheFileSamplesAndReport)
{
    for (const ExportCommandCase& c : kCases)
    {
        export_test::AudioFolder audio;
        const std::string project = writeProject(audio);
        const ToolRun run = vorla({ c.command, project, audio.native("out") });
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(audio.native(std::string("out/") + c.file)), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.noted), std::string::npos) << run.output;
        EXPECT_NE(textOf(audio.native(std::string("out/") + c.file)).find(c.names), std::string::npos) << c.command;
        EXPECT_EQ(TempFolder::read(audio.native("out/tone_c.wav")), TempFolder::read(audio.native("audio/tone_c.wav")));
        EXPECT_NE(textOf(audio.native("out/Fidelity Report.txt")).find(c.file), std::string::npos) << c.command;

        // --reference: the samples stay where they are.
        const ToolRun referred = vorla({ c.command, project, audio.native("referred"), "--reference" });
        ASSERT_EQ(referred.status, 0) << referred.output;
        EXPECT_NE(textOf(audio.native(std::string("referred/") + c.file)).find("../audio/tone_a.wav"), std::string::npos);
        EXPECT_FALSE(juce::File(audio.native("referred/tone_a.wav")).exists());
    }
}

TEST(VorlaExportFormat, RefusalsAndBadCommandLinesFailCleanly)
{
    export_test::AudioFolder audio;
    const std::string project = writeProject(audio);
    const std::vector<uint8_t> before = TempFolder::read(audio.native("audio/tone_b.wav"));
    const std::vector<std::tuple<std::vector<std::string>, int, std::string>> cases {
        { { "export-sfz", project, audio.native("audio") }, 1, "would replace" },
        { { "export-dspreset", audio.native("absent.vx2"), audio.native("o") }, 1, "absent.vx2" },
        { { "export-sfz", project }, 2, "usage: vorla export-sfz" },
        { { "export-dspreset", project, audio.native("o"), "--copy" }, 2, "unknown option --copy" },
    };
    for (const auto& [args, status, expected] : cases)
    {
        const ToolRun run = vorla(args);
        EXPECT_EQ(run.status, status) << run.output;
        EXPECT_NE(run.output.find("error: "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
    }
    EXPECT_EQ(TempFolder::read(audio.native("audio/tone_b.wav")), before);
    EXPECT_FALSE(juce::File(audio.native("o")).exists());
}
