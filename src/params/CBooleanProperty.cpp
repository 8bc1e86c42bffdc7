/*
 * One toggle serves two modes, told apart by whether group is set: a bound field is read and
 * written through binding, while a group's flag is read directly and changed by the owner.
 */
#include "params/CBooleanProperty.h"

#include "editor/CUIListener.h"
#include "model/MGroup.h"

CBooleanProperty::CBooleanProperty(CFieldBinding b, const ParameterField& f)
    : juce::BooleanPropertyComponent(f.label, "Yes", "No"), binding(std::move(b)), field(f)
{
    setTooltip(f.tooltip);
    refresh();
}

CBooleanProperty::CBooleanProperty(CUIListener& o, MGroup& g, const ParameterField& activeField)
    : juce::BooleanPropertyComponent(activeField.label, "Selected", "Not selected"), field(activeField), owner(&o),
      group(&g)
{
    setTooltip(activeField.tooltip);
    refresh();
}

bool CBooleanProperty::getState() const
{
    // The group test must come first, since binding is empty in this mode and must not be
    // dereferenced.
    if (group != nullptr)
        return readParameter(&group->params, field) != 0.0;
    return binding->read(field) != 0.0;
}

void CBooleanProperty::setState(bool newState)
{
    // The group's button shows its new state when the owner rebuilds the panel.
    if (group != nullptr)
        owner->toggleGroupActive(group);
    else
        binding->write(field, newState ? 1 : 0, getName());
}
