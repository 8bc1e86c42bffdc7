#pragma once

#include <juce_core/juce_core.h>

// What the update server's answer means, and the text the user is shown.
namespace UpdateAnswer
{
// The version the editor compares with the server's (the one its About box shows).
inline constexpr const char* editorVersion = "2.70";
// Fixed path of the update endpoint on the server.
inline constexpr const char* endpointPath = "/download/zpk/update.php";

enum class Verdict
{
    unreachable, // no answer, an error page, or no version number
    outOfDate,
    upToDate
};

// statusCode is the HTTP status, 0 when no answer came. An answer counts only
// when it begins with a version number: anything else (an error page, an
// empty body) is a failure, never "up to date".
Verdict judge(int statusCode, const juce::String& answer);

// The message box text for a verdict; the out-of-date text names the
// server's version, never the rest of its answer.
juce::String messageFor(Verdict verdict, const juce::String& answer);
} // namespace UpdateAnswer
