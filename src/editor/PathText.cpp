#include "editor/PathText.h"

#include "files/SamplePaths.h"

juce::String stripEnclosingQuotes(const juce::String& commandLine)
{
    const auto text = commandLine.trim();
    // The length test keeps a lone quote, which both starts and ends with one, from being taken
    // for a pair.
    if (text.length() >= 2 && text.startsWithChar('"') && text.endsWithChar('"'))
        return text.substring(1, text.length() - 1);
    return text;
}

juce::String lastPathComponent(const juce::String& path)
{
    const int separator = juce::jmax(path.lastIndexOfChar('\\'), path.lastIndexOfChar('/'));
    // Without a separator the index is -1, so the substring starts at 0 and the whole text is
    // returned.
    return path.substring(separator + 1);
}

juce::String windowTitleFor(const juce::String& documentPath)
{
    if (documentPath.isEmpty())
        return "Untitled - Vorla Sampler Editor";

    const auto fileName = lastPathComponent(documentPath);
    const int dot = fileName.lastIndexOfChar('.');
    // A dot at index 0 cuts nothing: ".vx2" stays whole, while "a.b.vx2" becomes "a.b".
    return (dot > 0 ? fileName.substring(0, dot) : fileName) + " - Vorla Sampler Editor";
}

juce::String shownSamplePath(const char* storedPath, const juce::String& basePath)
{
    const std::string stored = storedPath != nullptr ? storedPath : "";
    const auto absolute = makeAbsolutePath(stored, fromNativePath(basePath.toStdString()));
    const auto native = toNativePath(absolute);
    if (!native.empty())
        return juce::String::fromUTF8(native.c_str());
    return juce::String::fromUTF8(stored.c_str()).replaceCharacter('\\', '/');
}
