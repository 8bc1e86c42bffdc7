/*
 * Drives the knob, fader, level meter and keyboard widgets directly, without a panel around them.
 * Values go in through setters or made-up mouse events, and results are read back from getters and
 * from pixels of a rendered snapshot, so state and drawing are checked against each other. The
 * test images have plain colours and small sizes so that each expected pixel or value can be
 * worked out by hand. The meter tests also involve a shared timer driver, which needs the message
 * loop to run.
 */
#include "PlayerTestSupport.h"

#include "player/CKnob.h"
#include "player/CPlayerKeyboard.h"
#include "player/RFader.h"
#include "player/RLevelMeter.h"

#include <gtest/gtest.h>

using namespace playertest;

namespace
{
// A strip whose frame k is filled with grey level k * 20 + 10.
juce::Image frameStrip(int frames, int side, bool vertical)
{
    // The frames lie end to end along one axis: ten frames of side 20 give 20 x 200 when vertical
    // and 200 x 20 otherwise.
    juce::Image strip(juce::Image::ARGB, vertical ? side : side * frames, vertical ? side * frames : side, true);
    juce::Graphics g(strip);
    for (int k = 0; k < frames; ++k)
    {
        // Each frame gets its own level, so one pixel identifies it: frame 0 is 10, frame 4 is 90.
        // The level passes 255 from frame 13 on, so strips must stay shorter than that.
        g.setColour(juce::Colour::greyLevel(static_cast<float>(k * 20 + 10) / 255.0f));
        g.fillRect(vertical ? juce::Rectangle<int>(0, k * side, side, side) : juce::Rectangle<int>(k * side, 0, side, side));
    }
    return strip;
}

juce::Image render(juce::Component& component)
{
    // At scale 1 the snapshot's pixels match component coordinates, which the pixel checks depend
    // on.
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}

// Records the notify flag of each call in order, so tests can check both how many notifications
// came and of which kind.
struct Listener : RFader::Listener
{
    void faderValueChanged(RFader*, bool notify) override { calls.push_back(notify); }
    std::vector<bool> calls;
};
} // namespace

TEST(CKnob, FramesComeFromTheStripShape)
{
    struct Case
    {
        int width, height, frames, side;
        bool vertical;
    };
    // The short side is the frame side and the long side divided by it the count, with the
    // remainder dropped: 100 / 30 gives 3. A square image counts as one vertical frame.
    const Case cases[] = {
        { 40, 400, 10, 40, true }, { 400, 40, 10, 40, false }, { 30, 100, 3, 30, true }, { 32, 32, 1, 32, true },
    };
    for (const auto& c : cases)
    {
        CKnob knob;
        // A position off the origin shows that setImage changes only the size.
        knob.setTopLeftPosition(7, 9);
        knob.setImage(juce::Image(juce::Image::ARGB, c.width, c.height, true));
        EXPECT_EQ(knob.getFrameCount(), c.frames) << c.width << "x" << c.height;
        EXPECT_EQ(knob.getFrameWidth(), c.side);
        EXPECT_EQ(knob.isVertical(), c.vertical);
        EXPECT_EQ(knob.getBounds(), juce::Rectangle<int>(7, 9, c.side, c.side));
    }
    CKnob empty;
    empty.setImage({});
    EXPECT_EQ(empty.getFrameCount(), 0);
    EXPECT_EQ(empty.getBounds().getWidth(), 0);
}

TEST(CKnob, ValueChoosesTheFrameItDraws)
{
    // The rows fit whole tenths less one, held at 0: 0.55 contains five whole tenths and shows
    // frame 4, 0.15 contains one and shows frame 0, and 1.0 shows frame 9.
    const std::pair<double, int> cases[] = { { 0.0, 0 }, { 0.05, 0 }, { 0.15, 0 }, { 0.25, 1 }, { 0.55, 4 }, { 1.0, 9 } };
    for (const bool vertical : { true, false })
    {
        CKnob knob;
        knob.setImage(frameStrip(10, 20, vertical));
        for (const auto& [value, frame] : cases)
        {
            knob.setValue(value, juce::dontSendNotification);
            EXPECT_EQ(knob.currentFrame(), frame) << value;
            // The centre of the 20 x 20 frame, away from edges where a neighbouring frame could
            // blend in.
            const auto pixel = render(knob).getPixelAt(10, 10);
            EXPECT_EQ(pixel.getRed(), frame * 20 + 10) << "value " << value << (vertical ? " stacked" : " in a row");
        }
    }
    CKnob oddRange; // a range ending at 0 leaves no frame step: the first frame
    oddRange.setImage(frameStrip(4, 10, true));
    oddRange.setRange(-1.0, 0.0, 0.0);
    oddRange.setValue(-0.5, juce::dontSendNotification);
    EXPECT_EQ(oddRange.currentFrame(), 0);

    CKnob placeholder;
    placeholder.setSize(10, 10); // a knob without image is sized 0, but its placeholder is light grey
    EXPECT_EQ(render(placeholder).getPixelAt(5, 5), juce::Colour(0xffd3d3d3));
}

