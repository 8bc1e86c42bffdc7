// The waveform strip as a sound designer uses it: markers dragged with the
// mouse through the X server, the loop tools' proposals accepted or
// rejected, the crossfaded copy, each one undoable step.
#include "DocumentFixture.h"
#include "XInput.h"
#include "editor/CKeyboard.h"
#include "editor/CWaveformStrip.h"
#include "editor/EditorCommands.h"
#include "model/DocumentEdit.h"

#include <cmath>

namespace
{
// A sine of exactly 100 frames a period, with a loop one frame longer than
// ten periods: the wrap repeats a frame and clicks.
constexpr int kPeriod = 100;
constexpr uint32_t kLoopStart = 1000;
constexpr uint32_t kLoopEnd = 2000;

class WaveformStripTest : public DocumentFixture
{
protected:
    std::string writeLoopedSine(const std::string& name)
    {
        std::vector<int16_t> frames(8000);
        for (size_t i = 0; i < frames.size(); ++i)
            frames[i] = (int16_t)(12000.0 * std::sin(2.0 * M_PI * (double)i / kPeriod));
        WavBuilder wav;
        wav.pcm16(1);
        wav.sampler(60, { { kLoopStart, kLoopEnd } });
        wav.data16(frames);
        files.write(name, wav.bytes());
        return files.native(name);
    }

    // Adds the sample to the current group, selects it and shows the strip
    // once its waveform has been read.
    MSample& showLoopedSample()
    {
        openWindow();
        waitForWindowManager();
        auto& main = mainComponent();
        std::vector<std::unique_ptr<MSample>> added;
        const auto stored = fromNativePath(writeLoopedSine("pad.wav"));
        added.push_back(std::make_unique<MSample>(&instrument(), stored));
        added.back()->storedPath = stored;
        MGroup& group = *selection().currentGroup();
        main.getDocumentEdits().perform(makeAddSamplesEdit(group, std::move(added)), "Add Samples");
        selection().setSamplesOf(group, { group.samples.front().get() });
        main.selectionChanged(false);
        main.performCommand(EditorCommands::toggleWaveform);
        waitUntil([&] { return strip().isWaveformReady(); });
        return *group.samples.front();
    }

    CWaveformStrip& strip() { return mainComponent().getWaveformStrip(); }
    MSample& shownSample() { return *selection().currentGroup()->samples.front(); }

    void waitUntil(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 200 && !condition(); ++i)
            pumpMessages();
        ASSERT_TRUE(condition());
    }

    void drag(juce::Component& component, juce::Point<int> from, juce::Point<int> to)
    {
        x.press(component, from, 1);
        pumpMessages();
        for (int step = 1; step <= 4; ++step)
        {
            x.move(component, from + (to - from) * step / 4);
            pumpMessages();
        }
        x.release(1);
        pumpMessages();
    }

    XInput x;
};
} // namespace

TEST_F(WaveformStripTest, ShowsTheSelectedSampleAboveTheKeyboardWithItsMarkers)
{
    MSample& sample = showLoopedSample();
    auto& main = mainComponent();
    EXPECT_TRUE(strip().isShowing());
    EXPECT_LE(strip().getBottom(), main.getKeyboard().getY());
    EXPECT_LE(main.getSampleTable().getBottom(), strip().getY());

    const auto& markers = strip().getView().getMarkers();
    EXPECT_TRUE(markers.looped);
    EXPECT_EQ(markers.loopStart, (int64_t)kLoopStart);
    EXPECT_EQ(markers.loopEnd, (int64_t)kLoopEnd);
    EXPECT_EQ(markers.end, (int64_t)sample.params.sampleEnd);
    ASSERT_TRUE(strip().getSeamInset().getSeam().has_value());
    EXPECT_GT(strip().getSeamInset().getSeam()->score(), 1.0) << "a repeated frame is a seam that shows";
    keepScreenshot(main, "waveform-strip");

    // The sine is drawn: a third of the lane's height above and below its middle.
    auto& view = strip().getView();
    const auto picture = view.createComponentSnapshot(view.getLocalBounds());
    int rowsDrawn = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
    {
        bool drawn = false;
        for (int x = view.getWidth() / 4; x < view.getWidth() / 2 && !drawn; ++x)
            drawn = picture.getPixelAt(x, y).getGreen() > 150 && picture.getPixelAt(x, y).getRed() < 160;
        rowsDrawn += drawn ? 1 : 0;
    }
    EXPECT_GT(rowsDrawn, picture.getHeight() / 4) << "rows of the view the waveform reaches";

    // Shown again after a restart: the choice is remembered.
    closeWindow();
    openWindow();
    EXPECT_TRUE(mainComponent().isWaveformShown());
}

