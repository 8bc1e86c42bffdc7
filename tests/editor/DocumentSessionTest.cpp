// The document session without a window: new, open, save, the modified
// state, the history, the recovery copy and the task's hand-over, as its
// listener sees them.
#include "editor/AppSettings.h"
#include "editor/CDocumentSession.h"
#include "files/SamplePaths.h"
#include "model/MInstrument.h"
#include "model/SampleMapping.h"
#include "model/VXNWriter.h"
#include "support/TempFolder.h"
#include "support/WavBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Records what the session reports, in order, and answers the missing-sample
// question with a path the test chooses.
struct RecordingListener : public CDocumentSession::Listener
{
    void documentEdited(unsigned) override { events.push_back("edited"); }
    void documentReplaced() override { events.push_back("replaced"); }
    void documentPathChanged() override { events.push_back("path"); }
    void sessionStateChanged() override { ++stateChanges; }
    void taskStarting(const juce::String& text) override { events.push_back("starting " + text.toStdString()); }
    void taskNotStarted() override { events.push_back("not started"); }
    void taskProgress(float fraction, const juce::String&) override { lastProgress = fraction; }
    void taskEnded() override { events.push_back("ended"); }
    void documentLocked(bool locked) override { events.push_back(locked ? "locked" : "unlocked"); }
    void taskFinished(const CTask& task, bool restored) override
    {
        events.push_back(std::string("finished ") + (task.succeeded() ? "ok" : "failed") +
                         (restored ? " restored" : ""));
    }
    void activeGroupsChanged() override { events.push_back("active groups"); }
    juce::String findMissingSample(const juce::String& storedPath) override
    {
        askedFor.push_back(storedPath.toStdString());
        return missingAnswer;
    }

    bool saw(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }

    std::vector<std::string> events;
    std::vector<std::string> askedFor;
    juce::String missingAnswer;
    int stateChanges = 0;
    float lastProgress = -1.0f;
};

class DocumentSessionTest : public ::testing::Test
{
protected:
    // The recovery copies lie beside the settings, which start empty.
    void SetUp() override { settingsFolder().deleteRecursively(); }
    void TearDown() override
    {
        session.reset();
        settingsFolder().deleteRecursively();
    }

    static juce::File settingsFolder()
    {
        return AppSettings::applicationOptions().getDefaultFile().getParentDirectory();
    }

    CDocumentSession& open()
    {
        session = std::make_unique<CDocumentSession>(listener);
        return *session;
    }

