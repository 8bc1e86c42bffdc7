#include "guieditor/CBoundProperty.h"

#include "guieditor/CGUIEditorListener.h"
#include "player/layout/LayoutValues.h"

CBoundProperty::CBoundProperty(const juce::String& name, juce::Component& componentToEdit,
                               CGUIEditorListener& editorListener, bool sizeOnly)
    : juce::TextPropertyComponent(name, 256, false), component(componentToEdit), listener(editorListener),
      sizeMode(sizeOnly)
{
    setTooltip("position and size");
}

juce::String CBoundProperty::getText() const
{
    const auto b = component.getBounds();
    if (sizeMode)
        return juce::String(b.getWidth()) + ", " + juce::String(b.getHeight());
    return juce::String(b.getX()) + ", " + juce::String(b.getY()) + ", " + juce::String(b.getWidth()) + ", "
         + juce::String(b.getHeight());
}

void CBoundProperty::setText(const juce::String& text)
{
    juce::StringArray pieces;
    pieces.addTokens(text, ",", "");
    // Each piece reads like atoi; a missing one reads as 0.
    const auto piece = [&pieces](int index) {
        using layoutlimits::kMaxPanelSide;
        return juce::jlimit(-kMaxPanelSide, kMaxPanelSide, readLayoutInt(pieces[index].toStdString()));
    };
    if (sizeMode)
        component.setSize(std::max(0, piece(0)), std::max(0, piece(1)));
    else
        listener.setControlBounds(component, { piece(0), piece(1), std::max(0, piece(2)), std::max(0, piece(3)) });
    listener.playerBoundsChanged();
    // The panel's size is not kept: a written layout takes the background's.
    if (!sizeMode)
        listener.lookChanged("Change Bounds");
}