// With a height of 100 and a thumb of 20, the thumb top travels 80 pixels, and value = 1 - top /
// 80. A press on the thumb starts a drag, while a press elsewhere acts only on release.
TEST(RFader, PressInsideTheThumbDragsAndAClickElsewhereJumps)
{
    RFader fader;
    fader.setSize(20, 100);
    fader.setThumbImage(juce::Image(juce::Image::ARGB, 20, 20, true));
    Listener listener;
    fader.setListener(&listener);
    fader.setValue(0.5f, false); // thumb top 40
    // Drops whatever the setup reported, so the later comparison sees the gesture's calls alone.
    listener.calls.clear();

    fader.mouseDown(mouseAt(fader, { 5, 60 }, { 5, 60 }));
    EXPECT_TRUE(fader.isDragging()) << "the thumb's lower edge counts";
    // Moving up 10 pixels from the press takes the thumb top from 40 to 30, which gives 0.625.
    fader.mouseDrag(mouseAt(fader, { 5, 50 }, { 5, 60 }));
    EXPECT_FLOAT_EQ(fader.getValue(), 1.0f - 30.0f / 80.0f);
    fader.mouseUp(mouseAt(fader, { 5, 50 }, { 5, 60 }));
    EXPECT_FALSE(fader.isDragging());
    EXPECT_EQ(listener.calls, std::vector<bool>({ false })) << "a drag ends without a further notification";

    fader.setValue(0.5f, false);
    listener.calls.clear();
    fader.mouseDown(mouseAt(fader, { 5, 61 }, { 5, 61 }));
    EXPECT_FALSE(fader.isDragging());
    // The release position counts, not the press: top 80 gives 1 - 80 / 80 = 0, whereas 61 would
    // have given about 0.24.
    fader.mouseUp(mouseAt(fader, { 5, 80 }, { 5, 61 }));
    EXPECT_FLOAT_EQ(fader.getValue(), 0.0f);
    EXPECT_EQ(listener.calls, std::vector<bool>({ true }));

    fader.mouseDoubleClick(mouseAt(fader, { 5, 5 }, { 5, 5 }, 2));
    EXPECT_FLOAT_EQ(fader.getValue(), 1.0f);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -0.25f;
    // The wheel delta is added to the value as it is: 1.0 - 0.25 = 0.75.
    fader.mouseWheelMove(mouseAt(fader, { 5, 5 }, { 5, 5 }), wheel);
    EXPECT_FLOAT_EQ(fader.getValue(), 0.75f);
    fader.setValue(3.0f, true);
    EXPECT_FLOAT_EQ(fader.getValue(), 1.0f);
}

TEST(RFader, DrawsOnlyItsThumbAtTheValue)
{
    RFader fader;
    fader.setSize(10, 100);
    juce::Image thumb(juce::Image::ARGB, 10, 20, true);
    thumb.clear(thumb.getBounds(), juce::Colours::red);
    fader.setThumbImage(thumb);
    fader.setValue(0.25f, false); // thumb top (1 - 0.25) * 80 = 60
    const auto shot = render(fader);
    // The rows just outside the thumb are transparent, so whatever lies behind the fader shows
    // through.
    EXPECT_EQ(shot.getPixelAt(5, 59).getAlpha(), 0);
    EXPECT_EQ(shot.getPixelAt(5, 60), juce::Colours::red);
    EXPECT_EQ(shot.getPixelAt(5, 79), juce::Colours::red);
    EXPECT_EQ(shot.getPixelAt(5, 80).getAlpha(), 0);
    fader.setEnabled(false);
    // Row 70 was red while the fader was enabled; a disabled fader draws no thumb.
    EXPECT_EQ(render(fader).getPixelAt(5, 70).getAlpha(), 0);
}

