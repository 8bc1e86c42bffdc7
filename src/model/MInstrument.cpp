#include "model/MInstrument.h"

#include "model/DefaultLayout.h"
#include "params/description/ParameterDescription.h"

#include <algorithm>
#include <cstring>

MInstrument::MInstrument()
{
    std::memset(&params, 0, sizeof(params));
    applyDescribedDefaults(params);
    applyDefaults();
    if (playStateFactories().instrument != nullptr)
        play = playStateFactories().instrument(*this);
    createVoices();
    newInstrument();
    if (play != nullptr)
        play->instrumentReady();
}

MInstrument::~MInstrument()
{
    busy = true;
    // The play state goes first (the disk thread stops serving it, its voices
    // end), so that freeing the groups needs no hand-over.
    if (play != nullptr)
        play->instrumentClosing();
    play.reset();
    clear();
}

void MInstrument::applyDefaults()
{
    applyNewInstrumentDefaults(params);
    name = "Untitled";
    vendor = "Tessaly";
    backgroundImage.clear();
    layoutText = kDefaultLayoutText;
}

void MInstrument::clear()
{
    StructureEdit edit(*this);
    stopVoicesBeforeFreeing(nullptr, nullptr, true);
    activeGroups.clear();
    groups.clear();
    backgroundFileName.clear();
    backgroundImage.clear();
}

void MInstrument::newInstrument()
{
    StructureEdit edit(*this);
    clear();
    activateGroup(addGroup("Default Group"));
    applyDefaults();
    updateInstrument();
}

MGroup* MInstrument::addGroup(const std::string& groupName)
{
    StructureEdit edit(*this);
    auto group = std::make_unique<MGroup>();
    group->name = groupName;
    groups.push_back(std::move(group));
    return groups.back().get();
}

bool MInstrument::removeGroup(MGroup* group)
{
    StructureEdit edit(*this);
    std::unique_ptr<MGroup> removed = detachGroup(group);
    return removed != nullptr; // freed here, still under the edit
}

bool MInstrument::isActive(const MGroup* group) const
{
    // The audio thread changes the list while it selects groups by MIDI, so
    // the editor reads it under an edit (which nests inside the edits of
    // activateGroup); the edit only locks, it changes nothing.
    const StructureEdit edit(const_cast<MInstrument&>(*this));
    return std::find(activeGroups.begin(), activeGroups.end(), group) != activeGroups.end();
}

void MInstrument::activateGroup(MGroup* group, size_t place)
{
    StructureEdit edit(*this);
    if (group == nullptr || isActive(group))
        return;
    activeGroups.insert(activeGroups.begin() + static_cast<std::ptrdiff_t>(std::min(place, activeGroups.size())),
                        group);
    group->params.active = 1;
    if (delegate != nullptr)
        delegate->activeGroupsChanged();
}

void MInstrument::deactivateGroup(MGroup* group)
{
    StructureEdit edit(*this);
    const auto it = std::find(activeGroups.begin(), activeGroups.end(), group);
    if (group == nullptr || it == activeGroups.end())
        return;
    activeGroups.erase(it);
    group->params.active = 0;
    if (delegate != nullptr)
        delegate->activeGroupsChanged();
}

void MInstrument::addSample(MGroup* group, std::unique_ptr<MSample> sample)
{
    if (group == nullptr || sample == nullptr)
        return;
    StructureEdit edit(*this);
    MSample* added = sample.get();
    group->addSample(std::move(sample));
    updateCoefficients(*added);
    markCellTableStale(*group);
}

MInstrument::StructureEdit::StructureEdit(MInstrument& instrument) : play(instrument.play.get())
{
    if (play != nullptr)
        play->beginStructureEdit();
}

MInstrument::StructureEdit::~StructureEdit()
{
    if (play != nullptr)
        play->endStructureEdit();
}

void MInstrument::stopVoicesBeforeFreeing(const MGroup* group, const MSample* sample, bool freeAll)
{
    if (play != nullptr)
        play->stopVoicesBeforeFreeing(group, sample, freeAll);
}

void MInstrument::markCellTableStale(MGroup& group)
{
    if (play != nullptr)
        play->markCellTableStale(group);
}

void MInstrument::updateInstrument()
{
    if (play != nullptr)
        play->updateInstrument();
    if (delegate != nullptr)
        delegate->instrumentUpdated();
}

void MInstrument::updateCoefficients(MSample& sample)
{
    if (play != nullptr)
        play->updateCoefficients(sample);
}

void MInstrument::updateGroupCoefficients(MGroup& group)
{
    for (auto& sample : group.samples)
        updateCoefficients(*sample);
}

void MInstrument::createVoices()
{
    if (play != nullptr)
        play->createVoices();
}

void MInstrument::resetControllers()
{
    if (play != nullptr)
        play->resetControllers();
}

void MInstrument::setBusy(bool isBusy)
{
    busy = isBusy;
    if (play != nullptr)
        play->busyChanged(isBusy);
}
