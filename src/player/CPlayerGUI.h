#pragma once

#include "player/CKnob.h"
#include "player/CPlayerKeyboard.h"
#include "player/RFader.h"
#include "player/RLevelMeter.h"
#include "player/layout/LayoutDocument.h"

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
// background image and theme colour, kept in one list per control type. The
// panel holds the layout tree it shows; the GUI editor changes that tree
// through the editing functions below, each of which then shows the tree's
// values on the control, and the layout text is written from the tree.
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
    // The layout text of the panel as it stands, written from its tree.
    std::string layoutText() const;
    const LayoutDocument& getLayout() const { return layout; }

    juce::Component* createControl(const LayoutNode& element);
    juce::Image findImage(int id) const;
    void purgeImages();

    const juce::Image& getBackgroundImage() const { return backgroundImage; }
    // The GUI editor's new background: the layout takes its size, the panel
    // keeps its own until told.
    void setBackgroundImage(const juce::Image& image);
    juce::MidiKeyboardState& getKeyboardState() { return keyboardState; }

    // ---- Editing (CPlayerGUIEditing.cpp) ----
    // The control's place in the controls list (and the tree); -1 when the
    // component is none of the panel's controls.
    int controlIndex(const juce::Component& control) const;
    // A control just made and put in its type list joins the tree as the
    // front-most element of the type with the bounds (held to the panel
    // limits) and the properties it was made with, and is shown.
    void appendControl(juce::Component& control, std::string_view type, juce::Rectangle<int> bounds);
    void removeControl(juce::Component& control);
    void bringControlToFront(juce::Component& control);
    void sendControlToBack(juce::Component& control);
    // Any other component (the panel itself) is only moved.
    void setControlBounds(juce::Component& control, juce::Rectangle<int> bounds);
    void setControlProperty(juce::Component& control, LayoutProperty property, const juce::var& value);
    // Any other component (the panel's theme colour slot) only takes the colour.
    void setControlColour(juce::Component& component, int colourId, juce::Colour colour);
    // An image for the controls to name; written with the layout while one does.
    void addImage(const juce::Image& image);

    // Built from the tree: adding a control appends it to its type list and
    // to the controls list; the controls list is the back-to-front order.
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
    // The controls and images of the instrument's layout text.
    void buildControls(LayoutMessages messages);
    void clearLayout();
    void loadBackground(ImagePixelBudget& budget);
    void applyAttributes(juce::Component& control, const LayoutNode& element);
    void applyAction(juce::Component& control, const LayoutNode& element);
    void applyThemeColour();
    void readImages(const LayoutNode& imagesElement, const std::set<int>& usedImages, ImagePixelBudget& budget);
    bool imageIsNamed(int id) const;
    // The tree of the controls as they were built from the layout text.
    LayoutNode treeOfControls() const;
    // Images the tree no longer holds leave the panel too.
    void dropImagesOutsideLayout();

    MInstrument* instrument = nullptr;
    CPlayerControlOwner* controlOwner = nullptr;
    juce::MidiKeyboardState keyboardState;
    juce::Image backgroundImage;
    bool refusedLayout = false;
    LayoutDocument layout;
    std::string loadedText; // the panel's text just after a load
};
