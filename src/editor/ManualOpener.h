#pragma once

#include <juce_core/juce_core.h>

// Opens the manual with the desktop's default PDF viewer. On Linux the viewer
// is started through xdg-open, found on PATH, with the manual's path as its
// one argument (no shell, so no quoting is needed for spaces).
class ManualOpener
{
public:
    ManualOpener();
    ~ManualOpener();

    // The manual beside the running program.
    static juce::File besideExecutable();

    // Starts the viewer on pdf. Returns an empty text when the viewer was
    // started, otherwise the message to show the user.
    juce::String open(const juce::File& pdf);

    // The messages open returns.
    static juce::String missingMessage(const juce::File& pdf);
    static juce::String notStartedMessage(const juce::File& pdf);

private:
    // The viewers started; kept so that their exit status is collected.
    juce::OwnedArray<juce::ChildProcess> viewers;
};
