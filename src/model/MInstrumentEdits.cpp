#include "model/MInstrument.h"

#include <algorithm>

// The structural edits of the undo history and the group list: the object
// leaves or returns under one edit, with the voices that may play from it
// stopped first.

void MInstrument::removeSample(MGroup* group, MSample* sample)
{
    StructureEdit edit(*this);
    std::unique_ptr<MSample> removed = detachSample(group, sample);
    removed.reset(); // source and buffers go with it, still under the edit
}

std::unique_ptr<MSample> MInstrument::detachSample(MGroup* group, MSample* sample)
{
    if (group == nullptr || sample == nullptr)
        return nullptr;
    StructureEdit edit(*this);
    const auto it = std::find_if(group->samples.begin(), group->samples.end(),
                                 [sample](const auto& s) { return s.get() == sample; });
    if (it == group->samples.end())
        return nullptr;

    stopVoicesBeforeFreeing(nullptr, sample, false);
    std::unique_ptr<MSample> detached = std::move(*it);
    group->samples.erase(it);
    markCellTableStale(*group);
    return detached;
}

void MInstrument::insertSample(MGroup* group, std::unique_ptr<MSample> sample, size_t index)
{
    if (group == nullptr || sample == nullptr)
        return;
    StructureEdit edit(*this);
    sample->group = group;
    MSample* inserted = sample.get();
    group->samples.insert(group->samples.begin() + static_cast<std::ptrdiff_t>(std::min(index, group->samples.size())),
                          std::move(sample));
    updateCoefficients(*inserted);
    markCellTableStale(*group);
}

std::unique_ptr<MGroup> MInstrument::detachGroup(MGroup* group)
{
    StructureEdit edit(*this);
    if (groups.size() <= 1)
        return nullptr;
    const auto it = std::find_if(groups.begin(), groups.end(), [group](const auto& g) { return g.get() == group; });
    if (it == groups.end())
        return nullptr;

    stopVoicesBeforeFreeing(group, nullptr, false);
    std::unique_ptr<MGroup> detached = std::move(*it);
    groups.erase(it);
    deactivateGroup(group);
    return detached;
}

void MInstrument::insertGroup(std::unique_ptr<MGroup> group, size_t index)
{
    if (group == nullptr)
        return;
    StructureEdit edit(*this);
    if (play != nullptr)
        play->groupReturned(*group);
    groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(std::min(index, groups.size())), std::move(group));
}

void MInstrument::moveGroup(int fromIndex, int toIndex)
{
    const int count = static_cast<int>(groups.size());
    if (fromIndex < 0 || fromIndex >= count || toIndex < 0 || toIndex >= count || fromIndex == toIndex)
        return;
    StructureEdit edit(*this);
    std::unique_ptr<MGroup> moving = std::move(groups[static_cast<size_t>(fromIndex)]);
    groups.erase(groups.begin() + fromIndex);
    groups.insert(groups.begin() + toIndex, std::move(moving));
}

void MInstrument::rebuildCellTable(MGroup& group)
{
    StructureEdit edit(*this);
    markCellTableStale(group);
}
