/*
 * Maps a combo box's index directly to the field's stored number, so the order of the texts must
 * match the field's values.
 */
#include "params/CChoiceProperty.h"

namespace
{
juce::StringArray describedChoices(const ParameterField& field)
{
    juce::StringArray texts;
    for (const auto& label : field.choices)
        texts.add(juce::String::fromUTF8(label.c_str()));
    return texts;
}
} // namespace

CChoiceProperty::CChoiceProperty(CFieldBinding b, const ParameterField& f, const juce::StringArray& texts)
    : juce::ChoicePropertyComponent(f.label), binding(std::move(b)), field(f)
{
    setTooltip(f.tooltip);
    // Must be set before refresh, which fills the combo box from choices the first time.
    choices = texts;
    refresh();
}

CChoiceProperty::CChoiceProperty(CFieldBinding b, const ParameterField& f)
    : CChoiceProperty(std::move(b), f, describedChoices(f))
{
}

int CChoiceProperty::getIndex() const { return static_cast<int>(binding.read(field)); }

void CChoiceProperty::setIndex(int newIndex)
{
    // Ignores an index without a text, such as -1 for no selection.
    if (newIndex >= 0 && newIndex < choices.size())
        binding.write(field, newIndex, getName());
}
