#pragma once

#include "model/MissingSampleSearch.h"
#include "model/VXNDelegate.h"

#include <stdexcept>
#include <string>
#include <vector>

// A command line the tool cannot make sense of (exit status 2).
struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// A command that could not do its work (exit status 1).
struct CommandError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The stored (backslash) form of a path given on the command line, made
// absolute against the working folder.
std::string storedPathFromArgument(const std::string& argument);
// The native absolute path of a command-line argument.
std::string nativePathFromArgument(const std::string& argument);

// Takes the value after an option such as --name; throws UsageError when it
// is missing.
std::string optionValue(const std::vector<std::string>& args, size_t& index);
// Parses "LO-HI" of MIDI values 0..127.
void parseRange(const std::string& text, const char* what, int& low, int& high);
// Parses a whole number within [minimum, maximum].
long long parseInteger(const std::string& text, const char* what, long long minimum, long long maximum);

// Answers the engine's and the reader's questions without a user: progress
// on stderr when it is a terminal, missing samples searched for under a
// given folder, never an interactive prompt.
class CliDelegate : public VXNDelegate
{
public:
    explicit CliDelegate(std::string samplesFolder = {}, bool showProgress = false);

    bool loadProgress(float fraction, const char* groupName, const char* samplePath) override;
    bool saveProgress(float fraction, const char* groupName, const char* samplePath) override;
    void activeGroupsChanged() override {}
    void locateSample(const char* missingPath, char result[512]) override;
    void instrumentUpdated() override {}

    void finishProgress();
    // Paths asked for that no search found (or found only as the file that
    // could not be loaded), in the order asked.
    const std::vector<std::string>& missingSamples() const { return missing_; }

private:
    void progress(const char* verb, float fraction);

    MissingSampleSearch search_;
    bool showProgress_;
    bool progressShown_ = false;
    std::vector<std::string> missing_;
};

// True when stderr is a terminal (progress bars are drawn only then).
bool stderrIsTerminal();
// Draws a one-line progress bar on stderr.
void drawProgressBar(const char* label, double fraction);
