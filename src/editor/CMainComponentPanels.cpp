#include "editor/CMainComponent.h"
#include "editor/CWaveformStrip.h"
#include "params/ParameterPanels.h"

void CMainComponent::rebuildPanels()
{
    // Sections are rebuilt whenever the document, the current group or the
    // selection changes, so no row outlives what it edits; which sections
    // are open survives.
    const auto openness = parameterPanel->getOpennessState();
    parameterPanel->clear();

    const CPanelContext context { *this, getDocumentEdits(), instrument };
    parameterPanel->addSection(instrumentSectionName, createInstrumentProperties(context), false);
    if (auto* group = getDocumentEdits().getSelection().currentGroup())
    {
        parameterPanel->addSection(groupSectionName, createGroupProperties(context, *group), false);
        parameterPanel->addSection(sampleSectionName, createSampleProperties(context, *group), false);
    }
    if (openness != nullptr)
        parameterPanel->restoreOpennessState(*openness);
    // The strip follows the selection too (reading nothing while hidden).
    if (waveformStrip != nullptr)
        waveformStrip->showSample(waveformStrip->isVisible() ? getDocumentEdits().getSelection().singleSelectedSample()
                                                             : nullptr);
}
