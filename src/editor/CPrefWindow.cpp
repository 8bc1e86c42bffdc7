/*
 * Builds the audio and MIDI settings page and its window, which owns the page; the device manager
 * is only referenced and must outlive both.
 */
#include "editor/CPrefWindow.h"

#include "editor/EditorColours.h"

#include <VorlaResources.h>

namespace
{
// The page icon, or the icon under a light (mouse over) or darker (pressed)
// black veil that covers only its opaque pixels.
std::unique_ptr<juce::Drawable> pageIcon(float veil)
{
    int size = 0;
    const char* data = VorlaResources::getNamedResource("audio_midi_png", size);
    auto image = juce::ImageFileFormat::loadFrom(data, static_cast<size_t>(size));
    if (!image.isValid())
        return nullptr;
    if (veil > 0.0f)
    {
        image = image.createCopy();
        juce::Graphics g(image);
        g.setColour(juce::Colours::black.withAlpha(veil));
        // The last argument makes the image a mere alpha mask for the veil colour. The source is a
        // copy because the graphics context is drawing into the image itself.
        g.drawImageAt(image.createCopy(), 0, 0, true);
    }
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage(image);
    return drawable;
}
} // namespace

CPrefComponent::CPrefComponent(juce::AudioDeviceManager& manager) : deviceManager(manager)
{
    setSize(500, 400);
    const auto normal = pageIcon(0.0f);
    const auto over = pageIcon(0.1f);
    const auto down = pageIcon(0.3f);
    addSettingsPage(audioMidiPage, normal.get(), over.get(), down.get());
}

juce::Component* CPrefComponent::createComponentForPage(const juce::String& pageName)
{
    if (pageName != audioMidiPage)
        return nullptr;
    // No inputs, exactly two outputs shown as a stereo pair, MIDI inputs but no MIDI output list.
    // The panel takes ownership of the component.
    return new juce::AudioDeviceSelectorComponent(deviceManager, 0, 0, 2, 2, true, false, true, false);
}

CPrefWindow::CPrefWindow(juce::AudioDeviceManager& deviceManager)
    : CDialogWindow("Preference", EditorColours::background, true)
{
    setTitleBarButtonsRequired(juce::DocumentWindow::closeButton, false);
    setUsingNativeTitleBar(true);
    content = new CPrefComponent(deviceManager);
    // Passing true first fits the window to the page's 500 by 400, so the centring below works
    // with the final size.
    setContentOwned(content, true);
    centreWithSize(getWidth(), getHeight());
    placeOnDesktopHidden();
}