    // Runs the message loop until the task has ended and reported.
    void waitForTask()
    {
        for (int i = 0; i < 400 && session->isTaskRunning(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        ASSERT_FALSE(session->isTaskRunning()) << "the task did not end";
    }

    std::string writeSample(const std::string& name) const
    {
        std::vector<int16_t> frames(2000);
        for (size_t i = 0; i < frames.size(); ++i)
            frames[i] = (int16_t)(8000.0 * std::sin((double)i * 0.05));
        WavBuilder wav;
        wav.pcm16(1);
        wav.data16(frames);
        files.write(name, wav.bytes());
        return files.native(name);
    }

    // A project named name with one group and one sample, "tone.wav".
    std::string writeProject(const std::string& name, const std::string& instrumentName = "Strings") const
    {
        MInstrument source;
        source.name = instrumentName;
        auto sample = std::make_unique<MSample>(&source, fromNativePath(writeSample("tone.wav")));
        addMappedSample(source, source.groups.front().get(), std::move(sample), mappingSlot({}, 0, 1));
        EXPECT_TRUE(writeVXN(source, files.stored(name), false));
        return files.native(name);
    }

    void addGroup(const std::string& name)
    {
        auto group = std::make_unique<MGroup>();
        group->name = name;
        session->getDocumentEdits().perform(makeAddGroupEdit(std::move(group)), "Add Group");
    }

    TempFolder files;
    RecordingListener listener;
    std::unique_ptr<CDocumentSession> session;
};
} // namespace

TEST_F(DocumentSessionTest, EditsMarkTheDocumentModifiedUntilUndoReturnsToTheSavedState)
{
    auto& s = open();
    EXPECT_FALSE(s.isModified());
    addGroup("Pads");
    EXPECT_TRUE(s.isModified());
    EXPECT_TRUE(listener.saw("edited"));
    EXPECT_GT(listener.stateChanges, 0) << "undo and the commands follow an edit";
    ASSERT_TRUE(s.getDocumentEdits().undo());
    EXPECT_FALSE(s.isModified()) << "back at the state of the file";

    // A change outside the history stays modified whatever undo does.
    addGroup("Pads");
    s.markModified();
    ASSERT_TRUE(s.getDocumentEdits().undo());
    EXPECT_TRUE(s.isModified());
    s.markUnmodified(true);
    EXPECT_FALSE(s.isModified());
}

TEST_F(DocumentSessionTest, NewForgetsTheInstrumentTheHistoryAndThePath)
{
    auto& s = open();
    s.setDocumentPath("/songs/Old.vx2");
    addGroup("Pads");
    ASSERT_EQ(s.getInstrument().groups.size(), 2u);
    const auto changes = s.getChangeCount();
    listener.events.clear();

    s.newDocument();
    EXPECT_EQ(s.getInstrument().groups.size(), 1u);
    EXPECT_FALSE(s.getDocumentEdits().canUndo());
    EXPECT_FALSE(s.isModified());
    EXPECT_TRUE(s.getDocumentPath().isEmpty());
    EXPECT_EQ(listener.events, (std::vector<std::string> { "replaced", "path" }));
    EXPECT_EQ(s.getChangeCount(), changes) << "New is no change to recover";
}

TEST_F(DocumentSessionTest, SaveThenOpenGoesThroughTheTaskWithTheDocumentLocked)
{
    auto& s = open();
    s.getInstrument().name = "Choir";
    addGroup("Pads");
    const auto path = files.native("Choir.vx2");
    s.setDocumentPath(path);
    listener.events.clear();

    ASSERT_TRUE(s.startTask(TaskMode::saveProject, path));
    EXPECT_TRUE(s.getDocumentEdits().isLocked()) << "no edit while the task owns the instrument";
    EXPECT_FALSE(s.startTask(TaskMode::saveProject, path)) << "one run at a time";
    waitForTask();
    EXPECT_FALSE(s.getDocumentEdits().isLocked());
    EXPECT_FALSE(s.isModified());
    EXPECT_TRUE(s.getDocumentEdits().canUndo()) << "a save keeps the history";
    EXPECT_EQ(listener.events,
              (std::vector<std::string> { "starting Saving\n" + path, "locked", "ended", "unlocked", "finished ok" }));

    // Another session opens what this one wrote.
    session.reset();
    auto& reopened = open();
    listener.events.clear();
    ASSERT_TRUE(reopened.startTask(TaskMode::loadProject, path));
    waitForTask();
    EXPECT_TRUE(listener.saw("replaced"));
    EXPECT_TRUE(listener.saw("finished ok"));
    EXPECT_EQ(reopened.getDocumentPath(), juce::String(path));
    EXPECT_FALSE(reopened.isModified());
    EXPECT_EQ(reopened.getInstrument().name, "Choir");
    ASSERT_EQ(reopened.getInstrument().groups.size(), 2u);
    EXPECT_EQ(reopened.getInstrument().groups[1]->name, "Pads");
}

TEST_F(DocumentSessionTest, ADamagedFileLeavesANewUsableInstrument)
{
    auto& s = open();
    files.write("Broken.vx2", { 'n', 'o', 't', ' ', 'a', ' ', 'p', 'r', 'o', 'j', 'e', 'c', 't' });
    s.setDocumentPath("/songs/Before.vx2");
    ASSERT_TRUE(s.startTask(TaskMode::loadProject, files.native("Broken.vx2")));
    waitForTask();
    EXPECT_TRUE(listener.saw("finished failed"));
    EXPECT_TRUE(listener.saw("replaced"));
    EXPECT_TRUE(s.getDocumentPath().isEmpty()) << "the new instrument has no file";
    EXPECT_EQ(s.getInstrument().groups.size(), 1u);
    EXPECT_FALSE(s.isModified());
    EXPECT_FALSE(s.getDocumentEdits().isLocked());
}

TEST_F(DocumentSessionTest, AnImportIsAnUnsavedChangeWithoutHistory)
{
    auto& s = open();
    addGroup("Pads");
    const auto sfz = files.write("kit.sfz", { '<', 'r', 'e', 'g', 'i', 'o', 'n', '>', ' ', 's', 'a', 'm', 'p',
                                              'l', 'e', '=', 't', 'o', 'n', 'e', '.', 'w', 'a', 'v', '\n' });
    writeSample("tone.wav");
    ASSERT_TRUE(s.startTask(TaskMode::importText, files.native("kit.sfz")));
    EXPECT_FALSE(s.getDocumentEdits().canUndo()) << "the import replaces what the history names";
    waitForTask();
    EXPECT_TRUE(listener.saw("finished ok"));
    EXPECT_TRUE(listener.saw("replaced"));
    EXPECT_TRUE(s.isModified());
    EXPECT_EQ(s.getInstrument().groups.size(), 3u) << "appended to the groups there were";
}

TEST_F(DocumentSessionTest, TheRecoveryCopyIsWrittenOnlyForNewChanges)
{
    auto& s = open();
    s.writeRecoveryCopy();
    EXPECT_FALSE(RecoveryCopy::exists()) << "an unmodified document has nothing to recover";

    s.setDocumentPath("/songs/Song.vx2");
    addGroup("Pads");
    s.writeRecoveryCopy();
    ASSERT_TRUE(RecoveryCopy::exists());
    EXPECT_EQ(RecoveryCopy::storedDocumentPath(), "/songs/Song.vx2");

    // Nothing changed since: the copy is not written again.
    const auto written = RecoveryCopy::projectFile().getLastModificationTime();
    RecoveryCopy::projectFile().setLastModificationTime(written - juce::RelativeTime::hours(1));
    s.writeRecoveryCopy();
    EXPECT_EQ(RecoveryCopy::projectFile().getLastModificationTime(), written - juce::RelativeTime::hours(1));

    s.close();
    EXPECT_FALSE(RecoveryCopy::exists()) << "a clean end leaves nothing to recover";
}

TEST_F(DocumentSessionTest, ARestoredCopyHasItsDocumentsPathAndIsModified)
{
    {
        RecordingListener writerListener;
        CDocumentSession writer(writerListener);
        writer.setDocumentPath("/songs/Song.vx2");
        auto group = std::make_unique<MGroup>();
        group->name = "Unsaved";
        writer.getDocumentEdits().perform(makeAddGroupEdit(std::move(group)), "Add Group");
        writer.writeRecoveryCopy();
        ASSERT_TRUE(RecoveryCopy::exists());

        auto& s = open();
        ASSERT_TRUE(s.restoreRecoveryCopy(RecoveryCopy::ownSlot()));
        waitForTask();
        EXPECT_TRUE(listener.saw("finished ok restored"));
        EXPECT_EQ(s.getDocumentPath(), "/songs/Song.vx2");
        EXPECT_TRUE(s.isModified()) << "the changes were never saved";
        ASSERT_EQ(s.getInstrument().groups.size(), 2u);
        EXPECT_EQ(s.getInstrument().groups[1]->name, "Unsaved");
        writer.close();
    }
}

TEST_F(DocumentSessionTest, AMissingSampleIsAskedForFromTheTaskThread)
{
    const auto project = writeProject("Song.vx2");
    const juce::File moved(files.native("moved/tone.wav"));
    moved.getParentDirectory().createDirectory();
    ASSERT_TRUE(juce::File(files.native("tone.wav")).moveFileTo(moved));

    auto& s = open();
    listener.missingAnswer = juce::String(fromNativePath(moved.getFullPathName().toStdString()));
    ASSERT_TRUE(s.startTask(TaskMode::loadProject, project));
    waitForTask();
    ASSERT_EQ(listener.askedFor.size(), 1u);
    EXPECT_TRUE(juce::String(listener.askedFor[0]).endsWith("tone.wav"));
    ASSERT_EQ(s.getInstrument().groups.front()->samples.size(), 1u);
    EXPECT_TRUE(s.getInstrument().groups.front()->samples.front()->loaded);
    EXPECT_GE(listener.lastProgress, 0.0f) << "the load's progress reached the message thread";
}
