#include "files/MSoundFile.h"
#include "model/MInstrument.h"
#include "model/VXNReader.h"
#include "model/VXNWriter.h"
#include "params/description/ParameterDescription.h"
#include "support/FakeSoundFile.h"
#include "support/TempFolder.h"
#include "support/WavBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Records what the reader and writer report and answers as told.
class RecordingDelegate : public VXNDelegate
{
public:
    // loadFractions and loadPaths grow together, so one index describes one call.
    std::vector<float> loadFractions, saveFractions;
    std::vector<std::string> loadPaths, locateRequests;
    std::vector<std::string> answers; // replacement paths, in order; empty = none
    // -1 matches no call, so the delegate lets a load run to its end unless a test sets this.
    int stopLoadAt = -1;

    bool loadProgress(float fraction, const char*, const char* path) override
    {
        loadFractions.push_back(fraction);
        loadPaths.push_back(path);
        // The fraction is already stored, so size - 1 is the index of this call, counted from 0.
        // Returning false on the chosen call stops the load.
        return static_cast<int>(loadFractions.size()) - 1 != stopLoadAt;
    }
    bool saveProgress(float fraction, const char*, const char*) override
    {
        saveFractions.push_back(fraction);
        return true;
    }
    void activeGroupsChanged() override {}
    void locateSample(const char* missing, char result[512]) override
    {
        locateRequests.push_back(missing);
        // The request just added is number i, so the first question gets answers[0]. Past the end
        // of answers the buffer is left as it came.
        const size_t i = locateRequests.size() - 1;
        if (i < answers.size())
            std::snprintf(result, 512, "%s", answers[i].c_str());
    }
    void instrumentUpdated() override {}
};

// Interleaved values that equal their own index: frame 3 holds 6 and 7. Beyond 32767 they wrap, so
// 40000 becomes -25536, and long data has to be compared with another ramp instead of plain
// indices.
std::vector<int16_t> stereoRamp(size_t frames)
{
    std::vector<int16_t> v(2 * frames);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<int16_t>(i);
    return v;
}

// Overwrites all bytes of the object, padding included, so that memcmp can later compare whole
// blocks. With seed 3 the bytes run 3, 10, 17 and so on. As 7 is odd, no value comes back within
// 256 bytes, so a field that moves by a few bytes shows.
template <typename Block> void fillPattern(Block& block, uint8_t seed)
{
    auto* bytes = reinterpret_cast<uint8_t*>(&block);
    for (size_t i = 0; i < sizeof(Block); ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
}

// The pattern, with every described field moved inside its range (a reader
// holds values to their ranges; the reserved bytes keep the pattern).
template <typename Block> void fillPatternInRange(Block& block, uint8_t seed, ParameterBlock kind)
{
    // The pattern has to come first, as it would overwrite the values set below.
    fillPattern(block, seed);
    // Each value is set a third of the way up its range, so 0 to 127 would ask for 42.33. Fields
    // with lastFrameMaximum keep the raw pattern; the round trip sets a sample's start, end and
    // loop points itself after this call.
    for (const ParameterField* field : parameterFieldsOf(kind))
        if (!field->lastFrameMaximum)
            writeParameter(&block, *field, field->minimum + (field->maximum - field->minimum) / 3.0);
}

// The search moves on by one byte after each match. Callers append a NUL to a path so that the end
// of the stored text has to match too.
size_t countOccurrences(const std::vector<uint8_t>& bytes, const std::string& what)
{
    size_t n = 0;
    for (auto it = bytes.begin(); (it = std::search(it, bytes.end(), what.begin(), what.end())) != bytes.end(); ++it)
        ++n;
    return n;
}

struct VXNFile : ::testing::Test
{
    TempFolder folder;
    MInstrument instrument;
    std::string project;

    void SetUp() override
    {
        // With the active word at 0 the samples made by addSample load whole into memory. The
        // stored setting is cleared as well, because a reader turns it into the active word.
        instrument.params.activeDiskStreaming = instrument.params.diskStreaming = 0;
        project = folder.stored("proj/p.vx2");
        // A save into a folder that does not exist fails, so the folder has to be there first.
        std::filesystem::create_directories(folder.native("proj"));
    }

    // Adds a memory-mode sample of the stored path to the group.
    MSample* addSample(MGroup* group, const std::string& path)
    {
        auto sample = std::make_unique<MSample>(&instrument, path);
        // EXPECT and not ASSERT, which can only be used in a function that returns nothing.
        EXPECT_TRUE(sample->loaded) << path;
        // Taken before the move, after which the instrument owns the sample and the local pointer
        // is empty.
        MSample* s = sample.get();
        instrument.addSample(group, std::move(sample));
        return s;
    }

    std::string wav(const std::string& name, size_t frames = 1000)
    {
        // Two 16-bit channels, so 1000 frames make 4000 bytes of audio data.
        return folder.write(name, WavBuilder().pcm16(2).data16(stereoRamp(frames)).bytes());
    }
};
} // namespace

