#include "files/SamplePaths.h"
#include "model/ExsImport.h"
#include "model/MInstrument.h"
#include "support/ExsBuilder.h"
#include "support/TempFolder.h"
#include "support/WavBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Mono with a constant value, so the files differ only in their frame count, which the end
// positions are checked against.
std::vector<uint8_t> smallWav(int frames)
{
    return WavBuilder().pcm16(1).data16(std::vector<int16_t>(static_cast<size_t>(frames), 1000)).bytes();
}

// Answers the folder prompt with a fixed folder and counts the questions.
struct FolderAnsweringDelegate : VXNDelegate
{
    std::string folder; // stored form
    int folderQuestions = 0;
    std::vector<std::string> pathQuestions;
    bool loadProgress(float, const char*, const char*) override { return true; }
    bool saveProgress(float, const char*, const char*) override { return true; }
    void activeGroupsChanged() override {}
    void instrumentUpdated() override {}
    void locateSample(const char* path, char result[512]) override
    {
        // The result stays empty for a question about a single file, so that sample remains
        // unfound. Only an empty path, the folder question, gets an answer.
        result[0] = 0;
        if (path[0] == 0)
        {
            ++folderQuestions;
            std::strncpy(result, folder.c_str(), 511);
        }
        else
            pathQuestions.emplace_back(path);
    }
};

// Two groups, three zones: the author's folder is a path of another machine.
std::vector<uint8_t> choirExs(const char* folder)
{
    ExsBuilder b(false);
    b.header("Choir", 3, 2, 3);
    // The last two numbers are the group and the sample, both counted from 0.
    b.zone(0, 60, 0, -50, 20, 48, 72, 1, 100, 0, 0, 0, 0, 1, 0, 0);
    b.zone(0, 62, 0, 0, 0, 73, 90, 0, 127, 0, 0, 0, 0, 0, 1, 1);
    b.zone(0, 64, 0, 0, 0, 91, 99, 0, 127, 0, 0, 0, 0, 0, 7, 2); // group index past the groups
    b.group(0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
    b.group(-3, 0, 100, 1, 1, 36, 0, 0, 0, 100);
    b.sample("aah.wav", folder);
    b.sample("ooh.wav", folder);
    b.sample("missing.wav", folder);
    return b.bytes;
}
} // namespace

TEST(ExsImport, AppendsGroupsAndFindsSamplesInTheChosenFolder)
{
    TempFolder dir;
    dir.write("lib/aah.wav", smallWav(5000));
    dir.write("lib/ooh.wav", smallWav(3000));
    dir.write("choir.exs", choirExs("/Users/someone/Choir Samples"));

    MInstrument instrument;
    instrument.params.activeDiskStreaming = 0;
    // A new instrument has one group already, so these make three and the imported ones must land
    // at index 3 and 4.
    instrument.addGroup("Second");
    instrument.addGroup("Third");
    FolderAnsweringDelegate delegate;
    delegate.folder = dir.stored("lib");
    instrument.setDelegate(&delegate);

    std::string error;
    ASSERT_TRUE(importExs(instrument, dir.native("choir.exs"), error)) << error;

    EXPECT_EQ(delegate.folderQuestions, 1); // one answer serves every sample
    ASSERT_EQ(instrument.groups.size(), 5u);
    EXPECT_EQ(instrument.groups[3]->name, "Choir #1");
    EXPECT_EQ(instrument.groups[4]->name, "Choir #2");
    EXPECT_EQ(instrument.groups[4]->params.selectionMode, 2);
    EXPECT_EQ(instrument.groups[3]->params.velocityHigh, 127);

    ASSERT_EQ(instrument.groups[3]->samples.size(), 1u);
    const MSample& aah = *instrument.groups[3]->samples[0];
    EXPECT_EQ(aah.params.keyLow, 48);
    // The first zone stores 20 and -50 for gain and pan; they are expected as 15 and -0.5.
    EXPECT_FLOAT_EQ(aah.params.gain, 15.0f);
    EXPECT_FLOAT_EQ(aah.params.pan, -0.5f);
    EXPECT_EQ(aah.params.loopMode, 2);
    // An end of 0 means the whole file.
    EXPECT_EQ(aah.params.sampleEnd, 4999u);
    EXPECT_EQ(aah.params.loopEnd, 4999u);
    ASSERT_EQ(instrument.groups[4]->samples.size(), 1u);
    // The missing sample is asked for once and left out; the zone pointing past
    // the groups would have gone to the first group.
    EXPECT_EQ(delegate.pathQuestions.size(), 1u);
    EXPECT_TRUE(instrument.groups[0]->samples.empty());
}

TEST(ExsImport, RefusesFilesItCannotReadAndChangesNothing)
{
    TempFolder dir;
    dir.write("bad.exs", { 1, 2, 3 });
    MInstrument instrument;
    std::string error;
    EXPECT_FALSE(importExs(instrument, dir.native("bad.exs"), error));
    EXPECT_FALSE(importExs(instrument, dir.native("absent.exs"), error));
    EXPECT_EQ(instrument.groups.size(), 1u);
}
