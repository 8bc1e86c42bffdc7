#include "PlayerTestSupport.h"

#include "model/DefaultLayout.h"
#include "model/DocumentEdit.h"
#include "player/PlayerImages.h"
#include "player/layout/LayoutTextReader.h"
#include "player/layout/LayoutTextWriter.h"
#include "player/layout/LayoutValues.h"

#include <gtest/gtest.h>

using namespace playertest;

namespace
{
// Gives each test a fresh instrument holding the default layout and a panel bound to it. Nothing
// is built until a test calls load or loadLayout, so properties of the instrument can be set
// beforehand.
class PlayerGUITest : public ::testing::Test
{
protected:
    void SetUp() override { instrument.layoutText = kDefaultLayoutText; }

    CPlayerGUI& load(const std::string& text)
    {
        // The panel reads its layout from the instrument, so the text must be in place before
        // loadLayout runs. Any controls from an earlier load are replaced.
        instrument.layoutText = text;
        panel.loadLayout();
        return panel;
    }

    // What Save and Export do first: the panel stored through its edit.
    void saveLayout()
    {
        // The edit can be null, as it is for a panel without an instrument; then nothing is
        // stored.
        if (auto edit = panel.layoutStoreEdit())
            edit->apply(instrument);
    }

    const juce::var& property(const juce::Component& control, const char* name)
    {
        // An absent name yields a void value that converts to 0 or an empty text, so tests that
        // care about absence use hasProperty or a pointer instead.
        return control.getProperties()[juce::Identifier(name)];
    }

    bool hasProperty(const juce::Component& control, const char* name)
    {
        return control.getProperties().contains(juce::Identifier(name));
    }

    // Declared before the panel, which keeps a pointer to it: members are destroyed in reverse
    // order, so the instrument outlives the panel.
    MInstrument instrument;
    CPlayerGUI panel { &instrument };
};

std::string playerWith(const std::string& elements)
{
    return "<player>" + elements + "</player>";
}

// A PNG of the given size in the layout's base-64 text form.
std::string imageText(int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream(image, png);
    // JUCE's own base-64 form, which puts the byte count and a dot before the characters. Text
    // from a standard encoder would not be accepted in its place.
    return png.getMemoryBlock().toBase64Encoding().toStdString();
}
} // namespace

// Thirteen elements: the image list and twelve controls.
TEST_F(PlayerGUITest, DefaultLayoutBuildsTwelveControlsOnTheBuiltInBackground)
{
    panel.loadLayout();
    // The lists below add up to this number: 2 labels, 1 keyboard, 6 knobs, 1 button and 2 meters.
    // Each control is in both controls and the list of its kind.
    EXPECT_EQ(panel.controls.size(), 12);
    EXPECT_EQ(panel.labels.size(), 2);
    EXPECT_EQ(panel.keyboards.size(), 1);
    EXPECT_EQ(panel.knobs.size(), 6);
    EXPECT_EQ(panel.buttons.size(), 1);
    EXPECT_EQ(panel.meters.size(), 2);
    EXPECT_EQ(panel.images.size(), 0);
    EXPECT_EQ(panel.getWidth(), 593);
    EXPECT_EQ(panel.getHeight(), 242);
    EXPECT_EQ(panel.getBackgroundImage().getBounds(), juce::Rectangle<int>(0, 0, 593, 242));
    for (auto* knob : panel.knobs)
        EXPECT_EQ(dynamic_cast<CKnob*>(knob), nullptr) << "plain knobs only";
    EXPECT_NE(dynamic_cast<juce::ImageButton*>(panel.buttons[0]), nullptr);
    // Back to front: the controls list is the child order.
    for (int i = 0; i < panel.controls.size(); ++i)
        EXPECT_EQ(panel.getChildComponent(i), panel.controls[i]);
    EXPECT_EQ(panel.meters[0]->getBounds(), juce::Rectangle<int>(479, 67, 2, 14));
    EXPECT_EQ(panel.keyboards[0]->getRangeStart(), 36);
    EXPECT_EQ(panel.keyboards[0]->getRangeEnd(), 95);
    EXPECT_TRUE(takeShownMessages().empty());
}

