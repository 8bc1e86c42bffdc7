/*
 * Sets a few default colours and draws the menu bar, toolbar and combo box in the editor's own
 * style. JUCE calls the overrides while it paints, and what is not overridden falls through to
 * LookAndFeel_V3. The combo box looks its colours up through the box, so a colour set on a single
 * box takes effect.
 */
#include "editor/CLookAndFeel.h"

#include "editor/EditorColours.h"

namespace
{
// The glass button's tint: more saturated with focus, contrasted while pressed.
juce::Colour comboButtonColour(juce::Colour buttonColour, bool hasFocus, bool isButtonDown)
{
    const auto base = buttonColour.withMultipliedSaturation(hasFocus ? 1.3f : 0.9f);
    return isButtonDown ? base.contrasting(0.2f) : base;
}
} // namespace

CLookAndFeel::CLookAndFeel()
{
    // These are fallbacks: a component that sets its own colour for one of these ids keeps it.
    setColour(juce::TextButton::buttonColourId, juce::Colour(0xFFFFFAFA));
    setColour(juce::ScrollBar::thumbColourId, EditorColours::background);
    setColour(juce::ProgressBar::backgroundColourId, juce::Colour(0xFF00FFFF));
    setColour(juce::ProgressBar::foregroundColourId, EditorColours::selection);
}

juce::Font CLookAndFeel::getPopupMenuFont()
{
    return juce::Font(15.0f);
}

void CLookAndFeel::drawMenuBarBackground(juce::Graphics& g, int, int, bool, juce::MenuBarComponent&)
{
    g.fillAll(EditorColours::background);
}

void CLookAndFeel::paintToolbarBackground(juce::Graphics&, int, int, juce::Toolbar&)
{
    // Left empty on purpose: the main component's background shows through.
}

void CLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                                int buttonW, int buttonH, juce::ComboBox& box)
{
    g.fillAll(box.findColour(juce::ComboBox::backgroundColourId));

    // A focused box gets a thicker outline in the ordinary outline colour.
    g.setColour(box.findColour(juce::ComboBox::outlineColourId));
    // Passing false asks about the box alone. The button tint below passes true, so focus in a
    // child, such as the text field of an editable box, tints the button without thickening this
    // outline.
    if (box.isEnabled() && box.hasKeyboardFocus(false))
        g.drawRect(0, 0, width, height, 2);
    else
        g.drawRect(0, 0, width, height);

    const float outlineThickness = box.isEnabled() ? (isButtonDown ? 1.2f : 0.5f) : 0.3f;
    const auto buttonColour =
        comboButtonColour(box.findColour(juce::ComboBox::buttonColourId), box.hasKeyboardFocus(true), isButtonDown)
            .withMultipliedAlpha(box.isEnabled() ? 1.0f : 0.5f);

    // The inset on each side keeps the outline stroke inside the button area. The four true flags
    // flatten all sides, which squares the corners.
    drawGlassLozenge(g, (float)buttonX + outlineThickness, (float)buttonY + outlineThickness,
                     (float)buttonW - outlineThickness * 2.0f, (float)buttonH - outlineThickness * 2.0f, buttonColour,
                     outlineThickness, -1.0f, true, true, true, true);

    if (!box.isEnabled())
        return;

    const auto x = (float)buttonX;
    const auto y = (float)buttonY;
    const auto w = (float)buttonW;
    const auto h = (float)buttonH;
    constexpr float arrowX = 0.3f;
    constexpr float arrowH = 0.2f;

    juce::Path arrows;
    // Two triangles point away from each other. On a 20 by 20 button at the origin, the upper has
    // its tip at y 5 and its base at y 9, from x 6 to 14; the lower has its base at y 11 and its
    // tip at y 15.
    arrows.addTriangle(x + w * 0.5f, y + h * (0.45f - arrowH), x + w * (1.0f - arrowX), y + h * 0.45f, x + w * arrowX,
                       y + h * 0.45f);
    arrows.addTriangle(x + w * 0.5f, y + h * (0.55f + arrowH), x + w * (1.0f - arrowX), y + h * 0.55f, x + w * arrowX,
                       y + h * 0.55f);
    g.setColour(box.findColour(juce::ComboBox::arrowColourId));
    g.fillPath(arrows);
}
