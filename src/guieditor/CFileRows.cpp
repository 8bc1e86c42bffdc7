#include "guieditor/CFileRows.h"

#include "editor/EditorMessages.h"
#include "editor/PathText.h"
#include "files/RegularFileRead.h"
#include "guieditor/CGUIEditorListener.h"
#include "model/MInstrument.h"
#include "player/CPlayerGUI.h"
#include "player/ImageButtonStrip.h"
#include "player/PlayerImages.h"
#include "player/layout/LayoutTextReader.h"
#include "player/layout/LayoutValues.h"

namespace
{
constexpr bool useNativeChooser = false;
const char* const imageFilter = "*.png;*.jpg";
// An image file larger than this is no panel image.
constexpr size_t maxImageFileBytes = 64u << 20;

// The bytes of a chosen file, or false with why in words.
bool readChosenFile(const juce::File& file, size_t maxBytes, juce::MemoryBlock& bytes, juce::String& reason)
{
    // On failure the caller's bytes stay as they were and only the reason is filled in, converted
    // from UTF-8.
    std::string contents, why;
    if (!readRegularFile(file.getFullPathName().toStdString(), maxBytes, contents, &why))
    {
        reason = juce::String::fromUTF8(why.c_str());
        return false;
    }
    bytes.replaceAll(contents.data(), contents.size());
    return true;
}

std::vector<uint8_t> bytesOf(const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const uint8_t*>(block.getData());
    return std::vector<uint8_t>(data, data + block.getSize());
}

// Tests the first two bytes of the PNG signature. The size test comes first so that both indexes
// exist. The cast matters where char is signed: 0x89 would read as -119 there and never equal
// 0x89.
bool isPng(const juce::MemoryBlock& bytes)
{
    return bytes.getSize() > 8 && static_cast<uint8_t>(bytes[0]) == 0x89 && bytes[1] == 'P';
}

// Picks the setter by the control's real type; a control of another type is left unchanged.
void giveImage(juce::Component& control, const juce::Image& image)
{
    if (auto* knob = dynamic_cast<CKnob*>(&control))
        knob->setImage(image);
    else if (auto* button = dynamic_cast<juce::ImageButton*>(&control))
    {
        // The button takes half the strip's width and its full height, so an 80 by 20 image gives
        // a 40 by 20 button.
        setImageButtonStrip(*button, image);
        button->setSize(image.getWidth() / 2, image.getHeight());
    }
    else if (auto* fader = dynamic_cast<RFader*>(&control))
        fader->setThumbImage(image);
    else if (auto* meter = dynamic_cast<RLevelMeter*>(&control))
        meter->setImage(image);
}
} // namespace

CImageProperty::CImageProperty(const juce::String& name, juce::Component& controlToEdit, CPlayerGUI& playerPanel,
                               CGUIEditorListener& editorListener)
    : juce::ButtonPropertyComponent(name, false), control(controlToEdit), panel(playerPanel), listener(editorListener)
{
    setTooltip("choose an image for the control to use");
}

juce::String CImageProperty::getButtonText() const
{
    return chosenName.isNotEmpty() ? chosenName : juce::String("choose image ...");
}

void CImageProperty::buttonClicked()
{
    // The browse call blocks until the dialog is closed, and a cancelled dialog changes nothing.
    juce::FileChooser chooser("Choose Image", {}, imageFilter, useNativeChooser);
    if (chooser.browseForFileToOpen())
        chooseImage(chooser.getResult());
}

bool CImageProperty::chooseImage(const juce::File& file)
{
    const juce::String path = file.getFullPathName();
    chosenName = lastPathComponent(path);
    const int id = path.hashCode();

    juce::Image image = panel.findImage(id);
    if (!image.isValid())
    {
        juce::MemoryBlock bytes;
        juce::String reason;
        if (readChosenFile(file, maxImageFileBytes, bytes, reason))
            image = decodePlayerImage(bytes.getData(), bytes.getSize());
        if (!image.isValid())
        {
            chosenName.clear();
            refresh();
            juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, "error", "invalid image file");
            return false;
        }
        // A copy, so the decoder's cached image is never changed by the panel.
        image = image.createCopy();
        image.getProperties()->set("path", id);
        if (isPng(bytes))
            image.getProperties()->set(CPlayerGUI::pngBytesProperty, juce::var(bytes));
        panel.addImage(image);
    }

    panel.setControlProperty(control, LayoutProperty::Image, id);
    giveImage(control, image);
    // The size the control takes from its image is the layout's too.
    panel.setControlBounds(control, control.getBounds());
    panel.purgeImages();
    refresh();
    listener.refreshProperties();
    listener.lookChanged("Change Image");
    return true;
}