// The first write may differ from the default text, because it spells out attributes that the
// source left to their defaults. From then on, loading and writing must give the same bytes.
TEST_F(PlayerGUITest, DefaultLayoutRoundTripsAndIsStableFromTheSecondWrite)
{
    panel.loadLayout();
    saveLayout();
    const std::string first = instrument.layoutText;
    // Built controls hold title, toggle, font and size; labels alignment; meters their image id.
    EXPECT_NE(first.find("<label x=\"173\" y=\"62\" width=\"286\" height=\"21\" 8=\"\" 3=\"0\" 2=\"1\" "
                         "6=\"&lt;Sans-Serif&gt;\"\r\n         7=\"12.0\" 5=\"0\" 16777957=\"ffffffff\"/>"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("<meter x=\"479\" y=\"67\" width=\"2\" height=\"14\" 8=\"\" 3=\"0\" 2=\"1\" 1=\"-1\"\r\n"),
              std::string::npos)
        << first;
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(first.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<player width=\"593\" height=\"242\">\r\n  <images/>\r\n", 0), 0u);

    load(first);
    EXPECT_EQ(panel.controls.size(), 12);
    saveLayout();
    EXPECT_EQ(instrument.layoutText, first);
}

// Loads a layout holding all kinds of control, then compares the first and second writes. Equal
// text shows that nothing is lost or altered on the way through the controls.
TEST_F(PlayerGUITest, EveryKindOfControlIsBuiltAndWrittenBackByteForByte)
{
    load(seedLayout("every-control.xml"));
    ASSERT_TRUE(takeShownMessages().empty());
    EXPECT_EQ(panel.getBounds().getWidth(), 400);
    EXPECT_EQ(panel.controls.size(), 10);
    EXPECT_EQ(panel.labels.size(), 1);
    EXPECT_EQ(panel.buttons.size(), 2);
    EXPECT_EQ(panel.knobs.size(), 2);
    EXPECT_EQ(panel.combos.size(), 1);
    EXPECT_EQ(panel.keyboards.size(), 1);
    EXPECT_EQ(panel.faders.size(), 1);
    EXPECT_EQ(panel.meters.size(), 2);
    EXPECT_EQ(panel.images.size(), 2);

    saveLayout();
    const std::string written = instrument.layoutText;
    // The panel was loaded 400 wide, but the root is written with the size of the background
    // image, so the loaded width does not survive a save.
    EXPECT_NE(written.find("<player width=\"593\" height=\"242\">"), std::string::npos) << "the background's size";
    load(written);
    EXPECT_EQ(panel.controls.size(), 10);
    EXPECT_EQ(panel.images.size(), 2);
    saveLayout();
    EXPECT_EQ(instrument.layoutText, written);
    // PNG images are written back with the very bytes they came with.
    const std::string seed = seedLayout("every-control.xml");
    const auto imageStart = seed.find("<-42>");
    // Cuts the image element out of the seed, from its opening tag up to its closing tag, and
    // looks for it unchanged in the written text. Encoding the pixels again could give other
    // bytes.
    EXPECT_NE(written.find(seed.substr(imageStart, seed.find("</-42>") - imageStart)), std::string::npos);
}

