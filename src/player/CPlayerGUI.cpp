#include "player/CPlayerGUI.h"

#include "model/MInstrument.h"
#include "player/ControlLayoutText.h"
#include "player/PlayerImages.h"
#include "player/layout/LayoutImageUse.h"
#include "player/layout/LayoutTextReader.h"
#include "player/layout/LayoutValues.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::Identifier imageProperty(layoutPropertyName(LayoutProperty::Image));

void showLayoutMessage(CPlayerGUI::LayoutMessages messages, const juce::String& title, const juce::String& message)
{
    if (messages == CPlayerGUI::LayoutMessages::show)
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, title, message);
}
} // namespace

CPlayerGUI::CPlayerGUI(MInstrument* instrumentToShow) : instrument(instrumentToShow)
{
    setColour(themeColourId, juce::Colour(defaultThemeColour));
    setOpaque(true);
}

CPlayerGUI::~CPlayerGUI()
{
    // keyboardState is declared after the keyboards, so it would be destroyed before them; this
    // deletes the keyboards while the state they were built on still exists.
    clearLayout();
}

void CPlayerGUI::clearLayout()
{
    removeAllChildren();
    keyboards.clear();
    labels.clear();
    knobs.clear();
    combos.clear();
    buttons.clear();
    faders.clear();
    meters.clear();
    // controls holds plain pointers to components the typed lists own, so it must be emptied
    // together with them.
    controls.clear();
    images.clear();
}

void CPlayerGUI::loadBackground(ImagePixelBudget& budget)
{
    backgroundImage = {};
    if (instrument != nullptr && !instrument->backgroundImage.empty())
        backgroundImage = decodePlayerImage(instrument->backgroundImage.data(), instrument->backgroundImage.size(),
                                            budget.remaining());
    else
        backgroundImage = builtInBackgroundImage();
    budget.spend(backgroundImage.getWidth(), backgroundImage.getHeight());
}

void CPlayerGUI::loadLayout(LayoutMessages messages)
{
    buildControls(messages);
    layout = LayoutDocument(treeOfControls());
    loadedText = refusedLayout || instrument == nullptr ? std::string() : layout.text();
    repaint();
}

void CPlayerGUI::buildControls(LayoutMessages messages)
{
    clearLayout();
    refusedLayout = false;
    ImagePixelBudget budget;
    loadBackground(budget);

    if (instrument == nullptr)
        return; // nothing to show but the built-in background
    const auto parsed = parseLayoutText(instrument->layoutText);
    if (!parsed.root)
    {
        refusedLayout = true;
        showLayoutMessage(messages, "Layout XML Format Error", juce::String::fromUTF8(parsed.error.c_str()));
        return;
    }
    const LayoutNode& root = *parsed.root;
    if (!root.hasName("player"))
    {
        refusedLayout = true;
        showLayoutMessage(messages, "Vorla Sampler Player", "No Player Node found");
        return;
    }

    const auto readSize = [&root](const char* name, int fallback) {
        const std::string* text = root.attribute(name);
        return text != nullptr ? readLayoutInt(*text) : fallback;
    };
    using layoutlimits::kMaxPanelSide;
    setSize(std::clamp(readSize("width", 600), 0, kMaxPanelSide), std::clamp(readSize("height", 250), 0, kMaxPanelSide));

    const std::set<int> usedImages = imageIdsInUse(root);
    for (const LayoutNode& child : root.children)
    {
        if (child.isText())
            continue;
        if (child.hasName("images"))
        {
            readImages(child, usedImages, budget);
            continue;
        }
        if (auto* control = createControl(child))
        {
            applyAttributes(*control, child);
            control->setVisible(true);
            addAndMakeVisible(control);
            controls.add(control);
        }
    }

    applyThemeColour();
    purgeImages();
}

void CPlayerGUI::readImages(const LayoutNode& imagesElement, const std::set<int>& usedImages,
                            ImagePixelBudget& budget)
{
    for (const LayoutNode& element : imagesElement.children)
    {
        // Only images a control names are decoded (the others would be
        // dropped at the end anyway), each once, within the panel's budget.
        if (element.isText())
            continue;
        const int id = readLayoutInt(element.name);
        // The first image to decode under an id wins; one that fails leaves the id free for a
        // later element.
        if (usedImages.count(id) == 0 || findImage(id).isValid())
            continue;
        const auto bytes = decodeLayoutBase64(element.childText());
        if (!bytes)
            continue;
        juce::Image image = decodePlayerImage(bytes->data(), bytes->size(), budget.remaining());
        if (!image.isValid())
            continue;
        budget.spend(image.getWidth(), image.getHeight());
        // Copies of a JUCE image share their properties, so the id goes along with each copy.
        image.getProperties()->set("path", juce::String::fromUTF8(element.name.c_str()));
        // PNG bytes are written back as they came: decoding to premultiplied
        // pixels and encoding again would change semi-transparent pixels on
        // every save.
        if (probeImageSize(bytes->data(), bytes->size()) && (*bytes)[0] == 0x89)
            image.getProperties()->set(pngBytesProperty, juce::var(juce::MemoryBlock(bytes->data(), bytes->size())));
        images.add(image);
    }
}

void CPlayerGUI::applyThemeColour()
{
    const juce::uint32 theme = instrument != nullptr ? instrument->params.themeColour : 0;
    const juce::Colour colour(theme);
    setColour(themeColourId, colour);
    // A fully transparent theme leaves the menu colours alone. They live in the default
    // look-and-feel, which the whole application shares.
    if (colour.getAlpha() == 0)
        return;
    const float r = colour.getFloatRed(), g = colour.getFloatGreen(), b = colour.getFloatBlue();
    // Weighted brightness picks readable text: pure green gives about 0.83 and black text, pure
    // blue about 0.26 and white.
    const float brightness = std::sqrt(0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    lookAndFeel.setColour(juce::PopupMenu::highlightedBackgroundColourId, colour);
    lookAndFeel.setColour(juce::PopupMenu::highlightedTextColourId,
                          juce::Colour(brightness >= 0.5f ? 0xff000000 : 0xffffffff));
}

juce::Image CPlayerGUI::findImage(int id) const
{
    for (const auto& image : images)
        if (layoutImageId(image) == id)
            return image;
    return {};
}

bool CPlayerGUI::imageIsNamed(int id) const
{
    // Only these four lists are searched because createControl gives the image property to no
    // other type.
    const auto anyNames = [id](const auto& list) {
        return std::any_of(list.begin(), list.end(), [id](const juce::Component* control) {
            const auto* value = control->getProperties().getVarPointer(imageProperty);
            return value != nullptr && static_cast<int>(*value) == id;
        });
    };
    return anyNames(knobs) || anyNames(buttons) || anyNames(meters) || anyNames(faders);
}

void CPlayerGUI::purgeImages()
{
    for (int i = images.size(); --i >= 0;)
        if (!imageIsNamed(layoutImageId(images.getReference(i))))
            images.remove(i);
    layout.dropUnnamedImages();
}

void CPlayerGUI::paint(juce::Graphics& g)
{
    g.fillAll(instrument != nullptr ? juce::Colour(instrument->params.themeColour) : juce::Colour(defaultThemeColour));
    if (backgroundImage.isValid())
        g.drawImage(backgroundImage, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
