#pragma once

#include <map>
#include <string>
#include <vector>
#include <sys/types.h>

// The real editor program, started as a user starts it, with the
// environment of the scenario (HOME, PATH, the sound server). It is killed
// when this object goes, whatever the test's outcome.
class EditorProcess
{
public:
    EditorProcess(const std::string& program, const std::vector<std::string>& arguments,
                  const std::map<std::string, std::string>& environment, const std::string& workingFolder);
    ~EditorProcess();
    EditorProcess(const EditorProcess&) = delete;
    EditorProcess& operator=(const EditorProcess&) = delete;

    bool started() const { return pid > 0; }
    bool isRunning();
    // Waits for the program to end by itself; false if it still runs.
    bool waitForExit(int timeoutMs);
    void killHard(); // SIGKILL, as a crash or a power cut ends it

private:
    pid_t pid = 0;
    bool ended = false;
};

// The environment of this process with some variables replaced (an empty
// value removes the variable).
std::map<std::string, std::string> environmentWith(const std::map<std::string, std::string>& changes);