TEST_F(PlayerGUITest, AttributesApplyToTheirControls)
{
    load(seedLayout("every-control.xml"));
    auto* label = panel.labels[0];
    EXPECT_EQ(label->getText(), "Strings");
    EXPECT_EQ(label->getJustificationType(), juce::Justification(36));
    EXPECT_EQ(label->getFont().getTypefaceName(), "<Serif>");
    EXPECT_FLOAT_EQ(label->getFont().getHeight(), 14.0f);
    EXPECT_EQ(label->findColour(juce::Label::textColourId), juce::Colour(0xff102030));

    auto* textButton = dynamic_cast<juce::TextButton*>(panel.buttons[0]);
    ASSERT_NE(textButton, nullptr);
    EXPECT_EQ(textButton->getButtonText(), "Panic");
    // Naming no image is what makes this a text button; the property stays unset, so writing does
    // not invent an image id.
    EXPECT_FALSE(hasProperty(*textButton, "1"));
    EXPECT_EQ(textButton->findColour(juce::TextButton::buttonColourId), juce::Colour(0xff2040c0));
    EXPECT_FALSE(textButton->getClickingTogglesState());

    auto* imageButton = dynamic_cast<juce::ImageButton*>(panel.buttons[1]);
    ASSERT_NE(imageButton, nullptr);
    EXPECT_TRUE(imageButton->getClickingTogglesState());
    EXPECT_EQ(static_cast<int>(property(*imageButton, "10")), 60);
    EXPECT_EQ(static_cast<int>(property(*imageButton, "1")), -42);
    EXPECT_EQ(imageButton->getNormalImage().getBounds(), juce::Rectangle<int>(0, 0, 17, 17));

    auto* plainKnob = panel.knobs[0];
    EXPECT_EQ(dynamic_cast<CKnob*>(plainKnob), nullptr);
    EXPECT_EQ(plainKnob->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    // Kept as text, while the values checked with a cast to int are stored as numbers or read as
    // such; the rule test below pins the stored types.
    EXPECT_EQ(property(*plainKnob, "9").toString(), "5");
    EXPECT_EQ(static_cast<int>(property(*plainKnob, "2")), 101);
    EXPECT_EQ(plainKnob->findColour(juce::Slider::rotarySliderOutlineColourId), juce::Colour(0xffff0000));
    auto* imageKnob = dynamic_cast<CKnob*>(panel.knobs[1]);
    ASSERT_NE(imageKnob, nullptr) << "a knob naming an unknown image is still an image knob";
    // The named id has no image in the list, yet the control keeps its kind, and the image is
    // simply invalid.
    EXPECT_FALSE(imageKnob->getImage().isValid());

    auto* combo = panel.combos[0];
    EXPECT_EQ(combo->getBounds(), juce::Rectangle<int>(110, 50, 100, 20));
    ASSERT_EQ(combo->getNumItems(), 16);
    EXPECT_EQ(combo->getItemText(15), "16");
    // Item ids are the index plus one, because JUCE uses 0 for "nothing selected", which is what
    // the check below expects after loading.
    EXPECT_EQ(combo->getItemId(15), 16);
    EXPECT_EQ(combo->getSelectedId(), 0);

    auto* keyboard = panel.keyboards[0];
    EXPECT_EQ(keyboard->getRangeStart(), 48);
    EXPECT_EQ(keyboard->getRangeEnd(), 72);
    EXPECT_EQ(keyboard->getMidiChannel(), 3);
    EXPECT_FALSE(keyboard->getShowLabels());

    auto* fader = panel.faders[0];
    EXPECT_EQ(fader->getThumbImage().getWidth(), 34);
    EXPECT_FLOAT_EQ(fader->getValue(), 1.0f);

    EXPECT_EQ(panel.meters[0]->getImage().getBounds(), juce::Rectangle<int>(0, 0, 2, 14));
    EXPECT_EQ(static_cast<int>(property(*panel.meters[0], "1")), 7);
    EXPECT_TRUE(panel.meters[1]->getAlphaMode());
    EXPECT_EQ(panel.meters[1]->getImage().getBounds(), builtInMeterImage().getBounds()) << "built-in meter image";
    EXPECT_EQ(panel.meters[1]->getBounds(), juce::Rectangle<int>(340, 50, 50, 50)) << "the element's bounds win";
}

// Loads one button per row and looks at the raw stored property. The type matters as well as the
// text, since later code and the writer see whichever was stored.
TEST_F(PlayerGUITest, ActionTargetGroupAndNoteValuesAreReadByTheirRules)
{
    struct Case
    {
        const char* attributes;
        const char* property;
        juce::var expected; // void: not stored
    };
    // For "2", a number stays text and other text becomes the integer 0. For "9", "-1" is not
    // stored but an empty text is. For "10", the value becomes an integer, "0" turns into 60, and
    // an empty text is not stored.
    const Case cases[] = {
        { "2=\"-3\"", "2", "-3" },
        { "2=\"abc\"", "2", 0 },
        { "", "2", {} },
        { "9=\"-1\"", "9", {} },
        { "9=\"\"", "9", "" },
        { "9=\"5\"", "9", "5" },
        { "10=\"0\"", "10", 60 },
        { "10=\"60.0\"", "10", 60 },
        { "10=\"\"", "10", {} },
        { "10=\"72\"", "10", 72 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        load(playerWith(std::string("<button ") + c.attributes + "/>"));
        ASSERT_EQ(panel.buttons.size(), 1);
        // A pointer tells a property that is absent from one that holds an empty value.
        const auto* value = panel.buttons[0]->getProperties().getVarPointer(juce::Identifier(c.property));
        if (c.expected.isVoid())
            EXPECT_EQ(value, nullptr);
        else
        {
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->toString(), c.expected.toString());
            // The text "60" and the integer 60 print alike, so the kind is compared separately.
            EXPECT_EQ(value->isString(), c.expected.isString());
        }
    }
}

// Channel 40 is lowered to 16 and channel 0 raised to 1. The range "100,-5" is put in order and
// its lower end raised to 0, giving 0 to 100.
TEST_F(PlayerGUITest, KeyboardChannelAndRangeAreHeldToMidi)
{
    load(playerWith("<keyboard 2=\"40\" 4=\"100,-5\" 3=\"1\"/><keyboard 2=\"0\"/><combo 2=\"55\"/>"));
    EXPECT_EQ(panel.keyboards[0]->getMidiChannel(), 16);
    EXPECT_EQ(panel.keyboards[0]->getRangeStart(), 0);
    EXPECT_EQ(panel.keyboards[0]->getRangeEnd(), 100);
    EXPECT_TRUE(panel.keyboards[0]->getShowLabels());
    EXPECT_EQ(panel.keyboards[1]->getMidiChannel(), 1);
    EXPECT_EQ(panel.combos[0]->getNumItems(), 0) << "an id that chooses no parameter gives no items";
}

TEST_F(PlayerGUITest, ElementNamesIgnoreCaseAndAttributeNamesDoNot)
{
    // The capital X is not taken for the position, so x stays 5. The absent height falls back to
    // 250. Of the three faders only the one with id 3 is built, even though no such image exists;
    // the unknown element is dropped, which leaves five controls.
    load("<Player width=\"300\"><Images/><Label X=\"40\" x=\"5\"/><Button/><COMBO/><Knob 1=\"-1\"/>"
         "<fader/><fader 1=\"-1\"/><fader 1=\"3\"/><mystery/></Player>");
    EXPECT_EQ(panel.getWidth(), 300);
    EXPECT_EQ(panel.getHeight(), 250);
    EXPECT_EQ(panel.labels.size(), 1);
    EXPECT_EQ(panel.labels[0]->getX(), 5);
    EXPECT_EQ(panel.buttons.size(), 1);
    EXPECT_NE(dynamic_cast<juce::TextButton*>(panel.buttons[0]), nullptr);
    EXPECT_EQ(panel.combos.size(), 1);
    EXPECT_EQ(dynamic_cast<CKnob*>(panel.knobs[0]), nullptr);
    EXPECT_EQ(panel.faders.size(), 1) << "faders without an image are skipped";
    EXPECT_EQ(panel.controls.size(), 5);
}

TEST_F(PlayerGUITest, SizesFromOutsideAreHeldToTheLimits)
{
    // The numbers lie at or beyond the limits of an int, so they have to be held to the range
    // without overflowing on the way. Positions are limited on both sides, while negative sizes
    // become 0.
    load("<player width=\"99999999999\" height=\"-5\"><knob x=\"-2147483648\" y=\"2147483647\" width=\"99999999\" height=\"-1\"/></player>");
    EXPECT_EQ(panel.getBounds().getWidth(), layoutlimits::kMaxPanelSide);
    EXPECT_EQ(panel.getHeight(), 0);
    EXPECT_EQ(panel.knobs[0]->getBounds(),
              juce::Rectangle<int>(-layoutlimits::kMaxPanelSide, layoutlimits::kMaxPanelSide, layoutlimits::kMaxPanelSide, 0));
}

TEST_F(PlayerGUITest, BrokenLayoutsShowTheirMessageAndBuildNothing)
{
    struct Case
    {
        std::string text;
        const char* title;
        const char* message;
    };
    // The first three rows fail in the XML reader. The last is well-formed but has the wrong root,
    // so it is reported under another title.
    const Case cases[] = {
        { "<player><knob", "Layout XML Format Error", "unmatched tags" },
        { "", "Layout XML Format Error", "not enough input" },
        { std::string(5000, '<'), "Layout XML Format Error", "tag name missing" },
        { "<panel><knob/></panel>", "Vorla Sampler Player", "No Player Node found" },
    };
    for (const auto& c : cases)
    {
        // Cut to 40 characters, because one of the texts is 5000 characters long.
        SCOPED_TRACE(c.text.substr(0, 40));
        // A good layout goes first, so that controls left over from it would show up in the empty
        // checks below.
        load(kDefaultLayoutText);
        ASSERT_EQ(panel.controls.size(), 12);
        // Discards anything shown so far, so the single message counted below must come from the
        // broken layout.
        takeShownMessages();
        load(c.text);
        EXPECT_EQ(panel.controls.size(), 0);
        EXPECT_EQ(panel.getNumChildComponents(), 0);
        EXPECT_EQ(panel.knobs.size(), 0);
        EXPECT_TRUE(panel.getBackgroundImage().isValid());
        const auto shown = takeShownMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, c.title);
        EXPECT_EQ(shown[0].text, c.message);
    }
}

