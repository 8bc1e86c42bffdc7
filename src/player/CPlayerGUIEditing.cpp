// The GUI editor's changes: each goes into the layout tree first, and the
// control then shows what the tree holds.
#include "player/CPlayerGUI.h"

#include "player/LayoutPropertyId.h"
#include "player/ControlLayoutText.h"

#include <algorithm>

namespace
{
LayoutBounds layoutBounds(juce::Rectangle<int> r)
{
    return { r.getX(), r.getY(), r.getWidth(), r.getHeight() };
}

juce::Rectangle<int> componentBounds(LayoutBounds b)
{
    return { b.x, b.y, b.width, b.height };
}

template <typename Control>
bool removeFromList(juce::OwnedArray<Control>& list, juce::Component& control)
{
    for (auto* item : list)
        if (static_cast<juce::Component*>(item) == &control)
        {
            list.removeObject(item);
            return true;
        }
    return false;
}
} // namespace

void CPlayerGUI::setBackgroundImage(const juce::Image& image)
{
    backgroundImage = image;
    if (image.isValid())
        layout.setPanelSize(image.getWidth(), image.getHeight());
    repaint();
}

int CPlayerGUI::controlIndex(const juce::Component& control) const
{
    return controls.indexOf(const_cast<juce::Component*>(&control));
}

void CPlayerGUI::appendControl(juce::Component& control, std::string_view type, juce::Rectangle<int> bounds)
{
    const int index = layout.addControl(type, layoutBounds(bounds));
    if (index < 0)
        return;
    const auto& properties = control.getProperties();
    for (const auto property : kLayoutWrittenProperties)
        if (const auto* value = properties.getVarPointer(layoutPropertyId(property)))
            layout.setProperty(index, property, layoutPropertyText(property, *value));
    control.setBounds(componentBounds(layout.bounds(index)));
    addAndMakeVisible(control);
    controls.add(&control);
}

void CPlayerGUI::removeControl(juce::Component& control)
{
    layout.removeControl(controlIndex(control));
    dropImagesOutsideLayout();
    removeChildComponent(&control);
    controls.removeFirstMatchingValue(&control);
    removeFromList(keyboards, control) || removeFromList(labels, control) || removeFromList(knobs, control)
        || removeFromList(combos, control) || removeFromList(buttons, control) || removeFromList(faders, control)
        || removeFromList(meters, control);
}

void CPlayerGUI::dropImagesOutsideLayout()
{
    const auto held = layout.imageIds();
    for (int i = images.size(); --i >= 0;)
        if (std::find(held.begin(), held.end(), layoutImageId(images.getReference(i))) == held.end())
            images.remove(i);
}

void CPlayerGUI::bringControlToFront(juce::Component& control)
{
    if (!layout.bringToFront(controlIndex(control)))
        return;
    control.toFront(true);
    controls.removeFirstMatchingValue(&control);
    controls.add(&control);
}

void CPlayerGUI::sendControlToBack(juce::Component& control)
{
    if (!layout.sendToBack(controlIndex(control)))
        return;
    control.toBack();
    controls.removeFirstMatchingValue(&control);
    controls.insert(0, &control);
}

void CPlayerGUI::setControlBounds(juce::Component& control, juce::Rectangle<int> bounds)
{
    const int index = controlIndex(control);
    if (layout.setBounds(index, layoutBounds(bounds)))
        bounds = componentBounds(layout.bounds(index));
    control.setBounds(bounds);
}

void CPlayerGUI::setControlProperty(juce::Component& control, LayoutProperty property, const juce::var& value)
{
    if (!layout.setProperty(controlIndex(control), property, layoutPropertyText(property, value)))
        return;
    control.getProperties().set(layoutPropertyId(property), value);
}

void CPlayerGUI::setControlColour(juce::Component& component, int colourId, juce::Colour colour)
{
    component.setColour(colourId, colour);
    if (layout.setColour(controlIndex(component), colourId, colour.getARGB()))
        component.getProperties().set(juce::Identifier(layoutColourAttributeName(colourId)),
                                      juce::String(writeLayoutHex(colour.getARGB())));
}

void CPlayerGUI::addImage(const juce::Image& image)
{
    images.add(image);
    layout.setImage(layoutImageId(image), layoutImageText(image));
}
