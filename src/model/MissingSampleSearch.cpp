#include "model/MissingSampleSearch.h"

#include "engine/SamplePaths.h"

#include <juce_core/juce_core.h>

namespace
{
// The first file named name directly in folder, or (recursively) below it.
juce::File findIn(const juce::File& folder, const juce::String& name, bool recursive)
{
    if (name.isEmpty() || !folder.isDirectory())
        return {};
    const juce::File direct = folder.getChildFile(name);
    if (direct.existsAsFile())
        return direct;
    if (!recursive)
        return {};
    for (const auto& entry : juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFiles))
    {
        if (entry.getFile().getFileName() == name)
            return entry.getFile();
    }
    return {};
}
} // namespace

std::string MissingSampleSearch::fileNameOf(const std::string& path)
{
    const auto cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string MissingSampleSearch::find(const std::string& storedPath) const
{
    if (!isValidUtf8(storedPath))
        return {};
    const juce::String name = juce::String::fromUTF8(fileNameOf(storedPath).c_str());
    const std::string native = toNativePath(storedPath);
    juce::File found;
    if (!native.empty())
        found = findIn(juce::File(juce::String::fromUTF8(native.c_str())).getParentDirectory(), name, false);
    if (found == juce::File() && !lastFolder_.empty() && juce::File::isAbsolutePath(lastFolder_))
    {
        const juce::File last(juce::String::fromUTF8(lastFolder_.c_str()));
        found = findIn(last, name, false);
        if (found == juce::File())
            found = findIn(last, name, true);
    }
    return found == juce::File() ? std::string() : fromNativePath(found.getFullPathName().toStdString());
}