TEST_F(VXNFile, ProjectRoundTripKeepsEveryField)
{
    fillPatternInRange(instrument.params, 3, ParameterBlock::instrument);
    // The samples of this instrument are made with its active words.
    instrument.params.activeDiskStreaming = 0;
    instrument.params.activeBufferSize = 44100;
    instrument.params.activePrecision = 1;
    instrument.params.diskStreaming = 0;
    instrument.params.bufferSize = 22050;
    instrument.params.precision = 0;
    instrument.params.maxVoices = 64;
    instrument.name = "Grand Ünïcode";
    instrument.vendor = "Maker";
    instrument.backgroundFileName = "bg.png";
    instrument.backgroundImage = { 0x89, 'P', 'N', 'G', 0, 1, 2 };
    instrument.layoutText = "<layout a=\"1\"/>";
    MGroup* first = instrument.groups.front().get();
    first->name = "Strings";
    fillPatternInRange(first->params, 11, ParameterBlock::group);
    first->params.active = 0;
    MGroup* second = instrument.addGroup("Pads");
    fillPatternInRange(second->params, 29, ParameterBlock::group);
    second->params.active = 1;

    const std::string audio = wav("proj/s.wav");
    MSample* sample = addSample(second, audio);
    fillPatternInRange(sample->params, 41, ParameterBlock::sample);
    sample->params.sampleStart = 10;
    sample->params.sampleEnd = 900;
    sample->params.loopStart = 20;
    sample->params.loopEnd = 800;
    const InstrumentParams wantInstrument = instrument.params;
    const GroupParams wantFirst = first->params, wantSecond = second->params;
    const SampleParams wantSample = sample->params;

    ASSERT_TRUE(writeVXN(instrument, project, false));
    const auto bytes = TempFolder::read(toNativePath(project));
    ASSERT_GT(bytes.size(), 9u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "VXN ");
    EXPECT_EQ(bytes[4] | bytes[5] << 8, 270);
    EXPECT_EQ(bytes[8], 0);
    EXPECT_EQ(countOccurrences(bytes, std::string("s.wav") + '\0'), 1u);
    EXPECT_EQ(countOccurrences(bytes, "proj\\s.wav"), 0u); // stored relative

    MInstrument back;
    ASSERT_TRUE(readVXN(back, project));
    EXPECT_EQ(back.name, instrument.name);
    EXPECT_EQ(back.vendor, "Maker");
    EXPECT_EQ(back.backgroundFileName, "bg.png");
    EXPECT_EQ(back.backgroundImage, instrument.backgroundImage);
    EXPECT_EQ(back.layoutText, instrument.layoutText);
    // The settings become the active words on load.
    InstrumentParams wantLoaded = wantInstrument;
    wantLoaded.activeBufferSize = 22050;
    wantLoaded.activePrecision = 0;
    wantLoaded.activeDiskStreaming = 0;
    wantLoaded.activeMaxVoices = 64;
    EXPECT_EQ(std::memcmp(&back.params, &wantLoaded, sizeof(InstrumentParams)), 0);
    ASSERT_EQ(back.groups.size(), 2u);
    EXPECT_EQ(back.groups[0]->name, "Strings");
    EXPECT_EQ(std::memcmp(&back.groups[0]->params, &wantFirst, sizeof(GroupParams)), 0);
    EXPECT_EQ(std::memcmp(&back.groups[1]->params, &wantSecond, sizeof(GroupParams)), 0);
    ASSERT_EQ(back.groups[1]->samples.size(), 1u);
    const MSample& read = *back.groups[1]->samples[0];
    EXPECT_EQ(std::memcmp(&read.params, &wantSample, sizeof(SampleParams)), 0);
    EXPECT_EQ(read.source->path(), audio);
    EXPECT_TRUE(read.dataFloat.size() == 2000u); // precision 0 became active: floats
    // Only the stored active group is active.
    EXPECT_EQ(back.activeGroups, std::vector<MGroup*> { back.groups[1].get() });
}

