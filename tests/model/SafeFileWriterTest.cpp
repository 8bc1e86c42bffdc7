// Every writer of the model, against every hostile target; kills, signals
// and concurrent writers.
#include "model/MInstrument.h"
#include "model/SafeFileOutputStream.h"
#include "model/SafeFileWriter.h"
#include "model/TemporaryCleanup.h"
#include "model/VXNWriter.h"
#include "support/ChildRun.h"
#include "support/HostileTargets.h"
#include "support/TempFolder.h"
#include "support/WavBuilder.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <thread>

namespace
{
using Writer = std::function<bool(const std::string& nativeTarget, std::string& reason)>;

// One way of writing a file. The name appears in the trace of a failure and the extension is given
// to the targets; write() returns success and leaves the cause of a failure in reason.
struct NamedWriter
{
    const char* name;
    std::string extension;
    Writer write;
};

// The bytes follow from size and seed alone, so expected content can be made again instead of
// kept; seed 7 starts 7, 20, 33. The i / 251 term shifts the sequence, which would otherwise
// repeat every 256 bytes and could hide a displaced block.
std::vector<uint8_t> pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 13 + i / 251);
    return bytes;
}

// Looks only at the folder itself, not below it. The order of the names is unspecified, so callers
// should compare lists of at most one name or sort them.
std::vector<std::string> temporariesIn(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        long pid = 0;
        if (parseTemporaryName(entry.path().filename().string(), pid))
            found.push_back(entry.path().filename().string());
    }
    return found;
}

// The writers a user's files go through, each with a full instrument.
struct SafeFileWriting : ::testing::Test
{
    // Declared before the instrument and so destroyed after it: the folder outlives whatever the
    // instrument still uses in it.
    TempFolder temp;
    MInstrument instrument;

    void SetUp() override
    {
        // Unprivileged children must reach the case folders.
        chmod(temp.native("").c_str(), 0755);
        instrument.params.activeDiskStreaming = instrument.params.diskStreaming = 0;
        // Samples for 4000 frames of two channels. From index 1058 on, i * 31 exceeds 32767 and
        // the cast wraps it to negative values, so the audio covers both signs.
        std::vector<int16_t> values(2 * 4000);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<int16_t>(i * 31);
        const std::string audio = temp.write("inputs/a.wav", WavBuilder().pcm16(2).data16(values).bytes());
        chmod(temp.native("inputs").c_str(), 0755);
        auto sample = std::make_unique<MSample>(&instrument, audio);
        // A fatal failure in SetUp() keeps the test body from running on an instrument without
        // audio.
        ASSERT_TRUE(sample->loaded);
        instrument.addSample(instrument.groups.front().get(), std::move(sample));
    }

    // Some of the entries capture this, so the list must not outlive the fixture. The two
    // writeVXN() entries differ in the third argument; with true, the writing also depends on the
    // sample's audio file, as the test that removes that file shows.
    std::vector<NamedWriter> writers()
    {
        return {
            { "bytes", ".bin",
              [](const std::string& target, std::string& reason)
              {
                  const auto bytes = pattern(65536, 7);
                  return writeFileSafely(target, bytes.data(), bytes.size(), &reason);
              } },
            { "project", ".vx2",
              [this](const std::string& target, std::string& reason)
              { return writeVXN(instrument, fromNativePath(target), false, &reason); } },
            { "instrument", ".vxn",
              [this](const std::string& target, std::string& reason)
              { return writeVXN(instrument, fromNativePath(target), true, &reason); } },
            { "framework stream (layout XML)", ".xml",
              [](const std::string& target, std::string& reason)
              {
                  juce::XmlElement layout("LAYOUT");
                  for (int i = 0; i < 200; ++i)
                      layout.createNewChildElement("CONTROL")->setAttribute("name", "knob " + juce::String(i));
                  SafeFileWriter file(target);
                  // If opening fails, nothing is streamed, and the reason is still taken from the
                  // writer below.
                  bool written = file.open();
                  if (written)
                  {
                      SafeFileOutputStream stream(file);
                      layout.writeTo(stream);
                      // writeTo() returns nothing, so the result of commit() decides whether the
                      // whole writing counts as done.
                      written = file.commit();
                  }
                  reason = file.failureReason();
                  return written;
              } },
        };
    }
};
} // namespace

