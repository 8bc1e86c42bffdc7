// Writing the panel back as a layout text.
#include "player/CPlayerGUI.h"

#include "model/DocumentEdit.h"
#include "model/MInstrument.h"
#include "player/layout/LayoutNode.h"
#include "player/layout/LayoutTextWriter.h"
#include "player/layout/LayoutValues.h"

namespace
{
// Matches by address after the upcast to juce::Component, so a control counts as a member only if
// the list holds that very object. An empty list gives false.
template <typename Control>
bool isIn(const juce::OwnedArray<Control>& list, const juce::Component* control)
{
    for (const auto* item : list)
        if (static_cast<const juce::Component*>(item) == control)
            return true;
    return false;
}

std::string utf8(const juce::var& value)
{
    return value.toString().toStdString();
}

// The properties a writer emits, in its order, before the colours.
constexpr LayoutProperty kWrittenProperties[] = {
    LayoutProperty::Title,  LayoutProperty::Toggle, LayoutProperty::Action, LayoutProperty::TargetGroups,
    LayoutProperty::Image,  LayoutProperty::Range,  LayoutProperty::Note,   LayoutProperty::Font,
    LayoutProperty::FontSize, LayoutProperty::Alignment,
};

// Turns a stored property into its attribute text. Toggles become 1 or 0 and font sizes go through
// writeLayoutNumber; properties without a case of their own are written as their plain string.
std::string propertyValue(LayoutProperty property, const juce::var& value)
{
    switch (property)
    {
    case LayoutProperty::Toggle:
        return static_cast<bool>(value) ? "1" : "0";
    case LayoutProperty::Action:
    case LayoutProperty::Alignment:
        // The var may hold text or a number. Text is parsed and printed again, so both forms end
        // up as a plain integer.
        return std::to_string(value.isString() ? readLayoutInt(utf8(value)) : static_cast<int>(value));
    case LayoutProperty::FontSize:
        return writeLayoutNumber(static_cast<double>(value));
    default:
        return utf8(value);
    }
}

// Gives the Base64 text of an image. The bytes kept in the image's pngBytesProperty win, so such
// an image is written back unchanged; only an image without them is encoded from its pixels.
std::string encodePng(const juce::Image& image)
{
    juce::MemoryBlock png;
    if (const auto* original = image.getProperties()->getVarPointer(CPlayerGUI::pngBytesProperty);
        original != nullptr && original->isBinaryData())
        png = *original->getBinaryData();
    else
    {
        // The stream must be gone before png is read below: it grows the block ahead of its writes
        // and trims it to the real length when destroyed.
        juce::MemoryOutputStream stream(png, false);
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }
    const auto* bytes = static_cast<const uint8_t*>(png.getData());
    return encodeLayoutBase64(std::vector<uint8_t>(bytes, bytes + png.getSize()));
}
} // namespace

// Builds a node tree and hands it to the writer: the player root, one images element, then an
// element for each control in the order of controls.
std::string CPlayerGUI::layoutText() const
{
    LayoutNode root = LayoutNode::element("player");
    // Without a valid background the root carries no width or height.
    if (backgroundImage.isValid())
    {
        root.setAttribute("width", std::to_string(backgroundImage.getWidth()));
        root.setAttribute("height", std::to_string(backgroundImage.getHeight()));
    }

    LayoutNode imageList = LayoutNode::element("images");
    for (const auto& image : images)
    {
        // The image's "path" property serves as its element name. A missing property gives an
        // empty var, which converts to 0.
        const int id = static_cast<int>(image.getProperties()->getWithDefault("path", juce::var()));
        LayoutNode element = LayoutNode::element(std::to_string(id));
        element.children.push_back(LayoutNode::textNode(encodePng(image)));
        imageList.children.push_back(std::move(element));
    }
    root.children.push_back(std::move(imageList));

    for (const auto* control : controls)
    {
        // The type name comes from the first typed list that holds the control, not from the
        // object itself. A new kind of control needs its own list test here or it is written as
        // unknown.
        const char* type = isIn(labels, control)      ? "label"
                         : isIn(buttons, control)   ? "button"
                         : isIn(knobs, control)     ? "knob"
                         : isIn(combos, control)    ? "combo"
                         : isIn(keyboards, control) ? "keyboard"
                         : isIn(faders, control)    ? "fader"
                         : isIn(meters, control)    ? "meter"
                                                    : "unknown";
        LayoutNode element = LayoutNode::element(type);
        const auto bounds = control->getBounds();
        element.setAttribute("x", std::to_string(bounds.getX()));
        element.setAttribute("y", std::to_string(bounds.getY()));
        element.setAttribute("width", std::to_string(bounds.getWidth()));
        element.setAttribute("height", std::to_string(bounds.getHeight()));

        const auto& properties = control->getProperties();
        // Only properties present on the control are written, so an unset one leaves no attribute.
        // The attribute name is also the property key.
        for (const auto property : kWrittenProperties)
            if (const auto* value = properties.getVarPointer(juce::Identifier(layoutPropertyName(property))))
                element.setAttribute(layoutPropertyName(property), propertyValue(property, *value));
        for (const int colourId : kLayoutColourIds)
        {
            const std::string name = layoutColourAttributeName(colourId);
            if (const auto* value = properties.getVarPointer(juce::Identifier(name)))
                element.setAttribute(name, utf8(*value));
        }
        root.children.push_back(std::move(element));
    }
    return writeLayoutText(root);
}

// Wraps the current layout text in an edit for the instrument and returns it to the caller, who
// owns it. Null means there is nothing to store.
std::unique_ptr<DocumentEdit> CPlayerGUI::layoutStoreEdit() const
{
    // A text the reader refused stays as it is stored: the empty panel shown
    // in its place is not the user's layout.
    if (instrument == nullptr || refusedLayout)
        return nullptr;
    std::string text = layoutText();
    if (text.empty())
        return nullptr;
    // The theme colour is stored along with the text, as a packed ARGB value.
    return makeLayoutStoreEdit(*instrument, std::move(text), findColour(themeColourId).getARGB());
}
