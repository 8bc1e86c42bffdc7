#pragma once

#include "editor/WaveformZoom.h"
#include "model/SampleWaveform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <optional>

// The positions a sample plays between, as frames (inclusive ends).
struct SampleMarkers
{
    int64_t start = 0;
    int64_t end = 0;
    int64_t loopStart = 0;
    int64_t loopEnd = 0;
    bool looped = false;
};

enum class MarkerKind
{
    start,
    end,
    loopStart,
    loopEnd
};

// Draws a sample's channels with its start, end and loop markers, and lets
// the markers be dragged. The mouse wheel zooms around the pointer (with
// Shift, or sideways, it scrolls); a drag on the waveform scrolls; the keys
// + and - zoom, the arrows scroll, Home and End go to either end and 0 shows
// everything. It only reports drags: the owner turns them into edits.
class CWaveformView : public juce::Component
{
public:
    CWaveformView();

    void setWaveform(std::shared_ptr<const SampleWaveform> waveform);
    void setMarkers(const SampleMarkers& markers);
    // A loop the loop tools propose, drawn beside the real one; none clears it.
    void setProposedLoop(std::optional<LoopPoints> loop);
    void setMessage(const juce::String& text); // shown when there is no waveform

    const SampleMarkers& getMarkers() const { return markers; }
    WaveformZoom& getZoom() { return zoom; }
    // Where a marker is drawn (for tests and for the cursor): x in pixels.
    float markerX(MarkerKind kind) const;

    std::function<void(MarkerKind)> onDragStarted;
    std::function<void(MarkerKind, int64_t frame)> onDragged;
    std::function<void()> onDragEnded;

    void paint(juce::Graphics&) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed(const juce::KeyPress&) override;

private:
    std::optional<MarkerKind> markerNear(float x) const;
    int64_t frameOf(MarkerKind kind) const;
    void paintChannel(juce::Graphics&, int channel, juce::Rectangle<float> lane) const;
    void paintMarkers(juce::Graphics&) const;

    std::shared_ptr<const SampleWaveform> waveform;
    SampleMarkers markers;
    std::optional<LoopPoints> proposed;
    juce::String message;
    WaveformZoom zoom;
    std::optional<MarkerKind> dragging;
    float lastDragX = 0.0f;
    mutable std::vector<WaveformPeaks::Span> spans; // reused by every paint
};