TEST_F(VXNFile, WithoutActiveGroupsTheFirstIsActivated)
{
    // Activity is held twice, as the flag in the params and as the list, so both are cleared here
    // and the load has to bring both back.
    instrument.groups.front()->params.active = 0;
    instrument.activeGroups.clear();
    ASSERT_TRUE(writeVXN(instrument, project, false));
    MInstrument back;
    ASSERT_TRUE(readVXN(back, project));
    EXPECT_EQ(back.activeGroups, std::vector<MGroup*> { back.groups[0].get() });
    EXPECT_EQ(back.groups[0]->params.active, 1);
}

TEST_F(VXNFile, SiblingFolderAndOtherDrivePaths)
{
    const std::string sibling = wav("samples/s.wav");
    addSample(instrument.groups.front().get(), sibling);
    // A source on a drive: stored as it is, and not found here.
    auto onDrive = std::make_unique<MSample>(&instrument);
    onDrive->source = std::make_unique<FakeSoundFile>(100);
    instrument.addSample(instrument.groups.front().get(), std::move(onDrive));
    ASSERT_TRUE(writeVXN(instrument, project, false));
    const auto bytes = TempFolder::read(toNativePath(project));
    // The samples folder lies beside proj, so the relative path first goes up one level.
    EXPECT_EQ(countOccurrences(bytes, std::string("..\\samples\\s.wav") + '\0'), 1u);
    EXPECT_EQ(countOccurrences(bytes, std::string("C:\\fake\\sample.wav") + '\0'), 1u);

    MInstrument back;
    RecordingDelegate delegate;
    // This delegate has no answers, so the file on the drive stays unfound and its sample is left
    // out.
    back.setDelegate(&delegate);
    ASSERT_TRUE(readVXN(back, project));
    ASSERT_EQ(back.groups[0]->samples.size(), 1u);
    EXPECT_EQ(back.groups[0]->samples[0]->source->path(), sibling);
    // The delegate sees the paths as they are stored, before they are resolved, and is asked only
    // about the one that is missing.
    EXPECT_EQ(delegate.loadPaths, (std::vector<std::string> { "..\\samples\\s.wav", "C:\\fake\\sample.wav" }));
    EXPECT_EQ(delegate.locateRequests, std::vector<std::string> { "C:\\fake\\sample.wav" });
}

