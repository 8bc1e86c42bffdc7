#pragma once

#include <vector>

class MGroup;
class MSample;

// The part of the editor's selection that structure edits keep valid and put
// back on undo: which group is current and which samples of a group are
// selected. The instrument holds none of it (nothing a file does not keep
// lives in the document); the editor attaches its selection to each edit it
// performs, and the command-line tool attaches none.
class EditSelection
{
public:
    virtual ~EditSelection() = default;

    virtual MGroup* currentGroup() const = 0;
    virtual void setCurrentGroup(MGroup* group) = 0;
    // In the order they were chosen.
    virtual std::vector<MSample*> samplesOf(const MGroup& group) const = 0;
    virtual void setSamplesOf(const MGroup& group, std::vector<MSample*> samples) = 0;
};
