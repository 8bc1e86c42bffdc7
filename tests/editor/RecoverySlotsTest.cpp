// Every running editor has a recovery slot of its own: another live editor's
// copy is never offered, written over or removed; once that editor is gone
// its copy is offered to one start only.
#include "EditorWindowFixture.h"
#include "editor/RecoveryCopy.h"
#include "files/SamplePaths.h"
#include "model/VXNWriter.h"
#include "support/HostileReads.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Another editor: a process that holds a slot's lock until it is ended.
class OtherEditor
{
public:
    explicit OtherEditor(const RecoveryCopy::Slot& slot)
    {
        const auto lockPath = slot.lockFile().getFullPathName().toStdString();
        int ready[2], stop[2];
        if (pipe(ready) != 0 || pipe(stop) != 0)
            return;
        pid = fork();
        if (pid == 0)
        {
            // Only system calls between fork and exit; the pipes' other ends
            // are closed so that the test's close is seen.
            ::close(ready[0]);
            ::close(stop[1]);
            const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
            const char answer = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
            (void)::write(ready[1], &answer, 1);
            char ignored;
            (void)::read(stop[0], &ignored, 1); // until the test closes its end
            _exit(0);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        stopFd = stop[1];
        char answer = '0';
        locked = ::read(ready[0], &answer, 1) == 1 && answer == '1';
        ::close(ready[0]);
    }
    ~OtherEditor() { end(); }

    void end()
    {
        if (pid <= 0)
            return;
        ::close(stopFd);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }

    bool locked = false;

private:
    pid_t pid = 0;
    int stopFd = -1;
};

class RecoverySlotsTest : public EditorWindowFixture
{
protected:
    // A copy in the slot as its editor writes it.
    static void writeCopy(const RecoveryCopy::Slot& slot, const std::string& documentPath, size_t groups)
    {
        slot.projectFile().getParentDirectory().createDirectory();
        MInstrument instrument;
        while (instrument.groups.size() < groups)
            instrument.groups.push_back(std::make_unique<MGroup>());
        ASSERT_TRUE(writeVXN(instrument, fromNativePath(slot.projectFile().getFullPathName().toStdString()), false));
        ASSERT_TRUE(slot.documentPathFile().replaceWithText(documentPath));
    }
};
} // namespace

TEST_F(RecoverySlotsTest, ALiveEditorsCopyIsNeitherOfferedNorTouched)
{
    const RecoveryCopy::Slot other("4242-17");
    writeCopy(other, "/songs/Other.vx2", 3);
    OtherEditor running(other);
    ASSERT_TRUE(running.locked);

    // This editor starts, works and quits while the other one runs.
    EXPECT_FALSE(RecoveryCopy::adoptOrphan()) << "offered while its editor runs";
    MInstrument mine;
    ASSERT_TRUE(RecoveryCopy::write(mine, "/songs/Mine.vx2"));
    EXPECT_NE(RecoveryCopy::ownSlot().id(), other.id());
    EXPECT_EQ(RecoveryCopy::storedDocumentPath(), "/songs/Mine.vx2");
    RecoveryCopy::remove();
    EXPECT_FALSE(RecoveryCopy::exists());
    EXPECT_TRUE(other.exists()) << "another editor's copy was removed";
    EXPECT_EQ(other.storedDocumentPath(), "/songs/Other.vx2");

    // The other editor crashes: its copy is offered now, to one start only.
    running.end();
    const auto orphan = RecoveryCopy::adoptOrphan();
    ASSERT_TRUE(orphan);
    EXPECT_EQ(orphan->id(), other.id());
    EXPECT_EQ(orphan->storedDocumentPath(), "/songs/Other.vx2");
    OtherEditor secondStart(other);
    EXPECT_FALSE(secondStart.locked) << "two starts offer the same copy";
    secondStart.end();

    // A clean end of the editor that adopted it removes it.
    RecoveryCopy::remove();
    EXPECT_FALSE(other.exists());
    EXPECT_TRUE(RecoveryCopy::slotsWithCopies().empty());
}

TEST_F(RecoverySlotsTest, TheNewestOrphanIsOfferedFirstAndTheOthersWait)
{
    const RecoveryCopy::Slot older("100-1"), newer("200-2");
    writeCopy(older, "/songs/Older.vx2", 1);
    writeCopy(newer, "/songs/Newer.vx2", 1);
    older.projectFile().setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::hours(1));

    const auto first = RecoveryCopy::adoptOrphan();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id(), newer.id());
    RecoveryCopy::remove();
    EXPECT_FALSE(newer.exists());

    const auto second = RecoveryCopy::adoptOrphan();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->id(), older.id());
    RecoveryCopy::setAside(); // could not be read: kept, never offered again
    EXPECT_FALSE(RecoveryCopy::adoptOrphan());
    EXPECT_TRUE(settingsFolder().getChildFile("damaged-recovery-100-1.vx2").existsAsFile());
}

namespace
{
class HostileRecoveryPath : public RecoverySlotsTest, public ::testing::WithParamInterface<HostileRead>
{
};
} // namespace

// The stored path of an orphaned copy is read only from a small regular file.
TEST_P(HostileRecoveryPath, ReadsAsNoPath)
{
    const RecoveryCopy::Slot orphan("300-3");
    writeCopy(orphan, "", 1);
    orphan.documentPathFile().deleteFile();
    GetParam().make(orphan.documentPathFile().getFullPathName().toStdString());
    EXPECT_TRUE(answersInChild(10, [&] { return orphan.storedDocumentPath().isEmpty(); }));
}

INSTANTIATE_TEST_SUITE_P(RecoveryCopy, HostileRecoveryPath, ::testing::ValuesIn(hostileReads()),
                         [](const auto& info) { return std::string(info.param.name); });