TEST_F(VXNFile, HeaderChecks)
{
    ASSERT_TRUE(writeVXN(instrument, project, false));
    const auto good = TempFolder::read(toNativePath(project));
    struct Case
    {
        const char* name;
        size_t offset;
        uint8_t value;
        bool readable;
    };
    // Offset 3 is the end of the magic, 4 the start of the version and 8 the flag. A version above
    // the writer's own 270 is still read, while 199 is refused.
    const Case cases[] = {
        { "fourth magic byte", 3, '_', false }, { "version 199", 4, 199, false }, { "version 999", 4, 0xE7, true },
        { "instrument flag", 8, 1, false },     { "unknown flag", 8, 2, false },
    };
    for (const Case& c : cases)
    {
        auto bytes = good;
        bytes[c.offset] = c.value;
        // The version takes two bytes, so the high one must change along with the low one. With
        // the 1 of 270 left in place, C7 would read as 0x01C7 = 455.
        if (c.offset == 4)
            bytes[5] = c.value == 199 ? 0 : 3; // 199 = 0x00C7, 999 = 0x03E7
        if (c.offset == 4 && c.value == 199)
            bytes[4] = 0xC7;
        const std::string path = folder.write("h.vx2", bytes);
        MInstrument back;
        EXPECT_EQ(readVXN(back, path), c.readable) << c.name;
        // Even the group a new instrument starts with is gone after a refusal.
        if (!c.readable)
        {
            EXPECT_TRUE(back.groups.empty()) << c.name;
        }
    }
    // A file that cannot be opened fails before the instrument is touched, so its first group
    // remains.
    MInstrument untouched;
    EXPECT_FALSE(readVXN(untouched, folder.stored("none.vx2")));
    EXPECT_EQ(untouched.groups.size(), 1u);
}

TEST_F(VXNFile, InstrumentFileHoldsOneRecordPerAudioFile)
{
    const std::string shared = wav("proj/shared.wav", 1000);
    MGroup* group = instrument.groups.front().get();
    // Both samples use one file, and the root keys 40 and 52 tell them apart after the load.
    addSample(group, shared)->params.rootKey = 40;
    addSample(group, shared)->params.rootKey = 52;
    // Precision 1 gives 16-bit data, which is why data16 is checked below; with 0 the round trip
    // above gets floats.
    instrument.params.precision = 1;

    ASSERT_TRUE(writeVXN(instrument, project, false));
    const std::string exported = folder.stored("proj/p.vxn");
    ASSERT_TRUE(writeVXN(instrument, exported, true));
    const auto projectBytes = TempFolder::read(toNativePath(project));
    const auto instrumentBytes = TempFolder::read(toNativePath(exported));
    // One record of 24 + 1000 x 2 x 2 bytes more than the project file.
    EXPECT_EQ(instrumentBytes.size(), projectBytes.size() + 24 + 4000);
    EXPECT_EQ(instrumentBytes[8], 1);

    // Without the extra argument the reader takes project files and refuses this one.
    MInstrument refused;
    EXPECT_FALSE(readVXN(refused, exported));

    MInstrument player;
    player.params.activeDiskStreaming = 0;
    ASSERT_TRUE(readVXN(player, exported, VXNAccept::projectsAndInstruments));
    ASSERT_EQ(player.groups[0]->samples.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        const MSample& s = *player.groups[0]->samples[static_cast<size_t>(i)];
        EXPECT_EQ(s.params.rootKey, i == 0 ? 40 : 52);
        EXPECT_EQ(s.source->frameCount(), 1000u);
        // Memory mode was stored: the whole shared data is there.
        ASSERT_EQ(s.data16.size(), 2000u);
        // Value 3 of the ramp is the second channel of frame 1, so this also shows that the data
        // starts at the right place in the record.
        EXPECT_EQ(s.data16[3], 3);
    }
}

