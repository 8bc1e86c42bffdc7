/*
 * Shows and edits one name string, which text() picks by field. setText records an edit only when
 * the typed text differs from it, so confirming an unchanged name adds no undo step.
 */
#include "params/CTextProperty.h"

#include "editor/CDocumentEdits.h"

CTextProperty::CTextProperty(CDocumentEdits& e, MInstrument& i, NameField f, MGroup* g, const juce::String& name,
                             const juce::String& tooltip)
    : juce::TextPropertyComponent(name, 256, false), edits(e), instrument(i), field(f), group(g)
{
    setTooltip(tooltip);
    setPreferredHeight(25);
    refresh();
}

const std::string& CTextProperty::text() const
{
    switch (field)
    {
    case NameField::instrumentName: return instrument.name;
    case NameField::instrumentVendor: return instrument.vendor;
    // Only this case goes on to dereference group, so the instrument rows can pass null for it.
    case NameField::groupName: break;
    }
    return group->name;
}

juce::String CTextProperty::getText() const { return juce::String::fromUTF8(text().c_str()); }

void CTextProperty::setText(const juce::String& newText)
{
    const std::string after = newText.toStdString();
    if (after != text())
        edits.perform(makeNameEdit(field, group, text(), after), getName());
}
