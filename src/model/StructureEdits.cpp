// Edits of the instrument's structure. What an edit takes out of the
// instrument it keeps, so that undo puts back the same objects (voices,
// views and later edits refer to them by address). What an edit changes of
// the editor's selection it changes through the attached selection, and undo
// puts back what it changed there.
#include "model/DocumentEdit.h"

#include <algorithm>

namespace
{
// The search is by address. A sample that is not in the group gives group.samples.size(), so a
// result below the size is the test for membership.
size_t indexOfSample(const MGroup& group, const MSample* sample)
{
    const auto it = std::find_if(group.samples.begin(), group.samples.end(),
                                 [sample](const auto& s) { return s.get() == sample; });
    return static_cast<size_t>(it - group.samples.begin());
}

// An instrument that does not hold the group gives groups.size(), which makeRemoveGroupEdit relies
// on to refuse foreign groups.
size_t indexOfGroup(const MInstrument& instrument, const MGroup* group)
{
    const auto it = std::find_if(instrument.groups.begin(), instrument.groups.end(),
                                 [group](const auto& g) { return g.get() == group; });
    return static_cast<size_t>(it - instrument.groups.begin());
}

// An edit that keeps the editor's selection, when there is one.
class SelectionKeepingEdit : public DocumentEdit
{
public:
    void attachSelection(EditSelection& s) override { selection = &s; }

protected:
    EditSelection* selection = nullptr;
};

class AddSamplesEdit final : public SelectionKeepingEdit
{
public:
    AddSamplesEdit(MGroup& g, std::vector<std::unique_ptr<MSample>> s) : group(g), held(std::move(s))
    {
        // Read from held, because s has already been moved from when the body runs.
        for (const auto& sample : held)
            added.push_back(sample.get());
    }

    void apply(MInstrument& instrument) override
    {
        for (auto& sample : held)
            instrument.insertSample(&group, std::move(sample), group.samples.size());
        held.clear();
        if (selection != nullptr)
        {
            selectionBefore = selection->samplesOf(group);
            selection->setSamplesOf(group, { added.back() }); // as adding one by one leaves it
        }
    }
    void revert(MInstrument& instrument) override
    {
        held.clear();
        for (auto* sample : added)
            held.push_back(instrument.detachSample(&group, sample));
        if (selection != nullptr)
            selection->setSamplesOf(group, selectionBefore);
    }
    unsigned scope() const override { return EditScope::structure | EditScope::mapping; }

private:
    MGroup& group;
    std::vector<std::unique_ptr<MSample>> held; // while the samples are out of the group
    std::vector<MSample*> added;
    std::vector<MSample*> selectionBefore;
};

class RemoveSamplesEdit final : public SelectionKeepingEdit
{
public:
    RemoveSamplesEdit(MGroup& g, std::vector<MSample*> s) : group(g), removing(std::move(s)) {}

    void apply(MInstrument& instrument) override
    {
        if (selection != nullptr)
            selectionBefore = selection->samplesOf(group);
        places.clear();
        held.clear();
        // Remembered in list order, so that putting them back in the same
        // order restores every index.
        std::vector<std::pair<size_t, MSample*>> ordered;
        for (auto* sample : removing)
            if (const size_t index = indexOfSample(group, sample); index < group.samples.size())
                ordered.emplace_back(index, sample);
        std::sort(ordered.begin(), ordered.end());
        for (const auto& [index, sample] : ordered)
            places.push_back(index);
        for (const auto& [index, sample] : ordered)
            held.push_back(instrument.detachSample(&group, sample));
        if (selection != nullptr)
        {
            auto kept = selectionBefore;
            for (const auto& [index, sample] : ordered)
                std::erase(kept, sample);
            selection->setSamplesOf(group, std::move(kept));
        }
    }
    void revert(MInstrument& instrument) override
    {
        for (size_t i = 0; i < held.size(); ++i)
            instrument.insertSample(&group, std::move(held[i]), places[i]);
        held.clear();
        if (selection != nullptr)
            selection->setSamplesOf(group, selectionBefore);
    }
    unsigned scope() const override { return EditScope::structure | EditScope::mapping; }

private:
    MGroup& group;
    std::vector<MSample*> removing;
    std::vector<size_t> places;
    std::vector<std::unique_ptr<MSample>> held;
    std::vector<MSample*> selectionBefore;
};

class ReplaceSampleEdit final : public SelectionKeepingEdit
{
public:
    ReplaceSampleEdit(MSample& o, std::unique_ptr<MSample> r) : old(o), replacement(r.get()), held(std::move(r)) {}

    void apply(MInstrument& instrument) override { swap(instrument, old, *replacement); }
    void revert(MInstrument& instrument) override { swap(instrument, *replacement, old); }
    unsigned scope() const override { return EditScope::structure | EditScope::mapping | EditScope::parameters; }

private:
    void swap(MInstrument& instrument, MSample& out, MSample& in)
    {
        MGroup* group = out.group;
        if (group == nullptr)
            return;
        const size_t index = indexOfSample(*group, &out);
        auto leaving = instrument.detachSample(group, &out);
        instrument.insertSample(group, std::move(held), index);
        held = std::move(leaving);
        if (selection == nullptr)
            return;
        // The one coming in takes the place at the end of the selection.
        auto samples = selection->samplesOf(*group);
        if (std::erase(samples, &out) > 0)
            samples.push_back(&in);
        selection->setSamplesOf(*group, std::move(samples));
    }

