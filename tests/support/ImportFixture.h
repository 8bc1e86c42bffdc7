#pragma once

// A folder of small audio files for the text importers' tests, and checks of
// the fields an import set, by the names the parameter description gives.
#include "model/ImportReport.h"
#include "model/MInstrument.h"
#include "params/description/ParameterDescription.h"
#include "support/TempFolder.h"
#include "support/WavBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A field by name and the value the import should have left in it.
struct FieldValue
{
    const char* name;
    double value;
};

// looped.wav: 1000 frames, root key 64 and a loop 100..899 in its sampler
// chunk; plain.wav: 2000 frames, nothing else; sub/other.wav like plain.
class ImportFolder : public TempFolder
{
public:
    ImportFolder()
    {
        write("looped.wav", WavBuilder().pcm16(1).data16(std::vector<int16_t>(1000, 8000)).sampler(64, { { 100, 899 } }).bytes());
        write("plain.wav", WavBuilder().pcm16(1).data16(std::vector<int16_t>(2000, 8000)).bytes());
        write("sub/other.wav", WavBuilder().pcm16(1).data16(std::vector<int16_t>(2000, 8000)).bytes());
        write("sub/two words.wav", WavBuilder().pcm16(1).data16(std::vector<int16_t>(1500, 8000)).bytes());
    }
};

// A new instrument that keeps its samples in memory.
inline std::unique_ptr<MInstrument> memoryInstrument()
{
    auto instrument = std::make_unique<MInstrument>();
    instrument->params.activeDiskStreaming = 0;
    return instrument;
}

inline void expectFields(const void* block, ParameterBlock kind, const std::vector<FieldValue>& expected,
                         const std::string& context)
{
    for (const FieldValue& e : expected)
    {
        const ParameterField* field = findParameterField(kind, e.name);
        ASSERT_NE(field, nullptr) << e.name;
        EXPECT_NEAR(readParameter(block, *field), e.value, 1e-3) << context << ": " << e.name;
    }
}

// True when some note of the report holds text and names line (0: any line).
inline bool reportHas(const ImportReport& report, const std::string& text, int line = 0)
{
    for (const ImportReport::Note& note : report.notes())
        if (note.text.find(text) != std::string::npos && (line == 0 || note.line == line))
            return true;
    return false;
}

// An import of text written to name in dir, into a new memory instrument.
struct ImportRun
{
    std::unique_ptr<MInstrument> instrument;
    ImportReport report;
    std::string error;
    bool imported = false;
};

using TextImport = bool (*)(MInstrument&, const std::string&, ImportReport&, std::string&);

inline ImportRun importText(const TempFolder& dir, TextImport import, const std::string& name, const std::string& text)
{
    dir.write(name, std::vector<uint8_t>(text.begin(), text.end()));
    ImportRun run;
    run.instrument = memoryInstrument();
    run.imported = import(*run.instrument, dir.native(name), run.report, run.error);
    return run;
}

// Each text must fail with an error holding its expected words (file and
// line) and leave the instrument as new.
inline void expectCleanFailures(TextImport import, const std::string& name,
                                const std::vector<std::pair<std::string, std::string>>& cases)
{
    for (const auto& [text, expected] : cases)
    {
        ImportFolder dir;
        const ImportRun run = importText(dir, import, name, text);
        EXPECT_FALSE(run.imported) << text;
        EXPECT_NE(run.error.find(expected), std::string::npos) << text << " gave: " << run.error;
        EXPECT_EQ(run.instrument->groups.size(), 1u) << text;
        EXPECT_TRUE(run.instrument->groups[0]->samples.empty()) << text;
    }
}

// One row of an importer's table: the file's text, the fields of the first
// imported zone, its group and the instrument, and a note the report must
// hold (on notedLine unless 0).
struct ImportCase
{
    const char* what;
    std::string text;
    std::vector<FieldValue> sample;
    std::vector<FieldValue> group;
    std::vector<FieldValue> instrument;
    std::string noted = {};
    int notedLine = 0;
};

inline void checkImportCase(const ImportCase& c, TextImport import, const std::string& name)
{
    ImportFolder dir;
    const ImportRun run = importText(dir, import, name, c.text);
    ASSERT_TRUE(run.imported) << c.what << ": " << run.error;
    ASSERT_EQ(run.instrument->groups.size(), 2u) << c.what << "\n" << run.report.text();
    const MGroup& group = *run.instrument->groups[1];
    ASSERT_EQ(group.samples.size(), 1u) << c.what << "\n" << run.report.text();
    expectFields(&group.samples[0]->params, ParameterBlock::sample, c.sample, c.what);
    expectFields(&group.params, ParameterBlock::group, c.group, c.what);
    expectFields(&run.instrument->params, ParameterBlock::instrument, c.instrument, c.what);
    if (!c.noted.empty())
    {
        EXPECT_TRUE(reportHas(run.report, c.noted, c.notedLine)) << c.what << "\n" << run.report.text();
    }
}
