#include "editor/CWaveformView.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kGrabDistance = 5.0f;
const juce::Colour kBackground { 0xFF1E2126 };
const juce::Colour kWave { 0xFF7FC8A9 };
const juce::Colour kLoopShade { 0x2887CEEB };
const juce::Colour kProposal { 0xFFFFB347 };

juce::Colour colourOf(MarkerKind kind)
{
    switch (kind)
    {
    case MarkerKind::start:
    case MarkerKind::end:
        return juce::Colour(0xFFF0F0F0);
    case MarkerKind::loopStart:
    case MarkerKind::loopEnd:
        break;
    }
    return juce::Colour(0xFF87CEEB);
}

const char* labelOf(MarkerKind kind)
{
    switch (kind)
    {
    case MarkerKind::start:
        return "S";
    case MarkerKind::end:
        return "E";
    case MarkerKind::loopStart:
        return "L";
    case MarkerKind::loopEnd:
        break;
    }
    return "L";
}

constexpr MarkerKind kAllMarkers[] = { MarkerKind::start, MarkerKind::end, MarkerKind::loopStart, MarkerKind::loopEnd };
} // namespace

CWaveformView::CWaveformView()
{
    setWantsKeyboardFocus(true);
    setOpaque(true);
}

void CWaveformView::setWaveform(std::shared_ptr<const SampleWaveform> newWaveform)
{
    waveform = std::move(newWaveform);
    zoom.reset(waveform != nullptr ? waveform->audio->frames() : 0, getWidth());
    dragging.reset();
    repaint();
}

void CWaveformView::setMarkers(const SampleMarkers& newMarkers)
{
    markers = newMarkers;
    repaint();
}

void CWaveformView::setProposedLoop(std::optional<LoopPoints> loop)
{
    proposed = loop;
    if (proposed)
        zoom.showRange(static_cast<double>(std::min(proposed->start, markers.loopStart)),
                       static_cast<double>(std::max(proposed->end, markers.loopEnd)));
    repaint();
}

void CWaveformView::setMessage(const juce::String& text)
{
    message = text;
    repaint();
}

void CWaveformView::resized()
{
    zoom.setWidth(getWidth());
}

int64_t CWaveformView::frameOf(MarkerKind kind) const
{
    switch (kind)
    {
    case MarkerKind::start:
        return markers.start;
    case MarkerKind::end:
        return markers.end + 1; // drawn after the last frame played
    case MarkerKind::loopStart:
        return markers.loopStart;
    case MarkerKind::loopEnd:
        break;
    }
    return markers.loopEnd + 1;
}

float CWaveformView::markerX(MarkerKind kind) const
{
    return static_cast<float>(zoom.xOf(static_cast<double>(frameOf(kind))));
}

std::optional<MarkerKind> CWaveformView::markerNear(float x) const
{
    if (waveform == nullptr)
        return std::nullopt;
    std::optional<MarkerKind> nearest;
    float best = kGrabDistance;
    for (const auto kind : kAllMarkers)
    {
        if (!markers.looped && (kind == MarkerKind::loopStart || kind == MarkerKind::loopEnd))
            continue;
        const float distance = std::abs(markerX(kind) - x);
        if (distance <= best)
        {
            best = distance;
            nearest = kind;
        }
    }
    return nearest;
}

//==============================================================================

void CWaveformView::paint(juce::Graphics& g)
{
    g.fillAll(kBackground);
    if (waveform == nullptr)
    {
        g.setColour(juce::Colours::lightgrey);
        g.drawFittedText(message, getLocalBounds().reduced(8), juce::Justification::centred, 2);
        return;
    }
    if (markers.looped)
    {
        const float from = markerX(MarkerKind::loopStart);
        const float to = markerX(MarkerKind::loopEnd);
        g.setColour(kLoopShade);
        g.fillRect(juce::Rectangle<float>(from, 0.0f, std::max(1.0f, to - from), (float)getHeight()));
    }
    const int channels = waveform->audio->channels;
    const float laneHeight = (float)getHeight() / (float)channels;
    for (int c = 0; c < channels; ++c)
        paintChannel(g, c, { 0.0f, laneHeight * (float)c, (float)getWidth(), laneHeight });
    paintMarkers(g);
}

void CWaveformView::paintChannel(juce::Graphics& g, int channel, juce::Rectangle<float> lane) const
{
    const float middle = lane.getCentreY();
    const float scale = lane.getHeight() * 0.45f;
    g.setColour(kWave.withAlpha(0.35f));
    g.drawHorizontalLine((int)middle, lane.getX(), lane.getRight());
    g.setColour(kWave);

    const double perPixel = zoom.framesPerPixel();
    if (perPixel >= 1.0)
    {
        // One span of the peak cache per column: the cost follows the width,
        // not the length of the sample.
        spans.resize(static_cast<size_t>(getWidth()));
        waveform->peaks.columns(channel, zoom.firstFrame(), perPixel, spans);
        for (size_t x = 0; x < spans.size(); ++x)
        {
            auto span = spans[x];
            // The signal runs on from the column before: a column wholly
            // above or below its neighbour reaches over to it, so the trace
            // stays joined.
            if (x > 0 && span.high >= span.low)
            {
                span.low = std::min(span.low, spans[x - 1].high);
                span.high = std::max(span.high, spans[x - 1].low);
            }
            const float top = middle - std::clamp(span.high, -1.0f, 1.0f) * scale;
            const float bottom = middle - std::clamp(span.low, -1.0f, 1.0f) * scale;
            g.fillRect((float)x, top, 1.0f, std::max(1.0f, bottom - top));
        }
        return;
    }
    // Zoomed in past one frame per pixel: the frames themselves, joined.
    const auto& audio = *waveform->audio;
    const auto first = static_cast<int64_t>(std::floor(zoom.firstFrame()));
    const auto last = std::min<int64_t>(audio.frames() - 1, static_cast<int64_t>(zoom.frameAt(getWidth())) + 1);
    juce::Path line;
    for (int64_t f = std::max<int64_t>(first, 0); f <= last; ++f)
    {
        const juce::Point<float> point((float)zoom.xOf((double)f), middle - std::clamp(audio.at(f, channel), -1.0f, 1.0f) * scale);
        if (line.isEmpty())
            line.startNewSubPath(point);
        else
            line.lineTo(point);
        if (perPixel < 0.25)
            g.fillEllipse(point.x - 2.0f, point.y - 2.0f, 4.0f, 4.0f);
    }
    g.strokePath(line, juce::PathStrokeType(1.2f));
}

