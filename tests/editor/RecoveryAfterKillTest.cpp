// The real editor is killed with SIGKILL while it holds unsaved changes; the
// next start offers the recovery copy, and restoring it brings the changes
// back under the document's own path. Keys reach the editor through the X
// server (xdotool), as a user's would.
#include "DocumentFixture.h"
#include "editor/RecoveryCopy.h"
#include "model/VXNReader.h"
#include "TestLocations.h"

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
std::string output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr)
            text += buffer;
        pclose(pipe);
    }
    return text;
}

// The ids of the windows whose title matches the pattern.
juce::StringArray windowsNamed(const std::string& pattern)
{
    return juce::StringArray::fromLines(juce::String(output("xdotool search --name '" + pattern + "' 2>/dev/null")).trim());
}

void pressOn(const juce::String& window, const std::string& keys)
{
    if (window.isNotEmpty())
        output("xdotool windowactivate --sync " + window.toStdString() + " key --clearmodifiers " + keys +
               " 2>/dev/null");
}

class Editor
{
public:
    explicit Editor(const std::vector<std::string>& args)
    {
        std::vector<std::string> all { VORLA_EDITOR_PATH };
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            pid = 0;
    }
    ~Editor() { kill(); }
    void kill()
    {
        if (pid > 0)
        {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = 0;
        }
    }
    bool started() const { return pid > 0; }

private:
    pid_t pid = 0;
};

// Waits (answering every "Vorla Sampler Editor" box with Return on the way)
// until a main window with this title shows.
bool waitForMainWindow(const std::string& titlePattern, int seconds)
{
    for (int i = 0; i < seconds * 4; ++i)
    {
        for (const auto& box : windowsNamed("^Vorla Sampler Editor$"))
            pressOn(box, "Return");
        if (!windowsNamed(titlePattern).isEmpty() && windowsNamed("^Vorla Sampler Editor$").isEmpty())
            return true;
        juce::Thread::sleep(250);
    }
    return false;
}

// The copies the editors have written (not this test program's own slot).
std::vector<RecoveryCopy::Slot> copies()
{
    return RecoveryCopy::slotsWithCopies();
}

size_t groupsIn(const std::string& project)
{
    MInstrument read;
    return readVXN(read, fromNativePath(project)) ? read.groups.size() : 0;
}
} // namespace

using RecoveryAfterKillTest = DocumentFixture;

TEST_F(RecoveryAfterKillTest, NextStartRestoresTheEditsOfAKilledEditor)
{
    const auto project = writeProject("Song.vx2", 1, 1);
    ASSERT_EQ(groupsIn(project), 1u);
    {
        Editor first({ project });
        ASSERT_TRUE(first.started());
        ASSERT_TRUE(waitForMainWindow("^Song - Vorla Sampler Editor$", 30));
        pressOn(windowsNamed("^Song - Vorla Sampler Editor$")[0], "F2"); // Add Group
        for (int i = 0; i < 80 && copies().empty(); ++i)
            juce::Thread::sleep(250);
        ASSERT_EQ(copies().size(), 1u) << "no recovery copy after an edit";
        first.kill();
    }
    EXPECT_EQ(groupsIn(project), 1u);
    ASSERT_EQ(copies().size(), 1u);
    EXPECT_EQ(copies()[0].storedDocumentPath(), juce::String(project));

    Editor second({});
    ASSERT_TRUE(second.started());
    // Return restores; the restored document carries the project's name.
    ASSERT_TRUE(waitForMainWindow("^Song - Vorla Sampler Editor$", 30));
    // It is marked modified, so Ctrl+S writes the project itself.
    pressOn(windowsNamed("^Song - Vorla Sampler Editor$")[0], "ctrl+s");
    for (int i = 0; i < 80 && groupsIn(project) != 2; ++i)
        juce::Thread::sleep(250);
    EXPECT_EQ(groupsIn(project), 2u);
    // Saved: neither the editor's own copy nor the one it restored is left.
    for (int i = 0; i < 40 && !copies().empty(); ++i)
        juce::Thread::sleep(250);
    EXPECT_TRUE(copies().empty());
}
