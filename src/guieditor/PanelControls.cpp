#include "guieditor/PanelControls.h"

#include "player/CPlayerGUI.h"
#include "player/ImageButtonStrip.h"
#include "player/PlayerImages.h"
#include "player/LayoutPropertyId.h"
#include "player/layout/LayoutValues.h"

// Menu order differs from id order: Fader comes third but has id 8, so an item's index cannot
// stand in for its id.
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


// The layout element a menu id's control is written as.
std::string_view elementType(int id)
{
    switch (id)
    {
    case PanelControlId::knob:
    case PanelControlId::customKnob:
        return "knob";
    case PanelControlId::label:
        return "label";
    case PanelControlId::imageButton:
    case PanelControlId::button:
        return "button";
    case PanelControlId::keyboard:
        return "keyboard";
    case PanelControlId::comboBox:
        return "combo";
    case PanelControlId::fader:
        return "fader";
    default:
        return "meter";
    }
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
    const auto bounds = id == PanelControlId::levelMeter ? control->getBounds().withPosition(position)
                                                         : juce::Rectangle<int>(position.x, position.y, 40, 40);
    panel.appendControl(*control, elementType(id), bounds);
    return control;
}

juce::String panelControlTypeName(const juce::Component* control)
{
    if (control == nullptr)
        return "None";
    // A CKnob is a Slider too, so this test must come before the next one or a custom knob would
    // be called "Knob". rowsFor in PropertySections.cpp compares these names to choose its rows,
    // so a changed name has to change there as well.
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
