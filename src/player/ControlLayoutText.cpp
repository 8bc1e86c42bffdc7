#include "player/ControlLayoutText.h"

#include "player/CPlayerGUI.h"

namespace
{
std::string utf8(const juce::var& value)
{
    return value.toString().toStdString();
}
} // namespace

std::string layoutPropertyText(LayoutProperty property, const juce::var& value)
{
    switch (property)
    {
    case LayoutProperty::Toggle:
        return static_cast<bool>(value) ? "1" : "0";
    case LayoutProperty::Action:
    case LayoutProperty::Alignment:
        return std::to_string(value.isString() ? readLayoutInt(utf8(value)) : static_cast<int>(value));
    case LayoutProperty::FontSize:
        return writeLayoutNumber(static_cast<double>(value));
    default:
        return utf8(value);
    }
}

std::string layoutImageText(const juce::Image& image)
{
    juce::MemoryBlock png;
    if (const auto* original = image.getProperties()->getVarPointer(CPlayerGUI::pngBytesProperty);
        original != nullptr && original->isBinaryData())
        png = *original->getBinaryData();
    else
    {
        juce::MemoryOutputStream stream(png, false);
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }
    const auto* bytes = static_cast<const uint8_t*>(png.getData());
    return encodeLayoutBase64(std::vector<uint8_t>(bytes, bytes + png.getSize()));
}

int layoutImageId(const juce::Image& image)
{
    return static_cast<int>(image.getProperties()->getWithDefault("path", juce::var()));
}