TEST_F(SafeFileWriting, EveryWriterHandlesEveryHostileTarget)
{
    const std::vector<uint8_t> old = pattern(300, 99);
    // Counted up for each pair of writer and target, so no case sees files left by another.
    int folderNumber = 0;
    for (const NamedWriter& writer : writers())
        for (const HostileTarget& target : hostileTargets())
        {
            SCOPED_TRACE(std::string(writer.name) + " writing to " + target.name);
            tryHostileTarget(target, temp.native("case" + std::to_string(++folderNumber)), old, writer.extension,
                             [&](const std::string& path)
                             {
                                 std::pair<bool, std::string> result;
                                 // Dropped privileges or a file size limit would stay with this
                                 // process for the rest of the run, so such cases go to a child. A
                                 // limit of 0 is a real one; only a negative value means none.
                                 if (target.conditions.unprivileged || target.conditions.fileSizeLimit >= 0)
                                     return runInChild(target.conditions, [&](std::string& reason)
                                                       { return writer.write(path, reason); });
                                 result.first = writer.write(path, result.second);
                                 return result;
                             });
        }
}

TEST_F(SafeFileWriting, ReplacedFileKeepsItsPermissionsAndNewFilesGetTheUsualOnes)
{
    const std::string kept = temp.native("kept.bin");
    hostile::put(kept, pattern(10, 1));
    // Differs from the 0644 that a new file gets below, so a file created afresh in place of the
    // old one would be noticed.
    chmod(kept.c_str(), 0640);
    // Root replacing someone else's file leaves it theirs.
    const bool givenAway = geteuid() == 0 && chown(kept.c_str(), 65534, 65534) == 0;
    const auto bytes = pattern(100, 2);
    ASSERT_TRUE(writeFileSafely(kept, bytes.data(), bytes.size()));
    EXPECT_EQ(TempFolder::read(kept), bytes);
    struct stat st;
    ASSERT_EQ(stat(kept.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission and special bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (givenAway)
    {
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }

    // The umask belongs to the whole process and could be anything, so it is fixed for this one
    // write and then put back. With 022 a new file asked for as 0666 comes out as 0644.
    const mode_t previous = umask(022);
    const std::string fresh = temp.native("fresh.bin");
    ASSERT_TRUE(writeFileSafely(fresh, bytes.data(), bytes.size()));
    umask(previous);
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(SafeFileWriting, ContentThatCannotBeMadeLeavesTheOldFileAndSaysWhy)
{
    const std::string target = temp.native("p.vxn");
    hostile::put(target, pattern(50, 3));
    std::string reason;
    EXPECT_FALSE(writeFileSafely(
        target,
        [](SafeFileWriter& file)
        {
            // Some content is written before the failure, so the checks show that a partial file
            // neither reaches the target nor stays behind as a temporary.
            const auto half = pattern(1000, 4);
            file.write(half.data(), half.size());
            file.fail("the source went away");
            return false;
        },
        &reason));
    EXPECT_EQ(reason, "the source went away");
    EXPECT_EQ(TempFolder::read(target), pattern(50, 3));
    EXPECT_TRUE(temporariesIn(temp.native("")).empty());

    // An instrument whose audio has gone names the audio file.
    std::filesystem::remove(temp.native("inputs/a.wav"));
    // Fails while the content is being made, since the audio is needed for it, so the old target
    // must again be intact.
    EXPECT_FALSE(writeVXN(instrument, fromNativePath(target), true, &reason));
    EXPECT_NE(reason.find(temp.native("inputs/a.wav")), std::string::npos) << reason;
    EXPECT_EQ(TempFolder::read(target), pattern(50, 3));
}

// A named temporary of a process killed outright stays until the next writer
// in that folder finds its process gone.
TEST_F(SafeFileWriting, TemporariesOfKilledProcessesAreRemovedByTheNextWriter)
{
    const std::string folder = temp.native("out");
    std::filesystem::create_directories(folder);
    const std::string target = folder + "/p.bin";
    hostile::put(target, pattern(40, 5));

    const pid_t child = fork();
    if (child == 0)
    {
        // A named temporary is asked for explicitly, because only one with a name in the folder
        // can outlast its process.
        SafeFileWriter file(target, SafeFileWriter::Temporary::named);
        // The flush moves the bytes out of the stdio buffer, so the file on disk is really half
        // written when the kill comes. SIGKILL cannot be caught, hence no destructor or handler
        // tidies up.
        const auto bytes = pattern(5000, 6);
        if (file.open() && file.write(bytes.data(), bytes.size()) && std::fflush(file.stream()) == 0)
            raise(SIGKILL);
        // Reached only when a step above failed. _exit() skips the exit handlers and destructors
        // copied from the parent, which would otherwise act on the parent's files.
        _exit(1);
    }
    int status = 0;
    // Besides giving the status, this reaps the child. Until then its process number would still
    // exist and the temporary would look as if its owner were alive.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto left = temporariesIn(folder);
    ASSERT_EQ(left.size(), 1u) << "the killed writer left no named temporary to clean up";
    EXPECT_EQ(left.front().find(".vorla-" + std::to_string(child) + "-"), 0u);
    // One of a process that is still running is not touched.
    const std::string running = ".vorla-" + std::to_string(getppid()) + "-abcdef";
    hostile::put(folder + "/" + running, pattern(10, 7));

    const auto bytes = pattern(100, 8);
    // An ordinary write to the same folder does the cleaning: the dead child's temporary goes, and
    // the one carrying a live process number stays.
    ASSERT_TRUE(writeFileSafely(target, bytes.data(), bytes.size()));
    EXPECT_EQ(temporariesIn(folder), std::vector<std::string> { running });
    EXPECT_EQ(TempFolder::read(target), bytes);
}

TEST_F(SafeFileWriting, TerminationSignalsRemoveNamedTemporaries)
{
    for (int signal : { SIGTERM, SIGINT, SIGHUP })
    {
        SCOPED_TRACE(strsignal(signal));
        const std::string folder = temp.native("signal" + std::to_string(signal));
        std::filesystem::create_directories(folder);
        const std::string target = folder + "/p.vxn";
        hostile::put(target, pattern(70, 9));
        // Taken before the fork, so it holds the old target and no temporary.
        const auto before = hostile::snapshot(folder);

        const pid_t child = fork();
        if (child == 0)
        {
            // As in a program started by a user, whatever this test run inherited.
            std::signal(signal, SIG_DFL);
            // A blocked signal would only stay pending, and raise() would return instead of ending
            // the child.
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            // Has to come after the reset to SIG_DFL, which would otherwise replace the handler
            // installed here.
            removeTemporariesOnSignals();
            SafeFileWriter file(target, SafeFileWriter::Temporary::named);
            const auto bytes = pattern(5000, 10);
            // The signal is raised only once exactly one named temporary exists; without one, an
            // unchanged folder would prove nothing about its removal.
            if (file.open() && file.write(bytes.data(), bytes.size()) && std::fflush(file.stream()) == 0 &&
                temporariesIn(folder).size() == 1)
                raise(signal);
            _exit(1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child did not get as far as the signal";
        // After cleaning up, the process must still die of that same signal, so that whoever
        // started it sees the true cause.
        EXPECT_EQ(WTERMSIG(status), signal);
        // Equality covers both halves: the temporary is gone and the old target is untouched.
        EXPECT_EQ(hostile::snapshot(folder), before);
    }
}

TEST_F(SafeFileWriting, ConcurrentWritersLeaveOneCompleteFile)
{
    const std::string target = temp.native("shared.bin");
    // Different lengths and seeds, so that a file mixed from both, or cut short, equals neither.
    const auto first = pattern(3 << 20, 11);
    const auto second = pattern(2 << 20, 12);
    std::atomic<int> failures { 0 };
    const auto writeMany = [&](const std::vector<uint8_t>& bytes)
    {
        for (int i = 0; i < 8; ++i)
            if (!writeFileSafely(target, bytes.data(), bytes.size()))
                ++failures;
    };
    // std::thread copies its arguments unless they are wrapped in std::cref. The vectors outlive
    // both joins, so the references stay valid.
    std::thread a(writeMany, std::cref(first));
    std::thread b(writeMany, std::cref(second));
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    const auto result = TempFolder::read(target);
    // Which writer finishes last is left open, so either content is accepted, but only as a whole.
    EXPECT_TRUE(result == first || result == second) << "the file is a mixture of both writers";
    EXPECT_TRUE(temporariesIn(temp.native("")).empty());
}

TEST(TemporaryNames, AreShortAndRecognisedOnlyInTheirOwnPattern)
{
    const std::string name = makeTemporaryName();
    long pid = 0;
    ASSERT_TRUE(parseTemporaryName(name, pid));
    EXPECT_EQ(pid, getpid());
    EXPECT_LE(name.size(), 24u); // its own short name, however long the target's is
    // Near misses, each wrong in one way or another, such as a suffix that is too short, no
    // leading dot, a missing or non-numeric process number, a slash in the suffix, or process
    // number 0. Accepting one could make the cleanup delete a file that is not a temporary.
    for (const char* other : { ".vorla-12-abc", "vorla-12-abcdef", ".vorla--abcdef", ".vorla-1x-abcdef",
                               ".vorla-12-abc/ef", "p.vxn.saving-abcdef", ".vorla-0-abcdef" })
        EXPECT_FALSE(parseTemporaryName(other, pid)) << other;
}