TEST(RLevelMeter, StartsFullAndFallsOneDecibelPerTick)
{
    juce::Image image(juce::Image::ARGB, 2, 14, true);
    image.clear(image.getBounds(), juce::Colours::lime);
    RLevelMeter meter(image);
    EXPECT_EQ(meter.getBounds().getHeight(), 14);
    EXPECT_EQ(meter.getLevel(), 0.0f);
    EXPECT_EQ(render(meter).getPixelAt(0, 0), juce::Colours::lime);

    for (int tick = 0; tick < 15; ++tick)
        meter.fall();
    // Half way down: rows from 7 on.
    auto shot = render(meter);
    EXPECT_EQ(shot.getPixelAt(0, 6).getAlpha(), 0);
    EXPECT_EQ(shot.getPixelAt(0, 7), juce::Colours::lime);

    for (int tick = 15; tick < 30; ++tick)
        meter.fall();
    // The ratio measures the part that has emptied from the top, so it is 0.5 after 15 ticks and 1
    // when nothing is left to draw.
    EXPECT_EQ(meter.fillRatio(), 1.0f);
    EXPECT_EQ(render(meter).getPixelAt(0, 13).getAlpha(), 0) << "empty after 30 ticks";
    meter.fall();
    meter.fall();
    EXPECT_EQ(meter.getLevel(), -31.0f) << "stops one step below the floor";

    meter.setLevel(-40.0f);
    EXPECT_EQ(meter.getLevel(), -31.0f) << "a lower level is the fall's business";
    // Raising works at once, from -31 to -3, while the lower level above was ignored.
    meter.setLevel(-3.0f);
    meter.setAlphaMode(true);
    // Alpha mode: the whole image at opacity 1 - 0.1.
    EXPECT_NEAR(render(meter).getPixelAt(0, 0).getFloatAlpha(), 0.9f, 0.01f);

    meter.setLevel(0.0f);
    meter.setHold();
    for (int tick = 0; tick < 10; ++tick)
        meter.fall();
    EXPECT_EQ(meter.getLevel(), 0.0f) << "a held meter stays full";
}

TEST(RLevelMeter, TheDriverTicksEvery50MsWhileMetersLive)
{
    auto& driver = RLevelMeterDriver::getInstance();
    // The driver is shared by the whole process, so counts are compared with this starting number
    // and the stop check below runs only if it was 0.
    const int before = driver.getNumMeters();
    {
        // The inner scope ends the meter's life, and its destructor has to take it off the driver
        // before the count is read again.
        RLevelMeter meter(juce::Image(juce::Image::ARGB, 2, 14, true));
        EXPECT_EQ(driver.getNumMeters(), before + 1);
        EXPECT_TRUE(driver.isTimerRunning());
        EXPECT_EQ(driver.getTimerInterval(), 50);
        // A loaded machine may deliver ticks late; a few are enough.
        for (int wait = 0; wait < 100 && meter.getLevel() > -3.0f; ++wait)
            pumpMessages(50);
        EXPECT_LE(meter.getLevel(), -3.0f) << "the timer lowers the level";
    }
    EXPECT_EQ(driver.getNumMeters(), before);
    if (before == 0)
    {
        EXPECT_FALSE(driver.isTimerRunning());
    }
}

// Note 60 reads "C3" by default. With middle C set to octave 4 it is note 48, an octave lower,
// that reads "C3". Note 62 is a white key but not a C, so it has no text.
TEST(CPlayerKeyboard, NamesOnlyTheCKeysAndOnlyWhenAsked)
{
    juce::MidiKeyboardState state;
    CPlayerKeyboard keyboard(state, juce::MidiKeyboardComponent::horizontalKeyboard);
    EXPECT_TRUE(keyboard.getShowLabels());
    EXPECT_EQ(keyboard.getWhiteNoteText(60), "C3");
    EXPECT_EQ(keyboard.getWhiteNoteText(62), "");
    keyboard.setOctaveForMiddleC(4);
    EXPECT_EQ(keyboard.getWhiteNoteText(48), "C3");
    keyboard.setShowLabels(false);
    for (int note = 0; note < 128; ++note)
        EXPECT_EQ(keyboard.getWhiteNoteText(note), "") << note;
}
