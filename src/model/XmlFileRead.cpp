#include "model/XmlFileRead.h"

#include "files/RegularFileRead.h"
#include "player/layout/LayoutTextReader.h"

std::unique_ptr<juce::XmlElement> parseXmlText(const std::string& text, std::string* reason)
{
    // Only the verdict and error are used; this tree is dropped.
    const auto checked = parseLayoutText(text);
    if (!checked.root)
    {
        if (reason != nullptr)
            *reason = checked.error;
        return nullptr;
    }
    auto root = juce::parseXML(juce::String::fromUTF8(text.data(), int(text.size())));
    if (root == nullptr && reason != nullptr)
        *reason = "it is not XML";
    return root;
}

std::unique_ptr<juce::XmlElement> readXmlFile(const juce::File& file, size_t maxBytes, std::string* reason)
{
    std::string text;
    // On failure readRegularFile has been given reason to fill, so nothing is added here.
    if (!readRegularFile(file.getFullPathName().toStdString(), maxBytes, text, reason))
        return nullptr;
    return parseXmlText(text, reason);
}