TEST_F(VXNFile, ThreeFailedReplacementsStopTheQuestions)
{
    MGroup* group = instrument.groups.front().get();
    std::vector<std::string> paths;
    // The root key 60 + i marks each sample, since the files all hold the same ramp.
    for (int i = 0; i < 6; ++i)
        addSample(group, wav("proj/s" + std::to_string(i) + ".wav", 10))->params.rootKey = 60 + i;
    ASSERT_TRUE(writeVXN(instrument, project, false));
    // Files 0 to 4 vanish, and s5.wav alone can still be opened.
    for (int i = 0; i < 5; ++i)
        std::filesystem::remove(folder.native("proj/s" + std::to_string(i) + ".wav"));

    MInstrument back;
    RecordingDelegate delegate;
    // First: a replacement that loads; then a path that does not, then two
    // empty answers: the third failure ends the questions.
    delegate.answers = { wav("elsewhere/r.wav", 20), folder.stored("nothing.wav"), "", "" };
    back.setDelegate(&delegate);
    ASSERT_TRUE(readVXN(back, project));
    // s0 gets r.wav, then s1, s2 and s3 fail. s4 is missing as well but is dropped without a
    // question.
    EXPECT_EQ(delegate.locateRequests.size(), 4u);
    ASSERT_EQ(back.groups[0]->samples.size(), 2u);
    EXPECT_EQ(back.groups[0]->samples[0]->params.rootKey, 60);
    // 20 frames can only come from r.wav, as the removed files had 10. The root key above still
    // comes from the project.
    EXPECT_EQ(back.groups[0]->samples[0]->source->frameCount(), 20u);
    // The end of the questions does not end the load: s5.wav is there and is read.
    EXPECT_EQ(back.groups[0]->samples[1]->params.rootKey, 65);
}

TEST_F(VXNFile, ProgressFractionsAndStopping)
{
    MGroup* a = instrument.groups.front().get();
    MGroup* b = instrument.addGroup("B");
    const std::string audio = wav("proj/s.wav", 10);
    for (MGroup* g : { a, b })
        for (int i = 0; i < 2; ++i)
            addSample(g, audio);
    RecordingDelegate delegate;
    instrument.setDelegate(&delegate);
    ASSERT_TRUE(writeVXN(instrument, project, false));
    // Each report comes before its sample and gives the samples done out of 4, so 1.0 is not among
    // them.
    EXPECT_EQ(delegate.saveFractions, (std::vector<float> { 0.0f, 0.25f, 0.5f, 0.75f }));

    MInstrument back;
    RecordingDelegate reading;
    // Call 2 is the first sample of the second group, so the first group is complete by then.
    reading.stopLoadAt = 2;
    back.setDelegate(&reading);
    EXPECT_FALSE(readVXN(back, project));
    EXPECT_EQ(reading.loadFractions, (std::vector<float> { 0.0f, 0.25f, 0.5f }));
    // The groups read so far stay; the sample being read is left out.
    ASSERT_EQ(back.groups.size(), 2u);
    EXPECT_EQ(back.groups[0]->samples.size(), 2u);
    EXPECT_EQ(back.groups[1]->samples.size(), 0u);
}

TEST_F(VXNFile, EveryTruncationIsRefusedAndLeavesNoGroups)
{
    addSample(instrument.groups.front().get(), wav("proj/s.wav", 10));
    ASSERT_TRUE(writeVXN(instrument, project, false));
    const auto full = TempFolder::read(toNativePath(project));
    // Starts with an empty file and grows by one byte, so the end of the file falls at each
    // possible place.
    for (size_t length = 0; length < full.size(); ++length)
    {
        // Written beside s.wav, so the relative sample path still resolves and the cut is what
        // causes the refusal.
        const std::string cut = folder.write("proj/cut.vx2", std::vector<uint8_t>(full.begin(), full.begin() + length));
        MInstrument back;
        EXPECT_FALSE(readVXN(back, cut)) << length;
        EXPECT_TRUE(back.groups.empty()) << length;
    }
}

