#include "guieditor/CLabelProperties.h"

#include "guieditor/CGUIEditorListener.h"
#include "player/layout/LayoutValues.h"

namespace
{
// Indexed by the alignment row's choices left, right and centred, so both lists must keep the same
// order.
constexpr int kJustifications[] = { 1, 2, 36 };
constexpr int kFirstSystemFont = 4; // after the three placeholders and a separator
} // namespace

JUCE_IMPLEMENT_SINGLETON(FontList)

FontList::FontList()
{
    juce::Array<juce::Font> fonts;
    juce::Font::findFonts(fonts);
    for (const auto& font : fonts)
        names.add(font.getTypefaceName());
}

FontList::~FontList()
{
    // JUCE's singleton macros need this, or the stored instance pointer would outlive the object.
    clearSingletonInstance();
}

const juce::StringArray& FontList::getNames()
{
    // The first call creates the list; later ones reuse it.
    return getInstance()->names;
}

void makeStepSlider(juce::Slider& slider, CGUIEditorListener& listener, const juce::String& editName)
{
    slider.setSliderStyle(juce::Slider::IncDecButtons);
    slider.setTextBoxStyle(juce::Slider::TextBoxLeft, false, 60, 20);
    // The gesture turns the values passed during one drag into a single undo step. The listener is
    // captured by reference and must outlive the slider, while the name is copied.
    slider.onDragStart = [&listener, editName] { listener.beginLookGesture(editName); };
    slider.onDragEnd = [&listener] { listener.endLookGesture(); };
}

CTitleProperty::CTitleProperty(const juce::String& name, juce::Component& controlToEdit, CGUIEditorListener& l)
    : juce::TextPropertyComponent(name, 256, false), control(controlToEdit), listener(l)
{
}

juce::String CTitleProperty::getText() const
{
    if (const auto* button = dynamic_cast<const juce::Button*>(&control))
        return button->getButtonText();
    if (const auto* label = dynamic_cast<const juce::Label*>(&control))
        return label->getText();
    // A control that is neither button nor label shows an empty title.
    return {};
}

void CTitleProperty::setText(const juce::String& text)
{
    if (auto* button = dynamic_cast<juce::Button*>(&control))
        button->setButtonText(text);
    else if (auto* label = dynamic_cast<juce::Label*>(&control))
        label->setText(text, juce::dontSendNotification);
    listener.setControlProperty(control, LayoutProperty::Title, text);
    listener.lookChanged("Change Title");
}

CFontProperty::CFontProperty(const juce::String& name, juce::Label& labelToEdit, CGUIEditorListener& l)
    : juce::ChoicePropertyComponent(name), label(labelToEdit), listener(l)
{
    choices.add("<Sans-Serif>");
    choices.add("<Serif>");
    choices.add("<Monospaced>");
    // An empty entry is drawn as a separator but still counts, so the system fonts begin at index
    // 4.
    choices.add({});
    jassert(choices.size() == kFirstSystemFont);
    choices.addArray(FontList::getNames());
}

int CFontProperty::getIndex() const
{
    // A typeface not in the list gives -1, which becomes 0, the first placeholder.
    return std::max(0, choices.indexOf(label.getFont().getTypefaceName()));
}

void CFontProperty::setIndex(int index)
{
    const juce::String name = choices[index];
    if (name != label.getFont().getTypefaceName())
        label.setFont(juce::Font(name, 20.0f, juce::Font::plain));
    listener.setControlProperty(label, LayoutProperty::Font, name);
    listener.lookChanged("Change Font");
}

CFontSizeProperty::CFontSizeProperty(const juce::String& name, juce::Label& labelToEdit, CGUIEditorListener& l)
    : juce::SliderPropertyComponent(name, 1.0, 100.0, 1.0), label(labelToEdit), listener(l)
{
    makeStepSlider(slider, listener, "Change Font Size");
}

double CFontSizeProperty::getValue() const
{
    return label.getFont().getHeight();
}

void CFontSizeProperty::setValue(double value)
{
    label.setFont(label.getFont().withHeight(static_cast<float>(value)));
    listener.setControlProperty(label, LayoutProperty::FontSize, value);
    listener.lookChanged("Change Font Size");
}

CJustificationProperty::CJustificationProperty(const juce::String& name, juce::Label& labelToEdit, CGUIEditorListener& l)
    : juce::ChoicePropertyComponent(name), label(labelToEdit), listener(l)
{
    choices.add("left");
    choices.add("right");
    choices.add("centred");
}

int CJustificationProperty::getIndex() const
{
    const int flags = label.getJustificationType().getFlags();
    // Right is tested first, then either centred flag, and left is what remains. The values
    // setIndex writes come back as chosen: 2 gives 1, 36 gives 2 and 1 gives 0.
    if ((flags & juce::Justification::right) != 0)
        return 1;
    if ((flags & (juce::Justification::horizontallyCentred | juce::Justification::verticallyCentred)) != 0)
        return 2;
    return 0;
}

void CJustificationProperty::setIndex(int index)
{
    const int flags = kJustifications[juce::jlimit(0, 2, index)];
    label.setJustificationType(juce::Justification(flags));
    listener.setControlProperty(label, LayoutProperty::Alignment, flags);
    listener.lookChanged("Change Alignment");
}
