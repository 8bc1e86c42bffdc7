#include "guieditor/ColourProperty.h"

#include "guieditor/CGUIEditorListener.h"
#include "player/layout/LayoutValues.h"

// The swatch asks this row for its colour while it is being constructed, so it must stay declared
// after component and colourId.
ColourProperty::ColourProperty(const juce::String& name, juce::Component& componentToEdit, int id,
                               CGUIEditorListener& editorListener)
    : juce::PropertyComponent(name, 25), component(componentToEdit), colourId(id), listener(editorListener),
      swatch(*this)
{
    addAndMakeVisible(swatch);
}

void ColourProperty::refresh()
{
    swatch.refresh();
}

juce::Colour ColourProperty::getColour() const
{
    // False keeps parents out of the search: a control with no colour of its own shows its
    // look-and-feel's default.
    return component.findColour(colourId, false);
}

void ColourProperty::setColour(juce::Colour colour)
{
    listener.setControlColour(component, colourId, colour);
    component.repaint();
    listener.lookChanged("Change Colour");
}

ColourProperty::ColourPropEditorComponent::ColourPropEditorComponent(ColourProperty& ownerRow) : owner(ownerRow)
{
    shown = owner.getColour();
}

void ColourProperty::ColourPropEditorComponent::refresh()
{
    if (const auto colour = owner.getColour(); colour != shown)
    {
        shown = colour;
        repaint();
    }
}

void ColourProperty::ColourPropEditorComponent::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().reduced(2);
    g.fillAll(juce::Colour(0xff808080));
    // An opaque colour hides the checks; a translucent one lets them show through.
    g.fillCheckerBoard(area.toFloat(), 10.0f, 10.0f, juce::Colours::white.overlaidWith(shown),
                       juce::Colour(0xffdddddd).overlaidWith(shown));
    g.setColour(shown.contrasting());
    g.setFont(juce::Font(static_cast<float>(getHeight()) * 0.6f));
    g.drawText(shown.toDisplayString(true), area, juce::Justification::centred, false);
}

void ColourProperty::ColourPropEditorComponent::mouseDown(const juce::MouseEvent&)
{
    juce::ColourSelector selector;
    selector.setName("Colour");
    selector.setCurrentColour(shown, juce::dontSendNotification);
    selector.addChangeListener(this);

    juce::PopupMenu menu;
    // The menu does not own the selector, which lives on this stack frame, so the menu has to run
    // modally here. False keeps clicks inside the selector from closing it.
    menu.addCustomItem(1, selector, 300, 400, false);
    // Everything picked while the pop-up is open is one step.
    owner.listener.beginLookGesture("Change Colour");
    menu.showMenu(juce::PopupMenu::Options().withTargetComponent(this));
    selector.removeChangeListener(this);
    owner.listener.endLookGesture();
}

void ColourProperty::ColourPropEditorComponent::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    auto* selector = dynamic_cast<juce::ColourSelector*>(source);
    if (selector == nullptr)
        return;
    const auto colour = selector->getCurrentColour();
    // A notification that brings no new colour must not be reported as a change.
    if (colour == owner.getColour())
        return;
    owner.setColour(colour);
    refresh();
}
