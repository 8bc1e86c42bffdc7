#include "editor/CLoadingComponent.h"

CLoadingComponent::CLoadingComponent()
{
    setInterceptsMouseClicks(true, true);
}

void CLoadingComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha(0.4f));
}
