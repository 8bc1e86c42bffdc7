#pragma once

// Runs a program as a user would, and waits for the status it ends with.
#include "support/ChildRun.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <string>
#include <vector>

struct ToolRun
{
    int status; // the exit status; -1 when a signal ended the program or it did not end in time
    std::string output; // stdout and stderr together, or stdout alone when asked
};

// The program is found on PATH unless the first word is a path.
inline ToolRun runProgram(const std::vector<std::string>& argv, bool keepStderr = true)
{
    ChildConditions conditions;
    conditions.keepStderr = keepStderr;
    ChildRun child(argv, conditions);
    if (child.pid() < 0)
        return { -1, "could not start" };
    // Long enough for a render under the sanitizers on a loaded machine.
    if (!child.wait(std::chrono::minutes(5)))
        return { -1, child.output() + "\n(did not end within 5 minutes)" };
    auto output = child.output();
    if (const int signal = child.endingSignal(); signal != 0)
        output += "\n(ended by signal " + std::to_string(signal) + ")";
    return { child.exitStatus(), output };
}

// A command as JUCE holds it, as the words runProgram and vorla take.
inline std::vector<std::string> wordsOf(const juce::StringArray& command)
{
    std::vector<std::string> words;
    for (const auto& word : command)
        words.push_back(word.toStdString());
    return words;
}
