#pragma once

#include "GuiEditorTestSupport.h"
#include "../player/PlayerTestSupport.h"
#include "editor/CDocumentEdits.h"
#include "guieditor/CGUIEditor.h"
#include "model/MInstrument.h"
#include "player/layout/LayoutTextReader.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A Player GUI Editor on its own instrument and document edits, shown on the
// desktop, with helpers that act on it as a user's mouse and keys would.
class GuiEditorFixture : public ::testing::Test, public CDocumentEdits::Listener
{
protected:
    void SetUp() override
    {
        edits = std::make_unique<CDocumentEdits>(instrument, *this);
        editor = std::make_unique<CGUIEditor>(instrument, *edits);
        editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        editor->setVisible(true);
        pump();
    }

    void TearDown() override
    {
        editor.reset();
        edits.reset();
        pump();
    }

    void documentEdited(unsigned scope) override
    {
        reportedScopes.push_back(scope);
        if (editor != nullptr)
            editor->documentEdited(scope);
    }

    static void pump(int ms = 30) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

    CPlayerGUI& panel() { return editor->getPanel(); }
    CGUIEditorMask& overlay() { return editor->getOverlay(); }

    static juce::MouseEvent mouseEvent(juce::Component& target, juce::Point<int> position, juce::Point<int> downAt,
                                       juce::ModifierKeys mods)
    {
        return guieditortest::mouseEvent(target, position, downAt, mods);
    }

    // A left click on the overlay (down and up at one point).
    void click(juce::Point<int> at)
    {
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        overlay().mouseDown(mouseEvent(overlay(), at, at, left));
        overlay().mouseUp(mouseEvent(overlay(), at, at, juce::ModifierKeys()));
    }

    // A right click on the overlay: its context menu is answered by the script.
    void rightClick(juce::Point<int> at)
    {
        const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
        overlay().mouseDown(mouseEvent(overlay(), at, at, right));
        overlay().mouseUp(mouseEvent(overlay(), at, at, juce::ModifierKeys()));
    }

    // Presses at from, drags through to and lets go there.
    void drag(juce::Point<int> from, juce::Point<int> to)
    {
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        overlay().mouseDown(mouseEvent(overlay(), from, from, left));
        overlay().mouseDrag(mouseEvent(overlay(), (from + to) / 2, from, left));
        overlay().mouseDrag(mouseEvent(overlay(), to, from, left));
        overlay().mouseUp(mouseEvent(overlay(), to, from, juce::ModifierKeys()));
    }

    static ModalScript::Step chooseItem(const juce::String& text) { return guieditortest::chooseItem(text); }
    static juce::StringArray itemTexts(juce::Component& menu) { return guieditortest::itemTexts(menu); }

    // Adds a control from the "Add Component" menu at a free spot.
    juce::Component* addFromMenu(const juce::String& itemText, juce::Point<int> at)
    {
        ModalScript script;
        script.then(chooseItem(itemText));
        rightClick(at);
        EXPECT_TRUE(script.done()) << itemText;
        return overlay().getSelected();
    }

    // The rows of the property panel by name.
    juce::PropertyComponent* row(const juce::String& name)
    {
        return guieditortest::findRow(editor->getPropertyPanel(), name);
    }
    template <typename Row>
    Row* rowOf(const juce::String& name)
    {
        auto* found = dynamic_cast<Row*>(row(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The parsed layout the instrument holds now.
    LayoutNode storedLayout()
    {
        auto parsed = parseLayoutText(instrument.layoutText);
        EXPECT_TRUE(parsed.root.has_value()) << parsed.error;
        return parsed.root ? *parsed.root : LayoutNode::element("none");
    }
    // The control elements of the stored layout, back to front.
    std::vector<LayoutNode> storedControls()
    {
        std::vector<LayoutNode> controls;
        for (const auto& child : storedLayout().children)
            if (!child.isText() && !child.hasName("images"))
                controls.push_back(child);
        return controls;
    }
    std::vector<std::string> storedControlNames()
    {
        std::vector<std::string> names;
        for (const auto& control : storedControls())
            names.push_back(control.name);
        return names;
    }
    // The image elements of the stored layout.
    std::vector<LayoutNode> storedImages()
    {
        std::vector<LayoutNode> images;
        for (const auto& child : storedLayout().children)
            if (child.hasName("images"))
                for (const auto& image : child.children)
                    if (!image.isText())
                        images.push_back(image);
        return images;
    }

    // A PNG of this size written into the temporary folder; returns the file.
    juce::File writePng(const std::string& name, int width, int height, juce::Colour colour = juce::Colours::orange)
    {
        juce::Image image(juce::Image::ARGB, width, height, true);
        juce::Graphics(image).fillAll(colour);
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream(image, png);
        const auto bytes = static_cast<const uint8_t*>(png.getData());
        files.write(name, std::vector<uint8_t>(bytes, bytes + png.getDataSize()));
        return juce::File(files.native(name));
    }

    TempFolder files;
    MInstrument instrument;
    std::unique_ptr<CDocumentEdits> edits;
    std::unique_ptr<CGUIEditor> editor;
    std::vector<unsigned> reportedScopes;
};
