// Building one control from its layout element and applying its attributes.
#include "player/CPlayerGUI.h"

#include "player/ImageButtonStrip.h"
#include "player/PlayerComboItems.h"
#include "player/PlayerImages.h"
#include "player/layout/LayoutNode.h"
#include "player/LayoutPropertyId.h"
#include "player/layout/LayoutValues.h"

namespace
{
juce::String textOf(const LayoutNode& element, const char* name, const char* fallback = "")
{
    const std::string* value = element.attribute(name);
    return juce::String::fromUTF8(value != nullptr ? value->c_str() : fallback);
}

int intOf(const LayoutNode& element, const char* name, int fallback)
{
    const std::string* value = element.attribute(name);
    return value != nullptr ? readLayoutInt(*value) : fallback;
}

juce::String propertyText(LayoutProperty property)
{
    return juce::String(static_cast<int>(property));
}

void applyBounds(juce::Component& control, const LayoutNode& element, int defaultWidth, int defaultHeight)
{
    using layoutlimits::kMaxPanelSide;
    // x and y may be negative, so a control can start left of or above the panel; a length below 0
    // becomes 0. The defaults pass through the same limits.
    const auto position = [&](const char* name) { return std::clamp(intOf(element, name, 0), -kMaxPanelSide, kMaxPanelSide); };
    const auto length = [&](const char* name, int fallback) { return std::clamp(intOf(element, name, fallback), 0, kMaxPanelSide); };
    control.setBounds(position("x"), position("y"), length("width", defaultWidth), length("height", defaultHeight));
}

void configurePlainKnob(juce::Slider& knob)
{
    knob.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    knob.setRange(0.0, 1.0, 0.0);
}
} // namespace

juce::Component* CPlayerGUI::createControl(const LayoutNode& element)
{
    const int image = intOf(element, propertyText(LayoutProperty::Image).toRawUTF8(), -1);
    const auto imageKey = layoutPropertyId(LayoutProperty::Image);

    if (element.hasName("label"))
    {
        auto* label = labels.add(new juce::Label());
        if (controlOwner != nullptr)
            label->addMouseListener(controlOwner, false);
        return label;
    }
    if (element.hasName("keyboard"))
        return keyboards.add(new CPlayerKeyboard(keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard));
    if (element.hasName("knob"))
    {
        juce::Slider* knob = nullptr;
        if (image == -1)
        {
            knob = new juce::Slider();
            configurePlainKnob(*knob);
            knob->getProperties().remove(imageKey);
        }
        else
        {
            auto* imageKnob = new CKnob();
            imageKnob->setImage(findImage(image));
            imageKnob->getProperties().set(imageKey, image);
            knob = imageKnob;
        }
        if (controlOwner != nullptr)
            knob->addListener(controlOwner);
        return knobs.add(knob);
    }
    if (element.hasName("combo"))
    {
        auto* combo = combos.add(new juce::ComboBox());
        applyBounds(*combo, element, 100, 20);
        applyAction(*combo, element);
        const auto* action = combo->getProperties().getVarPointer(layoutPropertyId(LayoutProperty::Action));
        if (action != nullptr && action->isInt())
            combo->addItemList(playerComboItems(static_cast<int>(*action)), 1);
        if (controlOwner != nullptr)
            combo->addListener(controlOwner);
        return combo;
    }
    if (element.hasName("button"))
    {
        juce::Button* button = nullptr;
        if (image == -1)
        {
            button = new juce::TextButton();
            button->getProperties().remove(imageKey);
        }
        else
        {
            auto* imageButton = new juce::ImageButton("button");
            juce::Image strip = findImage(image);
            if (!strip.isValid())
                strip = builtInButtonImage();
            setImageButtonStrip(*imageButton, strip);
            imageButton->getProperties().set(imageKey, image);
            button = imageButton;
        }
        if (controlOwner != nullptr)
            button->addListener(controlOwner);
        return buttons.add(button);
    }
    if (element.hasName("fader"))
    {
        if (image == -1)
            return nullptr;
        auto* fader = faders.add(new RFader());
        fader->setThumbImage(findImage(image));
        fader->getProperties().set(imageKey, image);
        fader->setListener(controlOwner);
        return fader;
    }
    if (element.hasName("meter"))
    {
        juce::Image meterImage = findImage(image);
        if (!meterImage.isValid())
            meterImage = builtInMeterImage();
        auto* meter = meters.add(new RLevelMeter(meterImage));
        meter->getProperties().set(imageKey, image);
        return meter;
    }
    return nullptr;
}