TEST_F(PlayerGUITest, ImagesAreSharedFoundByIdAndPurgedWhenUnused)
{
    const std::string red = imageText(40, 400, juce::Colours::red);
    const std::string blue = imageText(20, 10, juce::Colours::blue);
    // Five images are listed, but only -7 and 9 remain. No control names 8, the text of 10 does
    // not decode, and 11 claims a byte count far beyond what it holds.
    load(playerWith("<images><-7>" + red + "</-7><8>" + blue + "</8><9>" + blue + "</9><10>not an image</10>"
                    "<11>99999999999.AAAA</11></images>"
                    "<knob 1=\"-7\"/><knob 1=\"-7\"/><meter 1=\"9\"/>"));
    ASSERT_EQ(panel.images.size(), 2) << "unnamed, undecodable and oversized images are dropped";
    EXPECT_EQ(panel.findImage(-7).getWidth(), 40);
    EXPECT_EQ(panel.findImage(9).getWidth(), 20);
    EXPECT_FALSE(panel.findImage(8).isValid());
    auto* first = dynamic_cast<CKnob*>(panel.knobs[0]);
    auto* second = dynamic_cast<CKnob*>(panel.knobs[1]);
    ASSERT_NE(first, nullptr);
    // JUCE compares images by their shared pixel data, so equality here means one image in memory,
    // not two that look alike.
    EXPECT_EQ(first->getImage(), second->getImage()) << "one image shared";
    EXPECT_EQ(first->getFrameCount(), 10);
    EXPECT_EQ(first->getFrameWidth(), 40);

    // Ids from the editor are integers, from a layout texts: both are found.
    juce::Image added(juce::Image::ARGB, 3, 3, true);
    // The id is set as an integer on purpose, while the layout reader stores texts, so findImage
    // has to match both.
    added.getProperties()->set("path", 1234);
    panel.images.add(added);
    EXPECT_EQ(panel.findImage(1234), added);
    EXPECT_EQ(panel.images[0].getProperties()->getWithDefault("path", {}).toString(), "-7");
    // No control names 1234, so the purge removes the image just added.
    panel.purgeImages();
    EXPECT_FALSE(panel.findImage(1234).isValid());

    // Other formats are written as PNG; a header naming a huge size is never decoded.
    juce::Image photo(juce::Image::RGB, 16, 16, true);
    juce::MemoryOutputStream jpeg;
    juce::JPEGImageFormat().writeImageToStream(photo, jpeg);
    juce::MemoryBlock hugePng;
    for (const int byte : std::initializer_list<int> { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 1, 0x86, 0xa0,
                            0, 1, 0x86, 0xa0, 8, 6, 0, 0, 0 })
        hugePng.append(&byte, 1);
    // Each image is named by a knob, so if one is gone afterwards it was refused while loading and
    // not purged as unused.
    load(playerWith("<images><3>" + jpeg.getMemoryBlock().toBase64Encoding().toStdString() + "</3><4>"
                    + hugePng.toBase64Encoding().toStdString() + "</4></images><knob 1=\"3\"/><knob 1=\"4\"/>"));
    ASSERT_EQ(panel.images.size(), 1);
    const std::string jpegWritten = panel.layoutText();
    // Skips the three characters of the opening tag, so that only the base-64 text reaches the
    // decoder.
    const auto pngStart = jpegWritten.find("<3>") + 3;
    const auto png = decodeLayoutBase64(jpegWritten.substr(pngStart, jpegWritten.find("</3>") - pngStart));
    ASSERT_TRUE(png.has_value());
    // The second byte of a PNG file is the letter P, which a JPEG file does not have there, so the
    // image was converted on writing.
    EXPECT_EQ((*png)[1], 'P');
    EXPECT_EQ(juce::ImageFileFormat::loadFrom(png->data(), png->size()).getWidth(), 16);
}

