#include "cli/CliSupport.h"

#include "files/SamplePaths.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

std::string nativePathFromArgument(const std::string& argument)
{
    // A relative argument is resolved against the working folder; an absolute one is kept.
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argument.c_str()));
    return file.getFullPathName().toStdString();
}

std::string storedPathFromArgument(const std::string& argument)
{
    return fromNativePath(nativePathFromArgument(argument));
}

std::string optionValue(const std::vector<std::string>& args, size_t& index)
{
    if (index + 1 >= args.size())
        throw UsageError("option " + args[index] + " needs a value");
    // Leaves index on the value, so the caller's own increment moves on to the next argument.
    return args[++index];
}

long long parseInteger(const std::string& text, const char* what, long long minimum, long long maximum)
{
    size_t used = 0;
    long long value = 0;
    try
    {
        value = std::stoll(text, &used, 10);
    }
    catch (const std::exception&)
    {
        // Text without a number and a number too large for long long both arrive here; zero marks
        // them as refused.
        used = 0;
    }
    // used must reach the end of the text: "12x" stops at 2 of 3 characters and is refused.
    if (used == 0 || used != text.size() || value < minimum || value > maximum)
        throw UsageError(std::string(what) + " must be a whole number from " + std::to_string(minimum) + " to "
                         + std::to_string(maximum) + ", not \"" + text + "\"");
    return value;
}

void parseRange(const std::string& text, const char* what, int& low, int& high)
{
    // Splits at the first dash, so "36-96" gives 36 and 96. "-5" is refused here, "36-" by
    // parseInteger, which gets an empty text.
    const auto dash = text.find('-');
    if (dash == std::string::npos || dash == 0)
        throw UsageError(std::string(what) + " must be LO-HI, not \"" + text + "\"");
    low = static_cast<int>(parseInteger(text.substr(0, dash), what, 0, 127));
    high = static_cast<int>(parseInteger(text.substr(dash + 1), what, 0, 127));
}

bool stderrIsTerminal()
{
    return isatty(fileno(stderr)) == 1;
}

void drawProgressBar(const char* label, double fraction)
{
    constexpr int kWidth = 30;
    const double f = std::clamp(fraction, 0.0, 1.0);
    const int filled = static_cast<int>(f * kWidth);
    // The carriage return redraws the same line. A fraction of 0.5 gives 15 marks, 15 spaces and
    // 50%. The literal limits the marks, so a larger kWidth needs a longer one.
    std::fprintf(stderr, "\r%-10s [%.*s%*s] %3d%%", label, filled, "##############################", kWidth - filled,
                 "", static_cast<int>(f * 100.0));
    std::fflush(stderr);
}

CliDelegate::CliDelegate(std::string samplesFolder, bool showProgress)
    : search_(std::move(samplesFolder)), showProgress_(showProgress && stderrIsTerminal())
{
}

void CliDelegate::progress(const char* verb, float fraction)
{
    if (!showProgress_)
        return;
    drawProgressBar(verb, fraction);
    progressShown_ = true;
}

void CliDelegate::finishProgress()
{
    // Ends the line only if a bar was drawn; the reset makes a repeated call harmless.
    if (progressShown_)
        std::fputc('\n', stderr);
    progressShown_ = false;
}

bool CliDelegate::loadProgress(float fraction, const char*, const char*)
{
    progress("loading", fraction);
    return true;
}

bool CliDelegate::saveProgress(float fraction, const char*, const char*)
{
    progress("saving", fraction);
    return true;
}

void CliDelegate::locateSample(const char* missingPath, char result[512])
{
    // An empty result means no answer, so set it before anything else. A null or empty missingPath
    // asks for the last folder searched instead of a sample.
    result[0] = '\0';
    std::string answer;
    if (missingPath == nullptr || missingPath[0] == '\0')
        answer = search_.lastFolder().empty() ? std::string() : fromNativePath(search_.lastFolder());
    else
        answer = search_.find(missingPath);
    // A file that exists but could not be loaded is no replacement for itself.
    if (missingPath != nullptr && answer == missingPath)
        answer.clear();
    if (answer.empty() && missingPath != nullptr && missingPath[0] != '\0')
        missing_.emplace_back(missingPath);
    // The terminator needs a byte too: 511 characters fit, 512 do not and leave the result empty.
    if (answer.size() < 512)
        std::memcpy(result, answer.c_str(), answer.size() + 1);
}
