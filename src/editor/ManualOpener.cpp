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
ManualOpener::~ManualOpener() = default;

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

juce::String ManualOpener::open(const juce::File& pdf)
{
    if (!pdf.existsAsFile())
        return missingMessage(pdf);

#if JUCE_LINUX || JUCE_BSD
    // Viewers started earlier have usually ended by now; asking collects them.
    for (int i = viewers.size(); --i >= 0;)
        if (!viewers[i]->isRunning())
            viewers.remove(i);
    if (!isOnPath("xdg-open"))
        return notStartedMessage(pdf);
    auto process = std::make_unique<juce::ChildProcess>();
    // No output is read, so none is captured: a chatty viewer must not block
    // on a full pipe.
    if (!process->start(juce::StringArray { "xdg-open", pdf.getFullPathName() }, 0))
        return notStartedMessage(pdf);
    viewers.add(process.release());
    return {};
#else
    return pdf.startAsProcess() ? juce::String() : notStartedMessage(pdf);
#endif
}