CFileProperty::CFileProperty(const juce::String& name, CPlayerGUI& playerPanel, MInstrument& instrumentToEdit,
                             CGUIEditorListener& editorListener)
    : juce::ButtonPropertyComponent(name, false), panel(playerPanel), instrument(instrumentToEdit),
      listener(editorListener)
{
}

juce::String CFileProperty::getButtonText() const
{
    return instrument.backgroundFileName.empty() ? juce::String("Choose One ...")
                                                 : juce::String::fromUTF8(instrument.backgroundFileName.c_str());
}

void CFileProperty::buttonClicked()
{
    juce::FileChooser chooser("Choose Skin", {}, imageFilter, useNativeChooser);
    if (chooser.browseForFileToOpen())
        chooseBackground(chooser.getResult());
}

// A file that cannot be read or decoded leaves panel and instrument as they are. Otherwise the
// file's own bytes are passed on for storing, and the decoded image for showing.
void CFileProperty::chooseBackground(const juce::File& file)
{
    juce::MemoryBlock bytes;
    juce::String reason;
    if (!readChosenFile(file, maxImageFileBytes, bytes, reason))
        return;
    const juce::Image image = decodePlayerImage(bytes.getData(), bytes.getSize());
    if (!image.isValid())
        return;
    listener.backgroundChosen(lastPathComponent(file.getFullPathName()), bytesOf(bytes), image);
    // The button text comes from the instrument, so it can only show the new name after the
    // listener has stored it.
    refresh();
}

CXMLProperty::CXMLProperty(const juce::String& name, MInstrument& instrumentToEdit, CGUIEditorListener& l)
    : juce::PropertyComponent(name, 30), instrument(instrumentToEdit), listener(l)
{
    setTooltip("import and export GUI layout");
    for (auto* button : { &importButton, &exportButton })
    {
        button->addListener(this);
        addAndMakeVisible(button);
    }
}

CXMLProperty::~CXMLProperty()
{
    importButton.removeListener(this);
    exportButton.removeListener(this);
}

void CXMLProperty::resized()
{
    // The row is 30 high, so a button of 24 at y 3 leaves 3 pixels above and below.
    importButton.setBounds(80, 3, 60, 24);
    exportButton.setBounds(150, 3, 60, 24);
}

void CXMLProperty::buttonClicked(juce::Button* button)
{
    if (button == &importButton)
    {
        juce::FileChooser chooser("Load GUI XML", {}, "*.xml", useNativeChooser);
        if (chooser.browseForFileToOpen())
            importFrom(chooser.getResult());
    }
    else if (button == &exportButton)
    {
        juce::FileChooser chooser("Save GUI XML", {}, "*.xml", useNativeChooser);
        if (chooser.browseForFileToSave(true))
            exportTo(chooser.getResult());
    }
}

// True means the text was read and handed over, not that it is a valid layout: nothing is parsed
// here.
bool CXMLProperty::importFrom(const juce::File& file)
{
    juce::MemoryBlock bytes;
    juce::String reason;
    // A text beyond what an instrument file can hold would make the project unsaveable.
    if (!readChosenFile(file, layoutlimits::kMaxTextBytes, bytes, reason))
    {
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, editorMessageTitle,
                                               "The layout could not be imported from " + file.getFileName()
                                                   + ": " + reason + ".");
        return false;
    }
    // The editor may answer by rebuilding its property panel, which destroys the rows in it, so no
    // member is used after this call.
    listener.layoutImported(std::string(static_cast<const char*>(bytes.getData()), bytes.getSize()));
    return true;
}

bool CXMLProperty::exportTo(const juce::File& file)
{
    const std::string text = listener.layoutTextToWrite();
    return file.replaceWithData(text.data(), text.size());
}
