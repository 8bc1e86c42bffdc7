#include "editor/ManualOpener.h"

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
    return "Unable to open the manual with the desktop's PDF viewer:\n" + pdf.getFullPathName();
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