TEST_F(WaveformStripTest, DraggingTheLoopEndIsOneUndoableEdit)
{
    MSample& sample = showLoopedSample();
    auto& view = strip().getView();
    auto& edits = mainComponent().getDocumentEdits();
    view.getZoom().showRange(kLoopStart, kLoopEnd + 200);
    view.repaint();
    pumpMessages();

    const int from = juce::roundToInt(view.markerX(MarkerKind::loopEnd));
    drag(view, { from, view.getHeight() / 2 }, { from - 40, view.getHeight() / 2 });
    const auto moved = (int64_t)sample.params.loopEnd;
    EXPECT_LT(moved, (int64_t)kLoopEnd - 10) << "the marker follows the mouse";
    EXPECT_EQ(view.getMarkers().loopEnd, moved);
    EXPECT_EQ(sample.params.loopStart, kLoopStart);

    ASSERT_TRUE(edits.undo());
    pumpMessages();
    EXPECT_EQ(sample.params.loopEnd, kLoopEnd) << "the whole drag is one step";
    EXPECT_EQ(view.getMarkers().loopEnd, (int64_t)kLoopEnd);
    ASSERT_TRUE(edits.redo());
    EXPECT_EQ((int64_t)sample.params.loopEnd, moved);
}

TEST_F(WaveformStripTest, FindBetterLoopProposesTheWholePeriodAndAcceptIsOneStep)
{
    MSample& sample = showLoopedSample();
    auto& edits = mainComponent().getDocumentEdits();
    const double before = strip().getSeamInset().getSeam()->score();

    mainComponent().performCommand(EditorCommands::findBetterLoop);
    ASSERT_TRUE(strip().getProposal().has_value()) << strip().getStatus();
    EXPECT_EQ(strip().getProposal()->end, (int64_t)kLoopEnd - 1) << "ten whole periods";
    EXPECT_EQ(sample.params.loopEnd, kLoopEnd) << "nothing changes before Accept";
    EXPECT_TRUE(strip().getAcceptButton().isShowing());

    const auto accept = strip().getAcceptButton().getLocalBounds().getCentre();
    x.press(strip().getAcceptButton(), accept, 1);
    pumpMessages();
    x.release(1);
    pumpMessages();
    EXPECT_EQ(sample.params.loopEnd, kLoopEnd - 1);
    EXPECT_FALSE(strip().getProposal().has_value());
    EXPECT_LT(strip().getSeamInset().getSeam()->score(), before);

    ASSERT_TRUE(edits.undo());
    EXPECT_EQ(sample.params.loopEnd, kLoopEnd);
}

TEST_F(WaveformStripTest, RejectedProposalsChangeNothing)
{
    MSample& sample = showLoopedSample();
    auto& edits = mainComponent().getDocumentEdits();
    const bool couldUndo = edits.canUndo();
    for (const int command : { EditorCommands::findBetterLoop, EditorCommands::snapLoopToZeroCrossing })
    {
        mainComponent().performCommand(command);
        if (!strip().getProposal())
            continue; // nothing to propose for this one: also no change
        strip().rejectProposal();
        EXPECT_FALSE(strip().getProposal().has_value());
    }
    EXPECT_EQ(sample.params.loopStart, kLoopStart);
    EXPECT_EQ(sample.params.loopEnd, kLoopEnd);
    EXPECT_EQ(edits.canUndo(), couldUndo);
}

TEST_F(WaveformStripTest, CrossfadeWritesACopyBesideTheSourceAndUndoGoesBackToIt)
{
    showLoopedSample();
    auto& edits = mainComponent().getDocumentEdits();
    const auto source = files.native("pad.wav");
    const auto sourceBytes = juce::File(source).loadFileAsString();

    strip().crossfadeLoop(5.0);
    waitUntil([&] { return !strip().isWorking(); });
    const auto copy = juce::File(source).getSiblingFile("pad xfade.wav");
    ASSERT_TRUE(copy.existsAsFile()) << strip().getStatus();
    EXPECT_EQ(juce::File(source).loadFileAsString(), sourceBytes) << "the source is never touched";
    EXPECT_EQ(toNativePath(shownSample().storedPath), copy.getFullPathName().toStdString());
    EXPECT_EQ(shownSample().params.loopEnd, kLoopEnd) << "the settings carry over";
    waitUntil([&] { return strip().isWaveformReady(); });
    ASSERT_TRUE(strip().getSeamInset().getSeam().has_value());

    ASSERT_TRUE(edits.undo());
    pumpMessages();
    EXPECT_EQ(toNativePath(shownSample().storedPath), source);
}