TEST_F(PlayerGUITest, AnImageStaysWhileAnotherControlNamesIt)
{
    const std::string red = imageText(40, 400, juce::Colours::red);
    load(playerWith("<images><-7>" + red + "</-7></images><knob 1=\"-7\"/><knob 1=\"-7\"/>"));
    // Only the property changes; the knob still holds the image. The purge goes by the ids the
    // controls name, so the second knob alone keeps -7 in the list.
    panel.knobs[0]->getProperties().set("1", 5);
    panel.purgeImages();
    EXPECT_TRUE(panel.findImage(-7).isValid()) << "still named by the other knob";
}

// Elements are handled in document order, and a control looks up its image when it is built. An
// image list that comes later is too late for the controls before it, so the order of elements in
// a layout matters.
TEST_F(PlayerGUITest, ImagesAfterTheControlsLeaveThemWithBuiltInImages)
{
    const std::string strip = imageText(40, 20, juce::Colours::green);
    load(playerWith("<button 1=\"5\"/><meter 1=\"5\"/><images><5>" + strip + "</5></images>"));
    EXPECT_EQ(panel.images.size(), 1) << "still read, and named";
    auto* button = dynamic_cast<juce::ImageButton*>(panel.buttons[0]);
    ASSERT_NE(button, nullptr);
    // The strip in the layout is 40 pixels wide, so a width of 17 can't have come from it.
    EXPECT_EQ(button->getNormalImage().getWidth(), 17) << "built-in button strip";
    EXPECT_EQ(panel.meters[0]->getImage().getBounds(), builtInMeterImage().getBounds());
}

