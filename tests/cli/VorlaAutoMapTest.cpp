// `vorla new --auto-map` as a user runs it: the rows it prints and the project it writes.
#include "support/JsonText.h"
#include "support/PitchedTones.h"
#include "support/TempFolder.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

namespace
{
// The note may be fractional: 67.1 gives a tone 10 cents above key 67, which only pitch detection
// can find out.
std::vector<float> recordedNote(double note)
{
    ToneShape shape;
    shape.harmonics = 5;
    shape.decaySeconds = 0.7;
    shape.noiseLevel = 0.02;
    return pitchedTone(frequencyOfNote(note), 0.8, 44100, shape);
}

// A bass in two layers, a tone without a note in its name, a kick whose file
// states 60, and a hi-hat in two round-robin takes.
std::vector<std::string> writeFolder(const TempFolder& dir)
{
    // The order matters: the tests compare rows and samples by position. Kick and hats are noise,
    // so without a root in the file or the name there is no pitch to fall back on.
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> files {
        { "Bass-48-pp.wav", monoWav(recordedNote(48)) },
        { "Bass-48-ff.wav", monoWav(recordedNote(48)) },
        { "Bass-55-ff.wav", monoWav(recordedNote(55)) },
        { "Lead_C4.wav", monoWav(recordedNote(60)) },
        { "tone.wav", monoWav(recordedNote(67.1)) },
        { "Kick.wav", monoWav(whiteNoise(0.3, 44100, 4), 44100, 60) },
        { "Hat_rr1.wav", monoWav(whiteNoise(0.2, 44100, 5)) },
        { "Hat_rr2.wav", monoWav(whiteNoise(0.2, 44100, 6)) },
    };
    std::vector<std::string> paths;
    for (const auto& [name, bytes] : files)
    {
        dir.write(name, bytes);
        paths.push_back(dir.native(name));
    }
    return paths;
}

// Takes the first list by value, so a braced list or the result of another call can be extended
// and returned.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace

TEST(VorlaAutoMap, DryRunPrintsTheRowsAsJsonAndWritesNothing)
{
    TempFolder dir;
    const auto audio = writeFolder(dir);
    struct Case
    {
        std::vector<std::string> options;
        // file, root key, where it came from, key range, velocity range, group
        std::vector<std::tuple<std::string, int, std::string, int, int, int, int, std::string>> rows;
    };
    const std::vector<Case> cases {
        { { "--middle-c", "C4" },
          { { "Bass-48-pp.wav", 48, "name", 0, 51, 0, 63, "current" },
            { "Bass-48-ff.wav", 48, "name", 0, 51, 64, 127, "current" },
            { "Bass-55-ff.wav", 55, "name", 52, 57, 0, 127, "current" },
            { "Lead_C4.wav", 60, "name", 58, 63, 0, 127, "current" },
            { "tone.wav", 67, "pitch", 64, 127, 0, 127, "current" },
            { "Kick.wav", 60, "file", 58, 63, 0, 127, "current" },
            { "Hat_rr1.wav", 63, "none", 0, 127, 0, 127, "Round Robin" },
            { "Hat_rr2.wav", 63, "none", 0, 127, 0, 127, "Round Robin" } } },
        { { "--middle-c", "c3", "--ignore-file-root", "--spread-keys", "--keys", "36-95" },
          { { "Bass-48-pp.wav", 48, "name", 36, 51, 0, 63, "current" },
            { "Bass-48-ff.wav", 48, "name", 36, 51, 64, 127, "current" },
            { "Bass-55-ff.wav", 55, "name", 52, 61, 0, 127, "current" },
            { "Lead_C4.wav", 72, "name", 70, 95, 0, 127, "current" },
            { "tone.wav", 67, "pitch", 62, 69, 0, 127, "current" },
            { "Kick.wav", 50, "none", 36, 65, 0, 127, "current" },
            { "Hat_rr1.wav", 80, "none", 66, 95, 0, 127, "Round Robin" },
            { "Hat_rr2.wav", 80, "none", 66, 95, 0, 127, "Round Robin" } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::StringArray([&] {
                         juce::StringArray a;
                         for (const auto& o : c.options)
                             a.add(o);
                         return a;
                     }()).joinIntoString(" "));
        const ToolRun run =
            vorla(joined(joined({ "new", dir.native("p.vx2"), "--auto-map", "--dry-run" }, c.options), audio));
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_FALSE(juce::File(dir.native("p.vx2")).exists());
        const juce::var rows = jsonOf(run.output)["rows"];
        ASSERT_EQ(rows.size(), static_cast<int>(c.rows.size())) << run.output;
        for (int i = 0; i < rows.size(); ++i)
        {
            const auto& [file, root, from, keyLow, keyHigh, velLow, velHigh, group] = c.rows[static_cast<size_t>(i)];
            SCOPED_TRACE(file);
            const juce::var row = rows[i];
            EXPECT_EQ(row["file"].toString().toStdString(), file);
            EXPECT_EQ(static_cast<int>(row["rootKey"]), root);
            EXPECT_EQ(row["rootFrom"].toString().toStdString(), from);
            EXPECT_EQ(static_cast<int>(row["keys"][0]), keyLow);
            EXPECT_EQ(static_cast<int>(row["keys"][1]), keyHigh);
            EXPECT_EQ(static_cast<int>(row["velocities"][0]), velLow);
            EXPECT_EQ(static_cast<int>(row["velocities"][1]), velHigh);
            EXPECT_EQ(row["group"].toString().toStdString(), group);
        }
    }
}

TEST(VorlaAutoMap, WritesTheProjectInTheCurrentAndARoundRobinGroup)
{
    TempFolder dir;
    const auto audio = writeFolder(dir);
    const ToolRun made = vorla(joined({ "new", dir.native("p.vx2"), "--auto-map", "--ignore-file-root" }, audio));
    ASSERT_EQ(made.status, 0) << made.output;
    const ToolRun info = vorla({ "info", dir.native("p.vx2") });
    ASSERT_EQ(info.status, 0) << info.output;
    const juce::var groups = jsonOf(info.output)["groups"];
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0]["samples"].size(), 6);
    EXPECT_EQ(groups[1]["name"].toString(), "Round Robin");
    EXPECT_EQ(static_cast<int>(groups[1]["overlapMode"]), 1); // "Round Robin Trigger"
    ASSERT_EQ(groups[1]["samples"].size(), 2);
    EXPECT_EQ(groups[1]["samples"][0]["storedPath"].toString(), "Hat_rr1.wav");
    // The detected pitch: key 67, tuned back by the 10 cents it is sharp.
    const juce::var tone = groups[0]["samples"][4];
    EXPECT_EQ(tone["storedPath"].toString(), "tone.wav");
    EXPECT_EQ(static_cast<int>(tone["rootKey"]), 67);
    EXPECT_NEAR(static_cast<double>(tone["fineTune"]), -10.0, 6.0);
}

