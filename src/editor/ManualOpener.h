#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// Opens the manual with the desktop's default PDF viewer. On Linux the viewer
// is started through xdg-open, found on PATH, with the manual's path as its
// one argument (no shell, so no quoting is needed for spaces). xdg-open that
// finds no viewer ends with a failure status, which is reported afterwards
// through onViewerFailed on the message thread.
class ManualOpener : private juce::Timer
{
public:
    ManualOpener();
    ~ManualOpener() override;

    // Called with the message to show when a started viewer ends in failure.
    std::function<void(const juce::String& message)> onViewerFailed;

    // The manual beside the running program.
    static juce::File besideExecutable();

    // Starts the viewer on pdf. Returns an empty text when the viewer was
    // started, otherwise the message to show the user.
    juce::String open(const juce::File& pdf);

    // The messages open returns.
    static juce::String missingMessage(const juce::File& pdf);
    static juce::String notStartedMessage(const juce::File& pdf);
    static juce::String viewerFailedMessage(const juce::File& pdf, juce::uint32 exitStatus);

private:
    void timerCallback() override;

    // The viewers started, each with its manual; kept so that their exit
    // status is collected and read.
    struct Viewer
    {
        juce::ChildProcess process;
        juce::File pdf;
    };
    std::vector<std::unique_ptr<Viewer>> viewers;
};
