// Selecting and deselecting a group by hand (the tab menu, the Status row):
// a recorded edit, since the group's active flag is stored with it.
#include "model/DocumentEdit.h"

#include <algorithm>

namespace
{
class GroupActiveEdit final : public DocumentEdit
{
public:
    GroupActiveEdit(MGroup& g, bool a) : group(g), active(a) {}

    void apply(MInstrument& instrument) override
    {
        if (active)
        {
            instrument.activateGroup(&group);
            return;
        }
        const auto& list = instrument.activeGroups;
        place = static_cast<size_t>(std::find(list.begin(), list.end(), &group) - list.begin());
        instrument.deactivateGroup(&group);
    }
    void revert(MInstrument& instrument) override
    {
        if (active)
            instrument.deactivateGroup(&group);
        else
            instrument.activateGroup(&group, place);
    }
    unsigned scope() const override { return EditScope::parameters; }

private:
    MGroup& group;
    bool active;
    size_t place = 0; // where a deactivated group was in the active list
};
} // namespace

std::unique_ptr<DocumentEdit> makeGroupActiveEdit(MInstrument& instrument, MGroup& group, bool active)
{
    if (instrument.isActive(&group) == active)
        return nullptr;
    return std::make_unique<GroupActiveEdit>(group, active);
}
