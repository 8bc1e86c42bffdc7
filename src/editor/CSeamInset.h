#pragma once

#include "model/LoopSeam.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

// The loop's join, magnified: its last frames followed by its first, as a
// looping note plays them, so a jump or a kink at the seam shows. Below them,
// the seam's measure in dB (0 is a seam that continues the signal).
class CSeamInset : public juce::Component
{
public:
    // Frames drawn on each side of the join.
    static constexpr int64_t kFramesEachSide = 48;

    void setLoop(std::shared_ptr<const AudioFrames> audio, std::optional<LoopPoints> loop);
    std::optional<SeamMeasure> getSeam() const { return seam; }

    void paint(juce::Graphics&) override;

private:
    std::shared_ptr<const AudioFrames> audio;
    std::optional<LoopPoints> loop;
    std::optional<SeamMeasure> seam;
};
