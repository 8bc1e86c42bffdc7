#include "guieditor/CActionProperty.h"

#include "guieditor/CGUIEditorListener.h"
#include "guieditor/PlayerActionItems.h"
#include "model/MGroup.h"
#include "model/MInstrument.h"
#include "player/LayoutPropertyId.h"
#include "player/layout/LayoutValues.h"

namespace
{
const juce::Identifier actionKey(layoutPropertyName(LayoutProperty::Action));
const juce::Identifier groupsKey(layoutPropertyName(LayoutProperty::TargetGroups));
constexpr int firstGroupAction = 100;
// Property "9" is a decimal bit set: groups beyond these bits cannot be named.
constexpr int maxTargetGroups = 63;
} // namespace

CActionProperty::CActionProperty(const juce::String& name, juce::Component& controlToEdit, MInstrument& instrumentToEdit,
                                 CGUIEditorListener& editorListener)
    : juce::PropertyComponent(name, 25), control(controlToEdit), instrument(instrumentToEdit), listener(editorListener)
{
    setTooltip("what does this control do?");
    box.setEditableText(true);
    box.setTextWhenNothingSelected("Nothing");
    // The items must be in the box before refresh, which selects one of them by its id.
    addPlayerActionItems(box, control);
    box.addListener(this);
    addAndMakeVisible(box);
    refresh();
}

CActionProperty::~CActionProperty()
{
    box.removeListener(this);
}

void CActionProperty::refresh()
{
    // The type of the stored value tells the cases apart: none shows an empty box, a string is
    // typed text, and anything else is an item id.
    const auto* action = control.getProperties().getVarPointer(actionKey);
    if (action == nullptr)
        box.setText({}, juce::dontSendNotification);
    else if (action->isString())
        box.setText(action->toString(), juce::dontSendNotification);
    else
        box.setSelectedId(static_cast<int>(*action), juce::dontSendNotification);
}

void CActionProperty::comboBoxChanged(juce::ComboBox*)
{
    const int id = box.getSelectedId();
    if (id == 0)
    {
        const auto text = box.getText();
        if (text.isEmpty())
            return;
        listener.setControlProperty(control, LayoutProperty::Action, text);
    }
    else
    {
        if (id >= firstGroupAction)
            chooseTargetGroups();
        listener.setControlProperty(control, LayoutProperty::Action, id);
    }
    listener.lookChanged("Change Action");
}

void CActionProperty::chooseTargetGroups()
{
    const juce::String current = control.getProperties()[groupsKey].toString();
    const juce::uint64 bits = current.isEmpty() ? 0 : static_cast<juce::uint64>(current.getLargeIntValue());

    juce::PopupMenu menu;
    menu.addSectionHeader("Which group to control?");
    menu.addSeparator();
    menu.addItem(userSelectedGroupItem, "user selected group", true, current.isEmpty());
    menu.addSeparator();
    juce::OwnedArray<juce::ToggleButton> toggles;
    const int groupCount = std::min(static_cast<int>(instrument.groups.size()), maxTargetGroups);
    for (int i = 0; i < groupCount; ++i)
    {
        auto* toggle = toggles.add(new juce::ToggleButton(juce::String::fromUTF8(instrument.groups[i]->name.c_str())));
        toggle->setToggleState(((bits >> i) & 1u) != 0, juce::dontSendNotification);
        toggle->setSize(200, 30);
        menu.addCustomItem(i + 2, *toggle, 200, 30, false);
    }
    menu.addItem(confirmItem, "Confirm");

    const int result = menu.showMenu(juce::PopupMenu::Options().withTargetComponent(&box));
    if (result == userSelectedGroupItem)
        listener.setControlProperty(control, LayoutProperty::TargetGroups, juce::String());
    else if (result == confirmItem)
    {
        juce::uint64 chosen = 0;
        for (int i = 0; i < toggles.size(); ++i)
            if (toggles[i]->getToggleState())
                chosen |= juce::uint64 { 1 } << i;
        listener.setControlProperty(control, LayoutProperty::TargetGroups,
                                    juce::String(static_cast<juce::int64>(chosen)));
    }
}
