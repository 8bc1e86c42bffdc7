// vorla set and vorla params, run as a script would run them.
#include "support/JsonText.h"
#include "support/TempFolder.h"
#include "support/ToolRun.h"
#include "support/WavBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
// Builds one zero value per frame in one channel, so the frame count asked for is the one the tool
// reports. The tests rely on that: 2000 frames make 1999 the last valid position.
std::vector<uint8_t> silentWav(int frames)
{
    WavBuilder wav;
    wav.pcm16(1);
    return wav.data16(std::vector<int16_t>(static_cast<size_t>(frames), 0)).bytes();
}

// A project of one group with two samples of 2000 and 3000 frames.
struct Project
{
    // Must stay declared before path, whose initialiser calls it; members are built in declaration
    // order.
    TempFolder dir;
    std::string path = dir.native("p.vx2");

    // Uses EXPECT because a constructor cannot hold gtest's fatal assertions. If the tool fails
    // here, the failure is recorded and the test body still runs.
    Project()
    {
        dir.write("a.wav", silentWav(2000));
        dir.write("b.wav", silentWav(3000));
        const ToolRun made = vorla({ "new", path, dir.native("a.wav"), dir.native("b.wav") });
        EXPECT_EQ(made.status, 0) << made.output;
    }

    juce::var info() const
    {
        const ToolRun run = vorla({ "info", path });
        EXPECT_EQ(run.status, 0) << run.output;
        return jsonOf(run.output);
    }
};
} // namespace

TEST(VorlaSet, ChangesRoundTripThroughInfo)
{
    Project project;
    // Choices are given both ways, by label (Square, Round Robin Trigger) and by number
    // (loopMode=1). Labels with spaces stay one argument.
    const ToolRun set = vorla({ "set", project.path, "instrument.volume=-6", "group[0].attackFactor=2",
                                "sample[0][1].rootKey=60", "instrument.lfoType=Square", "sample[0][0].loopMode=1",
                                "group[0].overlapMode=Round Robin Trigger", "instrument.name=Keys" });
    ASSERT_EQ(set.status, 0) << set.output;
    // A successful set prints nothing, so a script can treat output as a sign of trouble.
    EXPECT_EQ(set.output, "");

    const juce::var d = project.info();
    EXPECT_EQ(d["name"].toString(), "Keys");
    EXPECT_EQ(static_cast<double>(d["instrument"]["volume"]), -6.0);
    // A choice set by label is read back as its number: Square is 3, and Round Robin Trigger below
    // is 1.
    EXPECT_EQ(static_cast<int>(d["instrument"]["lfoType"]), 3);
    EXPECT_EQ(static_cast<double>(d["groups"][0]["attackFactor"]), 2.0);
    EXPECT_EQ(static_cast<int>(d["groups"][0]["overlapMode"]), 1);
    EXPECT_EQ(static_cast<int>(d["groups"][0]["samples"][1]["rootKey"]), 60);
    EXPECT_EQ(static_cast<int>(d["groups"][0]["samples"][0]["loopMode"]), 1);
    // Untouched fields keep their values.
    EXPECT_EQ(static_cast<int>(d["instrument"]["maxVoices"]), 32);
    EXPECT_EQ(static_cast<int>(d["groups"][0]["samples"][1]["frames"]), 3000);
}

TEST(VorlaSet, PositionsAreClampedAsTheEditorClampsThem)
{
    Project project;
    // The loop must stay inside the played part of the sample.
    const ToolRun set = vorla({ "set", project.path, "sample[0][0].sampleStart=1500", "sample[0][0].loopStart=0" });
    ASSERT_EQ(set.status, 0) << set.output;
    // Frames 0 to 1999 exist and the end is inclusive, so the untouched sampleEnd is 1999. The
    // requested loopStart of 0 lies before the new start of 1500 and is raised to it instead of
    // being refused.
    const juce::var sample = project.info()["groups"][0]["samples"][0];
    EXPECT_EQ(static_cast<int>(sample["sampleStart"]), 1500);
    EXPECT_EQ(static_cast<int>(sample["sampleEnd"]), 1999);
    EXPECT_EQ(static_cast<int>(sample["loopStart"]), 1500);
}

