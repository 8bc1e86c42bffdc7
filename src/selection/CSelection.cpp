#include "selection/CSelection.h"

#include "model/MInstrument.h"

#include <algorithm>

namespace
{
const std::vector<MSample*> kNothing;

bool holds(const std::vector<MSample*>& list, const MSample* sample)
{
    return std::find(list.begin(), list.end(), sample) != list.end();
}

bool isGroupOf(const MInstrument& instrument, const MGroup* group)
{
    return std::any_of(instrument.groups.begin(), instrument.groups.end(),
                       [group](const auto& g) { return g.get() == group; });
}
} // namespace

void CSelection::setCurrentGroup(MGroup* group)
{
    if (current == group)
        return;
    current = group;
    ++changes;
}

std::vector<MSample*> CSelection::samplesOf(const MGroup& group) const
{
    const auto it = selected.find(&group);
    return it == selected.end() ? std::vector<MSample*> {} : it->second;
}

void CSelection::setSamplesOf(const MGroup& group, std::vector<MSample*> samples)
{
    const auto it = selected.find(&group);
    if (it == selected.end() ? samples.empty() : it->second == samples)
        return;
    if (samples.empty())
        selected.erase(it);
    else
        selected[&group] = std::move(samples);
    ++changes;
}

int CSelection::currentGroupIndex(const MInstrument& instrument) const
{
    for (size_t i = 0; i < instrument.groups.size(); ++i)
        if (instrument.groups[i].get() == current)
            return static_cast<int>(i);
    return -1;
}

void CSelection::setCurrentGroupIndex(const MInstrument& instrument, int index)
{
    setCurrentGroup(index >= 0 && index < static_cast<int>(instrument.groups.size())
                        ? instrument.groups[static_cast<size_t>(index)].get()
                        : nullptr);
}

const std::vector<MSample*>& CSelection::currentSamples() const
{
    const auto it = current == nullptr ? selected.end() : selected.find(current);
    return it == selected.end() ? kNothing : it->second;
}

MSample* CSelection::singleSelectedSample() const
{
    const auto& samples = currentSamples();
    return samples.size() == 1 ? samples.front() : nullptr;
}

bool CSelection::isSelected(const MSample* sample) const
{
    return holds(currentSamples(), sample);
}

void CSelection::selectOnly(MSample* sample)
{
    if (current != nullptr)
        setSamplesOf(*current, { sample });
}

void CSelection::toggle(MSample* sample)
{
    if (current == nullptr)
        return;
    auto samples = currentSamples();
    if (const auto it = std::find(samples.begin(), samples.end(), sample); it != samples.end())
        samples.erase(it);
    else
        samples.push_back(sample);
    setSamplesOf(*current, std::move(samples));
}

void CSelection::add(MSample* sample)
{
    if (current == nullptr || isSelected(sample))
        return;
    auto samples = currentSamples();
    samples.push_back(sample);
    setSamplesOf(*current, std::move(samples));
}

void CSelection::selectAll()
{
    if (current == nullptr)
        return;
    std::vector<MSample*> samples;
    for (const auto& sample : current->samples)
        samples.push_back(sample.get());
    setSamplesOf(*current, std::move(samples));
}

void CSelection::clearSamples()
{
    if (current != nullptr)
        setSamplesOf(*current, {});
}

void CSelection::clear()
{
    if (current == nullptr && selected.empty())
        return;
    current = nullptr;
    selected.clear();
    ++changes;
}

void CSelection::forgetGroup(const MInstrument& instrument, const MGroup& group)
{
    setSamplesOf(group, {});
    if (current == &group)
        setCurrentGroup(instrument.groups.empty() ? nullptr : instrument.groups.front().get());
}

void CSelection::forgetSample(const MGroup& group, const MSample* sample)
{
    auto samples = samplesOf(group);
    std::erase(samples, sample);
    setSamplesOf(group, std::move(samples));
}

void CSelection::keepValid(const MInstrument& instrument)
{
    // Keys are compared, never followed, until they are known to be groups of the instrument.
    for (auto it = selected.begin(); it != selected.end();)
    {
        const MGroup* group = it->first;
        if (!isGroupOf(instrument, group))
        {
            it = selected.erase(it);
            ++changes;
            continue;
        }
        const auto before = it->second.size();
        std::erase_if(it->second, [group](const MSample* s) { return !group->contains(s); });
        if (it->second.size() != before)
            ++changes;
        it = it->second.empty() ? selected.erase(it) : std::next(it);
    }
    if (current != nullptr && !isGroupOf(instrument, current))
        setCurrentGroup(instrument.groups.empty() ? nullptr : instrument.groups.front().get());
}

void CSelection::showDocument(const MInstrument& instrument)
{
    clear();
    for (const auto& group : instrument.groups)
    {
        const auto last = std::find_if(group->samples.rbegin(), group->samples.rend(),
                                       [](const auto& sample) { return sample->loaded; });
        if (last != group->samples.rend())
            setSamplesOf(*group, { last->get() });
    }
    setCurrentGroup(instrument.groups.empty() ? nullptr : instrument.groups.front().get());
}

CSelection::TaskStart CSelection::taskStarted(const MInstrument& instrument, bool load)
{
    TaskStart start { current, selected, {} };
    for (const auto& group : instrument.groups)
        start.groups.emplace_back(group.get(), group->samples.size());
    if (load)
        clear();
    return start;
}

void CSelection::loadEnded(const MInstrument& instrument, const TaskStart& start, bool read)
{
    const bool sameGroups =
        std::equal(instrument.groups.begin(), instrument.groups.end(), start.groups.begin(), start.groups.end(),
                   [](const auto& group, const auto& size) { return group.get() == size.first; });
    if (read || !sameGroups)
    {
        showDocument(instrument);
        if (!read && !instrument.groups.empty())
            setCurrentGroup(instrument.groups.back().get());
        return;
    }
    // Only pointers compared until they are known to be the instrument's own.
    current = start.current;
    selected = start.selected;
    ++changes;
    keepValid(instrument);
}

void CSelection::importEnded(const MInstrument& instrument, const TaskStart& start)
{
    const auto& before = start.groups;
    MGroup* lastAdded = nullptr;
    for (const auto& group : instrument.groups)
    {
        const auto old = std::find_if(before.begin(), before.end(),
                                      [&group](const auto& size) { return size.first == group.get(); });
        if (old == before.end())
            lastAdded = group.get();
        if (group->samples.size() > (old == before.end() ? 0 : old->second))
            setSamplesOf(*group, { group->samples.back().get() });
    }
    if (lastAdded != nullptr)
        setCurrentGroup(lastAdded);
}