TEST_F(PlayerGUITest, ThemeColourSetsThePopupHighlightByBrightness)
{
    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    const auto highlight = juce::PopupMenu::highlightedBackgroundColourId;
    const auto highlightText = juce::PopupMenu::highlightedTextColourId;
    // The default look and feel is shared by the whole process, so a marker colour is set first;
    // finding it unchanged shows that loading did not touch it.
    lookAndFeel.setColour(highlight, juce::Colour(0xff123456));

    instrument.params.themeColour = 0x00ffffff;
    panel.loadLayout();
    EXPECT_EQ(lookAndFeel.findColour(highlight), juce::Colour(0xff123456)) << "alpha 0 leaves the popups alone";

    // The two greys lie on either side of the switch from white to black text. Yellow and blue
    // each have a channel at full strength but get opposite text colours, so the rule weighs the
    // channels and does not take the highest one.
    const std::pair<juce::uint32, juce::uint32> cases[] = {
        { 0xff808080, 0xff000000 }, { 0xff7f7f7f, 0xffffffff }, { 0xffffff00, 0xff000000 }, { 0xff0000ff, 0xffffffff },
    };
    for (const auto& [theme, text] : cases)
    {
        instrument.params.themeColour = theme;
        panel.loadLayout();
        EXPECT_EQ(lookAndFeel.findColour(highlight), juce::Colour(theme));
        EXPECT_EQ(lookAndFeel.findColour(highlightText), juce::Colour(text)) << std::hex << theme;
        EXPECT_EQ(panel.findColour(CPlayerGUI::themeColourId), juce::Colour(theme));
    }

    // Set on the panel alone: the edit made by saveLayout has to carry the theme colour into the
    // instrument along with the layout text.
    panel.setColour(CPlayerGUI::themeColourId, juce::Colour(0xff204060));
    saveLayout();
    EXPECT_EQ(instrument.params.themeColour, 0xff204060u);
    lookAndFeel.setColour(highlight, juce::Colour(0xff123456));
}

