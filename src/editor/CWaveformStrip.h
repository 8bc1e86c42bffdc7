#pragma once

#include "editor/CSeamInset.h"
#include "editor/CWaveformView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

class CDocumentEdits;
class LoopAudition;
class MInstrument;
class MSample;

// The strip above the keyboard that shows the selected sample: its waveform
// with draggable markers, the loop's seam magnified, and the loop tools.
// Every marker drag is one undoable edit; "Snap to Zero Crossing" and "Find
// Better Loop" propose a loop drawn beside the real one, which Accept makes
// one undoable edit and Reject forgets; "Crossfade Loop..." writes a copy of
// the file beside it (off the message thread) and points the sample at it.
// "Play Loop" plays the loop on its own while the markers move.
class CWaveformStrip : public juce::Component
{
public:
    CWaveformStrip(MInstrument& instrument, CDocumentEdits& edits, LoopAudition& audition);
    ~CWaveformStrip() override;

    // The sample to show (null: none). The same sample again only refreshes
    // its markers; its audio is read again only when its file changed.
    void showSample(MSample* sample);
    // The sample's settings changed (an edit, undo or redo).
    void refreshMarkers();

    void snapToZeroCrossing();
    void findBetterLoop();
    // Asks for the fade's length, then crossfades.
    void crossfadeLoop();
    void crossfadeLoop(double fadeMilliseconds);
    void acceptProposal();
    void rejectProposal();
    void toggleAudition();

    // False while no looped sample with readable audio is shown.
    bool canUseLoopTools() const;
    bool isWaveformReady() const { return waveform != nullptr; }
    bool isWorking() const { return readsPending > 0 || crossfading; }
    std::optional<LoopPoints> getProposal() const { return proposal; }
    const juce::String& getStatus() const { return statusText; }
    CWaveformView& getView() { return view; }
    CSeamInset& getSeamInset() { return seamInset; }
    juce::Button& getAcceptButton() { return acceptButton; }
    juce::Button& getPlayButton() { return playButton; }

    void resized() override;
    void paint(juce::Graphics&) override;

private:
    std::optional<LoopPoints> currentLoop() const;
    SampleMarkers markersOfSample() const;
    void readWaveform(const std::string& path);
    void waveformRead(const std::string& path, std::shared_ptr<const SampleWaveform> result, const juce::String& error);
    void crossfadeWritten(MSample* source, std::unique_ptr<MSample> copy, const juce::String& error);
    void propose(LoopPoints loop, const juce::String& what);
    void setStatus(const juce::String& text);
    void moveMarker(MarkerKind kind, int64_t frame);
    void updateButtons();
    void updateAudition();
    bool sampleIsShown(const MSample* sample) const;

    MInstrument& instrument;
    CDocumentEdits& edits;
    LoopAudition& audition;
    MSample* sample = nullptr;
    std::shared_ptr<const SampleWaveform> waveform;
    std::string pathWanted;
    std::optional<LoopPoints> proposal;
    juce::String proposalName;
    juce::String statusText;
    int readsPending = 0;
    bool crossfading = false;

    CWaveformView view;
    CSeamInset seamInset;
    juce::TextButton playButton { "Play Loop" };
    juce::TextButton snapButton { "Snap to Zero Crossing" };
    juce::TextButton findButton { "Find Better Loop" };
    juce::TextButton crossfadeButton { "Crossfade Loop..." };
    juce::TextButton acceptButton { "Accept" };
    juce::TextButton rejectButton { "Reject" };
    juce::Label status;

    // Reads and crossfades run here, one at a time, never on the message
    // thread; a job that ends after the strip is gone reports to no one.
    juce::ThreadPool worker { 1 };
};
