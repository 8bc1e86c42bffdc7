#include "editor/ManualOpener.h"

#if JUCE_LINUX || JUCE_BSD
#include <unistd.h>

namespace
{
// A started process that cannot run its program still counts as started,
// so the program is looked for first, as the process will look for it.
bool isOnPath(const juce::String& program)
{
    const auto dirs = juce::StringArray::fromTokens(juce::SystemStats::getEnvironmentVariable("PATH", {}), ":", {});
    for (const auto& dir : dirs)
    {
        const auto candidate = juce::File::isAbsolutePath(dir) ? juce::File(dir).getChildFile(program) : juce::File();
        if (candidate.existsAsFile() && ::access(candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return true;
    }
    return false;
}
} // namespace
#endif

ManualOpener::ManualOpener() = default;
ManualOpener::~ManualOpener()
{
    stopTimer();
}

juce::File ManualOpener::besideExecutable()
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("document.pdf");
}

juce::String ManualOpener::missingMessage(const juce::File& pdf)
{
    return "The manual \"document.pdf\" was not found beside the program:\n" + pdf.getFullPathName();
}

juce::String ManualOpener::notStartedMessage(const juce::File& pdf)
{
    return "Unable to open the manual: the desktop's PDF viewer could not be started (xdg-open, from the "
           "package xdg-utils, is needed). The manual is:\n"
           + pdf.getFullPathName();
}

juce::String ManualOpener::viewerFailedMessage(const juce::File& pdf, juce::uint32 exitStatus)
{
    return "Unable to open the manual: no PDF viewer could show it (xdg-open ended with status "
           + juce::String(exitStatus) + "). Install a PDF viewer, or open the manual yourself:\n"
           + pdf.getFullPathName();
}

void ManualOpener::timerCallback()
{
    // Failures are gathered first: the report may run a modal loop that
    // comes back here.
    juce::StringArray failures;
    for (auto it = viewers.begin(); it != viewers.end();)
    {
        if ((*it)->process.isRunning())
        {
            ++it;
            continue;
        }
        if (const auto status = (*it)->process.getExitCode(); status != 0)
            failures.add(viewerFailedMessage((*it)->pdf, status));
        it = viewers.erase(it);
    }
    if (viewers.empty())
        stopTimer();
    for (const auto& message : failures)
        if (onViewerFailed)
            onViewerFailed(message);
}

juce::String ManualOpener::open(const juce::File& pdf)
{
    if (!pdf.existsAsFile())
        return missingMessage(pdf);

#if JUCE_LINUX || JUCE_BSD
    if (!isOnPath("xdg-open"))
        return notStartedMessage(pdf);
    auto viewer = std::make_unique<Viewer>();
    viewer->pdf = pdf;
    // No output is read, so none is captured: a chatty viewer must not block
    // on a full pipe.
    if (!viewer->process.start(juce::StringArray { "xdg-open", pdf.getFullPathName() }, 0))
        return notStartedMessage(pdf);
    viewers.push_back(std::move(viewer));
    // Its end is looked at now and then, never waited for.
    startTimer(200);
    return {};
#else
    return pdf.startAsProcess() ? juce::String() : notStartedMessage(pdf);
#endif
}
