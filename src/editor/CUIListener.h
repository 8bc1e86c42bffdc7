#pragma once

#include <juce_core/juce_core.h>

class MGroup;
class MSample;

// How views and property components ask the main component to act (add,
// delete, activate, refresh). They change the document through the main
// component's CDocumentEdits, which refreshes the views itself; nothing calls
// samplesChanged, parametersChanged or sampleRegionsChanged any more, which
// only refresh.
class CUIListener
{
public:
    virtual ~CUIListener() = default;

    // key -1: no key; files null: ask with a chooser.
    virtual void addSamples(int key, const juce::StringArray* files) = 0;
    virtual void deleteSample(MSample* sample, bool confirm) = 0;
    virtual void deleteGroup(MGroup* group) = 0;
    virtual void toggleGroupActive(MGroup* group) = 0;
    virtual void namesChanged() = 0;
    virtual void refreshAll() = 0;
    virtual void selectionChanged(bool fromTable) = 0;
    virtual void samplesChanged(bool remap) = 0;
    virtual void parametersChanged(bool groupLevel) = 0;
    virtual void sampleRegionsChanged() = 0;
};
