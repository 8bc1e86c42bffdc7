#pragma once

#include "player/CKnob.h"
#include "player/CPlayerKeyboard.h"
#include "player/RFader.h"
#include "player/RLevelMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <set>

class DocumentEdit;

class ImagePixelBudget;
class MInstrument;
struct LayoutNode;

// Whoever carries out the panel's actions: it hears every control. A player
// has one; the editor's panel has none.
class CPlayerControlOwner : public juce::Component,
                            public juce::Slider::Listener,
                            public juce::Button::Listener,
                            public juce::ComboBox::Listener,
                            public RFader::Listener
{
};

// A player front panel: the controls of the instrument's layout text over its
// background image and theme colour, kept in one list per control type and
// written back into the instrument.
class CPlayerGUI : public juce::Component
{
public:
    explicit CPlayerGUI(MInstrument* instrument);
    ~CPlayerGUI() override;

    void setControlOwner(CPlayerControlOwner* owner) { controlOwner = owner; }

    enum class LayoutMessages
    {
        show,
        hide
    };
    // Rebuilds everything from the instrument; reports a broken layout text in
    // a message box (unless told not to) and keeps no controls then.
    void loadLayout(LayoutMessages messages = LayoutMessages::show);
    // The edit that stores the panel as the instrument's layout text and theme
    // colour, for the document's edit path to perform (so that storing is a
    // recorded step); null when both are stored already, and while the stored
    // text is one the reader refused.
    std::unique_ptr<DocumentEdit> layoutStoreEdit() const;
    // True when the instrument's layout text could not be read: the panel
    // shows none of it and leaves it as stored.
    bool keepsRefusedLayout() const { return refusedLayout; }
    // True while the panel is the stored layout as it was loaded, unchanged:
    // storing it would only write the same layout in the panel's own form.
    bool showsLoadedLayout() const { return !loadedText.empty() && layoutText() == loadedText; }
    // The user chose to replace the refused text with the panel.
    void releaseRefusedLayout() { refusedLayout = false; }
    // The layout text of the panel as it stands.
    std::string layoutText() const;

    juce::Component* createControl(const LayoutNode& element);
    juce::Image findImage(int id) const;
    void purgeImages();

    const juce::Image& getBackgroundImage() const { return backgroundImage; }
    // The GUI editor's new background; the panel keeps its size until told.
    void setBackgroundImage(const juce::Image& image)
    {
        backgroundImage = image;
        repaint();
    }
    juce::MidiKeyboardState& getKeyboardState() { return keyboardState; }

    // Edited by the GUI editor: adding a control appends it to its type list
    // and to the controls list; the controls list is the back-to-front order.
    juce::OwnedArray<CPlayerKeyboard> keyboards;
    juce::OwnedArray<juce::Label> labels;
    juce::OwnedArray<juce::Slider> knobs;
    juce::OwnedArray<juce::ComboBox> combos;
    juce::OwnedArray<juce::Button> buttons;
    juce::OwnedArray<RFader> faders;
    juce::OwnedArray<RLevelMeter> meters;
    juce::Array<juce::Component*> controls;
    juce::Array<juce::Image> images;

    // The panel's own colour slot for the theme colour being edited.
    static constexpr int themeColourId = juce::Slider::backgroundColourId;
    static constexpr juce::uint32 defaultThemeColour = 0xffd3d3d3;
    // Image property holding the PNG file an image was read from, if it was one.
    static constexpr const char* pngBytesProperty = "png";

    void paint(juce::Graphics& g) override;

private:
    void clearLayout();
    void loadBackground(ImagePixelBudget& budget);
    void applyAttributes(juce::Component& control, const LayoutNode& element);
    void applyAction(juce::Component& control, const LayoutNode& element);
    void applyThemeColour();
    void readImages(const LayoutNode& imagesElement, const std::set<int>& usedImages, ImagePixelBudget& budget);
    bool imageIsNamed(int id) const;

    MInstrument* instrument = nullptr;
    CPlayerControlOwner* controlOwner = nullptr;
    juce::MidiKeyboardState keyboardState;
    juce::Image backgroundImage;
    bool refusedLayout = false;
    std::string loadedText; // the panel's text just after a load
};