TEST(VorlaAutoMap, BadOptionsAreUsageErrorsAndUnreadableFilesAreReported)
{
    TempFolder dir;
    const auto audio = writeFolder(dir);
    // --dry-run and --ignore-file-root only have a meaning together with --auto-map; without it
    // they are usage errors with status 2.
    EXPECT_EQ(vorla({ "new", dir.native("p.vx2"), "--dry-run", audio[0] }).status, 2);
    EXPECT_EQ(vorla({ "new", dir.native("p.vx2"), "--ignore-file-root", audio[0] }).status, 2);
    // An octave other than the two supported ones is refused, and the message must name the
    // choices.
    const ToolRun badOctave = vorla({ "new", dir.native("p.vx2"), "--auto-map", "--middle-c", "C5", audio[0] });
    EXPECT_EQ(badOctave.status, 2);
    EXPECT_NE(badOctave.output.find("C3 or C4"), std::string::npos) << badOctave.output;

    // The header breaks off after six bytes, so there is no format and no audio to read, although
    // the name gives a note.
    dir.write("broken_C3.wav", { 'R', 'I', 'F', 'F', 0, 0 });
    const ToolRun partly =
        vorla({ "new", dir.native("p.vx2"), "--auto-map", "--dry-run", audio[0], dir.native("broken_C3.wav") });
    // The command line is valid here, so a file that fails gives status 1 and not the 2 of a usage
    // error. One good file beside it does not make the run a success.
    EXPECT_EQ(partly.status, 1);
    EXPECT_NE(partly.output.find("unable to load sample"), std::string::npos) << partly.output;
    EXPECT_FALSE(juce::File(dir.native("p.vx2")).exists());
}
