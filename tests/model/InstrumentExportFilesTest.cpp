// The files an export writes: safe, unique sample names, copies or
// references, and refusals that leave everything as it was.
#include "model/ExportSampleFiles.h"
#include "model/InstrumentExport.h"
#include "support/EngineTestKit.h"
#include "support/ExportInstruments.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
std::string textOf(const std::string& nativePath)
{
    const std::vector<uint8_t> bytes = TempFolder::read(nativePath);
    return std::string(bytes.begin(), bytes.end());
}

size_t filesIn(const std::string& folder)
{
    std::error_code ignored;
    size_t count = 0;
    for (auto it = std::filesystem::directory_iterator(folder, ignored); it != std::filesystem::directory_iterator(); ++it)
        ++count;
    return count;
}

ExportOptions optionsFor(ExportFormat format, bool refer = false)
{
    ExportOptions options;
    options.format = format;
    options.referToSamples = refer;
    return options;
}
} // namespace

TEST(InstrumentExportFiles, SampleNamesAreMadeSafe)
{
    const std::vector<std::pair<std::string, std::string>> cases {
        { "Pad Soft #1.wav", "Pad_Soft__1.wav" },
        { ".hidden.wav", "sample.hidden.wav" },
        { "", "sample" },
        { "a/b\\c:d.wav", "a_b_c_d.wav" },
        { "\xC3\xA9t\xC3\xA9.flac", "__t__.flac" },
        { "take-2_v.aif", "take-2_v.aif" },
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(safeExportFileName(name), safe) << name;
}

TEST(InstrumentExportFiles, CopiesEachFileOnceUnderUniqueNames)
{
    export_test::AudioFolder audio;
    audio.write("other/tone_a.wav", export_test::toneWav(300.0, 5000));
    auto instrument = engine_test::makeInstrument();
    MGroup& group = *instrument->groups.front();
    for (const char* file : { "audio/tone_a.wav", "other/tone_a.wav", "audio/tone_a.wav" })
        ASSERT_NE(export_test::addFileSample(*instrument, group, audio.stored(file), [](SampleParams&) {}), nullptr);
    instrument->name = "Tone A"; // "Tone_A.sfz" must not be taken by a sample either

    ExportResult result;
    std::string error;
    ASSERT_TRUE(exportInstrumentAs(*instrument, audio.native("out"), optionsFor(ExportFormat::sfz), "", result, error))
        << error;
    EXPECT_EQ(result.filePath, audio.native("out/Tone_A.sfz"));
    EXPECT_EQ(TempFolder::read(audio.native("out/tone_a.wav")), TempFolder::read(audio.native("audio/tone_a.wav")));
    EXPECT_EQ(TempFolder::read(audio.native("out/tone_a_2.wav")), TempFolder::read(audio.native("other/tone_a.wav")));
    // The instrument file, the report and two copies.
    EXPECT_EQ(filesIn(audio.native("out")), 4u);
    const std::string sfz = textOf(result.filePath);
    EXPECT_NE(sfz.find("sample=tone_a_2.wav"), std::string::npos) << sfz;
    EXPECT_NE(textOf(audio.native("out/Fidelity Report.txt")).find("Fidelity report for Tone_A.sfz"), std::string::npos);
}

TEST(InstrumentExportFiles, ReferencesNameTheSamplesWhereTheyAre)
{
    for (const ExportFormat format : { ExportFormat::sfz, ExportFormat::decentSampler })
    {
        export_test::AudioFolder audio;
        auto instrument = engine_test::makeInstrument();
        export_test::buildRoundRobin(*instrument, audio);
        ExportResult result;
        std::string error;
        ASSERT_TRUE(exportInstrumentAs(*instrument, audio.native("out/deeper"), optionsFor(format, true), "", result, error))
            << error;
        EXPECT_EQ(filesIn(audio.native("out/deeper")), 2u); // no copies
        EXPECT_NE(textOf(result.filePath).find("../../audio/tone_b.wav"), std::string::npos) << textOf(result.filePath);
    }
}

TEST(InstrumentExportFiles, RefusesToReplaceItsInputs)
{
    struct Refusal
    {
        const char* what;
        const char* folder;  // the export folder, in the audio folder
        const char* project; // the project the instrument was read from
    };
    const std::vector<Refusal> cases {
        { "copies over their own sources", "audio", "" },
        { "instrument file over the project", "out", "out/Looped.sfz" },
    };
    for (const Refusal& c : cases)
    {
        export_test::AudioFolder audio;
        audio.write("out/Looped.sfz", { 'p', 'r', 'o', 'j' });
        auto instrument = engine_test::makeInstrument();
        export_test::buildLooped(*instrument, audio);
        const std::vector<uint8_t> before = TempFolder::read(audio.native("audio/tone_a.wav"));
        const size_t filesBefore = filesIn(audio.native(c.folder));

        ExportResult result;
        std::string error;
        EXPECT_FALSE(exportInstrumentAs(*instrument, audio.native(c.folder), optionsFor(ExportFormat::sfz),
                                        c.project[0] != '\0' ? audio.native(c.project) : "", result, error))
            << c.what;
        EXPECT_NE(error.find("would replace"), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(TempFolder::read(audio.native("audio/tone_a.wav")), before) << c.what;
        EXPECT_EQ(textOf(audio.native("out/Looped.sfz")), "proj") << c.what;
        EXPECT_EQ(filesIn(audio.native(c.folder)), filesBefore) << c.what;
    }
}

TEST(InstrumentExportFiles, MissingSampleIsAnErrorAndNothingIsWritten)
{
    export_test::AudioFolder audio;
    auto instrument = engine_test::makeInstrument();
    export_test::buildKeySwitched(*instrument, audio);
    auto missing = std::make_unique<MSample>(instrument.get(), audio.stored("gone/lost take.wav"));
    ASSERT_FALSE(missing->loaded);
    missing->storedPath = audio.stored("gone/lost take.wav"); // as a project names it
    instrument->addSample(instrument->groups.front().get(), std::move(missing));

    ExportResult result;
    std::string error;
    EXPECT_FALSE(exportInstrumentAs(*instrument, audio.native("out"), optionsFor(ExportFormat::decentSampler), "",
                                    result, error));
    EXPECT_NE(error.find("lost take.wav is missing"), std::string::npos) << error;
    EXPECT_EQ(filesIn(audio.native("out")), 0u);
}
