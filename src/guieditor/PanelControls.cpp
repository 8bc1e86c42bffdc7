#include "guieditor/PanelControls.h"

#include "player/CPlayerGUI.h"
#include "player/ImageButtonStrip.h"
#include "player/PlayerImages.h"
#include "player/LayoutPropertyId.h"
#include "player/layout/LayoutValues.h"

const PanelControlItem kPanelControlItems[9] = {
    { PanelControlId::knob, "Knob" },          { PanelControlId::customKnob, "Custom Knob" },
    { PanelControlId::fader, "Fader" },        { PanelControlId::button, "Button" },
    { PanelControlId::imageButton, "Image Button" }, { PanelControlId::label, "Label" },
    { PanelControlId::keyboard, "Keyboard" },  { PanelControlId::comboBox, "Combo Box" },
    { PanelControlId::levelMeter, "Level Meter" },
};

namespace
{
const juce::Identifier imageKey(layoutPropertyName(LayoutProperty::Image));

template <typename Control>
Control* inList(juce::OwnedArray<Control>& list, juce::Component& control)
{
    for (auto* item : list)
        if (static_cast<juce::Component*>(item) == &control)
            return item;
    return nullptr;
}

template <typename Control>
bool removeFromList(juce::OwnedArray<Control>& list, juce::Component& control)
{
    if (auto* item = inList(list, control))
    {
        list.removeObject(item);
        return true;
    }
    return false;
}

template <typename Control>
bool anotherNames(const juce::OwnedArray<Control>& list, const juce::Component& control, int image)
{
    for (const auto* item : list)
        if (static_cast<const juce::Component*>(item) != &control)
            if (const auto* value = item->getProperties().getVarPointer(imageKey);
                value != nullptr && static_cast<int>(*value) == image)
                return true;
    return false;
}

juce::Component* createControl(CPlayerGUI& panel, int id, juce::Component* popupParent)
{
    switch (id)
    {
    case PanelControlId::knob:
    {
        auto* knob = panel.knobs.add(new juce::Slider("slider"));
        knob->setSliderStyle(juce::Slider::RotaryVerticalDrag);
        knob->setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
        knob->setPopupDisplayEnabled(true, true, popupParent, 2000);
        knob->setSize(40, 40);
        return knob;
    }
    case PanelControlId::customKnob:
        return panel.knobs.add(new CKnob());
    case PanelControlId::label:
        return panel.labels.add(new juce::Label("label", "label"));
    case PanelControlId::imageButton:
    {
        auto* button = new juce::ImageButton("imagebutton");
        setImageButtonStrip(*button, builtInButtonImage());
        button->getProperties().set(imageKey, 0);
        return panel.buttons.add(button);
    }
    case PanelControlId::button:
        return panel.buttons.add(new juce::TextButton("button"));
    case PanelControlId::keyboard:
        return panel.keyboards.add(
            new CPlayerKeyboard(panel.getKeyboardState(), juce::MidiKeyboardComponent::horizontalKeyboard));
    case PanelControlId::comboBox:
        return panel.combos.add(new juce::ComboBox());
    case PanelControlId::fader:
        return panel.faders.add(new RFader());
    case PanelControlId::levelMeter:
    {
        auto* meter = panel.meters.add(new RLevelMeter(builtInMeterImage()));
        meter->setHold();
        meter->getProperties().set(layoutPropertyId(LayoutProperty::Action), 1);
        return meter;
    }
    default:
        return nullptr;
    }
}
} // namespace

juce::Component* addPanelControl(CPlayerGUI& panel, int id, juce::Point<int> position, juce::Component* popupParent)
{
    auto* control = createControl(panel, id, popupParent);
    if (control == nullptr)
        return nullptr;
    // The meter keeps its image's size; every other control starts at 40 x 40.
    if (id == PanelControlId::levelMeter)
        control->setTopLeftPosition(position);
    else
        control->setBounds(position.x, position.y, 40, 40);
    panel.addAndMakeVisible(control);
    panel.controls.add(control);
    return control;
}

void deletePanelControl(CPlayerGUI& panel, juce::Component& control)
{
    panel.removeChildComponent(&control);
    if (const auto* held = control.getProperties().getVarPointer(imageKey))
    {
        const int image = static_cast<int>(*held);
        const bool shared = anotherNames(panel.knobs, control, image) || anotherNames(panel.buttons, control, image)
                         || anotherNames(panel.faders, control, image) || anotherNames(panel.meters, control, image);
        if (!shared)
            for (int i = panel.images.size(); --i >= 0;)
                if (static_cast<int>(panel.images.getReference(i).getProperties()->getWithDefault("path", juce::var()))
                    == image)
                    panel.images.remove(i);
    }
    panel.controls.removeFirstMatchingValue(&control);
    removeFromList(panel.keyboards, control) || removeFromList(panel.labels, control)
        || removeFromList(panel.knobs, control) || removeFromList(panel.combos, control)
        || removeFromList(panel.buttons, control) || removeFromList(panel.faders, control)
        || removeFromList(panel.meters, control);
}

void bringPanelControlToFront(CPlayerGUI& panel, juce::Component& control)
{
    control.toFront(true);
    panel.controls.removeFirstMatchingValue(&control);
    panel.controls.add(&control);
}

void sendPanelControlToBack(CPlayerGUI& panel, juce::Component& control)
{
    control.toBack();
    panel.controls.removeFirstMatchingValue(&control);
    panel.controls.insert(0, &control);
}

juce::String panelControlTypeName(const juce::Component* control)
{
    if (control == nullptr)
        return "None";
    if (dynamic_cast<const CKnob*>(control) != nullptr)
        return "Custom Knob";
    if (dynamic_cast<const juce::Slider*>(control) != nullptr)
        return "Knob";
    if (dynamic_cast<const RFader*>(control) != nullptr)
        return "Fader";
    if (dynamic_cast<const juce::TextButton*>(control) != nullptr)
        return "Button";
    if (dynamic_cast<const juce::ImageButton*>(control) != nullptr)
        return "Image Button";
    if (dynamic_cast<const juce::Label*>(control) != nullptr)
        return "Label";
    if (dynamic_cast<const juce::MidiKeyboardComponent*>(control) != nullptr)
        return "Keyboard";
    if (dynamic_cast<const juce::ComboBox*>(control) != nullptr)
        return "Combo Box";
    if (dynamic_cast<const RLevelMeter*>(control) != nullptr)
        return "Level Meter";
    return "Unknown";
}
