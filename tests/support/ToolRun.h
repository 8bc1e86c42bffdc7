/*
 * Starts the tool as a child process with the given arguments, blocks until it ends, and returns
 * its exit code with all it printed.
 */
#pragma once

// Runs the command-line tool as a user would.
#include "TestLocations.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

struct ToolRun
{
    // The tool's exit code, or -1 when it could not be started.
    int status;
    std::string output; // stdout and stderr together
};

inline ToolRun vorla(const std::vector<std::string>& args)
{
    juce::StringArray command;
    command.add(VORLA_CLI_PATH);
    for (const auto& a : args)
        command.add(juce::String::fromUTF8(a.c_str()));
    juce::ChildProcess process;
    if (!process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return { -1, "could not start" };
    // Drained before the wait, since a full pipe would stall the tool.
    const std::string output = process.readAllProcessOutput().toStdString();
    process.waitForProcessToFinish(60000);
    return { static_cast<int>(process.getExitCode()), output };
}
