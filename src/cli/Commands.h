#pragma once

#include <string>
#include <vector>

// Each command takes its arguments (without the command name), writes its
// output, and returns the exit status; errors are thrown as UsageError or
// CommandError.
int runInfo(const std::vector<std::string>& args);
int runNew(const std::vector<std::string>& args);
int runImportExs(const std::vector<std::string>& args);
int runImportSfz(const std::vector<std::string>& args);
int runImportDecent(const std::vector<std::string>& args);
int runExport(const std::vector<std::string>& args);
// The project as an SFZ file or a DecentSampler preset in a folder with its
// samples and a fidelity report.
int runExportSfz(const std::vector<std::string>& args);
int runExportDecent(const std::vector<std::string>& args);
int runRender(const std::vector<std::string>& args);
// Exit status 1 when the mapping check found something.
int runCheck(const std::vector<std::string>& args);
// Edits parameters of a project by name; the file is left untouched on error.
int runSet(const std::vector<std::string>& args);
// Prints the seam of every looped sample, worst first; exit status 1 when one
// is above --max.
int runLoops(const std::vector<std::string>& args);
// Prints the description of every parameter field.
int runParams(const std::vector<std::string>& args);
