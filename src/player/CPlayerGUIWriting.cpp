// The layout tree of the panel as it was built: read once after a load, so
// that the tree the editor changes starts in the panel's own form.
#include "player/CPlayerGUI.h"

#include "player/LayoutPropertyId.h"
#include "model/DocumentEdit.h"
#include "model/MInstrument.h"
#include "player/ControlLayoutText.h"
#include "player/layout/LayoutNode.h"
#include "player/layout/LayoutValues.h"

namespace
{
template <typename Control>
bool isIn(const juce::OwnedArray<Control>& list, const juce::Component* control)
{
    for (const auto* item : list)
        if (static_cast<const juce::Component*>(item) == control)
            return true;
    return false;
}
} // namespace

LayoutNode CPlayerGUI::treeOfControls() const
{
    LayoutNode root = LayoutNode::element("player");
    if (backgroundImage.isValid())
    {
        root.setAttribute("width", std::to_string(backgroundImage.getWidth()));
        root.setAttribute("height", std::to_string(backgroundImage.getHeight()));
    }

    LayoutNode imageList = LayoutNode::element("images");
    for (const auto& image : images)
    {
        LayoutNode element = LayoutNode::element(std::to_string(layoutImageId(image)));
        element.children.push_back(LayoutNode::textNode(layoutImageText(image)));
        imageList.children.push_back(std::move(element));
    }
    root.children.push_back(std::move(imageList));

    for (const auto* control : controls)
    {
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
        for (const auto property : kLayoutWrittenProperties)
            if (const auto* value = properties.getVarPointer(layoutPropertyId(property)))
                element.setAttribute(layoutPropertyName(property), layoutPropertyText(property, *value));
        for (const int colourId : kLayoutColourIds)
        {
            const std::string name = layoutColourAttributeName(colourId);
            if (const auto* value = properties.getVarPointer(juce::Identifier(name)))
                element.setAttribute(name, value->toString().toStdString());
        }
        root.children.push_back(std::move(element));
    }
    return root;
}

std::string CPlayerGUI::layoutText() const
{
    return layout.text();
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