void CWaveformView::paintMarkers(juce::Graphics& g) const
{
    g.setFont(12.0f);
    for (const auto kind : kAllMarkers)
    {
        if (!markers.looped && (kind == MarkerKind::loopStart || kind == MarkerKind::loopEnd))
            continue;
        const float x = markerX(kind);
        if (x < -20.0f || x > (float)getWidth() + 20.0f)
            continue;
        g.setColour(colourOf(kind));
        g.drawLine(x, 0.0f, x, (float)getHeight(), dragging == kind ? 2.5f : 1.5f);
        const bool isEnd = kind == MarkerKind::end || kind == MarkerKind::loopEnd;
        const auto flag = juce::Rectangle<float>(isEnd ? x - 14.0f : x, kind == MarkerKind::start || kind == MarkerKind::end ? 0.0f : 14.0f, 14.0f, 14.0f);
        g.fillRect(flag);
        g.setColour(kBackground);
        g.drawText(labelOf(kind), flag, juce::Justification::centred);
    }
    if (proposed)
    {
        g.setColour(kProposal);
        for (const double frame : { (double)proposed->start, (double)proposed->end + 1.0 })
        {
            const float x = (float)zoom.xOf(frame);
            const float dashes[] = { 4.0f, 3.0f };
            g.drawDashedLine(juce::Line<float>(x, 0.0f, x, (float)getHeight()), dashes, 2, 2.0f);
        }
    }
}

//==============================================================================

void CWaveformView::mouseMove(const juce::MouseEvent& event)
{
    setMouseCursor(markerNear(event.position.x) ? juce::MouseCursor::LeftRightResizeCursor
                                                : juce::MouseCursor::NormalCursor);
}

void CWaveformView::mouseDown(const juce::MouseEvent& event)
{
    grabKeyboardFocus();
    lastDragX = event.position.x;
    dragging = markerNear(event.position.x);
    if (dragging && onDragStarted)
        onDragStarted(*dragging);
}

void CWaveformView::mouseDrag(const juce::MouseEvent& event)
{
    if (waveform == nullptr)
        return;
    if (!dragging)
    {
        zoom.scrollByPixels(lastDragX - event.position.x);
        lastDragX = event.position.x;
        repaint();
        return;
    }
    auto frame = static_cast<int64_t>(std::llround(zoom.frameAt(event.position.x)));
    // The end markers stand after their last frame.
    if (*dragging == MarkerKind::end || *dragging == MarkerKind::loopEnd)
        --frame;
    if (onDragged)
        onDragged(*dragging, std::clamp<int64_t>(frame, 0, waveform->audio->frames() - 1));
}

void CWaveformView::mouseUp(const juce::MouseEvent&)
{
    if (dragging && onDragEnded)
        onDragEnded();
    dragging.reset();
    repaint();
}

void CWaveformView::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (waveform == nullptr)
        return;
    if (event.mods.isShiftDown() || std::abs(wheel.deltaX) > std::abs(wheel.deltaY))
        zoom.scrollByPixels(-(wheel.deltaX != 0.0f ? wheel.deltaX : wheel.deltaY) * (float)getWidth() * 0.5f);
    else
        zoom.zoomAround(event.position.x, std::pow(2.0, wheel.deltaY * 2.0));
    repaint();
}

bool CWaveformView::keyPressed(const juce::KeyPress& key)
{
    if (waveform == nullptr)
        return false;
    const double middle = getWidth() / 2.0;
    const auto code = key.getKeyCode();
    const auto character = key.getTextCharacter();
    if (character == '+' || character == '=')
        zoom.zoomAround(middle, 2.0);
    else if (character == '-')
        zoom.zoomAround(middle, 0.5);
    else if (character == '0')
        zoom.reset(zoom.totalFrames(), getWidth());
    else if (code == juce::KeyPress::leftKey)
        zoom.scrollByPixels(-getWidth() / 8.0);
    else if (code == juce::KeyPress::rightKey)
        zoom.scrollByPixels(getWidth() / 8.0);
    else if (code == juce::KeyPress::homeKey)
        zoom.centreOn(0.0);
    else if (code == juce::KeyPress::endKey)
        zoom.centreOn((double)zoom.totalFrames());
    else
        return false;
    repaint();
    return true;
}
