#pragma once

// Runs the command-line tool as a user would.
#include "support/ProgramRun.h"
#include "TestLocations.h"

inline ToolRun vorla(const std::vector<std::string>& args)
{
    std::vector<std::string> argv { VORLA_CLI_PATH };
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv);
}