    MSample& old;
    // Declared before held, so that the constructor reads r.get() before r is moved from.
    MSample* replacement;
    std::unique_ptr<MSample> held; // whichever of the two is out of the group
};

class AddGroupEdit final : public SelectionKeepingEdit
{
public:
    explicit AddGroupEdit(std::unique_ptr<MGroup> g) : group(g.get()), held(std::move(g)) {}

    void apply(MInstrument& instrument) override
    {
        instrument.insertGroup(std::move(held), instrument.groups.size());
        if (selection != nullptr)
        {
            currentBefore = selection->currentGroup();
            selection->setCurrentGroup(group);
            selection->setSamplesOf(*group, std::move(samplesWhileOut));
        }
        // An "Always Selected" group is selected from the start, as the
        // engine would select it at the next event anyway; a group that is
        // not selected looks (and, until then, is) silent.
        if (group->params.selectionMode == kAlwaysSelected && group->params.disabled == 0)
            instrument.activateGroup(group);
    }
    void revert(MInstrument& instrument) override
    {
        held = instrument.detachGroup(group);
        if (selection != nullptr)
        {
            // Nothing outside the instrument stays selected: the group may be freed with the history.
            samplesWhileOut = selection->samplesOf(*group);
            selection->setSamplesOf(*group, {});
            selection->setCurrentGroup(currentBefore);
        }
    }
    unsigned scope() const override { return EditScope::structure | EditScope::names; }

private:
    MGroup* group;
    std::unique_ptr<MGroup> held;
    MGroup* currentBefore = nullptr;
    std::vector<MSample*> samplesWhileOut;
};

class RemoveGroupEdit final : public SelectionKeepingEdit
{
public:
    explicit RemoveGroupEdit(MGroup& g) : group(g) {}

    void apply(MInstrument& instrument) override
    {
        index = indexOfGroup(instrument, &group);
        activeBefore = instrument.activeGroups;
        held = instrument.detachGroup(&group);
        if (selection != nullptr)
        {
            currentBefore = selection->currentGroup();
            samplesBefore = selection->samplesOf(group);
            selection->setSamplesOf(group, {});
            if (currentBefore == &group)
                selection->setCurrentGroup(instrument.groups.front().get());
        }
    }
    void revert(MInstrument& instrument) override
    {
        instrument.insertGroup(std::move(held), index);
        if (std::find(activeBefore.begin(), activeBefore.end(), &group) != activeBefore.end())
        {
            instrument.activateGroup(&group);
            instrument.activeGroups = activeBefore; // the activation order as it was
        }
        if (selection != nullptr)
        {
            selection->setSamplesOf(group, samplesBefore);
            selection->setCurrentGroup(currentBefore);
        }
    }
    unsigned scope() const override { return EditScope::structure | EditScope::names; }

private:
    MGroup& group;
    size_t index = 0;
    MGroup* currentBefore = nullptr;
    std::vector<MSample*> samplesBefore;
    std::vector<MGroup*> activeBefore;
    std::unique_ptr<MGroup> held;
};

// Holds only the two indexes, so undo depends on the group order being the one apply left behind.
// A move from 1 to 3 is undone by a move from 3 to 1.
class MoveGroupEdit final : public DocumentEdit
{
public:
    MoveGroupEdit(int f, int t) : from(f), to(t) {}

    void apply(MInstrument& instrument) override { instrument.moveGroup(from, to); }
    void revert(MInstrument& instrument) override { instrument.moveGroup(to, from); }
    unsigned scope() const override { return EditScope::structure | EditScope::names; }

private:
    int from;
    int to;
};
} // namespace

std::unique_ptr<DocumentEdit> makeAddSamplesEdit(MGroup& group, std::vector<std::unique_ptr<MSample>> samples)
{
    // Null entries go first, so that a list of nothing but nulls counts as empty and yields no
    // edit.
    std::erase(samples, nullptr);
    if (samples.empty())
        return nullptr;
    return std::make_unique<AddSamplesEdit>(group, std::move(samples));
}

std::unique_ptr<DocumentEdit> makeRemoveSamplesEdit(MGroup& group, std::vector<MSample*> samples)
{
    // Samples of other groups are dropped from the request, and the edit covers what remains.
    std::erase_if(samples, [&group](MSample* s) { return !group.contains(s); });
    if (samples.empty())
        return nullptr;
    return std::make_unique<RemoveSamplesEdit>(group, std::move(samples));
}

std::unique_ptr<DocumentEdit> makeReplaceSampleEdit(MSample& old, std::unique_ptr<MSample> replacement)
{
    // A sample without a group has no place for the replacement to take.
    if (replacement == nullptr || old.group == nullptr)
        return nullptr;
    return std::make_unique<ReplaceSampleEdit>(old, std::move(replacement));
}

std::unique_ptr<DocumentEdit> makeAddGroupEdit(std::unique_ptr<MGroup> group)
{
    if (group == nullptr)
        return nullptr;
    return std::make_unique<AddGroupEdit>(std::move(group));
}

std::unique_ptr<DocumentEdit> makeRemoveGroupEdit(MInstrument& instrument, MGroup& group)
{
    // The only group of an instrument cannot be removed, so this edit leaves at least one behind.
    if (instrument.groups.size() <= 1 || indexOfGroup(instrument, &group) >= instrument.groups.size())
        return nullptr;
    return std::make_unique<RemoveGroupEdit>(group);
}

std::unique_ptr<DocumentEdit> makeMoveGroupEdit(int fromIndex, int toIndex)
{
    // A null result means there is nothing to do or an index is negative. The number of groups is
    // not known here, so the indexes are not compared with it.
    if (fromIndex == toIndex || fromIndex < 0 || toIndex < 0)
        return nullptr;
    return std::make_unique<MoveGroupEdit>(fromIndex, toIndex);
}
