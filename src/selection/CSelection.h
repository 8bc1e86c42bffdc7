#pragma once

#include "model/EditSelection.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class MInstrument;

// The editor's selection: the current group (the tab the map, the table and
// the group panel show) and, for each group, its selected samples in the
// order they were chosen. A group keeps its selection while another tab is
// shown. Nothing here is stored in a file, so none of it lives in the
// instrument; the views read it and change it here, and the structure edits
// keep it valid and put it back on undo (EditSelection). It holds pointers
// only and never reads through a pointer it was not shown to be part of the
// instrument, so a selection that outlived its objects is harmless until it
// is cleared or made valid again.
class CSelection final : public EditSelection
{
public:
    // ---- EditSelection ----
    MGroup* currentGroup() const override { return current; }
    void setCurrentGroup(MGroup* group) override;
    std::vector<MSample*> samplesOf(const MGroup& group) const override;
    void setSamplesOf(const MGroup& group, std::vector<MSample*> samples) override;

    // The current group's place in the instrument's groups; -1 when none is current.
    int currentGroupIndex(const MInstrument& instrument) const;
    // An index outside the groups makes no group current.
    void setCurrentGroupIndex(const MInstrument& instrument, int index);

    // ---- The current group's samples ----
    // Empty when no group is current.
    const std::vector<MSample*>& currentSamples() const;
    // The one selected sample of the current group, which the views that show
    // a single sample follow (map handles, keyboard range, table row, waveform
    // strip); null when not exactly one is selected.
    MSample* singleSelectedSample() const;
    bool isSelected(const MSample* sample) const;
    // These change nothing without a current group.
    void selectOnly(MSample* sample);
    // Takes the sample off the selection, or appends it.
    void toggle(MSample* sample);
    // Appends the sample unless it is selected already.
    void add(MSample* sample);
    void selectAll();
    void clearSamples();

    // ---- Keeping it valid ----
    // New document: nothing current, nothing selected.
    void clear();
    // The group left the instrument: its selection goes, and when it was
    // current the instrument's first group becomes current.
    void forgetGroup(const MInstrument& instrument, const MGroup& group);
    void forgetSample(const MGroup& group, const MSample* sample);
    // After the groups changed outside the edits: what is no longer part of
    // the instrument leaves the selection, and a current group that went is
    // replaced by the first group.
    void keepValid(const MInstrument& instrument);
    // A document just made or read: the first group current and, in each
    // group, its last sample that loaded selected, as adding it left it.
    void showDocument(const MInstrument& instrument);

    // ---- Around a load or an import, which change the groups outside the edits ----
    using GroupSizes = std::vector<std::pair<const MGroup*, size_t>>;
    struct TaskStart
    {
        MGroup* current = nullptr;
        std::unordered_map<const MGroup*, std::vector<MSample*>> selected;
        GroupSizes groups; // the instrument's groups and their sample counts
    };
    // Taken when the task starts. A load also empties the selection, since
    // the objects it names go while the load runs.
    TaskStart taskStarted(const MInstrument& instrument, bool load);
    // read: the load succeeded (showDocument). A failed load that left the
    // document as it was keeps the selection it had; one that read a part
    // shows that part as reading left it, the last group read current.
    void loadEnded(const MInstrument& instrument, const TaskStart& start, bool read);
    // The last group the import added current, and in each group that gained
    // samples the last of them selected, as adding them left it.
    void importEnded(const MInstrument& instrument, const TaskStart& start);

    // Counts changes, so that a view redraws only when the selection moved.
    uint64_t changeCount() const { return changes; }

private:
    std::vector<MSample*>* currentList();

    MGroup* current = nullptr;
    std::unordered_map<const MGroup*, std::vector<MSample*>> selected;
    uint64_t changes = 0;
};
