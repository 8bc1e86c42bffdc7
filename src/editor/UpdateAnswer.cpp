/*
 * Judges the update server's reply and words the result for the user. judge must come first, since
 * messageFor trusts the verdict it is given and takes the version from the answer again.
 */
#include "editor/UpdateAnswer.h"

namespace UpdateAnswer
{
namespace
{
bool beginsWithNumber(const juce::String& text)
{
    const auto first = text[0];
    if (juce::CharacterFunctions::isDigit(first))
        return true;
    // ".5" counts as a number but "." alone does not: text[1] is then the terminating null.
    return first == '.' && juce::CharacterFunctions::isDigit(text[1]);
}

// The version number the answer begins with: digits and dots.
juce::String leadingVersion(const juce::String& answer)
{
    // An answer of "2.80 beta" gives "2.80".
    return answer.trimStart().initialSectionContainingOnly("0123456789.");
}
} // namespace

Verdict judge(int statusCode, const juce::String& answer)
{
    const auto text = answer.trimStart();
    // A status of 0, for no answer, fails the range test too.
    if (statusCode < 200 || statusCode >= 300 || text.isEmpty() || answer.contains("404 Not Found") ||
        !beginsWithNumber(text))
        return Verdict::unreachable;

    // Compared in single precision, so 2.7 and 2.70 are the same version.
    const auto own = static_cast<float>(juce::String(editorVersion).getDoubleValue());
    // Only the leading number is read, as a decimal: "2.8 beta" gives 2.8, which is above 2.70 and
    // so out of date.
    const auto latest = static_cast<float>(text.getDoubleValue());
    return own < latest ? Verdict::outOfDate : Verdict::upToDate;
}

juce::String messageFor(Verdict verdict, const juce::String& answer)
{
    switch (verdict)
    {
    case Verdict::outOfDate:
        return "You are out of date, a newer version is available: " + leadingVersion(answer) +
               "\nGo to update website now?";
    case Verdict::upToDate:
        return juce::String("You are using the latest version: ") + editorVersion;
    case Verdict::unreachable:
        break;
    }
    return "Unable to reach update server.";
}
} // namespace UpdateAnswer