void CPlayerGUI::applyAttributes(juce::Component& control, const LayoutNode& element)
{
    auto& properties = control.getProperties();
    auto* label = dynamic_cast<juce::Label*>(&control);
    auto* button = dynamic_cast<juce::Button*>(&control);
    auto* keyboard = dynamic_cast<CPlayerKeyboard*>(&control);
    auto* meter = dynamic_cast<RLevelMeter*>(&control);

    const bool combo = dynamic_cast<juce::ComboBox*>(&control) != nullptr;
    applyBounds(control, element, combo ? 100 : 50, combo ? 20 : 50);

    // 1: alignment of labels.
    if (label != nullptr)
    {
        const int alignment = intOf(element, "5", 0);
        if (label->getJustificationType().getFlags() != alignment)
        {
            label->setJustificationType(juce::Justification(alignment));
            label->repaint();
        }
        properties.set(layoutPropertyId(LayoutProperty::Alignment), alignment);
    }

    // 2: font.
    const juce::String font = textOf(element, "6", "<Sans-Serif>");
    const std::string* sizeText = element.attribute("7");
    const double fontSize = sizeText != nullptr ? readLayoutNumber(*sizeText) : 12.0;
    if (label != nullptr)
    {
        constexpr double largestFont = 4096.0; // keeps the float conversion defined
        label->setFont(juce::Font(font, static_cast<float>(juce::jlimit(0.0, largestFont, fontSize)), juce::Font::plain));
    }
    properties.set(layoutPropertyId(LayoutProperty::Font), font);
    properties.set(layoutPropertyId(LayoutProperty::FontSize), fontSize);

    // 3: the keys a keyboard shows.
    const juce::String range = textOf(element, "4");
    if (keyboard != nullptr && range.isNotEmpty())
    {
        const int low = juce::jlimit(0, 127, readLayoutInt(range.upToFirstOccurrenceOf(",", false, false).toStdString()));
        const int high = juce::jlimit(0, 127, readLayoutInt(range.fromFirstOccurrenceOf(",", false, false).toStdString()));
        keyboard->setAvailableRange(std::min(low, high), std::max(low, high));
        properties.set(layoutPropertyId(LayoutProperty::Range), range);
    }

    // 4: the note a button triggers.
    const std::string* note = element.attribute("10");
    if (button != nullptr && note != nullptr && !note->empty())
    {
        const int noteNumber = readLayoutInt(*note);
        properties.set(layoutPropertyId(LayoutProperty::Note), noteNumber == 0 ? 60 : noteNumber);
    }

    // 5: colours.
    for (const int colourId : kLayoutColourIds)
    {
        const std::string name = layoutColourAttributeName(colourId);
        const std::string* value = element.attribute(name);
        if (value == nullptr || value->empty())
            continue;
        const juce::uint32 argb = readLayoutHex(*value);
        control.setColour(colourId, juce::Colour(argb));
        properties.set(juce::Identifier(name), juce::String(writeLayoutHex(argb)));
    }

    // 6: title.
    const juce::String title = textOf(element, "8");
    if (button != nullptr)
        button->setButtonText(title);
    if (label != nullptr)
        label->setText(title, juce::dontSendNotification);
    properties.set(layoutPropertyId(LayoutProperty::Title), title);

    // 7: toggle.
    const bool toggle = readLayoutBool(textOf(element, "3").toStdString());
    if (button != nullptr)
        button->setClickingTogglesState(toggle);
    if (keyboard != nullptr)
        keyboard->setShowLabels(toggle);
    if (meter != nullptr)
        meter->setAlphaMode(toggle);
    properties.set(layoutPropertyId(LayoutProperty::Toggle), toggle);

    // 8: action and target groups.
    applyAction(control, element);
}

void CPlayerGUI::applyAction(juce::Component& control, const LayoutNode& element)
{
    auto& properties = control.getProperties();
    const juce::String groups = textOf(element, "9", "-1");
    if (groups != "-1")
        properties.set(layoutPropertyId(LayoutProperty::TargetGroups), groups);

    const int action = intOf(element, "2", -1);
    if (action >= 0)
    {
        properties.set(layoutPropertyId(LayoutProperty::Action), action);
        if (auto* keyboard = dynamic_cast<CPlayerKeyboard*>(&control))
            keyboard->setMidiChannel(juce::jlimit(1, 16, action));
    }
    else if (const juce::String text = textOf(element, "2"); text.isNotEmpty())
        properties.set(layoutPropertyId(LayoutProperty::Action), text);
}
