#pragma once

#include <juce_core/juce_core.h>

// A stand-in for the desktop's xdg-open, put first on PATH for the life of
// the object: it writes how many arguments it got and each argument on a line
// of its own into a record file, so a test sees exactly what was started.
class RecordingOpener
{
public:
    // exitStatus: what the script ends with (xdg-open ends with 3 when it
    // finds no viewer).
    explicit RecordingOpener(int exitStatus = 0)
    {
        folder.createDirectory();
        const auto script = folder.getChildFile("xdg-open");
        script.replaceWithText("#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >> '"
                                   + record.getFullPathName() + "'\nexit " + juce::String(exitStatus) + "\n",
                               false, false, "\n");
        script.setExecutePermission(true);
        previousPath = juce::SystemStats::getEnvironmentVariable("PATH", {});
        setPath(folder.getFullPathName() + ":" + previousPath);
    }

    ~RecordingOpener()
    {
        setPath(previousPath);
        folder.deleteRecursively();
        record.deleteFile();
    }

    // Lines the opener recorded, after waiting for the first at most timeoutMs.
    juce::StringArray waitForRecord(int timeoutMs = 5000) const
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
        while (!record.existsAsFile() && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep(20);
        juce::Thread::sleep(50); // the script writes its lines in one go; let it finish
        return recorded();
    }

    juce::StringArray recorded() const
    {
        juce::StringArray lines;
        if (record.existsAsFile())
            lines.addLines(record.loadFileAsString().trimEnd());
        return lines;
    }

    // PATH without the recording opener or any other xdg-open.
    static void setPath(const juce::String& path) { ::setenv("PATH", path.toRawUTF8(), 1); }

private:
    juce::File folder = juce::File::createTempFile("opener");
    juce::File record = juce::File::createTempFile("opened");
    juce::String previousPath;
};
