#include "editor/SampleText.h"

#include "editor/EditorMessages.h"
#include "editor/PathText.h"
#include "files/MSoundFile.h"
#include "model/MSample.h"

juce::String samplePath(const MSample& sample)
{
    // The source's path is used only while no path is stored.
    if (sample.storedPath.empty() && sample.source != nullptr)
        return fromUtf8(sample.source->path());
    return fromUtf8(sample.storedPath);
}

juce::String sampleFileName(const MSample& sample)
{
    return lastPathComponent(samplePath(sample));
}
