// SFZ files written for another player's tests, imported with audio files
// of our own at the paths they name.
#include "model/SfzImport.h"
#include "support/ImportFixture.h"
#include "TestLocations.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// A field of the n-th imported zone, counting through the groups in order.
struct ZoneField
{
    size_t zone;
    const char* name;
    double value;
};

// One row of kFixtures: the audio is created before the import, and the zone count, fields and
// notes are checked after it. A sample the row does not list stays missing, as in defines.sfz,
// which expects a note about it.
struct FixtureCase
{
    const char* file; // under the fixtures' sfz folder
    std::vector<const char*> audio; // written relative to it; looped_flute.wav gets a loop 10..900
    size_t zones;
    std::vector<ZoneField> fields;
    std::vector<std::pair<int, const char*>> notes; // line, words
};

const std::vector<FixtureCase> kFixtures {
    { "basic_hierarchy.sfz", { "Regions/dummy.wav", "Regions/dummy.1.wav" }, 8,
      { { 0, "keyLow", 60 }, { 0, "pan", 0.3 }, { 3, "keyHigh", 51 }, { 4, "pan", -0.1 }, { 7, "rootKey", 31 } },
      { { 1, "opcode ignored: width" }, { 6, "opcode ignored: delay" }, { 23, "opcode ignored: delay" } } },
    { "defines.sfz", { "kick.wav", "snare.wav", "closedhat.wav" }, 3,
      { { 0, "keyLow", 36 }, { 1, "keyLow", 38 }, { 2, "rootKey", 42 } },
      { { 10, "sample not found" } } },
    { "off_by.sfz", { "mono_sample.wav" }, 4,
      { { 0, "chokeCluster", 1 }, { 1, "chokeCluster", 1 }, { 3, "chokeCluster", 1 }, { 2, "releaseTime", 100 } },
      { { 1, "opcode ignored: off_mode" }, { 3, "cuts all its members" } } },
    { "looped_regions.sfz", { "looped_flute.wav" }, 3,
      { { 0, "loopMode", 2 }, { 0, "loopStart", 10 }, { 0, "loopEnd", 900 }, { 1, "loopMode", 0 },
        { 2, "loopStart", 4 }, { 2, "loopEnd", 124 }, { 2, "loopMode", 2 } },
      {} },
    { "backslash_paths/win_backslashes.sfz", { "Xylo/Subfolder/closedhat.wav" }, 1, { { 0, "keyHigh", 127 } }, {} },
};

// Flattens the zones in group order into plain pointers. The instrument keeps ownership and must
// outlive the result.
std::vector<const MSample*> zonesOf(const MInstrument& instrument)
{
    std::vector<const MSample*> zones;
    // Imported groups begin at index 1, after the group that is there before the import.
    for (size_t g = 1; g < instrument.groups.size(); ++g)
        for (const auto& sample : instrument.groups[g]->samples)
            zones.push_back(sample.get());
    return zones;
}
} // namespace

TEST(SfzFixtures, ImportWithTheirFieldsAndNotes)
{
    // A failed ASSERT leaves the whole test, so the fixtures after it are not run; a failed EXPECT
    // goes on.
    for (const FixtureCase& f : kFixtures)
    {
        // A new folder for each fixture keeps the audio of one row from standing in for a missing
        // sample in another.
        TempFolder dir;
        const std::filesystem::path source = std::filesystem::path(VORLA_FIXTURES_DIR) / "sfz" / f.file;
        // The copy keeps the relative name, subfolder included, so sample paths resolve beside the
        // copy and not in the fixtures folder.
        dir.write(f.file, TempFolder::read(source.string()));
        // For backslash_paths/win_backslashes.sfz this is backslash_paths, so its audio goes to
        // backslash_paths/Xylo/Subfolder/closedhat.wav. For a file at the top it is empty and
        // changes nothing.
        const std::filesystem::path folder = std::filesystem::path(f.file).parent_path();
        for (const char* audio : f.audio)
        {
            WavBuilder wav;
            // 1000 mono frames, long enough for the loop end of 900.
            wav.pcm16(1).data16(std::vector<int16_t>(1000, 4000));
            if (std::string(audio) == "looped_flute.wav")
                wav.sampler(60, { { 10, 900 } });
            dir.write((folder / audio).string(), wav.bytes());
        }
        auto instrument = memoryInstrument();
        ImportReport report;
        std::string error;
        ASSERT_TRUE(importSfz(*instrument, dir.native(f.file), report, error)) << f.file << ": " << error;
        const auto zones = zonesOf(*instrument);
        // Must hold before the fields are checked, as z.zone indexes this vector without a bounds
        // check.
        ASSERT_EQ(zones.size(), f.zones) << f.file << "\n" << report.text();
        for (const ZoneField& z : f.fields)
        {
            const ParameterField* field = findParameterField(ParameterBlock::sample, z.name);
            ASSERT_NE(field, nullptr) << z.name;
            // The tolerance covers values such as 0.3 that binary floating point cannot hold
            // exactly.
            EXPECT_NEAR(readParameter(&zones[z.zone]->params, *field), z.value, 1e-4) << f.file << " zone " << z.zone << " " << z.name;
        }
        for (const auto& [line, words] : f.notes)
            EXPECT_TRUE(reportHas(report, words, line)) << f.file << ": " << words << " at " << line << "\n" << report.text();
    }
}