TEST(VorlaSet, RefusesBadNamesAndValuesWithoutTouchingTheFile)
{
    Project project;
    // The raw bytes are the baseline for every case below. It must not be empty, or a comparison
    // could hold with no project written at all.
    const std::vector<uint8_t> before = TempFolder::read(project.path);
    ASSERT_FALSE(before.empty());
    // Several cases sit just past a limit: volume ends at 12, the one group has index 0, its
    // samples are 0 and 1, and the last frame is 1999. Key limits 100 and 50 are refused as a
    // crossed pair. The last case lacks the block before the field name.
    const std::vector<std::vector<std::string>> refused {
        { "instrument.loudness=1" },
        { "instrument.volume=13" },
        { "instrument.volume=-6", "instrument.pan=2" }, // one good, one bad: nothing is written
        { "instrument.maxVoices=12.5" },
        { "instrument.lfoType=Wobble" },
        { "instrument.lfoType=5" },
        { "instrument.activeMaxVoices=64" },
        { "group[1].gain=0" },
        { "group[x].gain=0" },
        { "sample[0][2].gain=0" },
        { "sample[0][0].sampleEnd=2000" },
        { "sample[0][0].keyLow=100", "sample[0][0].keyHigh=50" },
        { "volume=-6" },
    };
    // All cases share one project, which works because each must leave the file as it was.
    for (const auto& assignments : refused)
    {
        std::vector<std::string> args { "set", project.path };
        args.insert(args.end(), assignments.begin(), assignments.end());
        const ToolRun run = vorla(args);
        // Names the failing case by its last assignment, which in the mixed pair is the bad one.
        SCOPED_TRACE(assignments.back());
        EXPECT_EQ(run.status, 1);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(run.output.rfind("error: ", 0), 0u) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_EQ(TempFolder::read(project.path), before);
    }
}

TEST(VorlaSet, RefusesInstrumentFilesAndProjectsWithMissingAudio)
{
    Project project;
    // The export needs both audio files, so it has to come before b.wav is removed below.
    ASSERT_EQ(vorla({ "export", project.path, project.dir.native("p.vxn") }).status, 0);
    const std::vector<uint8_t> exported = TempFolder::read(project.dir.native("p.vxn"));
    const ToolRun onInstrument = vorla({ "set", project.dir.native("p.vxn"), "instrument.volume=-6" });
    EXPECT_EQ(onInstrument.status, 1);
    EXPECT_NE(onInstrument.output.find("instrument file"), std::string::npos) << onInstrument.output;
    EXPECT_EQ(TempFolder::read(project.dir.native("p.vxn")), exported);

    // Saving without the audio would drop the sample's path.
    std::remove(project.dir.native("b.wav").c_str());
    // Taken after the removal and just before the run, so any difference comes from set itself.
    const std::vector<uint8_t> before = TempFolder::read(project.path);
    const ToolRun onMissing = vorla({ "set", project.path, "instrument.volume=-6" });
    EXPECT_EQ(onMissing.status, 1);
    EXPECT_NE(onMissing.output.find("b.wav"), std::string::npos) << onMissing.output;
    EXPECT_EQ(TempFolder::read(project.path), before);
}

TEST(VorlaParams, DescribesEveryFieldAsJsonAndAsTables)
{
    const ToolRun run = vorla({ "params" });
    ASSERT_EQ(run.status, 0) << run.output;
    const juce::var fields = jsonOf(run.output);
    ASSERT_TRUE(fields.isArray());
    const juce::var* volume = nullptr;
    for (const auto& f : *fields.getArray())
        if (f["block"] == juce::var("instrument") && f["name"] == juce::var("volume"))
            volume = &f;
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ((*volume)["label"].toString(), "Volume");
    EXPECT_EQ(static_cast<double>((*volume)["minimum"]), -144.0);
    EXPECT_EQ(static_cast<double>((*volume)["maximum"]), 12.0);
    EXPECT_EQ((*volume)["suffix"].toString(), " dB");
    EXPECT_EQ((*volume)["effects"][0].toString(), "coefficients");

    const ToolRun markdown = vorla({ "params", "--markdown" });
    ASSERT_EQ(markdown.status, 0) << markdown.output;
    EXPECT_NE(markdown.output.find("| `volume` | Volume | -144 .. 12 | 0 | dB |  |"), std::string::npos)
        << markdown.output;
    EXPECT_NE(markdown.output.find("| `loopMode` | Loop Mode | 0 .. 2 | No Loop |  | 0 No Loop, 1 One Shot, 2 Loop Until End |"),
              std::string::npos);
    EXPECT_EQ(vorla({ "params", "--html" }).status, 2);
}
