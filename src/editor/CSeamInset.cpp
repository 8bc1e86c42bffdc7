#include "editor/CSeamInset.h"

void CSeamInset::setLoop(std::shared_ptr<const AudioFrames> newAudio, std::optional<LoopPoints> newLoop)
{
    audio = std::move(newAudio);
    loop = newLoop;
    seam.reset();
    if (audio != nullptr && loop && isMeasurableLoop(*audio, *loop))
        seam = measureSeam(*audio, *loop);
    else
        loop.reset();
    repaint();
}

void CSeamInset::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF15171B));
    auto area = getLocalBounds().toFloat().reduced(2.0f);
    const auto caption = area.removeFromBottom(16.0f);
    g.setFont(12.0f);
    g.setColour(juce::Colours::lightgrey);
    if (!loop || !seam)
    {
        g.drawText("No loop", area, juce::Justification::centred);
        return;
    }
    g.drawText("Seam " + juce::String(seam->score(), 1) + " dB", caption, juce::Justification::centred);

    // Frames in playing order: the loop's end, then its start.
    const int64_t length = loop->end - loop->start + 1;
    const int64_t side = std::min(kFramesEachSide, length);
    const float step = area.getWidth() / (float)(2 * side);
    const float join = area.getX() + step * (float)side;
    g.setColour(juce::Colour(0x6087CEEB));
    g.drawVerticalLine((int)join, area.getY(), area.getBottom());

    const float laneHeight = area.getHeight() / (float)audio->channels;
    for (int c = 0; c < audio->channels; ++c)
    {
        const float middle = area.getY() + laneHeight * ((float)c + 0.5f);
        juce::Path line;
        for (int64_t i = 0; i < 2 * side; ++i)
        {
            const int64_t frame = i < side ? loop->end - side + 1 + i : loop->start + (i - side);
            const float y = middle - std::clamp(audio->at(frame, c), -1.0f, 1.0f) * laneHeight * 0.45f;
            const float x = area.getX() + step * ((float)i + 0.5f);
            if (i == 0)
                line.startNewSubPath(x, y);
            else
                line.lineTo(x, y);
        }
        g.setColour(juce::Colour(0xFF7FC8A9));
        g.strokePath(line, juce::PathStrokeType(1.2f));
    }
}