TEST_F(PlayerGUITest, WithoutABackgroundTheRootHasNoSizeAndReadsAs600By250)
{
    // Bytes that are present but are no image leave the panel without a background, while an
    // instrument with no image of its own gets the built-in one.
    instrument.backgroundImage = { 1, 2, 3, 4 };
    panel.loadLayout();
    EXPECT_FALSE(panel.getBackgroundImage().isValid());
    saveLayout();
    // Without a background there is no size to write, so the root carries no width or height, and
    // the next load uses 600 by 250.
    EXPECT_NE(instrument.layoutText.find("\r\n<player>\r\n"), std::string::npos);
    panel.loadLayout();
    EXPECT_EQ(panel.getWidth(), 600);
    EXPECT_EQ(panel.getHeight(), 250);
    EXPECT_EQ(panel.controls.size(), 12);
}

TEST_F(PlayerGUITest, TheTextIsWrittenFromTheLayoutTreeNotFromTheComponents)
{
    panel.loadLayout();
    const std::string loaded = panel.layoutText();
    EXPECT_EQ(loaded, writeLayoutText(panel.getLayout().root()));
    const auto parsed = parseLayoutText(loaded);
    ASSERT_TRUE(parsed.root);
    EXPECT_EQ(parsed.root->children.size(), 13u) << "the images and the twelve controls";

    // A component moved or added behind the tree's back is no part of the layout.
    juce::Component stranger;
    panel.controls.add(&stranger);
    panel.controls.getFirst()->setBounds(1, 2, 3, 4);
    EXPECT_EQ(panel.layoutText(), loaded);
    panel.controls.removeFirstMatchingValue(&stranger);

    // Through the panel's editing, the tree changes and the control shows it.
    auto& first = *panel.controls.getFirst();
    panel.setControlBounds(first, { 5, 6, 7, 99999 });
    EXPECT_EQ(first.getBounds(), juce::Rectangle<int>(5, 6, 7, layoutlimits::kMaxPanelSide));
    EXPECT_NE(panel.layoutText().find("x=\"5\" y=\"6\" width=\"7\" height=\"16384\""), std::string::npos);
}

TEST(PlayerGUIWithoutInstrument, ShowsTheBuiltInBackgroundOverLightGrey)
{
    CPlayerGUI panel(nullptr);
    panel.setSize(20, 20);
    panel.loadLayout();
    EXPECT_TRUE(takeShownMessages().empty());
    EXPECT_EQ(panel.controls.size(), 0);
    EXPECT_TRUE(panel.getBackgroundImage().isValid());
    // Code that stores a layout must check for null, as saveLayout does above.
    EXPECT_EQ(panel.layoutStoreEdit(), nullptr) << "nothing to write into";
    EXPECT_EQ(panel.findColour(CPlayerGUI::themeColourId), juce::Colour(CPlayerGUI::defaultThemeColour));
}