TEST_F(VXNFile, DamagedCountsAreRefused)
{
    ASSERT_TRUE(writeVXN(instrument, project, false));
    // The instrument has one group without samples, which fixes what follows the group count: a
    // name of 14 bytes with its NUL, the group's params and one more word of 4 bytes.
    const auto good = TempFolder::read(toNativePath(project));
    // The group count is the last word before the first group's name.
    const size_t groupCountAt = good.size() - (std::strlen("Default Group") + 1) - sizeof(GroupParams) - 4 - 4;
    // The first value is the largest signed 32-bit number and the second is -1 when read as
    // signed. 2 looks plausible, but the data ends after one group.
    for (uint32_t damaged : { 0x7fffffffu, 0xffffffffu, 2u })
    {
        auto bytes = good;
        std::memcpy(bytes.data() + groupCountAt, &damaged, 4);
        MInstrument back;
        EXPECT_FALSE(readVXN(back, folder.write("proj/d.vx2", bytes))) << damaged;
        EXPECT_TRUE(back.groups.empty());
    }
    // A name without its NUL inside the limit.
    std::vector<uint8_t> longName(good.begin(), good.begin() + 9);
    // The 9 header bytes stay good, so the refusal comes from the text behind them.
    longName.insert(longName.end(), 5000, 'x');
    longName.push_back(0);
    MInstrument back;
    EXPECT_FALSE(readVXN(back, folder.write("proj/n.vx2", longName)));
}

TEST_F(VXNFile, FailedSaveLeavesThePreviousFile)
{
    const std::string audio = wav("proj/s.wav", 10);
    addSample(instrument.groups.front().get(), audio);
    // With true the audio data goes into the file, so this save needs s.wav to be there.
    ASSERT_TRUE(writeVXN(instrument, project, true));
    const auto before = TempFolder::read(toNativePath(project));

    // The audio file is gone, so its data cannot be embedded.
    std::filesystem::remove(toNativePath(audio));
    // Makes the new content differ, so a file that was replaced could not equal the old one.
    instrument.name = "Changed";
    EXPECT_FALSE(writeVXN(instrument, project, true));
    EXPECT_EQ(TempFolder::read(toNativePath(project)), before);
    // The failing path must clear this too, or the instrument would stay marked after a save that
    // has ended.
    EXPECT_FALSE(instrument.busy);
    // s.wav has been removed, so p.vx2 is the one entry to expect.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.native("proj")))
        ++files;
    EXPECT_EQ(files, 1u); // no temporary file left behind

    // Texts longer than a reader takes are refused the same way.
    instrument.name = std::string(1024, 'n');
    // With false no audio is embedded, so the missing s.wav is not what fails here; the name of
    // 1024 characters is.
    EXPECT_FALSE(writeVXN(instrument, project, false));
    EXPECT_EQ(TempFolder::read(toNativePath(project)), before);
    EXPECT_FALSE(writeVXN(instrument, folder.stored("no/such/folder/p.vx2"), false));
}

// Streaming samples of an instrument file preload from the record in place
// while the reader goes on behind them.
TEST_F(VXNFile, InstrumentFileStreamsFromItsRecords)
{
    MGroup* group = instrument.groups.front().get();
    // One file is shorter than the 22050-frame buffer and the other longer, so the reader meets
    // both a whole and a partial preload.
    addSample(group, wav("proj/a.wav", 50));
    addSample(group, wav("proj/b.wav", 30000))->params.rootKey = 33;
    // This changes the stored setting only: the samples above are already in memory, and the
    // reader makes it active for the ones it creates.
    instrument.params.diskStreaming = 1;
    instrument.params.bufferSize = 22050; // the smallest a reader takes
    const std::string exported = folder.stored("proj/p.vxn");
    ASSERT_TRUE(writeVXN(instrument, exported, true));

    MInstrument player;
    ASSERT_TRUE(readVXN(player, exported, VXNAccept::projectsAndInstruments));
    ASSERT_EQ(player.groups[0]->samples.size(), 2u);
    const MSample& b = *player.groups[0]->samples[1];
    EXPECT_EQ(b.params.rootKey, 33);
    // The source reports the full length although only the start of the audio is in memory.
    EXPECT_EQ(b.source->frameCount(), 30000u);
    const auto frames = stereoRamp(30000);
    // 22050 frames of two channels are 44100 values. The expected ones come from the same ramp, so
    // those past 32767 wrap alike.
    EXPECT_EQ(b.data16, std::vector<int16_t>(frames.begin(), frames.begin() + 2 * 22050));
}
